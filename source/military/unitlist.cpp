// CUnitList: sums and tests over a list of armies.
#include "source/military/unitlist.h"
#include "source/world/worldlists.h"

#include <vector>

#include "source/characters/character.h"
#include "source/military/unit.h"

namespace {

// One army value summed over the armies the filter keeps; `out` holds the sum as well.
template <typename Keep, typename Value>
CFixedPoint SumOver(const CList<CUnit*>& units, CFixedPoint& out, Keep keep, Value value) {
    // Cleared first, so whatever the caller left in it does not count, and an empty list or one
    // with no army kept gives 0.
    out = CFixedPoint();
    // Scratch space for the value of one army. Handing `out` to the getter instead would let it
    // overwrite the running sum.
    CFixedPoint part;
    for (const CUnit* unit : units) {
        if (keep(unit)) out += value(unit, part);
    }
    return out;
}

// The filter for sums that leave nothing out.
bool AnyArmy(const CUnit* /*unit*/) { return true; }

CFixedPoint Strength(const CUnit* unit, CFixedPoint& part) { return unit->GetTotalStrength(part); }

CFixedPoint EffectiveStrength(const CUnit* unit, CFixedPoint& part) {
    return unit->GetEffectiveStrength(part);
}

}  // namespace

CFixedPoint CUnitList::GetTotal(CFixedPoint& out, int32_t category) const {
    return SumOver(m_units, out, AnyArmy, [category](const CUnit* unit, CFixedPoint& part) {
        return unit->GetTotal(part, category);
    });
}

CFixedPoint CUnitList::GetTotalStrength(CFixedPoint& out) const {
    return SumOver(m_units, out, AnyArmy, Strength);
}

CFixedPoint CUnitList::GetSnapshotStrength(CFixedPoint& out) const {
    return SumOver(m_units, out, AnyArmy,
                   [](const CUnit* unit, CFixedPoint& part) { return unit->GetSnapshotStrength(part); });
}

CFixedPoint CUnitList::GetArmyStrength(CFixedPoint& out) const {
    // Same value as GetTotalStrength, but units for which IsArmy is false add nothing.
    return SumOver(
        m_units, out, [](const CUnit* unit) { return unit->IsArmy(); }, Strength);
}

CFixedPoint CUnitList::ApplyPendingLosses(CFixedPoint& out, int32_t category) const {
    // Has its own loop because SumOver hands the armies over as const, while this call acts on
    // each of them as well as returning an amount.
    out = CFixedPoint();
    CFixedPoint part;
    for (CUnit* unit : m_units) out += unit->ApplyPendingLosses(part, category);
    return out;
}

int32_t CUnitList::CountRegimentsOfCategory(int32_t category) const {
    int32_t count = 0;
    // Counts in every listed unit, without the IsArmy test that CountRegiments makes.
    for (const CUnit* unit : m_units) count += unit->CountRegimentsOfCategory(category);
    return count;
}

int32_t CUnitList::CountRegiments(const CCharacter* owner) const {
    int32_t count = 0;
    for (const CUnit* unit : m_units) {
        if (unit->IsArmy() && (!owner || unit->GetOwner() == owner)) count += unit->GetRegimentCount();
    }
    return count;
}

int32_t CUnitList::CountSnapshotRegiments() const {
    int32_t count = 0;
    for (const CUnit* unit : m_units) {
        // Reads each army's snapshot and not its present regiments, so the result depends on when
        // TakeSnapshots and ClearSnapshots were last called.
        if (unit->IsArmy()) count += unit->GetSnapshot().GetLiveCount();
    }
    return count;
}

bool CUnitList::AllHostileTo(const CUnit* army) const {
    // An empty list is refused here, as the loop below would otherwise answer true for it.
    if (!army || !m_units.GetHead()) return false;
    for (const CUnit* unit : m_units) {
        if (!unit->CanFight(army)) return false;
    }
    return true;
}

