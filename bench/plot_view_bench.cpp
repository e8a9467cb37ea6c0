// Benchmarks of the plots view over a generated world of 10,000 characters, on one core and without a
// window (the view runs its real code on no GUI).
//
//   BM_AvailablePlots  the objectives a lord could take up, as the available tab lists them: every type
//                      of the sample world's "objectives.txt" whose potential holds for him, each target
//                      its kind names tested by the type's allow (the independent rulers' kinds walk every
//                      living character). Aim: under 20 ms for the world's first lord of tier 4 or more.
//   BM_OpenPlotsView   the view opened on the active tab and its first frame (the player's own plot
//                      selected), for the same lord with a plot of his own.
//
// The world is the generated one of tests/support/generatedcharacterworld.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/script/parser.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/plotview.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

namespace {

constexpr int32_t kCharacters = 10000;

class CBenchHost : public CQuietGameIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return m_player; }
    CCharacter* m_player = nullptr;
};

struct SBenchWorld {
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = nullptr;
    CBenchHost host;
    testclock::CTestClock clock;
    std::unique_ptr<CGameIdler> screen;

    SBenchWorld() {
        CSystem::SetInstance(new CWinSystem);
        CGameState::SetParallelThreadCount(1);
        benchdb::LoadDatabases();
        state = generatedworld::StartGame(kCharacters, provinces);
        BringModifiersUpToDate(state->GetCharacterManager(), state->GetDate());
        // The sample world's objectives.
        std::ifstream file(BRENNAGARD_SOURCE_DIR "/data/common/objectives.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        CObjectiveDatabase::GetInstance()->Load(*TextParser(text.str(), "objectives.txt"));
        for (CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
            if (character->GetHighestTier() >= 4) {
                host.m_player = character;
                break;
            }
        }
        screen = std::make_unique<CGameIdler>(host, clock, false);
        screen->CreateTabViews();
    }
};

SBenchWorld& World() {
    static SBenchWorld world;
    return world;
}

void BM_AvailablePlots(benchmark::State& bench) {
    SBenchWorld& world = World();
    size_t offered = 0;
    for (auto _ : bench) {
        std::vector<std::unique_ptr<CObjective>> plots = CollectAvailablePlots(world.host.m_player);
        offered = plots.size();
        benchmark::DoNotOptimize(offered);
    }
    bench.counters["characters"] =
        static_cast<double>(world.state->GetCharacterManager().GetLivingCharacters().size());
    bench.counters["types"] = static_cast<double>(CObjectiveDatabase::GetInstance()->GetAll().size());
    bench.counters["offered"] = static_cast<double>(offered);
}
BENCHMARK(BM_AvailablePlots)->Unit(benchmark::kMillisecond);

void BM_OpenPlotsView(benchmark::State& bench) {
    SBenchWorld& world = World();
    CCharacter* player = world.host.m_player;
    if (!player->GetAmbition()) {
        std::vector<std::unique_ptr<CObjective>> plots = CollectAvailablePlots(player);
        if (!plots.empty()) player->SetAmbition(false, 0, plots.front().release());
    }
    auto* view = static_cast<CPlotView*>(world.screen->GetView(CGameIdler::VIEW_PLOTS));
    for (auto _ : bench) {
        view->Show();
        view->Update();
        benchmark::DoNotOptimize(view->GetSelectedPlot());
        view->Hide();
    }
    bench.counters["rows"] = static_cast<double>(view->GetActiveLeaders().size());
}
BENCHMARK(BM_OpenPlotsView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
