// CSubUnit: a regiment.
#include "source/military/subunit.h"

#include <algorithm>

#include "source/characters/character.h"
#include "source/military/subunittypedatabase.h"

CSubUnit::CSubUnit(const CSubUnitType* type) : m_type(nullptr) { SetType(type); }

CSubUnit::~CSubUnit() = default;

void CSubUnit::SetType(const CSubUnitType* type) {
    m_type = type ? type : CSubUnitTypeDatabase::GetInstance()->GetDefaultType();
}

void CSubUnit::SetStrength(CFixedPoint strength) {
    m_strength = std::min(std::max(strength, CFixedPoint()), CFixedPoint(1));
}

CCharacter* CSubUnit::GetOwner() const { return m_owner ? m_owner : GetNullCharacter(); }
