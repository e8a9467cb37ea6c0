// Tests of the game clock: speeds, the posting of daily_tick, and the daily tick with its out-of-step check,
// its monthly and yearly turns and the deletion of marked units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "source/application/controlcommands.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/unit.h"
#include "tests/application/timetestsupport.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"

namespace {

using timetest::g_frames;
using timetest::g_now;
using timetest::g_onFrame;
using timetest::g_posted;
using timetest::g_stepPerRead;
using timetest::PostedTypes;
using timetest::TimeTest;

using GameClockTest = TimeTest;

TEST_F(GameClockTest, SpeedsAreClampedAndEachHasItsSecondsPerDay) {
    const float seconds[] = {1.6f, 0.8f, 0.4f, 0.2f, 0.001f};
    for (int32_t speed = 0; speed < CGameState::SPEED_COUNT; ++speed) {
        EXPECT_EQ(m_state->SetSpeed(speed), speed);
        EXPECT_EQ(CGameState::GetSecondsPerDay(speed), seconds[speed]);
    }
    struct Case {
        int32_t asked;
        int32_t stored;
    };
    for (const Case& c : {Case{7, 4}, Case{-1, 0}, Case{5, 4}, Case{-100, 0}}) {
        EXPECT_EQ(m_state->SetSpeed(c.asked), c.stored) << c.asked;
        EXPECT_EQ(m_state->GetSpeed(), c.stored) << c.asked;
    }
    // Increasing at the top speed leaves it there.
    m_state->SetSpeed(4);
    EXPECT_EQ(m_state->SetSpeed(m_state->GetSpeed() + 1), 4);
}

TEST_F(GameClockTest, DayIsPostedWhenTheIntervalIsReachedAndTheExcessIsDropped) {
    m_state->SetSpeed(0);
    m_state->UpdateClock(1.0f);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_FLOAT_EQ(m_state->GetClockAccumulator(), 1.0f);
    m_state->UpdateClock(0.7f);
    ASSERT_EQ(PostedTypes(), std::vector<int32_t>{TOKEN_DAILY_TICK});
    EXPECT_EQ(m_state->GetClockAccumulator(), 0.0f);
    // The command carries a copy of the check values at the time of posting.
    const auto* tick = dynamic_cast<const CDailyTickCommand*>(g_posted[0].get());
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->GetValues(), m_state->GetRandomCheckValues());
    m_state->UpdateClock(1.0f);
    EXPECT_EQ(g_posted.size(), 1u);
}

TEST_F(GameClockTest, ReachingTheIntervalExactlyCounts) {
    struct Case {
        int32_t speed;
        std::vector<float> frames;
    };
    const Case cases[] = {
        {0, {1.6f}}, {1, {0.4f, 0.4f}}, {2, {0.4f}}, {3, {0.2f}}, {4, {0.001f}}, {4, {0.0005f, 0.0005f}},
    };
    for (const Case& c : cases) {
        g_posted.clear();
        m_state->SetSpeed(c.speed);
        for (float frame : c.frames) m_state->UpdateClock(frame);
        EXPECT_EQ(g_posted.size(), 1u) << "speed " << c.speed;
        EXPECT_EQ(m_state->GetClockAccumulator(), 0.0f);
    }
    // Just short of the interval posts nothing.
    g_posted.clear();
    m_state->SetSpeed(3);
    m_state->UpdateClock(0.19f);
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(GameClockTest, ClientsAndAHostWithQueuedAIOnlyAccumulate) {
    m_state->SetSpeed(3);
    m_state->SetSessionRole(false, 2);
    for (int i = 0; i < 5; ++i) m_state->UpdateClock(0.2f);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_FLOAT_EQ(m_state->GetClockAccumulator(), 1.0f);

    m_state->SetSessionRole(true, 1);
    CCharacter* taro = AddCharacter(1, "Taro");
    timetest::CTimedAI holder(taro, 0.0);
    m_state->QueueAIHolder(&holder);
    m_state->UpdateClock(0.2f);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_FLOAT_EQ(m_state->GetClockAccumulator(), 1.2f);
    // The first frame with an empty queue posts the day at once, whatever its length.
    m_state->RunAIQueue();
    EXPECT_TRUE(m_state->GetAIQueue().empty());
    m_state->UpdateClock(0.0f);
    EXPECT_EQ(PostedTypes(), std::vector<int32_t>{TOKEN_DAILY_TICK});
    EXPECT_EQ(m_state->GetClockAccumulator(), 0.0f);
}

TEST_F(GameClockTest, FramesDrawnDuringADailyTickOnlyAccumulate) {
    m_state->SetSpeed(4);
    // Every reading of the platform clock is 0.02 seconds later, so the daily update draws frames.
    g_stepPerRead = 0.02;
    g_onFrame = [this] { m_state->UpdateClock(5.0f); };
    m_state->DailyTick(m_state->GetRandomCheckValues());
    EXPECT_GT(g_frames, 0);
    EXPECT_FALSE(m_state->IsDailyTickInProgress());
    EXPECT_FLOAT_EQ(m_state->GetClockAccumulator(), 5.0f * static_cast<float>(g_frames));
    for (int32_t type : PostedTypes()) EXPECT_NE(type, TOKEN_DAILY_TICK);
}

TEST_F(GameClockTest, EqualCheckValuesAdvanceTheDayQuietly) {
    m_state->AddPlayer(CPlayerInfo("Ann", 1));
    const int32_t seed = GetGameRandomSeed();
    const std::vector<int32_t> host = m_state->GetRandomCheckValues();
    ASSERT_EQ(host.size(), 2u);
    const int32_t count = host[0];
    m_state->DailyTick(host);

    EXPECT_EQ(m_state->GetDate(), CDate("1600.1.2"));
    EXPECT_EQ(m_state->GetCalendarValue(2), 1);
    EXPECT_FALSE(m_state->IsOutOfStepReported());
    EXPECT_FALSE(m_state->IsDailyTickInProgress());
    EXPECT_EQ(LinesOf(LOGCAT_RANDOM), std::vector<std::string>{"Daily tick on 1600.1.2\n"});
    EXPECT_TRUE(LinesOf(LOGCAT_ERROR).empty());
    // The check values are taken before the daily update's 1000 draws.
    EXPECT_EQ(m_state->GetRandomCheckValues(), (std::vector<int32_t>{count, seed}));
    EXPECT_EQ(GetGameRandomCount(), count + 1000);
    EXPECT_EQ(GetGameRandomSeed(), seed);
    // Only the ping: the date before the advance and the local player's machine id.
    ASSERT_EQ(PostedTypes(), std::vector<int32_t>{TOKEN_CLIENT_PING});
    const auto* ping = dynamic_cast<const CClientPingCommand*>(g_posted[0].get());
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->GetDate(), CDate("1600.1.1"));
    EXPECT_EQ(ping->GetPlayerMachineId(), 1);
}

