// Tests of the localised texts with arguments: tags replaced, a missing key, a text of "*".
#include <gtest/gtest.h>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/characters/localisedtext.h"

namespace {

CTextContext English() { return CTextContext(0, 0, 0, 1); }

class LocalisedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string table =
            "#CODE;ENGLISH;x\n"
            "SCORE_LINE;Score: $SCORE$ points;x\n"
            "GIFT;$WHO$ sends $WHAT$ to $WHOM$;x\n"
            "HIDDEN;*;x\n";
        CByteBuffer buffer;
        buffer.Append(table.data(), table.size());
        CreateTextDatabase(buffer, 1);
        SetTextContextSource(&English);
    }
    void TearDown() override {
        SetTextContextSource(nullptr);
        CTextDatabase::SetInstance(nullptr);
    }
};

TEST_F(LocalisedTextTest, ArgumentsFillTheirTags) {
    EXPECT_EQ(MakeFromKeyWithInt("SCORE_LINE", "SCORE", -12), "Score: -12 points");
    EXPECT_EQ(MakeFromKeyWith1("SCORE_LINE", "SCORE", "many"), "Score: many points");
    EXPECT_EQ(MakeFromKeyWith3("GIFT", "WHO", "Taro", "WHAT", "a sword", "WHOM", "Hana"),
              "Taro sends a sword to Hana");
    EXPECT_EQ(MakeFromKeyWith1("NO_SUCH_KEY", "X", "y"), "NO_SUCH_KEY");
    EXPECT_EQ(MakeFromKeyWithInt("HIDDEN", "X", 1), "");
}

}  // namespace
