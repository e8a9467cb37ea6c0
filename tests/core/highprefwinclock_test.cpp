// The high-resolution stopwatch.
#include "brennagardlib/core/highprefwinclock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"

namespace {

struct Line {
    uint32_t category;
    std::string file;
    std::string text;
};

// Stores the lines in a vector it does not own. The vector must outlive the sink's time as the
// current one, which is why the failure test sets the sink to null before its vector goes out of
// scope.
class CRecordingSink : public CLogSink {
public:
    explicit CRecordingSink(std::vector<Line>* lines) : m_lines(lines) {}
    void Write(uint32_t category, const std::string& file, int32_t, const std::string& text) override {
        m_lines->push_back({category, file, text});
    }

private:
    std::vector<Line>* m_lines;
};

// A clock over a counter whose frequency query gives the stated answer.
class CTestClock : public CHighPrefWinClock {
public:
    CTestClock(bool found, int64_t frequency) : CHighPrefWinClock(found, frequency) {}
};

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST(HighPrefWinClockTest, NewClockIsStoppedAtZeroAndStartCounts) {
    CHighPrefWinClock clock;
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Start();
    EXPECT_TRUE(clock.IsRunning());
    Sleep(30);
    double first = clock.GetTime();
    // A sleep may well run long, so the lower limit lies just under the 30 ms and the upper one
    // far above.
    EXPECT_GE(first, 0.025);
    EXPECT_LT(first, 1.0);
    EXPECT_GE(clock.GetTime(), first);
}

TEST(HighPrefWinClockTest, StopKeepsWholeSecondsAndResumeContinuesFromThem) {
    CHighPrefWinClock clock;
    clock.Start();
    Sleep(1100);
    // Stopping keeps whole seconds: about 1.1 s of running read as exactly 1.0, and the dropped
    // fraction does not come back on Resume, which goes on from 1.0. The exact comparison needs
    // the run to end before 2 s.
    clock.Stop();
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 1.0);
    Sleep(20);
    EXPECT_EQ(clock.GetTime(), 1.0);
    clock.Resume();
    EXPECT_TRUE(clock.IsRunning());
    double resumed = clock.GetTime();
    EXPECT_GE(resumed, 1.0);
    EXPECT_LT(resumed, 1.5);
}

TEST(HighPrefWinClockTest, StopBelowOneSecondReadsZeroAndResetStops) {
    CHighPrefWinClock clock;
    clock.Start();
    Sleep(20);
    clock.Stop();
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Start();
    Sleep(20);
    clock.Reset();
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Start();
    EXPECT_LT(clock.GetTime(), 0.5);
}

TEST(HighPrefWinClockTest, CounterFailuresThrowAfterLogging) {
    struct Case {
        bool found;
        const char* logged;
        const char* description;
    };
    const Case cases[] = {{true, "Clock rate is zero!\n", "Clock rate is zero!"},
                          {false, "No clock found!\n", "Could not find clock!"}};
    for (const Case& c : cases) {
        std::vector<Line> lines;
        SetLogSink(new CRecordingSink(&lines));
        try {
            // The frequency is 0 in both rows, so the row with found false shows that a missing
            // counter is reported ahead of a zero rate.
            CTestClock clock(c.found, 0);
            ADD_FAILURE() << "no exception for " << c.description;
        } catch (const CClockException& e) {
            EXPECT_EQ(e.GetDescriptionText(), c.description);
            EXPECT_EQ(e.GetFile(), "highprefwinclock");
        }
        SetLogSink(nullptr);
        // ASSERT and not EXPECT, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.logged);
        EXPECT_EQ(lines[0].category, LOGCAT_CLOCK_COARSE);
        EXPECT_EQ(lines[0].file, "highprefwinclock");
    }
}

TEST(HighPrefWinClockTest, FrequencyScalesTheCounter) {
    // A clock told its counter runs at half the real rate reports twice the time.
    CTestClock clock(true, 500000000);
    clock.Start();
    Sleep(50);
    // At a real rate of 1000000000 counts a second, 50 ms are 50000000 counts, which divided by
    // 500000000 read as 0.1 s. There is no upper limit because the sleep may take longer.
    EXPECT_GE(clock.GetTime(), 0.095);
}

}  // namespace
