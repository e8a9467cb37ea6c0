// The message pipeline of a run without a screen: watch=<character> writes the messages that concern him
// to the game log and counts them, and the world plays on exactly as without.
#include <gtest/gtest.h>

#include <string>

#include "tests/application/kalruntest.h"

namespace {

TEST_F(KalrunTest, AWatchedCharactersMessagesGoToTheGameLogAndLeaveTheSaveAlone) {
    const SKalrunResult plain = Run({"days=30", "threads=1", "save=plain"});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(plain.summary.count("messages"), 0u) << plain.out;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "game.log").find("[messagehandler:"), std::string::npos);

    // Kagemaru (77), the boy lord of Kanabe, is told that his mother governs for him.
    const SKalrunResult watched = Run({"days=30", "threads=1", "watch=77", "save=watched"});
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const size_t lines = Count(game, "[messagehandler:");
    EXPECT_GE(lines, 1u);
    EXPECT_EQ(watched.summary.at("messages"), std::to_string(lines)) << watched.out;
    EXPECT_NE(game.find("Sakaki Sayo governs District of Kanabe as regent."), std::string::npos);
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    EXPECT_EQ(ReadFile(SaveFile("watched")), ReadFile(SaveFile("plain")));

    const SKalrunResult refused = Run({"watch=someone"});
    EXPECT_EQ(refused.exitCode, 2);
}

}  // namespace
