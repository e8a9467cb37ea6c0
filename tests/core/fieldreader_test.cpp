// CFieldReader: ";"-separated fields, line ends and the leading-number conversion.
#include "brennagardlib/core/fieldreader.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/plainfile.h"

TEST(FieldReaderTest, FieldsEndAtSeparatorsAndLineEnds) {
    // The text is cleared between reads so that a leftover from the previous field can't pass as
    // the new one.
    CPlainFile file("a;bc\r\n;d\nlast");
    CFieldReader reader(file);
    std::string text;
    EXPECT_TRUE(reader.ReadField(text));
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(reader.IsAtLineStart());
    text.clear();
    EXPECT_TRUE(reader.ReadField(text));
    // The carriage return belongs to the line end and must not appear in the field.
    EXPECT_EQ(text, "bc");
    EXPECT_TRUE(reader.IsAtLineStart());
    text.clear();
    // The second line starts with a separator, so its first field is empty, yet the read succeeds.
    EXPECT_TRUE(reader.ReadField(text));
    EXPECT_EQ(text, "");
    text.clear();
    EXPECT_TRUE(reader.ReadField(text));
    EXPECT_EQ(text, "d");
    text.clear();
    // False means that the file ended this field, not that there was none: "last" is still
    // delivered.
    EXPECT_FALSE(reader.ReadField(text));
    EXPECT_EQ(text, "last");
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(FieldReaderTest, ReadIntKeepsTheValueAtTheEndOfTheFile) {
    CPlainFile file("12;x\n");
    CFieldReader reader(file);
    int32_t value = 5;
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(reader.ReadInt(value));
    // A field without a leading number stores 0, replacing the 12.
    EXPECT_EQ(value, 0);
    value = 7;
    // Nothing is left to read, so the caller's value stays as it was, unlike the unreadable field
    // above.
    EXPECT_FALSE(reader.ReadInt(value));
    EXPECT_EQ(value, 7);
}

TEST(FieldReaderTest, SkipLinesStopsAtTheEnd) {
    CPlainFile file("head;er\n1;2\n3");
    CFieldReader reader(file);
    EXPECT_TRUE(reader.SkipLines(1));
    int32_t value = 0;
    reader.ReadInt(value);
    EXPECT_EQ(value, 1);
    // Reading "1" stopped inside the line, so skipping one line drops just its rest, "2".
    EXPECT_TRUE(reader.SkipLines(1));
    reader.ReadInt(value);
    // A number ended by the end of the file is still stored.
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(reader.SkipLines(1));
}

TEST(FieldReaderTest, LeadingNumberConversion) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42},
                 {"42abc", 42},
                 {" -7", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"-", 0},
                 {"12 34", 12},
                 {"\t9", 9},
                 {"007", 7},
                 {"2147483647", INT32_MAX},
                 {"99999999999", INT32_MAX},
                 {"-2147483648", INT32_MIN},
                 {"-99999999999999999999", INT32_MIN}};
    // Blanks and tabs in front are skipped, one sign is accepted, and the digits end at the first
    // other character. Values out of range stop at the nearest limit; the last case is too long
    // even for 64 bits, so the limit must hold while digits are being added.
    for (const auto& c : cases) EXPECT_EQ(CFieldReader::LeadingNumber(c.text), c.value) << c.text;
}
