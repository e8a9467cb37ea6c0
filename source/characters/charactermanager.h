// CCharacterManager: the owner of every character (living, not yet born, dead) and its save block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"

class CCulture;
class CEventScope;
class CPortraitOptions;
class CParser;
template <typename T>
class CList;
class CDynasty;
class CProvince;

// Owns every character in three vectors by state. Saved by the game state under "character": the
// living, then the dead characters, each as its id number followed by its block. While a save is read,
// character references are collected as pending references and filled when reading ends.
class CCharacterManager : public CPersistent {
public:
    CCharacterManager();
    // Deletes every character it holds, so that a world replaced by a loaded one leaves none of its
    // characters registered under their ids.
    ~CCharacterManager() override;
    CCharacterManager(const CCharacterManager&) = delete;
    CCharacterManager& operator=(const CCharacterManager&) = delete;

    // For every living, then every dead character: its id number as the key and its block.
    void WriteFields(CWriter& writer) const override;
    // The key is an id number n: the character {45, n} of this manager is reset (with the fields his
    // record carries), or a new one built, then he reads his block and is filed as living or dead. A key
    // that is not a number, or a value that is not a block, is logged with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Increments the highest id and returns it (the first id is 1).
    int32_t NewId();
    // The highest id number handed out or read.
    int32_t GetHighestId() const { return m_highestId; }

    // The living characters, walked by the daily passes.
    const std::vector<CCharacter*>& GetLivingCharacters() const { return m_living; }
    int32_t GetLivingCount() const { return static_cast<int32_t>(m_living.size()); }
    // The characters not yet born and the dead ones.
    const std::vector<CCharacter*>& GetNotYetBornCharacters() const { return m_notYetBorn; }
    const std::vector<CCharacter*>& GetDeadCharacters() const { return m_dead; }
    // True when the character is in one of the three vectors (no search: each character knows where he
    // is filed).
    bool Holds(const CCharacter* character) const;
    // The character of this manager with the id (type 45), else null; no search. Characters of another
    // world registered under the same id are not this manager's.
    CCharacter* FindHeld(const CId& id) const;
    // True when the character is filed among this manager's living characters (a save writes those first).
    bool IsFiledLiving(const CCharacter* character) const { return IsFiledIn(character, FILED_LIVING); }
    // True when those of the characters who are filed living stand in the list in the order of the
    // living vector: the order in which a save writes them and a load makes them members again.
    bool IsInLivingOrder(const std::vector<CCharacter*>& characters) const;

    // Takes ownership and appends to the living vector; raises the highest id to his number.
    void AddLiving(CCharacter* character);
    // Takes ownership and appends to the not-yet-born vector unless he is there; raises the highest id.
    void AddNotYetBorn(CCharacter* character);
    // Moves the character from the living (else the not-yet-born) vector to the dead vector.
    void MarkDead(CCharacter* character);
    // From the not-yet-born vector (if there) to the living vector: a history birth date reached.
    void MarkBorn(CCharacter* character);
    // From the living vector (if there) to the not-yet-born vector: history rewound past his birth.
    void MarkUnborn(CCharacter* character);
    // From the dead vector (if there) to the living vector: history rewound past his death.
    void Revive(CCharacter* character);
    // Deletes every character, empties the vectors and sets the highest id to 0.
    void ClearAll();

    // The modifier watch: the living characters whose totals may be out of date at a day's start, so
    // that the day's first step looks at these alone instead of at every living character. A character
    // is put on it when filed living, when his totals are marked (CCharacter::MarkModifiersDirty) and
    // when he gains a timed modifier; the step keeps on it those still marked and, until that date,
    // those whose timed modifiers expire. Notes the character (from any thread: a task of a parallel
    // pass marks its own character).
    void WatchModifiers(CCharacter* character) const;
    // The positions in the living vector, ascending and each once, of the watched characters whose
    // totals may be out of date today: every one whose totals are marked or whose timed modifier expired
    // before today is among them. They leave the watch: KeepWatchingModifiers puts back those that stay.
    std::vector<size_t> TakeModifierWatch(CDate today);
    // After the step over the positions TakeModifierWatch gave: those still marked stay watched, and
    // those with a timed modifier that can expire are watched until its date.
    void KeepWatchingModifiers(const std::vector<size_t>& positions);

