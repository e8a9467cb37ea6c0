// The control effects: which children `if`, `random`, `random_list` and `hidden_tooltip` run, the draws
// they make from the scope's generator, their texts and their characters, and their bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/textlexer.h"
#include "source/characters/eventscope.h"
#include "source/effects/controleffects.h"
#include "source/effects/effect.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/plainfile.h"

namespace {

// The control effects' texts, short enough to compare whole.
const char* const TABLE =
    "#CODE;ENGLISH;x\n"
    "RANDOM_EFFECT;<$CHANCE$%>;x\n"
    "RANDOM_LIST_EFFECT;[$SIZE$]\\n;x\n"
    "NO_EFFECT;none;x\n";

// A leaf double: counts its executions, shows its name as its line and touches a character of its own.
class CProbeEffect : public CEffect {
public:
    CProbeEffect(const std::string& name, int* runs, CCharacter* touched = nullptr)
        : m_name(name), m_runs(runs), m_touched(touched) {}
    void Execute(CEventScope& /*scope*/) const override { ++*m_runs; }
    std::string GetTooltipLine(CEventScope& /*scope*/) const override { return m_name + "\n"; }
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override {
        CEffect::GetAffectedCharacters(scope, into);
        into.Add(m_touched);
    }

private:
    std::string m_name;
    int* m_runs;
    CCharacter* m_touched;
};

// Appends a child to a block read from text (the factory knows no probe keyword).
class CChildAppender : public CEffect {
public:
    static void Append(CEffect& block, std::unique_ptr<CEffect> child) {
        void (CEffect::*add)(std::unique_ptr<CEffect>) = &CChildAppender::AddChild;
        (block.*add)(std::move(child));
    }
};

class ControlEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_lord = Person(1, "1560.1.1", nullptr);
        m_other = Person(2, "1570.1.1", nullptr);
        m_scope.SetCharacter(m_lord);
        CByteBuffer buffer;
        buffer.Append(TABLE, std::char_traits<char>::length(TABLE));
        CreateTextDatabase(buffer, 1);
    }
    void TearDown() override {
        CTextDatabase::SetInstance(nullptr);
        DemesneTest::TearDown();
    }

    // The block read from the text; its first child is the control effect of the test.
    std::unique_ptr<CEffect> Read(const std::string& text) {
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        auto block = std::make_unique<CEffect>();
        block->Read(parser);
        return block;
    }
    template <class T>
    const T* First(const CEffect& block) {
        if (block.GetChildren().empty()) return nullptr;
        return dynamic_cast<const T*>(block.GetChildren().front().get());
    }
    // The control effect (first child of the block) with a probe appended to it, or to its entries.
    void AddProbe(const CEffect& block, const std::string& name, int* runs) {
        CChildAppender::Append(*block.GetChildren().front(), std::make_unique<CProbeEffect>(name, runs));
    }
    bool Logged(const std::string& part) const {
        for (const SLogLine& line : m_log)
            if (line.m_text.find(part) != std::string::npos) return true;
        return false;
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_other = nullptr;
    CEventScope m_scope{77};
};

TEST_F(ControlEffectsTest, IfRunsAndShowsItsChildrenOnlyWhenEveryLimitHolds) {
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"if = { }", true},
        {"if = { limit = { } }", true},
        {"if = { limit = { not = { } } }", true},
        {"if = { limit = { or = { } } }", false},
        // Two limits add up: the second fails.
        {"if = { limit = { } limit = { or = { } } }", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEffect> block = Read(c.text);
        ASSERT_NE(First<CIfEffect>(*block), nullptr) << c.text;
        int runs = 0;
        AddProbe(*block, "A", &runs);
        block->Execute(m_scope);
        EXPECT_EQ(runs, c.holds ? 1 : 0) << c.text;
        EXPECT_EQ(block->GetTooltip(m_scope), c.holds ? "A\n" : "") << c.text;
        // The characters ignore the limit.
        CAffectedCharacters affected;
        block->GetAffectedCharacters(m_scope, affected);
        EXPECT_TRUE(affected.Contains(m_lord)) << c.text;
    }
}

