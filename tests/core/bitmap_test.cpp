// CBitmap and CTarnBitmap: reading and writing BMP files through a file object.
#include "brennagardlib/core/bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "tests/support/bytes.h"
#include "tests/support/recordinglogsink.h"

namespace {

void Put16(std::string& data, size_t at, uint32_t v) {
    data[at] = static_cast<char>(v & 0xFF);
    data[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The two headers of a BMP: type "BM", the given depth, compression and pixel data offset.
std::string Headers(int32_t width, int32_t height, int32_t bits, uint32_t compression, uint32_t offset) {
    std::string data(54, '\0');
    data[0] = 'B';
    data[1] = 'M';
    Put32(data, 10, offset);
    Put32(data, 14, 40);
    Put32(data, 18, static_cast<uint32_t>(width));
    Put32(data, 22, static_cast<uint32_t>(height));
    Put16(data, 26, 1);
    Put16(data, 28, static_cast<uint32_t>(bits));
    Put32(data, 30, compression);
    return data;
}

// File rows: row i holds bytes value(i, k) for k in 0 .. rowBytes - 1.
std::string Rows(int32_t height, int32_t rowBytes, const std::function<uint8_t(int32_t, int32_t)>& value) {
    std::string data;
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t k = 0; k < rowBytes; ++k) data.push_back(static_cast<char>(value(i, k)));
    }
    return data;
}

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    // A memory file over the bytes (kept alive by the fixture).
    CMemoryFile& FileOf(const std::string& bytes) {
        m_buffers.emplace_back(new CByteBuffer(BufferOf(bytes)));
        m_files.emplace_back(new CMemoryFile(m_buffers.back().get(), false, CFile::MODE_BINARY, false));
        return *m_files.back();
    }
    bool Logged(uint32_t category, const std::string& text) const {
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category && line.m_text == text + "\n") return true;
        }
        return false;
    }

    std::vector<SLogLine> m_lines;
    std::vector<std::unique_ptr<CByteBuffer>> m_buffers;
    std::vector<std::unique_ptr<CMemoryFile>> m_files;
};

}  // namespace

TEST_F(BitmapTest, TarnBitmapKeepsFileRowOrderAndReads24BitDataRightAfterTheHeaders) {
    // Width 2, 24 bits: 6 pixel bytes and 2 padding bytes per file row. The offset field says 100,
    // which 24-bit files ignore.
    std::string file =
        Headers(2, 3, 24, 0, 100) + Rows(3, 8, [](int32_t i, int32_t k) { return i * 10 + k; });
    CTarnBitmap bitmap(FileOf(file));
    ASSERT_TRUE(bitmap.HasPixelData());
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 24);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
    EXPECT_EQ(bitmap.GetRowSize(), 6);
    // Pixel (1, 2): bytes 3..5 of file row 2.
    const uint8_t* pixel = bitmap.GetPixels() + 1 * 3 + 2 * bitmap.GetRowSize();
    EXPECT_EQ(pixel[0], 23);
    EXPECT_EQ(pixel[2], 25);
}

TEST_F(BitmapTest, EightBitDataIsReadFromTheDataOffset) {
    std::string file = Headers(5, 2, 8, 0, 54 + 1024) + std::string(1024, '\x7F') +
                       Rows(2, 8, [](int32_t i, int32_t k) { return 100 + i * 10 + k; });
    CTarnBitmap bitmap(FileOf(file));
    ASSERT_TRUE(bitmap.HasPixelData());
    EXPECT_EQ(bitmap.GetByteAt(0, 0, -1), 100);
    EXPECT_EQ(bitmap.GetByteAt(4, 1, -1), 114);
    EXPECT_EQ(bitmap.GetByteAt(5, 1, -1), -1);
    EXPECT_EQ(bitmap.GetByteAt(0, -1, -1), -1);
}

