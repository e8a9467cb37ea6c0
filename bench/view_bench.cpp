// Benchmarks of the in-game screen's views over a generated world of 10,000 characters, on one core and
// without a window (the views run their real code on no GUI).
//
// Character selection lists (aims: the arranged-marriage list over all the characters under 40 ms; each
// sort of 10,000 rows under 5 ms):
//   BM_ArrangeMarriageList  the list made for the character with the most matches and shown: every
//                           living character tested as a spouse, the lord of each match asked how he
//                           would answer, the rows listed and put in order.
//   BM_SortRows/KEY         the nine sort keys over the 10,000 living characters, from the character
//                           list's order each time.
//
// The realm views (aims: the top lord's domain opened whole under 10 ms and its idle frame under 50 us;
// the court's Build under 0.5 ms; arming an action, its colours for each of 3,000 provinces, under 20 ms):
//   BM_DomainExpandAll      the member tree of the lord with the most vassals opened whole.
//   BM_DomainIdleFrame      the domain view's frame with nothing to rebuild.
//   BM_CourtBuild           the court's rows filled from the player's court.
//   BM_ArmAction            a councillor's action armed and map mode 18 coloured for every province.
//
// The military, religion and succession views (aims: the top lord's military frame under 0.5 ms, its
// list rebuilt under 2 ms, each sort under 0.2 ms; the religion frame under 0.1 ms; a succession of 200
// titles shown under 5 ms):
//   BM_MilitaryFrame        the military view's frame in levy mode for the lord with the most vassals:
//                           the rows refreshed, the overview and the raise and disband tests.
//   BM_MilitaryRebuildList  the levy rows of his realm made anew.
//   BM_MilitarySort/KEY     the five sorts of his levy rows, each from the collection order.
//   BM_ReligionFrame        the religion view's frame: the three factions and their followers.
//   BM_SuccessionShow       the succession screen of a ruler with 200 titles shown.
//   BM_RetinuePanelFrame    the retinue recruiting panel's frame (aim: under 0.1 ms) with 1,000 orders
//                           in the queue: the top lord's order of new regiments among those of 999
//                           other lords, on a GUI of the null back end with the sample window types
//                           (run last: the orders stay in the world).
//
// The province panel's cases run on a started game: bench/province_view_bench.cpp.
//
// The world is the generated one of tests/support/generatedcharacterworld.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "bench/benchnullgui.h"
#include "brennagardlib/core/winsystem.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/courtview.h"
#include "source/ingame/domainview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/militaryview.h"
#include "source/ingame/recruitretinueview.h"
#include "source/ingame/religionview.h"
#include "source/ingame/successionview.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "source/military/militarytypes.h"
#include "source/military/retinuemanager.h"
#include "source/titles/titledatabase.h"
#include "tests/support/generatedcharacterworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

namespace {

constexpr int32_t kCharacters = 10000;
// The province table of the map the action is armed over (the lords hold those the dealing reaches).
constexpr int32_t kProvinces = 3000;

// The in-game screen's host with the world's first clan leader as the player.
class CBenchHost : public CQuietGameIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return m_player; }
    CCharacter* m_player = nullptr;
};

// The generated world, made once for every case of the run and kept to the end.
struct SBenchWorld {
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = nullptr;
    CBenchHost host;
    testclock::CTestClock clock;
    std::unique_ptr<CGameIdler> screen;
    CCharacter* groom = nullptr;

    SBenchWorld() {
        CSystem::SetInstance(new CWinSystem);
        InstallCharacterAIHooks();
        InstallAIAcceptanceHooks();
        CGameState::SetParallelThreadCount(1);
        benchdb::LoadDatabases();
        state = generatedworld::StartGame(kCharacters, provinces, kProvinces);
        BringModifiersUpToDate(state->GetCharacterManager(), state->GetDate());
        for (CCharacter* character : state->GetCharacterManager().GetLivingCharacters()) {
            if (!character->IsFemale() && character->GetHighestTier() >= 4) {
                host.m_player = character;
                break;
            }
        }
        screen = std::make_unique<CGameIdler>(host, clock, false);
        // The one to marry: of the characters with a match in the world, the one with the most (a
        // hundred tried).
        const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
        size_t most = 0;
        for (size_t i = 0; i < living.size(); i += living.size() / 100) {
            size_t matches = 0;
            for (CCharacter* other : living) matches += living[i]->CanMarry(other) ? 1 : 0;
            if (matches > most) {
                most = matches;
                groom = living[i];
            }
        }
    }
};

SBenchWorld& World() {
    static SBenchWorld world;
    return world;
}

// ---- Character selection lists ----

