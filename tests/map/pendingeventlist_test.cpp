// Tests of the list of waiting events: the count-down and the firing of the due records, the look ahead
// at tomorrow's firing, and the count of the records of all lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/map/pendingeventlist.h"
#include "tests/support/testpendingrecord.h"

namespace {

using pendingtest::CTestPendingRecord;

TEST(PendingEventList, DueRecordsFireInOrderAndTheLookAheadSeesTheNextDay) {
    std::vector<std::string> fired;
    CPendingEventList list;
    list.Add(std::make_unique<CTestPendingRecord>(3, "three", &fired));
    list.Add(std::make_unique<CTestPendingRecord>(2, "two", &fired));
    auto late = std::make_unique<CTestPendingRecord>(2, "late", &fired);
    // Firing adds a record due at once to the list: it waits for the next day.
    late->m_onFire = [&] { list.Add(std::make_unique<CTestPendingRecord>(0, "added", &fired)); };
    list.Add(std::move(late));

    EXPECT_FALSE(list.HasRecordDueAtNextPass());
    list.DailyPass();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(list.HasRecordDueAtNextPass());
    list.DailyPass();
    EXPECT_EQ(fired, (std::vector<std::string>{"two", "late"}));
    EXPECT_EQ(list.GetCount(), 2u);
    list.DailyPass();
    EXPECT_EQ(fired, (std::vector<std::string>{"two", "late", "three", "added"}));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.HasRecordDueAtNextPass());
}

TEST(PendingEventList, TheCountOfAllListsFollowsEveryChange) {
    const size_t before = CPendingEventList::GetRecordCountOfAllLists();
    std::vector<std::string> fired;
    {
        CPendingEventList first;
        CPendingEventList second;
        first.Add(std::make_unique<CTestPendingRecord>(1, "a", &fired));
        first.Add(std::make_unique<CTestPendingRecord>(5, "b", &fired));
        first.Add(nullptr);
        second.Add(std::make_unique<CTestPendingRecord>(5, "c", &fired));
        second.Add(std::make_unique<CTestPendingRecord>(5, "d", &fired));
        EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), before + 4);
        first.DailyPass();
        EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), before + 3);
        second.Clear();
        EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), before + 1);
        second.Add(std::make_unique<CTestPendingRecord>(5, "e", &fired));
        EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), before + 2);
    }
    // The lists' records leave the count with them.
    EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), before);
}

}  // namespace
