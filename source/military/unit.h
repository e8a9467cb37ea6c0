// CUnit: the abstract base of an army on the map: regiments, owner, leader, friend, location, path and
// the links to its battle and siege. CArmy (army.h) is the one concrete army; CNullUnit (nullunit.h)
// the shared placeholder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/map/selectable.h"
#include "source/military/mapobject.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// Who is told of an army being destroyed (the in-game screen, which drops it from its selection and
// control groups); the context is handed back. Null removes the handler.
using ArmyGoneHandler = void (*)(CUnit* army, void* context);
void SetArmyGoneHandler(ArmyGoneHandler handler, void* context);
// The handler's context while one is installed, else null.
void* GetArmyGoneContext();

// An army in the world (id type 41). It owns the regiments it carries, stands in one province (entered in
// that province's unit lists), is listed in its owner's demesne and saved there under `army`. The
// virtual operations after the map object's kind keep this order; the movement members live in
// armymovement.cpp, the player's order in unitcommands.cpp, the threat estimate with the path search.
class CUnit : public CIdHolder, public CMapObject, public CSelectable {
public:
    // An army with no id, no owner, leader, location or regiments, named "NoNameDefined".
    CUnit();
    // Deletes the regiments it still carries. Deleting an army from the world goes through the game
    // state (CWorldLists::DeleteUnit), which detaches it first.
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    // ---- Persistence ----

    // The fields of the record in their written order, after the id: name, leader, previous location,
    // progress, path, location, retreat and rebel flags, the regiments and the friend.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys WriteFields writes (and `settlement`, ignored); the rest go to the id holder's reader.
    void ReadField(CParser& parser, int keyId) override;
    // Registers the id read (a fresh one when none was read) and enters the army once in its location's
    // unit lists. An id another holder has already is not registered: the army is then rejected.
    void PostRead() override;
    // True when the block read names a location outside the province table or an id read before: such
    // an army is no army of the world (the save reader deletes it).
    bool IsReadRejected() const { return m_readRejected; }
    // True when a save may name the id as a province: 1 .. the map's count - 1 (any id while no map is
    // loaded, there being no table to hold it against).
    static bool IsSavedProvinceId(int32_t id);
    // Once a save is read, over its armies in read order: a leader that an earlier army of another owner
    // names already (a character leads one army, and the armies of two warring clans must not share
    // one) is dropped from the later army, logged with the save's file and the army's line.
    static void DropSharedLeadersAfterRead(const std::vector<CUnit*>& armies, const std::string& fileName);
    // Gives the army the next number of the world's unit counter (the id registry's next id when no
    // world runs).
    void CreateNewId();

    // ---- Interface operations, in slot order ----

