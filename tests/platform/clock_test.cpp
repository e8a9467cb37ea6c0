// The monotonic counter and the thread's sleep: a sleep lasts at least its time, even when a signal
// arrives in the middle of it, and a sleep of 0 only yields.
#include "brennagardlib/platform/clock.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

namespace {

double Seconds() {
    int64_t frequency = 0;
    int64_t counter = 0;
    EXPECT_TRUE(platform::QueryCounterFrequency(frequency));
    EXPECT_TRUE(platform::QueryCounter(counter));
    return static_cast<double>(counter) / static_cast<double>(frequency);
}

void Ignore(int) {}

TEST(PlatformSleepTest, ASleepLastsItsTimeThroughASignalAndZeroOnlyYields) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = &Ignore;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    const pthread_t sleeper = pthread_self();
    const double start = Seconds();
    // A signal 20 ms into a sleep of 80 ms: nanosleep returns early, the sleep goes on.
    std::thread interrupter([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pthread_kill(sleeper, SIGUSR1);
    });
    platform::Sleep(80);
    const double slept = Seconds() - start;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(slept, 0.079);

    const double before = Seconds();
    for (int i = 0; i < 100; ++i) platform::Sleep(0);
    platform::Sleep(-5);
    // Only yields: a hundred of them stay well under the hundred scheduler ticks that sleeping would
    // take (a loaded machine makes each yield slower, so the bound is loose).
    EXPECT_LT(Seconds() - before, 1.0);
}

}  // namespace
