// The day of a land battle: dice and phases, roll modifiers, attacks, losses, beaten sides, wipe-out and
// retreat. Nothing here allocates on an ordinary day: a battle of forty regiments a side is stepped by
// the hundred every day.
#include <algorithm>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/terrain.h"
#include "source/military/battleside.h"
#include "source/military/combatside.h"
#include "source/military/landbattle.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/world/worldlists.h"

namespace {

// The military define that every strength loss starts from.
constexpr int MILITARY_KILL_FACTOR = 11;
// Every strength loss is scaled by this; strength and morale losses both by the damage scale.
constexpr CFixedPoint KILL_SCALE = CFixedPoint::FromRaw(200);
constexpr CFixedPoint DAMAGE_SCALE = CFixedPoint::FromRaw(1500);
// A side weaker than this is beaten.
constexpr CFixedPoint LOWEST_STRENGTH = CFixedPoint::FromRaw(10);
// Places of the line that attack (centre-out k = 0..29).
constexpr int32_t ATTACKING_PLACES = 30;
// The roll modifiers of an attacker that came over water.
constexpr int32_t RIVER_CROSSING = -1;
constexpr int32_t STRAIT_CROSSING = -3;

// A commander's leader value for the phase in whole units (0 for the null character).
int32_t GetLeaderValue(const CCharacter* character, int32_t phase) {
    if (!character || !character->IsValid()) return 0;
    return phase == 1 ? character->GetLeaderShock() : character->GetLeaderFire();
}

// The type of the adjacency from one province to another, or -1 when they do not border.
int32_t FindAdjacencyType(const CProvince* from, const CProvince* to) {
    const CProvinceTemplate* area = from ? from->GetTemplate() : nullptr;
    if (!area || !to) return -1;
    for (const CAdjacency& adjacency : area->GetAdjacencies()) {
        if (adjacency.m_neighbour == to->GetId()) return adjacency.m_type;
    }
    return -1;
}

// The crossing entry of the attacker's armies: 0 for none, else -1 over a river or -3 over the sea. Any
// army without a previous province or that came over land ends the search with no entry.
int32_t GetCrossingModifier(const CList<CUnit*>& units) {
    bool crossed = false;
    bool river = false;
    for (const CUnit* unit : units) {
        const CProvince* previous = unit->GetPreviousLocation();
        if (!previous) return 0;
        const int32_t type = FindAdjacencyType(previous, unit->GetLocation());
        if (type == -1) continue;
        if (type != CAdjacency::TYPE_SEA && type != CAdjacency::TYPE_RIVER) return 0;
        crossed = true;
        if (type == CAdjacency::TYPE_RIVER) river = true;
    }
    if (!crossed) return 0;
    return river ? RIVER_CROSSING : STRAIT_CROSSING;
}

// The stat of a regiment's type in whole units.
int32_t Stat(const CSubUnit* regiment, int32_t stat) { return regiment->GetType()->GetStat(stat); }

}  // namespace

// ---- The day ----

CFixedPoint CLandBattle::GetKillFactor() {
    return CDefines::GetInstance()->GetMilitaryValue(MILITARY_KILL_FACTOR);
}

bool CLandBattle::DailyUpdate() {
    CBattleSide& attacker = *GetAttackerSide();
    CBattleSide& defender = *GetDefenderSide();
    // A side without armies ends the battle before anything else happens that day (also a battle read
    // from a save whose armies were all unknown); no winner is declared then.
    if (attacker.GetUnitCount() == 0 || defender.GetUnitCount() == 0) return true;
    UpdateWarDates();
    // A party that left its war (its holder gone) may have ended this battle and emptied its sides.
    if (attacker.GetUnitCount() == 0 || defender.GetUnitCount() == 0) return true;
    ++m_duration;
    if (m_day == -1) {
        attacker.RollDie();
        defender.RollDie();
        m_day = 0;
    }
    if (m_day >= PHASE_DAYS) {
        attacker.RollDie();
        defender.RollDie();
        m_day = 0;
        m_phase = m_phase == 0 ? 1 : 0;
    }
    attacker.ComputeRollModifiers(m_phase, defender);
    defender.ComputeRollModifiers(m_phase, attacker);
    // Both sides strike with the strength and morale of the start of the day: the damage waits as
    // pending losses until both have fought.
    attacker.Fight(defender, m_phase);
    defender.Fight(attacker, m_phase);
    attacker.ApplyLosses();
    defender.ApplyLosses();
    attacker.RemoveDeadRegiments();
    defender.RemoveDeadRegiments();
    // A side beaten on the same day as its enemy loses first when it is the attacker.
    if (attacker.IsBeaten()) {
        ResolveBeaten(attacker, defender);
        return true;
    }
    if (defender.IsBeaten()) {
        ResolveBeaten(defender, attacker);
        return true;
    }
    ++m_day;
    return false;
}

