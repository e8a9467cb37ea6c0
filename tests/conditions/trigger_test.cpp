// The condition blocks read from text: block truth with early stop, the shared value readers, the
// keyword table, bad input logged and skipped whole, and the descriptions with markers and indentation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/eventscope.h"
#include "source/conditions/scopetrigger.h"
#include "source/conditions/trigger.h"
#include "source/conditions/triggerfactory.h"
#include "source/interactions/characterai.h"
#include "tests/conditions/leafdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

using conditiontest::CBoolLeaf;
using conditiontest::CFixedLeaf;
using conditiontest::CIntLeaf;
using conditiontest::Evaluations;

namespace {

class TriggerTest : public ::testing::Test {
protected:
    // The sink writes into m_log through a pointer, so TearDown has to unset it while the fixture
    // and its members still exist.
    void SetUp() override { SetLogSink(new CLineSink(&m_log)); }
    void TearDown() override { SetLogSink(nullptr); }

    // The text read as an owner's root block.
    static void ReadInto(CAndTrigger& root, const std::string& text) { TextParser(text)->ReadObject(root); }

    // Only the error category is returned, so lines of other categories do not disturb the exact
    // counts and comparisons in the tests.
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    conditiontest::CLeafDoubles m_doubles;
    std::vector<SLogLine> m_log;
    // Left empty, because the leaf doubles answer from their own value and need no subject.
    CEventScope m_scope;
};

struct STruthRow {
    const char* m_text;
    bool m_truth;
    std::vector<std::string> m_evaluated;  // the leaves asked, in order
};

TEST_F(TriggerTest, BlocksAreDecidedByTheirChildrenAndStopAtTheDecidingOne) {
    // An and-block stops at its first false child and an or-block at its first true one. A
    // not-block means "none of these", so it also stops at the first true child, and with two
    // false children it is true. Without children, `and` and `not` are true and `or` is false,
    // which is why `and = { or = { } always = yes }` is false before a leaf is asked.
    const STruthRow rows[] = {
        {"", true, {}},
        {"and = { }", true, {}},
        {"hidden_tooltip = { }", true, {}},
        {"not = { }", true, {}},
        {"or = { }", false, {}},
        {"always = no always = yes", false, {"no"}},
        {"always = yes always = yes", true, {"yes", "yes"}},
        {"hidden_tooltip = { always = yes always = no always = yes }", false, {"yes", "no"}},
        {"or = { always = no always = yes always = no }", true, {"no", "yes"}},
        {"or = { always = no always = no }", false, {"no", "no"}},
        {"not = { always = no always = yes always = yes }", false, {"no", "yes"}},
        {"not = { always = no always = no }", true, {"no", "no"}},
        {"not = { not = { always = yes } }", true, {"yes"}},
        {"and = { always = yes or = { always = no } always = yes }", false, {"yes", "no"}},
        // Blocks whose answer needs no leaf, and blocks inside blocks of the same logic, ask the same
        // leaves in the same order as the blocks written out.
        {"and = { or = { } always = yes }", false, {}},
        {"always = yes not = { } and = { always = no } always = yes", false, {"yes", "no"}},
        {"always = yes and = { always = yes or = { } always = no } always = yes", false, {"yes", "yes"}},
        {"not = { or = { always = no always = yes } always = yes }", false, {"no", "yes"}},
        {"not = { or = { always = no } not = { always = yes } }", true, {"no", "yes"}},
        {"or = { and = { } always = yes }", true, {}},
        {"or = { or = { always = no } or = { not = { } always = no } always = yes }", true, {"no"}},
        {"or = { always = no and = { not = { or = { } } always = no } }", false, {"no", "no"}},
        {"not = { not = { or = { } } always = no }", false, {}},
        {"not = { and = { } }", false, {}},
    };
    for (const STruthRow& row : rows) {
        CAndTrigger root;
        ReadInto(root, row.m_text);
        // Cleared after reading and right before Evaluate, so the list holds the leaves of this
        // one run and nothing from the previous row.
        Evaluations().clear();
        EXPECT_EQ(root.Evaluate(m_scope), row.m_truth) << row.m_text;
        EXPECT_EQ(Evaluations(), row.m_evaluated) << row.m_text;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TriggerTest, HiddenTooltipIsAnAndBlockAndTheLogicalKeywordsMakeTheirClasses) {
    CAndTrigger root;
    ReadInto(root, "and = { } hidden_tooltip = { } or = { } not = { }");
    // A fatal check, because the lines below index the children without testing the size again.
    ASSERT_EQ(root.GetChildren().size(), 4u);
    EXPECT_NE(dynamic_cast<CAndTrigger*>(root.GetChildren()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CAndTrigger*>(root.GetChildren()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<COrTrigger*>(root.GetChildren()[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<CNotTrigger*>(root.GetChildren()[3].get()), nullptr);
}

struct SReaderRow {
    const char* m_text;
    int32_t m_value;      // the int, the thousandths, or 1/0 for yes/no
    const char* m_flag;   // the scope-word flag set, or ""
    const char* m_error;  // the error line logged, or "" for none
};

// The names of all set flags are joined, so a reader that set two by mistake would give something
// like "rootfrom" and match no row.
std::string FlagOf(const CTrigger& condition) {
    std::string flags;
    if (condition.IsRoot()) flags += "root";
    if (condition.IsFrom()) flags += "from";
    if (condition.IsPrev()) flags += "prev";
    if (condition.IsThis()) flags += "this";
    return flags;
}

TEST_F(TriggerTest, TheSharedReadersTakeAScopeWordOrTheirValueAndLogAValueTheyCannotUse) {
    // The integer reader takes the leading number and ignores the rest: "-12x" gives -12 and "1.5"
    // gives 1, while ".5" starts with no digit and is an error. The fixed-point reader accepts
    // ".5" and stores thousandths, so 12.5 becomes 12500. A scope word sets its flag, leaves the
    // value at 0 and logs nothing. The two line breaks before `age` move the reported line to 3.
    const SReaderRow rows[] = {
        {"always = yes", 1, "", ""},
        {"always = no", 0, "", ""},
        {"always = \"yes\"", 1, "", ""},
        {"always = maybe", 0, "", "Value 'maybe' of 'always' is not yes or no in  : 1\n"},
        {"always = 1", 0, "", "Value '1' of 'always' is not yes or no in  : 1\n"},
        {"always = root", 0, "root", ""},
        {"age = 42", 42, "", ""},
        {"age = -12x", -12, "", ""},
        {"age = abc", 0, "", "Value 'abc' of 'age' is not an integer in  : 1\n"},
        {"\n\nage = abc", 0, "", "Value 'abc' of 'age' is not an integer in  : 3\n"},
        {"age = 1.5", 1, "", ""},
        {"age = .5", 0, "", "Value '.5' of 'age' is not an integer in  : 1\n"},
        {"age = from", 0, "from", ""},
        {"wealth = 12.5", 12500, "", ""},
        {"wealth = -0.25", -250, "", ""},
        {"wealth = .5", 500, "", ""},
        {"wealth = much", 0, "", "Value 'much' of 'wealth' is not a number in  : 1\n"},
        {"wealth = \"\"", 0, "", "Value '' of 'wealth' is not a number in  : 1\n"},
        {"wealth = prev", 0, "prev", ""},
        {"claimed_by = this", 0, "this", ""},
        {"claimed_by = yes", 0, "", ""},
        {"has_sided_with_faction = buddhist", 0, "", ""},
        {"has_sided_with_faction = shinto", 1, "", ""},
        {"has_sided_with_faction = christian", 2, "", ""},
        {"has_sided_with_faction = lutheran", 3, "", ""},
    };
    for (const SReaderRow& row : rows) {
        m_log.clear();
        CAndTrigger root;
        ReadInto(root, row.m_text);
        // A value that cannot be used does not remove the condition: the leaf stays in the block
        // with the value 0, and the error line is the only other trace.
        ASSERT_EQ(root.GetChildren().size(), 1u) << row.m_text;
        const CTrigger* leaf = root.GetChildren()[0].get();
        // The value stays 0 when the leaf is none of the three double types, so such rows are
        // really checked through their flag and their errors.
        int32_t value = 0;
        if (auto* boolLeaf = dynamic_cast<const CBoolLeaf*>(leaf)) value = boolLeaf->m_value ? 1 : 0;
        if (auto* intLeaf = dynamic_cast<const CIntLeaf*>(leaf)) value = intLeaf->m_value;
        if (auto* fixedLeaf = dynamic_cast<const CFixedLeaf*>(leaf)) value = fixedLeaf->m_value.GetRaw();
        EXPECT_EQ(value, row.m_value) << row.m_text;
        EXPECT_EQ(FlagOf(*leaf), row.m_flag) << row.m_text;
        // An empty m_error turns into an empty list rather than a list with one empty string.
        // Comparing whole lists also catches an extra error line.
        const std::vector<std::string> expected =
            *row.m_error ? std::vector<std::string>{row.m_error} : std::vector<std::string>{};
        EXPECT_EQ(Errors(), expected) << row.m_text;
    }
}

struct SBadRow {
    const char* m_text;
    const char* m_error;  // the start of the one error line
    bool m_truth;         // of the root block: what was read around the bad statement is kept
};

TEST_F(TriggerTest, BadStatementsAreLoggedWithFileAndLineAndSkippedWhole) {
    // The truth column shows how much was skipped. In the first row, dropping only the key
    // `misspelt` would leave its `always = no` in the root and make it false. In `or = { and = yes
    // } always = yes` the bad statement goes but its parent stays, and an or-block left empty is
    // false, so the root is false too.
    const SBadRow rows[] = {
        {"misspelt = { always = no }\nalways = yes", "Unknown trigger-type misspelt in  : 1", true},
        {"always = yes\nmisspelt = no", "Unknown trigger-type misspelt in  : 2", true},
        {"has_opinion_modifiers = { } always = yes", "Unknown trigger-type has_opinion_modifiers in  : 1",
         true},
        {"opinion_of = { always = no } always = yes", "Unknown trigger-type opinion_of in  : 1", true},
        {"and = no always = no", "Trigger-type 'and' expects a block in  : 1", false},
        {"or = { and = yes } always = yes", "Trigger-type 'and' expects a block in  : 1", false},
        {"always = { always = no } always = yes", "Trigger-type 'always' expects a single value in  : 1",
         true},
        {"father = yes always = yes", "Trigger-type 'father' expects a block in  : 1", true},
        {"and = { bogus = { always = no } } always = yes", "Unknown trigger-type bogus in  : 1", true},
    };
    for (const SBadRow& row : rows) {
        m_log.clear();
        CAndTrigger root;
        ReadInto(root, row.m_text);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << row.m_text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the line is left open.
        EXPECT_EQ(errors[0].rfind(row.m_error, 0), 0u) << errors[0];
        // Looks at the last line of the whole log, not just the errors, so nothing of another
        // category may be logged after the error.
        EXPECT_EQ(m_log.back().m_file, "trigger");
        EXPECT_EQ(root.Evaluate(m_scope), row.m_truth) << row.m_text;
    }
}

TEST_F(TriggerTest, ALongUnknownKeyIsCutAndLoggedAndTheBlockReadsOn) {
    const std::string key(600, 'k');
    CAndTrigger root;
    // The same `always = no` stands inside the unknown block and after it. Just one child is
    // expected below, which proves that the inner one was skipped with its key and the outer one
    // was read.
    ReadInto(root, key + " = { always = no } always = no");
    ASSERT_EQ(Errors().size(), 1u);
    // Of the 600 characters, the first 255 appear in the message.
    EXPECT_EQ(Errors()[0], "Unknown trigger-type " + key.substr(0, 255) + " in  : 1\n");
    ASSERT_EQ(root.GetChildren().size(), 1u);
    EXPECT_FALSE(root.Evaluate(m_scope));
}

TEST_F(TriggerTest, AnOrSharesTheAIWeightAmongItsAlternativesAndANotInvertsTheRequest) {
    // An and-block hands its full weight to each child, while an or-block divides it by the number
    // of its children in whole numbers: 400 / 3 gives 133 and the remainder is lost. Nested
    // or-blocks divide again, 400 to 200 to 100. A not-block passes the weight on unchanged but
    // flips the negation, so two of them cancel out.
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"always = yes always = no", {"400", "400"}},
        {"or = { always = yes always = no always = yes }", {"133", "133", "133"}},
        {"or = { }", {}},
        {"or = { always = yes or = { always = yes always = yes } }", {"200", "100", "100"}},
        {"not = { always = yes }", {"not 400"}},
        {"not = { not = { always = yes } }", {"400"}},
    };
    // The agent has no character. The leaf doubles record the requests they receive, and that list
    // is all the test compares.
    CCharacterAI agent(nullptr);
    for (const auto& row : rows) {
        CAndTrigger root;
        ReadInto(root, row.first);
        conditiontest::GoalRequests().clear();
        // The root starts un-negated with a weight of 400, so a "not" in the recorded list comes
        // from a not-block in the text.
        root.CollectAIGoals(agent, m_scope, false, 400);
        EXPECT_EQ(conditiontest::GoalRequests(), row.second) << row.first;
    }
    // A share below 1 is raised to 1.
    CAndTrigger root;
    ReadInto(root, "or = { always = yes always = yes always = yes }");
    conditiontest::GoalRequests().clear();
    // 2 / 3 is 0 in whole numbers, and each of the three alternatives is then raised to 1. The
    // shares can therefore add up to more than the weight handed in, here 3 instead of 2.
    root.CollectAIGoals(agent, m_scope, false, 2);
    EXPECT_EQ(conditiontest::GoalRequests(), std::vector<std::string>({"1", "1", "1"}));
}

TEST_F(TriggerTest, HostileNestingIsCutAtTheParsersDepthAndTheRestStillReads) {
    std::string text;
    // The braces are balanced, so `always = no` stands at the outermost level and has to survive
    // the cut made far inside.
    for (int i = 0; i < 5000; ++i) text += "and = { ";
    for (int i = 0; i < 5000; ++i) text += "} ";
    CAndTrigger root;
    ReadInto(root, text + "always = no");
    bool reported = false;
    // Searches every line, whatever its category, since the report comes from the parser and not
    // from the condition code.
    for (const SLogLine& line : m_log)
        reported = reported || line.m_text.find("Malformed") != std::string::npos;
    EXPECT_TRUE(reported);
    // One child is what remains of the nest, the other is the `always = no` behind it. The nest
    // consists of and-blocks without a leaf, so the false result below comes from that last
    // statement.
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_FALSE(root.Evaluate(m_scope));
}

// ---- Descriptions ----

class TriggerDescriptionTest : public TriggerTest {
protected:
    // The base call comes first so that the log sink is already in place when the texts are
    // loaded. TearDown undoes the two steps in reverse order.
    void SetUp() override {
        TriggerTest::SetUp();
        gametest::UseEnglishTexts("OR_TRIGGER_STARTS;One of these;x\n");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        TriggerTest::TearDown();
    }
};

// These are std::string and not character arrays, so that `MET + "..."` in the rows joins text
// instead of failing to compile.
const std::string MET = "(\xA7G*\xA7W)";
const std::string FAILED = "(\xA7R*\xA7W)";

TEST_F(TriggerDescriptionTest, LinesCarryMarkersAtTheTopAndThreeSpacesPerLevel) {
    // And-blocks print no line of their own and add no level, so their children appear where the
    // block stands, each with its own marker. An or-block prints a header and moves its children
    // one level in, where markers are left out. A not-block prints nothing either but negates what
    // is below it: `not = { always = yes }` reads NO_LEAF and is marked as failed because the
    // condition as a whole is not met.
    const std::pair<const char*, std::string> rows[] = {
        {"", ""},
        {"always = yes", MET + "YES_LEAF\n"},
        {"always = no", FAILED + "NO_LEAF\n"},
        {"and = { always = yes always = no }", MET + "YES_LEAF\n" + FAILED + "NO_LEAF\n"},
        {"hidden_tooltip = { always = yes }", MET + "YES_LEAF\n"},
        {"not = { always = yes }", FAILED + "NO_LEAF\n"},
        {"not = { always = no }", MET + "YES_LEAF\n"},
        {"not = { not = { always = yes } }", MET + "YES_LEAF\n"},
        {"or = { always = no always = yes }", MET + "One of these:\n   NO_LEAF\n   YES_LEAF\n"},
        {"or = { always = no }", FAILED + "One of these:\n   NO_LEAF\n"},
        {"or = { or = { always = yes } }", MET + "One of these:\n   One of these:\n      YES_LEAF\n"},
        {"not = { or = { always = yes } }", FAILED + "One of these:\n   NO_LEAF\n"},
        {"or = { and = { always = yes } not = { always = yes } }",
         MET + "One of these:\n   YES_LEAF\n   NO_LEAF\n"},
    };
    for (const auto& row : rows) {
        CAndTrigger root;
        ReadInto(root, row.first);
        // The arguments ask for an un-negated description at level 0, the only level that gets
        // markers.
        EXPECT_EQ(root.DescribeChildren(m_scope, false, 0), row.second) << row.first;
    }
}

TEST_F(TriggerDescriptionTest, AClassWithoutALineOfItsOwnSaysSo) {
    CAndTrigger root;
    root.AddChild(std::make_unique<conditiontest::CScopeWordLeaf>());
    // Described at level 1, so the line has three spaces and no marker. Unlike the ordinary leaf
    // lines, this text ends without a line break.
    EXPECT_EQ(root.DescribeChildren(m_scope, false, 1), "   MISSING TOOLTIP!");
}

}  // namespace
