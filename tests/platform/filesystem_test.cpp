// File-system services of the platform layer.
#include "brennagardlib/platform/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder and runs the platform calls on real files in it, judging them by
// their results and by what the disc then shows. SetUp makes the folder, Path names entries inside
// it, and TearDown deletes it with whatever the test left.
class PlatformFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test at once out of each other's folder.
        m_dir = fs::temp_directory_path() /
                (std::string("platformfs_") + info->name() + "_" + std::to_string(std::random_device()()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

TEST_F(PlatformFileSystemTest, ReadDirectoryGivesNamesKindsAndTimes) {
    std::ofstream(Path("file.txt")) << "x";
    fs::create_directory(Path("Sub"));
    // An hour back, so the strict comparison with Sub's time holds even where both were created
    // within one clock tick.
    fs::last_write_time(Path("file.txt"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::vector<platform::DirectoryEntry> entries = platform::ReadDirectory(m_dir.string());
    auto find = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const platform::DirectoryEntry& e) { return e.m_name == name; });
    };
    ASSERT_NE(find("file.txt"), entries.end());
    ASSERT_NE(find("Sub"), entries.end());
    ASSERT_NE(find("."), entries.end());
    EXPECT_FALSE(find("file.txt")->m_isDirectory);
    EXPECT_TRUE(find("Sub")->m_isDirectory);
    EXPECT_LT(find("file.txt")->m_writeTime, find("Sub")->m_writeTime);
    EXPECT_TRUE(platform::ReadDirectory(Path("missing")).empty());
}

TEST_F(PlatformFileSystemTest, RenameRefusesAnExistingTarget) {
    std::ofstream(Path("a")) << "a";
    std::ofstream(Path("b")) << "b";
    // POSIX rename would silently replace b. The refusal must also leave a in place, since the
    // next call moves it.
    EXPECT_FALSE(platform::RenameFile(Path("a"), Path("b")));
    EXPECT_TRUE(platform::RenameFile(Path("a"), Path("c")));
    EXPECT_FALSE(platform::PathExists(Path("a")));
    EXPECT_TRUE(platform::DeleteFile(Path("c")));
    // With c gone, deleting, copying and making writable must each report failure.
    EXPECT_FALSE(platform::DeleteFile(Path("c")));
    EXPECT_FALSE(platform::CopyFile(Path("c"), Path("d")));
    EXPECT_FALSE(platform::MakeWritable(Path("c")));
}

}  // namespace
