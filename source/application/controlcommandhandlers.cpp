// The handler interfaces of the control commands and how the commands find them.
#include "source/application/controlcommandhandlers.h"

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/session/idler.h"
#include "source/application/gamestate.h"

// Finds the objects outside the world that control commands call, by casting the current interface
// state or the object registered under a fixed id; either lookup gives null when nothing fitting
// exists, so callers must test the result.
CControlCommandHandler::~CControlCommandHandler() = default;

void CControlCommandHandler::OnLoadGame(CByteBuffer* data) { delete data; }

CGameSetupHandler::~CGameSetupHandler() = default;

CControlCommandHandler* GetControlCommandHandler() {
    CGameState* state = GetGameState();
    if (!state) return nullptr;
    return dynamic_cast<CControlCommandHandler*>(state->GetInterfaceState());
}

CGameSetupHandler* GetGameSetupHandler() { return dynamic_cast<CGameSetupHandler*>(FindById(GAME_SETUP_ID)); }
