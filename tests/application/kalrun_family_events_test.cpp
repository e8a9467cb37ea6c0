// A decade of the sample world from the start save with the family events: young men come to serve at the
// courts, insolent retainers are imprisoned and some freed, lords take tea with their vassals, ladies
// marry, and levies drilled in a province stand as a new army; the save is the same on one thread and on
// all, and straight or saved and loaded halfway.
#include <gtest/gtest.h>

#include <string>

#include "tests/application/kalruntest.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(KalrunTest, ADecadeOfFamilyEventsFillsTheCourtsAndCellsTheSameWayHoweverItIsPlayed) {
    CopyStartSave();
    const SKalrunResult straight = Run({"load=akitsu_start", "days=3650", "threads=1", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const std::string start = ReadFile(SaveFile("akitsu_start"));
    const std::string decade = ReadFile(SaveFile("straight"));

    // Every new courtier's arrival reaches the message handler and the log; each one is a character of
    // the save (beside those whom the history brings into the world).
    const size_t arrivals = Count(game, "Message CHARARRIVEUS: NEW_NAME=");
    EXPECT_GT(arrivals, 0u);
    EXPECT_TRUE(Has(game, "Event #19301 option "));
    EXPECT_GE(Count(decade, "\n\t\tbirth_name="), Count(start, "\n\t\tbirth_name=") + arrivals);
    // The drilled levies stand as armies of their own.
    EXPECT_GT(std::stoi(straight.summary.at("armies")), 0);
    EXPECT_TRUE(Has(decade, "levies_drilled=1.000"));
    // Opinions given by the options (tea lasts half a year: its lines are in the log), and retainers still
    // in their cells.
    EXPECT_TRUE(Has(game, "Event #19305 option 0"));
    EXPECT_TRUE(Has(decade, "\t\tinsulted_at_court=\"") || Has(decade, "\t\twedding_joy=\""));
    EXPECT_GT(Count(decade, "is_prisoner=yes"), Count(start, "is_prisoner=yes"));
    EXPECT_TRUE(Has(decade, "war_exhaustion="));

    ExpectTheDecadeEndsTheSameEverywhere(straight.summary.at("hash"));
}

}  // namespace
