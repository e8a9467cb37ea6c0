// CCharacter: one person of the world, with id, names, dates, realm and held opinion modifiers; the null
// character.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/interactions/airealmevaluation.h"
#include "source/interactions/interactionstypes.h"
#include "source/titles/titlestypes.h"

class CDayContext;

// A person: ruler, courtier, child or dead ancestor. Owned by the character manager; everything else
// refers to characters by pointer and, in files and commands, by id (type 45).
class CCharacter : public CIdHolder {
public:
    // Orders characters by id, so that maps keyed by character are walked in the same order everywhere.
    struct SIdLess {
        bool operator()(const CCharacter* a, const CCharacter* b) const { return a->GetId() < b->GetId(); }
    };
    // The held opinion modifiers: per target character, the list of entries towards him.
    typedef std::map<CCharacter*, std::unique_ptr<COpinionModifierEntryList>, SIdLess> OpinionModifierMap;

    // A character with every field at its construction value; unless skipReset, Reset runs.
    explicit CCharacter(bool skipReset = false);
    ~CCharacter() override;
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    // The save record: birth_name, name (when set), rebel (when set), birth_date, death_date (when set).
    void WriteFields(CWriter& writer) const override;
    // Reads one key of the save record; "id" goes to the id holder; other keys are reported.
    void ReadField(CParser& parser, int keyId) override;

    // Registers the id and makes the character his own employer and host.
    void CreateId(const CId& id);
    // True for every character but the null character.
    virtual bool IsValid() const { return true; }

    // Back to the neutral state of a new character (names, flags, death date, realm, opinion entries).
    void Reset();

    // ---- Dates and the living test ----

    CDate GetBirthDate() const { return m_birthDate; }
    void SetBirthDate(CDate date) { m_birthDate = date; }
    CDate GetDeathDate() const { return m_deathDate; }
    void SetDeathDate(CDate date) { m_deathDate = date; }
    // True when the date lies in [birth date, death date).
    bool IsAliveOn(CDate date) const { return m_birthDate <= date && date < m_deathDate; }
    // The living test on a date: the death date's year is 1 or less (he has not died), or IsAliveOn.
    bool IsLivingOn(CDate date) const;
    // IsAliveOn and IsLivingOn with the game state's current date.
    bool IsAlive() const;
    bool IsLiving() const;

    // ---- Names ----

    const std::string& GetBirthName() const { return m_birthName; }
    const std::string& GetName() const { return m_name; }
    // When the birth name is empty the name goes to the birth name, otherwise to the current name.
    void SetName(const std::string& name);
    // The name when it is not empty, else the birth name.
    const std::string& GetDisplayName() const { return m_name.empty() ? m_birthName : m_name; }
    // The full display name (the display name; the dynasty's name is put in front once dynasties exist).
    std::string GetFullName() const { return GetDisplayName(); }

    // ---- Flags ----

    // True while a human player holds the character.
    bool IsHuman() const { return m_human; }
    void SetHuman(bool human) { m_human = human; }
    bool IsRebel() const { return m_rebel; }
    void SetRebel(bool rebel) { m_rebel = rebel; }
    // True while he holds at least one landed title.
    bool IsPlayable() const { return m_playable; }
    void SetPlayable(bool playable) { m_playable = playable; }

    // ---- Realm ----

    CDemesne& GetDemesne() { return m_demesne; }
    const CDemesne& GetDemesne() const { return m_demesne; }
    // The top realm title he belongs to, else the null landed title.
    CLandedTitle* GetClan() const;
    void SetClan(CLandedTitle* clan) { m_clan = clan; }
    // True when his clan is valid and he holds it.
    bool IsClanLeader() const;
    // The provinces of his realm, vassals included, as a whole percentage of the land provinces of the
    // game state, at most 100; 0 while the map has no land province.
    int32_t GetRealmSharePercent() const;
    // The primary title of his realm: his own, else his employer's (the employer link comes later: null).
    CLandedTitle* GetPrimaryOrEmployerTitle() const;

    // ---- AI ----

    // Attaches the character's AI holder (null detaches it).
    void SetMoneyLedger(CCharacterAI* holder) { m_aiHolder = holder; }
    CCharacterAI* GetMoneyLedger() const { return m_aiHolder; }

    // ---- Daily passes ----
    // The game state walks the living characters with the first three on the main thread and runs the
    // last ones in parallel tasks, each of which writes only its own character.

