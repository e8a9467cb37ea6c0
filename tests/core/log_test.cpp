// Log lines, categories and the global sink.
#include "brennagardlib/core/log.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <string>
#include <vector>

namespace {

// Captures what the log hands to its sink and compares it with what was streamed. A Log statement
// collects its text in a temporary and delivers it once, when the statement ends, to the one
// global sink. SetLogSink takes ownership and deletes the sink it replaces, so the recording sink
// writes into vectors and flags that belong to the test. The last tests look up categories in the
// global table.
struct Line {
    uint32_t category;
    std::string file;
    int32_t line;
    std::string text;
};

// The vector and the flag must outlive the sink, since it is deleted by a later SetLogSink and not
// by the test.
class CRecordingSink : public CLogSink {
public:
    explicit CRecordingSink(std::vector<Line>* lines, bool* deleted = nullptr)
        : m_lines(lines), m_deleted(deleted) {}
    ~CRecordingSink() override {
        if (m_deleted) *m_deleted = true;
    }
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override {
        m_lines->push_back({category, file, line, text});
    }

private:
    std::vector<Line>* m_lines;
    bool* m_deleted;
};

class CThrowingSink : public CLogSink {
public:
    // Throws an int, which a handler for std::exception alone would not catch.
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override { throw 42; }
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CRecordingSink(&lines)); }
    // Removes the sink before the fixture's vector is destroyed; otherwise the global sink would
    // keep a pointer to it.
    void TearDown() override { SetLogSink(nullptr); }
    std::vector<Line> lines;
};

TEST_F(LogTest, LineReachesSinkOnceWithItsValues) {
    Log("discfile", 17, LOGCAT_SETUP) << "value " << 42 << std::endl;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, LOGCAT_SETUP);
    EXPECT_EQ(lines[0].file, "discfile");
    EXPECT_EQ(lines[0].line, 17);
    EXPECT_EQ(lines[0].text, "value 42\n");
}

TEST_F(LogTest, TextIsPassedUnchanged) {
    Log("a", 1, 0) << "no newline";
    Log("a", 2, 0) << "two" << std::endl << std::endl;
    // Nothing is streamed, yet an empty line still reaches the sink.
    Log("a", 3, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "no newline");
    EXPECT_EQ(lines[1].text, "two\n\n");
    EXPECT_EQ(lines[2].text, "");
}

TEST_F(LogTest, CStringIgnoresWidthButValuesDoNot) {
    // The width of 6 adds no padding to "ab", while the width of 4 turns 7 into three spaces and
    // the digit.
    Log("a", 1, 0) << std::setw(6) << "ab"
                   << "|" << std::setw(4) << 7 << "|" << std::hex << 255;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "ab|   7|ff");
}

TEST_F(LogTest, ThrowingSinkDoesNotEscapeTheStatement) {
    SetLogSink(new CThrowingSink);
    EXPECT_NO_THROW(Log("a", 1, 0) << "x");
}

TEST(LogSinkTest, DefaultSinkIsReplacedAndDeleted) {
    SetLogSink(nullptr);
    CLogSink* first = GetLogSink();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLogSink(), first);
    Log("a", 1, 0) << "dropped";

    std::vector<Line> lines;
    bool deleted = false;
    auto* sink = new CRecordingSink(&lines, &deleted);
    SetLogSink(sink);
    // Deleting the old sink without comparing pointers would destroy the one just installed.
    SetLogSink(sink);  // the same sink again is kept
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(lines.empty());
    SetLogSink(nullptr);
    EXPECT_TRUE(deleted);
}

TEST(LogCategoryTest, EveryCategoryIsRegistered) {
    const struct {
        uint32_t id;
        const char* name;
    } expected[] = {{0, "Kernel Debug"},       {3, "Kernel Release"},      {5, "Random"},
                    {0x105, "Clock Coarse"},   {0x301, "Messaging debug"}, {0x1000, "Brennagard Error"},
                    {0xF00D, "Text warnings"}, {0x10000, "Setup"},         {0x10003, "Error"},
                    {0x10006, "Graphics"}};
    for (const auto& e : expected) {
        const CLogCategory* category = GetLogCategoryTable().Find(e.id);
        ASSERT_NE(category, nullptr) << e.id;
        EXPECT_EQ(category->GetName(), e.name);
    }
    EXPECT_EQ(GetLogCategoryTable().Find(7), nullptr);
    // A lower bound, because the next test adds entries to the same table.
    EXPECT_GE(GetLogCategoryTable().GetCount(), 23);
}

TEST(LogCategoryTest, SharedBucketsAndDuplicateIds) {
    // Static, so the objects outlive the test body, as the global table does. Adding id 511 must
    // not hide id 0.
    static const CLogCategory bucketZero(511, "Bucket zero");
    EXPECT_EQ(GetLogCategoryTable().Find(0)->GetName(), "Kernel Debug");
    EXPECT_EQ(GetLogCategoryTable().Find(511)->GetName(), "Bucket zero");
    static const CLogCategory duplicate(0x10000 + 0x1FF * 1000, "First");
    // Has the same id as the entry before it, 65536 + 511 * 1000 = 576536; the later registration
    // is the one found.
    static const CLogCategory duplicate2(0x10000 + 0x1FF * 1000, "Second");
    EXPECT_EQ(GetLogCategoryTable().Find(0x10000 + 0x1FF * 1000)->GetName(), "Second");
}

}  // namespace
