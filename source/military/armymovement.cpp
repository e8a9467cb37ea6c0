// CUnit movement, supply, attrition, reinforcement and retreat: the daily and monthly updates of armies.
#include <algorithm>
#include <string>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/combat.h"
#include "source/military/combatmanager.h"
#include "source/military/combatside.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltype.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitagentevents.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "armymovement";

// Tags of this file's shared draws in the random log.
constexpr int32_t DRAW_ATTRITION = 61;
constexpr int32_t DRAW_RETREAT = 62;

// A step between land and sea costs this much; a step to a province that is no neighbour this much.
constexpr CFixedPoint LAND_SEA_STEP_COST = CFixedPoint::FromRaw(12000);
constexpr CFixedPoint NO_NEIGHBOUR_STEP_COST = CFixedPoint::FromRaw(1000);
// The rebel faction of a rebel owner's army, or null.
const CRebelFaction* RebelFactionOf(const CUnit& unit) {
    if (!unit.GetOwner()->IsRebel()) return nullptr;
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->FindRebelFactionOfUnit(&unit) : nullptr;
}

// The rebel type of a rebel owner's army, or null.
const CRebelType* RebelTypeOf(const CUnit& unit) {
    const CRebelFaction* faction = RebelFactionOf(unit);
    return faction ? faction->GetRebelType() : nullptr;
}

// Strength below which a standing rebel army disbands.
constexpr CFixedPoint REBEL_DISBAND_STRENGTH = CFixedPoint::FromRaw(100);

CProvince* ProvinceById(int32_t id) {
    if (const CWorldLists* lists = GetWorldLists()) {
        if (CProvince* province = lists->GetProvinceSlot(id)) return province;
    }
    const CMap* map = CMap::GetCurrent();
    if (!map || id < 0 || static_cast<size_t>(id) >= map->GetProvinces().size()) return nullptr;
    return map->GetProvinces()[static_cast<size_t>(id)];
}

const CProvinceTemplate* TemplateOf(const CProvince* province) {
    return province ? province->GetTemplate() : nullptr;
}

// The adjacency record leading from one province to the other, or null.
const CAdjacency* FindRecord(const CProvince* from, const CProvince* to) {
    const CProvinceTemplate* area = TemplateOf(from);
    if (!area || !to) return nullptr;
    const int32_t index = area->GetNeighbourIndex(to->GetId());
    return index < 0 ? nullptr : &area->GetAdjacency(index);
}

CFixedPoint ProvinceValue(const CProvince* province, int32_t type) {
    return province ? province->GetModifiers().GetValue(type) : CFixedPoint();
}

CFixedPoint CharacterValue(const CCharacter* character, int32_t type) {
    return character && character->IsValid() ? character->GetModifierTotal().GetValue(type) : CFixedPoint();
}

// True when both are valid and of one clan. The second is asked first: callers pass the army's owner
// there, whose record is at hand, and provinces' owners first when he has no clan are never read.
bool SameClan(const CCharacter* a, const CCharacter* b) {
    return b->IsValid() && b->GetClan()->IsValid() && a->IsValid() && a->GetClan() == b->GetClan();
}

// The supply factor of the province for the character: 4 inside his clan's land, 3 next to it (over a
// passable border), 2 under siege, else 1.
int32_t SupplyFactorFor(const CProvince& province, const CCharacter* character) {
    // A character of no clan holds no clan land and borders none.
    const bool inClan = character->IsValid() && character->GetClan()->IsValid();
    const bool holds = inClan && SameClan(province.GetOwner(), character);
    const bool borders = inClan && !holds && province.BordersClanOverPassableBorder(character);
    return CProvince::GetSupplyFactor(holds, borders, province.HasSiege());
}

bool IsHostile(const CCharacter* a, const CCharacter* b) { return a && b && a->IsHostileTo(b); }

// "a.bcd" of a fixed-point value for the random log.
std::string Decimal(CFixedPoint value) { return std::to_string(value.ToFloat()); }

void DeleteArmy(CUnit* army) {
    if (CWorldLists* context = GetWorldLists()) {
        context->DeleteUnit(army);
        return;
    }
    // No world: the army still leaves its province's lists before it goes.
    army->SetLocation(nullptr);
    delete army;
}

void CheckForBattle(CUnit* army) {
    if (CWorldLists* context = GetWorldLists()) context->NewUnitArrived(army, army->GetLocation());
}

