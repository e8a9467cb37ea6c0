// The localisation table: cutting the table text into keys and the texts of one language.
#include "brennagardlib/script/csvtable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads in binary mode so that carriage returns arrive unaltered; a later check expects the text
// "Short\r". A file that cannot be opened yields an empty string, not an error.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/localisation/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<CCsvRow> Rows(const CCsvTable& table) {
    std::vector<CCsvRow> rows;
    for (int row = 0; row < table.GetRowCount(); ++row) rows.push_back(table.GetRow(row));
    return rows;
}

struct SCutCase {
    const char* what;
    // A std::string built with an explicit length can hold the zero byte of the "bytes are kept"
    // case, whose text is 13 bytes long.
    std::string text;
    int language;
    std::vector<CCsvRow> rows;
};

TEST(CsvTableTest, CutsRowsAndLanguageCellsByPosition) {
    // Language n selects the cell after the nth ';', paired with the key in cell 0: "A;a1;a2;a3;x"
    // with language 2 gives {"A", "a2"}. A cell the row lacks gives an empty text. The last ';' of
    // the whole text decides which row is the last, so "A;a\n\nno semicolon\n\n" has one row.
    const std::vector<SCutCase> cases = {
        {"language cells by position", "A;a1;a2;a3;x\nB;b1;b2;b3;x\n", 2, {{"A", "a2"}, {"B", "b2"}}},
        {"the end marker is no language", "A;a1;x\n", 2, {{"A", "x"}}},
        {"the marker cell after the last language", "A;a1;a2;x\n", 3, {{"A", "x"}}},
        {"missing language cell", "A;a1\n", 3, {{"A", ""}}},
        {"carriage return stays in the last cell", "A;a1\r\nB;b1;x\r\n", 1, {{"A", "a1\r"}, {"B", "b1"}}},
        {"carriage return in the marker cell", "A;a1;x\r\n", 1, {{"A", "a1"}}},
        {"quotes are ordinary bytes", "\"A\";\"a;b\"\n", 1, {{"\"A\"", "\"a"}}},
        {"no header row", "CODE;ENGLISH;FRENCH;x\nK;k1;k2;x\n", 1, {{"CODE", "ENGLISH"}, {"K", "k1"}}},
        {"rows after the last row holding ';' are not read", "A;a\n\nno semicolon\n\n", 1, {{"A", "a"}}},
        {"a row without ';' before the last one is a key",
         "plain line\r\nA;a\n",
         1,
         {{"plain line\r", ""}, {"A", "a"}}},
        {"empty rows before the last one", "A;a\n\nB;b", 1, {{"A", "a"}, {"", ""}, {"B", "b"}}},
        {"last row without a newline", "A;a\nB;b", 1, {{"A", "a"}, {"B", "b"}}},
        {"language 0 makes the key its text", "A;a1;x\nB;b1;x\n", 0, {{"A", "A"}, {"B", "B"}}},
        {"empty key", ";a1;x\n", 1, {{"", "a1"}}},
        {"no ';' at all", "just text\nmore\n", 1, {}},
        {"empty text", "", 1, {}},
        {"bytes are kept",
         std::string("K\xA7;\xA7Y\x80\xBD~\0z;x\n", 13),
         1,
         {{"K\xA7", std::string("\xA7Y\x80\xBD~\0z", 7)}}},
        {"a language beyond the row's cells", "A;a1;x\n", 13, {{"A", ""}}},
        {"a negative language", "A;a1;x\n", -1, {{"A", ""}}},
    };
    for (const SCutCase& c : cases) {
        const CCsvTable table(c.text, c.language);
        EXPECT_EQ(Rows(table), c.rows) << c.what;
    }
}

TEST(CsvTableTest, CellsOutOfRangeAreEmpty) {
    const CCsvTable table("A;a\nB;b\n", 1);
    ASSERT_EQ(table.GetRowCount(), 2);
    // The column comes first, then the row. Column 0 is the key and column 1 the text of the
    // chosen language, so column 2 is already out of range.
    EXPECT_EQ(table.GetCell(0, 1), "B");
    EXPECT_EQ(table.GetCell(1, 1), "b");
    EXPECT_EQ(table.GetCell(2, 0), "");
    EXPECT_EQ(table.GetCell(-1, 0), "");
    EXPECT_EQ(table.GetCell(0, 2), "");
    EXPECT_EQ(table.GetCell(1, -1), "");
    EXPECT_EQ(table.GetRow(5), CCsvRow("", ""));
    // A null pointer is accepted together with length 0 and gives a table without rows.
    const CCsvTable fromBytes(nullptr, 0, 1);
    EXPECT_EQ(fromBytes.GetRowCount(), 0);
}

TEST(CsvTableTest, CutsTheFixtureFilesForEachLanguage) {
    // The two files are joined with nothing between them, so the row numbers below run on from the
    // first file into the second.
    const std::string text = ReadFixture("texts_a.csv") + ReadFixture("texts_b.csv");
    ASSERT_FALSE(text.empty());
    const CCsvTable english(text, 1);
    const CCsvTable french(text, 2);
    const CCsvTable finnish(text, 13);
    ASSERT_EQ(english.GetRowCount(), 13);
    EXPECT_EQ(english.GetRow(0), CCsvRow("#CODE", "ENGLISH"));
    EXPECT_EQ(finnish.GetRow(0), CCsvRow("#CODE", "FINNISH"));
    EXPECT_EQ(english.GetRow(2), CCsvRow("GOLD", "\xA7YGold\xA7W"));
    EXPECT_EQ(french.GetRow(3), CCsvRow("CAFE", "Caf\xE9"));
    // The literal is split because a hex escape takes in every hex digit that follows: "\xE9e"
    // would be read as one escape.
    EXPECT_EQ(french.GetRow(4), CCsvRow("SWORD",
                                        "\xE9p\xE9"
                                        "e\xBDSINGULAR~\xE9p\xE9"
                                        "es\xBDPLURAL"));
    EXPECT_EQ(finnish.GetRow(1), CCsvRow("GREETING", ""));
    // This row ends after its English cell. That cell therefore keeps the carriage return, while
    // the French cell does not exist and reads as empty.
    EXPECT_EQ(english.GetRow(9), CCsvRow("SHORT_ROW", "Short\r"));
    EXPECT_EQ(french.GetRow(9), CCsvRow("SHORT_ROW", ""));
    EXPECT_EQ(english.GetRow(12), CCsvRow("FAREWELL", "Goodbye"));
}

TEST(CsvTableTest, CutsALargeTableInOnePass) {
    std::string text;
    const int rows = 200000;
    // The carriage return lands in the marker cell, so the text of the last row is exactly "text
    // 199999".
    for (int i = 0; i < rows; ++i)
        text += "KEY_" + std::to_string(i) + ";text " + std::to_string(i) + ";;;x\r\n";
    const CCsvTable table(text, 1);
    ASSERT_EQ(table.GetRowCount(), rows);
    EXPECT_EQ(table.GetRow(rows - 1), CCsvRow("KEY_199999", "text 199999"));
}

}  // namespace
