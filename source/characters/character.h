// CCharacter: one person of the world, with id, names, dates, realm and held opinion modifiers; the null
// character.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/flagset.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/prefetch.h"
#include "brennagardlib/core/variabletable.h"
#include "source/characters/attributes.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercourt.h"
#include "source/characters/characterdna.h"
#include "source/characters/characterfamily.h"
#include "source/characters/characterholdings.h"
#include "source/characters/charactermodifiers.h"
#include "source/characters/characteropinions.h"
#include "source/characters/characterproperties.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/interactions/interactionstypes.h"
#include "source/map/maptypes.h"
#include "source/map/pendingeventlist.h"
#include "source/map/timedmodifierlist.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

class CCharacterAction;
class CCulture;
class CCommand;
class CDayContext;
class CMessageInterest;
class CDiplomaticRelation;
class CObjective;
class CPregnancy;
class CCharacterInteraction;
class CIncomingAction;
class CRejectedAction;
class CWar;
class CDynasty;
class CModifier;
class CNamedModifier;
class CTextParameterList;
class CTooltip;
class CTrait;
class CTriggeredModifier;
struct SRealmForecastDay;
struct SRecordTable;

// A person: ruler, courtier, child or dead ancestor. Owned by the character manager; everything else
// refers to characters by pointer and, in files and commands, by id (type 45). A record starts on a cache
// line, so that what the daily walks read of every character fills as few lines as it can (see the
// fields at the front of the record).
class alignas(64) CCharacter : public CIdHolder {
public:
    // Orders characters by id, so that maps keyed by character are walked in the same order everywhere.
    using SIdLess = SCharacterIdLess;
    // What one character is to another (GetKinship); "through" names the parent the link runs through.
    enum EKinship : int32_t {
        KINSHIP_MOTHER,
        KINSHIP_FATHER,
        KINSHIP_SON,
        KINSHIP_DAUGHTER,
        KINSHIP_BROTHER,
        KINSHIP_SISTER,
        KINSHIP_HALF_BROTHER,
        KINSHIP_HALF_SISTER,
        KINSHIP_PATERNAL_GRANDFATHER,
        KINSHIP_PATERNAL_GRANDMOTHER,
        KINSHIP_MATERNAL_GRANDFATHER,
        KINSHIP_MATERNAL_GRANDMOTHER,
        KINSHIP_PATERNAL_UNCLE,
        KINSHIP_MATERNAL_UNCLE,
        KINSHIP_PATERNAL_AUNT,
        KINSHIP_MATERNAL_AUNT,
        KINSHIP_GRANDSON_THROUGH_FATHER,
        KINSHIP_GRANDDAUGHTER_THROUGH_FATHER,
        KINSHIP_GRANDSON_THROUGH_MOTHER,
        KINSHIP_GRANDDAUGHTER_THROUGH_MOTHER,
        KINSHIP_NEPHEW_THROUGH_FATHER,
        KINSHIP_NIECE_THROUGH_FATHER,
        KINSHIP_NEPHEW_THROUGH_MOTHER,
        KINSHIP_NIECE_THROUGH_MOTHER,
        KINSHIP_COUSIN,
        KINSHIP_PATERNAL_GREAT_GRANDFATHER,
        KINSHIP_PATERNAL_GREAT_GRANDMOTHER,
        KINSHIP_MATERNAL_GREAT_GRANDFATHER,
        KINSHIP_MATERNAL_GREAT_GRANDMOTHER,
        KINSHIP_HUSBAND,
        KINSHIP_WIFE,
        KINSHIP_FATHER_IN_LAW,
        KINSHIP_MOTHER_IN_LAW,
        KINSHIP_BROTHER_IN_LAW,
        KINSHIP_SISTER_IN_LAW,
        KINSHIP_SON_IN_LAW,
        KINSHIP_DAUGHTER_IN_LAW,
        KINSHIP_NONE
    };
    // The held opinion modifiers: per target character, the list of entries towards him.
    typedef CCharacterOpinions::Map OpinionModifierMap;

    // A character with every field at its construction value; unless skipReset, Reset runs.
    explicit CCharacter(bool skipReset = false);
    ~CCharacter() override;
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;
    // Records come from the character pool (characterpool.h), so that characters made one after the other
    // lie one after the other; a derived record of another size comes from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* record, std::size_t size, std::align_val_t alignment);

    // The fields of the save record in their written order, each with the condition under which it is
    // written (charactersave.cpp).
    static SRecordTable Table();
    // The save record, its keys in a fixed order, each written only when it carries information.
    void WriteFields(CWriter& writer) const override;
    // Reads one key of the save record; "id" goes to the id holder; keys of subsystems that do not keep
    // a record yet are skipped whole with a log line; other keys are reported.
    void ReadField(CParser& parser, int keyId) override;
    // Reads the block, then takes the job action it names (FinishReadJobAction).
    void Read(CParser& parser) override;

    // Registers the id and makes the character his own employer and host.
    void CreateId(const CId& id);
    // True for every character but the null character.
    virtual bool IsValid() const { return true; }

    // Back to the neutral state of a new character. Birth date, honour, regnal number, the dates of the
    // last ruler term, seppuku demand and ninja, the conquered list, properties, next impregnation and
    // the timed modifiers stay as they were.
    void Reset();
    // Reset, then the fields that Reset keeps but the save record holds go back to their values of a new
    // record, so that a character read again takes only what his block names.
    void ResetForRead();

    // ---- Family and court (empty slots hold the null character) ----

    CCharacter* GetFather() const { return m_family.GetFather(); }
    CCharacter* GetMother() const { return m_family.GetMother(); }
    CCharacter* GetEmployer() const { return m_employer; }
    CCharacter* GetHost() const { return m_host; }
    CCharacter* GetRegent() const { return m_family.GetRegent(); }
    CCharacter* GetBetrothed() const { return m_family.GetBetrothed(); }
    void SetFather(CCharacter* father) { m_family.SetFather(father); }
    void SetMother(CCharacter* mother) { m_family.SetMother(mother); }
    // He serves the employer; a valid employer gives him (and everyone serving him) the employer's clan.
    // The host stays: callers pair it with SetHost where he also moves.
    void SetEmployer(CCharacter* employer);
    // He lives at the host's court: he leaves the old host's courtier list and joins the new one's (never
    // his own); leaving his employer's court puts him in the employer's abroad list, coming back takes
    // him out of it.
    void SetHost(CCharacter* host);
    // The employer's demesne.
    CDemesne& GetEmployerDemesne() const;
    // Leaves his host's courtier list; the host link stays.
    void LeaveHostCourt();
    // Out of prison and back to his employer's court.
    void ReleaseFromPrison();
    // Into the jailer's prison: the prisoner mark is set and the jailer becomes his host.
    void Imprison(CCharacter* jailer);
    bool IsHostage() const;
    // Becomes the hostage of the clan title for HOSTAGE_MONTHS: an earlier stay ends, a job title is
    // given up, the stay is recorded in the relation between his clan and that clan, and he moves to the
    // court of its holder.
    void SetHostage(CLandedTitle* clan);
    // Ends his hostage stay: the relation's record is cleared and he goes back to his employer's court.
    void ReturnHostage();
    // The court he would best move to among the playable living characters other than his host and the
    // excluded one (when valid); the null character when there is none.
    CCharacter* ChooseCourtToJoin(const CCharacter* excluded) const;

    const CList<CCharacter*>& GetSpouses() const { return m_spouses; }
    const CList<CCharacter*>& GetChildren() const { return m_family.GetChildren(); }
    // Appends the spouse unless he stands in the list already; RemoveSpouse takes him out.
    void AddSpouse(CCharacter* spouse);
    void RemoveSpouse(CCharacter* spouse);
    bool HasSpouseEntries() const { return !m_spouses.IsEmpty(); }
    // The last living spouse of the list; the null character when none.
    CCharacter* GetCurrentSpouse() const;
    // Takes the spouse list's last entry again into the value kept beside the list (after a change of the
    // list that did not go through AddSpouse or RemoveSpouse: a save's references resolved).
    void RefreshLastSpouse();
    bool IsMarried() const;
    // Living spouses, plus one for a living betrothed.
    int32_t CountLivingSpouses() const;
    // Betroths the two to each other (earlier betrothals of either are not undone).
    void SetBetrothal(CCharacter* other);
    // Ends his betrothal on both sides.
    void BreakBetrothal();
    // True when neither has a living betrothed.
    bool CanBetroth(const CCharacter* other) const;
    // The marriage test: both living, of different sexes, not close kin, free, within the spouse limits,
    // old enough or free to betroth, the bride of his court (or landed, or of a landed father), and their
    // clans not at war.
    bool CanMarry(const CCharacter* other) const;
    // Marries the two (a betrothal between them ends); the lighter of the two moves to the other's
    // employer's court. Does not test CanMarry.
    void Marry(CCharacter* other);

    // Appends the child (no test for duplicates); a father's titles need their lines of succession again.
    void AddChild(CCharacter* child);
    // Inserts the child into his list in order of birth (see InsertCharacterByBirthDate).
    // Sets the regent slot.
    // His AI record's trait sums are marked stale: a ward's come from his regent (see
    // CCharacterAIData::SumStaleTraitWeights).
    void SetRegent(CCharacter* regent) {
        m_family.SetRegent(regent);
        m_aiData.MarkTraitSumsStale();
    }
    void InsertChildByBirthDate(CCharacter* child);
    bool IsParentOf(const CCharacter* child) const;
    bool IsSiblingOf(const CCharacter* other) const;
    // The children of his father, then of his mother, without him and without repeats.
    std::vector<CCharacter*> GetSiblings() const;
    int32_t CountLivingChildren() const;
    bool HasLivingChildren() const { return CountLivingChildren() > 0; }
    int32_t CountLivingSons() const;
    // The oldest living son; of twins the first in the child list; the null character when none.
    CCharacter* GetEldestLivingSon() const;
    // True when the other is a child of the ancestor or, recursively, of one of his sons.
    static bool IsDescendantThroughSons(const CCharacter* ancestor, const CCharacter* other);
    // A man's children without a valid mother get his current spouse as mother.
    void AssignSpouseAsMother();
    // What he is to the other (KINSHIP_... codes).
    int32_t GetKinship(const CCharacter* other) const;
    // Parents, children and siblings; grandparents and grandchildren, uncles, aunts, nephews and nieces
    // when asked.
    bool IsCloseKin(const CCharacter* other, bool withGrandparents, bool withUncles) const;
    // True when he is the player, a parent of the player, or stands in the player's spouse or child list.
    bool IsPlayerFamily(const CCharacter* player) const;
    // The null character in every empty (null) slot of host, employer, father, mother, regent, betrothed.
    void RepairNullLinks();
    // The relation check after loading: drops invalid spouses (logged), repairs the slots, enters him in
    // his parents' child lists; takes the father's dynasty when he lives at the father's court.
    void ValidateRelations();

    // ---- Identity ----

    bool IsFemale() const { return m_female; }
    void SetFemale(bool female) { m_female = female; }
    bool IsHistorical() const { return m_historical; }
    void SetHistorical(bool historical) { m_historical = historical; }
    int32_t GetProvinceId() const { return m_province; }
    void SetProvinceId(int32_t province) { m_province = province; }
    CCulture* GetCulture() const { return m_culture; }
    void SetCulture(CCulture* culture);
    // Whole years on the world's date, cached by UpdateAge.
    int32_t GetAge() const { return m_age; }
    // The whole years from birth to the world's date (or today) while he is living, else to his death
    // date (a dead character keeps the age at which he died); 0 when that date is not later than the
    // birth.
    void UpdateAge();
    void UpdateAge(CDate today);
    // The age that UpdateAge(today) stores, computed without storing it (asked of another character in a
    // parallel pass, while his own task may be storing his).
    int32_t AgeOn(CDate today) const;
    // AgeOn's count from the raw hour counts of a reference date and a birth and the reference's whole days
    // (its raw count over the hours of a day): the whole years between them, 0 when the reference is not
    // later than the birth. Every year has 365 days: the whole days between the two over 365 give what the
    // calendar comparison of month and day gives without decomposing either date.
    static int32_t YearsFromBirth(int32_t reference, int32_t referenceDays, int32_t birth) {
        const int32_t days = referenceDays - birth / CDate::HOURS_PER_DAY;
        return reference > birth && days > 0 ? days / CDate::DAYS_PER_YEAR : 0;
    }
    // IsBirthdayOn's test from the raw hour counts of the day and the birth: the same day of the year a
    // whole number of years later (not the day of birth).
    static bool IsBirthdayAfter(int32_t today, int32_t birth) {
        const int32_t days = (today - birth) / CDate::HOURS_PER_DAY;
        return days > 0 && days % CDate::DAYS_PER_YEAR == 0;
    }
    // The process-wide adult age (the first character define, whole years).
    static int32_t GetAdultAge();

    // The dynasty, the null dynasty when he has none; the id as set (none when a save named a dynasty that
    // does not exist).
    // Inline: pass 3's forecast asks it of everyone every day.
    CDynasty* GetDynasty() const { return m_dynasty ? m_dynasty : GetNullDynasty(); }
    const CId& GetDynastyId() const { return m_dynastyId; }
    // Leaves the member lists of his dynasty and takes the new one (a null or invalid dynasty: none) with
    // its id; with updateMembers he joins its living list when he is living today, else its dead list
    // (without, the caller keeps the lists).
    void SetDynasty(CDynasty* dynasty, const CId& id, bool updateMembers = true);
    // SetDynasty with the dynasty registered under {46, number}; nothing when there is none.
    void SetDynastyById(uint32_t number, bool updateMembers);
    // Joins the member lists of his own dynasty again (a birth or a revival) or leaves them (unborn again,
    // or deleted); the dynasty reference itself stays.
    void JoinDynasty();
    void LeaveDynasty();
    // Takes the dynasty a save names (SetDynasty; none for id 0); an id that names no dynasty is logged
    // with the file and line and dropped (he is then of no dynasty). Called by the character manager once
    // every block of the save is read, or at once outside a load.
    void JoinReadDynasty(const SReadId& id, const std::string& fileName);

