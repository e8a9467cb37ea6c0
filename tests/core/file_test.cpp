// The Windows-1252 to UTF-16 mapping shared by the UTF-16 writers of the files.
#include "brennagardlib/core/file.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileTest, Windows1252BytesMapToTheirUnicodeUnits) {
    const struct {
        uint8_t byte;
        uint16_t unit;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F},                                  // ASCII unchanged
        {0x80, 0x20AC}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9F, 0x0178},  // the 0x80 row
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},  // undefined bytes
        {0xA0, 0x00A0}, {0xA7, 0x00A7}, {0xE9, 0x00E9}, {0xFF, 0x00FF},  // Latin-1 half: same code point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFile::Windows1252ToUtf16(c.byte), c.unit) << "byte " << int(c.byte);
    }
}

TEST(FileTest, Utf16TextIsLittleEndianWithoutSignExtension) {
    EXPECT_EQ(CFile::ToUtf16LittleEndian(""), "");
    EXPECT_EQ(CFile::ToUtf16LittleEndian(std::string("a\x80\xFF", 3)), std::string("a\0\xAC\x20\xFF\0", 6));
}
