// Tests of the opinion modifiers: reading the file into the fixed slots and the lookup, the setup log,
// the breakdown line, the held entry's own block form and the sample world's file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brennagardlib/core/log.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "tests/support/englishtexts.h"
#include "tests/support/worldfixture.h"

namespace {

// Fixture whose tests all work on the one database GetOpinionModifierDatabase() returns. The three
// texts registered in SetUp are what turns a key such as sent_gift into the name "Sent a gift"
// that the log and the breakdown line are checked for.
class OpinionModifierTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gametest::UseEnglishTexts("sent_gift;Sent a gift;x\nopinion_ally;Ally;x\ninsult;Insulted;x\n");
    }
    // Undoes SetUp in reverse order: the texts go first, then the world they were added on top of.
    void TearDown() override {
        gametest::DropEnglishTexts();
        WorldTest::TearDown();
    }
    // Parses the text as if it were the modifiers file and hands back the shared database, so a
    // test can go on with lookups by key, by slot or by position.
    COpinionModifierDatabase& Read(const std::string& text) {
        COpinionModifierDatabase* database = GetOpinionModifierDatabase();
        database->ReadOpinionModifiersFile(*TextParser(text));
        return *database;
    }
};

TEST_F(OpinionModifierTest, FileFillsItsSlotsAndTheLaterOfTwoEqualKeysWins) {
    COpinionModifierDatabase& database = Read(
        "opinion_ally = { opinion = 5 months = 3 }\n"
        "sent_gift = { opinion = 20 months = 12 }\n"
        "opinion_ally = { opinion = 7 }\n"
        "Opinion_At_War = { opinion = -9 }\n");
    // Four statements give five modifiers, because the null modifier holds index 0: the first ally
    // is 1, the gift 2, the second ally 3 and the at-war one 4. The repeated key keeps both its
    // entries in the list.
    ASSERT_EQ(database.GetModifiers().size(), 5u);
    for (size_t i = 0; i < database.GetModifiers().size(); ++i) {
        EXPECT_EQ(database.GetModifiers()[i]->GetIndex(), static_cast<int32_t>(i));
    }
    COpinionModifier* gift = database.GetModifiers()[2];
    COpinionModifier* secondAlly = database.GetModifiers()[3];
    EXPECT_EQ(gift->GetOpinion(), 20);
    EXPECT_EQ(gift->GetMonths(), 12);
    EXPECT_EQ(gift->GetName(), "Sent a gift");
    // Without `months` the duration is -1.
    EXPECT_EQ(secondAlly->GetMonths(), -1);

    EXPECT_EQ(database.GetModifier("sent_gift"), gift);
    EXPECT_EQ(database.GetModifier("opinion_ally"), secondAlly);
    // A failed lookup answers the shared null modifier, not a null pointer, so a caller can use
    // the result at once and ask IsValid() when it matters.
    EXPECT_EQ(database.GetModifier("unknown"), GetNullOpinionModifier());
    EXPECT_EQ(database.GetModifier(""), GetNullOpinionModifier());
    // Slot keys compare case-sensitively: the at-war slot stays empty.
    for (int32_t slot = 0; slot < OPINION_SLOT_COUNT; ++slot) {
        const auto which = static_cast<EOpinionModifierSlot>(slot);
        // Null is the expectation for every slot but the two the text fills, so the loop also
        // catches a modifier that lands in a slot not its own.
        COpinionModifier* expected = GetNullOpinionModifier();
        if (which == OPINION_SLOT_SENT_GIFT) expected = gift;
        if (which == OPINION_SLOT_ALLY) expected = secondAlly;
        EXPECT_EQ(database.GetSlot(which), expected) << COpinionModifierDatabase::GetSlotKey(which);
    }
    EXPECT_FALSE(GetNullOpinionModifier()->IsValid());
    EXPECT_TRUE(gift->IsValid());
}

