// The program entry of kalgame: reads the command line, runs the shared start-up (platform services, log
// files, settings, mod, localisation), creates the application with its main window, refuses hardware
// that cannot run the game, loads the game and runs the main loop. main owns the platform services and
// the application and ends every failed start-up with the orderly shut-down. `kalgame devview` starts
// the developer view instead: the map with the GUI over it as the first interface state; `kalgame
// play=<id>` the in-game screen, playing the character. `replay=<script>` plays a script of input into
// the program (see CInputReplay); `seed=<n>` seeds the games started from the menus. Every run logs its
// start-up timings to "game.log". `kalgame nudge` opens the nudge tool, which places the map's objects
// of every province and saves the positions file. `lobby=offline` opens the lobby windows without a
// server; `lobby=ADDRESS[:PORT]` names the lobby server of the run.
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/platform/window.h"
#include "source/application/devviewstate.h"
#include "source/application/gamerunner.h"
#include "source/application/inputreplay.h"
#include "source/application/playentry.h"
#include "source/application/programstartup.h"
#include "source/application/qz_application.h"
#include "source/application/runoptions.h"
#include "source/application/startup.h"
#include "source/application/startuptimings.h"
#include "source/mapgraphics/gamegraphics.h"

namespace {

const char* const SOURCE = "main";

// The hardware checks after the main window exists: too little video memory only warns; a pixel shader
// below 2.0 refuses to start (false).
bool CheckGraphicsHardware(CApplication& application) {
    const CGraphicsSettings& graphics = application.GetGraphicsSettings();
    if (graphics.GetVideoMemory() < MIN_VIDEO_MEMORY_MB) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have "
                                                     << graphics.GetVideoMemory() << "." << std::endl;
        platform::MessageBox(
            application.GetWindow(),
            "128MB of video memory is required to run this game!\n However the game will start "
            "but this may cause instability and reduced graphics preformance.",
            "Warning", platform::MB_OK);
    }
    if (graphics.GetPixelShaderVersion() < MIN_PIXEL_SHADER_VERSION) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
            << "ERROR, this game require PixelShader 2.0 or higher to run." << std::endl;
        platform::MessageBox(application.GetWindow(), "This game require PixelShader 2.0 or higher to run.",
                             "Error", platform::MB_OK);
        return false;
    }
    return true;
}

// The developer view after the loading: the save loaded when one is asked for, the front end's sprites
// (the settings window's) loaded and the view requested as the first interface state; then the main
// loop. 1 when the save cannot be loaded, there is no map to show or a requested screenshot was not
// written.
int RunDevView(CApplication& application, const SDevViewOptions& options) {
    std::string error;
    if (!options.load.empty() && !LoadSaveGame(options.load, error)) {
        std::fprintf(stderr, "kalgame: %s\n", error.c_str());
        return 1;
    }
    if (!application.GetGraphics() || !application.GetGraphicalMap()) {
        std::fprintf(stderr, "kalgame: devview has no map to show\n");
        return 1;
    }
    application.GetGraphics()->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
    // The map's in-game types (arrows, panels' sprites) are wanted while a game is played.
    if (options.player >= 0) application.GetGraphics()->LoadTypesOfPhase(GFX_LOAD_INGAME);
    CDevViewState::SResult result;
    CDevViewState* view = new CDevViewState(*application.GetGraphics(), *application.GetGraphicalMap(),
                                            application.GetGui(), options.shotFrames, &result);
    CDevViewState::SPlay play;
    play.player = options.player;
    play.days = options.days;
    // Commands that executed ones post run in the next passes (a start posts the first day's).
    play.executeCommands = [&application] {
        for (int pass = 0; pass < 4; ++pass) application.ExecuteSessionCommands();
    };
    view->SetPlay(play);
    application.SetNextIdler(view);
    for (const std::string& key : options.keys) view->PressKey(key);
    const int code = application.Run();
    if (options.shotFrames > 0 && result.shotPath.empty()) {
        std::fprintf(stderr, "kalgame: no screenshot was written after %d frames\n", result.frames);
        return 1;
    }
    return code;
}

// The in-game screen after the loading (see EnterPlayScreen), then the main loop. 1 when the save cannot
// be loaded.
int RunPlay(CApplication& application, const SPlayOptions& options) {
    std::string error;
    if (!EnterPlayScreen(application, options, error)) {
        std::fprintf(stderr, "kalgame: %s\n", error.c_str());
        return 1;
    }
    return application.Run();
}

