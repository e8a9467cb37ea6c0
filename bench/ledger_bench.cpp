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
// The ledger (aims: each page built under 15 ms, the ten under 60 ms, a re-sort under 10 ms, a frame's
// unchanged test under 20 us), with the lord above as the player:
//   BM_LedgerPage/N         page N built (rows collected, sorted, every cell's value and text).
//   BM_LedgerAllPages       the ten built one after another.
//   BM_LedgerResort         the clans page sorted again by another column.
//   BM_LedgerUnchanged      a frame's refresh of the clans page when nothing changed.
//
// The world is the generated one of tests/support/generatedcharacterworld.h, on a generated map of
// 3,000 provinces, with ten yearly samples of the dynasties' provinces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/core/winsystem.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/statisticsseries.h"
#include "source/ingame/characterbrowserview.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ledger.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "tests/support/generatedcharacterworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

constexpr int32_t kCharacters = 10000;
constexpr size_t kVassals = 200;
constexpr int32_t kProvinces = 3000;

class CBenchHost : public CQuietGameIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return m_player; }
    const std::vector<std::unique_ptr<CStatisticsSeries>>* GetStatistics() const override {
        return &GetGameState()->GetStatistics();
    }
    int32_t GetStatisticsSampleCount() const override { return GetGameState()->GetStatisticsSampleIndex(); }
    CCharacter* m_player = nullptr;
};

struct SBenchWorld {
    std::vector<std::unique_ptr<CProvince>> provinces;
    std::unique_ptr<CMap> land;
    CGameState* state = nullptr;
    CBenchHost host;
    testclock::CTestClock clock;
    std::unique_ptr<CGameIdler> screen;
    CCharacter* leader = nullptr;

    // The generated clans become families: each clan leader's house, with everyone of his clan in it and
    // his clan title as the house's.
    void FoundClanDynasties() {
        std::map<const CCharacter*, CDynasty*> houses;
        for (CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
            CLandedTitle* clan = character->GetClan();
            CCharacter* head = clan->GetHolder();
            if (!clan->IsValid() || !IsValidCharacter(head)) continue;
            CDynasty*& house = houses[head];
            if (!house) {
                house = GetDynastyDatabase()->CreateDynasty(nullptr, "House" + std::to_string(houses.size()),
                                                            GetNullCharacter(), false, GetNullDynasty(), -1);
                house->SetEmperorClanTitle(clan);
            }
            character->SetDynasty(house, house->GetId());
        }
    }

    SBenchWorld() {
        CSystem::SetInstance(new CWinSystem);
        CGameState::SetParallelThreadCount(1);
        benchdb::LoadDatabases();
        state = generatedworld::StartGame(kCharacters, provinces, kProvinces, &land);
        FoundClanDynasties();
        for (int32_t year = 0; year < 10; ++year) state->RecordDynastyStatistics();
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

CLedger& Ledger() { return *World().screen->GetLedger(); }

void BM_LedgerPage(benchmark::State& bench) {
    CLedger& ledger = Ledger();
    ledger.SetPageIndex(static_cast<int32_t>(bench.range(0)));
    for (auto _ : bench) {
        ledger.BuildPage();
        benchmark::DoNotOptimize(ledger.GetRows().data());
    }
    bench.counters["rows"] = static_cast<double>(ledger.GetRows().size());
}
BENCHMARK(BM_LedgerPage)->DenseRange(0, CLedger::PAGE_COUNT - 1)->Unit(benchmark::kMillisecond);

void BM_LedgerAllPages(benchmark::State& bench) {
    CLedger& ledger = Ledger();
    for (auto _ : bench) {
        for (int32_t page = 0; page < CLedger::PAGE_COUNT; ++page) {
            ledger.SetPageIndex(page);
            ledger.BuildPage();
        }
        benchmark::DoNotOptimize(ledger.GetRows().data());
    }
}
BENCHMARK(BM_LedgerAllPages)->Unit(benchmark::kMillisecond);

void BM_LedgerResort(benchmark::State& bench) {
    CLedger& ledger = Ledger();
    ledger.SetPageIndex(0);
    ledger.BuildPage();
    int32_t column = 0;
    for (auto _ : bench) {
        column = column == 2 ? 4 : 2;
        ledger.SortByColumn(column);
        benchmark::DoNotOptimize(ledger.GetRows().data());
    }
    bench.counters["rows"] = static_cast<double>(ledger.GetRows().size());
}
BENCHMARK(BM_LedgerResort)->Unit(benchmark::kMillisecond);

void BM_LedgerUnchanged(benchmark::State& bench) {
    CLedger& ledger = Ledger();
    ledger.SetPageIndex(0);
    ledger.BuildPage();
    const int32_t builds = ledger.GetBuildCount();
    for (auto _ : bench) ledger.Refresh();
    if (ledger.GetBuildCount() != builds) bench.SkipWithError("the unchanged page was rebuilt");
}
BENCHMARK(BM_LedgerUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
