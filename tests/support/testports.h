#ifndef TESTS_SUPPORT_TESTPORTS_H
#define TESTS_SUPPORT_TESTPORTS_H

#include <gtest/gtest.h>

#include <string>

namespace testports {

// The running test's place among its suite's tests, whatever the filter: CTest runs a suite's tests side
// by side, each in its own process, so a port offset made from it keeps their servers apart.
inline int OwnPlaceInSuite() {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestSuite* suite = unit->current_test_suite();
    for (int i = 0; suite && i < suite->total_test_count(); ++i) {
        if (suite->GetTestInfo(i) == unit->current_test_info()) return i;
    }
    return 0;
}

// A port offset of the suite's own range (base) for the running test: step apart from its neighbours'.
inline std::string OwnPortOffset(int base, int step = 8) {
    return std::to_string(base + step * OwnPlaceInSuite());
}

}  // namespace testports

#endif  // TESTS_SUPPORT_TESTPORTS_H