    // Pass 1 (sequential), with the day's table of DAILY_DRAW_COUNT shared draws: pregnancy, portrait.
    // Nothing happens on a day without draws.
    void DailyTick(const CDayContext& day);
    // Pass 2 (sequential), with the same table: opinions, age, birthday, incoming actions; the monthly
    // tick on his monthly slot.
    void ProcessIncomingActions(const CDayContext& day);
    // Pass 3 (sequential): titles, actions, births, events, the monthly economy and monthly update.
    void DailyRealmUpdate(const CDayContext& day);
    // Parallel pass A: the values he computes for himself; returns at once when he is not living.
    void DailyUpdate(const CDayContext& day);
    // The monthly steps run by passes 2 and 3.
    void MonthlyTick();
    void MonthlyUpdate();
    // The entry (id number + offset) mod DAILY_DRAW_COUNT of the day's table; 0 without a full table.
    int32_t GetDailyDraw(const CDayContext& day, uint32_t offset) const;
    // True when the date's day of the month (from 0) equals his id number mod the month's length.
    bool IsMonthlySlot(CDate date) const;
    bool IsMonthlySlot(const CDayContext& day) const;
    // True once pass 3 has run his monthly update (false after construction, reset and loading).
    bool IsMonthlyStepDone() const { return m_monthlyStepDone; }
    // True until the portrait properties are chosen anew (pass 1 on his monthly slot).
    bool IsPortraitRefreshPending() const { return m_portraitRefreshPending; }

    // ---- Modifiers ----

    // Marks the modifier totals for recalculation (parallel pass B).
    void MarkModifiersDirty() { m_modifiersDirty = true; }
    bool AreModifiersDirty() const { return m_modifiersDirty; }
    // Recomputes the modifier totals and clears the dirty mark.
    void RecalculateModifiers();
    // The AI's evaluation of his realm (parallel pass C).
    CAIRealmEvaluation& GetAIRealmEvaluation() { return m_aiRealmEvaluation; }
    const CAIRealmEvaluation& GetAIRealmEvaluation() const { return m_aiRealmEvaluation; }

    // ---- Building action (the least the castle needs of character actions, until they come) ----

    // The attribute kind of his current action when it is a building action (0 and 1 buildings, 2 the
    // trade post), else -1 (no action); the province id it takes place in; his skill in that kind.
    int32_t GetBuildingActionKind() const { return m_buildingActionKind; }
    int32_t GetActionProvinceId() const { return m_actionProvinceId; }
    int32_t GetBuildingSkill() const { return m_buildingSkill; }
    void SetBuildingAction(int32_t kind, int32_t provinceId, int32_t skill) {
        m_buildingActionKind = kind;
        m_actionProvinceId = provinceId;
        m_buildingSkill = skill;
    }

    // ---- Held opinion modifiers ----

    // The list of entries towards the target, created when missing.
    COpinionModifierEntryList& GetOrCreateOpinionModifiers(CCharacter* target);
    // Every list, by target.
    const OpinionModifierMap& GetOpinionModifiers() const { return m_opinionModifiers; }

private:
    bool m_human = false;
    CDate m_birthDate;
    CDate m_deathDate;
    CLandedTitle* m_clan = nullptr;
    CDemesne m_demesne;
    bool m_rebel = false;
    std::string m_birthName;
    std::string m_name;
    CCharacterAI* m_aiHolder = nullptr;
    OpinionModifierMap m_opinionModifiers;
    bool m_playable = false;
    bool m_monthlyStepDone = false;
    bool m_portraitRefreshPending = true;
    bool m_modifiersDirty = true;
    CAIRealmEvaluation m_aiRealmEvaluation;
    int32_t m_buildingActionKind = -1;
    int32_t m_actionProvinceId = 0;
    int32_t m_buildingSkill = 0;
};

// The null character: the value of every empty character reference. Answers IsValid false.
class CNullCharacter : public CCharacter {
public:
    CNullCharacter();
    bool IsValid() const override { return false; }
};

// Parallel pass B: recalculates the character's modifiers when they are marked dirty.
void RecalculateIfDirty(CCharacter* character);

// Builds the shared null character (id {45, -1}) unless it exists.
void CreateNullCharacter();
// The shared null character, built on first use.
CCharacter* GetNullCharacter();
// The character registered under the id, else the null character.
CCharacter* GetCharacterById(const CId& id);
// The character with id type 45 and the number, else the null character.
CCharacter* GetCharacterById(uint32_t number);
