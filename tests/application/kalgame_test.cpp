// Runs the kalgame program on a fresh folder and checks what start-up leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const char* const kLogNames[] = {"game", "ai", "setup", "error", "system", "memory",
                                 "time", "message", "text", "random", "graphics"};

// Runs kalgame in `folder` with the arguments and returns its exit code.
int RunKalgame(const fs::path& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && '" BRENNAGARD_BINARY_DIR "/kalgame' " +
                                arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class KalgameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kalgame_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder / "localisation");
        std::ofstream(folder / "localisation" / "text.csv")
            << "#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;"
               "RUSSIAN;FINNISH;x\nJANUARY;January;;;;;;;;;;;;;x\n";
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(KalgameTest, StartsAndWritesTheElevenLogFiles) {
    ASSERT_EQ(RunKalgame(folder, ""), 0);
    for (const char* name : kLogNames) {
        EXPECT_TRUE(fs::exists(folder / "logs" / (std::string(name) + ".log"))) << name;
    }
}

TEST_F(KalgameTest, LogFileNamesTakePrefixAndPostfix) {
    ASSERT_EQ(RunKalgame(folder, "-logprefix=a -logpostfix=2"), 0);
    for (const char* name : kLogNames) {
        EXPECT_TRUE(fs::exists(folder / "logs" / ("a" + std::string(name) + "2.log"))) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "logs" / "game.log"));
}

TEST_F(KalgameTest, PreviousRunsLogsAreEmptied) {
    fs::create_directories(folder / "logs");
    std::ofstream(folder / "logs" / "ai.log") << "old content\n";
    ASSERT_EQ(RunKalgame(folder, ""), 0);
    EXPECT_EQ(ReadFile(folder / "logs" / "ai.log"), "");
}

TEST_F(KalgameTest, UnwritableLogFolderEndsWithAnError) {
    // A file where the log folder should be: the log files cannot be opened.
    std::ofstream(folder / "logs") << "not a folder";
    EXPECT_EQ(RunKalgame(folder, ""), 1);
}

TEST_F(KalgameTest, NoLocalisationTableEndsWithExitCodeOne) {
    fs::remove_all(folder / "localisation");
    EXPECT_EQ(RunKalgame(folder, ""), 1);
}

TEST_F(KalgameTest, SystemLogHasTheVersionAndModLines) {
    ASSERT_EQ(RunKalgame(folder, "-mod missing"), 0);
    const std::string system = ReadFile(folder / "logs" / "system.log");
    EXPECT_NE(system.find("Kaldera Version "), std::string::npos) << system;
    EXPECT_NE(system.find("\tFailed to load mod: missing\n"), std::string::npos) << system;
}

}  // namespace
