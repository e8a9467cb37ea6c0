// Benchmark of the province panel on the generated world of 10,000 history characters, started by the
// real application on one core with the headless back end and the sample interface:
// - a full refresh of the panel on a province of the greatest lord (the one holding most provinces),
//   which the panel makes when the player picks a province or the province changes: aim under 0.3 ms;
// - the panel's frame while nothing changes (its change tests and the construction bar): aim under 5 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/benchstartedgame.h"
#include "brennagardlib/core/gamesettings.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/provinceview.h"
#include "source/map/province.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

constexpr int32_t kCharacters = 10000;

// The screen's host as the panel sees it: the lord as the player, the application's GUI and graphics.
class CPanelHost : public CQuietGameIdlerHost {
public:
    CPanelHost(CApplication& application, CCharacter* lord) : m_application(application), m_lord(lord) {}
    CCharacter* GetPlayerCharacter() const override { return m_lord; }
    CGui* GetGui() const override { return m_application.GetGui(); }
    CGraphics* GetGraphics() const override { return m_application.GetGraphics(); }

private:
    CApplication& m_application;
    CCharacter* m_lord;
};

// The lord holding most provinces, and his first province.
CProvince* GreatLordsProvince() {
    const CGameState& world = *GetGameState();
    CCharacter* lord = nullptr;
    for (int32_t id = 1; id < world.GetProvinceCount(); ++id) {
        CCharacter* owner = world.GetProvince(id) ? world.GetProvince(id)->GetOwner() : nullptr;
        if (!IsValidCharacter(owner)) continue;
        if (!lord || owner->GetDemesne().GetProvinceCount() > lord->GetDemesne().GetProvinceCount())
            lord = owner;
    }
    return lord ? lord->GetDemesne().GetFirstProvince() : nullptr;
}

// The panel on the province for its owner, made once per benchmark.
struct SPanel {
    SPanel(CApplication& application, CProvince& province)
        : host(application, province.GetOwner()), screen(host, clock, false), panel("province", screen) {}
    CPanelHost host;
    testclock::CTestClock clock;
    CGameIdler screen;
    CProvinceView panel;
};

// The panel opened on the great lord's province of the started world; null (the benchmark skipped)
// when there is none.
std::unique_ptr<SPanel> OpenPanel(benchmark::State& state, CProvince*& province) {
    benchworld::CStartedWorld* started = benchworld::UseStartedGame(state, "province_view", kCharacters);
    if (!started) return nullptr;
    province = GreatLordsProvince();
    if (!province) {
        state.SkipWithError("no lord holds a province");
        return nullptr;
    }
    auto made = std::make_unique<SPanel>(started->GetApplication(), *province);
    made->panel.SetProvince(province);
    made->panel.Open();
    return made;
}

void BM_ProvinceViewRefresh(benchmark::State& state) {
    CProvince* province = nullptr;
    std::unique_ptr<SPanel> opened = OpenPanel(state, province);
    if (!opened) return;
    SPanel& made = *opened;
    for (auto _ : state) made.panel.SetProvince(province);
    state.counters["window"] = made.panel.GetWindow() ? 1 : 0;
    state.counters["lord_provinces"] = province->GetOwner()->GetDemesne().GetProvinceCount();
}

void BM_ProvinceViewIdleFrame(benchmark::State& state) {
    CProvince* province = nullptr;
    std::unique_ptr<SPanel> opened = OpenPanel(state, province);
    if (!opened) return;
    SPanel& made = *opened;
    // The slide in ends first (a slide of no time ends at the next frames); the frames measured then
    // find nothing changed.
    CGameSettings& settings = *CGameSettings::GetInstance();
    const float moveTime = settings.GetWindowMoveTime();
    settings.SetWindowMoveTime(0.0f);
    for (int32_t frame = 0; frame < 10 && made.panel.IsSliding(); ++frame) made.panel.Update(0.02f);
    settings.SetWindowMoveTime(moveTime);
    if (made.panel.IsSliding()) {
        state.SkipWithError("the panel did not come to rest");
        return;
    }
    const int32_t refreshes = made.panel.GetRefreshCount();
    for (auto _ : state) made.panel.Update(0.02f);
    state.counters["refreshes"] = made.panel.GetRefreshCount() - refreshes;
}

BENCHMARK(BM_ProvinceViewRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProvinceViewIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
