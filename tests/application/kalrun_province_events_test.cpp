// A decade of the sample world from the start save with the province events: floods, castle works and
// riots put dated modifiers on provinces that lapse again, change their revolt risk and raise or pull
// down their buildings; the save is the same on one thread and on all, and straight or saved and loaded
// halfway.
#include <gtest/gtest.h>

#include <string>

#include "tests/application/kalruntest.h"

namespace {

// Every line of the text that starts with the part, in order.
std::string Lines(const std::string& text, const std::string& part) {
    std::string lines;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        lines += text.substr(at, text.find('\n', at + 1) - at);
    return lines;
}

TEST_F(KalrunTest, ADecadeOfProvinceEventsChangesTheProvincesTheSameWayHoweverItIsPlayed) {
    CopyStartSave();
    const SKalrunResult straight = Run({"load=akitsu_start", "days=3650", "threads=1", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const std::string start = ReadFile(SaveFile("akitsu_start"));
    const std::string decade = ReadFile(SaveFile("straight"));

    for (const char* event : {"Event #19103 option ", "Event #19104 option ", "Event #19105 option "}) {
        EXPECT_GT(Count(game, event), 0u) << event;
    }
    // Floods last half a year: far fewer stand at the end than came about.
    const size_t floods = Count(game, "Event #19103 option ");
    EXPECT_LT(Count(decade, "modifier=\"river_flood\""), floods);
    // Buildings were raised, and revolt risks changed.
    EXPECT_GT(Count(decade, "market=yes") + Count(decade, "palisade=yes") + Count(decade, "stone_walls=yes"),
              Count(start, "market=yes") + Count(start, "palisade=yes") + Count(start, "stone_walls=yes"));
    EXPECT_NE(Lines(decade, "\n\trevolt_risk="), Lines(start, "\n\trevolt_risk="));

    ExpectTheDecadeEndsTheSameEverywhere(straight.summary.at("hash"));
}

}  // namespace
