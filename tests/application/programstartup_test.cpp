// The program's end: a fatal exit from deep inside the program (a map resource that cannot be made)
// passes through the entry, which shuts down in order and returns the exit code.
#include "source/application/programstartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "brennagardlib/core/fatalexit.h"
#include "brennagardlib/core/winsystem.h"
#include "source/application/qz_application.h"

namespace {

// In a child process: the body ends by FatalExit; what the shut-down left behind is written to a file
// the parent reads.
TEST(ProgramEndDeathTest, AFatalExitShutsDownInOrderWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path mark = std::filesystem::temp_directory_path() / "programstartup_fatal.txt";
    std::filesystem::remove(mark);
    EXPECT_EXIT(
        {
            std::unique_ptr<CWinSystem> system = std::make_unique<CWinSystem>();
            std::unique_ptr<CApplication> application;
            const int code = RunAndShutDown(system, application, [] {
                FatalExit(3);
                return 0;
            });
            // The shut-down ran: the system object is gone.
            std::ofstream(mark) << (system ? "system kept" : "shut down");
            std::exit(code);
        },
        ::testing::ExitedWithCode(3), "");
    std::ifstream in(mark);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "shut down");
    std::filesystem::remove(mark);
}

}  // namespace
