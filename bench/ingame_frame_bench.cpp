// The in-game screen's work per frame: its own steps alone (frame timing, the selection queues, control
// groups, the pause display and the music choice, on a host that does no world work, with twenty
// selected units and the game running), then with the sample interface bound and drawn; and the whole
// frame of the sample world played in a 1280 x 720 window on OpenGL (under xvfb-run), as `kalgame
// play=<id>` plays it: the aim is at least 30 frames a second. Then the frame of the game reached through
// the menus, with its top bar, message log and a selected army, against the bare terrain frame of the
// same window: the aim is at least half its rate; and that frame with the province panel open instead of
// the army: the aim is at least 0.8 of the menu route's rate; with the domain or the military view open,
// at least 0.8 of the bare terrain frame's. Last, the battle save reached the same way with the lord's
// host picked and the battle window open, against the same screen with nothing picked: the aim is at
// least 0.8 of that bare rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/benchnullgui.h"
#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamescreen.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/inputreplay.h"
#include "source/application/playentry.h"
#include "source/application/programstartup.h"
#include "source/application/qz_application.h"
#include "source/application/runoptions.h"
#include "source/application/startup.h"
#include "source/application/timecommands.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/combatview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/outliner.h"
#include "source/ingame/provinceview.h"
#include "source/ingame/view.h"
#include "source/map/province.h"
#include "source/map/selectable.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconframe.h"
#include "source/mapgraphics/mapviewstate.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/sampleworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A clock that moves on by a sixtieth of a second at every reading.
class CSteppingClock : public CNullClock {
public:
    double GetTime() override { return m_now += 1.0 / 60.0; }

private:
    double m_now = 1.0;
};

// The quiet host, with the game clock counted and the music audible.
class CIdleHost : public CQuietGameIdlerHost {
public:
    void UpdateClock(float seconds) override { m_time += seconds; }
    bool IsMusicAudible() const override { return true; }
    float m_time = 0.0f;
};

class CUnitStandIn : public CSelectable {
public:
    int32_t GetSelectableKind() const override { return KIND_ARMY; }
    bool IsSelectable() const override { return true; }
    std::string GetTooltip(const STooltipContext&) const override { return ""; }
    void OnSelected(CSelectionList&) override {}
    std::string GetSelectableName() const override { return "unit"; }
};

