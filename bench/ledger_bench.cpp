// Benchmarks of the views that look the world up, over a generated world of 10,000 characters, on one
// core and without a window (the views run their real code on no GUI).
//
// The characters view (aims: opened on everyone, by name, under 10 ms; a re-sort under 5 ms):
//   BM_BrowserShowEveryone  the view opened on all the living characters, filtered and sorted by name.
//   BM_BrowserResort        a sort by age of the listed characters after one by name.
// The character view (aim: a leader with 200 vassals opened under 2 ms):
//   BM_DynasticLeader       the view opened on the lord with the most vassals (given 200 when he has
//                           fewer): family, the vassal list sorted by rank, the liege panel, the details.
//
// The world is the generated one of tests/support/generatedcharacterworld.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/core/winsystem.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterbrowserview.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

constexpr int32_t kCharacters = 10000;
constexpr size_t kVassals = 200;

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
    CCharacter* leader = nullptr;

    SBenchWorld() {
        CSystem::SetInstance(new CWinSystem);
        CGameState::SetParallelThreadCount(1);
        benchdb::LoadDatabases();
        state = generatedworld::StartGame(kCharacters, provinces);
        BringModifiersUpToDate(state->GetCharacterManager(), state->GetDate());
        const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
        for (CCharacter* character : living) {
            if (!leader ||
                character->GetDemesne().GetVassals().size() > leader->GetDemesne().GetVassals().size())
                leader = character;
        }
        // Made up to 200 with other characters of the world (the list is all the view reads of them).
        for (size_t i = 0; i < living.size() && leader->GetDemesne().GetVassals().size() < kVassals; ++i) {
            if (living[i] != leader) leader->GetDemesne().AddVassal(living[i]);
        }
        host.m_player = leader;
        screen = std::make_unique<CGameIdler>(host, clock, false);
        screen->CreateTabViews();
    }
};

SBenchWorld& World() {
    static SBenchWorld world;
    return world;
}

CCharacterBrowserView& Browser() {
    return *static_cast<CCharacterBrowserView*>(World().screen->GetView(CGameIdler::VIEW_CHARACTERS));
}

void BM_BrowserShowEveryone(benchmark::State& bench) {
    CCharacterBrowserView& view = Browser();
    for (auto _ : bench) {
        view.SortBy(CHARACTER_SORT_NAME, true);
        view.Hide();
        view.Show();
        benchmark::DoNotOptimize(view.GetListed().data());
    }
    bench.counters["listed"] = static_cast<double>(view.GetListed().size());
}
BENCHMARK(BM_BrowserShowEveryone)->Unit(benchmark::kMillisecond);

void BM_BrowserResort(benchmark::State& bench) {
    CCharacterBrowserView& view = Browser();
    view.Show();
    for (auto _ : bench) {
        bench.PauseTiming();
        view.SortBy(CHARACTER_SORT_NAME, true);
        bench.ResumeTiming();
        view.SortBy(CHARACTER_SORT_AGE, true);
        benchmark::DoNotOptimize(view.GetListed().data());
    }
    bench.counters["listed"] = static_cast<double>(view.GetListed().size());
}
BENCHMARK(BM_BrowserResort)->Unit(benchmark::kMillisecond);

void BM_DynasticLeader(benchmark::State& bench) {
    SBenchWorld& world = World();
    CDynasticView* view = world.screen->GetDynasticView();
    view->SetCharacter(world.leader);
    for (auto _ : bench) {
        view->Show();
        benchmark::DoNotOptimize(view->GetListed().data());
        view->Hide();
    }
    bench.counters["vassals"] = static_cast<double>(world.leader->GetDemesne().GetVassals().size());
}
BENCHMARK(BM_DynasticLeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
