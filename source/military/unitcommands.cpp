// The military orders: the player's order on a province (CUnit::OrderTo) and the army order tests.
#include "source/military/unit.h"

void CUnit::OrderTo(CProvince* /*province*/, bool /*append*/) {}

bool CUnit::CanBeOrdered() const { return m_retreating || (!IsInCombat() && GetRegimentCount() > 0); }
