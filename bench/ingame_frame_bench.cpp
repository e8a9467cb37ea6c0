// The in-game screen's work per frame: its own steps alone (frame timing, the selection queues, control
// groups, the pause display and the music choice, on a host that does no world work, with twenty
// selected units and the game running), then with the sample interface bound and drawn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/map/selectable.h"
#include "tests/support/quietgameidlerhost.h"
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
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no"));
    platform::CNullRenderSystem probed;
    settings.DetectAdapter(&probed);
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    CGui gui(&graphics);
    gui.GetTypeRegistry().ReadFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/main.gui");
    gui.ResolveTypes();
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

}  // namespace

BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameFrameWithInterface)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