TEST_F(BitmapTest, UnsupportedOrBrokenFilesAreRefused) {
    struct SCase {
        const char* name;
        std::string file;
        uint32_t category;
        const char* log;
    };
    const SCase cases[] = {
        {"32 bits", Headers(2, 2, 32, 0, 54) + std::string(16, '\0'), 4096,
         "We do not support bitdepth at 32"},
        {"not a bitmap", "XX" + Headers(2, 2, 24, 0, 54).substr(2), 0, nullptr},
        {"short header", Headers(2, 2, 24, 0, 54).substr(0, 30), 0, nullptr},
        {"negative height", Headers(2, -2, 24, 0, 54) + std::string(16, '\0'), 4096,
         "Bitmap size 2 x -2 is not supported."},
        {"huge", Headers(100000, 100000, 24, 0, 54), 4096, "Bitmap size 100000 x 100000 is not supported."},
        {"other compression", Headers(2, 2, 8, 3, 54) + std::string(16, '\0'), 0, nullptr},
    };
    for (const SCase& c : cases) {
        m_lines.clear();
        CTarnBitmap bitmap(FileOf(c.file));
        EXPECT_FALSE(bitmap.HasPixelData()) << c.name;
        if (c.log) {
            EXPECT_TRUE(Logged(c.category, c.log)) << c.name;
        }
        EXPECT_EQ(bitmap.GetByteAt(0, 0, -1), -1) << c.name;
    }
    CBitmap plain;
    EXPECT_FALSE(plain.Load(FileOf(Headers(2, 2, 32, 0, 54)), false));
    EXPECT_TRUE(Logged(257, "We do not support bitdepth at 32"));
    uint8_t buffer[64];
    EXPECT_FALSE(plain.ReadPixels(FileOf("XX" + Headers(2, 2, 24, 0, 54).substr(2)), buffer, 8, false));
    EXPECT_TRUE(Logged(257, "Attempting to load an illegal bitmap-type with a corrupt header."));
}

TEST_F(BitmapTest, PixelDataShorterThanTheHeaderSaysIsRefusedBeforeAnyRowIsRead) {
    // Per depth a width whose file rows are padded: 1 bit 9 pixels (4 bytes), 8 bits 5 (8), 16 bits 3 (8)
    // and 24 bits 2 (8); three rows, with the pixel data one byte short, exact, or five bytes long. A
    // 24-bit file's data starts right after the headers although its offset field says 100.
    const struct {
        int32_t bits, width, fileRow;
        uint32_t offset;
    } depths[] = {{1, 9, 4, 54}, {8, 5, 8, 54}, {16, 3, 8, 54}, {24, 2, 8, 100}};
    for (const auto& depth : depths) {
        for (int32_t extra : {-1, 0, 5}) {
            const std::string file =
                Headers(depth.width, 3, depth.bits, 0, depth.offset) +
                Rows(1, 3 * depth.fileRow + extra, [](int32_t, int32_t k) { return 1 + k; });
            const std::string name = std::to_string(depth.bits) + " bits, " + std::to_string(extra);
            const std::string refusal = "Bitmap in memory: its " + std::to_string(depth.width) +
                                        " x 3 pixels of " + std::to_string(depth.bits) +
                                        " bits end at byte " + std::to_string(54 + 3 * depth.fileRow) +
                                        ", past the end of the file at byte " +
                                        std::to_string(54 + 3 * depth.fileRow + extra) + "; refused.";
            for (bool keepFileOrder : {false, true}) {
                m_lines.clear();
                CBitmap bitmap;
                EXPECT_EQ(bitmap.Load(FileOf(file), keepFileOrder), extra >= 0) << name;
                EXPECT_EQ(Logged(257, refusal), extra < 0) << name;
            }
            m_lines.clear();
            CTarnBitmap tarn(FileOf(file));
            EXPECT_EQ(tarn.HasPixelData(), extra >= 0) << name;
            EXPECT_EQ(Logged(4096, refusal), extra < 0) << name;
            // Nothing of a refused file is read: not even its complete first row.
            if (extra < 0) {
                EXPECT_EQ(tarn.GetByteAt(0, 0, -1), 0) << name;
            }
        }
    }
}

TEST_F(BitmapTest, TarnBitmapLeavesRle8PixelsUnread) {
    std::string file = Headers(4, 2, 8, 1, 54) + std::string("\x04\x05\x00\x00\x04\x06\x00\x01", 8);
    CTarnBitmap bitmap(FileOf(file));
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_FALSE(bitmap.HasPixelData());
    EXPECT_EQ(bitmap.GetByteAt(0, 0, -1), 0);
}