TEST_F(GameClockTest, MismatchIsListedAndTheHostsGeneratorIsAdopted) {
    m_state->AddPlayer(CPlayerInfo("Ann", 1));
    const std::vector<int32_t> local = m_state->GetRandomCheckValues();
    const std::vector<int32_t> host = {local[0] + 7, 999};
    m_state->DailyTick(host);

    const std::vector<std::string> expected = {
        "Games out of synch:\n",
        "Checksum: 0 " + std::to_string(local[0]) + " : " + std::to_string(host[0]) + " *\n",
        "Checksum: 1 " + std::to_string(local[1]) + " : 999 *\n",
        "---\n",
    };
    std::vector<std::string> error = LinesOf(LOGCAT_ERROR);
    ASSERT_GE(error.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(error.begin(), error.begin() + 4), expected);
    std::vector<std::string> random = LinesOf(LOGCAT_RANDOM);
    ASSERT_EQ(random.size(), 5u);
    EXPECT_EQ(random[0], "Daily tick on 1600.1.2\n");
    EXPECT_EQ(std::vector<std::string>(random.begin() + 1, random.end()), expected);

    // The generator stands where the host's does: seed 999 after host[0] draws, then the day's 1000.
    EXPECT_EQ(m_state->GetRandomCheckValues(), (std::vector<int32_t>{host[0], 999}));
    EXPECT_EQ(GetGameRandomSeed(), 999);
    EXPECT_EQ(GetGameRandomCount(), host[0] + 1000);
    SetGameRandomSeed(999);
    SetGameRandomCount(host[0] + 1000);
    ResetGameRandom();
    const int32_t expectedNext = GetGameRandomUnlogged();
    SetGameRandomSeed(999);
    SetGameRandomCount(host[0]);
    ResetGameRandom();
    for (int i = 0; i < 1000; ++i) GetGameRandomUnlogged();
    EXPECT_EQ(GetGameRandomUnlogged(), expectedNext);

    // The first mismatch of the game pauses it in the local player's name.
    EXPECT_TRUE(m_state->IsOutOfStepReported());
    ASSERT_EQ(PostedTypes(), (std::vector<int32_t>{TOKEN_CLIENT_PING, TOKEN_PAUSEGAME}));
    const auto* pause = dynamic_cast<const CPauseGameCommand*>(g_posted[1].get());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetPlayerName(), "Ann");
    EXPECT_FALSE(pause->GetValue());
    EXPECT_FALSE(pause->GetOption());

    // A second mismatch lists and adopts again, but pauses no more; a value that agrees has no star.
    g_posted.clear();
    m_log.clear();
    const std::vector<int32_t> now = m_state->GetRandomCheckValues();
    m_state->DailyTick({now[0] + 1, now[1]});
    EXPECT_EQ(PostedTypes(), std::vector<int32_t>{TOKEN_CLIENT_PING});
    error = LinesOf(LOGCAT_ERROR);
    ASSERT_GE(error.size(), 3u);
    EXPECT_EQ(error[2], "Checksum: 1 " + std::to_string(now[1]) + " : " + std::to_string(now[1]) + "\n");
    EXPECT_EQ(GetGameRandomCount(), now[0] + 1 + 1000);
}

