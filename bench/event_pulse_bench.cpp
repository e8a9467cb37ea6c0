// Benchmark of the daily event pulse: 1,000 living characters (a fifth of them landed rulers, ages spread
// over seventy years, half women) and 130 provinces, with 100 sample-like pulse events, over 28 game days
// (every slice once). Reports the mean time of a game day's pulse and the events fired as a check.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchevents.h"
#include "bench/benchhash.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

constexpr int32_t kCharacters = 1000;
constexpr int32_t kProvinces = 130;
constexpr int32_t kDays = 28;

void BuildWorld(CGameState& state, std::vector<std::unique_ptr<CProvince>>& owned) {
    std::vector<CProvince*> table;
    for (int32_t id = 0; id < kProvinces; ++id) {
        owned.push_back(std::make_unique<CProvince>(id));
        table.push_back(owned.back().get());
    }
    state.SetProvinces(table);
    for (int32_t i = 1; i <= kCharacters; ++i) {
        const uint32_t h = BenchHash(static_cast<uint32_t>(i));
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(i)));
        character->SetBirthDate(CDate(("15" + std::to_string(30 + h % 70) + ".3.1").c_str()));
        character->SetFemale((h >> 8) % 2 == 0);
        if (i % 5 == 0) {
            CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle("c_bench" + std::to_string(i), 2);
            title->AssignHolder(character);
            character->GetDemesne().AddTitle(title);
            character->SetPlayable(i % 10 == 0);
        }
        state.GetCharacterManager().AddLiving(character);
        character->UpdateAge(state.GetDate());
    }
}

void BM_EventPulse(benchmark::State& bench) {
    InitIdRegistry(0, 0);
    CGameState* state = CreateGameState();
    state->SetDate(CDate("1600.1.1"));
    state->SetGameStarted(true);
    // The host machine, where the AI (every character here) answers the events.
    state->SetSessionRole(true, 0);
    std::vector<std::unique_ptr<CProvince>> provinces;
    BuildWorld(*state, provinces);
    benchevents::LoadEvents();
    benchevents::CCountingHost host;
    CEventManager::GetInstance()->SetHost(&host);
    SetGameRandomSeed(4242);
    // The seed takes effect at the reset: before it every draw is 0, and every event would fire.
    ResetGameRandom();
    int64_t days = 0;
    for (auto _ : bench) {
        for (int32_t day = 0; day < kDays; ++day) {
            bench.PauseTiming();
            state->SetDate(CDate(CDate("1600.1.1").GetRaw() + day * CDate::HOURS_PER_DAY));
            bench.ResumeTiming();
            CEventManager::GetInstance()->DailyPulse();
        }
        days += kDays;
    }
    bench.counters["us_per_day"] = benchmark::Counter(
        static_cast<double>(days) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.counters["orders_per_day"] =
        static_cast<double>(host.m_orders) / static_cast<double>(days > 0 ? days : 1);
    CEventManager::DestroyInstance();
    DestroyGameState();
    provinces.clear();
    DestroyTitleDatabase();
}

BENCHMARK(BM_EventPulse)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
