// The condition families on one character: yes/no states, at-least values, traits, flags and modifiers,
// attributes and relative power. A table per family: the condition, the scope, the answer and, where it
// matters, the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "source/conditions/charactervaluetriggers.h"
#include "source/titles/traitdatabase.h"
#include "tests/conditions/conditionworld.h"

namespace {

// Evaluates condition texts against a small world and compares the answers, and for some the
// displayed lines, with what is expected. The fixture reads the traits, lets its base class make
// the characters and then gives the lord his traits. A test sets up the state it needs, lists rows
// of text, scope and answer, and passes them to ExpectRows, which asks Holds for the verdict.
// Tests of lines first load their English texts, because Lines builds its result from those.
struct SRow {
    const char* m_text;
    CEventScope m_scope;
    bool m_truth;
};

class CharacterTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        // Before the characters: each has a place for every trait of the database.
        GetTraitDatabase()->ReadTraitsFile(
            *TextParser("untaught = { education = yes }\n"
                        "brave = { personality = yes }\n"
                        "strong = { congenital = yes personality = yes }\n"
                        "ill = { is_health = yes }\n"));
        ConditionWorldTest::SetUp();
        // The lord gets three of the four traits. ill is left out, so that health_traits = 1 has a
        // case that fails.
        m_lord->AddTrait(GetTraitDatabase()->GetTrait("brave"), false);
        m_lord->AddTrait(GetTraitDatabase()->GetTrait("strong"), false);
        m_lord->AddTrait(GetTraitDatabase()->GetTrait("untaught"), false);
    }
    // Reads save keys into the character.
    static void Record(CCharacter* character, const std::string& text) {
        TextParser(text)->ReadObject(*character);
    }
    void ExpectRows(const std::vector<SRow>& rows) {
        for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_scope), row.m_truth) << row.m_text;
    }
};

TEST_F(CharacterTriggersTest, StatesCompareTheirPropertyWithTheValueAndNeedAValidCharacter) {
    Record(m_son, "is_bastard = yes");
    // More than his employer owns, for the has_more_wealth_than_ruler row. The lord is his own
    // employer and can't be richer than himself, so for him no is the right answer.
    m_courtier->SetWealth(CFixedPoint(50));
    // A state holds when the property equals the value, so is_alive = from on the dead man is no
    // against no, which is true.
    ExpectRows({
        {"is_female = no", On(m_lord), true},
        {"is_female = yes", On(m_courtier), true},
        {"is_alive = yes", On(m_dead), false},
        {"is_alive = no", OnProvince(1), false},  // no valid character: false for either answer
        {"is_alive = from", On(m_dead), true},    // a scope word reads as no; FROM is himself here
        {"is_landed = yes", On(m_lord), true},
        {"is_landed = yes", On(m_son), false},
        {"is_ruler = yes", On(m_vassal), true},
        {"independent = yes", On(m_lord), true},
        {"independent = yes", On(m_son), false},
        {"is_bastard = yes", On(m_son), true},
        {"is_admiral = no", On(m_lord), true},
        {"is_admiral = yes", On(m_lord), false},
        {"in_command = no", On(m_lord), true},
        {"ai = yes", OnProvince(1), true},
        {"ai = yes", On(m_lord), true},
        {"first_son = yes", On(m_son), true},    // his elder brother is dead
        {"first_son = yes", On(m_lord), false},  // no father
        {"is_married = no", On(m_lord), true},
        {"has_more_wealth_than_ruler = yes", On(m_courtier), true},
        {"has_more_wealth_than_ruler = no", On(m_lord), true},  // his own employer
        {"is_rebel = no", On(m_lord), true},
        {"is_councillor = no", On(m_son), true},
    });
}

