// The conditions between two characters on the small world of the condition families: opinions and their
// thresholds, opinion modifiers, rivals and friends, kin, lieges and houses; `who` words and ids that
// name nobody. A table per family: the condition, the scope, the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/titles/opinionmodifierdatabase.h"
#include "tests/conditions/conditionworld.h"

namespace {

// Each test fills a table of condition texts with the scopes they are asked of, and ExpectRows
// reads every text anew, evaluates it and compares the answer. The scopes are copied into the
// rows, but a FROM is only pointed at, so the fixture keeps those scopes in m_from for the whole
// test. Reading a text may also log errors; SetUp clears the log as its last step, which lets a
// test count exactly the errors of its own rows.
struct SRow {
    std::string m_text;
    CEventScope m_scope;
    bool m_truth;
};

class FamilyTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        // No friend or rival is set anywhere in these tests; the is_friend and is_rival answers
        // come from these two modifiers of 200 and -200.
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("adored = { opinion = 200 }\nhated = { opinion = -200 }\n"));
        // The texts keep their trailing space because a name or number is appended straight after
        // them. The base TearDown drops them again.
        gametest::UseEnglishTexts(
            "OPINION_AT_LEAST;likes at least ;x\nIS_FATHER_OF;father of ;x\nIS_NOT_FATHER_OF;not father of "
            ";x\n");
        m_log.clear();
    }
    void TearDown() override {
        // Destroyed here so that the next test's SetUp reads its two modifiers into a fresh
        // database.
        DestroyOpinionModifierDatabase();
        ConditionWorldTest::TearDown();
    }
    // The scope of the character with FROM the other's scope (kept by the test: scopes point at it).
    CEventScope OnFrom(CCharacter* character, CCharacter* from) {
        // Each FROM scope sits in its own heap allocation, so its address survives when the vector
        // grows. With the scopes stored directly in the vector, a second call could move them and
        // leave the rows built earlier pointing at freed memory.
        m_from.push_back(std::make_unique<CEventScope>(On(from)));
        CEventScope scope = On(character);
        scope.SetFrom(*m_from.back());
        return scope;
    }
    void ExpectRows(const std::vector<SRow>& rows) {
        // EXPECT lets the remaining rows run after a failure, and the printed text tells which one
        // failed.
        for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_scope), row.m_truth) << row.m_text;
    }
    // Opinion("opinion", "from", 20) gives "opinion = { who = from value = 20 }".
    static std::string Opinion(const char* keyword, const char* who, int32_t value) {
        return std::string(keyword) + " = { who = " + who + " value = " + std::to_string(value) + " }";
    }

    std::vector<std::unique_ptr<CEventScope>> m_from;
};

// The thresholds are taken from the calculated opinions, so the test doesn't depend on how an
// opinion is made up. If the son's opinion were 12, the value 12 would hold and 13 would not.
TEST_F(FamilyTriggersTest, OpinionsHoldFromTheirThresholdTowardsTheNamedOrTheLiege) {
    const int32_t sonOfLord = m_son->CalcOpinionOf(m_lord);
    const int32_t lordOfSon = m_lord->CalcOpinionOf(m_son);
    // The liege rows reuse sonOfLord, which is the right number only while the son's liege is the
    // lord.
    ASSERT_EQ(m_son->GetLiege(), m_lord);
    const int32_t lordOfHimself = m_lord->CalcOpinionOf(m_lord->GetLiege());
    ExpectRows({
        {Opinion("opinion", "from", sonOfLord), OnFrom(m_son, m_lord), true},
        {Opinion("opinion", "from", sonOfLord + 1), OnFrom(m_son, m_lord), false},
        {Opinion("their_opinion", "from", lordOfSon), OnFrom(m_son, m_lord), true},
        {Opinion("their_opinion", "from", lordOfSon + 1), OnFrom(m_son, m_lord), false},
        {Opinion("opinion", "liege", sonOfLord), On(m_son), true},
        {Opinion("opinion", "liege", sonOfLord + 1), On(m_son), false},
        // An independent lord is his own liege.
        {Opinion("opinion", "liege", lordOfHimself), On(m_lord), true},
    });
    // This scope has no FROM, so the line carries the R mark and no name before its text.
    EXPECT_EQ(Lines("opinion = { who = from value = 20 }", On(m_son)),
              "(\xA7R*\xA7W)likes at least \xA7Y20\xA7W\n");
}

