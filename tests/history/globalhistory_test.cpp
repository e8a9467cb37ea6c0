// The global history files: the listing of the game's and the mod's global folders and the grammar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "source/history/globalhistory.h"
#include "tests/history/historyworld.h"

namespace {

namespace fs = std::filesystem;
using historytest::HistoryTest;

class GlobalHistoryTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        CSystem::SetInstance(new CWinSystem);
    }
    void TearDown() override {
        CSystem::ReleaseInstance();
        HistoryTest::TearDown();
    }
    // A global file whose one block is dated year.1.1, so that the loaded order can be told apart.
    static void WriteGlobal(const fs::path& folder, const std::string& name, int year) {
        fs::create_directories(folder / "global");
        std::ofstream(folder / "global" / name) << year << ".1.1 = { effect = { } }\n";
    }
};

TEST_F(GlobalHistoryTest, TheModesListTheFilesInTheirOrder) {
    const fs::path root = TempDirectory();
    WriteGlobal(root / "history", "a.txt", 1601);
    WriteGlobal(root / "history", "B.txt", 1602);
    WriteGlobal(root / "mod", "b.txt", 1603);
    WriteGlobal(root / "mod", "c.txt", 1604);
    const struct {
        int mode;
        std::vector<int> years;
    } cases[] = {
        // Game files in descending order of their lower-cased names.
        {0, {1602, 1601}},
        {1, {1604, 1603}},
        // The mod's b.txt takes the place of the game's B.txt; the game's files come first.
        {2, {1601, 1604, 1603}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::unique_ptr<CGlobalHistoryFile>> files;
        CGlobalHistoryFile::Load(c.mode, (root / "history").string(), (root / "mod").string(), files);
        std::vector<int> years;
        for (const auto& file : files) {
            ASSERT_EQ(1, file->GetChildCount());
            years.push_back(file->GetChildren()[0]->GetDate().GetYear());
        }
        EXPECT_EQ(c.years, years);
    }
}

TEST_F(GlobalHistoryTest, TopLevelEffectsAreNeverRunAndUnknownKeysAreLogged) {
    CGlobalHistoryFile file;
    ReadText(file, "effect = { }\n1600.1.1 = { effect = { } reverse = { } rain = yes }\nsnow = { }\n");
    EXPECT_EQ(2, CountLogged("Unknown History Command ==>'"));
    EXPECT_TRUE(Logged("'<==  for Global"));
    ASSERT_EQ(1, file.GetChildCount());
    const auto* block = dynamic_cast<const CGlobalHistory*>(file.GetChildren()[0]);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(block->HasEffect());
    EXPECT_TRUE(block->HasReverse());
    // The top-level effect sits in the container, which is no entry of its own.
    EXPECT_TRUE(file.HasEffect());
}

}  // namespace
