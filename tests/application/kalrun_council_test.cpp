// A decade of a new game of the sample world: the AI lords send their councillors on the job actions of
// their offices in their own provinces, where the councillors stay on them; they take up missions that
// lapse again; and every message the game logs reads with its names filled in, no bracket left.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

// The provinces of the "action_location=" lines of the save that follow a line of "action=" (a job
// action, written before its location).
std::set<std::string> ActingPlaces(const std::string& save) {
    std::set<std::string> places;
    std::istringstream in(save);
    std::string previous;
    for (std::string line; std::getline(in, line); previous = line) {
        const size_t at = line.find("action_location=");
        if (at != std::string::npos && previous.find("\taction=") != std::string::npos)
            places.insert(line.substr(at + 16));
    }
    return places;
}

TEST_F(KalrunTest, ADecadeKeepsCouncillorsActingBringsMissionsAndItsMessagesReadInFull) {
    const SKalrunResult run = Run({"days=3650", "threads=1", "save=decade"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    // The marshals drill the levies of their lords' provinces from the first days on, and still do at
    // the end of the decade.
    EXPECT_GE(Count(game, " goes on the job action action_drill_levies in province "), 5u);
    EXPECT_GE(ActingPlaces(ReadFile(SaveFile("decade"))).size(), 5u);

    // Rulers short of money set out to fill their treasuries; in this decade none gets there yet (the
    // first does in 1570), so their missions still run at its end. (Missions that lapse: the decade
    // from the start save.)
    EXPECT_GE(Count(game, "A mission mission_fill_the_treasury is created"), 5u);
    EXPECT_NE(ReadFile(SaveFile("decade")).find("\nmission=\n"), std::string::npos);

    // Every logged message has its text, and no bracketed name is left in it.
    size_t messages = 0;
    std::istringstream in(game);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("]: Message ");
        if (at == std::string::npos) continue;
        ++messages;
        EXPECT_EQ(line.find('[', at), std::string::npos) << line;
        EXPECT_EQ(line.find("_LOG"), std::string::npos) << line;
    }
    EXPECT_GT(messages, 10u);
}

}  // namespace
