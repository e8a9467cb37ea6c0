// Windows-style paths mapped to the disc.
#include "brennagardlib/platform/discpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Builds a small tree in the temp folder, hands DiscPath backslashed or differently cased
// spellings and compares the result with the names really on disc. Each test clears its folder
// first, so leftovers of an aborted run do not matter.
TEST(DiscPathTest, SeparatorsAndLetterCase) {
    fs::path root = fs::temp_directory_path() / "discpath_test";
    fs::remove_all(root);
    fs::create_directories(root / "Common" / "Sub");
    std::ofstream(root / "Common" / "Sub" / "Defines.TXT") << "x";
    const std::string base = root.string();

    EXPECT_EQ(platform::DiscPath(base + "\\Common\\Sub\\Defines.TXT"), base + "/Common/Sub/Defines.TXT");
    EXPECT_EQ(platform::DiscPath(base + "\\common\\sub\\defines.txt"), base + "/Common/Sub/Defines.TXT");
    // A missing part and everything after it stay as written.
    EXPECT_EQ(platform::DiscPath(base + "\\common\\new\\File.log"), base + "/Common/new/File.log");
    // Only the first five characters are compared, so the spelling of a game.log in the working
    // folder cannot matter.
    EXPECT_EQ(platform::DiscPath("logs\\game.log").substr(0, 5), "logs/");
    fs::remove_all(root);
}

TEST(DiscPathTest, ADriveNamesTheWorkingFolder) {
    fs::path root = fs::temp_directory_path() / "discpath_drive_test";
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "oceanBump.tga") << "x";
    const fs::path before = fs::current_path();
    // OCEANBUMP.TGA can only match oceanBump.tga while the process stands in root.
    fs::current_path(root);
    EXPECT_EQ(platform::DiscPath("c:\\oceanBump.tga"), "oceanBump.tga");
    EXPECT_EQ(platform::DiscPath("C:\\OCEANBUMP.TGA"), "oceanBump.tga");
    EXPECT_EQ(platform::DiscPath("d:/gfx\\missing.tga"), "gfx/missing.tga");
    // Not a drive: kept.
    EXPECT_EQ(platform::DiscPath("c:oceanBump.tga"), "c:oceanBump.tga");
    // The working folder is process-wide: leave root before deleting it.
    fs::current_path(before);
    fs::remove_all(root);
}