    // 0: armies are map objects of kind 0.
    int32_t GetMapObjectKind() const override { return MAP_OBJECT_UNIT; }
    // 1: the owner is this machine's player's character.
    virtual bool IsOwnedByLocalPlayer() const;
    // 2: one block per army with regiments in the location's unit list: clan, name and leader, place,
    // men, regiments and the arrival estimate.
    virtual std::string GetTooltip() const;
    // 3: brings the army to the front of its location's display order and plays "army_selected".
    virtual void Select();
    // 4: the display timer back to 0.
    virtual void ClearDisplayTimer() { m_displayTimer = 0.0f; }
    // 5: the player's order on a province: a move order, or a cancel on the army's own location.
    virtual void OrderTo(CProvince* province, bool append);
    // 6.
    virtual const std::string& GetName() const { return m_name; }
    // 7: true for an army, false for the placeholder.
    virtual bool IsValid() const { return true; }
    // 8: with 2 < n < the name's length the first n-3 characters and "...", else the whole name.
    virtual std::string GetShortName(int32_t n) const;
    // 9, 10: the army itself; null for the placeholder.
    virtual CArmy* AsArmy() { return nullptr; }
    virtual CArmy* AsArmyObject() { return nullptr; }
    // 11.
    virtual bool IsArmy() const { return false; }
    // 12: the sum of the regiments' combat values (regiments in `excluded` skipped). With a province and
    // crossing false, crossing turns true when the location's adjacency to it is a crossing.
    virtual CFixedPoint GetCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                       const CProvince* province, bool crossing,
                                       const CList<CSubUnit*>* excluded) const;
    // 13: as 12 over the AI's snapshot of the regiments.
    virtual CFixedPoint GetSnapshotCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                               const CProvince* province, bool crossing,
                                               const CList<CSubUnit*>* excluded) const;
    // 14: the sum of strength x the type's stat sum / 100.
    virtual CFixedPoint GetQualityValue(CFixedPoint& out) const;
    // 15: the owner's land morale.
    virtual CFixedPoint GetMaxMorale(CFixedPoint& out) const;
    // 16: the number of regiments x 1000.
    virtual CFixedPoint GetRegimentCountValue(CFixedPoint& out) const;
    // 17: stores the tag (nothing reads it).
    virtual void SetTag(int32_t tag) { m_tag = tag; }
    // 18: the attrition lines of the army's location.
    virtual std::string GetAttritionTooltip() const = 0;
    // 19: monthly reinforcement of the retinue regiments; out = 0.
    virtual CFixedPoint Reinforce(CFixedPoint& out, bool flag) = 0;
    // 20: 19 with the flag false.
    virtual CFixedPoint Reinforce(CFixedPoint& out) = 0;
    // 21: the sum of 1.0 - strength over the regiments.
    virtual CFixedPoint GetMissingStrength(CFixedPoint& out) const = 0;
    // 22: the same, skipping mercenary regiments.
    virtual CFixedPoint GetMissingStrengthNonMercenary(CFixedPoint& out) const = 0;
    // 23: how much the location's supply falls short of the army's weight, capped by max_attrition.
    virtual CFixedPoint GetAttritionLevel(CFixedPoint& out) const;
    // 24: every province.
    virtual bool MayEnter(const CProvince* /*province*/) const { return true; }
    // 25: whole men of the category's regiments (a fraction of a man counts as one).
    virtual int32_t GetMenOfCategory(int32_t category) const = 0;
    // 26: 25 summed over the three categories.
    virtual int32_t GetMen() const = 0;
    // 27: the monthly strength a retinue regiment regains.
    virtual CFixedPoint GetReinforceRate(CFixedPoint& out) const = 0;

    // ---- Place, owner, leader ----

    CProvince* GetLocation() const { return m_location; }
    // Leaves the old location's unit lists and enters the new one's; the previous location stays.
    void SetLocation(CProvince* province);
    // The province left by the last completed step, or null.
    CProvince* GetPreviousLocation() const { return m_previousLocation; }
    void SetPreviousLocation(CProvince* province) { m_previousLocation = province; }
    // The owning character; the null character when none.
    CCharacter* GetOwner() const;
    // Gives every regiment and the army the new owner, renames him in the army's combats and keeps the
    // local player's army list up to date. The demesne lists are the caller's (CDemesne::AddUnit).
    void SetOwner(CCharacter* owner);
    // The commanding character; the null character when none.
    CCharacter* GetLeader() const;
    // The leader is valid and alive (or has no death date).
    bool HasLeader() const;
    // The character whose armies and provinces this army treats as friendly; the null character when
    // unset or unresolved.
    CCharacter* GetFriend() const;
    void SetFriend(CCharacter* character);
    void SetName(const std::string& name) { m_name = name; }
    // The AI agent that commands the army (null: none).
    CAgent* GetAgent() const { return m_agent; }
    void SetAgent(CAgent* agent) { m_agent = agent; }
    // Agents that keep the army among their memberships; told to forget it when it is deleted.
    void AddObserver(CAgent* agent);
    void RemoveObserver(CAgent* agent);
    // The province id the AI means the army to reach (0: none); refreshed from the path at each AI step.
    int32_t GetAITarget() const { return m_aiTarget; }
    void SetAITarget(int32_t provinceId) { m_aiTarget = provinceId; }
    int32_t GetTag() const { return m_tag; }
    bool IsRebel() const { return m_rebel; }
    void SetRebel(bool rebel) { m_rebel = rebel; }
    // The AI's base province of the army (0: none).
    int32_t GetHome() const { return m_home; }
    void SetHome(int32_t home) { m_home = home; }
    // True when the army's block gave the AI's marks (home, heading, end date); an older save's did not.
    bool HasSavedAIMarks() const { return m_aiMarksRead; }
    // For an army read from an older save: the heading and the end of the step under way worked out from
    // the path (the base is the AI's to work out).
    void WorkOutUnsavedAIMarks();
    // ---- In the in-game selection (kind 0; the selected flag is the selectable's) ----
    int32_t GetSelectableKind() const override { return KIND_ARMY; }
    // Only a real army of this machine's player may join the selection: its orders are his to give.
    bool IsSelectable() const override { return IsValid() && IsOwnedByLocalPlayer(); }
    std::string GetTooltip(const STooltipContext& /*context*/) const override { return GetTooltip(); }
    // Joining the selection brings the army to the front of its province and plays its sound.
    void OnSelected(CSelectionList& /*list*/) override { Select(); }
    // The order of a right click: the province, and a non-zero argument while Shift is held (appended).
    void HandleOrder(CProvince* province, int32_t argument) override { OrderTo(province, argument != 0); }
    std::string GetSelectableName() const override { return GetName(); }
    // True: the owner's demesne writes the army under `army`.
    bool IsSavedWithOwner() const { return true; }
    float GetDisplayTimer() const { return m_displayTimer; }
    void AdvanceDisplayTimer(float seconds) { m_displayTimer += seconds; }

    // Gives the army its leader: a character CanLeadArmy refuses changes nothing; the old leader leaves
    // his command, the new one takes it. The null character removes the leader.
    static void AssignUnitLeader(CUnit* army, CCharacter* character);
    // Picks the leader: the owner for an army with retinue regiments, else the best vassal, else the best
    // courtier (the marshal first); none found removes the leader.
    void ChooseLeader();

    // ---- Regiments ----

    const CList<CSubUnit*>& GetRegiments() const { return m_regiments; }
    // The unit's regiments, or null for a null unit.
    static const CList<CSubUnit*>* GetRegimentsOf(const CUnit* unit);
    int32_t GetRegimentCount() const { return m_regiments.GetLiveCount(); }
    // Takes ownership of the regiment, appends it, gives it the army's owner and records the army in it
    // (nothing for null or a regiment it already carries).
    void AddSubUnit(CSubUnit* regiment);
    // Takes the regiment out of the army (and its battle and siege) without deleting it. False when the
    // army does not carry it.
    bool RemoveSubUnit(CSubUnit* regiment);
    bool HasSubUnit(CSubUnit* regiment) const { return m_regiments.Contains(regiment); }
    // Removes and deletes the levy regiments at strength 0; retinue regiments at 0 stay unless no living
    // regiment is left. An army left empty is its caller's to delete.
    void RemoveDeadRegiments();
    // A regiment of the army changed its strength or its home: the daily update looks at them again.
    void OnRegimentChanged() { m_regimentsSummed = false; }

    // ---- Sums ----

    CFixedPoint GetTotalStrength(CFixedPoint& out) const;
    CFixedPoint GetTotalStrength() const {
        CFixedPoint out;
        return GetTotalStrength(out);
    }
    // The strength of the regiments of the category (0 infantry, 1 cavalry, 2 arquebusiers).
    CFixedPoint GetTotal(CFixedPoint& out, int32_t category) const;
    int32_t CountRegimentsOfCategory(int32_t category) const;
    int32_t CountNonCavalryRegiments() const;
    // Applies the pending combat losses of the category's regiments; out = the men lost.
    CFixedPoint ApplyPendingLosses(CFixedPoint& out, int32_t category);
    // Mean morale of the regiments (0 without).
    CFixedPoint GetAverageMorale(CFixedPoint& out) const;
    CFixedPoint GetNonCavalryMorale(CFixedPoint& out) const;
    // Sum of strength x morale.
    CFixedPoint GetEffectiveStrength(CFixedPoint& out) const;
    CFixedPoint GetSnapshotStrength(CFixedPoint& out) const;
    CFixedPoint GetSnapshotEffectiveStrength(CFixedPoint& out) const;
    // Mean of morale / land morale over the snapshot's non-mercenary regiments; 1.0 when none.
    CFixedPoint GetSnapshotMoraleRatio(CFixedPoint& out) const;
    // 0 for a levy army (first regiment has a home), 2 with arquebusiers, else 1.
    int32_t GetIconKind() const;

    // ---- Hostility ----

    // Not when either army names the other's owner its friend; else the owners' hostility.
    bool IsHostileTo(const CUnit* other) const;
    // Two armies of different owners, in no battle or the same one, neither retreating, hostile.
    bool CanFight(const CUnit* other) const;
    // Whether the army may besiege the province (rebels of different factions besiege each other).
    bool CanBesiege(const CProvince* province) const;
    // Standing, not retreating and stronger than 0.001.
    bool CanSiege() const;
    // Each regiment recovers morale towards the owner's land morale (nothing while retreating).
    void RestoreMorale();
    // The threat estimate of the safe path rule: whether the province is safe for the army on behalf of
    // the character. Defined with the path search.
    bool IsSafeFor(const CCharacter* character, const CProvince* province) const;

    // ---- Battle and siege links ----

    bool IsInCombat() const { return !m_battle.expired(); }
    bool IsSieging() const { return !m_siege.expired(); }
    std::shared_ptr<CCombat> GetCombat() const { return m_battle.lock(); }
    std::shared_ptr<CCombat> GetSiege() const { return m_siege.lock(); }
    void SetCombat(const std::shared_ptr<CCombat>& combat) { m_battle = combat; }
    void SetSiege(const std::shared_ptr<CCombat>& siege) { m_siege = siege; }
    void ClearCombat() { m_battle.reset(); }
    void ClearSiege() { m_siege.reset(); }

    // ---- AI snapshot ----

    // Takes the regiment list as it stands for the AI step. The snapshot is the list itself until a
    // regiment joins the army: only then is the list copied, before the new regiment (a regiment that
    // leaves leaves both). Taken for every army of every holder each day, and nearly always read as it
    // was taken, it costs no copy.
    void TakeSnapshot();
    // Ends the snapshot (an army without one has an empty one).
    void ClearSnapshot();
    const CList<CSubUnit*>& GetSnapshot() const {
        return m_snapshotTaken && !m_snapshotCopied ? m_regiments : m_snapshot;
    }

    // ---- Movement (armymovement.cpp) ----

    const CList<int32_t>& GetPath() const { return m_path; }
    bool IsMoving() const { return m_path.GetHead() != nullptr; }
    // The province of the first path id, null when standing.
    CProvince* GetNextProvince() const;
    // The province of the last path id, null when standing.
    CProvince* GetDestination() const;
    CFixedPoint GetMovementProgress() const { return m_movementProgress; }
    void SetMovementProgress(CFixedPoint progress) { m_movementProgress = progress; }
    // The cost of the step under way, as priced when the step began (0 before the first).
    CFixedPoint GetPricedCost() const { return m_pricedCost; }
    bool IsRetreating() const { return m_retreating; }
    void SetRetreating(bool retreating) { m_retreating = retreating; }
    // The date the army enters the first province of its path; today while standing.
    CDate GetNextArrivalDate() const { return m_nextArrivalDate; }
    void SetNextArrivalDate(CDate date) { m_nextArrivalDate = date; }

    // The day's update, called by the province that holds the army: movement, leader, combat check,
    // dead regiments, deletion. False when the army was deleted (it must not be touched again).
    bool DailyUpdate();
    // True when today's DailyUpdate writes nothing outside the army's own record: it was stepped today
    // already, or it stands or marches on inside its location (no arrival) with nothing to change of
    // its leader, no fallen regiment, no battle or siege to join or start and no deletion.
    bool IsDailyStepOwn() const;
    // The month's attrition, reinforcement and morale. False when the army was deleted. With
    // `deferredDraws` the attrition's shared draw is not taken but counted there, for the caller to take
    // (TakeAttritionDraws) before any other shared draw.
    bool MonthlyUpdate(int32_t* deferredDraws = nullptr);
    // True when MonthlyUpdate writes nothing outside the army's own record but its shared draw: the army
    // is in combat (it skips the month), or attrition cannot delete it (no mercenary regiment) and the
    // random log is off.
    bool IsMonthlyStepOwn() const;
    // Takes `count` draws of attrition from the shared generator, as that many MonthlyUpdate would have.
    static void TakeAttritionDraws(int32_t count);
    // One day of movement along the path. False when the army was deleted on arrival.
    bool MoveStep();
    // Gives the army a path (replacing the old one with `replace`). False when the army was deleted while
    // leaving its battle.
    bool SetPath(const CList<int32_t>& path, bool replace);
    // Drops the path and the progress.
    void CancelMovement();
    // The cost of the step from the location to the province.
    CFixedPoint GetStepCost(CFixedPoint& out, const CProvince* province) const;
    CFixedPoint GetNextStepCost(CFixedPoint& out) const;
    // The daily progress in the current location.
    CFixedPoint GetSpeed(CFixedPoint& out) const;
    // The arrival date at the province (null: the stored next arrival date).
    CDate GetArrivalDate(CDate& out, const CProvince* province) const;
    bool CanMoveTo(const CProvince* province) const;
    bool CanEnterAgainst(const CProvince* province) const;
    // One attrition step (one shared draw first: counted in `deferredDraws` when given, not taken).
    // `deleted` (when given) turns true when the army was deleted; it must then not be touched again.
    CFixedPoint ApplyAttrition(CFixedPoint& out, bool* deleted = nullptr, int32_t* deferredDraws = nullptr);
    bool HasSupplyLine() const;
    bool IsInHostileLand() const;
    CFixedPoint GetReinforceFactor(CFixedPoint& out) const;
    // The province a beaten army falls back to, or null.
    CProvince* FindRetreatProvince(bool random);
    bool EnemyStillInBattle() const;
    // Leaves the battle and clears the link. False when that deleted the army.
    bool LeaveCombat();
    bool CanLeaveCombat() const;

    // ---- Orders (unitcommands.cpp) ----

    // Retreating, or in a battle that allows leaving, or (otherwise) carrying regiments.
    bool CanBeOrdered() const;

    // The shared null unit (CNullUnit): valid never, placed never.
    static CUnit* GetPlaceholderUnit();