void BM_ArrangeMarriageList(benchmark::State& bench) {
    SBenchWorld& world = World();
    size_t listed = 0;
    size_t candidates = 0;
    for (auto _ : bench) {
        CArrangeMarriageSelectionView list(*world.screen, "bench", nullptr, world.groom);
        list.Show();
        listed = list.GetListed().size();
        candidates = list.GetCandidates().size();
        benchmark::DoNotOptimize(listed);
    }
    bench.counters["characters"] =
        static_cast<double>(world.state->GetCharacterManager().GetLivingCharacters().size());
    bench.counters["candidates"] = static_cast<double>(candidates);
    bench.counters["listed"] = static_cast<double>(listed);
    bench.counters["tier"] = world.groom ? world.groom->GetHighestTier() : -1;
}
BENCHMARK(BM_ArrangeMarriageList)->Unit(benchmark::kMillisecond);

void BM_SortRows(benchmark::State& bench) {
    SBenchWorld& world = World();
    const int32_t key = static_cast<int32_t>(bench.range(0));
    const std::vector<CCharacter*>& living = world.state->GetCharacterManager().GetLivingCharacters();
    std::vector<CCharacter*> rows;
    for (auto _ : bench) {
        rows = living;
        SortCharacters(rows, key, world.host.m_player);
        benchmark::DoNotOptimize(rows.data());
    }
    bench.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_SortRows)
    ->ArgName("key")
    ->Arg(CHARACTER_SORT_AGE)
    ->Arg(CHARACTER_SORT_NAME)
    ->Arg(CHARACTER_SORT_DYNASTY)
    ->Arg(CHARACTER_SORT_MILITARY)
    ->Arg(CHARACTER_SORT_INTRIGUE)
    ->Arg(CHARACTER_SORT_DIPLOMACY)
    ->Arg(CHARACTER_SORT_OPINION)
    ->Arg(CHARACTER_SORT_HONOR)
    ->Arg(CHARACTER_SORT_LIEGE)
    ->Unit(benchmark::kMillisecond);

// ---- Realm views ----

// The lord with the most vassals at any depth.
CCharacter* TopLord(SBenchWorld& world) {
    CCharacter* top = nullptr;
    size_t most = 0;
    for (CCharacter* character : world.state->GetCharacterManager().GetLivingCharacters()) {
        const size_t count = character->GetDemesne().GetRealmVassals().size();
        if (count > most) {
            most = count;
            top = character;
        }
    }
    return top;
}

void BM_DomainExpandAll(benchmark::State& bench) {
    SBenchWorld& world = World();
    CDomainView view(*world.screen);
    view.SetHead(TopLord(world));
    for (auto _ : bench) {
        view.ExpandAll();
        view.RebuildMembers();
        benchmark::DoNotOptimize(view.GetMembers().data());
    }
    bench.counters["members"] = static_cast<double>(view.GetMembers().size());
}
BENCHMARK(BM_DomainExpandAll)->Unit(benchmark::kMillisecond);

