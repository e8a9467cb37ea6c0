// The statistics series: values padded to their recording, recording by name and owner, the order of the
// series and their save form.
#include "source/characters/statisticsseries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Builds statistics series by hand, through the recording call and through a parser, then compares
// their values, owners, order and saved text. Each test works on its own local list or series. The
// setup makes sure before every test that the token registry is built, as the save tests write and
// read keys through it. The only other shared state is the log sink, which the last test replaces
// and gives back.
class StatisticsSeriesTest : public ::testing::Test {
protected:
    void SetUp() override { CTokenRegistry::EnsureBuilt(); }
};

std::vector<std::string> Names(const StatisticsList& list) {
    std::vector<std::string> names;
    for (const auto& series : list) names.push_back(series->GetName());
    return names;
}

// The entry is the index the value belongs at. A shorter series is filled with zeros up to it, and
// a series that already reaches past it gets the value appended, so recorded values are never
// changed.
TEST_F(StatisticsSeriesTest, SetValuePadsToTheEntryButNeverOverwrites) {
    struct SCase {
        std::vector<int32_t> before;
        int32_t entry;
        std::vector<int32_t> after;
    };
    // With {1} and entry 2, one zero fills index 1 and 7 lands at index 2. With {1, 2, 3} and
    // entry 1, index 1 is taken, so 7 goes to the end, at index 3.
    const SCase cases[] = {
        {{}, 3, {0, 0, 0, 7}},        {{}, 0, {7}},        {{1, 2, 3}, 1, {1, 2, 3, 7}},
        {{1, 2, 3}, 3, {1, 2, 3, 7}}, {{1}, 2, {1, 0, 7}},
    };
    for (const SCase& c : cases) {
        CStatisticsSeries series("x");
        // Each entry equals the current size, so these calls append exactly one value and add no
        // padding of their own.
        for (size_t i = 0; i < c.before.size(); ++i) series.SetValue(c.before[i], static_cast<int32_t>(i));
        series.SetValue(7, c.entry);
        EXPECT_EQ(series.GetData(), c.after) << c.entry;
    }
}

