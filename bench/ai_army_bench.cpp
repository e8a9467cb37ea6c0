// Benchmark of the computer's armies at war: 200 AI clan leaders on the generated 3,000-province map, in
// 100 wars of neighbours, with 5 armies of 4 regiments each (1,000 armies). A game year on one thread:
// each day every King steps (the sharing of armies among defence plans and the defence plans' steps),
// the orders they post are carried out at once, and the armies march. Reports the year's time (the aim
// is under 1 s), the path searches per defence step and the orders of the year, and prints a fingerprint
// of the armies at the year's end (where each stands, its target, regiments and strength) that a change
// meant to be faster only must leave as it is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamerunner.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplandefend.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/unitlist.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The first three counts set the load: 200 lords with 5 armies of 4 regiments make 1,000 armies
// and 4,000 regiments. Changing any of them changes the fingerprint, so results compare only
// between runs with equal counts.
constexpr int32_t kLords = 200;
constexpr int32_t kArmiesPerLord = 5;
constexpr int32_t kRegiments = 4;
constexpr int32_t kDays = 365;
// Land ids run from 1 to kSeaStart - 1 and are shared out in equal blocks. The division rounds
// down, so land left over at the end gets no lord.
constexpr int32_t kProvincesPerLord = (benchmap::kSeaStart - 1) / kLords;

// Holds and owns the orders between posting and execution. It is global because the poster lambda
// captures nothing.
std::vector<std::unique_ptr<CCommand>> g_posted;

// The orders posted, the AI generator's draws and the armies of the lords, in the lords' order: id,
// location, AI target, regiments and total strength.
uint64_t ArmiesFingerprint(const std::vector<CCharacter*>& lords, int64_t orders, int32_t draws) {
    // The text follows list order and uses raw fixed-point strength, so a different order of the
    // same armies, or the smallest change in strength, gives another hash.
    std::string text = std::to_string(orders) + ' ' + std::to_string(draws);
    for (const CCharacter* lord : lords) {
        for (const CUnit* army : lord->GetDemesne().GetUnits()) {
            const CProvince* location = army->GetLocation();
            // An army without a location is written as -1, which keeps the fields aligned.
            text += ' ' + std::to_string(army->GetId().GetId()) + ':' +
                    std::to_string(location ? location->GetId() : -1) + ':' +
                    std::to_string(army->GetAITarget()) + ':' + std::to_string(army->GetRegimentCount()) +
                    ':' + std::to_string(army->GetTotalStrength().GetRaw());
        }
    }
    return CGameRunner::HashBytes(text);
}

