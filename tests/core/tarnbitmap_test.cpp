// CTarnBitmap: a 1-bit picture narrower than 8 pixels keeps every row it reports.
#include "brennagardlib/core/tarnbitmap.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"

namespace {

void Put32(std::string& data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TEST(TarnBitmapTest, NarrowOneBitPictureHoldsAllItsRows) {
    // 5 x 3 pixels, 1 bit: each file row is 4 bytes, its first byte 0x11, 0x22, 0x33.
    std::string data(54, '\0');
    data[0] = 'B';
    data[1] = 'M';
    Put32(data, 10, 54);
    Put32(data, 14, 40);
    Put32(data, 18, 5);
    Put32(data, 22, 3);
    data[26] = 1;
    data[28] = 1;
    for (int row = 0; row < 3; ++row) data += std::string{static_cast<char>(0x11 * (row + 1)), 0, 0, 0};
    CByteBuffer buffer;
    buffer.AppendString(data);
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY, false);

    CTarnBitmap bitmap(file);
    ASSERT_TRUE(bitmap.HasPixelData());
    ASSERT_EQ(bitmap.GetHeight(), 3);
    // Every row the image reports lies inside its pixels.
    EXPECT_LE(static_cast<int64_t>(bitmap.GetRowSize()) * bitmap.GetHeight(), bitmap.GetPixelBufferSize());
    for (int row = 0; row < 3; ++row) EXPECT_EQ(bitmap.GetByteAt(0, row, -1), 0x11 * (row + 1)) << row;
}