// Start-up and the main loop: the loop's exit code (0), or 1 for a start-up that fails. The caller shuts
// the program down in order either way.
// The script of a `replay=<script>` argument; empty without one.
std::string FindReplayScript(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument.compare(0, 7, "replay=") == 0) return argument.substr(7);
    return std::string();
}

int StartAndRun(const SCommandLine& commandLine, const SDevViewOptions* devView, const SPlayOptions* play,
                const std::string& replayScript, const int32_t* newGameSeed, CStartupTimings& timings,
                std::unique_ptr<CWinSystem>& system, std::unique_ptr<CApplication>& application) {
    // The load the menus time is the whole start-up, from here.
    int64_t loadStart = 0;
    platform::QueryCounter(loadStart);
    const SStartupOptions options = ParseStartupOptions(commandLine.arguments);
    // The window layer starts first: the graphics probe at the end of reading the settings looks at the
    // displays it opens.
    platform::InitWindowSystem(platform::EWindowBackend::Sdl);
    if (!StartProgram(options, GetModOption(commandLine.full), system)) return 1;

    application = std::make_unique<CApplication>(system.get(), CGameSettings::GetInstance());
    application->StartLoadTiming(loadStart);
    if (newGameSeed) application->SetNewGameSeed(*newGameSeed);
    // `kalgame nudge`: the menus hand over to the nudge tool.
    std::istringstream words(commandLine.arguments);
    for (std::string word; words >> word;) {
        if (word == "nudge" || word == "-nudge") application->SetNudgeAtStart(true);
        // `lobby=offline` logs in to the lobby windows without a server; `lobby=ADDRESS[:PORT]` names the
        // lobby server of this run.
        if (word == "lobby=offline") {
            application->SetLobbyOffline(true);
        } else if (word.compare(0, 6, "lobby=") == 0 && word.size() > 6) {
            CGameSettings::GetInstance()->SetServerAddress(word.substr(6));
        }
    }
    if (!CheckGraphicsHardware(*application)) return 1;
    LoadApplication(*application);
    std::unique_ptr<CInputReplay> replay;
    if (!replayScript.empty()) {
        replay = std::make_unique<CInputReplay>(*application);
        if (!replay->Load(replayScript)) {
            std::fprintf(stderr, "kalgame: cannot read the replay script %s\n", replayScript.c_str());
            return 1;
        }
    }
    CApplication* const app = application.get();
    CInputReplay* const script = replay.get();
    application->SetFrameHook([app, script, &timings](bool afterUpdate) {
        timings.OnFrame(*app, afterUpdate);
        if (script) script->OnFrame(afterUpdate);
    });
    // The script ends with this function: the hook goes before it.
    struct SHookRemover {
        CApplication* application;
        ~SHookRemover() { application->SetFrameHook(nullptr); }
    } remover{app};
    if (devView) return RunDevView(*application, *devView);
    if (play) return RunPlay(*application, *play);
    return application->Run();
}

}  // namespace

int main(int argc, char** argv) {
    CStartupTimings timings(CStartupTimings::Clock::now());
    std::unique_ptr<CWinSystem> system;
    std::unique_ptr<CApplication> application;
    const SCommandLine commandLine = JoinCommandLine(argc, argv);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    SDevViewOptions devView;
    const bool isDevView = IsDevViewCommand(arguments);
    std::string error;
    if (isDevView && !ParseDevViewOptions(arguments, devView, error)) {
        std::fprintf(stderr, "kalgame: %s; %s\n", error.c_str(), GetDevViewUsage());
        return 2;
    }
    const SDevViewOptions* devViewOptions = isDevView ? &devView : nullptr;
    SPlayOptions play;
    const bool isPlay = IsPlayCommand(arguments);
    if (isPlay && !ParsePlayOptions(arguments, play, error)) {
        std::fprintf(stderr, "kalgame: %s; %s\n", error.c_str(), GetPlayUsage());
        return 2;
    }
    const SPlayOptions* playOptions = isPlay ? &play : nullptr;
    const std::string replayScript = FindReplayScript(arguments);
    bool hasSeed = false;
    int32_t seed = 0;
    if (!FindNewGameSeed(arguments, hasSeed, seed, error)) {
        std::fprintf(stderr, "kalgame: %s\n", error.c_str());
        return 2;
    }
    const int32_t* newGameSeed = hasSeed ? &seed : nullptr;
    return RunAndShutDown(system, application,
                          [&commandLine, devViewOptions, playOptions, &replayScript, newGameSeed, &timings,
                           &system, &application] {
                              return StartAndRun(commandLine, devViewOptions, playOptions, replayScript,
                                                 newGameSeed, timings, system, application);
                          });
}
