// CDynastyDatabase: the static and the generated dynasties, their reading, creation, picks and save block.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/titles/titlestypes.h"

class CCulture;

// Owns every dynasty: the static ones (read from the dynasties file, in the order read) and the
// generated ones (made or loaded in play). The two vectors read as one list by index, static first.
// The game state saves the database under "dynasties".
class CDynastyDatabase : public CPersistent {
public:
    CDynastyDatabase();
    // Deletes every dynasty it owns.
    ~CDynastyDatabase() override;
    CDynastyDatabase(const CDynastyDatabase&) = delete;
    CDynastyDatabase& operator=(const CDynastyDatabase&) = delete;

    // Every static and then every generated dynasty as "<id> = { ... }".
    void WriteFields(CWriter& writer) const override;
    // The key is a dynasty number: the registered dynasty reads its block, else a new generated one is
    // made with that id. A key that is no number, or 0, is logged and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // The extinction sweep, unless the reader defers it (see DeferSweepAfterRead).
    void PostRead() override;
    // A game's save lists the dynasties before their members: swept right after its own block, every
    // dynasty would be found without a living member and lose its prestige and clan holders. The game
    // defers the sweep while it reads a save and leaves it to the first of the next month, as the running
    // game does.
    void DeferSweepAfterRead(bool defer) { m_deferSweep = defer; }

    // Reads the dynasties file (replacing every dynasty), then adds one static dynasty for every name of
    // the "clans" list of the culture "Japanese" that no dynasty of the file has.
    void ReadDynastiesFile(CParser& parser);

    // The number of static plus generated dynasties.
    int32_t GetCount() const { return static_cast<int32_t>(m_static.size() + m_generated.size()); }
    // The dynasty at the index of the joined list (0 <= index < GetCount()).
    CDynasty* GetDynasty(int32_t index) const;
    // The dynasty with id {46, id}; the null dynasty when there is none.
    CDynasty* FindDynasty(int32_t id) const;
    const std::vector<CDynasty*>& GetStaticDynasties() const { return m_static; }
    const std::vector<CDynasty*>& GetGeneratedDynasties() const { return m_generated; }
    int32_t GetHighestStaticId() const { return m_highestStaticId; }

    // A dynasty for a new clan (of a bastard when `bastard`, of a civil-war split when `counterpart` is
    // valid): reuses a free static dynasty of the culture when no name is given, else makes a new one.
    // The only draw is the pick of a name when no static dynasty is free.
    CDynasty* CreateDynasty(CCulture* culture, const std::string& baseName, CCharacter* character,
                            bool bastard, CDynasty* counterpart, int32_t emblem);
    // A dynasty without living-list entries: a static one when `allowStatic` (the first, or with
    // `randomPick` one picked by a generator seeded with the character's id), else a generated one;
    // else CreateDynasty.
    CDynasty* GetFreeDynasty(CCulture* culture, const std::string& baseName, CCharacter* character,
                             bool bastard, bool allowStatic, bool randomPick);
    // A weighted random dynasty for a random new character of the province, else a new one named after it.
    CDynasty* PickRandomDynasty(const CProvince* province);
    // Among the dynasties, by weight (0 when the king clan title is held, else 10 minus the living-list
    // entries, at least 1), with the draw; the null dynasty when the total weight is below 1.
    static CDynasty* PickWeightedDynasty(const std::vector<CDynasty*>& dynasties, int32_t draw);
    // The first static dynasty of exactly that name, marked rebel; null when none.
    CDynasty* FindRebelDynasty(const std::string& name);
    // Removes a generated dynasty from the database and deletes it. Static dynasties and the null
    // dynasty are never deleted.
    void DeleteDynasty(CDynasty* dynasty);

    // Every static, then every generated dynasty without arms gets new ones (its id the seed).
    void GenerateMissingCoatsOfArms();
    // Registers the arms of every static, then every generated dynasty under its id.
    void RegisterCoatsOfArms();

    // A save whose titles come before its dynasties names the clan titles of generated dynasties not read
    // yet: the dynasty of that id is made at once (with its clan titles, for the title block to read
    // into), and its own block, when it comes, reads into it.
    CDynasty* ReserveReadDynasty(int32_t id);
    // Once every block of a save is read: the generated dynasties take the order of their blocks, as if
    // none had been made early; one made early whose block the save lacks is logged with the file.
    void SettleReadOrder(const std::string& fileName);

    // ApplyReadLivingOrder for every static and then every generated dynasty.
    void ApplyReadLivingOrders(const std::string& fileName);
    // CheckExtinct for every static and then every generated dynasty.
    void ExtinctionSweep();
    // Deletes every generated dynasty and sets the id counter back to the highest static id.
    void DeleteGeneratedDynasties();
    // A new game: every static dynasty without members, its prestige and civil-war link and mark as the
    // dynasties file gave them.
    void ResetStaticDynasties();

private:
    // Deletes every dynasty and empties both vectors and the name table.
    void DeleteAll();
    // Reads one statement of the dynasties file.
    void ReadStaticDynasty(CParser& parser);
    // Enters a finished static dynasty.
    void AddStatic(CDynasty* dynasty);
    // New arms for the dynasty, seeded with its id, with the emblem when above 0.
    static void GenerateCoatOfArms(CDynasty* dynasty, int32_t emblem);

    int32_t m_highestStaticId = 0;
    bool m_deferSweep = false;
    std::vector<CDynasty*> m_static;
    std::vector<CDynasty*> m_generated;
    // While a save is read: the generated dynasties made early for the title block, and every generated
    // dynasty in the order of the save's blocks.
    std::vector<CDynasty*> m_reserved;
    std::vector<CDynasty*> m_readOrder;
    // Dynasty name to static dynasty, used while the file is read.
    std::map<std::string, CDynasty*> m_names;
};

// The dynasty database, created empty on first use.
CDynastyDatabase* GetDynastyDatabase();
// Deletes the dynasty database; the next GetDynastyDatabase makes an empty one.
void DestroyDynastyDatabase();
// Empties the coat-of-arms manager's table of registered arms and frees every atlas cell.
void ClearUsedCoatsOfArms();