void BM_DomainIdleFrame(benchmark::State& bench) {
    SBenchWorld& world = World();
    CCharacter* player = world.host.m_player;
    CDomainView view(*world.screen);
    view.SetHead(player);
    view.Show();
    view.Update();
    for (auto _ : bench) view.Update();
    bench.counters["members"] = static_cast<double>(view.GetMembers().size());
}
BENCHMARK(BM_DomainIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_CourtBuild(benchmark::State& bench) {
    SBenchWorld& world = World();
    CCourtView view(*world.screen);
    for (auto _ : bench) view.Build();
}
BENCHMARK(BM_CourtBuild)->Unit(benchmark::kMicrosecond);

void BM_ArmAction(benchmark::State& bench) {
    SBenchWorld& world = World();
    CCourtView view(*world.screen);
    // The chancellor's action abroad, which asks every province whether it may be worked in.
    const CCharacterAction* action = CCharacterActionDatabase::GetInstance()->Find("bench_abroad");
    if (!action || !action->IsValid()) {
        CCharacterActionDatabase::GetInstance()->Load(
            *TextParser("bench_abroad = { abroad = yes improve_relations = 2 attribute = diplomacy }\n",
                        "job_actions.txt"));
        action = CCharacterActionDatabase::GetInstance()->Find("bench_abroad");
    }
    CCharacter* councillor = world.host.m_player;
    CActionTargetColourer colourer;
    size_t coloured = 0;
    for (auto _ : bench) {
        view.ArmAction(councillor, action);
        // What the map does with the colourer: one colour for every province.
        colourer.Set(councillor, action);
        coloured = 0;
        for (const auto& province : world.provinces) {
            uint8_t bgr[3];
            colourer.ColorProvince(*province, bgr);
            coloured += bgr[1];
        }
        view.OnProvinceClicked(0);
        benchmark::DoNotOptimize(coloured);
    }
    bench.counters["provinces"] = static_cast<double>(world.provinces.size());
}
BENCHMARK(BM_ArmAction)->Unit(benchmark::kMillisecond);

// ---- The military, religion and succession views ----

// The top lord plays while the case runs.
class CTopLordPlays {
public:
    explicit CTopLordPlays(SBenchWorld& world) : m_world(world), m_player(world.host.m_player) {
        world.host.m_player = TopLord(world);
    }
    ~CTopLordPlays() { m_world.host.m_player = m_player; }

private:
    SBenchWorld& m_world;
    CCharacter* m_player;
};

void BM_MilitaryFrame(benchmark::State& bench) {
    SBenchWorld& world = World();
    CTopLordPlays top(world);
    CMilitaryView view(*world.screen);
    view.Show();
    view.Update();
    for (auto _ : bench) view.Update();
    bench.counters["rows"] = static_cast<double>(view.GetEntries().size());
}
BENCHMARK(BM_MilitaryFrame)->Unit(benchmark::kMicrosecond);

void BM_MilitaryRebuildList(benchmark::State& bench) {
    SBenchWorld& world = World();
    CTopLordPlays top(world);
    CMilitaryView view(*world.screen);
    view.Show();
    for (auto _ : bench) view.RebuildList();
    bench.counters["rows"] = static_cast<double>(view.GetEntries().size());
}
BENCHMARK(BM_MilitaryRebuildList)->Unit(benchmark::kMicrosecond);

void BM_MilitarySort(benchmark::State& bench) {
    SBenchWorld& world = World();
    CTopLordPlays top(world);
    CMilitaryView view(*world.screen);
    view.Show();
    const int32_t key = static_cast<int32_t>(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        view.RebuildList();
        view.SetLevyMode(true);
        bench.ResumeTiming();
        view.SortBy(key);
    }
    bench.counters["rows"] = static_cast<double>(view.GetEntries().size());
}
BENCHMARK(BM_MilitarySort)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

void BM_ReligionFrame(benchmark::State& bench) {
    SBenchWorld& world = World();
    CReligionView view(*world.screen);
    view.Show();
    view.Update();
    for (auto _ : bench) view.Update();
    size_t members = 0;
    for (int32_t faction = 0; faction < 3; ++faction)
        members += GetTitleDatabase()->GetFactionMembers(faction).size();
    bench.counters["members"] = static_cast<double>(members);
}
BENCHMARK(BM_ReligionFrame)->Unit(benchmark::kMicrosecond);

void BM_SuccessionShow(benchmark::State& bench) {
    SBenchWorld& world = World();
    const std::vector<CLandedTitle*>& all = GetTitleDatabase()->GetLandedTitles();
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : all) {
        if (title && title->IsValid() && titles.size() < 200) titles.push_back(title);
    }
    CSuccessionView view(*world.screen);
    view.SetSuccession(world.host.m_player, titles, TopLord(world), CCharacter::DEATH_IN_BATTLE);
    for (auto _ : bench) view.Show();
    bench.counters["titles"] = static_cast<double>(titles.size());
}
BENCHMARK(BM_SuccessionShow)->Unit(benchmark::kMicrosecond);

void BM_RetinuePanelFrame(benchmark::State& bench) {
    SBenchWorld& world = World();
    CTopLordPlays top(world);
    CRetinueManager* manager = GetWorldRetinueManager();
    if (!manager) {
        bench.SkipWithError("no retinue manager in the world");
        return;
    }
    CCharacter* const lord = world.host.m_player;
    // One order of new regiments a lord: the top lord's three kinds, then 999 others'.
    for (const int32_t kind : {REGIMENT_INFANTRY, REGIMENT_CAVALRY, REGIMENT_CAVALRY})
        manager->QueueRegiment(kind, lord);
    for (CCharacter* character : world.state->GetCharacterManager().GetLivingCharacters()) {
        if (manager->GetRecruits().size() >= 1000) break;
        if (character != lord && !character->IsFemale()) manager->QueueRegiment(REGIMENT_INFANTRY, character);
    }
    // The panel on a GUI of the null back end with the sample military window types, so that its rows
    // are really refilled (the world's own screen has no GUI).
    benchnullgui::SNullGui null({"military.gui"});
    CGameIdler screen(world.host, world.clock, false);
    screen.SetGui(&null.gui);
    CRecruitRetinueView panel(screen);
    panel.Open();
    panel.Update();
    for (auto _ : bench) panel.Update();
    bench.counters["orders"] = static_cast<double>(manager->GetRecruits().size());
}
BENCHMARK(BM_RetinuePanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
