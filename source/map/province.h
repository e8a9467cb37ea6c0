// CProvince: the live state of a province of the world, reached by id through the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/variabletable.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/namedmodifier.h"
#include "source/map/pendingeventlist.h"
#include "source/map/provincemodifier.h"
#include "source/map/selectable.h"
#include "source/map/settlement.h"
#include "source/map/technology.h"
#include "source/map/timedmodifierlist.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

class CCharacter;
class CContinent;
class CCulture;
class CIdler;
class CProvinceTemplate;
class CRegion;
struct SRecordTable;

// A province: its id and its template (the static geography), the continent and regions it belongs to,
// and what changes in play: culture, base tax, stored revolt risk, garrison, technology, script flags and
// variables, timed modifiers, the looted and conquered marks and the sum of everything that modifies it.
// Saved as a block under its id by the game state; the id itself is not part of the block.
//
// The units' battles and sieges and the pending events come with their own subsystems, and the values
// below leave those parts out until then.
class CProvince : public CPersistent, public CSelectable {
public:
    // The daily decay of the stored revolt risk.
    static constexpr CFixedPoint DAILY_REVOLT_DECAY = CFixedPoint::FromRaw(50);
    // The decay at the turn of a month.
    static constexpr CFixedPoint MONTHLY_REVOLT_DECAY = CFixedPoint::FromRaw(83);
    // The revolt risk that each adjacency to a rebel-held province adds.
    static constexpr CFixedPoint REBEL_NEIGHBOUR_RISK = CFixedPoint::FromRaw(3000);
    // How long a looting marks the province.
    static constexpr int32_t LOOTED_HOURS = 180 * CDate::HOURS_PER_DAY;

    // The province of the id; takes its template from the current map (null when none has the id), then
    // Reset.
    explicit CProvince(int32_t id);
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;
    ~CProvince() override;

    // The start state of a new game: no culture, flags, variables, timed modifiers or marks; base tax
    // DEFAULT_BASE_TAX; revolt risk, garrison and winter 0; fort level 0; castle count 1.
    void Reset();

    // The fields of the record in their written order: flags, variables, name, culture (when valid),
    // revolt_risk (above 0), looted and conquered (while marked), winter (above 0), the timed modifiers,
    // castle, western, title (the county, when valid), the delayed events, technology, base_tax (when not
    // the default), garrison (above 0) and the armies' order (with two or more).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // One statement of the block. Values come back clamped (logged): revolt risk and base tax not below
    // 0, garrison not below 0. An unknown culture gives the null culture.
    void ReadField(CParser& parser, int keyId) override;
    // Rebuilds the modifier sum (as of the world's date), which also bounds the garrison by the fort
    // level.
    void PostRead() override;

    // The province id.
    int32_t GetId() const { return m_id; }
    // The interface state that shows the map (handed on by CMap::SetScreen); null when none.
    void SetScreen(CIdler* screen) { m_screen = screen; }
    CIdler* GetScreen() const { return m_screen; }
    // The template of the same id, or null.
    CProvinceTemplate* GetTemplate() const { return m_template; }
    // False for province 0, the null province that bad lookups answer.
    bool IsValid() const { return m_id != 0; }
    // True for a land province (a province without template is none).
    bool IsLand() const;
    // The id of the sea province recorded for the province (its template's sea zone), 0 when none.
    int32_t GetSeaZone() const;
    // The template's name (empty without template); SetName renames the template.
    std::string GetName() const;
    void SetName(const std::string& name);

    // The continent, or null.
    CContinent* GetContinent() const { return m_continent; }
    void SetContinent(CContinent* continent) { m_continent = continent; }
    // Appends a region (a region listing the province twice is appended twice).
    void AddRegion(CRegion* region) { m_regions.push_back(region); }
    const std::vector<CRegion*>& GetRegions() const { return m_regions; }
    // The first region, or null.
    CRegion* GetRegion() const { return m_regions.empty() ? nullptr : m_regions.front(); }

    // The county title; never null (the null landed title stands for none). Its holder owns the province.
    CLandedTitle* GetCountyTitle() const;
    // Stores the title (null: the null landed title); the old valid title is told province 0, a new
    // valid one this province's id.
    void SetCountyTitle(CLandedTitle* title);
    // The county title's holder (the null character when none).
    CCharacter* GetOwner() const;
    // True when the county title and its holder are valid.
    bool HasValidOwner() const;

