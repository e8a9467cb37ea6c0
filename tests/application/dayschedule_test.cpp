// The day's scheduler and its steps' strategies: a table's marks reach the steps after it and a strategy
// runs in its step's place only when enabled, on one thread and on four; pass 3's forecasts, checked
// against the full step at every position they pass by, never part from it, and the check finds a
// forecast gone stale.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/dayschedule.h"
#include "source/application/gamestate.h"
#include "source/application/realmpassforecast.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

constexpr int32_t CHARACTERS = 3000;

// What the toy table's steps leave: the order the sequential steps ran in, and by position of the living
// list the visits of the second walk.
struct SToyWork {
    std::string order;
    std::vector<uint8_t> visited;
    bool strategyEnabled = false;
};
bool g_toyStrategyEnabled = false;

uint8_t MarkOddIds(CDayRun&, size_t, CCharacter* c) { return (c->GetId().GetId() % 2 == 1) ? 3 : 0; }
uint8_t VisitMarked(CDayRun& run, size_t i, CCharacter* c) {
    // Written by position of the living list (his filed position): each task writes its own.
    run.GetWork<SToyWork>().visited[c->GetFiledPosition()] += 1;
    return i % 2 == 0 ? 1 : 0;
}
bool StartVisits(CDayRun& run) {
    run.GetWork<SToyWork>().visited.assign(run.GetState().GetCharacterManager().GetLivingCharacters().size(),
                                           0);
    return true;
}
void Full(CDayRun& run) { run.GetWork<SToyWork>().order += "full;"; }
void Strategy(CDayRun& run) { run.GetWork<SToyWork>().order += "strategy;"; }
void Last(CDayRun& run) {
    // The second walk marked every other of its positions: the marked ones of the list it walked.
    run.GetWork<SToyWork>().order += "last " + std::to_string(run.GetMarked("visits", 1).size()) + ";";
}
const SDayStrategy TOY_STRATEGY = {"toy", [] { return g_toyStrategyEnabled; }, Strategy};
const SDayStep TOY_STEPS[] = {
    CharacterStep("odd ids", {WalkCharacters<MarkOddIds>, "odd"}),
    SequentialStep("middle", Full, false, nullptr, &TOY_STRATEGY),
    CharacterStep("visits", {WalkCharacters<VisitMarked>, "even position", "odd ids", 2, StartVisits}),
    SequentialStep("last", Last),
};

class DayScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCharacterAIHooks();
        CGameState::SetCommandPoster([](CCommand* command) { delete command; });
        CGameState::SetSmoothingEnabled(false);
    }
    void TearDown() override {
        CGameState::SetCommandPoster(nullptr);
        CGameState::SetSmoothingEnabled(true);
        CGameState::SetParallelPassMinimum(-1);
        CGameState::SetParallelThreadCount(0);
        SetRealmPassForecastsEnabled(true);
        SetDayStrategyChecks(false);
        g_toyStrategyEnabled = false;
    }
};

TEST_F(DayScheduleTest, MarksReachTheStepsAfterThemAndAStrategyRunsOnlyWhenEnabled) {
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
    size_t odd = 0;
    for (const CCharacter* c : living) odd += c->GetId().GetId() % 2;
    ASSERT_GT(odd, 0u);
    ASSERT_LT(odd, living.size());
    for (const int32_t threads : {1, 4}) {
        for (const bool enabled : {false, true}) {
            CGameState::SetParallelThreadCount(threads);
            CGameState::SetParallelPassMinimum(0);
            g_toyStrategyEnabled = enabled;
            SToyWork work;
            CDayScheduler::Run(*state, TOY_STEPS, std::size(TOY_STEPS), &work);
            const std::string middle = enabled ? "strategy;" : "full;";
            EXPECT_EQ(work.order, middle + "last " + std::to_string((odd + 1) / 2) + ";")
                << threads << " threads";
            for (size_t i = 0; i < living.size(); ++i) {
                ASSERT_EQ(work.visited[i], living[i]->GetId().GetId() % 2)
                    << threads << " threads, position " << i;
            }
        }
    }
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
}

// Two months of days (two firsts of a month, with their finances, and the deaths that make forecasts
// again) with every forecast checked, on one thread and on four: no parting, and the save of the days
// played with the full step.
TEST_F(DayScheduleTest, ForecastsCheckedAgainstTheFullStepNeverPart) {
    SetDayStrategyChecks(true);
    const int64_t before = GetDayStrategyPartingCount();
    uint64_t whole = 0;
    for (const int32_t threads : {0, 1, 4}) {
        // 0: the full step, on one thread.
        SetRealmPassForecastsEnabled(threads != 0);
        CGameState::SetParallelThreadCount(threads == 0 ? 1 : threads);
        CGameState::SetParallelPassMinimum(0);
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
        const size_t deadBefore = state->GetCharacterManager().GetDeadCharacters().size();
        generatedworld::PlayDays(*state, 62);
        EXPECT_GT(state->GetCharacterManager().GetDeadCharacters().size(), deadBefore) << threads;
        const uint64_t hash = generatedworld::SaveHash(*state);
        if (threads == 0) {
            whole = hash;
        } else {
            EXPECT_EQ(hash, whole) << threads << " threads";
        }
        DestroyGameState();
        provinces.clear();
        benchdb::UnloadDatabases();
    }
    EXPECT_EQ(GetDayStrategyPartingCount(), before);
}

// A forecast made and then outdated by a change of what it reads (the character grown old, whose
// natural-death threshold rises) is the check's first parting; the forecasts before it agree.
TEST_F(DayScheduleTest, TheCheckFindsAForecastGoneStale) {
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    // A few days played: on the first the whole world is busy (its totals and monthly steps to make).
    generatedworld::PlayDays(*state, 3);
    const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
    const CDate today = state->GetDate();
    const CDayContext day(today, true, state->GetLandProvinceCount(), {});
    CRealmPassForecast forecasts(living, day, CCharacter::HasAutoMinorTitles(), true);
    forecasts.SetAllKnown();
    for (size_t j = 0; j < living.size(); ++j) forecasts.MakeAt(j, living.size());
    EXPECT_EQ(forecasts.FindParting(0, living.size()), living.size());
    // The first quiet young one past the list's middle.
    size_t stale = living.size();
    for (size_t j = living.size() / 2; j < living.size() && stale == living.size(); ++j) {
        if (forecasts.At(j) >= 0 && living[j]->GetAge() < 40) stale = j;
    }
    ASSERT_LT(stale, living.size());
    const int32_t young = forecasts.At(stale);
    CCharacter* old = living[stale];
    old->SetBirthDate(CDate(static_cast<int32_t>(static_cast<int64_t>(today.GetRaw()) -
                                                 80LL * CDate::DAYS_PER_YEAR * CDate::HOURS_PER_DAY)));
    old->UpdateAge(today);
    ASSERT_NE(forecasts.Forecast(old), young);
    EXPECT_EQ(forecasts.FindParting(0, living.size()), stale);
    EXPECT_EQ(forecasts.FindParting(0, stale), stale);
    EXPECT_EQ(forecasts.FindParting(stale + 1, living.size()), living.size());
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
}

}  // namespace