// Each iteration builds a fresh world, plays the year and tears the world down, with the
// benchmark's timer paused for all but the year. The totals declared before the loop run across
// iterations and are averaged at the end.
void BM_AIArmyYear(benchmark::State& bench) {
    benchmap::LargeMap();
    CTokenRegistry::EnsureBuilt();
    double seconds = 0.0;
    int64_t searches = 0;
    int64_t orders = 0;
    int64_t kingSteps = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        benchdb::LoadDatabases();
        CModifierType::CreateAll();
        std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
        CDefines::GetInstance()->Read(
            *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
        CGameState* state = CreateGameState();
        state->SetDate(CDate("1600.1.1"));
        state->SetGameStarted(true);
        state->SetSessionRole(true, 1);
        state->SetProvinces(map->GetProvinces());
        // The game's random numbers and the AI generator restart from fixed seeds in each
        // iteration; without that the fingerprints of two runs could not be compared.
        SetGameRandomSeed(4242);
        ResetGameRandom();
        CAIGenerator generator;
        generator.Seed(4242);
        SetAIGenerator(&generator);
        // Orders are only collected here. The day loop carries them out once the King that posted
        // them has finished its step.
        CGameState::SetCommandPoster([](CCommand* command) { g_posted.emplace_back(command); });
        InstallAgentEvents();

        std::vector<CCharacter*> lords;
        for (int32_t i = 0; i < kLords; ++i) {
            auto* lord = new CCharacter();
            lord->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(i + 1)));
            lord->SetName("Lord " + std::to_string(i));
            lord->SetBirthDate(CDate("1560.1.1"));
            state->GetCharacterManager().AddLiving(lord);
            CLandedTitle* clan = GetTitleDatabase()->CreateLandedTitle("e_bench" + std::to_string(i), 5);
            clan->AssignHolder(lord);
            lord->GetDemesne().AddTitle(clan);
            lord->SetClan(clan);
            lord->SetPlayable(true);
            clan->EnsureRelationTable();
            for (int32_t k = 0; k < kProvincesPerLord; ++k) {
                // Gives each lord one unbroken run of ids. With 15 provinces per lord, for
                // example, lord 2 gets 1 + 2 * 15 = 31 up to 45.
                const int32_t id = 1 + i * kProvincesPerLord + k;
                CLandedTitle* county =
                    GetTitleDatabase()->CreateLandedTitle("c_bench" + std::to_string(id), 1);
                map->GetProvince(id)->SetCountyTitle(county);
                county->AssignHolder(lord);
                lord->GetDemesne().AddTitle(county);
                lord->GetDemesne().AddProvince(map->GetProvince(id));
            }
            for (int32_t a = 0; a < kArmiesPerLord; ++a) {
                CUnit* army = new CArmy();
                army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(state->TakeNextUnitId())));
                army->SetOwner(lord);
                lord->GetDemesne().AddUnit(army);
                // Places the armies on every second province of the lord's block: offsets 0, 2, 4,
                // 6 and 8. The remainder keeps them inside the block when it is short: with 5
                // provinces the offsets become 0, 2, 4, 1 and 3.
                army->SetLocation(map->GetProvince(1 + i * kProvincesPerLord + (a * 2) % kProvincesPerLord));
                for (int32_t r = 0; r < kRegiments; ++r) {
                    auto* regiment = new CSubUnit();
                    regiment->SetId(
                        CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(state->TakeNextRegimentId())));
                    regiment->SetOwner(lord);
                    regiment->SetHolder(lord);
                    regiment->SetStrength(CFixedPoint(1));
                    regiment->SetMorale(CFixedPoint(1));
                    army->AddSubUnit(regiment);
                }
            }
            lords.push_back(lord);
        }
        // Pairs lords 0 and 1, 2 and 3 and so on, so each lord fights in exactly one war, against
        // the holder of the adjoining block of ids. The bound i + 1 would leave out the last lord
        // of an odd count.
        for (int32_t i = 0; i + 1 < kLords; i += 2) {
            auto* war = new CWar();
            war->SetName("war " + std::to_string(i));
            war->AddAttacker(lords[static_cast<size_t>(i)]->GetClan(), true);
            war->AddDefender(lords[static_cast<size_t>(i + 1)]->GetClan(), true);
            // Ownership passes to the state here; the raw pointer is used only to link the
            // relations, before both clans refresh their enemies.
            state->AddWar(std::unique_ptr<CWar>(war));
            war->LinkRelations();
            lords[static_cast<size_t>(i)]->GetClan()->RefreshEnemies();
            lords[static_cast<size_t>(i + 1)]->GetClan()->RefreshEnemies();
        }
        // The Kings are created after all wars are in place, so that Init meets the finished
        // situation. Snapshots of the lord's armies bracket Init just as they bracket each daily
        // step.
        std::vector<std::unique_ptr<CAIKing>> kings;
        for (CCharacter* lord : lords) {
            kings.push_back(std::make_unique<CAIKing>(lord));
            const CUnitList armies(lord->GetDemesne().GetUnits());
            armies.TakeSnapshots();
            kings.back()->Init();
            armies.ClearSnapshots();
        }
        // Drops whatever Init posted, so that set-up orders are neither carried out nor counted.
        g_posted.clear();
        // The search counter is a running total, so its value before the year is subtracted
        // afterwards; searches made during Init stay out.
        const int64_t searchesBefore = CArrivalDays::GetSearchCount();
        CDate date("1600.1.1");
        bench.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int32_t day = 0; day < kDays; ++day) {
            // The raw date counts hours. The date moves on before the Kings step, so the first day
            // played is 2 January.
            date = CDate(date.GetRaw() + CDate::HOURS_PER_DAY);
            state->SetDate(date);
            for (size_t i = 0; i < kings.size(); ++i) {
                // The list is built anew for each step from the armies the lord has at that
                // moment.
                const CUnitList armies(lords[i]->GetDemesne().GetUnits());
                armies.TakeSnapshots();
                kings[i]->Update();
                armies.ClearSnapshots();
                ++kingSteps;
                // Orders take effect before the next King steps, so the order of the lords is part
                // of the result. Validity is checked just before each execution, since an earlier
                // order may have changed the situation.
                for (auto& command : g_posted) {
                    if (command->IsValid()) command->Execute();
                }
                // Counts every order posted, including those that were no longer valid.
                orders += static_cast<int64_t>(g_posted.size());
                g_posted.clear();
            }
            for (CProvince* province : map->GetProvinces()) {
                if (!province) continue;
                for (auto* node = province->GetUnits().GetHead(); node;) {
                    // The next node is read first because the daily update can march the army out
                    // of this province's list.
                    auto* next = node->GetNext();
                    node->GetValue()->DailyUpdate();
                    node = next;
                }
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        searches += CArrivalDays::GetSearchCount() - searchesBefore;

        bench.PauseTiming();
        // Must come before the teardown, as it reads the lords and their armies. The order count
        // in it is the running total, so fingerprints compare only at the same iteration number.
        std::printf("armies fingerprint %016llx\n",
                    static_cast<unsigned long long>(ArmiesFingerprint(lords, orders, generator.GetCount())));
        // The Kings go before the state, as they were built on its characters. The generator is a
        // local of this iteration and is detached before it goes out of scope.
        kings.clear();
        SetAIGenerator(nullptr);
        ClearAgentEventLists();
        CGameState::SetCommandPoster(nullptr);
        DestroyGameState();
        map.reset();
        CMap::SetCurrent(nullptr);
        CDefines::DestroyInstance();
        CModifierType::DestroyAll();
        benchdb::UnloadDatabases();
        bench.ResumeTiming();
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["year_s"] = seconds / runs;
    // One year has 200 * 365 = 73,000 King steps, the divisor for its searches.
    bench.counters["searches_per_king_step"] =
        kingSteps > 0 ? static_cast<double>(searches) / static_cast<double>(kingSteps) : 0.0;
    bench.counters["orders_per_year"] = static_cast<double>(orders) / runs;
}
// One iteration plays one whole year, and a single fingerprint is printed.
BENCHMARK(BM_AIArmyYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