    // ---- Attributes, fertility, health, honour, wealth ----

    // Read alone: every change goes through SetAttribute or AddAttribute, which keep the morning's copy.
    const CAttributes& GetAttributes() const { return m_attributes; }
    // The base attributes of the morning, which growth weighs by: as they were at his last turn of the
    // first pass (empty before his first), not saved. The first change after that turn copies them aside
    // (KeepMorningAttributes); until then they are the attributes themselves.
    const CAttributes& GetMorningAttributes() const {
        return m_attributesChanged ? m_attributeSnapshot : m_attributes;
    }
    // Sets one of the morning's attributes (of a test's fixture), the attributes as they are staying.
    void SetMorningAttribute(int32_t attribute, int32_t value) {
        KeepMorningAttributes();
        m_attributeSnapshot.SetBase(attribute, value);
    }
    void SetAttribute(int32_t attribute, int32_t value) {
        KeepMorningAttributes();
        m_attributes.SetBase(attribute, value);
    }
    void SetDiplomacy(int32_t value) { SetAttribute(CAttributes::DIPLOMACY, value); }
    void SetMartial(int32_t value) { SetAttribute(CAttributes::MARTIAL, value); }
    void SetIntrigue(int32_t value) { SetAttribute(CAttributes::INTRIGUE, value); }
    // Adds to the base attribute, without bounds.
    void AddDiplomacy(int32_t delta) { AddAttribute(CAttributes::DIPLOMACY, delta); }
    void AddMartial(int32_t delta) { AddAttribute(CAttributes::MARTIAL, delta); }
    void AddIntrigue(int32_t delta) { AddAttribute(CAttributes::INTRIGUE, delta); }
    void AddAttribute(int32_t attribute, int32_t delta) {
        KeepMorningAttributes();
        m_attributes.SetBase(attribute, m_attributes.GetBase(attribute) + delta);
    }
    // Whole points, at least 0: his own (or, with a valid regent, the regent's) modifier total and base,
    // the spouse's share (for a regent only when he is the current spouse; for himself unless the
    // spouse's office draws on this attribute), and his council's share.
    int32_t GetEffectiveAttribute(int32_t attribute) const;
    // One year of growth: the amount draw mod 10 gives +2 (9), +1 (2..8) or nothing; the attribute draw
    // picks the kind by weights from the snapshot (the father's while a child); an attribute of 9 or
    // more passes the increase on in a fixed order.
    void GrowAttribute(int32_t attributeDraw, int32_t amountDraw);
    CFixedPoint GetBaseFertility() const { return m_fertility[0]; }
    CFixedPoint GetFertility() const { return m_fertility[1]; }
    void SetFertility(CFixedPoint base);
    CFixedPoint GetBaseHealth() const { return m_health[0]; }
    CFixedPoint GetHealth() const { return m_health[1]; }
    // The base at least 0; the effective value adds the health modifier and may be negative.
    void SetHealth(CFixedPoint base);
    CFixedPoint GetHonor() const { return m_honor; }
    // Sets the honour, at most MAX_HONOR.
    void SetHonor(CFixedPoint honor);
    // Adds to the honour, at most MAX_HONOR; there is no lower bound.
    void AddHonor(CFixedPoint amount);
    CFixedPoint GetWealth() const { return m_wealth; }
    // Every change of the treasury goes through SetWealth: crossing into debt or out of it marks his
    // total, which holds the debt's penalty.
    void SetWealth(CFixedPoint wealth) {
        if ((wealth < CFixedPoint()) != (m_wealth < CFixedPoint())) MarkModifiersDirty();
        m_wealth = wealth;
    }
    void AddWealth(CFixedPoint amount) { SetWealth(m_wealth + amount); }
    CFixedPoint GetCurrentIncome() const { return m_currentIncome; }
    // The monthly income the economy expects of him.
    CFixedPoint GetEstimatedMonthlyIncome() const { return m_estimatedMonthlyIncome; }
    void SetEstimatedMonthlyIncome(CFixedPoint income) { m_estimatedMonthlyIncome = income; }
    // Wealth and current income both grow by the amount. The sound of the player's purse comes with
    // the interface's sounds.
    void AddMoney(CFixedPoint amount, bool withSound);
    // Wealth falls by the amount; the current income stays.
    void SpendMoney(CFixedPoint amount, bool withSound);
    int32_t GetArquebuses() const { return m_arquebuses; }
    // The count grows by the number (less when negative), held inside the whole numbers' range.
    void AddArquebuses(int32_t count);

    // ---- Taxes, upkeep and the monthly settlement ----

    // The yearly tax income: his counties' modified tax income plus the share of his vassals' income
    // above the free part, less his liege's share when he does not hold his own clan, times his global
    // tax modifier. 0 without landed titles or as a rebel.
    CFixedPoint CalcTaxIncome() const;
    // The yearly upkeep of his retinue, ronin and levies (0 for a rebel); with a text the three cost
    // lines are appended to it.
    void CalcUpkeep(CFixedPoint& upkeep, std::string* text) const;
    // A twelfth of the tax income in, a twelfth of the upkeep out; the income estimates refreshed, the
    // arquebus stock grown by his musket value; a change of side of 0 marks his modifiers.
    void UpdateMonthlyFinances();
    // The tax breakdown (the provinces, base, vassal tax, modifier and liege's share lines); answers text.
    std::string& GetTaxTooltip(std::string& text) const;
    // The held regiments he also owns; with a text and any held regiment, the retinue lines.
    int32_t GetPersonalRetinueSize(std::string* text) const;
    CFixedPoint GetAveragedIncome() const { return m_averagedIncome; }
    void SetAveragedIncome(CFixedPoint income) { m_averagedIncome = income; }
    CFixedPoint GetEstimatedYearlyIncome() const { return m_estimatedYearlyIncome; }
    void SetEstimatedYearlyIncome(CFixedPoint income) { m_estimatedYearlyIncome = income; }
    // The total's relation to the religion (0 buddhist, 1 shinto, 2 christian), else 0.
    CFixedPoint GetReligionRelation(int32_t religion) const;
    // The total's leader values in whole points, truncated toward zero.
    int32_t GetLeaderShock() const;
    int32_t GetLeaderFire() const;
    int32_t GetLeaderSiege() const;
    // The total modifier set that the queries read.
    const CModifier& GetModifierTotal() const { return m_modifiers.GetTotal(); }

    // ---- Traits ----

    // The held traits, highest sort priority first.
    const std::vector<CTrait*>& GetTraits() const { return m_traits; }
    bool HasTrait(const CTrait* trait) const;
    // False for an invalid trait, one he holds, an opposite of one he holds, an education trait when he
    // has one or is a child, and a second trait with a combat tactic.
    bool CanGainTrait(const CTrait* trait) const;
    // Inserts the trait after the held ones of at least its sort priority and counts it in its first
    // category (congenital, personality, lifestyle, health, education); a held trait is not added twice.
    // With recalculate the modifiers are recomputed and the portrait properties made again; without,
    // both are marked for the daily passes.
    void AddTrait(CTrait* trait, bool recalculate);
    // Takes the trait out (its category counter falls when it was held), then as AddTrait.
    void RemoveTrait(CTrait* trait, bool recalculate);
    // True when a held trait has the education flag (whatever category it is counted in).
    bool HasEducationTrait() const;
    // Held traits per category, in the order personality, congenital, lifestyle, health, education.
    int32_t GetTraitCounter(int32_t category) const {
        return category >= 0 && category < TRAIT_COUNTER_COUNT ? m_traitCounters[category] : 0;
    }
    // The sums of the AI weights of his held traits, unclamped, in the order ambition, honour,
    // rationality, innovation (TRAIT_WEIGHT_*). Kept by AddTrait and RemoveTrait, so that the daily
    // passes read them from his record instead of walking the trait list.
    enum ETraitWeight {
        TRAIT_WEIGHT_AMBITION,
        TRAIT_WEIGHT_HONOR,
        TRAIT_WEIGHT_RATIONALITY,
        TRAIT_WEIGHT_INNOVATION,
        TRAIT_WEIGHT_COUNT
    };
    int32_t GetTraitWeightSum(int32_t weight) const {
        return weight >= 0 && weight < TRAIT_WEIGHT_COUNT ? m_traitWeightSums[weight] : 0;
    }
    // True when a held trait has the combat tactic (0..4).
    bool HasTactic(int32_t tactic) const { return m_modifiers.HasTactic(tactic); }
    // True for a child (unless ignoreAge), a dead man, one who lives away from his employer's court (with
    // alsoWhenAway) and the holder of an incapacitating trait.
    bool IsIncapable(bool alsoWhenAway, bool ignoreAge) const;
    // True when he may command troops: living at his employer's court, capable, without a unit of his
    // own, adult or under a regent, and in no battle.
    bool CanLead() const;
    // The army commander test of the military (CanLead).
    bool CanLeadArmy() const { return CanLead(); }
    // The combat whose side he commands (a siege's garrison), through a weak link: the combat manager
    // alone owns combats. Empty when he commands none.
    std::shared_ptr<CCombat> GetCommandedCombat() const { return m_commandedCombat.lock(); }
    void SetCommandedCombat(std::weak_ptr<CCombat> combat) { m_commandedCombat = std::move(combat); }
    void ClearCommandedCombat() { m_commandedCombat.reset(); }
    // Unfit to lead an army by age, death or incapacity (IsIncapable); his own command is not asked.
    bool IsUnfitToLead(bool alsoWhenAway, bool ignoreAge) const {
        return IsIncapable(alsoWhenAway, ignoreAge);
    }
    // ---- Military values (each writes its explanation into the text when one is given) ----

    // The retinue's combat values: the base define plus the modifier spread over the regiments of the
    // kind he holds (at least one), the share at most MAX_MULTIPLIER_BONUS.
    CFixedPoint GetInfantryFire(std::string* text = nullptr) const;
    CFixedPoint GetInfantryShock(std::string* text = nullptr) const;
    CFixedPoint GetCavalryFire(std::string* text = nullptr) const;
    CFixedPoint GetCavalryShock(std::string* text = nullptr) const;
    CFixedPoint GetArquebusFire(std::string* text = nullptr) const;
    CFixedPoint GetArquebusShock(std::string* text = nullptr) const;
    // Stores the six combat values above as his retinue's base values (the morale values stay).
    void RefreshRetinueValues();
    // RefreshRetinueValues when what the values come from (his modifier totals, his held regiments) may
    // have changed since they were last stored; else they stand as stored. The values read his modifier
    // totals and the kinds of his held regiments alone: a regiment's kind is fixed from its making, the
    // bases and the bonus cap are defines. Inline: pass A asks it of everyone every day.
    void RefreshStaleRetinueValues() {
        if (m_retinueStale) RefreshRetinueValues();
    }
    // Whole regiments: (land_forcelimit_modifier + 1.0) x force_limit, truncated toward zero.
    int32_t GetForceLimit(std::string* text = nullptr) const;
    // 2.000 plus the land_morale modifier, at least 0.100.
    CFixedPoint GetLandMorale(std::string* text = nullptr) const;
    // 1.000 plus the discipline modifier, at least 0.010.
    CFixedPoint GetDiscipline(std::string* text = nullptr) const;
    // The leader_maneuver modifier in whole points, truncated toward zero.
    int32_t GetLeaderManeuver(std::string* text = nullptr) const;
    // Forgets the army he leads (another character has taken it over).
    void ClearLedUnit() { m_unit = CObjectRef(); }
    // Empties his list of owned regiments (the caller rebuilds it).
    void ClearOwnedRegiments() { m_ownedRegiments.clear(); }
    // His retinue's base attack values (fire, shock, morale of infantry and cavalry, then the
    // arquebusiers' shock and fire); 0 outside 0..7.
    CFixedPoint GetRetinueBase(int32_t index) const { return m_holdings.GetRetinueBase(index); }

    // ---- Minor and job titles ----

    const std::vector<CMinorTitle*>& GetMinorTitles() const { return m_minorTitles; }
    // Appends a valid title (no test for duplicates) and marks the modifiers dirty.
    void AddMinorTitle(CMinorTitle* title);
    // Takes the title out; marks the modifiers dirty when it was held and markDirty is set.
    void RemoveMinorTitle(CMinorTitle* title, bool markDirty);
    bool HasMinorTitle(const CMinorTitle* title) const;
    // True when a held minor title is the regent's.
    bool HasRegentTitle() const;

    // ---- Regency and message interest ----