    // The ids of the characters filed here whose playability changed, or who were filed, moved or unfiled,
    // since the last call (in the order noted, an id possibly more than once), and the list emptied: the AI
    // holders follow only these characters from one day to the next. False when the list overflowed, or
    // when the manager was emptied: then anyone may have changed.
    bool TakeHolderChanges(std::vector<uint32_t>& ids);
    // Notes the character's id for TakeHolderChanges (main thread only). Const: the characters know their
    // manager as const, and the list is no part of what the manager holds.
    void NoteHolderChange(const CCharacter* character) const;
    // The position of the character in the living vector; SIZE_MAX when he is not filed there.
    size_t GetLivingPosition(const CCharacter* character) const;
    // Before a save is loaded or a new game is set up from history: every character is reset, the ones
    // not from history deleted, and the historical ones wait in the not-yet-born vector.
    void ResetToHistory();
    // After a save is read and linked: every character takes the marks of the day his record gave.
    void ApplyReadMarks();
    // The relation check of every dead, then every living character.
    void ValidateAll();
    // The null character in every empty character slot of every dead, then living character; with the
    // demesne flag the demesnes resolve their saved courtier and abroad ids to this manager's characters
    // too.
    void RepairLinks(bool withDemesne);
    // After a game is set up or loaded: the relatives of every dead, then every living character with
    // dna get theirs; then every dead, then living character without dna or properties gets them.
    void GenerateMissingAppearance();
    // Replaces the portrait options with the file's (the constructor reads
    // "interface\\portrait_properties.txt"); a missing file leaves every position without options.
    void ReadPortraitProperties(const std::string& path);
    // Whether the portrait property position has options to pick from.
    bool HasPortraitOptions(int32_t position) const;
    // The index of the option picked for the position: the options weighed in the character scope,
    // then one draw of the scope's generator.
    int32_t PickPortraitOption(int32_t position, CEventScope& scope) const;
    const CPortraitOptions& GetPortraitOptions() const { return *m_portraitOptions; }

    // A new random character, appended to the living vector. Every draw comes from the shared generator
    // in a fixed order. employer may be the null character, culture invalid, province null (then the
    // employer's first province), age -1 for a random age. He joins the dynasty (null or the null
    // dynasty: none) and takes its rebel mark.
    CCharacter* CreateCharacter(CCharacter* employer, CCulture* culture, bool female, CDynasty* dynasty,
                                CProvince* province, int32_t age, bool priest);

    // ---- Pending references of a save being read ----

    // Empties the list and starts collecting: from now until ResolvePendingReferences a save (read from the
    // file, named in the log lines) is read into this manager's world, and the links between its objects
    // wait for the world's link pass. `textBytes`, the size of the save's text when known, sizes the list
    // for the references such a text holds.
    void BeginPendingReferences(const std::string& fileName = std::string(), size_t textBytes = 0);
    // Records a character pointer slot to be filled from the id once every character is read, with the
    // line and key it was read at for the log. When the id names no character of this manager the slot
    // takes `fallback` (null: the null character), or, for an entry of `list`, the entry is removed.
    void AddPendingReference(CCharacter** slot, const SReadId& id, int keyId, CCharacter* fallback,
                             CList<CCharacter*>* list);
    // Fills every recorded slot with the character of this manager under its id; an id that names none is
    // logged with file and line and dropped as recorded. Then every character read joins the dynasty his
    // record named, in the order of the records. Then empties the lists and stops collecting.
    void ResolvePendingReferences();
    // A refused read: forgets every recorded slot (none is filled) and stops collecting.
    void AbandonPendingReferences();
    // Records the dynasty a character read names (see AddPendingDynasty).
    void AddPendingDynasty(CCharacter* character, const SReadId& id);
    // Forgets the recorded slots that the character's record holds (before it is read again: the lists
    // and records they lie in are emptied, and a stale id must not fill his new record).
    void DropPendingReferencesOf(const CCharacter* character);
    // Forgets the recorded slots that lie within the bytes of an object.
    void DropPendingReferencesIn(const void* object, size_t size);
    // The file of the save being read (empty for a memory stream).
    const std::string& GetReadingFile() const { return m_readingFile; }
    // Logs a reference read from the save being read that names nothing, as dropped: what, whose, the id
    // and the file and line.
    void LogDroppedReference(const std::string& what, const std::string& owner, const CId& id,
                             int32_t line) const;
    // Moves the character to the new employer's court; the receiver takes his wealth and titles when
    // asked; his family follows when asked (the family moves with the same options but their own family).
    void MoveToCourt(CCharacter* character, CCharacter* newEmployer, CCharacter* receiver,
                     CourtMoveOptions options);

    // True between BeginPendingReferences and ResolvePendingReferences.
    bool IsCollectingReferences() const { return m_collecting; }

private:
    // The three vectors, as a character records where he is filed.
    enum { FILED_LIVING, FILED_NOT_YET_BORN, FILED_DEAD };

    std::vector<CCharacter*>& GetVector(int32_t vector);
    // True when the character is filed in that vector of this manager.
    bool IsFiledIn(const CCharacter* character, int32_t vector) const;
    // Takes the character out of the vector he is filed in (if any) and appends him to the vector.
    void File(CCharacter* character, int32_t vector);
    // Takes the character out of his vector, the last element taking his place; false when he is in none.
    bool Unfile(CCharacter* character);
    // Deletes every character of the vector that is not historical (the last one takes his place).
    void PurgeNonHistorical(int32_t vector);

