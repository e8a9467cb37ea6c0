// The mean time to happen and weight blocks: the chance within a period, the weights of the AI, the
// modifiers and the reports of keys the block does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/eventscope.h"
#include "source/effects/meantimetohappen.h"
#include "tests/conditions/leafdoubles.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class MeanTimeToHappenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override { SetLogSink(nullptr); }

    // Reads the block's statements from the text as a whole input.
    template <class T>
    void Read(T& block, const std::string& text) {
        block.Read(*TextParser(text));
    }
    // A parser over memory has no file name: the lines end "in file  : <line>".
    std::vector<std::string> Errors() const { return TextsOfCategory(m_lines, LOGCAT_ERROR); }

    conditiontest::CLeafDoubles m_doubles;
    std::vector<SLogLine> m_lines;
    CEventScope m_scope;
};

TEST_F(MeanTimeToHappenTest, TheChanceFollowsTheBaseAndTheModifiersThatHold) {
    const struct {
        const char* block;
        int32_t days;
        int32_t value;
        int32_t chance;
    } cases[] = {
        // 28 x 1000000 / 360, truncated.
        {"months = 12", 28, 360000, 77777},
        {"days = 280", 28, 280000, 100000},
        {"years = 1", 365, 365000, 1000000},
        // One factor of 0.5 that holds halves the time, two quarter it, one that fails changes nothing.
        {"days = 280 modifier = { factor = 0.5 always = yes }", 28, 140000, 200000},
        {"days = 280 modifier = { factor = 0.5 } modifier = { factor = 0.5 always = yes }", 28, 70000,
         400000},
        {"days = 280 modifier = { factor = 0.5 always = no }", 28, 280000, 100000},
        // A modifier needs all its conditions.
        {"days = 280 modifier = { factor = 2 always = yes always = no }", 28, 280000, 100000},
        // A factor of 0 (and a time of one day or less) is certain whenever it is asked.
        {"days = 280 modifier = { factor = 0 }", 28, 0, 1000000},
        {"days = 1", 1, 1000, 1000000},
        {"", 28, 1000, 1000000},
        // The period is longer than the time: certain; a very long time is rare, never impossible.
        {"days = 10", 28, 10000, 1000000},
        {"days = 2000000", 1, 2000000000, 1},
        // The product overflows 32 bits: as rare as can be.
        {"days = 2000000 modifier = { factor = 1.5 }", 28, -1294967296, 1},
        // The factors are applied in file order, each product truncated, whether or not a modifier's
        // conditions need asking.
        {"days = 1 modifier = { factor = 0.333 } modifier = { factor = 0.5 not = { } } "
         "modifier = { factor = 3 always = yes }",
         28, 498, 1000000},
        {"days = 1 modifier = { factor = 3 always = yes } modifier = { factor = 0.333 } "
         "modifier = { factor = 0.5 or = { } } modifier = { factor = 0.5 and = { } }",
         28, 499, 1000000},
        {"days = 100 modifier = { factor = 0.5 or = { } } modifier = { factor = 2 always = no } "
         "modifier = { factor = 0.25 not = { or = { } } }",
         28, 25000, 1000000},
        // The last of days, months, years and factor wins.
        {"years = 10 days = 56", 28, 56000, 500000},
    };
    for (const auto& c : cases) {
        CMeanTimeToHappen block;
        Read(block, c.block);
        EXPECT_EQ(block.GetValue(m_scope), c.value) << c.block;
        EXPECT_EQ(block.GetChance(m_scope, c.days), c.chance) << c.block;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeanTimeToHappenTest, TheAIsWeightTakesAFractionalFactorOnlyInTheOptionsBlock) {
    const struct {
        const char* block;
        float chance;  // as the weight block of an option
        float weight;  // as the plain block of a decision
    } cases[] = {
        {"factor = 0.25", 0.25f, 0.0f},
        {"factor = 3", 3.0f, 3.0f},
        {"", 1.0f, 1.0f},
        {"factor = 2 modifier = { factor = 0.5 always = yes }", 1.0f, 1.0f},
        {"factor = 2 modifier = { factor = 0 always = yes }", 0.0f, 0.0f},
        {"days = 4 factor = 0.5", 2.0f, 0.0f},
    };
    for (const auto& c : cases) {
        CAIChance chance;
        Read(chance, c.block);
        EXPECT_FLOAT_EQ(chance.GetWeight(m_scope), c.chance) << c.block;
        CMeanTimeToHappen plain;
        Read(plain, c.block);
        EXPECT_FLOAT_EQ(plain.GetValue(m_scope) / 1000.0f, c.weight) << c.block;
    }
}

TEST_F(MeanTimeToHappenTest, AFractionOfAWholeNumberKeyIsLoggedAndDropped) {
    CMeanTimeToHappen block;
    block.Read(*TextParser("\n factor = 0.5\n"));
    EXPECT_EQ(block.GetBase(), 0);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("0.5"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(" : 2\n"), std::string::npos) << errors[0];
}

TEST_F(MeanTimeToHappenTest, AnUnknownKeyIsLoggedWithFileAndLineAndSkippedWhole) {
    CMeanTimeToHappen block;
    block.Read(*TextParser("\n days = 10\n weeks = { days = 99 }\n modifier = { factor = 0.5 }\n"));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "unknown command 'weeks' for MTTH in file  : 3\n");
    // The block after the unknown key is not read into this one.
    EXPECT_EQ(block.GetBase(), 10);
    EXPECT_EQ(block.GetModifierCount(), 1);
}

}  // namespace
