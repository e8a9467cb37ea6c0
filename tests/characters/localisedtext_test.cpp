// Tests of the localised texts with arguments: tags replaced, a missing key, a text of "*".
#include <gtest/gtest.h>

#include "source/characters/localisedtext.h"
#include "tests/support/englishtexts.h"

namespace {

// Each test looks up keys in a three-row English table that is installed before it and dropped
// after it, so no row is left behind for the next test.
class LocalisedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::UseEnglishTexts(
            "SCORE_LINE;Score: $SCORE$ points;x\n"
            "GIFT;$WHO$ sends $WHAT$ to $WHOM$;x\n"
            "HIDDEN;*;x\n");
    }
    void TearDown() override { gametest::DropEnglishTexts(); }
};

TEST_F(LocalisedTextTest, ArgumentsFillTheirTags) {
    EXPECT_EQ(MakeFromKeyWithInt("SCORE_LINE", "SCORE", -12), "Score: -12 points");
    EXPECT_EQ(MakeFromKeyWith1("SCORE_LINE", "SCORE", "many"), "Score: many points");
    EXPECT_EQ(MakeFromKeyWith3("GIFT", "WHO", "Taro", "WHAT", "a sword", "WHOM", "Hana"),
              "Taro sends a sword to Hana");
    // A key without a row comes back as its own text, while the row holding only "*" gives an
    // empty string.
    EXPECT_EQ(MakeFromKeyWith1("NO_SUCH_KEY", "X", "y"), "NO_SUCH_KEY");
    EXPECT_EQ(MakeFromKeyWithInt("HIDDEN", "X", 1), "");
}

}  // namespace
