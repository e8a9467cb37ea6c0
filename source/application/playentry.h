// The in-game screen as `kalgame play=<id>` enters it after the loading, for the program and for the
// benchmarks that play the sample world in a window.
#pragma once

#include <string>

class CApplication;
class CGameScreenState;
struct SPlayOptions;

// The save loaded when the options name one, the front end's and the in-game sprites loaded and the
// in-game screen, playing the options' character with their frame limit and screenshot, requested as the
// application's next interface state (it becomes current, and starts the game, in the next frame). The
// screen, owned by the application; null with the error when the save cannot be loaded.
CGameScreenState* EnterPlayScreen(CApplication& application, const SPlayOptions& options, std::string& error);