    // Of age, living, at his own court (his host is his employer) and not incapacitated.
    bool IsAbleToGovern() const;
    // True when pass 3's regency step may change something: he holds land, cannot govern and has no
    // regent; or he has one, unless the regency goes on as it is (he holds land and cannot govern, and
    // his regent serves him, holds the regent title and can serve). A regent who serves another lord is
    // always due: the step that ends another's regency under the same regent is reported to pass 3 only
    // then (DailyRealmUpdate), so that the forecast of the one ward whom the regent serves may hold.
    bool IsRegencyStepDue() const { return IsRegencyStepDue(GetRegent()->IsValid()); }
    // The same with whether his regent is valid, which the caller has asked (pass 3's forecast asks it
    // without a call for the many who have none).
    bool IsRegencyStepDue(bool regentValid) const {
        return regentValid ? IsRegencyEndDue() : m_playable && !IsAbleToGovern();
    }
    // Pass 3: a regency no longer needed, or whose regent can no longer serve, ends; a landed lord who
    // cannot govern and has no regent gets the best of his courtiers (game lines for both). True when
    // the regency changed.
    bool UpdateRegency();
    // Whether his messages concern the local player: the player's followed and ignored characters
    // first, then the interest levels (dynasty, independent rulers, vassals).
    bool IsKnownToPlayer() const;
    // The same test for the given viewer in the player's place (null or invalid: false). His close kin
    // concern him at every dynasty level.
    bool IsKnownTo(const CCharacter* viewer) const;
    // Has the subject test of InstallMessageSubjectTest ask for this viewer instead of the local player
    // (the headless runner's watched character); the null id goes back to the local player.
    static void SetMessageViewer(const CId& viewer);
    // The interface's toggle: posts the message-interest command (made by the registered maker) with the
    // player's character, him, and positive when his messages do not concern the player now.
    void ToggleMessageInterest() const;
    using MessageInterestCommandMaker = CCommand* (*)(const CCharacter* player, const CCharacter* actor,
                                                      bool positive);
    static void SetMessageInterestCommandMaker(MessageInterestCommandMaker maker);
    // Installs in the message handler the subject test by IsKnownToPlayer: a message goes on to the
    // player only when one of its two subjects concerns him.
    static void InstallMessageSubjectTest();

    // ---- Seppuku demands ----

    // The day his liege last demanded his seppuku and he refused (empty when never).
    CDate GetLastSeppukuDemand() const { return m_lastSeppukuDemand; }
    void SetLastSeppukuDemand(CDate date) { m_lastSeppukuDemand = date; }
    // The day a ninja mission against him was last discovered (the default date when never).
    CDate GetLastNinja() const { return m_lastNinja; }
    // A ninja mission against him has been discovered: the date is today and "on_ninja_discovered" fires
    // for him (its scope's seed one draw of the shared generator).
    void OnNinjaDiscovered();
    // On the player's character: the other is followed (and no longer ignored), or ignored (and no
    // longer followed). Not saved.
    void AddMessageInterest(CCharacter* other);
    void RemoveMessageInterest(CCharacter* other);
    // No rule about the character of the id is left in either list.
    void ForgetMessageInterest(const CId& other);
    // His followed and ignored characters; null while he has followed or ignored no one.
    const CMessageInterest* GetMessageInterest() const { return m_messageInterest.get(); }
    // Empties the list; no flag is set.
    void ClearMinorTitles() { m_minorTitles.clear(); }
    // True when the title database has an automatic minor title.
    static bool HasAutoMinorTitles();
    // True when one of his minor titles is automatic.
    bool HoldsAutoMinorTitle() const;
    // Drops the automatic titles whose condition fails and adds the automatic ones that hold. The
    // conditions come with the scripting: until then every automatic title is allowed. True when a title
    // was dropped or added.
    bool UpdateMinorTitles();
    // Whether the grantor may give him the title: never from himself or to a hostage; a job title only
    // to one without office from his employer or host; a minor title he lacks, within its grant limit
    // among his host's courtiers; then the title's condition unless skipCondition.
    bool CanBeGrantedTitle(const CTitle* title, const CCharacter* grantor, bool skipCondition) const;
    // The office; the null job title when he holds none.
    CJobTitle* GetJobTitle() const;
    // Takes the valid office, joins his host's council and marks him, his host and his portrait; false
    // for an invalid title.
    bool SetJobTitle(CJobTitle* title);
    // Gives the office up: his building action ends and he leaves the council of his host; with
    // markDirty he, his host and his portrait are marked.
    void RemoveJobTitle(bool markDirty);

    // ---- Regiments ----

    const std::vector<CSubUnit*>& GetOwnedRegiments() const { return m_ownedRegiments; }
    const std::vector<CSubUnit*>& GetHeldRegiments() const { return m_holdings.GetHeldRegiments(); }
    // Enters in regiment-id order, or removes the first occurrence. A change of the held regiments
    // marks his modifiers: a retinue over the force limit costs more upkeep.
    void AddOwnedRegiment(CSubUnit* regiment) { InsertRegimentInIdOrder(m_ownedRegiments, regiment); }
    void RemoveOwnedRegiment(CSubUnit* regiment);
    void AddHeldRegiment(CSubUnit* regiment) {
        m_holdings.AddHeldRegiment(regiment);
        m_retinueStale = true;
        MarkModifiersDirty();
    }
    void RemoveHeldRegiment(CSubUnit* regiment) {
        m_holdings.RemoveHeldRegiment(regiment);
        m_retinueStale = true;
        MarkModifiersDirty();
    }

    // ---- Appearance ----

    std::string GetDna() const { return m_dna.ToString(); }
    void SetDna(const std::string& dna) { m_dna.FromString(dna); }
    void SetDnaCode(const CCharacterDna& dna) { m_dna = dna; }
    const CCharacterDna& GetDnaCode() const { return m_dna; }
    std::string GetProperties() const { return m_properties.ToString(); }
    const CCharacterProperties& GetPropertiesCode() const { return m_properties; }
    // Makes his dna from his family, each draw from a generator seeded with his id: a twin's code, the
    // parents' codes (a missing parent's made first, depth - 1), a child's with its other parent, else
    // at random. A depth below 0 draws at random at once.
    void GenerateDna(int32_t depth);
    // The father, the mother (each when valid) and every child without dna get GenerateDna(4).
    void FillRelativesDna();
    // Every position of the properties: an option picked by the character manager where the position
    // has options, else a draw of the generator seeded with his id.
    void GeneratePortraitProperties();
    // Only the positions that have options are made again; the portrait-refresh mark is cleared.
    void RegeneratePortraitProperties();

    // ---- Conquests, hostage, faction ----

    const std::vector<int32_t>& GetConquered() const { return m_conquered; }
    CLandedTitle* GetHostageAt() const { return m_hostageAt ? m_hostageAt : GetNullLandedTitle(); }
    // The characters to whom he owes a hostage when a new game starts, by the scenario history's hostage
    // records (he is their second party, the characters listed their first): on adds the character
    // unless listed, off takes him out. Not saved: only the start of a new game reads it.
    void SetInHostageList(CCharacter* receiver, bool on) { m_court.SetInHostageList(receiver, on); }
    const std::vector<CCharacter*>& GetHostageList() const { return m_court.GetHostageList(); }
    // Empties his hostage list (he is being deleted, or the world forgets him).
    void ClearHostageList() { m_court.ClearHostageList(); }
    // Gives every character of his hostage list, in order, a hostage (ChooseHostage; himself when he
    // holds no landed title; a youth of his house made for it when nobody fits), held by the receiver's
    // primary title, or his employer's when the receiver holds none. Once, when a new game starts.
    void GiveStartHostages();

    // ---- Court upkeep and placement ----

    // Creates men, then women, at his court, each born in one of his provinces, until his councillors,
    // his grown men without office and his direct vassals living elsewhere number the offices plus two
    // and his court holds two women. Logs and creates nobody without a province. True when it created.
    bool FillCourt();
    // When a new game starts (nothing for a loaded save): gives him a missing dynasty, moves him to his
    // employer's court, finds a landless man at his own court a patron (close family first, then by
    // score) and makes the member of a civil-war split hosted by the other side take his host's house.
    void SettleAtGameStart(bool loadedFromSave);
    int32_t GetReligiousFaction() const { return m_faction; }
    void SetReligiousFaction(int32_t faction) { m_faction = faction; }
    // Stores a faction that differs from his own and marks the modifiers dirty.
    void SetFaction(int32_t faction);

    // ---- Dates and the living test ----

    CDate GetBirthDate() const { return m_birthDate; }
    void SetBirthDate(CDate date) { m_birthDate = date; }
    CDate GetDeathDate() const { return m_deathDate; }
    // The start of his reign (the default date when he never ruled).
    CDate GetReignStart() const { return m_reignStart; }
    // A death date set outside Die (a history's) is noted for the opinion lists towards him.
    void SetDeathDate(CDate date) {
        m_deathDate = date;
        CCharacterOpinions::NoteDeathDate(date);
    }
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
    // A name from his family by the culture's chances (one draw), else from the culture's name list
    // (a second draw).
    std::string ChooseName() const;
    // False when a sibling of the same sex, or a paternal cousin of the same sex through a son of the
    // paternal grandfather, already bears the name; true without a valid father.
    bool IsNameUnique(const std::string& name) const;
    // The name when it is not empty, else the birth name.
    const std::string& GetDisplayName() const { return m_name.empty() ? m_birthName : m_name; }
    // The dynasty's name, a space and the display name.
    void GetFullName(std::string& out) const;
    std::string GetFullName() const {
        std::string out;
        GetFullName(out);
        return out;
    }

    // ---- Flags ----

    // The script's flags and variables of the character (saved with him).
    CPersistentList& GetFlags() { return m_flags; }
    const CPersistentList& GetFlags() const { return m_flags; }
    CVariableTable& GetVariables() { return m_variables; }
    const CVariableTable& GetVariables() const { return m_variables; }

    // True while a human player holds the character.
    bool IsHuman() const { return m_human; }
    void SetHuman(bool human) { m_human = human; }
    bool IsRebel() const { return m_rebel; }
    void SetRebel(bool rebel) { m_rebel = rebel; }
    // The history's civil-war marks: he takes part in his clan's civil war, he leads it.
    bool IsCivilWar() const { return m_civilWar; }
    void SetCivilWar(bool civilWar) { m_civilWar = civilWar; }
    bool IsCivilWarLeader() const { return m_civilWarLeader; }
    void SetCivilWarLeader(bool leader) { m_civilWarLeader = leader; }
    // The province of his birth as history gives it; 0 when unknown.
    int32_t GetBirthProvince() const { return m_birthProvince; }
    void SetBirthProvince(int32_t province) { m_birthProvince = province; }
    // His own history log (the dated entries of his history up to the game start), made by the history
    // layer, which sits above the characters; null until one is made. He owns it and saves it under
    // `history`; a save's `history` block is read into a log made by the factory (skipped without one).
    CPersistent* GetHistory() const { return m_history.get(); }
    void SetHistory(std::unique_ptr<CPersistent> history) { m_history = std::move(history); }
    using HistoryFactory = std::unique_ptr<CPersistent> (*)(CCharacter* owner);
    static void SetHistoryFactory(HistoryFactory factory);
    static HistoryFactory GetHistoryFactory();
    bool IsRonin() const { return m_ronin; }
    void SetRonin(bool ronin) { m_ronin = ronin; }
    bool IsPrisoner() const { return m_prisoner; }
    bool IsBastard() const { return m_bastard; }

    // ---- Offers awaiting his answer, and the refusals he remembers ----

    // Numbers the offer from the game's interaction counter, marks a new one queued and appends a
    // waiting record added today (ownership passes).
    void AddIncomingAction(CCharacterInteraction* interaction);
    // Removes the first waiting record of the same offer and deletes its interaction; the argument stays
    // the caller's. Nothing changes when none matches.
    void RemoveIncomingAction(const CCharacterInteraction& interaction);
    // Appends a refusal of the offer by him (ownership passes): remembered for a number of days drawn
    // from the game state's own generator, with his opinion of the actor now.
    void AddRejectedAction(CCharacterInteraction* interaction);
    // Removes the first refusal of the same kind and deletes its interaction.
    void RemoveRejectedAction(const CCharacterInteraction& interaction);
    bool HasRejectedAction(const CCharacterInteraction& interaction) const;
    // Whether a waiting offer has the character as its actor (compared by id).
    bool HasIncomingActionFrom(const CCharacter* actor) const;
    const std::vector<std::unique_ptr<CIncomingAction>>& GetIncomingActions() const {
        return m_incomingActions;
    }
    const std::vector<std::unique_ptr<CRejectedAction>>& GetRejectedActions() const {
        return m_rejectedActions;
    }
    // The interactions' hooks: the executor of an answered offer (the interaction command's execution,
    // which removes the waiting record), the sender that posts an answer to every machine, and the AI's
    // decision on an offer. Without an executor the queues' own part runs (QueueAnswer); without a sender
    // the answer is executed at once; without a decision the AI declines.
    typedef void (*InteractionExecutor)(CCharacterInteraction& interaction);
    typedef bool (*InteractionAcceptance)(CCharacter* recipient, CCharacterInteraction& interaction);
    static void SetInteractionHooks(InteractionExecutor executor, InteractionExecutor sender,
                                    InteractionAcceptance acceptance);
    // The AI's decision on an offer and the draw (0..32767) its answer delay is taken from, both on the
    // machine that orders the commands (the AI installs them; without a draw, one of the offer's own).
    typedef int32_t (*AnswerDraw)();
    static void SetAIAnswerHooks(InteractionAcceptance acceptance, AnswerDraw draw);
    // The queues' part of an answer's execution on the recipient: an accepted offer forgets an earlier
    // refusal of its kind, a declined one is remembered as refused, each only when exactly one of the two
    // is played by the AI; then the waiting record goes.
    void QueueAnswer(const CCharacterInteraction& interaction);
    // Drops, with a log line naming the file and the record's line, every waiting offer and remembered
    // refusal whose actor or recipient is no character (called once a save's characters are all read).
    void DropLostOfferRecords(const std::string& file);

    // ---- Pregnancies (a woman's children to come) ----

