// The forecasts of the third character pass: made for the whole list by the first passes, made again after
// a change only from the position given on, and only when asked for; without forecasting, everyone busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/application/realmpassforecast.h"
#include "source/characters/character.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

constexpr size_t CHARACTERS = 200;

class RealmPassForecastTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // Before the start, so that a character without a place forecasts quiet (the death of the
        // placeless waits for the start).
        m_state->SetGameStarted(false);
        m_state->SetDate(CDate("1600.1.1"));
        // Ids whose monthly slot is not the first of January, with honour and the monthly step done:
        // quiet on the day.
        for (uint32_t n = 0; n < CHARACTERS; ++n) {
            const uint32_t id = 5 + 31 * n;
            CCharacter* c = AddCharacter(id, "C" + std::to_string(id));
            m_list.push_back(c);
            c->SetHonor(CFixedPoint(10));
            c->SetMonthlyStepDone(true);
        }
    }
    CDayContext Day() const {
        return CDayContext(m_state->GetDate(), m_state->IsGameStarted(), 13,
                           std::vector<int32_t>(DAILY_DRAW_COUNT, 5));
    }
    // The list that the pass walks: the characters in the order made.
    const std::vector<CCharacter*>& List() const { return m_list; }

    std::vector<CCharacter*> m_list;
};

TEST_F(RealmPassForecastTest, ForecastsAreMadeAgainFromAChangeOnWhenAskedFor) {
    const CDayContext day = Day();
    const std::vector<CCharacter*>& list = List();
    ASSERT_EQ(list.size(), CHARACTERS);
    ASSERT_TRUE(list[0]->IsLivingOn(day.GetDate()));
    CRealmPassForecast forecasts(list, day, false, true);
    // As the first passes fill them.
    forecasts.SetAllKnown();
    for (size_t i = 0; i < list.size(); ++i) forecasts.Values()[i] = forecasts.Forecast(list[i]);
    for (size_t i = 0; i < list.size(); ++i) ASSERT_FALSE(forecasts.IsBusy(i)) << i;

    // Two characters become busy; only the positions from the one forgotten on see it.
    list[50]->GetDemesne().SetTitlesDirty();
    list[150]->GetDemesne().SetTitlesDirty();
    EXPECT_FALSE(forecasts.IsBusy(150)) << "a known forecast stays until it is forgotten";
    forecasts.ForgetFrom(100);
    EXPECT_FALSE(forecasts.IsBusy(50)) << "positions before the change keep theirs";
    EXPECT_TRUE(forecasts.IsBusy(150));
    EXPECT_EQ(forecasts.At(149), forecasts.Forecast(list[149]));

    // After a change the forecasts are made in a small block first: a position past it that changes
    // before the walk reaches it is forecast from the state then.
    forecasts.ForgetFrom(10);
    EXPECT_FALSE(forecasts.IsBusy(10));
    const size_t past = 10 + CRealmPassForecast::FIRST_BLOCK + 5;
    list[past]->SetHonor(CFixedPoint());
    EXPECT_FALSE(forecasts.IsKnownBusy(past));
    EXPECT_TRUE(forecasts.IsBusy(past));
}

TEST_F(RealmPassForecastTest, WithoutForecastingEveryoneIsBusy) {
    const CDayContext day = Day();
    CRealmPassForecast forecasts(List(), day, false, false);
    EXPECT_TRUE(forecasts.IsBusy(0));
    EXPECT_TRUE(forecasts.IsBusy(CHARACTERS - 1));
    EXPECT_TRUE(forecasts.IsKnownBusy(7));
}

// The walk asks ahead for the records of the next busy positions: the search finds them among the known
// forecasts alone, without making any.
TEST_F(RealmPassForecastTest, TheNextKnownBusyPositionIsFoundWithoutForecasting) {
    const CDayContext day = Day();
    const std::vector<CCharacter*>& list = List();
    for (size_t i : {20, 30, 120}) list[i]->GetDemesne().SetTitlesDirty();
    CRealmPassForecast forecasts(list, day, false, true);
    forecasts.SetAllKnown();
    for (size_t i = 0; i < list.size(); ++i) forecasts.Values()[i] = forecasts.Forecast(list[i]);

    EXPECT_EQ(forecasts.FindKnownBusy(0), 20u);
    EXPECT_EQ(forecasts.FindKnownBusy(20), 20u);
    EXPECT_EQ(forecasts.FindKnownBusy(21), 30u);
    EXPECT_EQ(forecasts.FindKnownBusy(121), list.size()) << "none after the last";

    // Forgotten forecasts are not looked at: the busy one past the change is not found until it is made
    // again.
    forecasts.ForgetFrom(25);
    EXPECT_EQ(forecasts.FindKnownBusy(21), list.size());
    EXPECT_FALSE(forecasts.IsKnownBusy(30));
    EXPECT_TRUE(forecasts.IsBusy(30));
    EXPECT_EQ(forecasts.FindKnownBusy(21), 30u);
}

}  // namespace
