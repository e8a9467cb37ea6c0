// The set of options named by bit enumerators.
#include "brennagardlib/core/flagset.h"

#include <gtest/gtest.h>

namespace {

// Checks a set type built over single-bit enumerators: joining, membership, emptiness and
// switching one option. The operator macro comes before the tests so that joined enumerators such
// as OPTION_A | OPTION_C can initialise a TestOptions.
enum ETestOption : uint32_t { OPTION_A = 1u << 0, OPTION_B = 1u << 1, OPTION_C = 1u << 2 };
BRENNAGARD_FLAG_SET_OPERATORS(ETestOption)
using TestOptions = CFlagSet<ETestOption>;

TEST(FlagSetTest, HoldsExactlyTheOptionsJoined) {
    struct SCase {
        TestOptions set;
        bool a, b, c;
    };
    const SCase cases[] = {{TestOptions(), false, false, false},
                           {OPTION_B, false, true, false},
                           {OPTION_A | OPTION_C, true, false, true},
                           {OPTION_A | OPTION_B | OPTION_C, true, true, true}};
    for (const SCase& test : cases) {
        EXPECT_EQ(test.set.Has(OPTION_A), test.a);
        EXPECT_EQ(test.set.Has(OPTION_B), test.b);
        EXPECT_EQ(test.set.Has(OPTION_C), test.c);
        EXPECT_EQ(test.set.IsEmpty(), !test.a && !test.b && !test.c);
    }
}

TEST(FlagSetTest, WithAddsOrTakesOutOneOptionAndLeavesTheOthers) {
    const TestOptions both = OPTION_A | OPTION_C;
    // With returns its result and leaves the const set alone, so the next lines start from A and C
    // again.
    EXPECT_EQ(both.With(OPTION_B, true), OPTION_A | OPTION_B | OPTION_C);
    EXPECT_EQ(both.With(OPTION_A, false), TestOptions(OPTION_C));
    // Taking out an absent option changes nothing: 101 with bit 010 cleared is still 101.
    EXPECT_EQ(both.With(OPTION_B, false), both);
    EXPECT_EQ(TestOptions().With(OPTION_A, true).With(OPTION_C, true), both);
}

}  // namespace