protected:
    // Prices the step to the head of the path (non-empty) from the location unless it is priced already.
    void PriceNextStep();
    // True when the priced step is the one to the head of the path (non-empty) from the location.
    bool IsNextStepPriced() const;
    // The price of the step to the head of the path (non-empty) from the location, worked out afresh.
    void PriceNextStepNow(const CProvince*& next, CFixedPoint& cost, bool& neighbours) const;
    // Sums the regiments for the daily update unless nothing changed since the last sum.
    void SumRegiments();
    // The daily update's sums of the regiments: the kept ones while they hold, else worked out afresh.
    void SumRegimentsNow(CFixedPoint& strength, bool& fallen, bool& retinue) const;
    // The daily update's tests: an army with retinue regiments and no leader whom the owner may lead;
    // a leader who died; an army standing free (no path, retreat, siege or battle: it looks for a
    // fight); an army to delete (a weak rebel army, or an AI's army with nothing left).
    bool NeedsLeader(const CCharacter* owner, bool hasRetinue) const;
    bool IsLeaderDead() const;
    bool IsStanding() const;
    bool IsDisbanding(const CCharacter* owner, CFixedPoint strength, bool hasRetinue) const;
    // Sums the combat values of the list's regiments (see GetCombatValue).
    CFixedPoint SumCombatValue(const CList<CSubUnit*>& regiments, CFixedPoint& out, bool reduced,
                               bool moraleWeighted, const CProvince* province, bool crossing,
                               const CList<CSubUnit*>* excluded) const;

    CList<CSubUnit*> m_regiments;
    CNamedObjectRef m_friend;
    CList<CSubUnit*> m_snapshot;
    std::weak_ptr<CCombat> m_battle;
    std::weak_ptr<CCombat> m_siege;
    CCharacter* m_owner = nullptr;
    // The leader, resolved from m_leaderRef on first use after loading (the leader may be read later).
    mutable CCharacter* m_leader = nullptr;
    mutable CObjectRef m_leaderRef;
    CProvince* m_location = nullptr;
    CProvince* m_previousLocation = nullptr;
    CList<int32_t> m_path;
    CFixedPoint m_movementProgress;
    bool m_retreating = false;
    int32_t m_tag = 0;
    bool m_rebel = false;
    int32_t m_home = 0;
    std::string m_name = "NoNameDefined";
    CAgent* m_agent = nullptr;
    CList<CAgent*> m_observers;
    int32_t m_aiTarget = 0;
    CDate m_nextArrivalDate;
    // The day of the last daily update: an army is stepped once a day, also when it entered a province
    // that comes later in the day's order.
    CDate m_lastDailyUpdate;
    // The step priced last: from this location to this province id, its cost and whether the two are
    // neighbours. The map does not change in play, so a march prices each step once, not every day.
    const CProvince* m_pricedFrom = nullptr;
    int32_t m_pricedTo = 0;
    CFixedPoint m_pricedCost;
    bool m_pricedNeighbours = false;
    const CProvince* m_pricedNext = nullptr;
    // What the daily update needs of the regiments, kept until one is added, removed or changed: their
    // total strength, whether one has fallen (strength 0) and whether one is a retinue (no home).
    bool m_regimentsSummed = false;
    // A snapshot is taken; it has its own copy in m_snapshot (else it is m_regiments).
    bool m_snapshotTaken = false;
    bool m_snapshotCopied = false;
    bool m_regimentFallen = false;
    bool m_regimentRetinue = false;
    CFixedPoint m_regimentStrength;
    float m_displayTimer = 0.0f;
    bool m_readRejected = false;
    bool m_aiMarksRead = false;
    // The line of the save at which the army's block began (0: not read from a save).
    int32_t m_saveLine = 0;
};
