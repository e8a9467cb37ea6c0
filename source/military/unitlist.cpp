// CUnitList: sums and tests over a list of armies.
#include "source/military/unitlist.h"

#include "source/military/unit.h"

namespace {
CFixedPoint Zero(CFixedPoint& out) {
    out = CFixedPoint();
    return out;
}
}  // namespace

CFixedPoint CUnitList::GetTotal(CFixedPoint& out, int32_t /*category*/) const { return Zero(out); }
CFixedPoint CUnitList::GetTotalStrength(CFixedPoint& out) const { return Zero(out); }
CFixedPoint CUnitList::GetSnapshotStrength(CFixedPoint& out) const { return Zero(out); }
CFixedPoint CUnitList::GetArmyStrength(CFixedPoint& out) const { return Zero(out); }
CFixedPoint CUnitList::ApplyPendingLosses(CFixedPoint& out, int32_t /*category*/) const { return Zero(out); }
int32_t CUnitList::CountRegimentsOfCategory(int32_t /*category*/) const { return 0; }
int32_t CUnitList::CountRegiments(const CCharacter* /*owner*/) const { return 0; }
int32_t CUnitList::CountSnapshotRegiments() const { return 0; }
bool CUnitList::AllHostileTo(const CUnit* /*army*/) const { return false; }
CFixedPoint CUnitList::GetWeightedMorale(CFixedPoint& out) const { return Zero(out); }
CFixedPoint CUnitList::GetNonCavalryMorale(CFixedPoint& out) const { return Zero(out); }
CFixedPoint CUnitList::GetClanEffectiveStrength(CFixedPoint& out, const CCharacter* /*character*/) const {
    return Zero(out);
}
CFixedPoint CUnitList::GetHostileStrength(CFixedPoint& out, const CCharacter* /*character*/) const {
    return Zero(out);
}
CFixedPoint CUnitList::GetHostileEffectiveStrength(CFixedPoint& out, const CCharacter* /*character*/) const {
    return Zero(out);
}
int32_t CUnitList::CountHostileRegiments(const CCharacter* /*character*/) const { return 0; }
void CUnitList::RemoveDeadRegimentsAll() const {}
bool CUnitList::CanMerge() const { return false; }
void CUnitList::TakeSnapshots() const {}
void CUnitList::ClearSnapshots() const {}
