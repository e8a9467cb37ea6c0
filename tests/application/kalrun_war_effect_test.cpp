// The war effect in the sample world: the border raid event (19401), fired from the console on
// Asahara Nobuhide a month into a new game, has his clan declare war on a neighbour through the
// declaration's own command, and the war goes on alike straight, saved midway and on all threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

// The save's active war blocks; empty when there are none.
std::string ActiveWars(const std::string& save) {
    std::string wars;
    for (size_t at = save.find("\nactive_war="); at != std::string::npos;
         at = save.find("\nactive_war=", at + 1))
        wars += save.substr(at, save.find("\n}", at) - at + 2);
    return wars;
}

TEST_F(KalrunTest, TheBorderRaidEventDeclaresAWarThatGoesOnAlikeStraightSplitAndOnAllThreads) {
    // A month in, every lord knows his neighbours.
    const SKalrunResult month = Run({"days=31", "threads=1", "noai", "save=month"});
    ASSERT_EQ(month.exitCode, 0) << month.errors;
    const std::string before = ActiveWars(ReadFile(SaveFile("month")));
    {
        std::ofstream console(m_folder / "raid.txt");
        console << "event 19401 1\n";
    }

    const SKalrunResult straight =
        Run({"load=month", "console=raid.txt", "days=20", "threads=1", "noai", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    EXPECT_NE(game.find("Asahara Nobuhide declares war on "), std::string::npos) << game;
    const std::string save = ReadFile(SaveFile("straight"));
    const std::string wars = ActiveWars(save);
    ASSERT_EQ(Count(wars, "active_war="), Count(before, "active_war=") + 1) << wars;
    // The war of the event, begun on the day of the load with Asahara's clan as attacker.
    const size_t declared = wars.find("\tattacker=\"e_clanleader_1\"");
    ASSERT_NE(declared, std::string::npos) << wars;
    EXPECT_NE(wars.find("\tstarted=\"1560.2.1\"", declared), std::string::npos) << wars;

    const SKalrunResult all = Run({"load=month", "console=raid.txt", "days=20", "noai", "save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    EXPECT_EQ(ReadFile(SaveFile("all")), save);
    const SKalrunResult first =
        Run({"load=month", "console=raid.txt", "days=7", "threads=1", "noai", "save=mid"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const SKalrunResult second = Run({"load=mid", "days=13", "noai", "save=end"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(ReadFile(SaveFile("end")), save);
}

}  // namespace
