// Tests of the technology table and a province's technology record, on the empty table the game runs
// with and on a small filled table.
#include "source/map/technology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A technology with the given number of levels; level L's set has tax income L (level 0 too).
STechnology Technology(const std::string& name, int levels) {
    // The running index counts levels from 0, so a technology made with 6 levels has sets for
    // levels 0 to 5.
    STechnology technology;
    technology.m_name = name;
    for (int level = 0; level < levels; ++level) {
        CModifier modifier;
        // Level 0 gets 100 and a higher level L gets L: level 3 gives 3 + 100 * 0 = 3. The odd 100
        // makes it visible when a lookup or a sum has used the set of level 0.
        modifier.SetValue(MODIFIER_TAX_INCOME, CFixedPoint(level + 100 * (level == 0)));
        // The tests recognise the empty set by IsUnset, so a filled level must not carry that
        // mark.
        modifier.SetUnset(false);
        technology.m_levels.push_back(modifier);
    }
    return technology;
}

// Two groups of 2 and 3 technologies; "short" has only its level 0 set.
std::vector<STechnologyGroup> TwoGroups() {
    // Counted through both groups, the indices are farming 0, roads 1, spears 2, bows 3 and short
    // 4. The tests below rely on this order.
    std::vector<STechnologyGroup> groups(2);
    groups[0].m_name = "land";
    groups[0].m_technologies = {Technology("farming", 6), Technology("roads", 6)};
    groups[1].m_name = "war";
    groups[1].m_technologies = {Technology("spears", 6), Technology("bows", 6), Technology("short", 1)};
    return groups;
}

std::string Written(const CTechnology& record) {
    return WriteText([&](CWriter& writer) { record.WriteFields(writer); });
}

// The text holds the record's fields without a block around them, so a test can put several
// statements, good and bad, in one string.
void ReadInto(CTechnology& record, const std::string& text) {
    auto parser = TextParser(text);
    record.Read(*parser);
}

// Each test starts on the empty table and calls SetTechnologyTable itself if it needs the two
// groups. The table and the log sink are global, so TearDown has to reset both.
class TechnologyTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        // The sink writes into m_log, so it must be replaced before the fixture and its vector are
        // destroyed.
        SetLogSink(new CRecordingLogSink(&m_log));
    }
    void TearDown() override {
        // A filled table left behind would change the result of the test that expects an empty
        // one.
        SetTechnologyTable({});
        SetLogSink(nullptr);
    }
    std::vector<std::string> m_log;
};

TEST_F(TechnologyTest, TheEmptyTableAnswersEverythingSafely) {
    EXPECT_EQ(0, GetTechnologyCount());
    // There is no first group to fall back on: the lookup answers null instead of reading past the table.
    EXPECT_EQ(nullptr, GetTechnologyGroup(0));
    EXPECT_EQ(nullptr, GetTechnologyGroup(-1));
    EXPECT_EQ(nullptr, GetTechnology(0));
    EXPECT_EQ("", GetTechnologyName(0));
    EXPECT_EQ(-1, FindTechnology("farming"));
    EXPECT_TRUE(GetTechnologyModifier(0, 1).IsUnset());

    CTechnology record;
    EXPECT_EQ(0, record.GetLevelCount());
    EXPECT_TRUE(record.GetModifier().GetSources().empty());
    // With no technologies not even an empty level block is written.
    EXPECT_EQ("", Written(record));
    // All three values lie past the zero technologies, so they are dropped without a log line and
    // the record does not become dirty.
    ReadInto(record, "level = { 1 2 3 }");
    EXPECT_EQ(0, record.GetLevelCount());
    EXPECT_FALSE(record.IsDirty());
    EXPECT_TRUE(m_log.empty());
}