    // Appends a pregnancy by the father, due nine months from the world's date.
    void Impregnate(CCharacter* father, bool bastard);
    const std::vector<std::unique_ptr<CPregnancy>>& GetPregnancies() const { return m_unborn; }
    // Pass 1 for a woman: her countdown to the next test runs down; at 0 a married, fertile, free woman
    // may conceive by her husband (the day's table; twins now and then). Writes only her. Answers the
    // entries of the table it read (PREGNANCY_READ_), which LogPregnancyDraws writes to the random log.
    // The countdown is inline: pass 1 runs it for every woman every day, and the test comes once in
    // weeks.
    uint8_t UpdatePregnancy(const CDayContext& day) {
        if (m_nextImpregnation > 0) {
            --m_nextImpregnation;
            return 0;
        }
        return TestPregnancy(day);
    }
    enum EPregnancyRead : uint8_t {
        PREGNANCY_READ_WAIT = 1,
        PREGNANCY_READ_CONCEPTION = 2,
        PREGNANCY_READ_TWINS = 4
    };
    void LogPregnancyDraws(const CDayContext& day, uint8_t read) const;
    // The days until her next conception test (saved).
    int32_t GetNextImpregnation() const { return m_nextImpregnation; }
    void SetNextImpregnation(int32_t days) { m_nextImpregnation = days; }
    // True when one of her pregnancies is due on the day or earlier.
    bool IsBirthDue(CDate today) const;
    // Pass 3: every pregnancy due today or earlier is delivered, in the order of conception, and leaves
    // her list; a game line for each birth, the message for the player's court, the bastard's on-action.
    // True when a child was born.
    bool DeliverBirths();
    // A newborn's own values, his parents set, in the draw order peers replay: attributes, fertility,
    // health, honour, place and court, sex, culture, dynasty, name, inbreeding and inherited traits, a
    // personality trait, looks; then his family's lines of succession are rebuilt.
    void InitNewborn(bool bastard);
    // Pass 2 on his birthday: a child up to the adult age grows (the day's table), and at the adult age
    // he is educated (BirthdayEducation). Writes only him; the message is left to the caller (true).
    bool BirthdayStep(const CDayContext& day, bool allowGrowth);
    // The message of his education, for the player whose court he serves.
    void RaiseEducationMessage() const;
    // The base attribute with his own total modifier in whole points, at least 0 (no regent, spouse or
    // council share).
    int32_t GetOwnAttribute(int32_t attribute) const;
    // True while he holds at least one landed title.
    bool IsPlayable() const { return m_playable; }
    // A change is noted with the character manager that files him (CCharacterManager::TakeHolderChanges).
    void SetPlayable(bool playable);

    // ---- Death, succession and clans ----

    // The death reasons (Die, PassOnTitles): the honour share the heir receives and whether a human
    // player goes on with the heir (not after a dishonoured death).
    enum EDeathReason : int32_t {
        DEATH_DISHONORED = 0,
        DEATH_NATURAL = 1,
        DEATH_SEPPUKU = 2,
        DEATH_IN_BATTLE = 3,
        DEATH_MONASTERY = 4
    };
    // The options of a death: DEATH_NOTIFY raises the sound and the message on the machine whose player
    // is his host or employer; DEATH_INHERIT passes his titles, money and arquebuses on to his heirs.
    enum EDeathOption : uint32_t { DEATH_NOTIFY = 1u << 0, DEATH_INHERIT = 1u << 1 };
    using DeathOptions = CFlagSet<EDeathOption>;
    // Takes him out of the world in a fixed order: human status, hostages, his court and abroad members,
    // titles and money to the heir (DEATH_INHERIT), opinions, office, court links, armies, levies; marks
    // him dead (once) and hands a human player on to the cached heir or eliminates him. A dead character
    // is detached again but keeps his death date. `cause` names what killed him in the death's log line
    // (several causes share a reason: a natural death, a lord found nowhere and an assassination all pass
    // on the honour of an ordinary death).
    void Die(EDeathReason reason, DeathOptions options, const char* cause);
    // The options of a hand-over: HAND_OVER_STAYS_ALIVE for one who lives on (a move to another court:
    // the titles are not inherited and no honour passes); HAND_OVER_COMPLETE gives each title to a valid
    // heir with the heir's own steps (clans, seat, court), else by the holder change alone.
    enum EHandOverOption : uint32_t { HAND_OVER_STAYS_ALIVE = 1u << 0, HAND_OVER_COMPLETE = 1u << 1 };
    using HandOverOptions = CFlagSet<EHandOverOption>;
    // Hands every held landed title to its heir (or to a valid forced heir); answers the new head of his
    // clan or realm, the null character when there is none.
    CCharacter* PassOnTitles(CCharacter* forcedHeir, HandOverOptions options, EDeathReason reason);
    // The same for a rebel; answers the heir.
    CCharacter* PassOnRebelTitles();
    // After the loss of his last province: true when he survives (ronin retinue or another court).
    bool LoseRealm(CLandedTitle* refuge, CLandedTitle* conquerorClan);
    // The daily test of the end of his clan's civil war: when he leads his clan and the rival clan's
    // title has lost its holder, he takes the rival clans over (ReuniteClans). True when he did.
    bool CheckCivilWarEnd();
    // True when CheckCivilWarEnd would reunite the clans today.
    bool IsCivilWarEndDue() const;
    // His titles changed: the next daily realm pass revisits them and his portrait is made anew.
    void MarkRealmChanged() {
        m_demesne.SetTitlesDirty();
        m_portraitRefreshPending = true;
    }

    // ---- Lieges and clan membership (characterclans.cpp) ----

    // Moves the character and his titles under the liege (himself: on his own). An independent character
    // made his own liege stays as he is; an emperor-tier clan leader gives his clan title up and its
    // king-tier vassals follow him under the liege.
    static void ChangeLiege(CCharacter* character, CCharacter* liege);
    // ChangeLiege under the liege when valid, else on his own.
    void SetLiege(CCharacter* liege);
    // The king-tier clan title above him: his own or a liege's king-tier primary title, or the king clan
    // title of the dynasty of the first emperor-tier liege; the null landed title at the top of a realm.
    CLandedTitle* FindKingClanTitle() const;
    // He (and his sons, see MoveSonsUnder) serves the leader, when the leader heads his own clan and
    // their king-tier clan titles differ.
    void JoinClanOf(CCharacter* leader);
    // Every son of the father not yet in the leader's clan follows him under the leader, with his own
    // sons in turn; daughters never follow.
    static void MoveSonsUnder(CCharacter* leader, CCharacter* father);
    // Whether he may leave his clan for the clan the leader heads. With failures, every condition is
    // tested and each failed one appends its line; without, the first failure answers.
    bool CanJoinClan(std::string* failures, const CCharacter* leader) const;
    // Whether he may break away from his clan and found his own (a rebel never may, without a line).
    bool CanFormClan(std::string* failures) const;
    // The options of a move between clans: LEAVE_CLAN_PAY_HONOR makes the joiner pay the honour cost of
    // the clan-joining interaction; with LEAVE_CLAN_ASK the other is the joiner (he asked him over).
    enum ELeaveClanOption : uint32_t { LEAVE_CLAN_PAY_HONOR = 1u << 0, LEAVE_CLAN_ASK = 1u << 1 };
    using LeaveClanOptions = CFlagSet<ELeaveClanOption>;
    // The joiner (he, or with LEAVE_CLAN_ASK the other) passes into the clan the other side leads, when he
    // may; the old clan's name goes to the text parameters as OLDCLAN (when given).
    void LeaveClan(CCharacter* other, LeaveClanOptions options,
                   std::vector<std::pair<std::string, std::string>>* textParameters);
    // The honour the joiner pays for a move between clans (LeaveClan with LEAVE_CLAN_PAY_HONOR, on him
    // with the other): HONOR_BASE of ASK_JOIN_CLAN_INTERACTION when asked over, else of
    // JOIN_CLAN_CIVILWAR_INTERACTION when his dynasty is the civil-war counterpart of the dynasty that
    // holds the other's clan, else of JOIN_CLAN_INTERACTION. The clan-joining texts show the same amount.
    CFixedPoint GetJoinClanHonorCost(const CCharacter* other, bool ask) const;
    // The options of founding a clan: FORM_CLAN_STATIC_DYNASTY lets a free dynasty of the data be taken;
    // FORM_CLAN_CIVIL_WAR makes the new dynasty the civil-war counterpart of his old one.
    enum EFormClanOption : uint32_t { FORM_CLAN_STATIC_DYNASTY = 1u << 0, FORM_CLAN_CIVIL_WAR = 1u << 1 };
    using FormClanOptions = CFlagSet<EFormClanOption>;
    // He leads a clan of his own: his dynasty's clan titles, or those of a new dynasty when another holds
    // his dynasty's king clan title.
    void FormClan(FormClanOptions options);

    // ---- Texts ----

    // Appends his message keys: MONARCHNAME, COUNTRY, MONARCHTITLE, RULERTITLE and NAME.
    void FillTextScope(CTextParameterList& parameters) const;

    // ---- Tooltip and status texts (charactertooltip.cpp) ----

    // His tooltip: the full name and best title as title; age, opinion of the local player, employer,
    // host and liege lines, the heir line, the exposed objective, the attributes and the honour as text.
    void GetTooltip(CTooltip& out) const;
    // The line under his portrait: hostage, title, office, minor title, wife, courtier or prisoner.
    std::string GetStatusText() const;
    // The lines that explain his effective attribute of the kind (CAttributes::EAttribute): his own (or
    // his regent's) value, the spouse's share and the council's share.
    std::string GetAttributeBreakdown(int32_t attribute) const;
    // TITLED_NAME with the title's titled name, his displayed name and the title's name; without a
    // valid title (default: his primary title) the titled name, his name and his dynasty's name.
    std::string GetTitledName(const CLandedTitle* title = nullptr) const;
    // Whether he may commit seppuku of his own will: not without an heir (SEPPUKU_NO_HEIR), nor with
    // more honour than VOLUNTARY_SEPPUKU_THRESHOLD (SEPPUKU_TO_MUCH_HONOR); the reason into the text.
    bool CanCommitSeppuku(std::string* reason = nullptr) const;
    // Takes a name of the title's (default: his primary title's) names for his sex, one draw of the
    // game generator; nothing without a valid title or names.
    void TakeNameFromTitle(const CLandedTitle* title = nullptr);
    // One line per war, truce, hostage and negotiation right of his clan (of tier 5), with the landed
    // index of the clan each line concerns.
    void GetRelationLines(std::vector<std::string>& lines, std::vector<int32_t>& titles) const;

    // ---- Realm ----

    CDemesne& GetDemesne() { return m_demesne; }
    const CDemesne& GetDemesne() const { return m_demesne; }
    // True while his demesne holds a landed title.
    bool HoldsTitles() const;
    // The top realm title he belongs to (cached), else the null landed title.
    CLandedTitle* GetClan() const { return m_clan ? m_clan : GetNullLandedTitle(); }
    // Caches the clan for him and, in turn, for the courtiers and abroad members he employs and his
    // vassals; each is reached once (a loop between courts and vassals ends the walk there).
    void SetClan(CLandedTitle* clan);
    // The liege: his employer when he holds no title (or is flagged landless for lieges); else the holder
    // of his primary title's de facto liege title when valid; else himself.
    CCharacter* GetLiege() const;
    // Climbs one liege after the other while the tiers of their primary titles rise strictly; the first
    // step is always taken.
    CCharacter* GetTopLiegeByTier() const;
    // The clan: climbs the lieges to the top of his realm and answers that character's primary title
    // (his employer's when he holds none).
    CLandedTitle* FindClan() const;
    // True when he holds his clan (the null landed title when he has none).
    bool IsClanLeader() const { return m_titleHolderMark && IsClanHolder(); }
    // True when his clan's title names him its holder (IsClanLeader without the mark's test).
    bool IsClanHolder() const;
    // Marks him as named the holder of a landed title (CLandedTitle::AssignHolder). The mark is never
    // taken back, so every holder of a title carries it: IsClanLeader answers the unmarked (most
    // characters) without reading his clan's title.
    void MarkTitleHolder() { m_titleHolderMark = true; }
    // The holder of his cached clan; the null character without one.
    CCharacter* GetClanLeader() const;
    // True when the other stands above him in the liege chain (a courtier is a vassal of his employer
    // and of everyone above); false for himself.
    bool IsVassalOf(const CCharacter* other) const;
    // The cached heir of his primary title (the null character when none is cached).
    CCharacter* GetHeir() const;
    void SetHeir(CCharacter* heir) { m_heir = heir; }
    // His primary title when he holds titles, else his employer's.
    CLandedTitle* GetPrimaryOrEmployerTitle() const;
    // The tier of his primary title (of his first old holding once he is dead); 0 without.
    int32_t GetHighestTier() const;
    // His clan's relation table has enemies.
    bool IsAtWar() const;
    // Rebel against loyal, or the other's clan is an enemy of his.
    bool IsHostileTo(const CCharacter* other) const;
    // The enemies of his clan (empty without clan or table).
    const std::vector<CLandedTitle*>& GetEnemyTitles() const;
    // The relation between the two clans; the default relation unless both are valid.
    CDiplomaticRelation* GetRelationWith(const CCharacter* other) const;
    CDiplomaticRelation* GetOrCreateRelationWith(const CCharacter* other) const;
    // The war of that relation, or null.
    CWar* GetWarWith(const CCharacter* other) const;
    // True when he holds a job title.
    bool HasJobTitle() const;
    // The first of his councillors whose job title's attribute is the kind (0 diplomacy, 1 martial,
    // 2 intrigue); the null character when none.
    CCharacter* FindCourtierWithJobKind(int32_t kind) const;

