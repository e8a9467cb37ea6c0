// Triggered modifiers: their condition blocks, the factory hook of the condition code, and re-reading.
#include "source/map/triggeredmodifiermanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/modifiertype.h"
#include "source/map/parsedconditionblock.h"
#include "source/world/worldcontext.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/testworldservices.h"

namespace {

const char* const FILE_TEXT =
    "seasoned = {\n"
    "  potential = { is_adult = yes }\n"
    "  trigger = { martial = 12 NOT = { trait = cruel } }\n"
    "  leader_morale = 0.1\n"
    "}\n"
    "everyone = { health = 1 }\n"
    "broken = 3\n"
    "second = { trigger = { age = 30 } trigger = { { stray } traits = { brave kind } } }\n";

// A condition block of a stand-in condition code: counts its live blocks and holds on the dates it is
// given as holding.
class CCountingBlock : public CConditionBlock {
public:
    // Constructor and destructor keep s_live equal to the number of existing blocks, which lets a
    // test see whether old blocks were freed.
    CCountingBlock() { ++s_live; }
    ~CCountingBlock() override { --s_live; }
    // Leaves the contents unread but moves the parser past them, so the statements after the block
    // are read as usual.
    void ReadBlock(CParser& parser) override {
        ++m_reads;
        parser.SkipToBlockEnd();
    }
    // A block that was never read holds on any date; one that was read holds only on
    // s_holdingDate. The character is not looked at.
    bool Holds(CCharacter*, CDate date) const override { return m_reads == 0 || date == s_holdingDate; }
    bool IsEmpty() const override { return m_reads == 0; }

    static int s_live;
    static CDate s_holdingDate;

private:
    int m_reads = 0;
};
int CCountingBlock::s_live = 0;
CDate CCountingBlock::s_holdingDate;

class TriggeredModifierManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
    }
    void TearDown() override {
        // The factory is a global hook. Resetting it keeps one test's blocks out of the next,
        // which may expect parsed ones.
        SetConditionBlockFactory(nullptr);
        CTriggeredModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    static CTriggeredModifierManager& Manager() { return *CTriggeredModifierManager::GetInstance(); }
    // Reads into the shared manager, so a second call within one test replaces the first reading.
    static void Read(const std::string& text) {
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        Manager().Read(parser);
    }
    std::vector<std::string> Lines(uint32_t category) const { return TextsOfCategory(m_lines, category); }
    std::vector<SLogLine> m_lines;
};

// The statements of a parsed block as "key op value" lines, nested blocks in braces.
std::string Describe(const std::vector<SConditionStatement>& statements) {
    std::string text;
    for (const SConditionStatement& s : statements) {
        text += s.m_key + s.m_operator;
        text += s.m_isBlock ? "{" + Describe(s.m_children) + "}" : s.m_value;
        text += ";";
    }
    return text;
}

const CParsedConditionBlock& Parsed(const CConditionBlock& block) {
    // The cast to a reference throws std::bad_cast if the block is of another class, so a wrong
    // block fails the test at once.
    return dynamic_cast<const CParsedConditionBlock&>(block);
}

