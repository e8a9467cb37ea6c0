// The arguments of event texts: names and pronouns of the scope's, FROM's and ROOT's characters, the
// province and its owner, and the year.
#include <gtest/gtest.h>

#include <string>

#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/eventtext.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace {

// Looks up a text by key for a given scope and compares the filled-in result with the whole
// expected string. SetUp installs the texts: the EV_ rows supply words that arguments turn into,
// and the T_ rows are the templates the tests ask for. The tests then vary the scope's own
// character, its FROM, its province or the date of the world. TearDown drops the texts before the
// base world goes.
class EventTextTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        gametest::UseEnglishTexts(
            "EV_HE;he;x\nEV_SHE;she;x\nEV_HIS;his;x\nEV_HER;her;x\nEV_SON;son;x\nEV_DAUGHTER;daughter;x\n"
            "c_one;Ichi;x\nc_one_adj;Ichian;x\n"
            "T_PRONOUNS;$PRONOUN$ $FROM_PRONOUN$ $ROOT_PRONOUN$ $CHILD$;x\n"
            "T_NAMES;$CHARACTERNAME$|$FATHERNAME$|$FROM_FIRSTNAME$|$FROM$;x\n"
            "T_PROVINCE;$PROVINCENAME$|$OWNERNAME$|$OWNERADJ$|$PRONOUN$|$CHILD$;x\n"
            "T_YEAR;$YEAR$;x\n"
            "T_BRACKETS;[From.GetName] to [Root.HisHer] [From.Father.GetName] [This.Owner];x\n");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }
};

TEST_F(EventTextTest, PronounsFollowTheSexOfEachCharacter) {
    CCharacter* lady = Person(1, "1580.1.1", nullptr, true);
    CCharacter* lord = Person(2, "1570.1.1", nullptr);
    CEventScope from;
    from.SetCharacter(lord);
    CEventScope scope;
    scope.SetCharacter(lady);
    scope.SetFrom(from);
    // ROOT is the scope itself.
    EXPECT_EQ(SetEventTextVariables(scope, "T_PRONOUNS"), "she he she daughter");
    // The scope is not linked anew: it sees the new character of from because SetFrom keeps a link
    // and no copy, so from has to outlive the use of scope. $FROM_PRONOUN$ turns from he into she
    // this way.
    from.SetCharacter(lady);
    scope.SetCharacter(lord);
    EXPECT_EQ(SetEventTextVariables(scope, "T_PRONOUNS"), "he she he son");
}

// ROOT is not set, so Root.HisHer reads the father's own sex, and From.Father goes from the son
// back to him.
TEST_F(EventTextTest, BracketedExpressionsWalkFromTheEventScope) {
    CCharacter* father = Person(1, "1550.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    CEventScope from;
    from.SetCharacter(son);
    CEventScope scope;
    scope.SetCharacter(father);
    scope.SetFrom(from);
    // A step that is no value name is left as written.
    EXPECT_EQ(SetEventTextVariables(scope, "T_BRACKETS"),
              son->GetFullName() + " to his " + father->GetFullName() + " [This.Owner]");
}

TEST_F(EventTextTest, NamesAreSetOnlyForCharactersThatExist) {
    CCharacter* father = Person(1, "1550.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    CEventScope from;
    from.SetCharacter(son);
    CEventScope scope;
    scope.SetCharacter(father);
    scope.SetFrom(from);
    // The father has no father: that argument stays unset, which the text shows as such.
    const std::string text = SetEventTextVariables(scope, "T_NAMES");
    EXPECT_EQ(text, father->GetFullName() + "|NO_TEXT_FOR_KEY FATHERNAME|P2|" + son->GetFullName());
}

TEST_F(EventTextTest, AProvinceScopeNamesTheProvinceAndItsOwnerAndTheMalePronouns) {
    Title("c_one", 1, 1);
    CEventScope scope;
    scope.SetProvince(1);
    // Without a character the pronoun falls back to he, while CHILD has no fallback and shows its
    // missing key.
    const std::string expected = m_provinces[1]->GetName() + "|Ichi|Ichian|he|NO_TEXT_FOR_KEY CHILD";
    EXPECT_EQ(SetEventTextVariables(scope, "T_PROVINCE"), expected);
}

TEST_F(EventTextTest, TheYearCountsWholeYearsOfThreeHundredSixtyFiveDays) {
    CEventScope scope;
    // The first and last day lie 0 and 364 days into the year; whole division by 365 drops both,
    // so the last day must not round up to 1601.
    for (const char* date : {"1600.1.1", "1600.12.31"}) {
        m_state->SetDate(CDate(date));
        EXPECT_EQ(SetEventTextVariables(scope, "T_YEAR"), "1600") << date;
    }
}

}  // namespace
