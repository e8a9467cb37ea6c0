// CUnit movement, supply, attrition, reinforcement and retreat: the daily and monthly updates of armies.
#include "source/military/army.h"
#include "source/military/unit.h"

bool CUnit::DailyUpdate() { return true; }

bool CUnit::MonthlyUpdate() { return true; }

bool CUnit::MoveStep() { return true; }

bool CUnit::SetPath(const CList<int32_t>& path, bool replace) {
    if (replace) m_path.Clear();
    for (int32_t id : path) m_path.AddTail(id);
    return true;
}

void CUnit::CancelMovement() {
    m_movementProgress = CFixedPoint();
    m_path.Clear();
}

CFixedPoint CUnit::GetStepCost(CFixedPoint& out, const CProvince* /*province*/) const {
    out = CFixedPoint(1);
    return out;
}

CFixedPoint CUnit::GetNextStepCost(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetSpeed(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CDate CUnit::GetArrivalDate(CDate& out, const CProvince* /*province*/) const {
    out = m_nextArrivalDate;
    return out;
}

bool CUnit::CanMoveTo(const CProvince* province) const { return MayEnter(province); }

bool CUnit::CanEnterAgainst(const CProvince* /*province*/) const { return true; }

CFixedPoint CUnit::GetAttritionLevel(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::ApplyAttrition(CFixedPoint& out, bool* deleted) {
    out = CFixedPoint();
    if (deleted) *deleted = false;
    return out;
}

bool CUnit::HasSupplyLine() const { return true; }

bool CUnit::IsInHostileLand() const { return false; }

CFixedPoint CUnit::GetReinforceFactor(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CProvince* CUnit::FindRetreatProvince(bool /*random*/) { return nullptr; }

bool CUnit::EnemyStillInBattle() const { return false; }

bool CUnit::LeaveCombat() {
    ClearCombat();
    return true;
}

bool CUnit::CanLeaveCombat() const { return true; }

std::string CArmy::GetAttritionTooltip() const { return std::string(); }

CFixedPoint CArmy::Reinforce(CFixedPoint& out, bool /*flag*/) {
    out = CFixedPoint();
    return out;
}

CFixedPoint CArmy::Reinforce(CFixedPoint& out) { return Reinforce(out, false); }

CFixedPoint CArmy::GetReinforceRate(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}
