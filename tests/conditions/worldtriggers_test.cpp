// The world conditions: the calendar at the edges of years and months, the global flags and their age,
// the variables of provinces and characters, the scope's own character; that asking creates no entry;
// and the month line of a value outside the year.
#include "source/conditions/worldtriggers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/variabletable.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/map/province.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace {

// A world with a small province table and one character.
class WorldTriggersTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        m_character = AddCharacter(1, "Taro");
    }

    // The condition block read from the text, evaluated on the scope.
    static bool Holds(const std::string& text, const CEventScope& scope) {
        CAndTrigger block;
        TextParser(text)->ReadObject(block);
        // The text is read as the inside of an AND block, so it needs no outer braces. Exactly one
        // child is expected, because a text that gave no condition would leave the result saying
        // nothing about it.
        EXPECT_EQ(block.GetChildren().size(), 1u) << text;
        return block.Evaluate(scope);
    }
    // Describes the first condition read from the text, on an empty scope. A text that yields no
    // condition gives an empty string instead of an access past the end of the list.
    static std::string Line(const std::string& text, bool negate) {
        CAndTrigger block;
        TextParser(text)->ReadObject(block);
        return block.GetChildren().empty() ? std::string()
                                           : block.GetChildren()[0]->Describe(CEventScope(), negate, 0);
    }
    CEventScope CharacterScope() const {
        CEventScope scope;
        scope.SetCharacter(m_character);
        return scope;
    }
    CEventScope ProvinceScope(int32_t id) const {
        CEventScope scope;
        scope.SetProvince(id);
        return scope;
    }

    CCharacter* m_character = nullptr;
};

TEST_F(WorldTriggersTest, TheCalendarConditionsCountWholeYearsAndMonths) {
    struct SRow {
        const char* date;
        const char* condition;
        bool holds;
    };
    // Months count from 0: month = 11 fails on 30 November and holds from 1 December, and month =
    // 2 starts on 1 March. That is why month = 12 does not hold in June, nor is it a name for
    // December. The year rows step over New Year, where year = 1561 turns true from one day to the
    // next.
    const SRow rows[] = {
        {"1560.12.31", "year = 1560", true}, {"1560.12.31", "year = 1561", false},
        {"1561.1.1", "year = 1561", true},   {"1560.12.31", "month = 11", true},
        {"1560.11.30", "month = 11", false}, {"1560.12.1", "month = 11", true},
        {"1560.1.1", "month = 0", true},     {"1560.3.1", "month = 2", true},
        {"1560.2.28", "month = 2", false},   {"1560.6.15", "month = 12", false},
        {"1560.6.15", "always = yes", true}, {"1560.6.15", "always = no", false},
    };
    for (const SRow& row : rows) {
        // The conditions take the date from the world state, so an empty scope is enough for them.
        m_state->SetDate(CDate(row.date));
        EXPECT_EQ(Holds(row.condition, CEventScope()), row.holds) << row.date << " " << row.condition;
    }
}

TEST_F(WorldTriggersTest, DifficultyIsAtLeastTheValue) {
    CGameSettings& settings = *CGameSettings::GetInstance();
    // The settings are a shared instance that outlives this test, so the old difficulty is kept
    // and put back at the end.
    const int32_t kept = settings.GetDifficulty();
    settings.SetDifficulty(CGameSettings::HARD);
    // HARD meets 3 but not 4, so the two lines enclose its value from both sides.
    EXPECT_TRUE(Holds("difficulty = 3", CEventScope()));
    EXPECT_FALSE(Holds("difficulty = 4", CEventScope()));
    settings.SetDifficulty(kept);
}

TEST_F(WorldTriggersTest, GlobalFlagsAreReadWithTheirAgeAndAskingCreatesNoEntry) {
    CPersistentList& flags = m_state->GetFlags();
    EXPECT_FALSE(Holds("has_global_flag = comet_seen", CEventScope()));
    // Even with days = 0 the flag must have been set, so a missing flag is not taken as one of age
    // zero.
    EXPECT_FALSE(Holds("had_global_flag = { flag = comet_seen days = 0 }", CEventScope()));
    // Both questions above must look the flag up without creating it, or merely asking would add
    // entries to the world's list.
    EXPECT_EQ(flags.Find("comet_seen"), nullptr);

    m_state->SetDate(CDate("1600.3.1"));
    // Marking stamps the flag with the current date, so the date has to be set first. Its age is
    // then 0 days, which satisfies days = 0 but not days = 10.
    flags.FindOrCreateMarked("comet_seen");
    EXPECT_TRUE(Holds("has_global_flag = comet_seen", CEventScope()));
    EXPECT_TRUE(Holds("had_global_flag = { flag = comet_seen days = 0 }", CEventScope()));
    EXPECT_FALSE(Holds("had_global_flag = { flag = comet_seen days = 10 }", CEventScope()));
    m_state->SetDate(CDate("1600.3.11"));
    // From 1 March to 11 March is exactly 10 days, and reaching the number is enough. The unknown
    // key in the block does not disturb the condition.
    EXPECT_TRUE(Holds("had_global_flag = { flag = comet_seen days = 10 other = 1 }", CEventScope()));
    // Cleared: read as never set.
    flags.FindOrCreate("comet_seen");
    EXPECT_FALSE(Holds("has_global_flag = comet_seen", CEventScope()));
    EXPECT_FALSE(Holds("had_global_flag = { flag = comet_seen days = 0 }", CEventScope()));
    // A flag set before year 3 counts as never set.
    m_state->SetDate(CDate("2.6.1"));
    flags.FindOrCreateMarked("old_flag");
    m_state->SetDate(CDate("1600.1.1"));
    // By its age of more than 1500 years the flag would pass days = 0, so the refusal comes from
    // the year in which it was set.
    EXPECT_FALSE(Holds("had_global_flag = { flag = old_flag days = 0 }", CEventScope()));
}