    // The province he is in: his action's, his army's, his host's (else employer's) first province,
    // else province 0; null only while the map has no province.
    CProvince* GetLocation() const;
    // The id of GetLocation's province, -1 for none. At a court's seat (nearly everyone, every day) the
    // id comes from the court's demesne, without reading the province or the demesne's province list.
    int32_t GetLocationId() const { return GetLocationId(GetUnseatedLocationId()); }
    // The same with GetUnseatedLocationId given (pass 3's forecasts take it once for the day).
    int32_t GetLocationId(int32_t unseatedLocationId) const;
    // The id of the place of one who has no building action or army and whose courts have no seat: the
    // map's province 0's, -1 while the map has none.
    static int32_t GetUnseatedLocationId();
    // The army he commands; the placeholder army when the reference does not resolve.
    CUnit* GetUnit() const;
    bool HasUnitReference() const { return m_unit.HasId(); }
    // Records the army he commands (null: none).
    void SetUnit(CUnit* unit);
    // The levies of his own counties plus his retinue, and the same with his vassals' realms.
    CFixedPoint CalcDemesneTroops() const;
    CFixedPoint CalcRealmTroops() const;
    // The levy strengths of his counties plus his retinue's strength; with the vassals' cached realm
    // strengths added.
    CFixedPoint CalcOwnStrength() const;
    CFixedPoint CalcRealmStrength() const;
    // The realm strength cached by the daily pass.
    CFixedPoint GetRealmStrength() const { return m_realmStrength; }
    void SetRealmStrength(CFixedPoint strength) { m_realmStrength = strength; }
    // The provinces of his realm, vassals included, as a whole percentage of the land provinces of the
    // game state, at most 100; 0 while the map has no land province.
    int32_t GetRealmSharePercent() const;
    // His realm troops per 1 of his clan leader's (thousandths); -0.001 when the leader has none.
    CFixedPoint GetTroopRatioToClanLeader() const;
    // The AI's score (0 to 100) of how a war would go for his clan, from the cached strengths of his
    // enemies and their enemies, less the sieges in his realm.
    int32_t CalcWarProspect() const;
    // CalcWarProspect under the name the AI's choices read it by.
    int32_t GetWarStanding() const { return CalcWarProspect(); }
    // The months his wealth pays for a war: 120 when his yearly upkeep exceeds his estimated yearly income
    // by at most 1.0, else whole wealth x 12 / whole deficit, never below 120.
    int32_t GetWarFundingMonths() const;

    // Appends his titles to the list, best first, until it holds n: landed titles by tier (no tier 4 once
    // a tier 5 was met), the job title and the minor titles by the tier of their court times dignity.
    void CollectTitlesForDisplay(std::vector<CTitle*>& titles, int32_t n) const;
    // ---- Ambition and plots (characterambition.cpp) ----

