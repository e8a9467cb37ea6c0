// Benchmark of the daily event pulse: 1,000 living characters (a fifth of them landed rulers with the four
// characters before each at their court, the younger ones their children; ages spread over seventy years,
// half women, skills, wealth and traits spread too) and 130 provinces, with 100 sample-like pulse events,
// over 28 game days (every slice once). Once with empty triggers and once with triggers like the sample
// world's character events (state, value, trait and attribute leaves, a scope key, a walk over the
// court, the children or the vassals). Reports the mean time of a game day's pulse and the orders given
// as a check.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchevents.h"
#include "bench/benchhash.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace {

constexpr int32_t kCharacters = 1000;
constexpr int32_t kProvinces = 130;
constexpr int32_t kDays = 28;

const char* const TRAITS[] = {"brave", "craven", "ill", "patient"};

void BuildWorld(CGameState& state, std::vector<std::unique_ptr<CProvince>>& owned) {
    GetTraitDatabase()->ReadTraitsFile(
        *TextParser("brave = { personality = yes opposites = { craven } }\n"
                    "craven = { personality = yes opposites = { brave } }\n"
                    "ill = { is_health = yes }\npatient = { personality = yes }\n"));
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
        character->SetAttribute(CAttributes::MARTIAL, static_cast<int32_t>(h % 10));
        character->SetAttribute(CAttributes::DIPLOMACY, static_cast<int32_t>((h >> 4) % 10));
        character->SetWealth(CFixedPoint(static_cast<int32_t>((h >> 12) % 60)));
        state.GetCharacterManager().AddLiving(character);
        character->UpdateAge(state.GetDate());
        if ((h >> 16) % 3 == 0)
            character->AddTrait(GetTraitDatabase()->GetTrait(TRAITS[(h >> 18) % 4]), false);
    }
    // The four characters before each landed one live at his court; those born after him are his
    // children.
    const std::vector<CCharacter*>& living = state.GetCharacterManager().GetLivingCharacters();
    for (size_t at = 0; at + 5 <= living.size(); at += 5) {
        CCharacter* lord = living[at + 4];
        for (size_t k = at; k < at + 4; ++k) {
            CCharacter* courtier = living[k];
            courtier->SetEmployer(lord);
            courtier->SetHost(lord);
            if (courtier->GetBirthDate() > lord->GetBirthDate()) {
                courtier->SetFather(lord);
                lord->InsertChildByBirthDate(courtier);
            }
        }
    }
}

void RunEventPulse(benchmark::State& bench, bool sampleTriggers) {
    InitIdRegistry(0, 0);
    CGameState* state = CreateGameState();
    state->SetDate(CDate("1600.1.1"));
    state->SetGameStarted(true);
    // The host machine, where the AI (every character here) answers the events.
    state->SetSessionRole(true, 0);
    std::vector<std::unique_ptr<CProvince>> provinces;
    BuildWorld(*state, provinces);
    benchevents::LoadEvents(sampleTriggers);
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
    DestroyTraitDatabase();
}

void BM_EventPulse(benchmark::State& bench) { RunEventPulse(bench, false); }
void BM_EventPulseSampleTriggers(benchmark::State& bench) { RunEventPulse(bench, true); }

BENCHMARK(BM_EventPulse)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EventPulseSampleTriggers)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
