// A decade of a new game of the sample world: wives conceive and children are born at their mothers'
// courts, the boy lord of Kanabe is governed by his mother until he comes of age, and the save is the same
// on one thread and on all.
#include <gtest/gtest.h>

#include <string>

#include "tests/application/kalruntest.h"

namespace {

TEST_F(KalrunTest, ADecadeOfANewGameBringsChildrenAndARegencyTheSameWayOnOneAndAllThreads) {
    const SKalrunResult start = Run({"days=0", "threads=1", "save=start"});
    ASSERT_EQ(start.exitCode, 0) << start.errors;
    const SKalrunResult one = Run({"days=3650", "threads=1", "save=one"});
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");

    // Children are born, and more are living at the end than at the start for it.
    const size_t births = Count(game, "Birth: ");
    EXPECT_GT(births, 10u);
    EXPECT_GT(std::stoi(one.summary.at("characters")), std::stoi(start.summary.at("characters")));
    const std::string decade = ReadFile(SaveFile("one"));
    EXPECT_NE(decade.find("next_impregnation="), std::string::npos);

    // Kagemaru (77) holds Kanabe at six: his mother Sayo (76) governs for him from the first day until
    // his fourteenth birthday in April 1567, when the regency ends.
    EXPECT_NE(game.find("Regent appointed: Sakaki Sayo (76) governs for Kurogane Kagemaru (77)"),
              std::string::npos)
        << game.substr(0, 4000);
    EXPECT_NE(game.find("Regency ends: Sakaki Sayo (76) no longer governs for Kurogane Kagemaru (77)"),
              std::string::npos);

    const SKalrunResult all = Run({"days=3650", "parallel_min=0", "save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    EXPECT_EQ(ReadFile(SaveFile("all")), decade);
    const SKalrunResult checked = Run({"days=3650", "parallel_min=0", "check_every=7", "save=checked"});
    ASSERT_EQ(checked.exitCode, 0) << checked.errors;
    EXPECT_EQ(ReadFile(SaveFile("checked")), decade);
}

}  // namespace