    struct SPendingReference {
        CCharacter** m_slot;
        CId m_id;
        int32_t m_line;
        int32_t m_keyId;
        CCharacter* m_fallback;
        CList<CCharacter*>* m_list;
        uint32_t m_ownerId;
    };
    // Logs a recorded reference whose id names no character of this manager and drops it.
    void DropUnresolved(const SPendingReference& reference);
    // Empties a recorded reference's slot: its fallback or the null character, or out of its list.
    static void ClearSlot(const SPendingReference& reference);
    // True when the reference, which names the character, is that character's own father, mother or
    // child slot.
    static bool IsOwnParentOrChild(const SPendingReference& reference, const CCharacter* character);

    // Raises the highest id to the character's id number.
    void RaiseHighestId(const CCharacter* character);
    // Files a character read from a save: living or dead by his dates, out of the not-yet-born vector.
    void AddReadCharacter(CCharacter* character);

    std::vector<CCharacter*> m_living;
    std::vector<CCharacter*> m_notYetBorn;
    std::vector<CCharacter*> m_dead;
    int32_t m_highestId = 0;
    // The options of the portrait properties positions.
    std::unique_ptr<CPortraitOptions> m_portraitOptions;
    std::vector<SPendingReference> m_pending;
    // The dynasties the characters read name, in the order of the records.
    std::vector<std::pair<CCharacter*, SReadId>> m_pendingDynasties;
    bool m_collecting = false;
    std::string m_readingFile;
    // The character whose block is being read, the owner of the references recorded meanwhile.
    const CCharacter* m_readingCharacter = nullptr;
    // The filed characters by id number: the look-up of a save's references. Numbers below
    // DENSE_NUMBER_LIMIT (every number the game hands out, in any world it can hold) index a vector; a
    // larger number that a save names goes to the map. Only looked up, never walked.
    static constexpr uint32_t DENSE_NUMBER_LIMIT = 1u << 20;
    std::vector<CCharacter*> m_byNumber;
    std::unordered_map<uint32_t, CCharacter*> m_byLargeNumber;
    // See TakeHolderChanges; the overflow mark is set when the list passed HOLDER_CHANGE_LIMIT (a world
    // whose holders are never followed) or the manager was emptied.
    mutable std::vector<uint32_t> m_holderChanges;
    mutable bool m_holderChangesLost = false;
    // See WatchModifiers: the characters noted since the last day's step (possibly more than once),
    // guarded by the lock for the notes of parallel tasks; and those whose timed modifiers expire, a
    // heap by the earliest date (an entry whose character's first expiry moved later since is taken on
    // its date all the same, and put back under the new one).
    mutable std::vector<CCharacter*> m_modifierWatch;
    mutable std::atomic_flag m_modifierWatchLock = ATOMIC_FLAG_INIT;
    std::vector<std::pair<CDate, CCharacter*>> m_expiryWatch;
    // Takes the deleted characters out of both watches. One who is only unfiled may stay: the watch
    // passes over those not filed living.
    void StopWatchingModifiers(std::vector<const CCharacter*> deleted);
    static constexpr size_t HOLDER_CHANGE_LIMIT = 1u << 16;
    // The character filed under the number, or null.
    CCharacter* FindFiled(uint32_t number) const;
    // The slot of the number, made when it does not exist.
    CCharacter*& FiledSlot(uint32_t number);
};

// Hands a character slot read from a save to the manager that is collecting references (see
// CCharacterManager::AddPendingReference); with none collecting, the slot is filled at once (null when no
// character has the id).
void AddPendingCharacterReference(CCharacter** slot, const SReadId& id, int keyId,
                                  CCharacter* fallback = nullptr, CList<CCharacter*>* list = nullptr);
// Logs a character reference read by the parser (what it is, whose, the id, the file and line) that names
// no character of the save, as dropped.
void LogUnknownCharacter(const CParser& parser, const char* what, const std::string& owner, const CId& id);
// Hands the dynasty id a character's record names to the manager that is collecting references, which
// lets him join it once every block is read, in the order of the records; with none collecting he joins
// it at once (CCharacter::JoinReadDynasty).
void AddPendingDynasty(CCharacter* character, const SReadId& id, const CParser& parser);
// Forgets the slots recorded within the object's bytes (an object read from a save and deleted before the
// references are resolved, so that no slot of it is written to afterwards).
void ForgetPendingCharacterReferencesIn(const void* object, size_t size);
// Reads the id block of the parser's statement and hands the slot on as above, under the statement's key.
void ReadPendingCharacterReference(CParser& parser, CCharacter** slot, CCharacter* fallback = nullptr,
                                   CList<CCharacter*>* list = nullptr);
// The manager of the world a save is being read into and linked, set by the world's loader for the whole
// load (null otherwise). While it is set, GetCharacterById answers only that world's characters: another
// world's character under the same id (the world the loaded one will replace) is never linked.
void SetWorldBeingRead(const CCharacterManager* manager);
const CCharacterManager* GetWorldBeingRead();
// True while a save is read into a world (a world being read, or a manager collecting references): the
// readers record the ids they read, and the links between the objects of the save are made by the
// world's link pass once every block is read.
bool IsWorldBeingRead();

// The character manager of the running world's lists (GetWorldLists), or null; code below the game state
// asks it whether a character belongs to that world.
CCharacterManager* GetWorldCharacterManager();
