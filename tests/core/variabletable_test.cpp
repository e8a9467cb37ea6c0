// Tests of the script variable table: case-blind lookups, creation on reading, the written form (zeros
// left out, name order) and reading it back in text and binary, bad input included.
#include "brennagardlib/core/variabletable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A table as the `variables` field of its owner, between two other statements.
class CVariableOwner : public CPersistent {
public:
    // The two numbers around the block are there for the reader: size comes before it and id after
    // it, so a block read too far or not far enough spoils id.
    void WriteFields(CWriter& writer) const override {
        writer.WriteInt(TOKEN_SIZE, 1);
        writer.WriteObject(TOKEN_VARIABLES, m_variables);
        writer.WriteInt(TOKEN_ID, 2);
    }
    void ReadField(CParser& parser, int keyId) override {
        // Only a block goes to the table; a plain value, as in variables = 5, falls through to the
        // base class.
        if (keyId == TOKEN_VARIABLES && parser.IsValueBlock()) {
            parser.ReadObject(m_variables);
        } else if (keyId == TOKEN_SIZE || keyId == TOKEN_ID) {
            parser.ReadInt(keyId == TOKEN_SIZE ? m_size : m_id);
        } else {
            CPersistent::ReadField(parser, keyId);
        }
    }
    CVariableTable m_variables;
    int32_t m_size = 0;
    int32_t m_id = 0;
};

std::string Written(const CVariableTable& table) {
    return WriteText([&](CWriter& writer) { table.WriteFields(writer); });
}

class VariableTableTest : public ::testing::Test {
protected:
    void SetUp() override { CTokenRegistry::EnsureBuilt(); }
};

TEST_F(VariableTableTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    CVariableTable table;
    table.SetValue("Gold", CFixedPoint(3));
    EXPECT_EQ(CFixedPoint(3), table.GetValue("GOLD"));
    // The second spelling finds the existing entry and changes its value in place: the name stays
    // Gold and the insertion count stays 1.
    SVariable* entry = table.SetValue("gOLD", CFixedPoint(5));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Gold", entry->m_name);
    EXPECT_EQ(CFixedPoint(5), table.GetValue("gold"));
    EXPECT_EQ(1, table.GetInsertionCount());
}

TEST_F(VariableTableTest, ReadingAMissingVariableCreatesItAtZero) {
    CVariableTable table;
    EXPECT_EQ(CFixedPoint(), table.GetValue("unknown"));
    ASSERT_NE(nullptr, table.Find("UNKNOWN"));
    EXPECT_EQ(CFixedPoint(), table.Find("unknown")->m_value);
    // An empty name names no variable.
    EXPECT_EQ(CFixedPoint(), table.GetValue(""));
    EXPECT_EQ(nullptr, table.SetValue("", CFixedPoint(1)));
    // Find creates nothing and the empty name adds nothing, so the one insertion is the entry
    // GetValue made for "unknown".
    EXPECT_EQ(1, table.GetInsertionCount());
}

TEST_F(VariableTableTest, WritesNonZeroValuesInNameOrder) {
    struct SCase {
        const char* what;
        std::vector<std::pair<const char*, CFixedPoint>> values;
        const char* written;
    };
    // Raw values count thousandths: 1500 is written as 1.500 and -250 as -0.250. Names sort by
    // their lower-cased form but keep their spelling; by plain bytes Gold would come before army,
    // since G is 0x47 and a is 0x61.
    const SCase cases[] = {
        {"empty", {}, ""},
        {"only zeros", {{"a", CFixedPoint()}, {"b", CFixedPoint()}}, ""},
        {"lower-cased order",
         {{"Gold", CFixedPoint(2)}, {"army", CFixedPoint(1)}},
         "army=1.000\nGold=2.000\n"},
        {"three decimals",
         {{"x", CFixedPoint::FromRaw(1500)}, {"y", CFixedPoint::FromRaw(-250)}},
         "x=1.500\ny=-0.250\n"},
        {"zero between",
         {{"c", CFixedPoint(1)}, {"b", CFixedPoint()}, {"a", CFixedPoint(1)}},
         "a=1.000\nc=1.000\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVariableTable table;
        for (const auto& [name, value] : c.values) table.SetValue(name, value);
        EXPECT_EQ(c.written, Written(table));
    }
}

TEST_F(VariableTableTest, RoundTripInTextAndBinary) {
    CVariableOwner original;
    original.m_variables.SetValue("Gold", CFixedPoint::FromRaw(1500));
    original.m_variables.SetValue("army", CFixedPoint(-7));
    original.m_variables.SetValue("size", CFixedPoint(4));  // a keyword as a name
    original.m_variables.SetValue("zero", CFixedPoint());
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CByteBuffer bytes = WriteToMemory(binary, [&](CWriter& writer) { writer.WriteRoot(original); });
        CVariableOwner copy;
        auto parser = ParserOver(bytes, binary);
        copy.Read(*parser);
        EXPECT_TRUE(parser->IsOk()) << parser->GetErrorText();
        // m_size must still be 1: the table has an entry called size with the value 4, which may
        // not reach the owner's field of that name.
        EXPECT_EQ(1, copy.m_size);
        EXPECT_EQ(2, copy.m_id);
        EXPECT_EQ(CFixedPoint::FromRaw(1500), copy.m_variables.GetValue("gold"));
        EXPECT_EQ("Gold", copy.m_variables.Find("GOLD")->m_name);
        EXPECT_EQ(CFixedPoint(-7), copy.m_variables.GetValue("army"));
        EXPECT_EQ(CFixedPoint(4), copy.m_variables.GetValue("size"));
        // Zeros are not written, so the entry is gone after reading. This has to be asked with
        // Find, as GetValue would create it.
        EXPECT_EQ(nullptr, copy.m_variables.Find("zero"));
    }
}

