// The in-game screen's entry after the loading.
#include "source/application/playentry.h"

#include "source/application/gamerunner.h"
#include "source/application/gamescreen.h"
#include "source/application/qz_application.h"
#include "source/application/runoptions.h"

// A failed load returns before the screen is allocated, so the application's next idler stays as
// it was. An empty load option skips loading. The setters come before SetNextIdler, so the screen
// is handed over fully configured.
CGameScreenState* EnterPlayScreen(CApplication& application, const SPlayOptions& options,
                                  std::string& error) {
    if (!options.load.empty() && !LoadSaveGame(options.load, error)) return nullptr;
    auto* screen = new CGameScreenState(application, false);
    screen->SetPlayCharacter(options.character);
    screen->SetFrameLimit(options.frames);
    screen->SetShotBeforeEnd(options.shot);
    screen->SetTutorialNumber(options.tutorial);
    application.SetNextIdler(screen);
    return screen;
}