// The first group holds 2 technologies, so bows, second in the second group, has index 2 + 1 = 3.
// Names are matched with their case. A group index outside the table, such as 2 or -1, answers the
// first group.
TEST_F(TechnologyTest, RunningIndexCountsAcrossGroups) {
    SetTechnologyTable(TwoGroups());
    EXPECT_EQ(5, GetTechnologyCount());
    EXPECT_EQ("bows", GetTechnologyName(3));
    EXPECT_EQ("", GetTechnologyName(5));
    EXPECT_EQ(3, FindTechnology("bows"));
    EXPECT_EQ(-1, FindTechnology("Bows"));
    EXPECT_EQ("war", GetTechnologyGroup(1)->m_name);
    EXPECT_EQ("land", GetTechnologyGroup(2)->m_name);
    EXPECT_EQ("land", GetTechnologyGroup(-1)->m_name);
}

// Levels 1 to 5 can have a modifier; level 0, level 6 and an unknown index give the empty set.
// Index 4 has only its level 0 set, so level 3 falls back to that one and reads 100.
TEST_F(TechnologyTest, ModifierOfALevel) {
    SetTechnologyTable(TwoGroups());
    const struct {
        int32_t index;
        uint32_t level;
        int tax;  // -1: the empty set
    } cases[] = {{3, 0, -1}, {3, 1, 1}, {3, 5, 5}, {3, 6, -1}, {5, 2, -1}, {-1, 2, -1}, {4, 3, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " level " + std::to_string(c.level));
        const CModifier& modifier = GetTechnologyModifier(c.index, c.level);
        if (c.tax < 0) {
            EXPECT_TRUE(modifier.IsUnset());
        } else {
            EXPECT_EQ(CFixedPoint(c.tax), modifier.GetValue(MODIFIER_TAX_INCOME));
        }
    }
}

TEST_F(TechnologyTest, LevelsSumTheirModifiersAndRoundTrip) {
    SetTechnologyTable(TwoGroups());
    CTechnology record;
    ASSERT_EQ(5, record.GetLevelCount());
    // The levels are set first and summed only by Recompute, which also clears the dirty mark.
    record.SetLevel(0, 2);
    record.SetLevel(3, 5);
    record.SetLevel(4, 6);   // above the maximum: no change
    record.SetLevel(5, 1);   // out of range: no change
    record.SetLevel(-1, 1);  // out of range: no change
    EXPECT_TRUE(record.IsDirty());
    EXPECT_EQ(0u, record.GetLevel(4));
    EXPECT_EQ(0u, record.GetLevel(9));
    record.Recompute();
    EXPECT_FALSE(record.IsDirty());
    // Farming at level 2 and bows at level 5 give 2 + 5 = 7 from two sources. Technologies at
    // level 0 add nothing, otherwise their 100 would show up here.
    EXPECT_EQ(CFixedPoint(7), record.GetModifier().GetValue(MODIFIER_TAX_INCOME));
    EXPECT_EQ(2u, record.GetModifier().GetSources().size());
    EXPECT_EQ("level=\n{\n2 0 0 5 0 }\n", Written(record));

    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { writer.WriteRoot(record); });
        CTechnology copy;
        auto parser = ParserOver(bytes, binary);
        copy.Read(*parser);
        EXPECT_TRUE(parser->IsOk()) << parser->GetErrorText();
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(record.GetLevel(i), copy.GetLevel(i)) << i;
        // Reading fills in the levels but not the sum, so the copy still needs a Recompute.
        EXPECT_TRUE(copy.IsDirty());
    }
}

TEST_F(TechnologyTest, BadLevelsAreReportedAndKeepTheLevel) {
    SetTechnologyTable(TwoGroups());
    CTechnology record;
    // A bad value still uses up its place: 9 and x leave technologies 1 and 2 at level 0, then 4
    // and 2 go to technologies 3 and 4, and the three 3s find no technology. The unknown key and
    // the level without a block are reported too.
    ReadInto(record, "level = { 1 9 x 4 2 3 3 3 } other = 1 level = 5");
    // Values past the number of technologies are dropped without a message.
    const uint32_t expected[] = {1, 0, 0, 4, 2};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(expected[i], record.GetLevel(i)) << i;
    // The lines are joined so that each fragment may turn up in whichever line reports it.
    std::string logged;
    for (const std::string& line : m_log) logged += line + "\n";
    for (const char* fragment : {"9", "x", "other", "5"}) {
        EXPECT_NE(std::string::npos, logged.find(std::string("token: ") + fragment)) << fragment << logged;
    }
}

}  // namespace