TEST_F(ControlEffectsTest, RandomReadsItsChanceAndRunsOnOneDrawBelowIt) {
    const struct {
        const char* text;
        int32_t chance;
    } cases[] = {
        {"random = { chance = 50 }", 50},   {"random = { chance = abc }", 0}, {"random = { }", 0},
        {"random = { chance = 100 }", 100}, {"random = { chance = -5 }", -5}, {"random = { chance = 7x }", 7},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEffect> block = Read(c.text);
        const CRandomEffect* random = First<CRandomEffect>(*block);
        ASSERT_NE(random, nullptr) << c.text;
        EXPECT_EQ(random->GetChance(), c.chance) << c.text;
        int runs = 0;
        int expected = 0;
        AddProbe(*block, "A", &runs);
        for (uint32_t seed = 0; seed < 200; ++seed) {
            CEventScope scope(seed);
            scope.SetCharacter(m_lord);
            CEventScope twin(scope);
            if (twin.Random() % 100 < c.chance) ++expected;
            block->Execute(scope);
            // Exactly one draw, hit or miss.
            EXPECT_EQ(scope.GetRandomState(), twin.GetRandomState()) << c.text;
        }
        EXPECT_EQ(runs, expected) << c.text;
        if (c.chance >= 100) {
            EXPECT_EQ(runs, 200);
        }
        if (c.chance <= 0) {
            EXPECT_EQ(runs, 0);
        }
    }
}

TEST_F(ControlEffectsTest, RandomTextWrapsSeveralChildrenInParenthesesAndDrawsNothing) {
    std::unique_ptr<CEffect> one = Read("random = { chance = 50 }");
    int runs = 0;
    AddProbe(*one, "A", &runs);
    std::unique_ptr<CEffect> two = Read("random = { chance = 50 }");
    AddProbe(*two, "A", &runs);
    AddProbe(*two, "B", &runs);
    const uint32_t state = m_scope.GetRandomState();
    EXPECT_EQ(one->GetTooltip(m_scope), "<50%>A\n\n");
    EXPECT_EQ(two->GetTooltip(m_scope), "<50%> (\nA\nB\n)\n");
    EXPECT_EQ(m_scope.GetRandomState(), state);
    EXPECT_EQ(runs, 0);
}

}  // namespace

