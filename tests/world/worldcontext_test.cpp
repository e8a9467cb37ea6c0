// Tests of the world context (the running world's date, flags and counts) and the day context built from
// it once a day.
#include "source/world/worldcontext.h"
#include "source/world/worldservices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(DayContextTest, DecomposesTheDateOnce) {
    const struct {
        const char* date;
        int32_t year, month, day, dayOfYear, daysInMonth;
    } cases[] = {
        {"1600.1.1", 1600, 0, 0, 0, 31},       {"1600.2.28", 1600, 1, 27, 58, 28},
        {"1600.3.1", 1600, 2, 0, 59, 31},      {"1601.9.30", 1601, 8, 29, 272, 30},
        {"1600.12.31", 1600, 11, 30, 364, 31},
    };
    for (const auto& c : cases) {
        const CDayContext day(CDate(c.date), true, 12, {});
        EXPECT_EQ(day.GetDate(), CDate(c.date)) << c.date;
        EXPECT_EQ(day.GetYear(), c.year) << c.date;
        EXPECT_EQ(day.GetMonth(), c.month) << c.date;
        EXPECT_EQ(day.GetDay(), c.day) << c.date;
        EXPECT_EQ(day.GetDayOfYear(), c.dayOfYear) << c.date;
        EXPECT_EQ(day.GetDaysInMonth(), c.daysInMonth) << c.date;
    }
}

TEST(DayContextTest, TheSlotTestIsTheIdNumberModTheMonthsLength) {
    // Every day of a month of each length, against the remainder itself, for numbers around the day and
    // its multiples and at the top of the range (where a difference or product could overflow).
    const char* const months[] = {"1601.2.1", "1600.4.1", "1600.1.1"};  // 28, 30 and 31 days
    for (const char* first : months) {
        const CDate start(first);
        for (int32_t k = 0; k < CDate::GetDaysInMonth(start.GetMonth()); ++k) {
            const CDate date(start.GetRaw() + k * CDate::HOURS_PER_DAY);
            const CDayContext day(date, true, 0, {});
            const uint32_t length = static_cast<uint32_t>(day.GetDaysInMonth());
            const uint32_t today = static_cast<uint32_t>(day.GetDay());
            for (uint32_t number :
                 {0u, 1u, 27u, 28u, 29u, 30u, 31u, 32u, 62u, 1000003u, 4294967294u, 4294967295u, today,
                  today + length, today + 7 * length, today + length - 1}) {
                EXPECT_EQ(day.IsSlotOf(number), number % length == today)
                    << date.ToString() << " number " << number;
            }
        }
    }
    // Before year 0 the day of the month is negative: no number's slot falls on it.
    const CDayContext early(CDate(CDate::YEAR_ZERO - 10 * CDate::HOURS_PER_DAY), true, 0, {});
    ASSERT_LT(early.GetDay(), 0);
    for (uint32_t number = 0; number < 64; ++number) EXPECT_FALSE(early.IsSlotOf(number)) << number;
}

TEST(DayContextTest, CarriesTheDrawsAndHasNoneWhenEmpty) {
    const CDayContext empty(CDate("1600.1.1"), false, 0, {});
    EXPECT_EQ(empty.GetDraws(), nullptr);
    EXPECT_EQ(empty.GetDrawCount(), 0);
    const CDayContext day(CDate("1600.1.1"), false, 0, {5, 6, 7});
    ASSERT_NE(day.GetDraws(), nullptr);
    EXPECT_EQ(day.GetDrawCount(), 3);
    EXPECT_EQ(day.GetDraws()[2], 7);
}

TEST(WorldContextTest, TheRunningWorldsValuesReachTheDay) {
    ASSERT_EQ(GetWorldContext(), nullptr);
    // No world: year 1, January 1, not started, no land.
    const CDayContext none = CDayContext::FromWorld({});
    EXPECT_EQ(none.GetDate(), CDate());
    EXPECT_FALSE(none.IsGameStarted());
    EXPECT_EQ(none.GetLandProvinceCount(), 0);
    EXPECT_EQ(GetWorldDate(), CDate());

    CWorldContext world;
    world.SetDate(CDate("1570.6.15"));
    world.SetGameStarted(true);
    world.SetLandProvinceCount(12);
    auto scope = std::make_unique<CWorldServicesScope>(&world, nullptr);
    const CDayContext day = CDayContext::FromWorld({1});
    EXPECT_EQ(day.GetDate(), CDate("1570.6.15"));
    EXPECT_EQ(day.GetMonth(), 5);
    EXPECT_TRUE(day.IsGameStarted());
    EXPECT_EQ(day.GetLandProvinceCount(), 12);
    EXPECT_EQ(day.GetDrawCount(), 1);
    // The date follows the world, not a copy taken when it was installed.
    world.SetDate(CDate("1570.6.16"));
    EXPECT_EQ(GetWorldDate(), CDate("1570.6.16"));
    scope.reset();
    EXPECT_EQ(GetWorldDate(), CDate());
}

TEST(WorldServicesScopeTest, NestedScopesPutBackWhatWasInstalledBefore) {
    ASSERT_EQ(GetWorldContext(), nullptr);
    CWorldContext outer;
    CWorldContext inner;
    {
        const CWorldServicesScope first(&outer, nullptr);
        EXPECT_EQ(GetWorldContext(), &outer);
        {
            const CWorldServicesScope second(&inner, nullptr);
            EXPECT_EQ(GetWorldContext(), &inner);
            {
                // An empty scope runs code as with no world, and the world comes back after it.
                const CWorldServicesScope none(nullptr, nullptr);
                EXPECT_EQ(GetWorldContext(), nullptr);
                EXPECT_EQ(GetWorldLists(), nullptr);
                EXPECT_EQ(FindWorldProvince(1), nullptr);
                EXPECT_EQ(FindLocalPlayerCharacter(), nullptr);
            }
            EXPECT_EQ(GetWorldContext(), &inner);
        }
        EXPECT_EQ(GetWorldContext(), &outer);
    }
    EXPECT_EQ(GetWorldContext(), nullptr);
    EXPECT_EQ(GetWorldServices(), nullptr);
}

}  // namespace