    // The ambition or plot flags as the player sees them: a plot against him, one shared with him, an
    // ambition that is no plot.
    void GetPlotStatus(const CCharacter* player, bool& plotAgainstPlayer, bool& sharedWithPlayer,
                       bool& ambitionNoPlot) const;
    // His ambition when its type has the name; null otherwise.
    CObjective* GetAmbitionOfType(const std::string& typeName) const;
    CObjective* GetAmbition() const { return m_ambition.get(); }
    bool HasAmbition() const { return m_ambition != nullptr; }
    // True without an ambition or once it has run CHANGE_AMBITION_YEARS whole years.
    bool HasAmbitionRunLong() const;
    // Takes the objective (owned; null: one of the weighted choice with the seed) as his new ambition,
    // unless his ambition is younger than CHANGE_AMBITION_YEARS (the offered one is then deleted).
    void SetAmbition(bool notify, int32_t seed, CObjective* objective);
    // The daily check: a finished ambition goes, a successful one runs its effect, an aborted one ends.
    void UpdateAmbition();
    // Ends the ambition when it is `objective` (its abort effect first with abort) and sets the flag
    // "PLOT_IN_MOTION".
    void RemoveAmbition(CObjective* objective, bool recalcNow, bool abort);
    // Ends the ambition without effects when its type has the name.
    void RemoveAmbitionByName(const std::string& typeName, bool recalcNow);
    // A prisoner's plot ends with its abort effect.
    void AbortPlotOnImprisonment();
    // His plot is still running but its target no longer lives.
    bool IsPlotOfDeadTarget() const;
    // The monthly steps: the AI's choice of a new ambition (one shared draw for those who may choose),
    // and the uncovering and the end of an exposed plot. True when something was done.
    bool ChooseAmbitionMonthly();
    bool UpdatePlotMonthly();
    // The plots of others he backs, and those aimed at him that were uncovered (neither owned).
    const std::vector<CObjective*>& GetBackedPlots() const { return m_backedPlots; }
    void AddBackedPlot(CObjective* plot);
    void LeavePlot(CObjective* plot);
    const std::vector<CObjective*>& GetKnownPlots() const { return m_knownPlots; }
    void AddKnownPlot(CObjective* plot);
    void ForgetKnownPlot(CObjective* plot);
    // At death and reset: he leaves every plot he backs and his ambition is deleted.
    void DropAmbitionAndPlots();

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
    // The steps of passes 1 and 2 that RunOwnFirstPassSteps leaves to the main thread.
    enum EFirstPassStep : uint8_t {
        FIRST_PASSES_REFRESH_ENEMIES = 1,
        FIRST_PASSES_PART_FROM_SPOUSE = 2,
        FIRST_PASSES_TRIGGERED_MODIFIERS = 4,
        FIRST_PASSES_BIRTHDAY = 8,
        // The pregnancy step's entries of the table for the random log: PREGNANCY_READ_ shifted by 4.
        FIRST_PASSES_PREGNANCY_READS = 16 | 32 | 64,
        FIRST_PASSES_INCOMING = 128
    };
    // Passes 1 and 2 in one parallel task, on a day when none of the waiting events of the living falls
    // due (so that pass 1 fires nothing): every step of DailyTick and ProcessIncomingActions that writes
    // only him, in their order; returns the FIRST_PASSES_ steps left to FinishFirstPassSteps. What those
    // steps change (his emperor title's enemies, the spouses parted) no other step of the two passes reads,
    // and parting never changes the current spouse of one whose spouse serves his own employer: run after
    // the task, in list order, they leave the world as the two passes do. For a character living on the
    // day (the walks over the living pass by the others), with whether the day is his monthly slot
    // (IsMonthlySlot), which the caller has asked.
    uint8_t RunOwnFirstPassSteps(const CDayContext& day, bool monthlySlot);
    // The steps RunOwnFirstPassSteps left (main thread): his emperor title's enemies are refreshed; he
    // parts from his spouse when they still serve different employers.
    void FinishFirstPassSteps(const CDayContext& day, uint8_t steps);
    // True when the day is one of his birthdays (not the day of his birth).
    bool IsBirthdayOn(CDate today) const;
    // UpdateAge and IsBirthdayOn of the day in one, for a character living on it: the first pass asks both
    // of everyone every day, with the day's share of the sums taken once for the day.
    bool UpdateAgeOfDay(const CDayContext& day);
    // True when pass 3 will fire one of his waiting events today.
    bool HasPendingEventDueToday() const;
    // False when no list of waiting events, of any character or province, holds a record.
    static bool IsAnyPendingEventWaiting() { return CPendingEventList::GetRecordCountOfAllLists() > 0; }
    // Pass 3 (sequential): titles, actions, births, events, the monthly economy and monthly update.
    // True when the step may have changed what ForecastRealmPass reads of another character: a death, a
    // marriage, a revolt, a hostage sent home, clans reunited, minor titles given or taken. With
    // confinedSpouse, a marriage that changes of what the forecasts read the two spouses' records alone
    // (IsMarriageMoveConfined) is not counted: the other spouse is written there instead.
    bool DailyRealmUpdate(const CDayContext& day, CCharacter** confinedSpouse = nullptr);
    // What pass 3 will do for him, foreseen before it by reading alone (a parallel pass may ask it):
    // REALM_PASS_BUSY when it may do more than the natural-death roll, his monthly finances (which the
    // walk runs when they are due) and, on his monthly slot, for a child who holds nothing, the monthly
    // step that the walk runs as RunOwnMonthlyStep when IsMonthlyStepOwn still holds, else the threshold of
    // that roll (0 or more; 0 before the game has started, when there is no roll). The forecast holds until a
    // step of another character changes what it reads (DailyRealmUpdate tells). With autoMinorTitles (the
    // title database has automatic minor titles) every living character is busy.
    int32_t ForecastRealmPass(const CDayContext& day, bool autoMinorTitles) const;
    static constexpr int32_t REALM_PASS_BUSY = -1;
    // The forecast of one who does not live on the day, whom the pass passes by.
    static constexpr int32_t REALM_PASS_SKIPPED = REALM_PASS_BUSY - 1;
    // His forecast as the walks of CRealmPassForecast make it (a parallel pass may ask it):
    // REALM_PASS_SKIPPED when he does not live on the day, else ForecastRealmPass, with `monthly` set to 1
    // for a quiet one on his monthly slot (else 0). A busy one whose monthly step is due has his household
    // counted ahead (CountHouseholdAhead).
    int32_t ForecastRealmPassOfDay(const SRealmForecastDay& forecastDay, uint8_t& monthly) const;
    // ForecastRealmPassOfDay of one known to live on the day, with whether the day is his monthly slot
    // (IsMonthlySlot): the first passes' walk has asked both of him for its own steps.
    int32_t ForecastRealmPassOfLiving(const SRealmForecastDay& forecastDay, bool monthlySlot,
                                      uint8_t& monthly) const;
    // His position in the vector of the character manager that files him: in its living list while he
    // lives (CCharacterManager::GetLivingCharacters), whose positions pass 3's forecasts follow.
    // Meaningful only while a manager files him.
    size_t GetFiledPosition() const { return m_filedIndex; }
    // True when his monthly step of pass 3 (MonthlyUpdate) would draw nothing and write nothing but his own
    // record: the step of RunOwnMonthlyStep. It reads his betrothed's age for an adult, and his courtiers'
    // courts: asked on the walk of the pass.
    bool IsMonthlyStepOwn() const;
    // MonthlyUpdate of one for whom IsMonthlyStepOwn holds.
    void RunOwnMonthlyStep();
    // The monthly finances (UpdateMonthlyFinances) of pass 3: the second day of each month, or while the
    // monthly step is not done.
    bool IsMonthlyFinanceDue(const CDayContext& day) const;
    // The natural-death roll of pass 3 against the threshold (one draw of the shared generator); true
    // when he died of it.
    bool TakeNaturalDeathRoll(int32_t threshold);
    // The natural-death roll is a draw of the shared generator mod this many days (500 years).
    static constexpr int32_t NATURAL_DEATH_DAYS = 182500;
    // The death of a roll that fell below his threshold.
    void DieOfNaturalCauses();
    // True when his death (Die with DEATH_INHERIT) changes, of what pass 3's forecasts read
    // (ForecastRealmPass), no record but his own and those of the characters that
    // ListConfinedDeathReaders names: he holds no titles and keeps no court, employees abroad, vassals or
    // armies, is neither played nor a rebel nor a hostage, has no ambition, backs no plot and commands no
    // combat, and his clan titles hold together. Asked while he lives.
    bool IsDeathConfined() const;
    // The characters whose forecasts his confined death (IsDeathConfined) may change, asked before it:
    // his employer, whose titles it marks for update (and whose regency it ends, when he is the regent); his
    // cached heir, who takes his share of honour; the holder of the clan whose realm walk it runs again, who
    // may then be found leading a clan in civil war. Null where there is none.
    void ListConfinedDeathReaders(const CCharacter* (&readers)[3]) const;
    // The steps of pass 3 after the natural-death roll: the death of one without a place, the rebel
    // mark; true when he died.
    bool FinishRealmPass(const CDayContext& day);
    // Parallel pass A: the values he computes for himself; returns at once when he is not living. True
    // when he is living (the pass's later tests of him read that).
    bool DailyUpdate(const CDayContext& day);
    // Pass A but for the neighbour arrays (which nothing else of the pass reads): the AI evaluation's
    // yearly request and today's realm strength, kept aside; for a living character.
    void UpdateOwnRealmValues(const CDayContext& day);
    // The monthly steps run by passes 2 and 3; the monthly update is true when it may have changed
    // another character (a marriage, a revolt).
    void MonthlyTick();
    // Step 1 of the monthly tick, for a character who holds a landed title: every triggered modifier
    // whose condition holds for him today (registry order) and that he lacks joins his list, then every
    // listed one whose condition no longer holds leaves it; each change is logged (TRIGMOD, TRIGMODLOST).
    // His total takes the change at his next recalculation. Main thread: the conditions read others.
    void UpdateTriggeredModifiers();
    // The triggered modifiers in force, in the order they came.
    const std::vector<const CTriggeredModifier*>& GetTriggeredModifiers() const {
        return m_triggeredModifiers;
    }
    // While kept, his recalculations count the triggered modifiers his total counted when the game was
    // saved, not his list: a loaded game's start restores the totals of the saved game.
    void KeepCountedTriggeredModifiers(bool kept) { m_countedTriggeredKept = kept; }
    // Ends what a save gave his modifiers for the game's start: his total goes on from the saved one,
    // and he is marked for recalculation again when the save had him marked. A loaded game's start
    // calls it once its own recalculations are done.
    void FinishLoadedModifiers();
    // Each triggered modifier in force of the other that he lacks passes to him (a demesne handed over).
    void TakeTriggeredModifiersFrom(CCharacter& other);
    // The monthly step of pass 3; true as DailyRealmUpdate tells, and confinedSpouse as there.
    bool MonthlyUpdate(CCharacter** confinedSpouse = nullptr);
    // When his monthly step of pass 3 is due on the day and counts his household, counts it now, for the
    // step to take while his court does not change (CDemesne::GetCourtChanges). Writes his record alone:
    // pass 3's forecasts, made in parallel, ask it, so that the main thread's walk finds it counted.
    void CountHouseholdAhead(const CDayContext& day) const;
    // The household that his monthly step weighs: the count made ahead (on any day) while his court has not
    // changed since, else counted now.
    int32_t GetMonthlyHousehold() const;
    // His nominations under elective succession (charactervoting.cpp): his son and cached heir for his
    // own elective primary title; else, once the game has started, his vote in his liege's elective
    // primary title. Posted as commands with post, else made at once.
    void UpdateSuccessionNominations(bool post);
    // The entry (id number + offset) mod DAILY_DRAW_COUNT of the day's table; 0 without a full table.
    int32_t GetDailyDraw(const CDayContext& day, uint32_t offset) const;
    // True when the date's day of the month (from 0) equals his id number mod the month's length.
    bool IsMonthlySlot(CDate date) const;
    bool IsMonthlySlot(const CDayContext& day) const;
    // True once pass 3 has run his monthly update (false after construction, reset and loading).
    bool IsMonthlyStepDone() const { return m_monthlyStepDone; }
    // Sets the mark (a save read tells it).
    void SetMonthlyStepDone(bool done) { m_monthlyStepDone = done; }
    // True until the portrait properties are chosen anew (pass 1 on his monthly slot).
    bool IsPortraitRefreshPending() const { return m_portraitRefreshPending; }
    // After a save is read and linked: the marks of the day are the ones his record gave (linking his
    // titles and office marks them changed): the portrait and his titles' changed mark.
    // So does his clan: the one the save kept for him (see the "kept_clan" key), else the one his liege
    // chain gives, which a save without the key had (the realms' rebuild reaches only characters under a
    // titled head, not a landless lord whose clan comes from his old holdings).
    void ApplyReadMarks() {
        m_portraitRefreshPending = m_portraitRefreshRead;
        m_demesne.ApplyReadMarks();
        if (m_readClan) {
            m_clan = m_readClan;
        } else if (IsLiving()) {
            m_clan = FindClan();
        }
        m_readClan = nullptr;
    }
    // How many positions ahead a walk over the living asks for a record (chosen by measurement,
    // bench/daily_bench.cpp).
    static constexpr size_t WALK_PREFETCH_AHEAD = 8;
    // The Prefetch helpers below are always inlined: a call to one that the compiler kept out of line has
    // no effect it must keep (a prefetch is only a hint), and GCC drops it as pure. It did so in the
    // forecasts' walk and in pass 3's, which then waited for every record.
    // Asks the processor to bring the cache lines of his record that pass 3 reads (the front of the
    // record, up to his demesne's first field), so that a walk can ask for them some characters ahead.
    [[gnu::always_inline]] void PrefetchForRealmPass() const {
        const char* front = reinterpret_cast<const char*>(this);
        const char* last = reinterpret_cast<const char*>(&m_demesne) + sizeof(CPersistent);
        prefetch::Bytes(front, static_cast<size_t>(last - front) + 1);
    }
    // Asks the processor to bring the cache lines of his record beyond PrefetchForRealmPass's that his
    // monthly step of pass 3 reads: the played mark, the court marks, the traits, the prisoner mark, the
    // held regiments, the household counted ahead and his AI record's marks with the trait sums beside
    // them, and the lines of his demesne's lists and court changes (CDemesne::PrefetchForMonthlyStep: about
    // 2% off pass 3 on all threads, bench/daily_bench.cpp with days alternating in one run).
    [[gnu::always_inline]] void PrefetchForMonthlyStep() const {
        m_demesne.PrefetchForMonthlyStep();
        __builtin_prefetch(&m_human);
        __builtin_prefetch(&m_court);
        __builtin_prefetch(&m_traits);
        __builtin_prefetch(&m_prisoner);
        __builtin_prefetch(&m_holdings);
        __builtin_prefetch(&m_householdAhead);
        __builtin_prefetch(m_aiData.GetMarks());
    }
    // Asks the processor to bring the cache lines of his record that his monthly finances
    // (UpdateMonthlyFinances) read and write: the rebel mark, the pointer to his modifier total, the
    // treasury and incomes, the held regiments, and his demesne's armies and titles.
    [[gnu::always_inline]] void PrefetchForMonthlyFinances() const {
        __builtin_prefetch(&m_rebel);
        __builtin_prefetch(&m_modifiers);
        __builtin_prefetch(&m_wealth, 1);
        __builtin_prefetch(&m_holdings);
        __builtin_prefetch(&m_demesne.GetUnits());
        __builtin_prefetch(&m_demesne.GetTitles());
    }
    // Asks the processor to bring the two cache lines of his record that nearly every daily walk reads
    // (after the base class's: the living test, the modifier marks, the earliest expiry of his timed
    // modifiers, the realm strengths, the clan, the age and health), so that a walk can ask for them
    // WALK_PREFETCH_AHEAD characters ahead: the records lie apart on the heap, and a walk that waited for
    // each in turn would spend most of its time waiting.
    [[gnu::always_inline]] void PrefetchForDailyWalk() const {
        __builtin_prefetch(&m_deathDate);
        __builtin_prefetch(m_aiData.GetMarks());
    }
    // Asks the processor to bring the lines of his record that pass A reads beyond PrefetchForDailyWalk's:
    // the front of his demesne (its title and province counts, units and vassals). His family's line
    // (the regent) the pass reads only of the few dirty or with stale trait sums.
    [[gnu::always_inline]] void PrefetchForRealmValues() const {
        __builtin_prefetch(&m_demesne);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_demesne) + prefetch::LINE_BYTES);
    }
    // Asks the processor to bring the line of his record that the first passes read beyond the front (see
    // m_spouses), which the forecasts made in their walk do not ask for. Measured with
    // bench/daily_bench.cpp on one thread, days alternating in one run: 5 to 10% off the walk. Asking
    // also for his last spouse's living test (the line read of a married man's spouse), from a walk
    // that asked for this line further ahead, took nothing off.
    [[gnu::always_inline]] void PrefetchForFirstPasses() const { __builtin_prefetch(&m_spouses); }
    // Asks the processor to bring the lines of his record that a marriage search reads of each courtier
    // it passes (the validity test's table pointer, sex, age, employer and host), so that the search can
    // ask for them some courtiers ahead.
    [[gnu::always_inline]] void PrefetchForMatch() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_employer);
        __builtin_prefetch(&m_age);
        __builtin_prefetch(&m_host);
        __builtin_prefetch(&m_female);
    }
    // Asks the processor to bring the lines of his record that the daily step of his AI holder reads on a
    // day its plans only count down: the front (the validity test's table pointer and the id), the rebel
    // mark and clan, the playable mark, the ambition, his demesne's armies, the treasury, the link to his
    // holder, the held regiments and his AI record's marks with the personality beside them. Nine lines
    // of the record's forty-odd: asking for the whole record spent the processor's room for outstanding
    // fetches on lines the step never reads, and the AI queue took about 8% longer on one thread and 3% on
    // eight (measured with bench/daily_bench.cpp, weeks alternating in one run).
    [[gnu::always_inline]] void PrefetchForAIStep() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_deathDate);
        __builtin_prefetch(&m_playable);
        __builtin_prefetch(&m_ambition);
        __builtin_prefetch(&m_demesne.GetUnits());
        __builtin_prefetch(&m_wealth);
        __builtin_prefetch(&m_aiHolder);
        __builtin_prefetch(&m_holdings);
        __builtin_prefetch(m_aiData.GetMarks());
    }
    // The daily death roll of pass 3 (one draw of the shared generator): dies of natural causes when
    // the roll mod 182,500 falls below GetNaturalDeathThreshold of his age and effective health. True
    // when he died.
    bool CheckNaturalDeath();
    // Takes today's realm strength that parallel pass A computed aside into the cached value.
    void CommitRealmStrength(const CDayContext& day);
    // True when CommitRealmStrength would change his cached realm strength today: he lives and pass A
    // computed another value.
    bool IsRealmStrengthPending(const CDayContext& day) const;
    // IsRealmStrengthPending for a character known to be living.
    bool IsLivingRealmStrengthPending() const { return m_realmStrength != m_pendingRealmStrength; }

    // ---- Modifiers ----

    // Marks the modifier totals for recalculation (parallel pass B). Every mark goes through here: one
    // that was not set yet puts him on his manager's watch (WatchModifiers).
    void MarkModifiersDirty() {
        if (m_modifiersDirty) return;
        m_modifiersDirty = true;
        WatchModifiers();
    }
    // Puts him on the list of his manager (if one files him) of the characters whose totals may be out
    // of date at the next day's start: a mark, or a timed modifier added (its expiry). Safe from a task
    // of a parallel pass (CCharacterManager::WatchModifiers).
    void WatchModifiers();
    bool AreModifiersDirty() const { return m_modifiersDirty; }
    // True when he is marked and one of his valid, living spouses is marked too (RecalculateDirtySpouses).
    bool HasDirtySpouse() const;
    // The text keys of the names of the councillors' and the spouse's modifier sets.
    static constexpr const char* COUNCILLORS_SET_KEY = CCharacterModifiers::COUNCILLORS_SET_KEY;
    static constexpr const char* SPOUSE_SET_KEY = CCharacterModifiers::SPOUSE_SET_KEY;
    // Looks both names up on the main thread, so that the recalculations of a parallel pass find their
    // text entries made (main thread only).
    static void MakeModifierSetNames() { CCharacterModifiers::MakeSetNames(); }
    // Rebuilds the total from every source that applies to him (base values, traits, difficulty, timed
    // modifiers, spouses, the religions and provinces of his realm, his clan's faction, penalties,
    // attributes, war exhaustion, the tier and laws of his primary title), the component sets, the tactic
    // flags and the effective fertility and health; clears the dirty mark. On the main thread a dirty
    // living spouse is recalculated first; in a parallel pass it writes only this character.
    void RecalculateModifiers();
    // The spouse share of martial, diplomacy and intrigue (half the best living spouse's points); not in
    // the total: the effective attribute adds it.
    const CModifier& GetSpouseModifier() const { return m_modifiers.GetSpouseModifier(); }
    // The councillors' share: named, always empty; the effective attribute adds it.
    const CModifier& GetCouncillorsModifier() const { return m_modifiers.GetCouncillorsModifier(); }
    // Attaches the static or event modifier of the name for days (negative: for good), at the end of
    // his timed modifiers, and recalculates. A name that no modifier has is logged and nothing is stored.
    void AddTimedModifier(const std::string& name, int32_t days, bool inherit, bool hidden);
    // Removes every timed entry of the modifier; recalculates when one was removed.
    void RemoveTimedModifier(const CNamedModifier* modifier);
    const CTimedModifierList& GetTimedModifiers() const { return m_timedModifiers; }
    // True when one of his timed modifiers has run out by today (his totals still count it): a test of
    // one date, the earliest at which one runs out.
    bool HasExpiredTimedModifier(CDate today) const { return m_timedModifiers.HasExpired(today); }
    // The AI's record of his world (rebuilt by parallel pass C, saved as "ai").
    CCharacterAIData& GetAIData() { return m_aiData; }
    const CCharacterAIData& GetAIData() const { return m_aiData; }
    // The events waiting to fire on him, in the order they were made (saved as `delayed_event`); his
    // daily tick counts them down and fires the due ones.
    void AddPendingEvent(std::unique_ptr<CPendingEventRecord> record) {
        m_pendingEvents.Add(std::move(record));
    }
    CPendingEventList& GetPendingEvents() { return m_pendingEvents; }
    const CPendingEventList& GetPendingEvents() const { return m_pendingEvents; }

    // ---- Building action (the least the castle needs of character actions, until they come) ----

    // The attribute kind of his current action when it is a building action (0 and 1 buildings, 2 the
    // trade post), else -1 (no action); the province id it takes place in; his skill in that kind.
    int32_t GetBuildingActionKind() const { return m_buildingActionKind; }
    int32_t GetActionProvinceId() const { return m_actionProvinceId; }
    int32_t GetBuildingSkill() const { return m_buildingSkill; }
    // A building action (or none) takes the place of his job action.
    void SetBuildingAction(int32_t kind, int32_t provinceId, int32_t skill) {
        m_jobAction = nullptr;
        m_buildingActionKind = kind;
        m_actionProvinceId = provinceId;
        m_buildingSkill = skill;
    }
    // The date he comes back to court from an action (hour 0 while none is set).
    CDate GetReturnDate() const { return m_returnDate; }
    void SetReturnDate(CDate date) { m_returnDate = date; }

    // ---- Job action (characterjobaction.cpp) ----

    // The job action he carries out in the province of GetActionProvinceId, or the null action.
    const CCharacterAction* GetJobAction() const;
    bool HasJobAction() const { return m_jobAction != nullptr; }
    // Sends him on the action in the province (ends a building action and any earlier job action) and
    // registers him there; his return date is cleared.
    void StartJobAction(const CCharacterAction* action, CProvince* province);
    // Calls him back from his job action (none: nothing happens); he leaves the province.
    void EndJobAction();
    // The daily check: a job action whose province is no longer a valid place for it ends, and so does
    // one whose return date has come. True when it ended.
    bool CheckJobAction();
    // The day one called back from an action today comes back: RETURN_FROM_ACTION_DAYS days on.
    static CDate GetReturnFromActionDate();
    // Calls him back from his job action: he keeps it until GetReturnFromActionDate, when the daily check
    // ends it. False, changing nothing, without a job action or with a return date set already (a call
    // never moves it).
    bool CancelJobAction();
    // Reads the saved "action" index; the action is taken when his block is read.
    void ReadJobAction(CParser& parser);
    // The action read (if any) and its "action_location", in whichever order the block gave them: he
    // carries it out and is registered in that province, or an index or province that names none is
    // logged with the file and line and leaves him without it.
    void FinishReadJobAction(const std::string& fileName);

    // ---- Technology focus ----

    // The technology he focuses on in the group: one entry per technology group, all 0 when he is made
    // (not saved); 0 for a group outside the list.
    int32_t GetTechnologyFocus(int32_t group) const;
    // Sets the group's entry; false, changing nothing, for a group outside the list.
    bool SetTechnologyFocus(int32_t group, int32_t technology);
    int32_t GetTechnologyFocusCount() const { return static_cast<int32_t>(m_technologyFocus.size()); }

    // ---- Held opinion modifiers ----

    // The list of entries towards the target, created when missing.
    COpinionModifierEntryList& GetOrCreateOpinionModifiers(CCharacter* target) {
        return m_opinions.GetOrCreate(target);
    }
    // Gives the modifier of the key towards the target, lasting its months from the world's date (until
    // removed when it has none). Nothing for a key the database lacks or a modifier of opinion 0.
    void AddOpinionModifier(CCharacter* target, const std::string& key) { m_opinions.AddByKey(target, key); }
    // Gives the modifier towards the target until the expiry; a held entry of the same modifier keeps
    // the later of the two expiries. Nothing for an invalid target, a missing, null or 0-opinion modifier.
    void AddOpinionModifierEntry(CCharacter* target, COpinionModifier* modifier, CDate expiry) {
        m_opinions.Add(target, modifier, expiry);
    }
    // Whether he holds the modifier towards the target; towards anyone when the target is the null
    // character (or null).
    bool HasOpinionModifier(const CCharacter* target, const COpinionModifier* modifier) const {
        return m_opinions.Has(target, modifier);
    }
    // Drops every entry towards the target whose modifier has the key; an emptied list leaves the map.
    void RemoveOpinionModifier(CCharacter* target, const std::string& key) { m_opinions.Remove(target, key); }
    // Drops the entries that expired before the day and every list towards a character no longer
    // living on it; emptied lists leave the map.
    void ExpireOpinionModifiers(CDate today) { m_opinions.Expire(today); }
    // Every list, by target.
    const OpinionModifierMap& GetOpinionModifiers() const { return m_opinions.GetLists(); }

    // ---- Opinion (characteropinion.cpp) ----

    // The opinion thresholds of LikesCharacter and DislikesCharacter.
    static constexpr int32_t LIKE_OPINION = 75;
    static constexpr int32_t DISLIKE_OPINION = -75;
    // His opinion of the other, -100 to 100, computed anew from both characters, their families, clans,
    // titles and traits: diplomatic skill, held modifiers, dynasty, clan relation, kin, honour, liege,
    // marriage ties, traits, nominee, pretender, clan head; the sum is clamped once at the end. With a
    // breakdown, one line per contributing term is appended in that order, each ending in a line break.
    // Writes nothing else, so that parallel passes may call it. 0 of an invalid (or null) other.
    int32_t CalcOpinionOf(const CCharacter* other, std::string* breakdown = nullptr) const;
    // His opinion of the other is at least LIKE_OPINION, or at most DISLIKE_OPINION.
    bool LikesCharacter(const CCharacter* other) const;
    bool DislikesCharacter(const CCharacter* other) const;
    // The tooltip of his opinion of the other: the title "OPINION_OF_CHAR" and the coloured value, the
    // breakdown as text. Only reset when the other is he himself.
    void GetOpinionOfTooltip(CTooltip& out, const CCharacter* other) const;

