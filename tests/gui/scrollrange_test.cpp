// CScrollRange: positions of a range, remainders and snapping to the step grid.
#include "brennagardlib/gui/scrollrange.h"

#include <gtest/gtest.h>

namespace {

// Builds a value from its raw thousandths, so the tables below can hold plain integers: 1000 is
// one whole unit.
CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

// The count is the width divided by the step, cut to a whole number, plus one for the start: 1000
// / 300 gives 3, so 4 positions.
TEST(ScrollRangeTest, PositionsCountTheStepsFromMinToMax) {
    struct SCase {
        int32_t min, max, step, positions;
    };
    const SCase cases[] = {
        {0, 300000, 1000, 301},
        {0, 1000, 300, 4},
        {5000, 5000, 1000, 1},                     // ends that meet
        {0, 10000, 0, 1},                          // no step
        {0, -500, 1000, 1},                        // max below min: -500 / 1000 truncates to 0
        {0, -2000, 1000, -1},                      // -2 + 1
        {-2000000000, 2000000000, 1000000000, 5},  // the width passes 32 bits
        {0, 2147483, 1, 2147484},                  // the width times 1000 passes 32 bits
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CScrollRange(Raw(c.min), Raw(c.max), Raw(c.step)).GetPositions(), c.positions)
            << c.min << " " << c.max << " " << c.step;
    }
}

TEST(ScrollRangeTest, RemainderKeepsTheSignOfTheValue) {
    const CScrollRange range(Raw(0), Raw(10000), Raw(1000));
    EXPECT_EQ(range.Remainder(Raw(-2500)).GetRaw(), -500);
    EXPECT_EQ(range.Remainder(Raw(3700)).GetRaw(), 700);
    // A step of 0 gives a remainder of 0 instead of a division by zero.
    EXPECT_EQ(CScrollRange(Raw(0), Raw(1), Raw(0)).Remainder(Raw(5)).GetRaw(), 0);
}

// The grid starts at the minimum and may end short of the maximum: with 0 to 1000 in steps of 300
// the last position is 900, so even 1000 snaps to 900. A step of 0 leaves one position, the
// minimum, which is why 4000 becomes 2000.
TEST(ScrollRangeTest, SnapTakesTheNearestAllowedValueAndTheLowerOnATie) {
    struct SCase {
        int32_t min, max, step, value, snapped;
    };
    const SCase cases[] = {
        {0, 40, 10, 14, 10},
        {0, 40, 10, 15, 10},
        {0, 40, 10, 16, 20},
        {0, 40, 10, 100, 40},
        {0, 40, 10, -7, 0},
        {0, 9, 1, 12, 9},
        {0, 9, 1, -3, 0},
        {0, 9, 1, 4, 4},
        {0, 10000, 1000, 3400, 3000},
        {2000, 5000, 0, 4000, 2000},
        {0, 300000, 1000, 299600, 300000},
        {0, 1000, 300, 1000, 900},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CScrollRange(Raw(c.min), Raw(c.max), Raw(c.step)).Snap(c.value), c.snapped)
            << c.min << " " << c.max << " " << c.step << " " << c.value;
    }
}

// Checks Snap() against a plain search through all 15 positions, -3000 to 6800. The values run
// from below the first to above the last, so both ends are covered, and 37 does not divide the
// step of 700, so they fall on varied places between positions.
TEST(ScrollRangeTest, SnapAgreesWithTheNearestCandidateSearch) {
    const CScrollRange range(Raw(-3000), Raw(7000), Raw(700));
    for (int32_t value = -5000; value <= 9000; value += 37) {
        int32_t best = -3000;
        for (int32_t i = 0; i < range.GetPositions(); ++i) {
            const int32_t candidate = -3000 + i * 700;
            // The strict comparison keeps the earlier candidate when two are equally near, which
            // is the lower one, as Snap() does on a tie.
            if (std::abs(candidate - value) < std::abs(best - value)) best = candidate;
        }
        EXPECT_EQ(range.Snap(value), best) << value;
    }
}

}  // namespace