    // The culture; never null (the null culture stands for none). Null sets the null culture.
    CCulture* GetCulture() const { return m_culture; }
    void SetCulture(CCulture* culture);

    CPersistentList& GetFlags() { return m_flags; }
    const CPersistentList& GetFlags() const { return m_flags; }
    CVariableTable& GetVariables() { return m_variables; }
    const CVariableTable& GetVariables() const { return m_variables; }
    CTechnology& GetTechnology() { return m_technology; }
    const CTimedModifierList& GetTimedModifiers() const { return m_timedModifiers; }
    // The events waiting to fire on the province, in the order they were made (saved as
    // `delayed_event`); its daily update counts them down and fires the due ones.
    void AddPendingEvent(std::unique_ptr<CPendingEventRecord> record) {
        m_pendingEvents.Add(std::move(record));
    }
    CPendingEventList& GetPendingEvents() { return m_pendingEvents; }
    const CPendingEventList& GetPendingEvents() const { return m_pendingEvents; }
    // The sum of everything that modifies the province, as of the last RefreshModifiers.
    const CProvinceModifier& GetModifiers() const { return m_modifiers; }

    CFixedPoint GetBaseTax() const { return m_baseTax; }
    // Stores the base tax, 0 when negative.
    void SetBaseTax(CFixedPoint value);
    // The stored, decaying part of the revolt risk; the setter stores 0 for a negative value.
    CFixedPoint GetStoredRevoltRisk() const { return m_revoltRisk; }
    void SetRevoltRisk(CFixedPoint value);
    // The garrison; the setter clamps to [0, fort level].
    CFixedPoint GetGarrison() const { return m_garrison; }
    void SetGarrison(CFixedPoint value);
    // Garrison + delta, clamped the same way; what a negative delta takes beyond the garrison the
    // castle's levy loses (CSettlementLevy::TakeLosses).
    void AddGarrison(CFixedPoint delta);
    // While a save is read the province's fort level is worked out from a world only partly read, so the
    // garrison the save gives is kept as read until the first refresh after the load.
    void HoldGarrisonWhileLoading(bool hold) { m_holdGarrison = hold; }
    // The garrison and, while the castle's levy is not raised, its current troops.
    CFixedPoint GetBattleGarrison() const;
    // The integer part of the fort_level value and 1 + the castle's keeps, as of the last RefreshModifiers.
    int32_t GetFortLevel() const { return m_fortLevel; }
    int32_t GetCastleCount() const { return m_castleCount; }
    int32_t GetWinter() const { return m_winter; }
    void SetWinter(int32_t winter) { m_winter = winter; }

    // The province's own western flag. The game state combines the flags into its all-western switch
    // (CGameState::SetProvinceWestern sets the flag and recomputes the switch).
    bool GetWesternFlag() const { return m_western; }
    void SetWesternFlag(bool western) { m_western = western; }
    // True under the all-western switch, else the province's own flag.
    bool IsWestern(bool allWestern) const { return allWestern || m_western; }
    // False while fog of war is off globally, else the flag.
    bool IsInFogOfWar() const { return m_fogOfWar && s_fogOfWarEnabled; }
    // The process-wide fog switch (the console's "debug fow"): on at start-up; while off no province
    // answers IsInFogOfWar true, whatever its flag.
    static void SetFogOfWarEnabled(bool enabled) { s_fogOfWarEnabled = enabled; }
    static bool IsFogOfWarEnabled() { return s_fogOfWarEnabled; }
    // Sets the flag of the province and its template.
    void SetFogOfWar(bool fog);

    // True for the days after a looting or a conquest (refreshed by the daily step).
    bool IsRecentlyLooted() const { return m_recentlyLooted; }
    bool IsRecentlyConquered() const { return m_recentlyConquered; }
    CDate GetLootedDate() const { return m_lootedDate; }
    CDate GetConqueredDate() const { return m_conqueredDate; }
    // Marks the province looted or conquered today (the conquest mark only while CONQUERED_DAYS > 0).
    void SetLooted(CDate today);
    // A conquest also disbands the castle's raised levy, empties its troops and ends its construction.
    void SetConquered(CDate today);

