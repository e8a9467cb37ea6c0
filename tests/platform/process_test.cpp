// Child processes of the platform layer.
#include "brennagardlib/platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(PlatformProcessTest, KillEndsTheShellAndWhatItStarted) {
    // Two commands in a row keep the shell from replacing itself with the sleep, so there is a
    // child to end too.
    int id = platform::SpawnShellCommand("sleep 30; sleep 30");
    ASSERT_GT(id, 0);
    EXPECT_TRUE(platform::IsChildRunning(id));
    platform::KillChild(id);
    EXPECT_FALSE(platform::IsChildRunning(id));
}

TEST(PlatformProcessTest, FinishedChildIsNotRunning) {
    int id = platform::SpawnShellCommand("exit 3");
    ASSERT_GT(id, 0);
    bool running = true;
    // Polls for roughly five seconds before giving up, since the moment of exit is not known.
    for (int i = 0; i < 5000 && running; ++i) {
        running = platform::IsChildRunning(id);
        if (running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(running);
    EXPECT_FALSE(platform::IsChildRunning(0));
}

}  // namespace