TEST_F(TriggeredModifierManagerTest, BlocksAreKeptAsReadAndOtherKeysAreValues) {
    Read(FILE_TEXT);
    const std::vector<CTriggeredModifier*>& all = Manager().GetModifiers();
    // Three of the four entries: "broken" is dropped.
    ASSERT_EQ(all.size(), 3u);
    const CTriggeredModifier* seasoned = Manager().FindModifier("seasoned");
    ASSERT_EQ(seasoned, all[0]);
    EXPECT_EQ(seasoned->GetValue(MODIFIER_LEADER_MORALE).GetRaw(), 100);
    EXPECT_EQ(Describe(Parsed(seasoned->GetPotential()).GetStatements()), "is_adult=yes;");
    EXPECT_EQ(Describe(Parsed(seasoned->GetTrigger()).GetStatements()), "martial=12;NOT={trait=cruel;};");
    // A second trigger block adds to the first; a keyless block in it is skipped, a list is kept.
    EXPECT_EQ(Describe(Parsed(all[2]->GetTrigger()).GetStatements()), "age=30;traits={brave;kind;};");

    // Without a condition code, a modifier without trigger holds for everyone, one with a trigger for
    // no one.
    EXPECT_TRUE(Manager().FindModifier("everyone")->IsActiveFor(nullptr));
    EXPECT_FALSE(seasoned->IsActiveFor(nullptr));

    const std::vector<std::string> setup = {
        "TriggeredModifier #0 tag = seasoned name = seasoned\n",
        "TriggeredModifier #1 tag = everyone name = everyone\n",
        "TriggeredModifier #2 tag = second name = second\n",
    };
    EXPECT_EQ(Lines(LOGCAT_SETUP), setup);
    // Gathered by category, not by time: the LOGCAT_ERROR lines come first, then the others, and
    // the expected list follows that order.
    std::vector<std::string> errors = Lines(LOGCAT_ERROR);
    for (const std::string& line : Lines(LOGCAT_BRENNAGARD_ERROR)) errors.push_back(line);
    const std::vector<std::string> expected = {
        "Malformed triggered modifier 'broken' in file plain : 7\n",
        "Error: \"Malformed token: {, near line: 8\n\" in file: \"plain\" near line: 8\n",
    };
    EXPECT_EQ(errors, expected);
}

TEST_F(TriggeredModifierManagerTest, InstalledConditionCodeReadsAndDecidesAndReReadingFreesTheOldBlocks) {
    SetConditionBlockFactory(
        []() -> std::unique_ptr<CConditionBlock> { return std::make_unique<CCountingBlock>(); });
    CTestWorldServices world;
    world.m_context.SetDate(CDate("1560.4.1"));
    CCountingBlock::s_holdingDate = CDate("1560.4.2");

    Read(FILE_TEXT);
    // Three modifiers with a potential and a trigger block each. "everyone" has neither in the
    // text and still gets both.
    EXPECT_EQ(CCountingBlock::s_live, 6);
    const CTriggeredModifier* seasoned = Manager().FindModifier("seasoned");
    EXPECT_FALSE(seasoned->GetTrigger().IsEmpty());
    // The trigger is evaluated on the world's date.
    EXPECT_FALSE(seasoned->IsActiveFor(nullptr));
    world.m_context.SetDate(CDate("1560.4.2"));
    EXPECT_TRUE(seasoned->IsActiveFor(nullptr));

    // A second reading replaces the first, and the first reading's modifiers and blocks are gone.
    Read("only = { trigger = { age = 30 } }\n");
    EXPECT_EQ(Manager().GetModifiers().size(), 1u);
    EXPECT_EQ(Manager().FindModifier("seasoned"), nullptr);
    EXPECT_NE(Manager().FindModifier("only"), nullptr);
    EXPECT_EQ(CCountingBlock::s_live, 2);
    CTriggeredModifierManager::DestroyInstance();
    EXPECT_EQ(CCountingBlock::s_live, 0);
}

TEST_F(TriggeredModifierManagerTest, HostileNestingIsSkippedNotFollowed) {
    std::string deep = "deep = { trigger = { ";
    // The 5000 levels opened here are closed again below, so the braces balance. The value after
    // the trigger block and the modifier after it are found only if skipping ends at the right
    // brace.
    for (int i = 0; i < 5000; ++i) deep += "OR = { ";
    for (int i = 0; i < 5000; ++i) deep += "} ";
    deep += "} health = 1 }\nafter = { health = 2 }\n";
    Read(deep);
    ASSERT_NE(Manager().FindModifier("after"), nullptr);
    ASSERT_NE(Manager().FindModifier("deep"), nullptr);
    EXPECT_EQ(Manager().FindModifier("deep")->GetValue(MODIFIER_HEALTH).GetRaw(), 1000);
}

}  // namespace
