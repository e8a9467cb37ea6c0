// kalrun bookmark=<name>: a new game started through the game setup's commands, as a player starts one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

// The value of the first "key=value" line of the save text that follows the marker.
std::string PlayerBlock(const std::string& save) {
    // The leading line break and the missing tab make this match only a "player" key at the very
    // start of a line, so an indented one inside another block is passed over.
    const size_t at = save.find("\nplayer=\n{");
    // The block runs to the first closing brace, so a nested block would cut it short. Without a
    // player block the result is empty and the caller's id check fails.
    return at == std::string::npos ? std::string() : save.substr(at, save.find('}', at) - at + 1);
}

TEST_F(KalrunTest, ABookmarkStartsAtItsDateWithItsCharacterAsThePlayer) {
    // The expected date is the bookmark's own plus the days played: three days from 1563.1.1 give
    // 1563.1.4. The second case differs from the first only in character=, which replaces the
    // bookmark's own choice, 5, with 15.
    const struct {
        std::vector<std::string> arguments;
        const char* date;
        const char* player;
    } cases[] = {
        {{"bookmark=BM_KAZAHAYA_GRANT", "days=3", "save=out"}, "date=1563.1.4", "id=5"},
        {{"bookmark=BM_KAZAHAYA_GRANT", "character=15", "days=3", "save=out"}, "date=1563.1.4", "id=15"},
        {{"bookmark=BM_ASAHARA_SUCCESSION", "days=1", "save=out"}, "date=1551.6.2", "id=1"},
    };
    for (const auto& c : cases) {
        const SKalrunResult run = Run(c.arguments);
        // The cases share one folder and one save name, so a failed run must stop here or the save
        // of the case before would be read.
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.out.find(c.date), std::string::npos) << run.out;
        const std::string player = PlayerBlock(ReadFile(SaveFile("out")));
        EXPECT_NE(player.find(c.player), std::string::npos) << player;
        EXPECT_NE(ReadFile(m_folder / "logs" / "game.log").find("[[ Launching SINGLEPLAYER-game ]]"),
                  std::string::npos);
    }
}

TEST_F(KalrunTest, ABookmarkRunGivesTheSameSaveOnOneAndManyThreads) {
    const SKalrunResult one = Run({"bookmark=BM_SCATTERED_CLANS", "days=20", "save=one", "threads=1"});
    const SKalrunResult many = Run({"bookmark=BM_SCATTERED_CLANS", "days=20", "save=many", "threads=4"});
    // ReadFile gives an empty text for a missing file, so two failed runs would compare as equal
    // without these checks.
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    ASSERT_EQ(many.exitCode, 0) << many.errors;
    EXPECT_EQ(ReadFile(SaveFile("one")), ReadFile(SaveFile("many")));
}

TEST_F(KalrunTest, AnUnknownBookmarkOrCharacterEndsWithItsCause) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"bookmark=BM_NOWHERE", "save=out"}, "kalrun: no bookmark BM_NOWHERE"},
        {{"bookmark=BM_KAZAHAYA_GRANT", "character=999999", "save=out"},
         "kalrun: no character 999999 to play"},
    };
    for (const auto& c : cases) {
        const SKalrunResult run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        // Searching backwards from position 0 matches only at the start of the line, so text may
        // follow the message but not precede it.
        EXPECT_EQ(run.LastErrorLine().rfind(c.message, 0), 0u) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(SaveFile("out")));
    }
}

}  // namespace
