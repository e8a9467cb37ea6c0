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
