// The history files of a kind's folder in the game and the mod by the directory's mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/platform/filesystem.h"
#include "source/history/historyfiles.h"

namespace {

namespace fs = std::filesystem;

// A game and a mod folder whose folders and file names are written in mixed case, as on a disc that
// ignores case: game "History/PROVINCES" holds "100 - A.txt", "100 - b.TXT", "20 - C.txt" and a note
// that is no history file; mod "history/provinces" holds "100 - a.txt" and "7 - d.txt".
class HistoryFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::path(BRENNAGARD_BINARY_DIR) / "tmp" /
            ("historyfiles_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        Touch(m_root / "game" / "History" / "PROVINCES" / "100 - A.txt");
        Touch(m_root / "game" / "History" / "PROVINCES" / "100 - b.TXT");
        Touch(m_root / "game" / "History" / "PROVINCES" / "20 - C.txt");
        Touch(m_root / "game" / "History" / "PROVINCES" / "notes.md");
        Touch(m_root / "mod" / "history" / "provinces" / "100 - a.txt");
        Touch(m_root / "mod" / "history" / "provinces" / "7 - d.txt");
        m_game = (m_root / "game" / "history").string();
        m_mod = (m_root / "mod" / "history").string();
    }
    void TearDown() override { fs::remove_all(m_root); }

    static void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "\n";
    }

    fs::path m_root;
    std::string m_game;
    std::string m_mod;
};

TEST_F(HistoryFilesTest, EachModeListsTheGameFilesThenTheModFilesSortedAndLowerCased) {
    const std::string game = m_game + "\\Provinces\\";
    const std::string mod = m_mod + "\\Provinces\\";
    struct SCase {
        int mode;
        bool descending;
        std::vector<std::string> paths;
    };
    const SCase cases[] = {
        {0, false, {game + "100 - a.txt", game + "100 - b.txt", game + "20 - c.txt"}},
        {1, false, {mod + "100 - a.txt", mod + "7 - d.txt"}},
        // The mod's "100 - a" takes the place of the game's; the game's "100 - b" is still read.
        {2, false, {game + "100 - b.txt", game + "20 - c.txt", mod + "100 - a.txt", mod + "7 - d.txt"}},
        {2, true, {game + "20 - c.txt", game + "100 - b.txt", mod + "7 - d.txt", mod + "100 - a.txt"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(ListHistoryFiles(c.mode, m_game, m_mod, "\\Provinces\\", c.descending), c.paths);
    }
    // Every listed path opens, whatever the letter case of its folder and name on the disc.
    for (const std::string& path : ListHistoryFiles(2, m_game, m_mod, "\\Provinces\\"))
        EXPECT_TRUE(platform::PathExists(path)) << path;
    // The paths with the names as the disc holds them, in the same order (descending too).
    std::vector<std::string> onDisc;
    ListHistoryFiles(2, m_game, m_mod, "\\Provinces\\", true, &onDisc);
    EXPECT_EQ(onDisc, (std::vector<std::string>{game + "20 - C.txt", game + "100 - b.TXT", mod + "7 - d.txt",
                                                mod + "100 - a.txt"}));
}

TEST_F(HistoryFilesTest, AMissingFolderGivesNoFiles) {
    EXPECT_TRUE(ListHistoryFiles(2, m_game, m_mod, "\\Wars\\").empty());
    EXPECT_TRUE(ListHistoryFiles(0, m_root.string() + "/none", "", "\\Provinces\\").empty());
}

TEST(HistoryFileNumberTest, TheNumberIsTheFileNamesLeadingInteger) {
    const std::pair<const char*, int32_t> cases[] = {
        {"history\\provinces\\1234 - name.txt", 1234}, {"history/characters/42.txt", 42},
        {"history\\provinces\\-3 - below.txt", -3},    {"history\\provinces\\name 5.txt", 0},
        {"99999999999 - huge.txt", INT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryFileNumber(c.first), c.second) << c.first;
}

}  // namespace
