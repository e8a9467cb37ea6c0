// A decade of the sample world from the start save with the character events: the lords' options change
// traits, skills, wealth, honour and health of them, their courtiers, children and vassals; each option
// is logged with its tooltip; the save is the same on one thread and on all, and straight or saved and
// loaded halfway.
#include <gtest/gtest.h>

#include <string>

#include "tests/application/kalruntest.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(KalrunTest, ADecadeOfCharacterEventsChangesThePeopleTheSameWayHoweverItIsPlayed) {
    CopyStartSave();
    const SKalrunResult straight = Run({"load=akitsu_start", "days=3650", "threads=1", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    EXPECT_GT(std::stoll(straight.summary.at("events")), 0);
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const std::string start = ReadFile(SaveFile("akitsu_start"));
    const std::string decade = ReadFile(SaveFile("straight"));

    // Each option is logged with its recipient and its tooltip; the statistics close the run.
    EXPECT_TRUE(Has(game, "Event #19201 option ")) << "no duel was answered";
    EXPECT_TRUE(Has(game, "Event #19205 option ")) << "no lord's courage was tested";
    EXPECT_TRUE(Has(game, "becomes ")) << "no trait line";
    EXPECT_TRUE(Has(game, "The following events have fired:"));
    // The marks the options leave, and what they changed: traits given, firearms bought.
    EXPECT_TRUE(Has(decade, "courage_tested=1.000"));
    EXPECT_TRUE(Has(decade, "tutors_hired=") || Has(decade, "kin_reconciled="));
    EXPECT_GT(Count(decade, "trait=\"brave\"") + Count(decade, "trait=\"craven\""),
              Count(start, "trait=\"brave\"") + Count(start, "trait=\"craven\""));
    EXPECT_GT(Count(decade, "trait=\"patient\""), Count(start, "trait=\"patient\""));
    EXPECT_TRUE(Has(decade, "arquebus=") || Has(decade, "firearms_bought=1.000"));

    ExpectTheDecadeEndsTheSameEverywhere(straight.summary.at("hash"));
}

}  // namespace