TEST_F(CharacterTriggersTest, StateLinesTakeTheFailTextWhenTheNegationEqualsTheValue) {
    gametest::UseEnglishTexts("IS_FEMALE;is a woman;x\nIS_MALE;is a man;x\n");
    // Outside a not the negation is false. The value no is false too, so the two are equal and the
    // fail text IS_MALE is chosen. The lord is a man, so the condition holds and the mark is G.
    EXPECT_EQ(Lines("is_female = no", On(m_lord)), "(\xA7G*\xA7W)is a man\n");
    // The not makes the negation true, which equals yes, so the same fail text comes out and both
    // spellings read alike.
    EXPECT_EQ(Lines("not = { is_female = yes }", On(m_lord)), "(\xA7G*\xA7W)is a man\n");
    // Here false differs from yes, so IS_FEMALE is used; the mark is R because the condition
    // fails.
    EXPECT_EQ(Lines("is_female = yes", On(m_lord)), "(\xA7R*\xA7W)is a woman\n");
}

TEST_F(CharacterTriggersTest, ValuesAreAtLeastTestsInTheirRowsUnit) {
    // Raw values count thousandths, so 12500 is 12.5: the row for 12.5 just holds and the one for
    // 12.6 fails.
    m_lord->SetHonor(CFixedPoint::FromRaw(12500));
    m_lord->SetWealth(CFixedPoint(100));
    Record(m_lord, "reign_start = 1599.1.2");  // 364 days before the world's 1600.1.1
    // One day earlier than the lord's: 365 days make one whole year, while his 364 make none.
    Record(m_vassal, "reign_start = 1599.1.1");
    // Without a character the answer depends on the keyword: age = 0 fails on a province, but
    // num_of_children = 0 holds.
    ExpectRows({
        {"age = 40", On(m_vassal), true},  // born 1560.1.1, exactly 40
        {"age = 41", On(m_vassal), false},
        {"age = 0", OnProvince(1), false},
        {"honor = 12.5", On(m_lord), true},
        {"honor = 12.6", On(m_lord), false},
        {"wealth = 100", On(m_lord), true},
        {"treasury = 100.001", On(m_lord), false},
        {"spendable_money = 100", On(m_lord), true},  // no AI budget: his wealth
        {"num_of_children = 2", On(m_lord), true},    // the dead son counts
        {"num_of_children = 0", OnProvince(1), true},
        {"ruled_years = 1", On(m_lord), false},
        {"ruled_years = 0", On(m_lord), true},
        {"ruled_years = 1", On(m_vassal), true},
        {"ruled_years = 0", On(m_son), false},            // never ruled
        {"num_demesne_provinces = 3", On(m_lord), true},  // his vassal's county too
        {"num_demesne_provinces = 4", On(m_lord), false},
        {"monthly_income = 0", On(m_lord), true},
        {"monthly_income = 0.1", On(m_lord), false},
        {"arquebus = 1", On(m_lord), false},
    });
    // The wealth text has a place for its number, $VAL$. The others have none and get the number
    // added at the end.
    gametest::UseEnglishTexts(
        "IS_OLDER_THAN;at least ;x\nHAS_HIGHER_HONOR_THAN;honour at least ;x\n"
        "HAS_HIGHER_WEALTH_THAN;wealth of $VAL$;x\nMONTHLY_INCOME_LESS_THAN;income below ;x\n");
    EXPECT_EQ(Lines("age = 16", On(m_vassal)),
              "(\xA7G*\xA7W)at least \xA7Y"
              "16\xA7W\n");
    EXPECT_EQ(Lines("honor = 0.5", On(m_lord)), "(\xA7G*\xA7W)honour at least 0.5\n");
    EXPECT_EQ(Lines("wealth = 100", On(m_lord)), "(\xA7G*\xA7W)wealth of 100.0\n");
    // The third argument asks for the negated line. An income of 0 is not at least 2, so the
    // negation holds: fail text, G mark.
    EXPECT_EQ(Lines("monthly_income = 2", On(m_lord), true), "(\xA7G*\xA7W)income below 2.0\xA4\n");
}

