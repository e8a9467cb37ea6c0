// The opinion factor of an interaction's honour cost, band by band.
#include "source/characters/characterrules.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterRulesTest, OpinionFactorFollowsTheBands) {
    // Raw values count thousandths, so 400 is 0.4. The pairs pin both edges of a band: -26 still
    // gives 0 while -25 gives 200, and 74 gives 800 while 75 gives 1000.
    const std::pair<int32_t, int32_t> cases[] = {
        {-1000, 0}, {-26, 0},  {-25, 200}, {-1, 200}, {0, 400},   {24, 400},
        {25, 600},  {49, 600}, {50, 800},  {74, 800}, {75, 1000}, {1000, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(GetOpinionFactor(c.first).GetRaw(), c.second) << c.first;
}

}  // namespace

namespace {

TEST(CharacterRulesTest, DifficultyFallsWithRealmShareTierAndFewEnemies) {
    struct SCase {
        int32_t share, tier, enemies, difficulty;
    };
    // Shares 25 and 90 both give 50, so the share's reduction is capped; 10 and 14 enemies both
    // leave 100.
    const SCase cases[] = {
        {0, 1, 10, 100}, {0, 1, 14, 100}, {12, 3, 4, 53}, {25, 0, 10, 50},
        {90, 0, 10, 50}, {60, 5, 0, 5},   {0, 2, 9, 96},  {0, 4, 10, 85},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CalcDifficulty(c.share, c.tier, c.enemies), c.difficulty) << c.share << " " << c.tier;
}

}  // namespace
