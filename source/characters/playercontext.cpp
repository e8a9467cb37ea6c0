// CPlayerContext: the installed context of the running world.
#include "source/characters/playercontext.h"

namespace {
CPlayerContext* g_context = nullptr;
}

CPlayerContext* GetPlayerContext() { return g_context; }

void SetPlayerContext(CPlayerContext* context) { g_context = context; }

CCharacter* FindLocalPlayerCharacter() { return g_context ? g_context->GetLocalPlayerCharacter() : nullptr; }
