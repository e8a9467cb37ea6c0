// The outcome a machine reports when a game of the lobby runs out: one player still in wins it, several
// draw, none leaves neither a winner nor drawers.
#include "source/application/lobbygamereport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LobbyGameReportTest, OnePlayerStillInWinsAndSeveralDraw) {
    struct SCase {
        std::vector<std::string> stillIn;
        std::string winner;
        std::vector<std::string> drawers;
    };
    const SCase cases[] = {
        {{"Takeda"}, "Takeda", {}},
        {{"Takeda", "Uesugi"}, "", {"Takeda", "Uesugi"}},
        {{"Takeda", "Uesugi", "Mori"}, "", {"Takeda", "Uesugi", "Mori"}},
        {{}, "", {}},
    };
    for (const SCase& test : cases) {
        const SLobbyGameOutcome outcome = DecideLobbyGameOutcome(test.stillIn);
        EXPECT_EQ(outcome.winner, test.winner) << test.stillIn.size();
        EXPECT_EQ(outcome.drawers, test.drawers) << test.stillIn.size();
    }
}

}  // namespace