private:
    // The monthly honour of his total as his last recalculation left it (the monthly tick after its first
    // step).
    void AddMonthlyHonor();

public:
    // The monthly change of his honour as his last recalculation left it.
    CFixedPoint GetMonthlyHonor() const { return m_monthlyHonor; }

private:
    // A triggered modifier in force named by a save ("triggered_modifier"); an unknown name is logged
    // with file and line and skipped.
    void ReadTriggeredModifier(CParser& parser);
    void ReadCountedTriggeredModifiers(CParser& parser);
    friend class CNullCharacter;
    friend class CCharacterManager;
    friend class CTitleHandOver;
    // Counters of held traits by category.
    enum ETraitCounter {
        TRAIT_COUNTER_PERSONALITY,
        TRAIT_COUNTER_CONGENITAL,
        TRAIT_COUNTER_LIFESTYLE,
        TRAIT_COUNTER_HEALTH,
        TRAIT_COUNTER_EDUCATION,
        TRAIT_COUNTER_COUNT
    };

public:
    // True when the slot is one his record holds: a member, an entry of his spouse or child list, or a
    // parent of a pregnancy record. A save's pending references into a record read again are dropped.
    bool HoldsReferenceSlot(CCharacter* const* slot) const;

private:
    // UpdatePregnancy at the end of the countdown.
    uint8_t TestPregnancy(const CDayContext& day);
    // Handlers of the save record (charactersave.cpp).
    void ReadListEntry(CParser& parser);
    void ReadDynasty(CParser& parser);
    void ReadTrait(CParser& parser);
    void ReadMinorTitle(CParser& parser);
    void ReadJobTitle(CParser& parser);
    // Logs a title key of his record that names no title, as dropped.
    void LogUnknownTitle(const CParser& parser, const char* what, const std::string& key) const;
    // The steps of pass 1 that write only him: the attribute snapshot and the portrait's refresh.
    // Answers the pregnancy step's reads of the table (PREGNANCY_READ_) when the random log is on.
    // `monthlySlot`: whether the day is his monthly slot (IsMonthlySlot), which the caller asks once.
    uint8_t RunOwnDailyTickSteps(const CDayContext& day, bool monthlySlot);
    // True when his primary title is of emperor tier: pass 1 refreshes its enemies.
    bool HoldsEmperorPrimaryTitle() const;
    // Spouses who serve different employers stop being married (pass 2).
    void PartFromSpouseOfOtherEmployer();
    // The births' own steps: the player's message of a child born at his court; the inbred mark and
    // the congenital and personality traits of a newborn; the education step at the adult age (true
    // when the player hears of it).
    void RaiseNewbornMessage(const CCharacter* child) const;
    void InheritTraits(const CCharacter* mother, const CCharacter* father);
    bool BirthdayEducation(const CDayContext& day);
    // The regency's own steps: a regent chosen among his courtiers and installed; the player's message
    // of a regency begun or ended.
    void AppointRegent();
    // A regent or a candidate for regent: of age, living and not incapacitated.
    bool CanServeAsRegent() const;
    // CanServeAsRegent at the age given instead of his stored age.
    bool CanServeAsRegentAged(int32_t age) const;
    // IsRegencyStepDue of one whose regent is valid.
    bool IsRegencyEndDue() const;
    void RaiseRegencyMessage(const char* type, const CCharacter* regent) const;
    // The steps of Die: his employees abroad come home and the hostages at his court go to theirs; a
    // clan leader in a civil war takes his clan's members back, his titles, money and arquebuses pass on;
    // he leaves his host's and employer's courts, his betrothal and regent end, his armies and the levies
    // he raised go.
    void SendEmployeesHome();
    void InheritOnDeath(EDeathReason reason);
    void LeaveCourtsAndArmies(CDate today);
    // The tests of pass 3's steps, shared by DailyRealmUpdate and ForecastRealmPass: seppuku (no honour,
    // no rebel), the monthly update (his slot, or not yet done), the death of one whose place is the
    // province 0 (neither ronin nor rebel).
    bool IsSeppukuDue() const;
    bool IsMonthlyUpdateDue(const CDayContext& day) const;
    bool IsPlacelessDeathDue() const { return IsPlacelessDeathDue(GetUnseatedLocationId()); }
    // The same with GetUnseatedLocationId given.
    bool IsPlacelessDeathDue(int32_t unseatedLocationId) const;
    // The part of IsMonthlyStepOwn that reads his own record alone, which the forecast asks.
    bool IsMonthlyStepOwnAhead() const;
    // ForecastRealmPass with whether the day is his monthly slot (IsMonthlySlot), which the caller has
    // asked. Always inlined into ForecastRealmPassOfDay, which the first passes ask of everyone every day:
    // as a call of its own, its entry and return cost about a tenth of the forecast's instructions
    // (callgrind).
    [[gnu::always_inline]] inline int32_t ForecastRealmPassWithSlot(const SRealmForecastDay& forecastDay,
                                                                    bool monthlySlot) const;
    // The liege's share of his vassals' tax income; true when his clan title is his own.
    CFixedPoint CalcVassalTax() const;
    bool HoldsOwnClan() const;
    // Marks or recalculates after a trait change (AddTrait, RemoveTrait).
    void AfterTraitChange(bool recalculate);
    bool HoldsIncapacitatingTrait() const { return m_incapacitatingTraits > 0; }
    // Sums the held traits' AI weights and counts the incapacitating ones again (after every change of
    // the trait list).
    void RecountTraitSummary();
    void ReadHostage(CParser& parser);
    void ReadHistory(CParser& parser);
    void ReadUnborn(CParser& parser);
    // "character_action" and "rejected": a block of keyless record blocks each; a record without an
    // interaction is logged with file and line and dropped.
    void ReadIncomingActions(CParser& parser);
    void ReadRejectedActions(CParser& parser);
    // Pass 2's walk of the waiting offers, and the monthly forgetting of refusals.
    void ProcessIncomingQueue(const CDayContext& day);
    void ForgetRejectedActions(CDate today);
    // Copies the attributes aside before their first change since his last turn of the first pass, which
    // only clears the mark (RunOwnDailyTickSteps): every write of m_attributes comes after a call of it.
    // The first pass used to compare the copy with the attributes of everyone every day, and the two lie
    // on lines of the record that no other step of the day reads.
    void KeepMorningAttributes() {
        if (m_attributesChanged) return;
        m_attributeSnapshot = m_attributes;
        m_attributesChanged = true;
    }
    // Notes whether offers wait for his answer, after every change of their list.
    void NoteIncomingActions() { m_incomingWaiting = !m_incomingActions.empty(); }
    void ReadTimedModifier(CParser& parser);
    void SkipLaterKey(CParser& parser);

    // ---- What the daily passes read of nearly every character, at the front of the record and grouped
    // by the passes that read it: a pass over ten thousand characters then brings few cache lines of each
    // (bench/daily_bench.cpp), and PrefetchForRealmPass names the lines of the third pass. ----
    // The record's second cache line, the first after the base class's (the record starts on a line):
    // what the walks over every living character read, so that most of them bring this line alone (the
    // living test, the modifier mark and the earliest expiry of the first step, the realm strengths of
    // the commit after pass A, the rebel mark of the standings, the employer).
    CDate m_deathDate;
    bool m_modifiersDirty = true;
    bool m_rebel = false;
    // See MarkTitleHolder.
    bool m_titleHolderMark = false;
    // Set when his modifier totals are recalculated or his held regiments change, cleared when the
    // retinue's values are stored again (RefreshStaleRetinueValues).
    bool m_retinueStale = true;
    CTimedModifierList m_timedModifiers;
    CFixedPoint m_realmStrength;
    // Today's realm strength, computed by pass A and taken by CommitRealmStrength.
    CFixedPoint m_pendingRealmStrength;
    // Beside the living test: the first passes ask both of every married character's spouse, whose record
    // they read for nothing else.
    CCharacter* m_employer = this;
    // The next: the triggered modifiers, which his recalculations and the monthly update read (after the
    // line above, which they would otherwise push onto the next: pass A and the commit after it would
    // then bring two lines of everyone instead of one), and the rest of what the first passes and pass A
    // read of nearly everyone.
    // The triggered modifiers in force (saved: the total of a loaded game must count them as before).
    std::vector<const CTriggeredModifier*> m_triggeredModifiers;
    // The triggered modifiers his total counts: the list as his last recalculation found it. The monthly
    // update changes the list alone, so the two differ until his next recalculation; a save then keeps
    // this one too, and a loaded game's start recalculates with it (m_countedTriggeredKept) until
    // KeepCountedTriggeredModifiers(false).
    std::vector<const CTriggeredModifier*> m_countedTriggeredModifiers;
    bool m_countedTriggeredKept = false;
    // Read from a save: his total waited for its recalculation when the game was saved.
    bool m_savedDirty = false;
    // His total's monthly honour as his last recalculation (or the reset of his totals) left it: the
    // monthly step adds it without a read of the total, which lies elsewhere on the heap.
    CFixedPoint m_monthlyHonor;
    // The clan, which the standings and the landed characters' neighbour scans read (a tenth of everyone).
    CLandedTitle* m_clan = nullptr;
    CDate m_birthDate;
    int32_t m_age = 0;
    CFixedPoint m_honor;
    CFixedPoint m_health[2];
    // Of his traits (RecountTraitSummary): their AI weights' sums, read by pass A, and the count of the
    // incapacitating ones, read by pass 3.
    int32_t m_traitWeightSums[TRAIT_WEIGHT_COUNT] = {0, 0, 0, 0};
    int32_t m_incapacitatingTraits = 0;
    // The rest of the third pass's.
    CCharacter* m_host = this;
    CDynasty* m_dynasty = nullptr;
    CLandedTitle* m_hostageAt = nullptr;
    int32_t m_buildingActionKind = -1;
    bool m_ronin = false;
    bool m_monthlyStepDone = false;
    bool m_playable = false;
    CObjectRef m_unit;
    std::vector<CSubUnit*> m_ownedRegiments;
    std::vector<CMinorTitle*> m_minorTitles;
    // His job action; null while he carries out none.
    const CCharacterAction* m_jobAction = nullptr;
    // The ambition (characterambition.cpp), the unborn children, the delayed events and the family (the
    // regent): the third pass asks each of everyone every day.
    std::unique_ptr<CObjective> m_ambition;
    std::vector<std::unique_ptr<CPregnancy>> m_unborn;
    CPendingEventList m_pendingEvents;
    // Parents, regent, betrothed and children (the spouses are among the fields of the first passes).
    CCharacterFamily m_family;
    // The realm (its fields of the daily passes first).
    CDemesne m_demesne;
    // What the first two passes read of everyone beyond the front of the record, on one line of its own
    // (the demesne's size varies): the spouses, the sex and the days to the next try of the pregnancy
    // step, the portrait's refresh mark, the morning attributes' mark, whether offers wait, and the
    // opinion modifiers' idle test (the front of CCharacterOpinions, which ends the line). They lay on
    // three lines before.
    alignas(64) CList<CCharacter*> m_spouses;
    // The value of the list's last entry not marked removed (null when there is none, or when it is the
    // null character), kept beside the list by every change of it (RefreshLastSpouse): the current spouse
    // is nearly always this one, and reading it here spares the first two passes a miss on the list's tail
    // node for every married character.
    CCharacter* m_lastSpouse = nullptr;
    bool m_female = false;
    bool m_portraitRefreshPending = true;
    // Set when m_attributeSnapshot holds the morning's attributes (see KeepMorningAttributes), and before
    // his first turn of the first pass, when the copy is still empty.
    bool m_attributesChanged = true;
    // Whether m_incomingActions holds an offer (NoteIncomingActions).
    bool m_incomingWaiting = false;
    int32_t m_nextImpregnation = 0;
    // Aligned to bring the front of the opinion modifiers to the last 16 bytes of the line (after the 40
    // above).
    alignas(16) CCharacterOpinions m_opinions;
    // The offers waiting for his answer, in the order added.
    std::vector<std::unique_ptr<CIncomingAction>> m_incomingActions;
    CAttributes m_attributes;
    // The attributes of the morning, for the birthday's growth step (GetMorningAttributes).
    CAttributes m_attributeSnapshot;
    // ---- The rest of the record ----
    bool m_human = false;
    CCharacter* m_heir = nullptr;
    bool m_civilWar = false;
    bool m_civilWarLeader = false;
    int32_t m_birthProvince = 0;
    std::unique_ptr<CPersistent> m_history;
    // The combat whose side he commands (a siege's garrison); empty when none.
    std::weak_ptr<CCombat> m_commandedCombat;
    std::string m_birthName;
    std::string m_name;
    int32_t m_province = 0;
    CDate m_reignStart;
    CDate m_lastRulerTerm = CDate(0);
    CId m_dynastyId;
    // The hostages he owes, the liege mark of a hand-over and the clan walk's guard.
    CCharacterCourt m_court;
    CPersistentList m_flags;
    CVariableTable m_variables;
    CFixedPoint m_fertility[2];
    std::vector<CTrait*> m_traits;
    std::vector<uint8_t> m_traitMembership;
    // The modifier total, its component sets and the tactics of his traits.
    CCharacterModifiers m_modifiers;
    int32_t m_arquebuses = 0;
    CFixedPoint m_wealth;
    CFixedPoint m_currentIncome;
    CFixedPoint m_estimatedMonthlyIncome;
    CFixedPoint m_averagedIncome;
    CFixedPoint m_estimatedYearlyIncome;
    CCulture* m_culture = nullptr;
    // The refusals he remembers, in the order added (the waiting offers are among the fields of the first
    // passes).
    std::vector<std::unique_ptr<CRejectedAction>> m_rejectedActions;
    // The characters whose messages the player follows or ignores (on the player's character only).
    std::unique_ptr<CMessageInterest> m_messageInterest;
    bool m_historical = false;
    bool m_bastard = false;
    bool m_prisoner = false;
    CCharacterDna m_dna;
    CCharacterProperties m_properties;
    CDate m_lastVictory;
    // Unlike the other dates these start empty, so that a new record does not write them.
    CDate m_lastSeppukuDemand = CDate(0);
    CDate m_lastNinja = CDate(0);
    std::vector<int32_t> m_conquered;
    int32_t m_regnalNumber = 0;
    int32_t m_traitCounters[TRAIT_COUNTER_COUNT] = {0, 0, 0, 0, 0};
    int32_t m_faction = 3;
    CCharacterAI* m_aiHolder = nullptr;
    // The portrait mark of the save being read (ApplyReadMarks).
    bool m_portraitRefreshRead = false;
    // The clan the save being read kept for him (ApplyReadMarks); null when it kept none.
    CLandedTitle* m_readClan = nullptr;
    // The job action index of the block being read and the line it stands on (-1: none read); taken
    // once the whole block is read (FinishReadJobAction).
    int32_t m_readJobAction = -1;
    int32_t m_readJobActionLine = 0;
    int32_t m_actionProvinceId = 0;
    int32_t m_buildingSkill = 0;
    CDate m_returnDate = CDate(0);
    std::vector<int32_t> m_technologyFocus;
    // The job title.
    CJobTitle* m_jobTitle = nullptr;
    // The regiments he holds and his retinue's base values.
    CCharacterHoldings m_holdings;
    // The plot lists (characterambition.cpp; the ambition is among the fields of the third pass).
    std::vector<CObjective*> m_backedPlots;
    std::vector<CObjective*> m_knownPlots;
    void EndAmbition(bool abort, bool recalcNow);
    void ForgetPlotsAtTeardown();
    // Where a character manager files him, kept by that manager alone: the manager, which of its vectors
    // (-1: none) and his position there, so that finding or taking him out takes no search.
    const CCharacterManager* m_filedBy = nullptr;
    int32_t m_filedVector = -1;
    size_t m_filedIndex = 0;
    // The expiry date under which his manager's expiry watch holds him (NEVER_EXPIRES: none), kept by
    // that manager alone.
    CDate m_watchedExpiry = CTimedModifierList::NEVER_EXPIRES;
    // The household counted ahead of his monthly step (CountHouseholdAhead) and the count of his court's
    // changes then; -1 when none was counted. It holds while the court's count of changes stays the same.
    mutable int32_t m_householdAhead = -1;
    mutable uint32_t m_householdAheadChanges = 0;
    // Last: the record is large and only the daily due test reads it on every walk (its marks).
    CCharacterAIData m_aiData{this};
};