CFixedPoint CUnitList::GetWeightedMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    CFixedPoint sum;
    int32_t regiments = 0;
    CFixedPoint morale;
    for (const CUnit* unit : m_units) {
        if (!unit->IsArmy()) continue;
        // Weighted by regiments: 2 regiments at 0.5 and 6 at 0.9 give 6.4 / 8 = 0.8, where a plain
        // mean of the two armies would give 0.7.
        sum += CFixedPoint(unit->GetRegimentCount()) * unit->GetAverageMorale(morale);
        regiments += unit->GetRegimentCount();
    }
    // Without any regiments the division is skipped and the result stays 0.
    if (regiments > 0) out = sum / CFixedPoint(regiments);
    return out;
}

CFixedPoint CUnitList::GetNonCavalryMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    CFixedPoint sum;
    int32_t regiments = 0;
    CFixedPoint morale;
    for (const CUnit* unit : m_units) {
        // Units that are not armies count 0 and are skipped together with all-cavalry armies, so
        // their morale is not asked for. The weight is the non-cavalry count alone: 3 regiments at
        // 0.4 and 1 at 0.8 give 2.0 / 4 = 0.5.
        const int32_t count = unit->IsArmy() ? unit->CountNonCavalryRegiments() : 0;
        if (count <= 0) continue;
        sum += unit->GetNonCavalryMorale(morale) * CFixedPoint(count);
        regiments += count;
    }
    if (regiments > 0) out = sum / CFixedPoint(regiments);
    return out;
}

CFixedPoint CUnitList::GetClanEffectiveStrength(CFixedPoint& out, const CCharacter* character) const {
    // The character must not be null when the list holds armies, since the filter dereferences it.
    // Clans are compared by pointer.
    return SumOver(
        m_units, out,
        [character](const CUnit* unit) { return unit->GetOwner()->GetClan() == character->GetClan(); },
        EffectiveStrength);
}

CFixedPoint CUnitList::GetHostileStrength(CFixedPoint& out, const CCharacter* character) const {
    // Hostility is asked of each army's owner towards the character, not the other way round. The
    // two hostile tallies below use the same test.
    return SumOver(
        m_units, out, [character](const CUnit* unit) { return unit->GetOwner()->IsHostileTo(character); },
        Strength);
}

CFixedPoint CUnitList::GetHostileEffectiveStrength(CFixedPoint& out, const CCharacter* character) const {
    return SumOver(
        m_units, out, [character](const CUnit* unit) { return unit->GetOwner()->IsHostileTo(character); },
        EffectiveStrength);
}

int32_t CUnitList::CountHostileRegiments(const CCharacter* character) const {
    int32_t count = 0;
    for (const CUnit* unit : m_units) {
        if (unit->GetOwner()->IsHostileTo(character)) count += unit->GetRegimentCount();
    }
    return count;
}

// Const covers only the view itself: the armies are changed, and the list behind it may become
// shorter.
void CUnitList::RemoveDeadRegimentsAll() const {
    // Deleting an army takes it out of this list: walk a copy.
    std::vector<CUnit*> units;
    for (CUnit* unit : m_units) units.push_back(unit);
    CWorldLists* context = GetWorldLists();
    for (CUnit* unit : units) {
        unit->RemoveDeadRegiments();
        // Tested after the removal, so an army that was already empty goes as well. Without world
        // lists the dead regiments are still removed, but the empty army stays.
        if (unit->GetRegimentCount() == 0 && context) context->DeleteUnit(unit);
    }
}

bool CUnitList::CanMerge() const {
    const CListNode<CUnit*>* head = m_units.GetHead();
    // One army alone has nothing to merge with, so fewer than two is refused.
    if (!head || m_units.GetLiveCount() < 2) return false;
    const CUnit* first = head->GetValue();
    // The first army is compared with itself too, which passes, and so gets the same combat and
    // retreat tests as the rest. Owners are not compared here; CMergeUnitsCommand does that before
    // calling.
    for (const CUnit* unit : m_units) {
        if (unit->IsInCombat() || unit->IsRetreating() || unit->GetLocation() != first->GetLocation() ||
            unit->IsArmy() != first->IsArmy())
            return false;
    }
    return true;
}

void CUnitList::TakeSnapshots() const {
    // Replaces nothing in the list itself; the snapshots are kept by the armies, where
    // GetSnapshotStrength and CountSnapshotRegiments read them.
    for (CUnit* unit : m_units) unit->TakeSnapshot();
}

void CUnitList::ClearSnapshots() const {
    for (CUnit* unit : m_units) unit->ClearSnapshot();
}