    // Attaches the static or event modifier of that name for `days` days from today (negative: until
    // removed) and rebuilds the sum. An unknown name is logged and adds nothing; false then.
    bool AddTimedModifier(const std::string& name, CDate today, int32_t days, bool hidden);
    // Removes every entry of the modifier and rebuilds the sum.
    void RemoveTimedModifier(const CNamedModifier* modifier, CDate today);
    // True when a timed-modifier entry refers to the modifier.
    bool HasModifier(const CNamedModifier* modifier) const { return m_timedModifiers.Contains(modifier); }

    // The province's step of a game day, run by the game state's daily update in table order: the looted
    // and conquered marks, the revolt decay and the modifier sum.
    void DailyUpdate(const CDate& date);
    // True when today's step writes nothing outside the province's own record and its armies' but the
    // mark of its owner for recalculation: every army's step is its own (CUnit::IsDailyStepOwn), no
    // pending event comes due, no construction ends and the county does not revolt. Such steps read
    // nothing that another such step writes.
    bool IsDailyStepOwn(const CDate& date) const;
    // Runs a step for each index of [0, count), in any order and on any threads; a step writes only what
    // belongs to its index.
    using IndexRunner = std::function<void(size_t count, const std::function<void(size_t)>& step)>;
    // Every province's daily step, in table order (null entries are passed over). Each record and its
    // owner's are asked of the processor a few provinces ahead: the records lie apart on the heap, and
    // the walk would otherwise wait for each in turn. With a runner, each run of provinces whose steps
    // are their own (IsDailyStepOwn) goes through it, the owners' marks set after it in table order,
    // and the other provinces step alone between the runs: the results are those of the walk in order.
    static void RunDailySteps(const std::vector<CProvince*>& provinces, const CDate& date,
                              const IndexRunner& runner = nullptr);
    // The province's step at the turn of a month: the modifier sum, garrison growth and the monthly decay.
    void MonthlyUpdate();
    // Every province's monthly step, in table order (null entries are passed over). With a runner, as
    // RunDailySteps does: each run of provinces whose armies' steps are their own
    // (CUnit::IsMonthlyStepOwn) goes through it, the owners' marks set and the armies' shared draws taken
    // after it in table order, and the other provinces step alone between the runs: the results are
    // those of the walk in order.
    static void RunMonthlySteps(const std::vector<CProvince*>& provinces,
                                const IndexRunner& runner = nullptr);

    // The raw revolt risk: stored revolt risk + local_revolt_risk + the owner's global_revolt_risk +
    // the rebel-neighbour risk.
    CFixedPoint ComputeRevoltRisk() const;
    // REBEL_NEIGHBOUR_RISK for every adjacency record that leads to a province held by a rebel.
    CFixedPoint GetRebelNeighbourRisk() const;
    // The effective revolt risk: 0 under a rebel owner, else max(raw revolt risk, minimum_revolt_risk).
    CFixedPoint GetRevoltRisk() const;

    // Rebuilds the modifier sum from the base values, marks, land, timed modifiers (dropping those that
    // expired before today) and revolt risk; then the fort level and castle count (both 0 without a
    // valid owner), and bounds the garrison.
    void RefreshModifiers(CDate today);
    // A save's province takes the sum as it stood (`modifier_sum`), and builds the sources for its
    // breakdowns with the revolt risk it was built with (`pure_revolt_risk`): the unbroken game's sum may
    // stand behind the province (it is rebuilt at the daily step, and a change later that day waits for
    // the next), so every refresh while the save is read and the game started takes the saved values.
    // The game's start drops them (so does the daily step); an older save without them builds the sum
    // afresh.
    void DropSavedSum();
    // True when a province of the process holds a save's sum or revolt risk, which DropSavedSum drops:
    // none does once the first day after a load has begun.
    static bool AnyHoldsSavedSum();
    // Adds to the sum being built, for every character carrying out a job action here, the action's
    // `simple` block and its `multiplied` block scaled by his skill in the action's attribute (empty
    // blocks are left).
    void AddJobActionModifiers(CModifier& sum);

    // The revolt risk explained: the stored part and its daily decay, the local breakdown, the minimum.
    std::string GetRevoltRiskTooltip() const;

