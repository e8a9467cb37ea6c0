// Benchmark of the scenario history: reading the history folders, running them from the beginning to the
// start date, going back to an earlier date, and the one-time completion of a new game, on the sample
// world and on a generated world of 10,000 characters over the generated 3,000-province map. Each world
// is set up by the real application start (its databases and its own history run) in a copy of the
// sample world; the generated world replaces the map, the landed titles and the history folders. The aim
// is under a second for each step on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/benchstartedgame.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/qz_application.h"
#include "source/characters/charactermanager.h"
#include "source/history/historydatabase.h"
#include "source/history/historystart.h"
#include "source/titles/titledatabase.h"

namespace {

constexpr int32_t kCharacters = 10000;
// The start date of the sample world's defines, and the date the backward run goes to.
const char* const kStart = "1560.1.1";
const char* const kEarlier = "1530.1.1";

void UseWorld(bool generated) {
    benchworld::UseSharedWorld(generated ? "history_large" : "history_sample", generated ? kCharacters : 0,
                               false);
}

CDate StartDate() { return CDate(kStart); }

// The world as a reset leaves it before the history runs (the steps of the application's world reset
// up to the run): the world emptied and the history read anew.
void Reload() {
    CGameState* state = GetGameState();
    state->Reset();
    state->CreateRebelFactions();
    ResetGameCounters();
    state->ClearMapObjects();
    CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    history->Reset();
    history->Load();
    state->SetTechnology(0);
}

// The world run from the beginning of history to the start date, as a new game has it before it is
// completed.
void RunToStart() {
    Reload();
    CHistoryDatabase::GetInstance()->ExecuteFromStart(StartDate());
}

void Counters(benchmark::State& state) {
    const CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    state.counters["characters"] = static_cast<double>(history->GetCharacterHistories().size());
    state.counters["provinces"] = static_cast<double>(history->GetProvinceHistories().size());
    state.counters["titles"] = static_cast<double>(history->GetTitleHistories().size());
    if (CGameState* game = GetGameState())
        state.counters["living"] = static_cast<double>(game->GetCharacterManager().GetLivingCount());
}

// Reading every history file (after forgetting the histories and characters read before).
void BM_Load(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        state.ResumeTiming();
        CHistoryDatabase* history = CHistoryDatabase::GetInstance();
        history->Reset();
        history->Load();
    }
    Counters(state);
}

// From the beginning of history to the start date: the two runs of a start or reset.
void BM_ExecuteToStart(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        Reload();
        state.ResumeTiming();
        CHistoryDatabase::GetInstance()->ExecuteFromStart(StartDate());
    }
    Counters(state);
}

// Back from the start date to an earlier one: the dated changes between them undone.
void BM_ExecuteBackward(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        RunToStart();
        state.ResumeTiming();
        CHistoryDatabase::GetInstance()->ExecuteHistory(StartDate(), CDate(kEarlier));
    }
    Counters(state);
}

// A new historical date as the console command sets it: the world reset, the history read again and run
// from the beginning to the new, earlier date.
void BM_ResetToEarlierDate(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        GetGameState()->SetDate(CDate(kEarlier));
        CApplication::GetInstance()->ResetWorld(false, false);
    }
    Counters(state);
}

// The one completion of a new game: dead holders, courts, logs and wars, then the missing wives and
// children of every ruler.
void BM_CompleteNewGame(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        RunToStart();
        SetGameRandomSeed(4242);
        SetGameRandomCount(0);
        ResetGameRandom();
        state.ResumeTiming();
        CompleteNewGame(StartDate());
    }
    Counters(state);
}

// The law step of a new game: every title's historical laws, a succession law where none came and the
// first level of each law family, each law's effect block run on its title.
void BM_ApplyLaws(benchmark::State& state, bool generated) {
    UseWorld(generated);
    for (auto _ : state) {
        state.PauseTiming();
        RunToStart();
        state.ResumeTiming();
        GetTitleDatabase()->ApplyHistoricalLaws();
    }
    Counters(state);
}

// Few iterations: the untimed set-up of each is as long as what it measures.
constexpr int kIterations = 5;

BENCHMARK_CAPTURE(BM_Load, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteToStart, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteBackward, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ResetToEarlierDate, sample, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_CompleteNewGame, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ApplyLaws, sample, false)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_Load, generated, true)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteToStart, generated, true)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ExecuteBackward, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ResetToEarlierDate, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_CompleteNewGame, generated, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_ApplyLaws, generated, true)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