TEST_F(CharacterTriggersTest, TraitsCountInTheirFirstCategoryAndAnUnknownTraitHoldsForNobody) {
    // strong is both congenital and personality but is counted once, so the categories give 1 + 1
    // + 1 and agree with num_traits = 3. On a province num_traits = 0 holds while num_of_traits =
    // 0 fails.
    ExpectRows({
        {"trait = brave", On(m_lord), true},
        {"trait = brave", On(m_son), false},
        {"num_traits = 3", On(m_lord), true},
        {"num_traits = 0", OnProvince(1), true},
        {"num_of_traits = 3.9", On(m_lord), true},  // the whole part counts
        {"num_of_traits = 0", OnProvince(1), false},
        {"personality_traits = 2", On(m_lord), false},  // strong counts as congenital only
        {"personality_traits = 1", On(m_lord), true},
        {"congenital_traits = 1", On(m_lord), true},
        {"education_traits = 1", On(m_lord), true},
        {"health_traits = 1", On(m_lord), false},
    });
    m_log.clear();
    EXPECT_FALSE(Holds("trait = bravve", On(m_lord)));
    // The first trait of the database is not what a misspelt key stands for.
    EXPECT_TRUE(Holds("not = { trait = untuaght }", On(m_son)));
    // ASSERT guards the index on the next line. Two misspelt keys give two errors, in the order
    // they were read.
    ASSERT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 2u);
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR)[0], "Unknown trait-type 'bravve' in trigger in  : 1\n");
    gametest::UseEnglishTexts("HAS_TRAIT;has the trait ;x\n");
    EXPECT_EQ(Lines("trait = brave", On(m_lord)),
              "(\xA7G*\xA7W)has the trait '\xA7Y"
              "brave\xA7W'\n");
}

TEST_F(CharacterTriggersTest, FlagAndModifierConditionsOnlyRead) {
    m_lord->GetFlags().FindOrCreateMarked("vowed");
    ExpectRows({
        {"has_character_flag = vowed", On(m_lord), true},
        {"has_character_flag = vowed", OnProvince(1), false},
        {"has_character_flag = never", On(m_lord), false},
    });
    // A lookup that created the flag while asking for it would have left an entry here.
    EXPECT_EQ(m_lord->GetFlags().Find("never"), nullptr);
    m_log.clear();
    EXPECT_FALSE(Holds("has_character_modifier = no_such_modifier", On(m_lord)));
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 1u);
}

TEST_F(CharacterTriggersTest, AttributesCompareWithANumberOrTheNamedCharacter) {
    m_lord->SetMartial(7);
    m_vassal->SetMartial(9);
    m_lord->SetDiplomacy(3);
    m_lord->SetIntrigue(8);
    CEventScope from = On(m_vassal);
    CEventScope scope = On(m_lord);
    // FROM is set only in this scope. The plain On(m_lord) has the lord himself as FROM, so
    // martial = from compares 7 with 7 there and holds.
    scope.SetFrom(from);
    ExpectRows({
        {"martial = 7", On(m_lord), true},
        {"military = 8", On(m_lord), false},
        {"diplomacy = 3", On(m_lord), true},
        {"intrigue = 8", On(m_lord), true},
        {"intrigue = 9", On(m_lord), false},
        {"martial = from", scope, false},      // 7 against FROM's 9
        {"martial = from", On(m_lord), true},  // FROM is himself
        {"martial = 0", OnProvince(1), true},
    });
    gametest::UseEnglishTexts("HAS_HIGHER_MARTIAL_THAN;martial above ;x\n");
    EXPECT_EQ(Lines("martial = from", scope), "(\xA7R*\xA7W)martial above P7\n");
}

