// The battle conditions: false in every scope (so true under not), their values and their lines.
#include "source/conditions/combattriggers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conditions/conditionworld.h"

namespace {

// Reads battle conditions from text and checks their answers, the values they keep and the lines
// they describe. Answers are tested through Holds on a character, a province and an empty scope.
// For values and lines the text is read into a block, and its first child is examined directly.
// The English texts are loaded after the base set-up and serve the line tests.
class CombatTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        gametest::UseEnglishTexts(
            "PHASE_IS;phase;x\nPHASE_IS_NOT;not phase;x\nPHASE_MELEE;melee;x\n"
            "TROOP_AT_LEAST;$PERCENT$ $TROOP$;x\nTROOP_LESS_THAN;under $PERCENT$ "
            "$TROOP$;x\nTROOP_ARCHERS;bows;x\n"
            "RETREATING_IS;back;x\nRETREATING_IS_NOT;holds;x\nCOMBAT_DAY_AT_LEAST;$DAYS$ days;x\n"
            "IS_GUARDIAN_OF;guards ;x\n");
    }
};

TEST_F(CombatTriggersTest, EveryBattleConditionIsFalseInEveryScopeAndTrueUnderNot) {
    // Several keys ask for at least 0, which any real count would meet; they are expected to be
    // false too, so no count is consulted.
    const char* const keys[] = {"phase = melee",      "combat_tactic = charge",
                                "heavy_infantry = 0", "horse_archers = 0.5",
                                "archers = 1",        "light_cavalry = 0",
                                "light_infantry = 0", "knights = 0",
                                "pikemen = 0",        "galleys = 0",
                                "is_retreating = no", "is_flanking = yes",
                                "days = 0",           "is_guardian = root"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        for (const CEventScope& scope : {On(m_lord), OnProvince(1), CEventScope()}) {
            EXPECT_FALSE(Holds(key, scope));
            // The plain false has to pass through the blocks: not turns it into true, and or
            // leaves it false.
            EXPECT_TRUE(Holds(std::string("not = { ") + key + " }", scope));
            EXPECT_FALSE(Holds(std::string("or = { ") + key + " }", scope));
        }
    }
    // False is the regular answer here, so the reads and checks above must log no error.
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

TEST_F(CombatTriggersTest, SharesAreClampedAndEveryConditionDescribesItself) {
    const struct {
        const char* text;
        int32_t share;
    } shares[] = {{"archers = 0.5", 500}, {"archers = 2", 1000}, {"archers = -1", 0}};
    // Raw shares count thousandths: 0.5 is kept as 500, while 2 and -1 are cut to the ends of the
    // range, 1000 and 0.
    for (const auto& row : shares) {
        std::unique_ptr<CAndTrigger> block = Read(row.text);
        // The block owns the condition, so this plain pointer is valid only while block lives.
        const auto* troop = dynamic_cast<const CTroopTypeTrigger*>(block->GetChildren().at(0).get());
        ASSERT_NE(troop, nullptr);
        EXPECT_EQ(troop->GetShare().GetRaw(), row.share) << row.text;
        EXPECT_EQ(troop->GetCategory(), -1);
    }
    const CEventScope lord = On(m_lord);
    const struct {
        const char* text;
        bool negate;
        // A std::string, because the guardian's row joins text with a name known only at run time.
        std::string line;
    } lines[] = {
        {"phase = melee", true, "not phase: '\xA7Ymelee\xA7W'\n"},
        {"phase = dawn", false, ""},
        {"combat_tactic = charge", false, ""},
        // The troop type is named by its own text, never by a unit category.
        {"archers = 0.5", false, "50.0 bows\n"},
        {"is_retreating = yes", true, "holds"},
        {"days = 12", false, "12 days\n"},
        {"is_guardian = this", false, "guards " + m_lord->GetFullName() + "\n"},
    };
    for (const auto& row : lines) {
        std::unique_ptr<CAndTrigger> block = Read(row.text);
        EXPECT_EQ(block->GetChildren().at(0)->Describe(lord, row.negate, 0), row.line) << row.text;
    }
    std::unique_ptr<CAndTrigger> guardian = Read("is_guardian = root");
    // On a province root gives no character to name, so the line is empty.
    EXPECT_EQ(guardian->GetChildren().at(0)->Describe(OnProvince(1), false, 0), "");
}

}  // namespace