TEST_F(FamilyTriggersTest, OpinionModifiersRivalsAndFriends) {
    m_son->AddOpinionModifier(m_lord, "adored");
    m_courtier->AddOpinionModifier(m_lord, "hated");
    // With `who` left out or set to any, a modifier towards anybody is enough, so those rows need
    // no FROM. A named `who` binds it: the son adores the lord, not the vassal.
    ExpectRows({
        {"has_opinion_modifier = { who = from modifier = adored }", OnFrom(m_son, m_lord), true},
        {"has_opinion_modifier = { who = from modifier = adored }", OnFrom(m_son, m_vassal), false},
        {"has_opinion_modifier = { modifier = adored }", On(m_son), true},
        {"has_opinion_modifier = { who = any modifier = hated }", On(m_courtier), true},
        {"has_opinion_modifier = { who = liege modifier = hated }", On(m_son), false},
        {"is_friend = from", OnFrom(m_son, m_lord), true},
        {"is_rival = from", OnFrom(m_son, m_lord), false},
        {"is_rival = from", OnFrom(m_courtier, m_lord), true},
        {"is_friend = from", OnFrom(m_courtier, m_lord), false},
        {"is_friend = from", OnFrom(m_son, m_son), false},
    });
}

// The scope's character is the one who is the father or liege, and the word names the other side:
// the lord is the father of FROM, the son.
TEST_F(FamilyTriggersTest, KinLiegesAndHouses) {
    ExpectRows({
        {"sibling = from", OnFrom(m_son, m_dead), true},
        {"sibling = from", OnFrom(m_son, m_courtier), false},
        {"sibling = this", On(m_son), true},  // his own sibling through his father
        {"sibling = this", On(m_courtier), false},
        {"is_father = from", OnFrom(m_lord, m_son), true},
        {"is_father = from", OnFrom(m_son, m_lord), false},
        {"is_mother = from", OnFrom(m_lord, m_son), false},
        {"is_father = root", OnProvince(1), false},
        {"is_liege = from", OnFrom(m_lord, m_son), true},
        {"is_liege = from", OnFrom(m_son, m_lord), false},
        {"dynasty = from", OnFrom(m_lord, m_son), true},
        {"family = from", OnFrom(m_lord, m_courtier), false},
        {"dynasty = from", OnFrom(m_courtier, m_vassal), true},  // neither has a house
        {"from_ruler_dynasty = yes", On(m_son), true},
        {"from_ruler_dynasty = yes", On(m_courtier), false},
        {"from_ruler_dynasty = no", On(m_courtier), true},
        {"from_ruler_dynasty = yes", On(m_lord), true},     // a lord is his own employer
        {"from_ruler_dynasty = no", OnProvince(1), false},  // no character: false for either answer
    });
    const std::string son = m_son->GetFullName();
    EXPECT_EQ(Lines("is_father = from", OnFrom(m_lord, m_son)), "(\xA7G*\xA7W)father of " + son + "\n");
    // Negating picks the opposite text and also flips the mark, since the unnegated condition
    // holds.
    EXPECT_EQ(Lines("is_father = from", OnFrom(m_lord, m_son), true),
              "(\xA7R*\xA7W)not father of " + son + "\n");
    EXPECT_EQ(Lines("is_father = root", OnProvince(1)), "");
}

// The threshold of -1000 lies far below the opinions here, so those rows are false because of
// their `who` and not because of the number.
TEST_F(FamilyTriggersTest, WhoWordsAndIdsThatNameNobodyAreLoggedAndFalse) {
    ExpectRows({
        {"opinion = { who = this value = -1000 }", On(m_son), false},
        {"\n\ntheir_opinion = { who = 5 value = -1000 }", On(m_son), false},
        {"has_opinion_modifier = { who = somebody modifier = adored }", On(m_son), false},
        {"has_opinion_modifier = { modifier = adorred }", On(m_son), false},
        {"dynasty = 17", On(m_lord), false},
        {"sibling = 4", On(m_son), false},
    });
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    // One error for each row, as each text is read once. ASSERT stops the test before a shorter
    // list is indexed.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors[1], "Value '5' of 'who' is not root, from, prev or liege in  : 3\n");
    EXPECT_EQ(errors[3], "Unknown opinion modifier-type 'adorred' in trigger in  : 1\n");
    // Asking about ids that name nobody must not give the null character a title.
    EXPECT_FALSE(GetNullCharacter()->GetDemesne().GetPrimaryTitle()->IsValid());
}

}  // namespace