TEST_F(StatisticsSeriesTest, NamesakesOfDifferentOwnersKeepSeparateSeries) {
    StatisticsList list;
    const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
    // The two owners record in turn under one name. Matching by name alone would mix them into a
    // single series holding 10, 20, 11, 21.
    for (int32_t entry = 0; entry < 2; ++entry) {
        RecordStatistic(list, "Oda", 10 + entry, entry, red, 1);
        RecordStatistic(list, "Oda", 20 + entry, entry, red, 2);
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetData(), (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(list[1]->GetData(), (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(list[1]->GetOwner(), 2);
    EXPECT_FALSE(list[0]->GetColor().IsWhite());
    // A series of the name read without owner is taken over by the first owner that records under it.
    list.push_back(std::make_unique<CStatisticsSeries>("Ito"));
    list.back()->SetValue(4, 0);
    // The series without owner holds one value, so entry 1 is its next free index: 5 follows 4
    // without padding, and the list stays at three series.
    RecordStatistic(list, "Ito", 5, 1, red, 9);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->GetOwner(), 9);
    EXPECT_EQ(list[2]->GetData(), (std::vector<int32_t>{4, 5}));
    // A dynasty that first records at entry 5 starts with five zeros.
    RecordStatistic(list, "Hojo", 3, 5, red, 4);
    EXPECT_EQ(list[3]->GetData(), (std::vector<int32_t>{0, 0, 0, 0, 0, 3}));
}

TEST_F(StatisticsSeriesTest, SortPutsLongerSeriesThenGreaterLastValuesFirstAndEmptyOnesLast) {
    StatisticsList list;
    const auto add = [&list](const char* name, std::vector<int32_t> values) {
        list.push_back(std::make_unique<CStatisticsSeries>(name));
        for (size_t i = 0; i < values.size(); ++i) list.back()->SetValue(values[i], static_cast<int32_t>(i));
    };
    add("empty1", {});
    add("seven", {1, 2, 3, 7});
    add("ten", {1, 2, 3, 10});
    add("empty2", {});
    add("five", {9, 9, 9, 9, 1});
    // "five" comes first by its five values although its last one is only 1. "ten" and "seven"
    // both hold four, so the last values 10 and 7 decide. The empty series have no last value to
    // compare and keep the order they were added in.
    SortStatistics(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"five", "ten", "seven", "empty1", "empty2"}));
}

TEST_F(StatisticsSeriesTest, SaveFormRoundTripsAndAnEmptySeriesWritesNoData) {
    CStatisticsSeries empty("Oda");
    const std::string text = WriteText([&empty](CWriter& writer) { empty.WriteFields(writer); });
    EXPECT_EQ(text.find("data"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"Oda\""), std::string::npos) << text;
    EXPECT_NE(text.find("color="), std::string::npos) << text;

    CStatisticsSeries full("Kiriya");
    full.SetOwner(3);
    full.SetValue(4, 1);
    full.SetColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));
    // The same object goes through the text form and the binary form, and both must give back
    // equal fields. Its single value at entry 1 makes the data {0, 4}, so the padding zero has to
    // survive the save as well.
    for (const bool binary : {false, true}) {
        const CByteBuffer bytes =
            WriteToMemory(binary, [&full](CWriter& w) { w.WriteObject(TOKEN_STATISTICS, full); });
        std::unique_ptr<CParser> parser = ParserOver(bytes, binary);
        // The object was written under a key, so the parser steps onto that key before the block
        // is read.
        ASSERT_TRUE(parser->Next());
        CStatisticsSeries back;
        parser->ReadObject(back);
        EXPECT_EQ(back.GetName(), "Kiriya");
        EXPECT_EQ(back.GetOwner(), 3);
        EXPECT_EQ(back.GetData(), (std::vector<int32_t>{0, 4}));
        EXPECT_EQ(back.GetColor().ToArgb(), full.GetColor().ToArgb());
    }
    // An unknown key is reported and skipped; the keys after it are read.
    std::unique_ptr<CParser> parser = TextParser("name = \"A\" odd = { 1 } data = { 2 3 } }");
    CStatisticsSeries read;
    // This text starts inside the block, with neither key nor opening brace, so the object is read
    // without a step before it.
    parser->ReadObject(read);
    EXPECT_EQ(read.GetName(), "A");
    EXPECT_EQ(read.GetData(), (std::vector<int32_t>{2, 3}));
}

}  // namespace

namespace {

TEST_F(StatisticsSeriesTest, SeriesNoGameCouldWriteAreDroppedWithTheirLine) {
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    auto make = [](const std::string& name, int32_t owner, size_t values, int32_t line) {
        auto series = std::make_unique<CStatisticsSeries>(name);
        series->SetOwner(owner);
        for (size_t i = 0; i < values; ++i) series->SetValue(1, static_cast<int32_t>(i));
        series->SetReadLine(line);
        return series;
    };
    StatisticsList list;
    list.push_back(make("Asahara", 1, 3, 10));
    list.push_back(make("", 2, 1, 20));
    list.push_back(make("Mizusawa", 3, 4, 30));
    list.push_back(make("Asahara", 1, 2, 40));
    list.push_back(make("Asahara", 4, 3, 50));
    EXPECT_EQ(DropBadStatistics(list, 3, "save games/x.kdv"), 3);
    // The sink writes into the local vector, so it is taken out before that vector goes away.
    SetLogSink(nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Asahara", "Asahara"}));
    EXPECT_EQ(list[1]->GetOwner(), 4);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].m_text.find("save games/x.kdv : 20 has no name"), std::string::npos)
        << lines[0].m_text;
    EXPECT_NE(lines[1].m_text.find("\"Mizusawa\" in file save games/x.kdv : 30 holds more values"),
              std::string::npos)
        << lines[1].m_text;
    EXPECT_NE(lines[2].m_text.find(": 40 repeats"), std::string::npos) << lines[2].m_text;
    // A negative sample count leaves only empty series.
    list.push_back(make("Empty", 5, 0, 60));
    // The limit -1 acts as 0: both series with three values go and the empty one stays. A plain
    // comparison of its size 0 with -1 would have dropped it too.
    EXPECT_EQ(DropBadStatistics(list, -1, "f"), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Empty"}));
}

}  // namespace
