// Text templates: agreement tags that fan out through chains of keys stay within a fixed amount of work.
#include "brennagardlib/script/texttemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "tests/support/recordinglogsink.h"

namespace {

class TextTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CRecordingLogSink(&m_lines)); }
    void TearDown() override {
        SetDateTextResolver(nullptr);
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    int CountLines(const std::string& fragment) const {
        int count = 0;
        for (const std::string& line : m_lines) count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> m_lines;
};

// A table of `levels` keys, each text `fanout` agreement tags of the next key; the last key is "leaf".
std::string FanOutTable(int levels, int fanout) {
    std::string table;
    for (int level = 0; level < levels; ++level) {
        table += "K" + std::to_string(level) + ";";
        for (int k = 0; k < fanout; ++k) table += "$K" + std::to_string(level + 1) + "#N$";
        table += ";x\n";
    }
    return table + "K" + std::to_string(levels) + ";leaf;x\n";
}

std::string RenderTop(const std::string& table) {
    CByteBuffer buffer;
    buffer.AppendString(table);
    CreateTextDatabase(buffer, 1);
    CInternationalizedText text("K0");
    text.AddInt("N", 2);
    return text.GetString(CTextContext(0, 0, 0, 1));
}

}  // namespace

TEST_F(TextTemplateTest, FanningOutAgreementTagsStopAfterTheExpansionLimit) {
    // 40^12 expansions unbounded: hours of work and more memory than any machine has.
    const std::string text = RenderTop(FanOutTable(12, 40));
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), static_cast<size_t>(CAgreementPart::MAX_EXPANSIONS) * 4);
    EXPECT_EQ(CountLines("agreement tags in one text"), 1);
}

TEST_F(TextTemplateTest, TextsWithinTheLimitRenderWhole) {
    // 3 levels of 8: 8 + 64 + 512 expansions, 512 leaves.
    const std::string text = RenderTop(FanOutTable(3, 8));
    std::string expected;
    for (int i = 0; i < 512; ++i) expected += "leaf";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(CountLines("agreement tags in one text"), 0);
    // A second render gets a fresh allowance.
    CInternationalizedText again("K0");
    again.AddInt("N", 2);
    EXPECT_EQ(again.GetString(CTextContext(0, 0, 0, 1)), expected);
}