TEST_F(BitmapTest, BitmapDecodesRle8TopRowFirstAndStaysInsideTheImage) {
    // Row 0 of the file (the bottom picture row): a run of 2 x 7, a literal of 3 bytes (padded to 4),
    // end of line; row 1: a delta of (1, 0), a run of 9 x 8 that overruns the row, end of picture.
    const std::string rle("\x02\x07\x00\x03\x01\x02\x03\x00\x00\x00\x00\x02\x01\x00\x09\x08\x00\x01", 18);
    std::string file = Headers(5, 2, 8, 1, 54) + rle;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(FileOf(file), false));
    const int32_t r = bitmap.GetRowSize();
    const uint8_t* p = bitmap.GetPixels();
    // The last memory row holds the file's first row.
    EXPECT_EQ(std::vector<int>(p + r, p + r + 5), std::vector<int>({7, 7, 1, 2, 3}));
    EXPECT_EQ(std::vector<int>(p, p + 5), std::vector<int>({0, 8, 8, 8, 8}));
    // A delta far outside the image and a run past the buffer write nothing outside it.
    std::string hostile =
        Headers(2, 2, 8, 1, 54) + std::string("\x00\x02\xFF\xFF\xFF\x01\x00\x00\xFF\x03", 10);
    CBitmap other;
    EXPECT_TRUE(other.Load(FileOf(hostile), false));
}

TEST_F(BitmapTest, BitmapLoadTurnsRowsTopDownUnlessAskedToKeepThem) {
    std::string file = Headers(1, 3, 8, 0, 54) + Rows(3, 4, [](int32_t i, int32_t) { return 1 + i; });
    CBitmap topDown;
    ASSERT_TRUE(topDown.Load(FileOf(file), false));
    EXPECT_EQ(topDown.GetPixels()[0], 3);
    EXPECT_EQ(topDown.GetPixels()[2 * topDown.GetRowSize()], 1);
    CBitmap kept;
    ASSERT_TRUE(kept.Load(FileOf(file), true));
    EXPECT_EQ(kept.GetPixels()[0], 1);
}

TEST_F(BitmapTest, SavedImagePadsRowsAndWritesTheLastMemoryRowFirst) {
    CBitmap image(3, 2, 24);
    ASSERT_NE(image.GetPixels(), nullptr);
    for (int32_t i = 0; i < 18; ++i) image.GetPixels()[i] = static_cast<uint8_t>(i + 1);
    CByteBuffer buffer;
    CMemoryFile out(&buffer, true, CFile::MODE_BINARY, false);
    image.Save(out);
    const std::string bytes = BytesOf(buffer);
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 78);
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54);
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
    EXPECT_EQ(static_cast<uint8_t>(bytes[38]), 2834 & 0xFF);
    // First file row: memory row 1 (bytes 10..18), then three zero bytes.
    EXPECT_EQ(static_cast<uint8_t>(bytes[54]), 10);
    EXPECT_EQ(static_cast<uint8_t>(bytes[62]), 18);
    EXPECT_EQ(bytes.substr(63, 3), std::string(3, '\0'));
    EXPECT_EQ(static_cast<uint8_t>(bytes[66]), 1);

    // Read back in file order: the same bytes as the image held, bottom row first.
    CTarnBitmap back(FileOf(bytes));
    ASSERT_TRUE(back.HasPixelData());
    EXPECT_EQ(back.GetPixels()[0], 10);
    EXPECT_EQ(back.GetPixels()[back.GetRowSize()], 1);

    CBitmap bad(3, 2, 12);
    EXPECT_EQ(bad.GetPixels(), nullptr);
    EXPECT_TRUE(Logged(257, "Illegal bitdepth"));
}

TEST_F(BitmapTest, OneBitImageIsSavedWithoutReadingPastItsRows) {
    // A 1-bit image: rows of (width + 7) / 8 bytes in memory; saving writes 4 bytes a pixel.
    std::string file =
        Headers(9, 2, 1, 0, 62) + std::string(8, '\0') + Rows(2, 4, [](int32_t, int32_t) { return 0xFF; });
    CBitmap image;
    ASSERT_TRUE(image.Load(FileOf(file), true));
    EXPECT_EQ(image.GetRowSize(), 1);
    CByteBuffer buffer;
    CMemoryFile out(&buffer, true, CFile::MODE_BINARY, false);
    image.Save(out);
    EXPECT_EQ(buffer.GetSize(), 54u + 2u * 36u);
}
