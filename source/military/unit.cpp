// CUnit: an army and the regiments it carries.
#include "source/military/unit.h"

#include "source/characters/character.h"
#include "source/military/subunit.h"

CUnit::CUnit() = default;

CUnit::~CUnit() {
    for (CSubUnit* regiment : m_regiments) delete regiment;
}

CCharacter* CUnit::GetOwner() const { return m_owner ? m_owner : GetNullCharacter(); }

void CUnit::AddSubUnit(CSubUnit* regiment) {
    if (!regiment || m_regiments.Contains(regiment)) return;
    m_regiments.AddTail(regiment);
    regiment->SetUnit(this);
}

bool CUnit::RemoveSubUnit(CSubUnit* regiment) {
    if (!m_regiments.Remove(regiment)) return false;
    if (regiment->GetUnit() == this) regiment->SetUnit(nullptr);
    return true;
}

CFixedPoint CUnit::GetTotalStrength() const {
    CFixedPoint total;
    for (const CSubUnit* regiment : m_regiments) total += regiment->GetStrength();
    return total;
}

CUnit* CUnit::GetPlaceholderUnit() {
    // Never deleted: references to it may outlive every world.
    static CUnit* const placeholder = new CUnit();
    return placeholder;
}

CCharacter* CUnit::GetLeader() const { return m_leader ? m_leader : GetNullCharacter(); }

bool CUnit::CanFight(const CUnit* other) const {
    if (!other || other == this || other->GetOwner() == GetOwner()) return false;
    const std::shared_ptr<CCombat> mine = GetCombat();
    const std::shared_ptr<CCombat> theirs = other->GetCombat();
    if (mine && theirs && mine != theirs) return false;
    return GetOwner()->IsHostileTo(other->GetOwner());
}

CFixedPoint CUnit::GetAverageMorale() const {
    int64_t total = 0;
    int32_t count = 0;
    for (const CSubUnit* regiment : m_regiments) {
        total += regiment->GetMorale().GetRaw();
        ++count;
    }
    return count ? CFixedPoint::FromRaw(static_cast<int32_t>(total / count)) : CFixedPoint();
}