TEST_F(CharacterTriggersTest, RelativePowerHoldsWhileTheStrongerIsLessThanTheMultipleOfTheWeaker) {
    CEventScope root = On(m_vassal);
    CEventScope scope = On(m_lord);
    scope.SetRoot(root);
    m_vassal->SetRealmStrength(CFixedPoint(150));
    // Which side is the weaker changes between rows. For value 1 the limit is twice the weaker:
    // 300 against 150 is not less than 300, so false, and 299 is. At 100 the lord is the weaker,
    // and 150 < 200 holds. At 0 the limit is 0, and 150 is not below it.
    const std::vector<std::pair<int32_t, bool>> rows = {{300, false}, {299, true}, {100, true}, {0, false}};
    for (const auto& row : rows) {
        m_lord->SetRealmStrength(CFixedPoint(row.first));
        EXPECT_EQ(Holds("relative_power = { who = root value = 1 }", scope), row.second) << row.first;
    }
    m_lord->SetRealmStrength(CFixedPoint(150));
    // Equal strengths of 150 fail with 0.5, so the limit there is no higher than 150; with value 1
    // the same strengths pass.
    EXPECT_FALSE(Holds("relative_power = { who = root value = 0.5 }", scope));
    EXPECT_TRUE(Holds("relative_power = { who = liege value = 1 }", On(m_lord)));  // his own liege
    m_log.clear();
    EXPECT_FALSE(Holds("relative_power = { who = spouse value = 1 }", scope));
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 1u);
    gametest::UseEnglishTexts("REALTIVE_POWER_WITHIN;$CHAR1$ and $CHAR2$ within $PERC$%;x\n");
    EXPECT_EQ(Lines("relative_power = { who = root value = 1 }", scope),
              "(\xA7G*\xA7W)Kiriya P1 and P7 within 100.0%\n");
}

TEST_F(CharacterTriggersTest, TheClaimAndTheTechnologyLevelAreTheWorldsAndOnlyRead) {
    // Set on the state, not on a character, which is why a province and the lord give the same
    // answers.
    m_state->SetTechnology(3);
    ExpectRows({
        {"claimant = yes", On(m_vassal), false},  // no claim runs
        {"claimant = no", On(m_vassal), true},
        {"tech_level = 3", OnProvince(1), true},  // the scope is not consulted
        {"tech_level = 3", On(m_lord), true},
        {"tech_level = 4", On(m_lord), false},
        {"tech_level = 0", OnProvince(1), true},
    });
    m_state->StartClaim(m_vassal);
    ExpectRows({
        {"claimant = yes", On(m_vassal), true},
        {"claimant = yes", On(m_lord), false},
        {"claimant = no", On(m_lord), true},
        {"claimant = no", OnProvince(1), false},  // no valid character: false for either answer
    });
    EXPECT_EQ(m_state->GetTechnology(), 3);
    EXPECT_EQ(m_state->GetClaimant(), m_vassal);
    gametest::UseEnglishTexts(
        "TECH_LEVEL_ATLEAST;level $LEVEL$ or more;x\nTECH_LEVEL_LOWER_THAN;below level $LEVEL$;x\n"
        "IS_CLAIMANT;claims the realm;x\nISNT_CLAIMANT;claims nothing;x\n");
    EXPECT_EQ(Lines("tech_level = 3", OnProvince(1)), "(\xA7G*\xA7W)level 3 or more\n");
    // Level 3 is not at least 4, so the negated condition holds, and the fail text carries the
    // level asked for, not the present one.
    EXPECT_EQ(Lines("tech_level = 4", OnProvince(1), true), "(\xA7G*\xA7W)below level 4\n");
    EXPECT_EQ(Lines("claimant = yes", On(m_vassal)), "(\xA7G*\xA7W)claims the realm\n");
    EXPECT_EQ(Lines("claimant = yes", On(m_lord)), "(\xA7R*\xA7W)claims the realm\n");
}

// The null character gives -1 rather than 0, so a test for at least 0 years fails on it.
TEST(RuledYearsTest, AReignCountsWholeYearsOf365Days) {
    EXPECT_EQ(GetRuledYears(*GetNullCharacter(), CDate("1600.1.1")), -1);
}

}  // namespace
