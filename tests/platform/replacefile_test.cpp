// Replacing a file by another in one step.
#include "brennagardlib/platform/replacefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and helpers that take names relative to it.
class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and a random number keep runs at the same time from sharing a folder.
        m_dir =
            fs::temp_directory_path() /
            ("replacefile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the file is replaced.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_dir;
};

TEST_F(ReplaceFileTest, ReplacesAnExistingFile) {
    Write("old.txt", "old");
    Write("new.tmp", "new");
    EXPECT_TRUE(platform::ReplaceFile(Path("new.tmp"), Path("old.txt")));
    EXPECT_EQ(Read("old.txt"), "new");
    // The source is moved, not copied, so nothing may remain under its name.
    EXPECT_FALSE(fs::exists(Path("new.tmp")));
}

TEST_F(ReplaceFileTest, CreatesAMissingTarget) {
    Write("new.tmp", "new");
    EXPECT_TRUE(platform::ReplaceFile(Path("new.tmp"), Path("target.txt")));
    EXPECT_EQ(Read("target.txt"), "new");
}

TEST_F(ReplaceFileTest, TargetIsFoundIgnoringCase) {
    Write("Settings.TXT", "old");
    Write("settings.txt.tmp", "new");
    EXPECT_TRUE(platform::ReplaceFile(Path("settings.txt.tmp"), Path("settings.txt")));
    // The file keeps the spelling it had on disk, not the one asked for.
    EXPECT_EQ(Read("Settings.TXT"), "new");
    // Where names ignore case, both spellings exist but are one file, which equivalent allows. Two
    // separate files would fail.
    EXPECT_FALSE(fs::exists(Path("settings.txt")) &&
                 !fs::equivalent(Path("settings.txt"), Path("Settings.TXT")));
}

TEST_F(ReplaceFileTest, FailureLeavesBothInPlace) {
    Write("new.tmp", "new");
    // A folder with something in it cannot be replaced by a file, which forces the failure.
    fs::create_directories(m_dir / "folder" / "inside");
    EXPECT_FALSE(platform::ReplaceFile(Path("new.tmp"), Path("folder")));
    EXPECT_EQ(Read("new.tmp"), "new");
    EXPECT_TRUE(fs::is_directory(m_dir / "folder" / "inside"));
    EXPECT_FALSE(platform::ReplaceFile(Path("missing.tmp"), Path("target.txt")));
    EXPECT_FALSE(fs::exists(Path("target.txt")));
}

TEST_F(ReplaceFileTest, AFailedReplaceKeepsTheEarlierFile) {
    // What a save writer meets: its temporary file missing, or something else under the temporary name.
    const struct {
        const char* what;
        void (*prepare)(const fs::path& dir);
    } cases[] = {
        {"no temporary file", [](const fs::path&) {}},
        {"a folder in its place",
         [](const fs::path& dir) { fs::create_directories(dir / "save.tmp" / "x"); }},
    };
    for (const auto& c : cases) {
        // Written afresh in each round, so one case cannot affect the next.
        Write("save.txt", "earlier");
        c.prepare(m_dir);
        EXPECT_FALSE(platform::ReplaceFile(Path("save.tmp"), Path("save.txt"))) << c.what;
        EXPECT_EQ(Read("save.txt"), "earlier") << c.what;
        // Clears the folder of the second case; removing a path that does not exist is no error.
        fs::remove_all(m_dir / "save.tmp");
    }
}

}  // namespace
