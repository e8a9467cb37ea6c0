// Tests of CRegion: the region file, its log lines, attaching regions to provinces, lookups and colour.
#include "source/map/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The text of a log line without the line end that std::endl leaves on it.
std::string StripNewline(const std::string& text) {
    // The empty check comes first because back() on an empty string is undefined. At most one line
    // end is cut, so a text ending in two keeps the first.
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

const std::string FIXTURES = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/map/terrain/";

// Copying the ids into a vector lets one comparison cover their number, order and values, repeats
// included.
std::vector<int32_t> Ids(const CRegion& region) {
    std::vector<int32_t> ids;
    for (int32_t id : region.GetProvinces()) ids.push_back(id);
    return ids;
}

class RegionTest : public ::testing::Test {
protected:
    // The sink writes through the address of m_lines, so it must not stay installed once the
    // fixture is gone; TearDown takes it out.
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override {
        // ReadFile fills m_regions with plain pointers that the vector does not free. They are
        // deleted here, which also happens after a failed ASSERT.
        for (CRegion* region : m_regions) delete region;
        SetLogSink(nullptr);
    }
    std::vector<std::string> Texts(uint32_t category) const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category) texts.push_back(StripNewline(line.m_text));
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    std::vector<CRegion*> m_regions;
};

TEST_F(RegionTest, ReadsTheFileIgnoringOtherStatementsOfARegion) {
    CRegion::ReadFile(FIXTURES + "region.txt", m_regions);
    ASSERT_EQ(m_regions.size(), 3u);
    EXPECT_EQ(m_regions[0]->GetKey(), "north");
    EXPECT_EQ(Ids(*m_regions[0]), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(Ids(*m_regions[1]), (std::vector<int32_t>{5, 6}));
    // A region without `provinces` has none and is still found.
    EXPECT_TRUE(m_regions[2]->GetProvinces().IsEmpty());
    EXPECT_EQ(CRegion::Find(m_regions, "empty"), m_regions[2]);
    EXPECT_EQ(CRegion::Find(m_regions, "east"), nullptr);
    // The whole list is compared, so each region must be logged once, in file order, with an index
    // that counts from 0.
    EXPECT_EQ(Texts(LOGCAT_SETUP), (std::vector<std::string>{
                                       "Region #0 name = north with 3province assigned.",
                                       "Region #1 name = south with 2province assigned.",
                                       "Region #2 name = empty with 0province assigned.",
                                   }));
    EXPECT_TRUE(Texts(LOGCAT_ERROR).empty());
    EXPECT_TRUE(Texts(LOGCAT_BRENNAGARD_ERROR).empty());
}

TEST_F(RegionTest, AProvinceGetsEveryRegionThatListsItInOrder) {
    CRegion::ReadFile(*TextParser("r1 = { provinces = { 5 2 5 } } r2 = { provinces = { 5 9 -3 } }"),
                      m_regions);
    // The table is indexed by province id, here 0 to 5. Province 5 collects r1, r1, r2 and
    // province 2 collects r1 alone.
    const std::vector<std::vector<CRegion*>> assigned = CRegion::AssignToProvinces(m_regions, 6);
    ASSERT_EQ(assigned.size(), 6u);
    // Listed twice, appended twice.
    EXPECT_EQ(assigned[5], (std::vector<CRegion*>{m_regions[0], m_regions[0], m_regions[1]}));
    EXPECT_EQ(assigned[2], std::vector<CRegion*>{m_regions[0]});
    EXPECT_TRUE(assigned[0].empty());
    // 9 and -3 are no provinces of six.
    EXPECT_EQ(Texts(LOGCAT_ERROR).size(), 2u);
}

TEST_F(RegionTest, MalformedRegionsAreSkippedAndTheRestIsRead) {
    // Three statements give two regions: `lost` has no block and is dropped, `fine` has a single
    // number in place of a list and stays without provinces, and `last` is read as usual.
    CRegion::ReadFile(*TextParser("lost = 3\nfine = { provinces = 4 }\nlast = { provinces = { 7 } }\n"),
                      m_regions);
    ASSERT_EQ(m_regions.size(), 2u);
    EXPECT_EQ(m_regions[0]->GetKey(), "fine");
    EXPECT_TRUE(m_regions[0]->GetProvinces().IsEmpty());
    EXPECT_EQ(Ids(*m_regions[1]), std::vector<int32_t>{7});
    const std::vector<std::string> errors = Texts(LOGCAT_ERROR);
    ASSERT_FALSE(errors.empty());
    // A find result of 0 means the line begins with this text. The rest of the line, and further
    // errors after it, are left open.
    EXPECT_EQ(errors[0].find("Malformed region 'lost' in file"), 0u);
}

TEST_F(RegionTest, ColourIsOpaqueWhiteUntilSet) {
    // This region lives on the stack and must not go into m_regions, whose entries TearDown
    // deletes.
    CRegion region("north");
    EXPECT_TRUE(region.GetColor().IsWhite());
    region.SetColor(CColor(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_FALSE(region.GetColor().IsWhite());
    EXPECT_FLOAT_EQ(region.GetColor().GetRed(), 0.5f);
    EXPECT_FLOAT_EQ(region.GetColor().GetGreen(), 0.25f);
    EXPECT_FLOAT_EQ(region.GetColor().GetBlue(), 0.0f);
}

}  // namespace
