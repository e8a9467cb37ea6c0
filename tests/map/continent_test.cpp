// Tests of CContinent: the continent file, its log lines, attaching continents to provinces and lookups.
#include "source/map/continent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The text of a log line without the line end that std::endl leaves on it.
std::string StripNewline(const std::string& text) {
    // Removes one line end at most. The test for an empty text comes first because back() must not
    // be called on an empty string.
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

const std::string FIXTURES = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/map/terrain/";

CTextContext English() { return CTextContext(0, 0, 0, 1); }

// Copies the ids in their stored order, so that a test can compare them with a plain vector.
std::vector<int32_t> Ids(const CContinent& continent) {
    std::vector<int32_t> ids;
    for (int32_t id : continent.GetProvinces()) ids.push_back(id);
    return ids;
}

// The fixture owns the continents: ReadFile appends raw pointers to m_continents, and TearDown
// deletes them. Names come from a small text table and log lines are collected in m_lines.
class ContinentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        // The table has rows for "east" and "west" only. A continent with any other key shows that
        // key as its name, as "isles" does.
        const std::string table = "#CODE;ENGLISH;x\neast;Eastern Lands;x\nwest;Western Reach;x\n";
        CByteBuffer buffer;
        buffer.Append(table.data(), table.size());
        CreateTextDatabase(buffer, 1);
        SetTextContextSource(&English);
    }
    // The text source, the text database and the sink are global and have to be reset, the sink
    // above all because it was given the address of m_lines.
    void TearDown() override {
        for (CContinent* continent : m_continents) delete continent;
        SetTextContextSource(nullptr);
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    void ReadText(const std::string& text) { CContinent::ReadFile(*TextParser(text), m_continents); }
    std::vector<std::string> Texts(uint32_t category) const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category) texts.push_back(StripNewline(line.m_text));
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    std::vector<CContinent*> m_continents;
};

TEST_F(ContinentTest, ReadsTheFileInOrderAndLogsEachContinent) {
    CContinent::ReadFile(FIXTURES + "continent.txt", m_continents);
    ASSERT_EQ(m_continents.size(), 3u);
    EXPECT_EQ(m_continents[0]->GetKey(), "east");
    EXPECT_EQ(m_continents[0]->GetName(), "Eastern Lands");
    EXPECT_EQ(Ids(*m_continents[0]), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Ids(*m_continents[1]), (std::vector<int32_t>{4, 5, 6}));
    // Province 5 is already in the list before this one. Reading keeps both entries; the conflict
    // is settled only when continents are assigned to provinces.
    EXPECT_EQ(Ids(*m_continents[2]), (std::vector<int32_t>{5, 7}));
    // No space stands between the number and "province".
    EXPECT_EQ(Texts(LOGCAT_SETUP), (std::vector<std::string>{
                                       "Continent #0 name = Eastern Lands with 3province assigned.",
                                       "Continent #1 name = Western Reach with 3province assigned.",
                                       "Continent #2 name = isles with 2province assigned.",
                                   }));
    EXPECT_TRUE(Texts(LOGCAT_ERROR).empty());
}

TEST_F(ContinentTest, FirstContinentKeepsAProvinceListedTwice) {
    CContinent::ReadFile(FIXTURES + "continent.txt", m_continents);
    // Drops the lines of the read, so that what is checked below comes from the assignment.
    m_lines.clear();
    // The result is indexed by province id, here 0 to 7. Province 0 is in no list and keeps a null
    // pointer.
    const std::vector<CContinent*> assigned = CContinent::AssignToProvinces(m_continents, 8);
    ASSERT_EQ(assigned.size(), 8u);
    EXPECT_EQ(assigned[0], nullptr);
    EXPECT_EQ(assigned[1], m_continents[0]);
    EXPECT_EQ(assigned[5], m_continents[1]);
    EXPECT_EQ(assigned[7], m_continents[2]);
    EXPECT_EQ(Texts(LOGCAT_ERROR), std::vector<std::string>{"Province #5 assigned to multiple continents."});
}

TEST_F(ContinentTest, IdsOutsideTheProvincesAreLoggedAndSkipped) {
    // With three provinces the valid ids are 0 to 2, so -1, 3 and 40000 give one error each. The 3
    // checks the upper limit: an id equal to the count is already outside.
    ReadText("east = { -1 0 2 3 40000 }");
    const std::vector<CContinent*> assigned = CContinent::AssignToProvinces(m_continents, 3);
    ASSERT_EQ(assigned.size(), 3u);
    EXPECT_EQ(assigned[0], m_continents[0]);
    EXPECT_EQ(assigned[2], m_continents[0]);
    EXPECT_EQ(Texts(LOGCAT_ERROR).size(), 3u);
    EXPECT_TRUE(CContinent::AssignToProvinces(m_continents, 0).empty());
}

TEST_F(ContinentTest, FindComparesTheKeyNotTheLocalisedName) {
    CContinent::ReadFile(FIXTURES + "continent.txt", m_continents);
    EXPECT_EQ(CContinent::Find(m_continents, "west"), m_continents[1]);
    EXPECT_EQ(CContinent::Find(m_continents, "Western Reach"), nullptr);
    EXPECT_EQ(CContinent::Find(m_continents, "south"), nullptr);
}

TEST_F(ContinentTest, MalformedContinentsAreSkippedAndTheRestIsRead) {
    // "broken" has no block and is skipped whole. In "east" only the nested block is dropped, and
    // the ids on both sides of it are kept.
    ReadText(
        "broken = 4\n"
        "east = { 1 { 9 9 } 2 }\n"
        "west = { 3 abc\n");
    ASSERT_EQ(m_continents.size(), 2u);
    EXPECT_EQ(Ids(*m_continents[0]), (std::vector<int32_t>{1, 2}));
    // A list cut off by the end of the file ends there; a word reads as 0 (the integer conversion).
    EXPECT_EQ(Ids(*m_continents[1]), (std::vector<int32_t>{3, 0}));
    const std::vector<std::string> errors = Texts(LOGCAT_ERROR);
    // Only a minimum is asked for, as the cut-off list may add errors of its own.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].find("Malformed continent 'broken' in file"), 0u);
    EXPECT_NE(errors[1].find("Malformed"), std::string::npos);
    // The skipped "broken" uses up no number, so the first continent that was read is #0.
    EXPECT_EQ(Texts(LOGCAT_SETUP)[0], "Continent #0 name = Eastern Lands with 2province assigned.");
}

TEST_F(ContinentTest, MissingFileRaisesTheFileException) {
    // A missing file is thrown to the caller, unlike malformed content, which is logged while the
    // read goes on.
    EXPECT_THROW(CContinent::ReadFile(FIXTURES + "no_such_file.txt", m_continents), CFileException);
}

}  // namespace
