// The in-game screen's own work per frame: frame timing, the selection queues, control groups, the pause
// display and the music choice, on a host that does no world work, with twenty selected units and the
// game running.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/musicplayer.h"
#include "source/ingame/gameidler.h"
#include "source/map/selectable.h"
#include "tests/support/quietgameidlerhost.h"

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

}  // namespace

BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