void CLandBattle::ResolveBeaten(CBattleSide& loser, CBattleSide& winner) {
    // Kept alive while the loser's armies leave: ending the battle may take it off the manager's list.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    const bool attackerLost = loser.IsAttacker();
    const CFixedPoint loserStrength = loser.GetTotalStrength();
    const CFixedPoint winnerStrength = winner.GetTotalStrength();
    if (loserStrength >= winnerStrength / CFixedPoint(10)) {
        EndBattle(attackerLost);
        loser.Retreat();
        return;
    }
    loser.WipeOut();
    EndBattle(attackerLost);
    loser.DestroyArmies();
}

// ---- Roll modifiers ----

void CCombatSide::ComputeRollModifiers(int32_t phase, const CCombatSide& enemy) {
    // The list keeps its capacity from day to day, and the names fit a string's own buffer.
    m_rollModifiers.clear();
    m_rollModifiers.emplace_back("dice", m_die);
    const CCharacter* commander = GetCommander();
    if (commander->IsValid()) {
        const int32_t martial =
            GetLeaderValue(commander, phase) - GetLeaderValue(enemy.GetCommander(), phase);
        if (martial > 0) m_rollModifiers.emplace_back("martial", martial);
    }
    if (!m_attacker || !m_combat || m_combat->GetType() != CCombat::TYPE_LAND_BATTLE) return;
    if (const CTerrain* terrain = m_combat->GetTerrain()) {
        if (terrain->GetDefence() != 0) m_rollModifiers.emplace_back("terrain", -terrain->GetDefence());
    }
    const int32_t crossing = GetCrossingModifier(m_units);
    if (crossing == RIVER_CROSSING) m_rollModifiers.emplace_back("crossing", crossing);
    if (crossing == STRAIT_CROSSING) m_rollModifiers.emplace_back("strait", crossing);
}

// ---- Attacks ----

void CBattleSide::Fight(CCombatSide& enemySide, int32_t phase) {
    CBattleSide& enemy = static_cast<CBattleSide&>(enemySide);
    if (phase == 1 && m_state != ARQUEBUSIERS_WITHDRAWN) {
        WithdrawArquebusiers();
        m_state = ARQUEBUSIERS_WITHDRAWN;
    }
    Reorganise(enemy);
    m_attackerOwner.m_set = false;
    m_targetOwner.m_set = false;
    const int32_t modifier = GetModifierTotal();
    const CFixedPoint killFactor = CLandBattle::GetKillFactor();
    for (int32_t k = 0; k < ATTACKING_PLACES; ++k) {
        const int32_t position = GetCentreOutPosition(k);
        CSubUnit* regiment = m_front[position];
        if (regiment) Attack(enemy, regiment, position, modifier, killFactor, phase);
    }
}

const CBattleSide::SOwnerCache& CBattleSide::OwnerOf(SOwnerCache& cache, const CSubUnit* regiment) {
    if (!cache.m_set || cache.m_id != regiment->GetOwnerId()) {
        cache.m_id = regiment->GetOwnerId();
        cache.m_owner = regiment->ResolveOwner();
        cache.m_discipline = cache.m_owner->GetDiscipline();
        cache.m_set = true;
    }
    return cache;
}

void CBattleSide::Attack(CBattleSide& enemy, CSubUnit* regiment, int32_t position, int32_t modifier,
                         CFixedPoint killFactor, int32_t phase) {
    CSubUnit* target = FindTarget(enemy, position, regiment->GetType()->GetManeuver());
    if (!target) {
        regiment->SetTarget(nullptr);
        return;
    }
    const bool shock = phase == 1;
    const int32_t difference =
        shock ? Stat(regiment, CSubUnitType::OFFENSIVE_SHOCK) - Stat(target, CSubUnitType::DEFENSIVE_SHOCK)
              : Stat(regiment, CSubUnitType::OFFENSIVE_FIRE) - Stat(target, CSubUnitType::DEFENSIVE_FIRE);
    const CFixedPoint factor = GetCasualtyFactor(m_die + difference + modifier);
    const CFixedPoint base = regiment->GetBaseAttack(shock);
    CFixedPoint kill = killFactor * factor * base;
    if (regiment->GetType()->GetCategory() == REGIMENT_ARQUEBUSIERS && m_state != ARQUEBUSIERS_WITHDRAWN)
        kill = kill * (base * NDefines::NMilitary::ARQ_FIRST_VOLLEY_MULTIPLIER);
    const SOwnerCache& attacking = OwnerOf(m_attackerOwner, regiment);
    const CCharacter* owner = attacking.m_owner;
    const CFixedPoint targetDiscipline = OwnerOf(m_targetOwner, target).m_discipline;
    if (targetDiscipline > CFixedPoint()) kill = kill / targetDiscipline;
    const CFixedPoint discipline = attacking.m_discipline;
    kill = kill * KILL_SCALE * regiment->GetStrength() * discipline * DAMAGE_SCALE;
    // The roll modifiers do not enter the morale roll.
    const CFixedPoint moraleFactor =
        GetCasualtyFactor(m_die + Stat(regiment, CSubUnitType::OFFENSIVE_MORALE) -
                          Stat(target, CSubUnitType::DEFENSIVE_MORALE));
    const CFixedPoint moraleLoss = owner->GetLandMorale() / CFixedPoint(3) * moraleFactor *
                                   regiment->GetStrength() * discipline * base * DAMAGE_SCALE;
    regiment->SetTarget(target);
    target->AddPendingLosses(kill, moraleLoss);
}