    // True when some adjacency of the template leads to a province whose owner's clan is the character's
    // clan (a character outside any clan borders none). BordersClanOverPassableBorder passes over the
    // impassable adjacencies, as the supply limit does.
    bool BordersClanOf(const CCharacter* character) const { return BordersClan(character, false); }
    bool BordersClanOverPassableBorder(const CCharacter* character) const {
        return BordersClan(character, true);
    }
    // The supply factor of a viewer: 4 when the viewer's clan holds the province, else 3 when it holds a
    // neighbour reached through a passable adjacency, else 2 under siege, else 1. The value and its
    // tooltip both take the factor, so both test the clans the same way.
    static int32_t GetSupplyFactor(bool viewerClanHolds, bool viewerClanBorders, bool underSiege);
    // The supply limit explained for the factor: the base in men, then the factor's reason.
    std::string GetSupplyTooltip(int32_t factor) const;
    // The province's map tooltip in the map mode: empty for a sea zone; otherwise the name and the part of
    // the mode (0 and 16 fort level, 6 western influence, 7 revolt risk, 9 culture; the parts that need
    // owners and titles come with them), then the terrain make-up of the province's pixels.
    std::string GetTooltip(int32_t mapMode, bool allWestern) const;

    // The selection interface: kind 2, always selectable, named by the template. Selecting a province
    // tells the in-game screen, which comes with the interface.
    int32_t GetSelectableKind() const override { return KIND_PROVINCE; }
    bool IsSelectable() const override { return true; }
    std::string GetTooltip(const STooltipContext& context) const override {
        return GetTooltip(context.mapMode, context.allWestern);
    }
    void OnSelected(CSelectionList& list) override;
    std::string GetSelectableName() const override { return GetName(); }

    // ---- Castle, construction and characters present ----

    // The province's holding, bound to it by Reset.
    CSettlement& GetCastle() { return m_castle; }
    const CSettlement& GetCastle() const { return m_castle; }
    // True while the castle's construction is active; IsConstructing also needs it not stalled.
    bool HasConstruction() const;
    bool IsConstructing() const;
    // True while a siege of the province is alive.
    bool HasSiege() const { return !m_siege.expired(); }
    // The siege laid to the province, through a weak link (the combat manager alone owns combats); empty
    // when none.
    std::shared_ptr<CCombat> GetSiege() const { return m_siege.lock(); }
    // Links the siege; in a running game the modifier sum is rebuilt at once (under_siege).
    void SetSiege(std::weak_ptr<CCombat> siege);
    void ClearSiege() { m_siege.reset(); }
    // The land battle fought here, through a weak link (the combat manager alone owns combats); empty
    // when none.
    std::shared_ptr<CCombat> GetBattle() const { return m_battle.lock(); }
    bool HasBattle() const { return !m_battle.expired(); }
    void SetBattle(std::weak_ptr<CCombat> battle) { m_battle = std::move(battle); }
    void ClearBattle() { m_battle.reset(); }
    // A character whose action takes place here arrives: a building action starts the castle's
    // construction or speeds it up by his skill; then he is present and the modifier sum is rebuilt.
    // A character without an action is not registered.
    void AddCharacter(CCharacter* character);
    // He leaves; the sum is rebuilt when he was present.
    void RemoveCharacter(CCharacter* character);
    // Only appends him (characters read from a save).
    void RegisterCharacter(CCharacter* character);
    const std::vector<CCharacter*>& GetCharactersPresent() const { return m_charactersPresent; }
    // The castle's day: advances an active construction before its end date, finishes it from then on.
    void UpdateConstruction(CDate today);
    // The colour on the political map for the player's character (null: none): the castle's for land,
    // opaque white for a sea zone.
    CColor GetDisplayColor(const CCharacter* player) const;

    // The map's distance between the two provinces' unit points (0 without a map).
    CFixedPoint GetDistanceTo(const CProvince& other) const;
    CFixedPoint GetDistanceTo(int32_t provinceId) const;