TEST_F(OpinionModifierTest, SetupLogNamesEveryModifierFromTheNullOneAndBadStatementsAreSkipped) {
    Read("sent_gift = { opinion = 20 colour = red }\nbroken = 5\ninsult = { opinion = -3 }\n");
    std::vector<std::string> lines;
    for (const SLogLine& line : m_log) {
        // rfind with position 0 matches at the start of the line only, which makes it a prefix
        // test; other setup lines are left out.
        if (line.m_category == LOGCAT_SETUP && line.m_text.rfind("Opinion Modifier #", 0) == 0)
            lines.push_back(line.m_text);
    }
    // The null modifier has an empty tag and name, hence the bare spaces in line #0. The skipped
    // "broken" takes no index, so insult is #2.
    const std::vector<std::string> expected = {"Opinion Modifier #0 tag =  name = \n",
                                               "Opinion Modifier #1 tag = sent_gift name = Sent a gift\n",
                                               "Opinion Modifier #2 tag = insult name = Insulted\n"};
    EXPECT_EQ(lines, expected);
    // The key without a block and the unknown key inside a block are reported; the rest is read.
    EXPECT_TRUE(Logged("broken"));
    EXPECT_TRUE(Logged("colour"));
    EXPECT_EQ(GetOpinionModifierDatabase()->GetModifier("sent_gift")->GetOpinion(), 20);
}

TEST_F(OpinionModifierTest, BreakdownLineColoursByTheModifiersOwnSign) {
    Read("sent_gift = { opinion = 15 }\ninsult = { opinion = -10 }\nopinion_ally = { opinion = 0 }\n");
    struct Case {
        const char* key;
        int32_t multiplier;
        const char* line;
    };
    // The number shown is opinion times multiplier: -10 x 3 gives -30. G with a plus marks a
    // positive modifier, R a negative one and Y zero, which has no sign; 15 x -2 therefore reads
    // "+-30" in G.
    const Case cases[] = {
        {"sent_gift", 1, "Sent a gift: \xA7G+15\xA7W"},
        {"insult", 3, "Insulted: \xA7R-30\xA7W"},
        {"opinion_ally", 7,
         "Ally: \xA7Y"
         "0\xA7W"},
        // The colour follows the modifier's own value, not the product's.
        {"sent_gift", -2, "Sent a gift: \xA7G+-30\xA7W"},
    };
    for (const Case& c : cases) {
        std::string line;
        GetOpinionModifierDatabase()->GetModifier(c.key)->GetBreakdownLine(line, c.multiplier);
        EXPECT_EQ(line, c.line) << c.key << " x" << c.multiplier;
    }
}

TEST_F(OpinionModifierTest, EntryBlockNamesItsModifierByKeyAndKeepsItsDateOnBadText) {
    Read("sent_gift = { opinion = 15 months = 12 }\n");
    COpinionModifier* gift = GetOpinionModifierDatabase()->GetModifier("sent_gift");
    const COpinionModifierEntry entry(gift, CDate("1601.3.1"));
    const std::string text = WriteText([&entry](CWriter& writer) { writer.WriteRoot(entry); });
    EXPECT_NE(text.find("modifier=\"sent_gift\""), std::string::npos) << text;
    EXPECT_NE(text.find("date=\"1601.3.1\""), std::string::npos) << text;

    // Starts with another modifier and another date than the text holds, so both checks below can
    // pass only if both values were read.
    COpinionModifierEntry read(GetNullOpinionModifier(), CDate("1500.1.1"));
    TextParser(text)->ReadObject(read);
    EXPECT_EQ(read.GetModifier(), gift);
    EXPECT_EQ(read.GetExpiry(), CDate("1601.3.1"));

    COpinionModifierEntry other(gift, CDate("1500.1.1"));
    // The two bad values end differently: an unknown key replaces the gift by the null modifier,
    // while an unreadable date leaves 1500.1.1 standing.
    TextParser("modifier=\"renamed\" date=\"no date\" extra=1")->ReadObject(other);
    EXPECT_EQ(other.GetModifier(), GetNullOpinionModifier());
    EXPECT_EQ(other.GetExpiry(), CDate("1500.1.1"));
}

TEST_F(OpinionModifierTest, SampleWorldNamesEveryFixedSlot) {
    std::ifstream file(std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/opinion_modifiers.txt");
    std::stringstream text;
    // A file that could not be opened yields an empty text here and no exception, so it would show
    // up only in the slot checks below.
    text << file.rdbuf();
    COpinionModifierDatabase& database = Read(text.str());
    for (int32_t slot = 0; slot < OPINION_SLOT_COUNT; ++slot) {
        const auto which = static_cast<EOpinionModifierSlot>(slot);
        EXPECT_TRUE(database.GetSlot(which)->IsValid()) << COpinionModifierDatabase::GetSlotKey(which);
        // A modifier may validly have an opinion of 0, so IsValid() alone would not notice a slot
        // whose entry lacks its value.
        EXPECT_NE(database.GetSlot(which)->GetOpinion(), 0) << COpinionModifierDatabase::GetSlotKey(which);
    }
}

}  // namespace