void BM_InGameFrame(benchmark::State& state) {
    CIdleHost host;
    CSteppingClock clock;
    CSilentMusicPlayer music;
    CGameIdler idler(host, clock, false, &music);
    idler.SetMusicLists({"music/Calm/a.ogg", "music/Calm/b.ogg"}, {});
    idler.Init();
    idler.TogglePauseRequest();
    std::vector<CUnitStandIn> units(20);
    for (CUnitStandIn& unit : units) idler.Select(&unit);
    idler.RecallControlGroup(1, true);
    int32_t frame = 0;
    for (auto _ : state) {
        // Every tenth frame the player recalls his group, so that the selection changes as in play.
        if (++frame % 10 == 0) idler.RecallControlGroup(1, false);
        idler.Update(true);
        benchmark::DoNotOptimize(idler.GetSmoothedFrameSeconds());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The host of the whole frame on the null back end: a player, a date that moves on a day per frame, the
// game at top speed.
class CDrawingHost : public CIdleHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    void GetDate(CDate& out) const override { out = date; }
    int32_t GetGameSpeed() const override { return 4; }
    CGraphics* GetGraphics() const override { return graphics; }
    void UpdateClock(float seconds) override {
        CIdleHost::UpdateClock(seconds);
        date = CDate(date.GetRaw() + 24);
    }
    CCharacter* player = nullptr;
    CGraphics* graphics = nullptr;
    CDate date = CDate("1560.1.1");
};

// The screen's whole frame on the null back end at 1280 x 720: the sample "main" and "menu" windows
// bound, the top bar refreshed (a new date every frame), the GUI's update and draw calls recorded, the
// selection of twenty units, the game running at top speed. The map and the AI have no share here.
void BM_InGameFrameWithInterface(benchmark::State& state) {
    benchnullgui::SNullGui null({"main.gui"});
    CGraphics& graphics = null.graphics;
    CGui& gui = null.gui;
    CCharacter player(true);
    player.SetWealth(CFixedPoint::FromRaw(123456));
    CDrawingHost host;
    host.player = &player;
    host.graphics = &graphics;
    CSteppingClock clock;
    CSilentMusicPlayer music;
    CGameIdler idler(host, clock, false, &music);
    idler.SetGui(&gui);
    idler.Init();
    idler.BindMainInterface();
    idler.TogglePauseRequest();
    std::vector<CUnitStandIn> units(20);
    for (CUnitStandIn& unit : units) idler.Select(&unit);
    CGuiEventQueue queue;
    for (auto _ : state) {
        gui.Update(nullptr, nullptr, queue);
        idler.Update(true);
        benchmark::DoNotOptimize(graphics.GetDrawCount(1));
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same frame with the HUD panels: the outliner open (its per-frame sync of every category) and the
// alert row testing its conditions; it should cost at most 1.25 times the frame without them.
void BM_InGameFrameWithHudPanels(benchmark::State& state) {
    benchnullgui::SNullGui null({"main.gui", "outliner.gui", "alerts.gui", "armies.gui"});
    CGraphics& graphics = null.graphics;
    CGui& gui = null.gui;
    CCharacter player(true);
    player.SetWealth(CFixedPoint::FromRaw(123456));
    CDrawingHost host;
    host.player = &player;
    host.graphics = &graphics;
    CSteppingClock clock;
    CSilentMusicPlayer music;
    CGameIdler idler(host, clock, false, &music);
    idler.SetGui(&gui);
    idler.Init();
    idler.BindMainInterface();
    idler.CreateHudPanels();
    if (COutliner* outliner = idler.GetOutliner()) outliner->Open();
    idler.TogglePauseRequest();
    std::vector<CUnitStandIn> units(20);
    for (CUnitStandIn& unit : units) idler.Select(&unit);
    CGuiEventQueue queue;
    for (auto _ : state) {
        gui.Update(nullptr, nullptr, queue);
        idler.Update(true);
        benchmark::DoNotOptimize(graphics.GetDrawCount(1));
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["outliner_open"] = idler.GetOutliner() && idler.GetOutliner()->IsOpen() ? 1 : 0;
}

namespace fs = std::filesystem;

// The sample world's character that the benchmark plays (as the screen tests play him).
constexpr int32_t kPlayedCharacter = 9;

// The program started on a copy of the sample world in a window on OpenGL, as kalgame starts: the copy
// as the working directory with its settings at 1280 x 720 (no vertical sync: the frame's work is
// measured, not a wait for the display), the program's start-up, the application and its loading. One for
// the process; the program's orderly end undoes it.
class CSampleProgram {
public:
    // The copy in the temporary folder of the name; `prepare` adds to it before the start.
    CSampleProgram(const std::string& folderName, const std::function<void(const fs::path&)>& prepare)
        : m_previous(fs::current_path()) {
        if (!std::getenv("DISPLAY")) {
            m_error = "no display: run under xvfb-run";
            return;
        }
        m_folder = fs::temp_directory_path() / folderName;
        fs::remove_all(m_folder);
        CopySampleWorld(m_folder);
        WriteSettings();
        if (prepare) prepare(m_folder);
        fs::current_path(m_folder);
        try {
            StartApplication();
        } catch (const CException& e) {
            m_error = "the start-up failed: " + e.GetDescription();
        } catch (const std::exception& e) {
            m_error = std::string("the start-up failed: ") + e.what();
        }
    }
    virtual ~CSampleProgram() {
        if (m_application) m_application->SetFrameHook(nullptr);
        if (m_system || m_application) ShutDownProgram(m_system, m_application);
        fs::current_path(m_previous);
        std::error_code error;
        if (!m_folder.empty()) fs::remove_all(m_folder, error);
    }
    CSampleProgram(const CSampleProgram&) = delete;
    CSampleProgram& operator=(const CSampleProgram&) = delete;

    // Why the world cannot be played; empty when it can.
    const std::string& GetError() const { return m_error; }
    CApplication& GetApplication() { return *m_application; }
    CGameScreenState& GetScreen() { return *m_screen; }

protected:
    fs::path m_folder;
    std::unique_ptr<CApplication> m_application;
    CGameScreenState* m_screen = nullptr;
    std::string m_error;

private:
    // The sample settings with the screen size and the vertical sync of the benchmark.
    void WriteSettings() const {
        std::ifstream in(m_folder / "settings.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"x=1024", "x=1280"},
                                       {"y=768", "y=720"},
                                       {"fullScreen=no", "fullScreen=no\nvsync=no"}}) {
            const size_t at = text.find(from);
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        std::ofstream(m_folder / "bench_settings.txt", std::ios::binary) << text;
    }
    void StartApplication() {
        // As kalgame's entry: the window layer first, then the program's start-up, the application and
        // its loading.
        if (platform::InitWindowSystem(platform::EWindowBackend::Sdl) != platform::EWindowBackend::Sdl) {
            m_error = "SDL cannot open the display";
            return;
        }
        SStartupOptions options;
        options.settingsFile = "bench_settings.txt";
        if (!StartProgram(options, std::string(), m_system)) {
            m_error = "the program's start-up failed (see logs/system.log in " + m_folder.string() + ")";
            return;
        }
        m_application = std::make_unique<CApplication>(m_system.get(), CGameSettings::GetInstance());
        LoadApplication(*m_application);
        CGameGraphics* graphics = m_application->GetGraphics();
        if (!graphics || !graphics->GetDevice() ||
            graphics->GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl)
            m_error = "no OpenGL 3.3 core device";
    }

    fs::path m_previous;
    std::unique_ptr<CWinSystem> m_system;
};

// The sample world played as `kalgame play=<id>` plays it: the in-game screen entered, which starts the
// game as the character. Then the player's first province is selected, the pause lifted and the speed
// raised to the top by the speed commands.
class CPlayedSampleWorld : public CSampleProgram {
public:
    CPlayedSampleWorld() : CSampleProgram("brennagard_ingame_frame_bench", nullptr) {
        if (m_error.empty()) Play();
    }

private:
    void Play() {
        SPlayOptions play;
        play.character = kPlayedCharacter;
        std::string error;
        m_screen = EnterPlayScreen(*m_application, play, error);
        if (!m_screen) {
            m_error = error;
            return;
        }
        // The screen becomes current at the end of the first frame and starts the game.
        m_application->RunFrame(true);
        CGameState* state = GetGameState();
        if (m_application->GetCurrentIdler() != m_screen || !state || !state->IsGameStarted()) {
            m_error = "the game did not start as character " + std::to_string(kPlayedCharacter);
            return;
        }
        CCharacter* player = state->GetPlayerCharacter();
        if (CProvince* first = player ? player->GetDemesne().GetFirstProvince() : nullptr)
            m_screen->Select(first);
        if (m_screen->IsPaused()) m_screen->TogglePauseRequest();
        for (int32_t step = 0; step < 10; ++step) {
            const int32_t speed = state->GetSpeed();
            CGameState::PostCommand(new CIncreaseGameSpeedCommand());
            m_application->ExecuteSessionCommands();
            if (state->GetSpeed() == speed) break;
        }
        if (m_screen->GetSelectionCount() == 0) m_error = "nothing could be selected";
    }
};

// The world of a benchmark, made at its first use; null, with the benchmark skipped, when it could not
// be made.
template <class World>
World* ReadyWorld(std::unique_ptr<World>& slot, benchmark::State& state) {
    if (!slot) slot = std::make_unique<World>();
    if (!slot->GetError().empty()) {
        state.SkipWithError(slot->GetError().c_str());
        return nullptr;
    }
    return slot.get();
}

std::unique_ptr<CPlayedSampleWorld>& PlayedWorld() {
    static std::unique_ptr<CPlayedSampleWorld> world;
    return world;
}

// Whole frames of the application's main loop over the played sample world: window messages, the
// screen's update (frame clock, commands, the game's clock and days at top speed, the AI's slice, the
// selection, the top bar, input) and its render (the map and the GUI) with the present. The counters say
// the frames a second by the wall clock, the days played during the run and the 3D objects and 2D nodes
// of the last frame.
void BM_InGameFrameOpenGl(benchmark::State& state) {
    CPlayedSampleWorld* const ready = ReadyWorld(PlayedWorld(), state);
    if (!ready) return;
    CPlayedSampleWorld& world = *ready;
    CApplication& application = world.GetApplication();
    const CGameState* game = GetGameState();
    const int32_t firstDay = game->GetDate().GetDayNumber();
    CGameScreenState& screen = world.GetScreen();
    int32_t unpaused = 0;
    bool running = true;
    const std::clock_t processStart = std::clock();
    for (auto _ : state) {
        // The player lifts the pause that an urgent message put on, as he would by its key.
        if (screen.IsPaused()) {
            screen.TogglePauseRequest();
            ++unpaused;
        }
        if (!application.RunFrame(true)) {
            running = false;
            break;
        }
    }
    if (!running || application.GetCurrentIdler() != &world.GetScreen()) {
        state.SkipWithError("the screen was left during the frames");
        return;
    }
    state.SetItemsProcessed(state.iterations());
    // The process's CPU time a frame: the main thread's and that of Mesa's rasterising threads and of the
    // day's parallel passes, which the wall time shares out over the cores.
    state.counters["process_cpu_ms"] = 1000.0 * static_cast<double>(std::clock() - processStart) /
                                       CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["days"] = static_cast<double>(game->GetDate().GetDayNumber() - firstDay);
    state.counters["speed"] = static_cast<double>(game->GetSpeed());
    state.counters["unpaused"] = static_cast<double>(unpaused);
    state.counters["objects_3d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(0));
    state.counters["nodes_2d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(1));
}

// The sample world reached as a player reaches it, through the menus: a replay script (the program's
// own) clicks single player, the saved-games tab, the armies save and the lord of Minase, play; then the
// camera goes two zoom steps down over his land and his army is selected with a box (its ring, its arrow
// over the strait and its panel shown). The game stays paused: the frame is the screen's and the map's,
// not the days'.
class CMenuRouteWorld : public CSampleProgram {
public:
    CMenuRouteWorld() : CMenuRouteWorld("brennagard_ingame_menu_bench", Prepare) {}

protected:
    // The save in the save folder and the script "menu_route.txt": the menus into it as the lord of
    // Minase, then the steps.
    static void PrepareRoute(const fs::path& folder, const std::string& save, const std::string& steps) {
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / (save + ".kdv"),
                      folder / "save games" / (save + ".kdv"));
        std::ofstream(folder / "menu_route.txt", std::ios::binary)
            << "wait element single_player_button 600\nclick single_player_button\n"
               "wait element savedgame_tab 600\nclick savedgame_tab\n"
               "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
               "wait element save_characters/frame#3 600\nclick save_characters/frame#3\n"
               "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
            << steps;
    }
    // Another save and way into the game: `prepare` writes the save and the script "menu_route.txt".
    CMenuRouteWorld(const std::string& folderName, const std::function<void(const fs::path&)>& prepare)
        : CSampleProgram(folderName, prepare) {
        if (m_error.empty()) Reach();
    }

private:
    // The armies save in the save folder and the script of the way into the game.
    static void Prepare(const fs::path& folder) {
        PrepareRoute(folder, "akitsu_armies",
                     "move at 400 300\nclick minimap_zoomin\nwait 5\nwait camera 600\n"
                     "move at 400 300\nclick minimap_zoomin\nwait 5\nwait camera 600\n"
                     "move at 400 300\nkey Home\nwait camera 600\ndrag army 9\nwait 5\nmove at 400 300\n"
                     "wait camera 600\n");
    }
    void Reach() {
        CInputReplay replay(*m_application);
        if (!replay.Load("menu_route.txt")) {
            m_error = "the menu route's script cannot be read";
            return;
        }
        m_application->SetFrameHook([&replay](bool afterUpdate) { replay.OnFrame(afterUpdate); });
        // The front end becomes current at the end of the first frame; the script plays on from there.
        for (int32_t frame = 0; frame < 20000 && !replay.IsFinished(); ++frame) {
            if (!m_application->RunFrame(true)) break;
        }
        m_application->SetFrameHook(nullptr);
        m_screen = dynamic_cast<CGameScreenState*>(m_application->GetCurrentIdler());
        if (!replay.IsFinished() || !m_screen) {
            m_error =
                "the menus did not lead into the game (see logs/error.log in " + m_folder.string() + ")";
            return;
        }
        if (m_screen->GetSelectionCount() == 0) m_error = "the army could not be selected";
    }
};

// The world of the menu route; the played world, one program to a process, ends before it starts.
std::unique_ptr<CMenuRouteWorld>& MenuRouteWorld() {
    static std::unique_ptr<CMenuRouteWorld> world;
    if (!world) PlayedWorld().reset();
    return world;
}

// The battle save reached through the menus as the lord of Minase, whose host fights the Isonami host
// at Kiriyama: his host is picked, which opens the battle window; the game stays paused.
class CBattleRouteWorld : public CMenuRouteWorld {
public:
    CBattleRouteWorld() : CMenuRouteWorld("brennagard_ingame_battle_bench", Prepare) {}

private:
    static void Prepare(const fs::path& folder) {
        PrepareRoute(folder, "akitsu_battle",
                     "click army 2\nwait element combat 100\nwait 10\nmove at 4 4\nwait 3\n");
    }
};

// The world of the battle route; the other worlds end before it starts.
std::unique_ptr<CBattleRouteWorld>& BattleRouteWorld() {
    static std::unique_ptr<CBattleRouteWorld> world;
    if (!world) {
        PlayedWorld().reset();
        MenuRouteWorld().reset();
    }
    return world;
}

// Whole frames of the main loop on the menu route's screen: the top bar, the message log and the minimap
// over the map with its names, castles, shields, the selected army's figure, ring, arrow and panel.
void BM_InGameMenuRouteFrameOpenGl(benchmark::State& state) {
    CMenuRouteWorld* const ready = ReadyWorld(MenuRouteWorld(), state);
    if (!ready) return;
    CMenuRouteWorld& world = *ready;
    CApplication& application = world.GetApplication();
    for (auto _ : state) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects_3d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(0));
    state.counters["nodes_2d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(1));
}

// The menu route's frame with the province panel of Minase open beside the map (picked as a player
// picks it, which drops the army's selection): it should keep at least 0.8 of the rate without it.
void BM_InGameProvincePanelFrameOpenGl(benchmark::State& state) {
    CMenuRouteWorld* const ready = ReadyWorld(MenuRouteWorld(), state);
    if (!ready) return;
    CMenuRouteWorld& world = *ready;
    CGameScreenState& screen = world.GetScreen();
    CProvince* minase = GetGameState()->GetProvince(9);
    if (!minase || !screen.GetProvinceView()) {
        state.SkipWithError("no province panel");
        return;
    }
    std::vector<CSelectable*> army;
    for (CSelectable* object : screen.GetSelection()) army.push_back(object);
    screen.ClearSelection();
    screen.Select(minase);
    CApplication& application = world.GetApplication();
    // The slide in ends before the frames are measured.
    for (int32_t frame = 0; frame < 600 && screen.GetProvinceView()->IsSliding(); ++frame)
        application.RunFrame(true);
    for (auto _ : state) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["panel_shown"] = screen.GetProvinceView()->IsShown() ? 1 : 0;
    // The army selected again, the panel gone: the next benchmark's frame is the menu route's.
    screen.ClearSelection();
    screen.HideProvinceViewNow();
    for (CSelectable* object : army) screen.Select(object);
}

// The menu route's frame with a tab view open over the map's left: the domain view (the player's clan,
// its member tree, heir and decisions) or the military view (his levies, the overview, his retinue). Each
// should keep at least 0.8 of the bare terrain frame's rate.
void RunViewFrames(benchmark::State& state, int32_t which, const char* missing) {
    CMenuRouteWorld* const ready = ReadyWorld(MenuRouteWorld(), state);
    if (!ready) return;
    CMenuRouteWorld& world = *ready;
    CGameScreenState& screen = world.GetScreen();
    std::vector<CSelectable*> army;
    for (CSelectable* object : screen.GetSelection()) army.push_back(object);
    screen.OpenView(which);
    CView* view = screen.GetView(which);
    if (!view || !view->IsShown()) {
        state.SkipWithError(missing);
        return;
    }
    CApplication& application = world.GetApplication();
    // The view's own work of a frame (its rows refreshed, nothing drawn), apart from the frame's.
    const auto start = std::chrono::steady_clock::now();
    constexpr int32_t kUpdates = 200;
    for (int32_t i = 0; i < kUpdates; ++i) view->Update();
    const double updateSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kUpdates;
    for (auto _ : state) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["view_shown"] = view->IsShown() ? 1 : 0;
    state.counters["view_update_us"] = updateSeconds * 1e6;
    state.counters["nodes_2d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(1));
    // The view closed and the army selected again: the next benchmark's frame is the menu route's.
    screen.OpenView(which);
    for (CSelectable* object : army) screen.Select(object);
}

void BM_InGameDomainViewFrameOpenGl(benchmark::State& state) {
    RunViewFrames(state, CGameIdler::VIEW_DOMAIN, "no domain view");
}

void BM_InGameMilitaryViewFrameOpenGl(benchmark::State& state) {
    RunViewFrames(state, CGameIdler::VIEW_MILITARY, "no military view");
}

// The menu route's frame with the outliner open at the map's right (the player's provinces, armies,
// court and message rules): it should keep at least 0.8 of the rate without it.
void BM_InGameOutlinerFrameOpenGl(benchmark::State& state) {
    CMenuRouteWorld* const ready = ReadyWorld(MenuRouteWorld(), state);
    if (!ready) return;
    CMenuRouteWorld& world = *ready;
    CGameScreenState& screen = world.GetScreen();
    COutliner* outliner = screen.GetOutliner();
    if (!outliner) {
        state.SkipWithError("no outliner");
        return;
    }
    outliner->Open();
    CApplication& application = world.GetApplication();
    for (auto _ : state) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows"] = static_cast<double>(outliner->GetListed().size());
    outliner->Close();
}

// The bare terrain frame of the same map, camera and window: the map view's own frame (camera, map
// update, drawing, present) with the water, borders, trees, rivers and sky off, no names, no armies and no
// GUI. The menu route's frame should keep at least half this rate.
void BM_InGameBareTerrainFrameOpenGl(benchmark::State& state) {
    CMenuRouteWorld* const ready = ReadyWorld(MenuRouteWorld(), state);
    if (!ready) return;
    CMenuRouteWorld& world = *ready;
    CMapViewState* view = world.GetScreen().GetMapView();
    if (!view) {
        state.SkipWithError("the screen shows no map");
        return;
    }
    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    const int32_t layers[] = {CMapRenderingOptions::DRAW_WATER, CMapRenderingOptions::DRAW_BORDERS,
                              CMapRenderingOptions::DRAW_TREES, CMapRenderingOptions::DRAW_RIVERS,
                              CMapRenderingOptions::DRAW_SKY};
    for (const int32_t layer : layers) options.SetOption(layer, false);
    const float nameDistance = NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE;
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = 0.0f;
    CGraphicalMap& map = view->GetGraphicalMap();
    const SMapIconFrame screenFrame = map.GetIconFrame();
    SMapIconFrame bare;
    bare.showArmies = false;
    map.SetIconFrame(bare);
    map.ReleasePanels();
    for (auto _ : state) view->Update(true);
    map.SetIconFrame(screenFrame);
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = nameDistance;
    for (const int32_t layer : layers) options.SetOption(layer, true);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The battle route's frame with the battle window open over the map (the lord's host picked: both sides'
// commanders, troops, sixty counters each and the roll modifiers refreshed every frame), against the
// same screen with nothing picked, measured first: it should keep at least 0.8 of that bare rate.
void BM_InGameBattleWindowFrameOpenGl(benchmark::State& state) {
    CBattleRouteWorld* const ready = ReadyWorld(BattleRouteWorld(), state);
    if (!ready) return;
    CBattleRouteWorld& world = *ready;
    CGameScreenState& screen = world.GetScreen();
    std::vector<CSelectable*> army;
    for (CSelectable* object : screen.GetSelection()) army.push_back(object);
    CApplication& application = world.GetApplication();
    // The bare frames: the same screen with nothing picked (no battle window, no army panels).
    screen.ClearSelection();
    constexpr int32_t kBareFrames = 600;
    for (int32_t frame = 0; frame < 30; ++frame) application.RunFrame(true);
    const auto start = std::chrono::steady_clock::now();
    for (int32_t frame = 0; frame < kBareFrames; ++frame) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    const double bareSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kBareFrames;
    for (CSelectable* object : army) screen.Select(object);
    for (int32_t frame = 0; frame < 30; ++frame) application.RunFrame(true);
    CCombatView* battle = screen.GetCombatView();
    const bool shown = battle && battle->GetWindow() && battle->GetWindow()->IsShown();
    // The window's own work of a frame (both sides refreshed, nothing drawn), apart from the frame's.
    double updateSeconds = 0.0;
    if (battle) {
        constexpr int32_t kUpdates = 1000;
        const auto updates = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kUpdates; ++i) battle->Update();
        updateSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - updates).count() / kUpdates;
    }
    const auto framesStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!application.RunFrame(true)) {
            state.SkipWithError("the program ended during the frames");
            return;
        }
    }
    const double windowSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count() /
        static_cast<double>(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bare_frames_per_s"] = 1.0 / bareSeconds;
    state.counters["rate_of_bare"] = bareSeconds / windowSeconds;
    state.counters["window_shown"] = shown ? 1 : 0;
    state.counters["window_update_us"] = updateSeconds * 1e6;
    state.counters["nodes_2d"] = static_cast<double>(application.GetGraphics()->GetDrawCount(1));
}

}  // namespace

BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameFrameWithInterface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameFrameWithHudPanels)->Unit(benchmark::kMicrosecond);
// By the wall clock: Mesa draws on threads of its own, which the main thread's CPU time does not count.
BENCHMARK(BM_InGameFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
// The menu route's frame and the bare terrain frame of the same window, one after the other.
BENCHMARK(BM_InGameMenuRouteFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_InGameProvincePanelFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_InGameDomainViewFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_InGameMilitaryViewFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_InGameOutlinerFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_InGameBareTerrainFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// The battle window's frame against the bare frame of its own screen, last: its world ends the others.
BENCHMARK(BM_InGameBattleWindowFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The played world ends, in order, after the last benchmark and before the library shuts down.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PlayedWorld().reset();
    MenuRouteWorld().reset();
    BattleRouteWorld().reset();
    benchmark::Shutdown();
    return 0;
}