namespace {

TEST_F(ControlEffectsTest, RandomListWalkChoosesByRunningWeight) {
    const std::vector<int32_t> tenTwentySeventy = {10, 20, 70};
    const std::vector<int32_t> zeroFirst = {0, 5, 0, 5};
    const std::vector<int32_t> negative = {10, -5, 10};
    const struct {
        const std::vector<int32_t>* weights;
        int32_t roll;
        int32_t entry;
    } cases[] = {
        // 0 to 10 choose the first (w1 + 1 rolls), 11 to 30 the second, 31 to 99 the third.
        {&tenTwentySeventy, 0, 0},
        {&tenTwentySeventy, 10, 0},
        {&tenTwentySeventy, 11, 1},
        {&tenTwentySeventy, 30, 1},
        {&tenTwentySeventy, 31, 2},
        {&tenTwentySeventy, 99, 2},
        // A weight of 0 is chosen only in first place, and only by the roll 0.
        {&zeroFirst, 0, 0},
        {&zeroFirst, 1, 1},
        {&zeroFirst, 5, 1},
        {&zeroFirst, 6, 3},
        {&zeroFirst, 9, 3},
        // A negative weight raises the roll as written.
        {&negative, 10, 0},
        {&negative, 11, 2},
        {&negative, 14, 2},
        // Past the total nothing is chosen.
        {&tenTwentySeventy, 101, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRandomListEffect::ChooseEntry(*c.weights, c.roll), c.entry) << "roll " << c.roll;
}

TEST_F(ControlEffectsTest, RandomListRunsExactlyTheEntryOfOneDraw) {
    std::unique_ptr<CEffect> block = Read("random_list = { 10 = { } 20 = { } 70 = { } }");
    const CRandomListEffect* list = First<CRandomListEffect>(*block);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTotalWeight(), 100);
    ASSERT_EQ(list->GetChildren().size(), 3u);
    int runs[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i)
        CChildAppender::Append(*list->GetChildren()[i], std::make_unique<CProbeEffect>("E", &runs[i]));
    int expected[3] = {0, 0, 0};
    for (uint32_t seed = 0; seed < 300; ++seed) {
        CEventScope scope(seed);
        CEventScope twin(scope);
        ++expected[CRandomListEffect::ChooseEntry(list->GetWeights(), twin.Random() % 100)];
        block->Execute(scope);
        EXPECT_EQ(scope.GetRandomState(), twin.GetRandomState());
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(runs[i], expected[i]) << i;
    EXPECT_GT(runs[2], runs[0]);
}

TEST_F(ControlEffectsTest, RandomListWithoutPositiveTotalRunsNothingAndDrawsNothing) {
    for (const char* text :
         {"random_list = { }", "random_list = { 0 = { } 0 = { } }", "random_list = { 5 = { } -5 = { } }"}) {
        std::unique_ptr<CEffect> block = Read(text);
        const uint32_t state = m_scope.GetRandomState();
        block->Execute(m_scope);
        EXPECT_EQ(m_scope.GetRandomState(), state) << text;
    }
}

TEST_F(ControlEffectsTest, RandomListTextGivesWholePercentsAndNoEffectForEmptyEntries) {
    int runs = 0;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"random_list = { 1 = { } 2 = { } }", "[2]\n<33%>Gain\n<66%>Gain\n"},
        {"random_list = { 10 = { } 20 = { } 70 = { } }", "[3]\n<10%>Gain\n<20%>Gain\n<70%>Gain\n"},
        // A total of 0 shows 0 instead of dividing by it.
        {"random_list = { 0 = { } 0 = { } }", "[2]\n<0%>Gain\n<0%>Gain\n"},
        {"random_list = { 5 = { } -5 = { } }", "[2]\n<0%>Gain\n<0%>Gain\n"},
        // A negative share keeps its sign.
        {"random_list = { 3 = { } -1 = { } }", "[2]\n<150%>Gain\n<-50%>Gain\n"},
        {"random_list = { }", "[0]\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEffect> block = Read(c.text);
        for (const auto& entry : block->GetChildren().front()->GetChildren())
            CChildAppender::Append(*entry, std::make_unique<CProbeEffect>("Gain", &runs));
        EXPECT_EQ(block->GetTooltip(m_scope), c.expected) << c.text;
    }
    // An entry whose text is shorter than two characters after trimming shows NO_EFFECT.
    std::unique_ptr<CEffect> empty = Read("random_list = { 1 = { } 3 = { hidden_tooltip = { } } }");
    EXPECT_EQ(empty->GetTooltip(m_scope), "[2]\n<25%>none\n<75%>none\n");
    EXPECT_EQ(runs, 0);
}

TEST_F(ControlEffectsTest, RandomListCharactersAreTheEntriesUnion) {
    std::unique_ptr<CEffect> none = Read("random_list = { }");
    CAffectedCharacters nobody;
    none->GetChildren().front()->GetAffectedCharacters(m_scope, nobody);
    EXPECT_TRUE(nobody.IsEmpty());

    std::unique_ptr<CEffect> block = Read("random_list = { 1 = { } 0 = { } }");
    int runs = 0;
    CChildAppender::Append(*block->GetChildren().front()->GetChildren()[1],
                           std::make_unique<CProbeEffect>("E", &runs, m_other));
    CAffectedCharacters affected;
    block->GetChildren().front()->GetAffectedCharacters(m_scope, affected);
    EXPECT_EQ(affected.GetCharacters(), (std::vector<CCharacter*>{m_lord, m_other}));
}

TEST_F(ControlEffectsTest, RandomListBadKeysAreLoggedAndSkippedWhole) {
    // A word with a block, a quoted key, a weight without a block: logged; the word's nested statements
    // do not become entries and do not close the list.
    std::unique_ptr<CEffect> block = Read(
        "random_list = {\n"
        "  often = { 50 = { } }\n"
        "  \"rare\" = { }\n"
        "  7 = 3\n"
        "  20 = { }\n"
        "}\n"
        "random = { chance = 10 }\n");
    ASSERT_EQ(block->GetChildren().size(), 2u);
    const CRandomListEffect* list = First<CRandomListEffect>(*block);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetWeights(), std::vector<int32_t>{20});
    EXPECT_TRUE(Logged("'often'") && Logged("plain : 2")) << m_log.size();
    EXPECT_TRUE(Logged("'rare'"));
    EXPECT_TRUE(Logged("'7'") && Logged("plain : 4"));
    EXPECT_NE(dynamic_cast<const CRandomEffect*>(block->GetChildren()[1].get()), nullptr);
}

TEST_F(ControlEffectsTest, RandomListWeightThatWouldOverflowTheTotalIsLoggedAndSkipped) {
    // The parser clamps the huge weight to the largest int; the next one would carry the total past it.
    std::unique_ptr<CEffect> block = Read(
        "random_list = {\n"
        "  100000000000000000000 = { }\n"
        "  90 = { }\n"
        "  -5 = { }\n"
        "}\n");
    const CRandomListEffect* list = First<CRandomListEffect>(*block);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetWeights(), (std::vector<int32_t>{INT32_MAX, -5}));
    EXPECT_TRUE(Logged("weight 90") && Logged("plain : 3"));
    block->Execute(m_scope);
}

TEST_F(ControlEffectsTest, HiddenTooltipRunsAndReportsButShowsNothing) {
    std::unique_ptr<CEffect> block = Read("hidden_tooltip = { if = { } random = { chance = 100 } }");
    int runs = 0;
    CChildAppender::Append(*block->GetChildren().front(),
                           std::make_unique<CProbeEffect>("A", &runs, m_other));
    block->Execute(m_scope);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(block->GetTooltip(m_scope), "");
    CAffectedCharacters affected;
    block->GetAffectedCharacters(m_scope, affected);
    EXPECT_TRUE(affected.Contains(m_other));
}

}  // namespace