// True when CheckForBattle would change nothing: no world to tell, or the world's combat manager (which
// the world hands the arrival to) finds no battle to join or start and no siege to lay. Without a
// combat manager of the world the answer is unknown: false.
bool IsBattleCheckQuiet(const CUnit& army) {
    const CWorldLists* context = GetWorldLists();
    if (!context) return true;
    return context->GetCombatManager() && CCombatManager::IsArrivalQuiet(&army, army.GetLocation());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Path and steps

namespace {

// The cost of a step from the army's location to the province over the record between them (null when
// they are no neighbours): a step between land and sea costs the same for every army.
CFixedPoint StepCost(bool army, const CProvince* from, const CProvince* to, const CAdjacency* record) {
    const CProvinceTemplate* here = TemplateOf(from);
    const CProvinceTemplate* there = TemplateOf(to);
    if (army && here && there && here->IsLand() != there->IsLand()) return LAND_SEA_STEP_COST;
    return record ? record->m_cost : NO_NEIGHBOUR_STEP_COST;
}

// The day the step is done when the army has made `progress` of its `cost` and moves `speed` a day:
// today with no speed, else today plus the whole days left, rounded up (2.3 days are 3, exactly 2 are 2).
CDate ArrivalAfter(CDate today, CFixedPoint cost, CFixedPoint speed, CFixedPoint progress) {
    if (speed.GetRaw() == 0) return today;
    CFixedPoint days = (cost - progress) / speed;
    if (days.GetRaw() < 0) days = CFixedPoint();
    const int64_t whole = (static_cast<int64_t>(days.GetRaw()) + 999) / 1000;
    return CDate(static_cast<int32_t>(today.GetRaw() + whole * CDate::HOURS_PER_DAY));
}

}  // namespace

CFixedPoint CUnit::GetStepCost(CFixedPoint& out, const CProvince* province) const {
    out = StepCost(IsArmy(), m_location, province, FindRecord(m_location, province));
    return out;
}

CFixedPoint CUnit::GetNextStepCost(CFixedPoint& out) const {
    const CProvince* next = GetNextProvince();
    if (!m_path.GetHead()) {
        out = CFixedPoint();
        return out;
    }
    return GetStepCost(out, next);
}

CFixedPoint CUnit::GetSpeed(CFixedPoint& out) const {
    if (!IsArmy()) {
        out = CFixedPoint();
        return out;
    }
    const CFixedPoint base = CDefines::GetInstance()->GetMilitaryValue(CDefines::MILITARY_ARMY_SPEED);
    out = base * (CFixedPoint(1) + ProvinceValue(m_location, MODIFIER_LOCAL_MOVEMENT_SPEED));
    return out;
}

CDate CUnit::GetArrivalDate(CDate& out, const CProvince* province) const {
    const CDate today = GetWorldDate();
    if (!province) {
        out = m_path.GetHead() ? m_nextArrivalDate : today;
        return out;
    }
    CFixedPoint cost;
    CFixedPoint speed;
    GetStepCost(cost, province);
    GetSpeed(speed);
    out = ArrivalAfter(today, cost, speed, m_movementProgress);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Orders

bool CUnit::SetPath(const CList<int32_t>& path, bool replace) {
    m_displayTimer = 0.0f;
    if (IsInCombat() && !CanLeaveCombat()) return true;
    if (const std::shared_ptr<CCombat> siege = GetSiege()) {
        // The army leaves the siege's attacking side (and drops its link).
        siege->RemoveUnit(this, false);
    }
    ClearSiege();
    if (IsInCombat()) {
        if (EnemyStillInBattle()) m_retreating = true;
        if (!LeaveCombat()) return false;
    }
    if (replace) {
        const auto* oldHead = m_path.GetHead();
        const auto* newHead = path.GetHead();
        const bool keepsNextStep = oldHead && newHead && oldHead->GetValue() == newHead->GetValue();
        if (!keepsNextStep) m_movementProgress = CFixedPoint();
        m_path.Clear();
    }
    for (int32_t id : path) m_path.AddTail(id);
    if (m_path.GetHead()) GetArrivalDate(m_nextArrivalDate, GetNextProvince());
    if (IsRandomLogEnabled()) {
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "Add movement for " << GetId().GetId() << " at " << GetWorldDate().ToString()
            << " current progress is " << Decimal(m_movementProgress) << std::endl;
    }
    return true;
}

void CUnit::CancelMovement() {
    m_movementProgress = CFixedPoint();
    m_path.Clear();
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Cancelling Movement for " << m_name << std::endl;
    CheckForBattle(this);
}

bool CUnit::CanMoveTo(const CProvince* province) const {
    if (!MayEnter(province)) return false;
    if (m_location && !m_location->IsLand() && province && province->IsLand() &&
        !FindRecord(province, m_location)) {
        return false;
    }
    if (IsInCombat()) return CanEnterAgainst(province);
    return true;
}

bool CUnit::CanEnterAgainst(const CProvince* province) const {
    if (!IsArmy()) return true;
    if (!province || !province->IsLand()) return false;
    CFixedPoint hostile;
    CUnitList(province->GetUnits()).GetHostileStrength(hostile, GetOwner());
    if (hostile.GetRaw() <= 0) return true;
    return GetTotalStrength() >= hostile / CFixedPoint(5);
}

bool CUnit::EnemyStillInBattle() const {
    const std::shared_ptr<CCombat> battle = GetCombat();
    if (!battle) return true;
    const CCombatSide* attacker = battle->GetAttacker();
    const CCombatSide* defender = battle->GetDefender();
    CUnit* self = const_cast<CUnit*>(this);
    if (attacker->GetUnits().Contains(self)) return !defender->GetParticipants().empty();
    if (defender->GetUnits().Contains(self)) return !attacker->GetParticipants().empty();
    return true;
}

bool CUnit::LeaveCombat() {
    if (const std::shared_ptr<CCombat> battle = GetCombat()) battle->RemoveUnit(this, false);
    ClearCombat();
    return true;
}

bool CUnit::CanLeaveCombat() const {
    const std::shared_ptr<CCombat> battle = GetCombat();
    return !battle || battle->IsProlonged();
}

namespace {

// "UNITARRIVED" for an army of this machine's player.
void RaiseArrivalMessage(const CUnit& army) {
    CCharacter* player = FindLocalPlayerCharacter();
    if (!player || !player->IsValid() || army.GetOwner() != player) return;
    const CProvince* location = army.GetLocation();
    CMessageHandler* messages = CMessageHandler::GetInstance();
    CTextParameterList parameters;
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_MARS"));
    parameters.Append("TYPE", CMessageHandler::LocalizeKey("ARMY"));
    parameters.Append("NAME", army.GetName());
    parameters.Append("PROV", location ? location->GetName() : std::string());
    messages->PostMessage(
        std::make_unique<CMessageValue>(messages->FindMessageType("UNITARRIVED"), parameters, player->GetId(),
                                        location ? location->GetId() : 0, player->GetId(), army.GetId()));
}

// The strength the location must feed: every army there, less the leader's manoeuvre in whole units.
CFixedPoint AttritionWeight(const CUnit& army) {
    CFixedPoint weight;
    if (const CProvince* location = army.GetLocation())
        CUnitList(location->GetUnits()).GetArmyStrength(weight);
    if (army.HasLeader())
        weight -= CFixedPoint(CharacterValue(army.GetLeader(), MODIFIER_LEADER_MANEUVER).ToInt());
    return weight;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Daily movement

bool CUnit::IsNextStepPriced() const {
    return m_location && m_pricedFrom == m_location && m_pricedTo == m_path.GetHead()->GetValue();
}

void CUnit::PriceNextStepNow(const CProvince*& next, CFixedPoint& cost, bool& neighbours) const {
    next = GetNextProvince();
    const CAdjacency* record = FindRecord(m_location, next);
    cost = StepCost(IsArmy(), m_location, next, record);
    neighbours = next && record;
}

void CUnit::PriceNextStep() {
    if (IsNextStepPriced()) return;
    PriceNextStepNow(m_pricedNext, m_pricedCost, m_pricedNeighbours);
    m_pricedFrom = m_location;
    m_pricedTo = m_path.GetHead()->GetValue();
}

bool CUnit::MoveStep() {
    if (IsInCombat() || !m_regiments.GetHead()) return true;
    const CDate today = GetWorldDate();
    if (m_path.GetHead()) {
        PriceNextStep();
        const CFixedPoint cost = m_pricedCost;
        CFixedPoint speed;
        m_movementProgress += GetSpeed(speed);
        const bool logging = IsRandomLogEnabled();
        if (logging) {
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "Progress movement for " << GetId().GetId() << " at " << today.ToString() << std::endl;
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Speed is " << Decimal(speed) << std::endl;
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "Progress is " << Decimal(m_movementProgress) << std::endl;
        }
        if (!m_pricedNeighbours) {
            CancelMovement();
            return true;
        }
        if (m_movementProgress < cost) {
            m_nextArrivalDate = ArrivalAfter(today, cost, speed, m_movementProgress);
            return true;
        }
        if (logging) {
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "_vMovementProgress: " << Decimal(m_movementProgress)
                                                 << " >  vNextTargetCost " << Decimal(cost) << std::endl;
        }
        CProvince* next = GetNextProvince();
        m_path.RemoveNode(m_path.GetHead());
        m_movementProgress = CFixedPoint();
        if (!m_path.GetHead()) m_retreating = false;
        m_previousLocation = m_location;
        SetLocation(next);
        if (logging) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "progress arrived" << std::endl;
        CheckForBattle(this);
        NotifyUnitMoved(this);
        m_retreating = false;
        if (!IsInCombat() && !m_path.GetHead()) RaiseArrivalMessage(*this);
        if (!(next->GetTemplate() && next->GetTemplate()->IsCoastalSea())) {
            bool deleted = false;
            CFixedPoint loss;
            ApplyAttrition(loss, &deleted);
            if (deleted) return false;
        }
    }
    if (m_path.GetHead()) {
        // The arrival at the next step, as GetArrivalDate gives it, from the step's price.
        PriceNextStep();
        if (m_pricedNext) {
            CFixedPoint speed;
            m_nextArrivalDate = ArrivalAfter(today, m_pricedCost, GetSpeed(speed), m_movementProgress);
        }
    } else {
        m_nextArrivalDate = today;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Supply and attrition

CFixedPoint CUnit::GetAttritionLevel(CFixedPoint& out) const {
    out = CFixedPoint();
    if (!m_location) return out;
    const CCharacter* owner = GetOwner();
    CFixedPoint weight = AttritionWeight(*this) + ProvinceValue(m_location, MODIFIER_ATTRITION);
    weight = weight * (CFixedPoint(1) + CharacterValue(owner, MODIFIER_ATTRITION));
    // A rebel faction's armies live off the faction's own supply limit.
    const CRebelFaction* faction = RebelFactionOf(*this);
    const CFixedPoint supply(faction
                                 ? faction->GetSupplyLimit(m_location).ToInt()
                                 : m_location->GetSupplyLimit(SupplyFactorFor(*m_location, owner)).ToInt());
    if (supply < weight) {
        const CFixedPoint most(ProvinceValue(m_location, MODIFIER_MAX_ATTRITION).ToInt());
        out = std::min(most, weight - supply);
    }
    return out;
}

bool CUnit::HasSupplyLine() const {
    if (!m_location || !m_location->HasValidOwner()) return false;
    const CCharacter* owner = GetOwner();
    if (!IsHostile(m_location->GetOwner(), owner)) return true;
    if (const CProvinceTemplate* area = m_location->GetTemplate()) {
        for (const CAdjacency& record : area->GetAdjacencies()) {
            const CProvince* neighbour = ProvinceById(record.m_neighbour);
            if (neighbour && neighbour->HasValidOwner() && !IsHostile(neighbour->GetOwner(), owner))
                return true;
        }
    }
    return false;
}

bool CUnit::IsInHostileLand() const {
    if (!m_location || !m_location->IsLand() || m_location->IsRecentlyConquered()) return false;
    if (!m_location->HasValidOwner()) return false;
    const CCharacter* owner = GetOwner();
    return m_location->GetOwner() != owner && IsHostile(m_location->GetOwner(), owner);
}

void CUnit::TakeAttritionDraws(int32_t count) {
    for (int32_t i = 0; i < count; ++i) GetGameRandom(DRAW_ATTRITION, 0);
}

CFixedPoint CUnit::ApplyAttrition(CFixedPoint& out, bool* deleted, int32_t* deferredDraws) {
    if (deleted) *deleted = false;
    // One shared draw on every call, used by no rule: it keeps every machine's generator in step.
    if (deferredDraws)
        ++*deferredDraws;
    else
        GetGameRandom(DRAW_ATTRITION, 0);
    out = CFixedPoint();
    if (IsInCombat()) return out;
    CFixedPoint level;
    GetAttritionLevel(level);
    if (!HasSupplyLine() && IsInHostileLand()) level = level / CFixedPoint(2);
    const CFixedPoint loss =
        CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(level.GetRaw()) * 10 / 1000));
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Attrition factor " << Decimal(loss) << std::endl;
    if (loss.GetRaw() <= 0) return out;
    bool removed = false;
    for (auto* node = m_regiments.GetHead(); node;) {
        auto* following = node->GetNext();
        CSubUnit* regiment = node->GetValue();
        out += loss;
        regiment->SetStrength(regiment->GetStrength() - loss);
        if (regiment->GetStrength().GetRaw() <= 0 && regiment->IsMercenary()) {
            RemoveSubUnit(regiment);
            delete regiment;
            removed = true;
        }
        node = following;
    }
    if (removed && !m_regiments.GetHead()) {
        if (HasLeader()) AssignUnitLeader(this, GetNullCharacter());
        const CFixedPoint lost = out;
        DeleteArmy(this);
        if (deleted) *deleted = true;
        out = lost;
        return lost;
    }
    return out;
}

std::string CArmy::GetAttritionTooltip() const {
    const int32_t regimentSize = NDefines::NMilitary::REGIMENT_SIZE;
    const CFixedPoint weight = std::max(CFixedPoint(), AttritionWeight(*this));
    std::string text = LocalizeKeyWithArgs(
        "ATTRITION_WEIGHT", "VALUE",
        std::to_string(static_cast<int64_t>(weight.GetRaw()) * regimentSize / 1000), "", "");
    text += "\n";
    if (m_location) {
        text += m_location->GetModifiers().GetValueBreakdown(MODIFIER_ATTRITION, CFixedPoint(1), 2, -1);
        const CFixedPoint supply = m_location->GetSupplyLimit(SupplyFactorFor(*m_location, GetOwner()));
        text += LocalizeKey("SUPPLY_LIMIT") + ": \xA7Y" +
                std::to_string(static_cast<int64_t>(supply.GetRaw()) * regimentSize / 1000) + "\xA7W\n";
    }
    CFixedPoint level;
    GetAttritionLevel(level);
    text += LocalizeKeyWithArgs("CURRENT_ATTRITION", "LEVEL", std::to_string(level.ToInt()), "", "") + "\n";
    text += LocalizeKeyWithArgs("ATTRITION_MAX", "VALUE",
                                std::to_string(ProvinceValue(m_location, MODIFIER_MAX_ATTRITION).ToInt()), "",
                                "");
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// Reinforcement

CFixedPoint CUnit::GetReinforceFactor(CFixedPoint& out) const {
    const CCharacter* owner = GetOwner();
    out = CFixedPoint();
    if (!m_location) return out;
    const CProvinceTemplate* area = m_location->GetTemplate();
    const bool hasSeaZone = m_location->GetSeaZone() != 0;
    if (m_location->GetOwner() == owner && owner->IsValid()) {
        out = CFixedPoint(2);
    } else if (owner->IsRebel()) {
        // Half a share for the armies of a reinforcing rebel type.
        const CRebelType* type = RebelTypeOf(*this);
        out = type && type->IsReinforcing() ? CFixedPoint::FromRaw(500) : CFixedPoint();
    } else if (m_location->HasValidOwner()) {
        out = CFixedPoint(1);
        if (IsHostile(m_location->GetOwner()->GetClanLeader(), owner)) {
            bool clanNextDoor = false;
            if (area) {
                for (const CAdjacency& record : area->GetAdjacencies()) {
                    const CProvince* neighbour = ProvinceById(record.m_neighbour);
                    if (neighbour && SameClan(neighbour->GetOwner(), owner)) {
                        clanNextDoor = true;
                        break;
                    }
                }
            }
            out = CFixedPoint::FromRaw(clanNextDoor ? 500 : hasSeaZone ? 250 : 100);
        }
    } else {
        out = CFixedPoint::FromRaw(hasSeaZone ? 100 : 0);
    }
    return out;
}

CFixedPoint CArmy::GetReinforceRate(CFixedPoint& out) const {
    CFixedPoint factor;
    GetReinforceFactor(factor);
    const CFixedPoint base = CDefines::GetInstance()->GetMilitaryValue(CDefines::MILITARY_REINFORCE_RATE);
    out = base * factor * (CFixedPoint(1) + CharacterValue(GetOwner(), MODIFIER_RETINUE_REINFORCE_SPEED));
    return out;
}

CFixedPoint CArmy::Reinforce(CFixedPoint& out, bool /*flag*/) {
    CFixedPoint rate;
    GetReinforceRate(rate);
    for (CSubUnit* regiment : m_regiments) {
        if (regiment->GetHome()) continue;
        const CFixedPoint missing = CFixedPoint(1) - regiment->GetStrength();
        regiment->SetStrength(regiment->GetStrength() + std::min(rate, missing));
    }
    out = CFixedPoint();
    return out;
}

CFixedPoint CArmy::Reinforce(CFixedPoint& out) { return Reinforce(out, false); }

// ---------------------------------------------------------------------------------------------------------
// Daily and monthly updates

void CUnit::SumRegimentsNow(CFixedPoint& strength, bool& fallen, bool& retinue) const {
    if (m_regimentsSummed) {
        strength = m_regimentStrength;
        fallen = m_regimentFallen;
        retinue = m_regimentRetinue;
        return;
    }
    strength = CFixedPoint();
    fallen = false;
    retinue = false;
    for (const CSubUnit* regiment : m_regiments) {
        strength += regiment->GetStrength();
        if (regiment->GetStrength() <= CFixedPoint()) fallen = true;
        if (!regiment->GetHome()) retinue = true;
    }
}

void CUnit::SumRegiments() {
    if (m_regimentsSummed) return;
    SumRegimentsNow(m_regimentStrength, m_regimentFallen, m_regimentRetinue);
    m_regimentsSummed = true;
}

bool CUnit::NeedsLeader(const CCharacter* owner, bool hasRetinue) const {
    return hasRetinue && !HasLeader() && owner->IsValid() && !owner->GetUnit()->IsValid();
}

bool CUnit::IsLeaderDead() const {
    return m_leader && m_leader->IsValid() && m_leader->GetDeathDate().GetYear() > 1 && !m_leader->IsAlive();
}

bool CUnit::IsStanding() const { return !IsMoving() && !m_retreating && !IsSieging() && !IsInCombat(); }

bool CUnit::IsDisbanding(const CCharacter* owner, CFixedPoint strength, bool hasRetinue) const {
    bool remove = false;
    if (owner->IsRebel()) remove = !IsInCombat() && !IsSieging() && strength < REBEL_DISBAND_STRENGTH;
    if (!remove && !owner->IsHuman())
        remove = !m_regiments.GetHead() || (!hasRetinue && strength.GetRaw() == 0);
    return remove;
}

bool CUnit::IsDailyStepOwn() const {
    if (m_lastDailyUpdate == GetWorldDate()) return true;
    // The step's random log lines go to the shared log.
    if (IsRandomLogEnabled()) return false;
    // The march goes on inside the location: MoveStep's own part. A step that ends today (an arrival)
    // or cannot be made (its movement is cancelled and the battle check follows) is not.
    if (!IsInCombat() && m_regiments.GetHead() && m_path.GetHead()) {
        const CProvince* next = m_pricedNext;
        CFixedPoint cost = m_pricedCost;
        bool neighbours = m_pricedNeighbours;
        if (!IsNextStepPriced()) PriceNextStepNow(next, cost, neighbours);
        CFixedPoint speed;
        if (!neighbours || !(m_movementProgress + GetSpeed(speed) < cost)) return false;
    }
    // What DailyUpdate then does beyond the army's own record: its leader's change, the check for a
    // battle or a siege, the dead regiments' removal (their homes' levies) and the army's deletion. A
    // retreat that ended is its own, but another army's check reads the flag it clears.
    const CCharacter* owner = GetOwner();
    CFixedPoint strength;
    bool fallen = false;
    bool hasRetinue = false;
    SumRegimentsNow(strength, fallen, hasRetinue);
    if (fallen || NeedsLeader(owner, hasRetinue) || IsLeaderDead()) return false;
    if (m_retreating && !IsMoving()) return false;
    if (IsStanding() && !IsBattleCheckQuiet(*this)) return false;
    return !IsDisbanding(owner, strength, hasRetinue);
}

bool CUnit::DailyUpdate() {
    // An army that entered a province later in the day's order is not moved a second time that day.
    const CDate today = GetWorldDate();
    if (m_lastDailyUpdate == today) return true;
    m_lastDailyUpdate = today;

    if (!MoveStep()) return false;
    CCharacter* owner = GetOwner();
    SumRegiments();
    const bool hasRetinue = m_regimentRetinue;
    if (NeedsLeader(owner, hasRetinue)) AssignUnitLeader(this, owner);
    if (IsLeaderDead()) ChooseLeader();
    if (IsStanding()) {
        if (IsRandomLogEnabled())
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Unit daily update Combat" << std::endl;
        CheckForBattle(this);
    }
    if (m_retreating && !IsMoving()) m_retreating = false;
    SumRegiments();
    if (m_regimentFallen) {
        RemoveDeadRegiments();
        SumRegiments();
    }
    if (IsDisbanding(owner, m_regimentStrength, hasRetinue)) {
        DeleteArmy(this);
        return false;
    }
    return true;
}

bool CUnit::IsMonthlyStepOwn() const {
    if (IsInCombat()) return true;
    // The attrition's random log line goes to the shared log.
    if (IsRandomLogEnabled()) return false;
    // Attrition takes an army only with its last mercenary regiment. The rest (the regiments' strength
    // and morale, read from the location, its neighbours' holders and the owner) is the army's own.
    for (const CSubUnit* regiment : m_regiments) {
        if (regiment->IsMercenary()) return false;
    }
    return true;
}

bool CUnit::MonthlyUpdate(int32_t* deferredDraws) {
    if (IsInCombat()) return true;
    if (const CWorldContext* world = GetWorldContext(); world && world->IsGameStarted()) {
        bool deleted = false;
        CFixedPoint loss;
        ApplyAttrition(loss, &deleted, deferredDraws);
        if (deleted) return false;
    }
    if (!m_retreating) {
        CFixedPoint out;
        Reinforce(out, true);
    }
    // Armies assaulting a siege do not recover.
    const std::shared_ptr<CCombat> siege = GetSiege();
    if (!siege || siege->GetType() != CCombat::TYPE_SIEGE || !static_cast<CSiege&>(*siege).IsAssaultOrdered())
        RestoreMorale();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Retreat

CProvince* CUnit::FindRetreatProvince(bool random) {
    const CCharacter* owner = GetOwner();
    // Only rebels of a resilient type may retreat, and only to the sea.
    const bool rebel = owner->IsRebel();
    if (rebel) {
        const CRebelType* type = RebelTypeOf(*this);
        if (!type || !type->IsResilient()) return nullptr;
    }
    const CProvinceTemplate* area = TemplateOf(m_location);
    if (!area) return nullptr;
    CProvince* best = nullptr;
    CFixedPoint bestScore;
    for (const CAdjacency& record : area->GetAdjacencies()) {
        // No army crosses an impassable border: a retreat there would find no path and leave the army
        // where it was beaten.
        if (record.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        CProvince* candidate = ProvinceById(record.m_neighbour);
        if (!candidate) continue;
        CFixedPoint score;
        if (!candidate->IsLand()) {
            score = CFixedPoint::FromRaw(-10000000);
        } else {
            // From the sea an army lands only where the sea is the province's own sea zone.
            if (!m_location->IsLand() && candidate->GetSeaZone() != m_location->GetId()) continue;
            if (rebel) continue;
            if (!CanEnterAgainst(candidate)) continue;
            const CUnitList there(candidate->GetUnits());
            CFixedPoint clan;
            CFixedPoint hostileEffective;
            CFixedPoint hostile;
            there.GetClanEffectiveStrength(clan, owner);
            there.GetHostileEffectiveStrength(hostileEffective, owner);
            there.GetHostileStrength(hostile, owner);
            score = GetTotalStrength() * CFixedPoint::FromRaw(200) + clan - hostileEffective;
            const CCharacter* holder = candidate->GetOwner();
            if (SameClan(holder, owner)) {
                score += CFixedPoint(10);
            } else if (IsHostile(holder, owner)) {
                if (candidate->HasSiege() && score.GetRaw() > 0)
                    score += CFixedPoint(5);
                else
                    score -= CFixedPoint(5);
            }
            if (hostile.GetRaw() == 0) {
                if (random) score += CFixedPoint(GetGameRandom(DRAW_RETREAT, 0) % 4);
                score = score * CFixedPoint(10);
            }
        }
        if (!best || score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}