// ---- Losses ----

void CCombatSide::ApplyLosses() {
    // One walk over the regiments: the sums per category do not depend on the order they are taken in.
    CFixedPoint lost[REGIMENT_CATEGORY_COUNT];
    for (CUnit* unit : m_units) {
        for (CSubUnit* regiment : unit->GetRegiments()) {
            const int32_t category = regiment->GetType()->GetCategory();
            if (category >= 0 && category < REGIMENT_CATEGORY_COUNT)
                lost[category] += regiment->ApplyPendingLosses();
        }
    }
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category)
        AddMenLost(category, lost[category]);
}

void CCombatSide::RemoveDeadRegiments() {
    CWorldLists* context = GetWorldLists();
    for (CUnit* unit : m_units.Walk()) {
        // The lines of both sides forget a regiment before its army deletes it.
        for (CSubUnit* regiment : unit->GetRegiments()) {
            if (regiment->GetStrength() <= CFixedPoint() && m_combat) m_combat->RemoveRegiment(regiment);
        }
        unit->RemoveDeadRegiments();
        if (unit->GetRegimentCount() > 0 || !context) continue;
        // An army left without regiments leaves the battle first, so that no side keeps it.
        if (m_combat) m_combat->RemoveUnit(unit, false);
        context->DeleteUnit(unit);
    }
}

CFixedPoint CCombatSide::GetTotalStrength() const {
    CFixedPoint strength;
    return CUnitList(m_units).GetTotalStrength(strength);
}

// ---- The end of a side ----

bool CCombatSide::IsBeaten() const {
    if (m_wipedOut) return true;
    if (GetTotalStrength() < LOWEST_STRENGTH) return true;
    if (!HasFrontTroops()) return true;
    return m_combat && m_combat->IsProlonged() && IsMoraleBroken();
}

void CCombatSide::WipeOut() {
    m_wipedOut = true;
    for (const CUnit* unit : m_units) {
        for (const CSubUnit* regiment : unit->GetRegiments())
            AddMenLost(regiment->GetType()->GetCategory(),
                       regiment->GetMaxTroops() * regiment->GetStrength());
    }
}

void CCombatSide::DestroyArmies() {
    CWorldLists* context = GetWorldLists();
    while (const CListNode<CUnit*>* node = m_units.GetHead()) {
        CUnit* unit = node->GetValue();
        // Out of the combat first: a deleted army must not stay on a side.
        if (m_combat) m_combat->RemoveUnit(unit, false);
        m_units.Remove(unit);
        if (context) context->DeleteUnit(unit);
    }
}

void CCombatSide::Retreat() {
    CWorldLists* context = GetWorldLists();
    const bool rebels = !m_participants.empty() && m_participants.front()->IsRebel();
    while (const CListNode<CUnit*>* node = m_units.GetHead()) {
        CUnit* unit = node->GetValue();
        CProvince* refuge = rebels ? nullptr : unit->FindRetreatProvince(true);
        if (unit->GetCombat().get() == m_combat) {
            unit->ClearCombat();
        } else if (unit->GetSiege().get() == m_combat) {
            unit->ClearSiege();
        }
        RemoveUnit(unit, false);
        if (rebels) {
            // The leader dies in the field unless he leads his clan; his death may take the army with
            // it, so the army is looked up again before it is deleted.
            const CId id = unit->GetId();
            CCharacter* leader = unit->GetLeader();
            if (leader->IsValid() && !leader->IsClanLeader())
                leader->Die(CCharacter::DEATH_IN_BATTLE, CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT,
                            "killed in battle, his rebel army destroyed");
            CUnit* left = dynamic_cast<CUnit*>(FindById(id));
            if (left && context) context->DeleteUnit(left);
            continue;
        }
        if (!refuge) {
            if (context) context->DeleteUnit(unit);
            continue;
        }
        if (GetSessionRole() && GetSessionRole()->IsHost()) {
            const bool mode = GetRandomModeFlag();
            SetRandomModeFlag(true);
            unit->OrderTo(refuge, false);
            SetRandomModeFlag(mode);
        }
        unit->SetRetreating(true);
    }
}