BRENNAGARD_FLAG_SET_OPERATORS(CCharacter::EDeathOption)
BRENNAGARD_FLAG_SET_OPERATORS(CCharacter::EHandOverOption)
BRENNAGARD_FLAG_SET_OPERATORS(CCharacter::ELeaveClanOption)
BRENNAGARD_FLAG_SET_OPERATORS(CCharacter::EFormClanOption)

// The null character: the value of every empty character reference. Answers IsValid false.
class CNullCharacter : public CCharacter {
public:
    CNullCharacter();
    bool IsValid() const override { return false; }
};

// Inserts the character into a list in ascending order of birth date: after the last entry born strictly
// earlier (walking from the tail), at the head when there is none.
void InsertCharacterByBirthDate(CList<CCharacter*>& list, CCharacter* character);
// GetFullName into the string, which it returns.
std::string& GetCharacterFullName(const CCharacter* character, std::string& out);
// Of two spouses with different employers, the one who moves to the other's employer's court: the lighter
// by sex and tier, the second on equal weights; null when they serve the same employer.
CCharacter* ChooseMarriageMover(CCharacter* character, CCharacter* other);
// True when the marriage of the two changes, of what pass 3's forecasts read (ForecastRealmPass), the
// records of the two spouses alone: no one moves, or the one who moves holds no titles (none passes on),
// keeps no court (no courtiers, members abroad or vassals), so that his new clan reaches no one else, and
// holds no regent title (which the move takes from him, and his ward's forecast reads).
// The rest of the move writes his job and minor titles and building action, the court and council lists
// and the modifier marks, which no forecast of another reads.
bool IsMarriageMoveConfined(CCharacter* character, CCharacter* other);

// A twelfth of a yearly amount, truncated toward zero (x 1000 / 12000 with a 64-bit intermediate).
CFixedPoint MonthlyShare(CFixedPoint yearly);

// Parallel pass B: recalculates the character's modifiers when they are marked dirty.
void RecalculateIfDirty(CCharacter* character);
// The step before the day's passes, on the main thread in list order: every living character whose
// totals are out of date (marked dirty since the last pass B, or holding a timed modifier that has run
// out by today) recalculates them, so that the day reads the totals a game loaded today computes. With
// marks, only the characters at the marked positions are taken: every one for which AreModifiersOutOfDate
// held before the step must be marked.
void RecalculateOutOfDateModifiers(const std::vector<CCharacter*>& characters, CDate today,
                                   const std::vector<uint8_t>* marks = nullptr);
// True when the living character's totals are out of date today: marked dirty, or holding a timed
// modifier that has run out (reads his record alone).
bool AreModifiersOutOfDate(const CCharacter* character, CDate today);
// Makes, on the main thread, what the modifier recalculations of a parallel pass look up lazily (the empty
// relation table, the static modifier manager, the sets' text entries).
void PrepareParallelRecalculations();
// True when the character's recalculation reads a spouse whose own totals are out of date today: he is
// landed and such a spouse is valid. Its result then depends on which of the two goes first.
bool ReadsOutOfDateSpouse(const CCharacter* character, CDate today);
// True when the character's recalculation reads a regent whose own totals are out of date today: the
// regent's totals stand in for his attributes. Its result then depends on which of the two goes first.
bool ReadsOutOfDateRegent(const CCharacter* character, CDate today);
// The sequential step before pass B: every dirty living spouse of a dirty character is recalculated on
// the main thread, so that no task of the pass reads a spouse that another task is rewriting. With marks,
// only the characters at the marked positions are taken: every one for which HasDirtySpouse held before
// the step must be marked.
void RecalculateDirtySpouses(const std::vector<CCharacter*>& characters,
                             const std::vector<uint8_t>* marks = nullptr);
// Every living character of the list takes the realm strength he computed today (pass B does this for
// each of its characters).
void CommitRealmStrengths(const std::vector<CCharacter*>& characters, const CDayContext& day);
// True for a character that is there (not null, not the null character) and living today: the test of
// the many places that are handed a reference that may be empty or may have died.
inline bool IsLivingCharacter(const CCharacter* character) {
    return character && character->IsValid() && character->IsLiving();
}
// The natural-death threshold out of 182,500 of one day: a base by age in whole years, times 1000 over
// the health in thousandths divided by 5 (at least 50), over 1000.
int32_t GetNaturalDeathThreshold(int32_t age, CFixedPoint health);
// The options of a seppuku: demanded of him, or forced (no honour left).
enum ESeppukuOption : uint32_t { SEPPUKU_DEMANDED = 1u << 0, SEPPUKU_FORCED = 1u << 1 };
BRENNAGARD_FLAG_SET_OPERATORS(ESeppukuOption)
using SeppukuOptions = CFlagSet<ESeppukuOption>;
// Seppuku: the honour grows by VOLUNTARY_SEPPUKU_HONOR when neither demanded nor forced; he dies
// dishonoured (reason 0) when forced, else of seppuku (reason 2). Nothing for a null character.
void CommitSeppuku(CCharacter* character, SeppukuOptions options);

// The two-way opinion text: a's coloured opinion of b, "\xA7b / ", b's coloured opinion of a;
// "\xA7Y-\xA7b / \xA7Y-\xA7W" when a is b.
void FormatOpinionValue(const CCharacter* a, const CCharacter* b, std::string& out);
// The two-way opinion tooltip: one "OPINION_OF_INSTANT" line per direction as title; both lines with
// their breakdowns as text. Nothing when a is b or either has died.
void GetOpinionTooltip(const CCharacter* a, const CCharacter* b, CTooltip& out);

// The dead man's retinue goes to an owner and commander found from the heir (his councillor or a
// brother when the heir cannot lead it, a new character when needed); his armies pass to the heir.
void TransferRetinue(CCharacter* dead, CCharacter* heir);
// The office of a dead office holder passes to a new son old enough to hold it, when his employer is a
// living ruler and he has no living spouse; the office leaves the dead man in every case.
void PassOnOffice(CCharacter* dead);
// The honour the heir receives of the dead man's honour for the death reason (truncated thousandths).
CFixedPoint GetInheritedHonor(CFixedPoint honor, int32_t reason);
// The localised text of the death reason; empty for a reason without a text.
std::string GetDeathReasonText(int32_t reason);
// The key naming the death reason ("MONASTERY_DEATH" for a retreat to a monastery); null out of range.
const char* GetDeathReasonKey(int32_t reason);

// What the local player's screen shows when his character dies and an heir goes on: the dead man, his
// titles as he held them before they passed on, the heir and the death reason. Installed by the
// in-game screen while it exists (null: nothing is shown, e.g. in headless runs).
using PlayerSuccessionHandler = std::function<void(CCharacter* dead, const std::vector<CLandedTitle*>& titles,
                                                   CCharacter* heir, int32_t reason)>;
void SetPlayerSuccessionHandler(PlayerSuccessionHandler handler);
// Where a line for every player's chat goes (the elimination of another machine's player); installed by
// the in-game screen while it exists (null: the line is only logged).
using PlayerChatNoteHandler = std::function<void(const std::string& text)>;
void SetPlayerChatNoteHandler(PlayerChatNoteHandler handler);

// Reunites two clans that a civil war split, in favour of the character, who receives the other side's
// clan title and tier-4 title: the dynasty of the split-off side merges into its counterpart and goes,
// and every vassal of both leaders serves him.
void ReuniteClans(CCharacter* character, CLandedTitle* clanTitle, CLandedTitle* kingTitle);
// TITLED_NAME with his primary title's titled name, his displayed name and its name, in every case.
std::string GetTitledNameText(const CCharacter* character);
// Whether character tooltips end with the character's id (a console switch; off by default).
void SetTooltipIdsShown(bool shown);
// The full names joined with ", " and, before the last, " " and the localised AND.
std::string FormatCharacterList(const std::vector<CCharacter*>& characters);

// Builds the shared null character (id {45, -1}) unless it exists.
void CreateNullCharacter();
// The shared null character, built on first use.
CCharacter* GetNullCharacter();
// True for a character that exists and is not the shared null character.
inline bool IsValidCharacter(const CCharacter* character) { return character && character->IsValid(); }
// The character registered under the id, else the null character.
CCharacter* GetCharacterById(const CId& id);
// The character with id type 45 and the number, else the null character.
CCharacter* GetCharacterById(uint32_t number);
