// Tests of the parallel-pass mark as the log checks it.
#include "brennagardlib/core/parallelpassmark.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/log.h"
#include "tests/support/parallelpasswrite.h"
#include "tests/support/recordinglogsink.h"

namespace {

class ParallelPassLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CRecordingLogSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    std::vector<std::string> m_lines;
};

TEST_F(ParallelPassLogTest, ALogLineFromAMarkedTaskIsReported) {
    ExpectParallelPassWriteReported(
        [] {
            const CParallelPassMark mark;
            Log("pass.cpp", 1, LOGCAT_GAME) << "from a task";
        },
        "log line", "a log line");
#ifdef NDEBUG
    // Reported, the line is still written.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("from a task"), std::string::npos);
#endif
}

// The mark is the marked thread's alone: while one thread runs a task, another thread (the main thread
// between the passes, say) logs freely.
TEST_F(ParallelPassLogTest, AnotherThreadLogsFreelyWhileOneIsMarked) {
    const int64_t before = GetParallelPassWriteCount();
    {
        const CParallelPassMark mark;
        std::thread other([] {
            EXPECT_FALSE(IsInParallelPass());
            Log("main.cpp", 2, LOGCAT_GAME) << "between the passes";
        });
        other.join();
    }
    Log("main.cpp", 3, LOGCAT_GAME) << "after the pass";
    EXPECT_EQ(GetParallelPassWriteCount(), before);
    EXPECT_EQ(m_lines.size(), 2u);
}

}  // namespace
