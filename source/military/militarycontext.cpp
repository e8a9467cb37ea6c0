// CMilitaryContext: the installed context of the running world.
#include "source/military/militarycontext.h"

namespace {
CMilitaryContext* g_context = nullptr;
}

CMilitaryContext* GetMilitaryContext() { return g_context; }

void SetMilitaryContext(CMilitaryContext* context) { g_context = context; }