TEST_F(WorldTriggersTest, CheckVariableReadsTheProvinceElseTheCharacterAndIsStrictlyGreater) {
    // Raw 2500 is exactly 2.5 and raw 2501 is the smallest step above it. Against the value 2.5
    // the province therefore fails and the character passes, which shows that equality is not
    // enough.
    m_provinces[1]->GetVariables().SetValue("harvest", CFixedPoint::FromRaw(2500));
    m_character->GetVariables().SetValue("harvest", CFixedPoint::FromRaw(2501));
    const char* const CHECK = "check_variable = { which = harvest value = 2.5 }";
    EXPECT_FALSE(Holds(CHECK, ProvinceScope(1)));
    EXPECT_TRUE(Holds(CHECK, CharacterScope()));
    EXPECT_FALSE(Holds(CHECK, CEventScope()));
    // A province without the variable, a name never used: it reads as 0, and nothing is created.
    EXPECT_TRUE(Holds("check_variable = { which = unknown value = -1 }", ProvinceScope(2)));
    // Together with the line before, this pins the missing variable to zero: 0 is greater than -1
    // but not greater than 0.
    EXPECT_FALSE(Holds("check_variable = { which = unknown value = 0 }", ProvinceScope(2)));
    EXPECT_EQ(m_provinces[2]->GetVariables().Find("unknown"), nullptr);
    EXPECT_EQ(m_character->GetVariables().Find("unknown"), nullptr);
    // The result is ignored on purpose, since only the absence of a new entry on the character
    // matters here.
    Holds("check_variable = { which = unknown value = 0 }", CharacterScope());
    EXPECT_EQ(m_character->GetVariables().Find("unknown"), nullptr);
}

TEST_F(WorldTriggersTest, CharacterComparesTheScopesOwnCharacterWithTheScopeWord) {
    CEventScope root = CharacterScope();
    CEventScope scope = CharacterScope();
    scope.SetRoot(root);
    EXPECT_TRUE(Holds("character = root", scope));
    CEventScope province = ProvinceScope(1);
    province.SetRoot(root);
    // The root has a character, but the province scope has none of its own to compare with it.
    EXPECT_FALSE(Holds("character = root", province));
    CCharacter* other = AddCharacter(2, "Jiro");
    CEventScope otherRoot;
    otherRoot.SetCharacter(other);
    // Only the root changes to the second character. The scope still holds the first, so the
    // comparison now fails.
    scope.SetRoot(otherRoot);
    EXPECT_FALSE(Holds("character = root", scope));
}

TEST_F(WorldTriggersTest, WesternConditionsFollowTheWorldsSwitchesAndTheProvince) {
    m_provinces[1]->SetWesternFlag(true);
    EXPECT_TRUE(Holds("western = yes", ProvinceScope(1)));
    EXPECT_FALSE(Holds("western = yes", ProvinceScope(2)));
    // On a character scope the condition fails even for no, so it is not simply the opposite of
    // western = yes.
    EXPECT_FALSE(Holds("western = no", CharacterScope()));
    EXPECT_FALSE(Holds("western_active = yes", CEventScope()));
    m_state->SetWesternInfluence(true);
    m_state->SetWesternComplete(true);
    EXPECT_TRUE(Holds("western_active = yes", CEventScope()));
    EXPECT_TRUE(Holds("western_complete = yes", CEventScope()));
    // Complete: the plain value in any scope.
    EXPECT_TRUE(Holds("western = yes", CharacterScope()));
}

TEST_F(WorldTriggersTest, LinesNameTheirTextsAndAMonthOutsideTheYearStaysAMonth) {
    gametest::UseEnglishTexts(
        "THE_MONTH_IS_AFTER;It is at least ;x\nFebruary;February;x\nDecember;December;x\nNEVER;Never;x\n"
        "ALWAYS;Always;x\nVARIABLE;Variable ;x\nIS_GREATER_THAN; is above ;x\n");
    // The number wraps around the twelve months, counted from 0: 13 leaves 1, February, and -1
    // becomes 11, December.
    EXPECT_EQ(Line("month = 13", false), "It is at least \xA7YFebruary\xA7W\n");
    EXPECT_EQ(Line("month = -1", false), "It is at least \xA7YDecember\xA7W\n");
    // 100000 leaves 4 after division by 12, a month whose name is not among the texts above, so
    // only the start of the line is compared.
    EXPECT_EQ(Line("month = 100000", false).find("It is at least \xA7Y"), 0u);
    EXPECT_EQ(Line("always = no", false), "Never\n");
    // Negating swaps the wording itself, so a negated no reads as Always.
    EXPECT_EQ(Line("always = no", true), "Always\n");
    EXPECT_EQ(Line("check_variable = { which = harvest value = 2.5 }", false),
              "Variable harvest is above 2.50\n");
    // The texts are installed outside the fixture, so the test has to drop them itself.
    gametest::DropEnglishTexts();
}

}  // namespace
