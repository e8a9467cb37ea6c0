// Ninja missions in the sample world: kalrun plays the ninja save (four missions under way, one against a
// guarded court), whose missions end won or failed within the month, alike on one and all threads,
// straight and saved midway.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

TEST_F(KalrunTest, NinjaMissionsUnderWayEndWonAndFailedAlikeStraightSplitAndOnAllThreads) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_ninja.kdv",
                  SaveFile("ninja"));

    const SKalrunResult straight = Run({"load=ninja", "days=30", "threads=1", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    // The attempt on the guarded court fails and its agent is caught; the one against Kiriya's honour is
    // won; every mission under way ends, won or failed (the third as the month's draws fall).
    EXPECT_EQ(Count(game, "Ninja mission "), 3u) << game;
    EXPECT_EQ(Count(game, "Ninja mission assasinate of clan Kage no Mori"), 1u);
    EXPECT_NE(game.find("(defender Asahara Nobuhide): failed, agent captured"), std::string::npos);
    const size_t honour = game.find("Ninja mission undermine_honor of clan Tsukikage");
    ASSERT_NE(honour, std::string::npos);
    EXPECT_EQ(game.substr(game.find(')', game.find("(defender", honour)), 6), "): won");
    EXPECT_EQ(Count(game, ": won") + Count(game, ": failed"), 3u);
    const std::string save = ReadFile(SaveFile("straight"));
    // Every clan has a record again, the ended ones waiting idle; the guard still runs.
    const size_t block = save.find("\nninja=\n{\n");
    ASSERT_NE(block, std::string::npos);
    EXPECT_NE(save.find("\tchance=", block), std::string::npos);
    EXPECT_NE(save.find("mission=2\n", block), std::string::npos);

    const SKalrunResult all = Run({"load=ninja", "days=30", "save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    EXPECT_EQ(ReadFile(SaveFile("all")), save);

    // Saved on the 12th day, before the last mission ends, and played on from the save.
    const SKalrunResult first = Run({"load=ninja", "days=12", "threads=1", "save=mid"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const SKalrunResult second = Run({"load=mid", "days=18", "save=end"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(ReadFile(SaveFile("end")), save);
}

}  // namespace
