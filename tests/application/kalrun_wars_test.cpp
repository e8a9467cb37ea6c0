// Half a century of a new game of the sample world: the clans keep declaring wars and making peace, and
// no war is left to run for decades because neither side would seek its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

TEST_F(KalrunTest, HalfACenturyKeepsItsWarsGoingAndEnding) {
    const SKalrunResult run = Run({"days=18262", "threads=1", "save=wars"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.summary.at("date"), "1610.1.13");
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");

    // The year's chronicle lines: "Chronicle of <year>: <n> wars declared, <m> peace made, ...".
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const std::regex chronicle("Chronicle of ([0-9]+): ([0-9]+) wars declared, ([0-9]+) peace made");
    int32_t years = 0, declared = 0, ended = 0, endedLater = 0;
    for (std::sregex_iterator it(game.begin(), game.end(), chronicle), end; it != end; ++it) {
        ++years;
        declared += std::stoi((*it)[2]);
        ended += std::stoi((*it)[3]);
        if (std::stoi((*it)[1]) >= 1585) endedLater += std::stoi((*it)[3]);
    }
    EXPECT_EQ(years, 50);
    EXPECT_GE(declared, 20);
    EXPECT_GE(ended, 20);
    // Peace is still made in the second half.
    EXPECT_GE(endedLater, 10);

    // Every war still running began in the last thirty years: its block's own "started" (one tab in).
    const std::string save = ReadFile(SaveFile("wars"));
    int32_t running = 0;
    for (size_t at = save.find("\nactive_war="); at != std::string::npos;
         at = save.find("\nactive_war=", at + 1)) {
        ++running;
        const size_t date = save.find("\n\tstarted=\"", at);
        ASSERT_NE(date, std::string::npos);
        const int32_t year = std::atoi(save.c_str() + date + 11);
        EXPECT_GE(year, 1580) << "a war running since " << year;
    }
    EXPECT_EQ(std::to_string(running), run.summary.at("wars"));
}

}  // namespace
