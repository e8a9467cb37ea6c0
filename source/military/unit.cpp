// CUnit: an army.
#include "source/military/unit.h"

#include "source/characters/character.h"

CUnit::CUnit() = default;

CUnit::~CUnit() = default;

CCharacter* CUnit::GetOwner() const { return m_owner ? m_owner : GetNullCharacter(); }
