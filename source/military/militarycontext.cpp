// CMilitaryContext: the installed context of the running world.
#include "source/military/militarycontext.h"

#include "brennagardlib/session/order.h"
#include "source/military/combatmanager.h"
#include "source/military/war.h"

namespace {
// Borrowed, not owned: installing another context overwrites the pointer and deletes nothing.
CMilitaryContext* g_context = nullptr;
}

// The war arrives by value and dies with this call, so pointers a caller kept to it dangle.
CWar* CMilitaryContext::AddWar(std::unique_ptr<CWar> /*war*/) { return nullptr; }

void CMilitaryContext::NewUnitArrived(CUnit* unit, CProvince* province) {
    if (CCombatManager* manager = GetCombatManager()) manager->NewUnitArrived(unit, province);
}

// Callers must not touch the command after posting it.
void CMilitaryContext::PostCommand(CCommand* command) { delete command; }

CMilitaryContext* GetMilitaryContext() { return g_context; }

void SetMilitaryContext(CMilitaryContext* context) { g_context = context; }
