// Screenshots on the null back end: the cleared back buffer saved as numbered BMP files that read back
// equal; and 8-bit images saved with their colour table.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/memoryfile.h"
#include "tests/graphics/nullgraphics.h"
#include "tests/support/bytes.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder named after it, on top of the null graphics set-up. The
// graphics themselves are made by the test's own call to Create().
class ScreenshotTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        // One folder per test: CTest runs the tests of a suite side by side.
        m_directory =
            fs::temp_directory_path() / (std::string("screenshot_test_") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left; an old screenshot1.bmp would shift the
        // numbers the tests expect. The folder is only removed, not created, so a test that needs
        // it must make it.
        fs::remove_all(m_directory);
    }
    void TearDown() override {
        // The folder goes first and the base last, the reverse of SetUp.
        fs::remove_all(m_directory);
        NullGraphicsTest::TearDown();
    }
    fs::path m_directory;
};

TEST_F(ScreenshotTest, BackBufferIsSavedUnderTheNextFreeNumberAndReadsBackEqual) {
    Create();
    // One colour fills the whole buffer and nothing is drawn afterwards, so both screenshots and
    // the later capture must hold the same pixels.
    Device().Clear(0, nullptr, platform::CLEAR_TARGET, platform::MakeArgb(255, 200, 100, 50), 1.0f, 0);
    const std::string first = m_graphics->SaveScreenshot((m_directory / "Screenshots").string());
    const std::string second = m_graphics->SaveScreenshot((m_directory / "Screenshots").string());
    EXPECT_EQ(fs::path(first).filename(), "screenshot1.bmp");
    EXPECT_EQ(fs::path(second).filename(), "screenshot2.bmp");

    // The captured bitmap belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CBitmap> captured(m_graphics->CaptureBackBuffer());
    ASSERT_TRUE(captured);
    CDiscFile file(second, 0, false, "");
    CBitmap loaded;
    ASSERT_TRUE(loaded.Load(file, false));
    int32_t width = 0, height = 0;
    m_graphics->GetResolution(width, height);
    ASSERT_EQ(loaded.GetWidth(), width);
    ASSERT_EQ(loaded.GetHeight(), height);
    // The comparison below counts three bytes per pixel, so the depth has to be settled first.
    ASSERT_EQ(loaded.GetBitsPerPixel(), 24);
    // Rows are compared one by one, each bitmap stepping by its own row size, and only over width
    // * 3 bytes, which leaves any padding out.
    for (int32_t row = 0; row < height; ++row) {
        ASSERT_EQ(0, std::memcmp(loaded.GetPixels() + row * loaded.GetRowSize(),
                                 captured->GetPixels() + row * captured->GetRowSize(),
                                 static_cast<size_t>(width) * 3))
            << "row " << row;
    }
    // Blue, green, red of the clear colour.
    EXPECT_EQ(captured->GetPixels()[0], 50);
    EXPECT_EQ(captured->GetPixels()[2], 200);
}

TEST_F(ScreenshotTest, UnwritableDirectoryIsLoggedAndGivesNoPath) {
    Create();
    fs::create_directories(m_directory);
    // A regular file stands where a parent folder is needed, so "Screenshots" cannot be created
    // beneath it.
    const fs::path blocker = m_directory / "file";
    { std::ofstream(blocker.string()) << "x"; }
    EXPECT_EQ(m_graphics->SaveScreenshot((blocker / "Screenshots").string()), "");
    bool logged = false;
    for (const SLogLine& line : m_lines)
        logged = logged || line.m_text.find("Could not save the screenshot") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(BitmapColourTableTest, EightBitImageIsSavedWithItsColourTableAndReadsBackEqual) {
    // Three pixels of 8 bits make rows of 3 bytes in memory but 4 in the file, so the padding is
    // exercised as well.
    CBitmap image(3, 2, 8);
    for (int32_t i = 0; i < 6; ++i) image.GetPixels()[i] = static_cast<uint8_t>(i * 40);
    uint32_t colours[256];
    // Red rises, green falls and blue stays at 7, so swapped channels would show. Entry 1 is
    // 0x0001FE07, stored at byte 54 + 4 * 1 = 58 of the file.
    for (uint32_t i = 0; i < 256; ++i) colours[i] = (i << 16) | ((255 - i) << 8) | 7;
    image.SetColourTable(colours, 256);

    CByteBuffer buffer;
    CMemoryFile out(&buffer, true, CFile::MODE_BINARY, false);
    image.Save(out);
    const std::string bytes = BytesOf(buffer);
    // Headers, 1024 bytes of table, two rows of 4 bytes; the pixels start after the table.
    ASSERT_EQ(bytes.size(), 54u + 1024u + 8u);
    // The pixel offset is stored low byte first: 54 + 1024 = 1078. The file size, at byte 2, adds
    // the 8 pixel bytes: 1086.
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8), 1078);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]) | (static_cast<uint8_t>(bytes[3]) << 8), 1086);
    // Entry 1 as blue, green, red, 0.
    EXPECT_EQ(bytes.substr(58, 4), std::string("\x07\xFE\x01\x00", 4));

    CByteBuffer copy = BufferOf(bytes);
    CMemoryFile in(&copy, false, CFile::MODE_BINARY, false);
    CBitmap loaded;
    ASSERT_TRUE(loaded.Load(in, false));
    ASSERT_EQ(loaded.GetColourTableSize(), 256);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(loaded.GetColourTableEntry(i), colours[i]) << i;
    // The loaded image steps by its own row size and the original by 3, so the two need not share
    // a row layout.
    for (int32_t row = 0; row < 2; ++row)
        EXPECT_EQ(
            0, std::memcmp(loaded.GetPixels() + row * loaded.GetRowSize(), image.GetPixels() + row * 3, 3));

    // Without a table of its own an image is saved as a grey ramp.
    CBitmap grey(1, 1, 8);
    CByteBuffer greyBuffer;
    CMemoryFile greyOut(&greyBuffer, true, CFile::MODE_BINARY, false);
    grey.Save(greyOut);
    // Entry 200 starts at 54 + 800 = 854 and holds 200, or 0xC8, in all three channels. The
    // explicit length 4 keeps the final zero byte in the string.
    EXPECT_EQ(BytesOf(greyBuffer).substr(54 + 4 * 200, 4), std::string("\xC8\xC8\xC8\x00", 4));
}

}  // namespace