TEST_F(VariableTableTest, BadStatementsAreLoggedAndSkippedTheRestLoads) {
    std::vector<std::string> log;
    // The sink is given a pointer to log, so it is taken out again with SetLogSink(nullptr) while
    // log still exists.
    SetLogSink(new CRecordingLogSink(&log));
    CVariableOwner owner;
    auto parser = TextParser(
        "size = 5\n"
        "variables = { a = 1.5 nested = { x = 1 } word = abc A = 2 b = 3 \"two words\" = 4 \"\" = 5 }\n"
        "id = 9\n");
    owner.Read(*parser);
    SetLogSink(nullptr);
    std::string logged;
    for (const std::string& line : log) logged += line + "\n";
    EXPECT_NE(std::string::npos, logged.find("nested")) << logged;
    EXPECT_NE(std::string::npos, logged.find("abc")) << logged;
    EXPECT_EQ(5, owner.m_size);
    EXPECT_EQ(9, owner.m_id);
    // A later statement of the same name replaces the earlier one.
    EXPECT_EQ(CFixedPoint(2), owner.m_variables.GetValue("a"));
    EXPECT_EQ(CFixedPoint(3), owner.m_variables.GetValue("b"));
    EXPECT_EQ(nullptr, owner.m_variables.Find("nested"));
    EXPECT_EQ(nullptr, owner.m_variables.Find("word"));
    // Quoted names that would not read back as one key are refused.
    EXPECT_NE(std::string::npos, logged.find("two words")) << logged;
    EXPECT_EQ(nullptr, owner.m_variables.Find("two words"));
    EXPECT_EQ(nullptr, owner.m_variables.Find(""));
    // The name is now A, not a: reading replaces the whole entry, spelling included, whereas
    // SetValue keeps the first spelling.
    EXPECT_EQ("A=2.000\nb=3.000\n", Written(owner.m_variables));
}

TEST_F(VariableTableTest, ReplacedClearedAndStagedEntriesAreFreed) {
    // Run under a leak checker, these would show entries that were dropped and not freed.
    CVariableTable table;
    table.Insert("a", CFixedPoint(1));
    table.Insert("A", CFixedPoint(2));
    EXPECT_EQ(CFixedPoint(2), table.GetValue("a"));
    // Nothing here deletes this object, and an empty name gives no entry, so the table has to free
    // it itself or it would leak.
    table.Insert("", new SVariable{"", CFixedPoint(1)});
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(nullptr, table.Find("a"));
    table.BeginStaging();
    table.Insert("z", CFixedPoint(1));
    // The later value 2 must win after Build, and the displaced entry with 1 has to be freed. A
    // sort by raw bytes would insert Z before z and let 1 win, so the two spellings must count as
    // equal while staged.
    table.Insert("Z", CFixedPoint(2));
    table.Build();
    EXPECT_EQ(CFixedPoint(2), table.GetValue("z"));
    table.BeginStaging();
    // Build is not called again, so this entry is still only staged when the table goes out of
    // scope, and the destructor has to free it.
    table.Insert("y", CFixedPoint(1));
}

}  // namespace
