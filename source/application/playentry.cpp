// The in-game screen's entry after the loading.
#include "source/application/playentry.h"

#include "brennagardlib/gfxtypes/gfxtype.h"
#include "source/application/gamerunner.h"
#include "source/application/gamescreen.h"
#include "source/application/qz_application.h"
#include "source/application/runoptions.h"
#include "source/mapgraphics/gamegraphics.h"

CGameScreenState* EnterPlayScreen(CApplication& application, const SPlayOptions& options,
                                  std::string& error) {
    if (!options.load.empty() && !LoadSaveGame(options.load, error)) return nullptr;
    if (CGameGraphics* graphics = application.GetGraphics()) {
        graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
        graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
    }
    auto* screen = new CGameScreenState(application, false);
    screen->SetPlayCharacter(options.character);
    screen->SetFrameLimit(options.frames);
    screen->SetShotBeforeEnd(options.shot);
    application.SetNextIdler(screen);
    return screen;
}