TEST_F(GameClockTest, TheFirstMismatchPutsANoticeOverTheInGameScreen) {
    CStubIdlerHost host;
    testclock::CTestClock clock;
    CGameIdler screen(host, clock, true);
    m_state->SetInterfaceState(&screen);
    m_state->DailyTick({});
    // The notice is the screen's popup (without a GUI it has no window and goes at the next poll).
    EXPECT_EQ(screen.GetPopupCount(), 1);
    m_state->DailyTick({});
    EXPECT_EQ(screen.GetPopupCount(), 1);
    screen.UpdatePopups();
    EXPECT_EQ(screen.GetPopupCount(), 0);
    m_state->SetInterfaceState(nullptr);
}

TEST_F(GameClockTest, ShortHostListIsListedWithoutReadingPastIt) {
    const std::vector<int32_t> local = m_state->GetRandomCheckValues();
    const int32_t seed = GetGameRandomSeed();
    m_state->DailyTick({});
    const std::vector<std::string> error = LinesOf(LOGCAT_ERROR);
    ASSERT_GE(error.size(), 4u);
    EXPECT_EQ(error[1], "Checksum: 0 " + std::to_string(local[0]) + " : none *\n");
    EXPECT_EQ(error[2], "Checksum: 1 " + std::to_string(local[1]) + " : none *\n");
    EXPECT_EQ(error[3], "---\n");
    // No generator state to adopt: the local one goes on.
    EXPECT_EQ(GetGameRandomSeed(), seed);
    EXPECT_EQ(GetGameRandomCount(), local[0] + 1000);
    EXPECT_TRUE(m_state->IsOutOfStepReported());
}

TEST_F(GameClockTest, MonthlyAndYearlyStepsRunOnceAtTheirTurns) {
    m_state->SetDate(CDate("1600.1.1"));
    const int32_t samples = m_state->GetStatisticsSampleIndex();
    int32_t days = 0;
    while (m_state->GetDate() < CDate("1601.1.1")) {
        m_state->DailyTick(m_state->GetRandomCheckValues());
        ++days;
        if (m_state->GetDate() < CDate("1601.1.1")) {
            EXPECT_EQ(m_state->GetStatisticsSampleIndex(), samples) << m_state->GetDate().ToString();
        }
    }
    EXPECT_EQ(days, 365);
    EXPECT_EQ(m_state->GetStatisticsSampleIndex(), samples + 1);
    EXPECT_EQ(m_state->GetCalendarValue(0), 1601);
    EXPECT_EQ(m_state->GetCalendarValue(3), 0);
    EXPECT_EQ(m_state->GetCalendarValue(4), 0);
    EXPECT_FALSE(m_state->IsOutOfStepReported());
}

TEST_F(GameClockTest, UnitsMarkedDuringTheDayAreDeletedAtItsEnd) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CUnit* unit = new CArmy();
    unit->SetId(CId(ID_TYPE_UNIT, 3));
    unit->SetOwner(taro);
    taro->GetDemesne().AddUnit(unit);
    m_state->MarkUnitForDeletion(unit);
    // An id that no longer names a unit is passed over.
    CUnit* gone = new CArmy();
    gone->SetId(CId(ID_TYPE_UNIT, 4));
    m_state->MarkUnitForDeletion(gone);
    delete gone;

    m_state->DailyTick(m_state->GetRandomCheckValues());
    EXPECT_EQ(FindById(CId(ID_TYPE_UNIT, 3)), nullptr);
    EXPECT_EQ(taro->GetDemesne().GetUnits().GetCount(), 0);
    EXPECT_EQ(m_state->GetPendingUnitDeletions().GetCount(), 0);
}

TEST_F(GameClockTest, RandomLoggingAddsFourWorldCountsToTheCheckValues) {
    // Random logging cannot be switched off again: the check runs in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [this] {
        EnableRandomLog();
        CCharacter* taro = AddCharacter(1, "Taro");
        AddCharacter(2, "Jiro");
        taro->SetHuman(true);
        m_state->SetController(CObjectRef(taro), CONTROLLER_REMOTE_PLAYER);
        CProvince* provinces[] = {new CProvince(0), new CProvince(1), new CProvince(2)};
        m_state->SetProvinces({provinces[0], provinces[1], provinces[2]});
        for (int32_t at : {2, 2, 1}) {
            CUnit* unit = new CArmy();
            unit->SetOwner(taro);
            unit->SetLocation(provinces[at]);
            taro->GetDemesne().AddUnit(unit);
        }
        m_state->DailyTick(m_state->GetRandomCheckValues());
        const std::vector<int32_t>& values = m_state->GetRandomCheckValues();
        const bool ok =
            values.size() == 6 && values[2] == 5 && values[3] == 2 && values[4] == 1 && values[5] == 1;
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