    // base tax + tax_income.
    CFixedPoint GetTaxIncome() const;
    // (base tax + tax_income) x max(0, 1 + local_tax_modifier).
    CFixedPoint GetModifiedTaxIncome() const;
    // (supply_limit + 1) x 4: the limit for the owner's own clan.
    CFixedPoint GetMaxSupplyLimit() const;
    // (supply_limit + 1) x factor, the factor being 4 for the owner's clan, 3 next to the clan's land, 2
    // under siege, else 1. The caller tells which relation the viewer has.
    CFixedPoint GetSupplyLimit(int32_t factor) const;
    // The chance of mercenaries, from the province's mercenary_chance and half of its neighbours' (one
    // count per adjacency): (m x 100) / 1000 + (S / 1000) / 2 + 1 on raw values, S the neighbours' raw
    // values x 100, every division truncating.
    int32_t GetMercenaryChanceValue() const;
    // The pull of the province on wandering ronin: 1 + floor(m / 10) + floor(s / 20), m its own
    // mercenary_chance and s its neighbours' together (one count per adjacency), both in thousandths.
    int32_t GetRoninAttraction() const;
    CFixedPoint GetMaxAttrition() const;
    CFixedPoint GetAttrition() const;

    // ---- Units standing in the province ----
    // The units in order of arrival, and the order in which the map draws and picks them (the front
    // first). Neither list owns its units.

    // Appends the unit to both lists.
    void AddUnit(CUnit* unit);
    // Takes the unit out of both lists.
    void RemoveUnit(CUnit* unit);
    // Puts the unit at the head of the display order (taking it out there first).
    void MoveUnitToFront(CUnit* unit);
    // MoveUnitToFront when the unit stands in the province; nothing otherwise.
    void BringUnitToFront(CUnit* unit);
    const CList<CUnit*>& GetUnits() const { return m_units; }
    const CList<CUnit*>& GetUnitDisplayOrder() const { return m_unitDisplayOrder; }

private:
    // DailyUpdate without the owner's mark: true when the sum changed so that the owner's total must
    // follow it (the caller marks him).
    bool RunDailyStep(const CDate& date);
    // MonthlyUpdate without the owner's last mark: true when the owner's total must follow the sum.
    // Without `deferredDraws`, as MonthlyUpdate; with it (a step in a run), the first refresh's mark is
    // left to the caller too, and the armies' shared draws are counted there instead of taken.
    bool RunMonthlyStep(int32_t* deferredDraws);
    // The walk of RunDailySteps and RunMonthlySteps with a runner, over the provinces from position
    // `from` on: `own(province)` tells whether the province's step writes only its own record,
    // `ownStep(province)` runs such a step and returns what it left to do (0: nothing), which
    // `finish(province, left)` does once the run has ended, in table order; `step(province)` runs any
    // other step, marks and all.
    template <typename Own, typename OwnStep, typename Finish, typename Step>
    static void RunStepsInRuns(const std::vector<CProvince*>& provinces, size_t from,
                               const IndexRunner& runner, Own own, OwnStep ownStep, Finish finish, Step step);
    // Asks ahead for what the step of position i of the daily walk (and of the runs' looks) will read.
    [[gnu::always_inline]] inline static void PrefetchForDailyStep(CProvince* const* provinces, size_t i,
                                                                   size_t count);
    // RefreshModifiers without the owner's mark: true when the owner's total must follow the sum.
    bool RefreshSum(CDate today);
    // The marks of the province that add a static modifier to the sum, as they stand.
    enum ESumMark : uint8_t {
        SUM_MARK_CONQUERED = 1,
        SUM_MARK_LOOTED = 2,
        SUM_MARK_SIEGE = 4,
        SUM_MARK_LAND = 8,
    };
    uint8_t GetSumMarks() const;
    // True when the sum was built from what it would be built from now, the revolt risk aside: the same
    // marks, timed modifiers and castle modifier, no characters present and no save's sum held. The
    // static modifiers read again count too: the castle builds its modifier again then, which comes
    // before (RefreshSum).
    bool IsSumBuiltFrom(uint8_t marks) const;
    // Builds the sum afresh with the marks (RefreshSum's rebuild) and refreshes the levy with it; true
    // when its values changed (those of a save's sum, while one is held).
    bool BuildSum(CDate today, uint8_t marks);
    bool HoldsSavedSum() const { return m_useSavedRevoltRisk || m_savedSum; }
    // Keeps the count of AnyHoldsSavedSum after a change of the saved values (held before: `heldBefore`).
    void CountSavedSum(bool heldBefore) const;
    // Marks the owner for recalculation after a refresh that changed the sum (not inside a parallel
    // pass: there the caller marks him afterwards).
    void MarkOwnerForSum();
    // Runs `step(unit)` (the daily or monthly update) for every unit of the unit list in list order.
    template <typename Step>
    void UpdateUnits(Step step);
    // One saved entry of the order of the armies standing here.
    void ReadUnitOrder(CParser& parser);
    void ClampGarrison();
    // ComputeRevoltRisk and GetRevoltRisk with the owner (the refresh reads him once) and the local values
    // of a sum given (local_revolt_risk and minimum_revolt_risk of the refresh's, built aside, or of the one
    // it was last built from) instead of the province's.
    CFixedPoint ComputeRevoltRisk(const CCharacter& owner, CFixedPoint local) const;
    CFixedPoint GetRevoltRisk(const CCharacter& owner, CFixedPoint local, CFixedPoint minimum) const;
    bool BordersClan(const CCharacter* character, bool passableOnly) const;

    // What the daily step reads on a day when nothing happens to the province (RunDailyStep, RefreshSum)
    // lies at the front of the record, followed by the castle, whose own such fields come first: the walk
    // asks for those lines alone (PrefetchForDailyStep). Spread over the record as they were, the walk
    // took about twice the time on one thread (bench/daily_bench.cpp at 10,000 characters, the walk timed
    // alone, runs alternating). The owner, id, fort level and base tax, which the AI's walk of the land
    // reads, are in the first line.
    CFixedPoint m_garrison;
    CLandedTitle* m_countyTitle = nullptr;
    CProvinceTemplate* m_template = nullptr;
    int32_t m_id;
    int32_t m_fortLevel = 0;
    CFixedPoint m_baseTax;
    CFixedPoint m_revoltRisk;
    // The revolt risk the modifier sum was last built with (saved); the one a save gave and whether the
    // refreshes take it (from the read until the load drops it) are m_savedRevoltRisk and
    // m_useSavedRevoltRisk.
    CFixedPoint m_builtRevoltRisk;
    // What the sum was last built from (IsSumBuiltFrom): the local and minimum revolt risk of the sum
    // before the revolt risk's and the castle's parts, the change counts of the timed modifiers and the
    // castle's modifier, and the marks; unknown after a reset, and while characters are present or a
    // save's sum is held.
    CFixedPoint m_sumLocalRevoltRisk;
    CFixedPoint m_sumMinimumRevoltRisk;
    uint32_t m_sumTimedChanges = 0;
    uint32_t m_sumCastleChanges = 0;
    // The integer part of the sum's fort_level as last built, which the fort level takes under a valid
    // owner.
    int32_t m_sumFortLevel = 0;
    int32_t m_castleCount = 1;
    CDate m_lootedDate;
    CDate m_conqueredDate;
    bool m_recentlyLooted = false;
    bool m_recentlyConquered = false;
    bool m_holdGarrison = false;
    bool m_useSavedRevoltRisk = false;
    uint8_t m_sumMarks = 0;
    bool m_sumKnown = false;
    std::unique_ptr<CModifier> m_savedSum;
    std::weak_ptr<CCombat> m_siege;
    CTimedModifierList m_timedModifiers;
    CPendingEventList m_pendingEvents;
    CList<CUnit*> m_units;
    std::vector<CCharacter*> m_charactersPresent;
    CSettlement m_castle;

    CTechnology m_technology;
    CPersistentList m_flags;
    CVariableTable m_variables;
    CIdler* m_screen = nullptr;
    CProvinceModifier m_modifiers;
    CNamedModifier m_revoltRiskModifier;
    // The `multiplied` blocks of the job actions carried out here, each scaled by its performer's skill
    // (sources of the sum, rebuilt with it).
    std::vector<CModifier> m_jobActionModifiers;
    CCulture* m_culture = nullptr;
    std::vector<CRegion*> m_regions;
    CContinent* m_continent = nullptr;
    int32_t m_winter = 0;
    bool m_fogOfWar = false;
    // Main thread only: the console flips it between frames.
    static bool s_fogOfWarEnabled;
    bool m_western = false;
    CFixedPoint m_savedRevoltRisk;
    CList<CUnit*> m_unitDisplayOrder;
    std::weak_ptr<CCombat> m_battle;
};
