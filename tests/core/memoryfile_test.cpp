// The memory file over a byte buffer: writes, character and block reads, UTF-16 marks and ownership.
#include "brennagardlib/core/memoryfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "tests/support/bytes.h"

// Checks CMemoryFile by opening it over a CByteBuffer and comparing the bytes, the position and
// the line counter after each kind of access. The constructor takes the buffer, a write flag, the
// mode and an ownership flag. The position is shared by reads and writes, so a test that writes
// has to rewind before it can read its bytes back. In UTF-16 mode the constructor itself touches
// the buffer: it appends a mark when writing and skips one when reading.
TEST(MemoryFileTest, WritesAppendAndAdvanceThePosition) {
    CByteBuffer buffer;
    CMemoryFile file(&buffer, true, CFile::MODE_BINARY, false);
    EXPECT_TRUE(file.IsBinary());
    file.WriteString("abc");
    file.WriteLong(-2);
    file.WriteByte(0x80);
    file.WriteData("xyz", 3);
    file.WriteData("xyz", 0);
    // Strings go in without a terminator and a long takes four bytes, so 3 + 4 + 1 + 3 = 11; the
    // write of length 0 adds nothing.
    EXPECT_EQ(file.GetPosition(), 3 + 4 + 1 + 3);
    EXPECT_EQ(file.GetSize(), 11);
    // The long is stored low byte first: -2 is 0xFFFFFFFE and becomes FE FF FF FF.
    EXPECT_EQ(BytesOf(buffer), std::string("abc\xFE\xFF\xFF\xFF\x80xyz", 11));
    EXPECT_FALSE(file.HasMore());
    EXPECT_TRUE(file.Rewind());
    char block[3];
    ASSERT_TRUE(file.Read(block, 3));
    EXPECT_EQ(std::string(block, 3), "abc");
    // Seek is refused even for a position inside the buffer, so Rewind is the way back to the
    // start.
    EXPECT_FALSE(file.Seek(0));
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(file.GetChecksum(-1), 0u);
}

TEST(MemoryFileTest, CharactersThenTheEndForEverUntilRewind) {
    CByteBuffer buffer = BufferOf("a\n\xFF");
    CMemoryFile file(&buffer, false, CFile::MODE_TEXT, false);
    EXPECT_FALSE(file.IsBinary());
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), 0xFF);  // a byte, not the end
    // The single newline read has moved the counter to 2.
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_FALSE(file.HasMore());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    // Reads at the end still advance the position: 3 characters plus 5 ends give 8, although the
    // buffer holds 3 bytes.
    EXPECT_EQ(file.GetPosition(), 8);
    char block[1];
    EXPECT_FALSE(file.Read(block, 0));  // past the end even for nothing
    EXPECT_TRUE(file.Rewind());
    EXPECT_TRUE(file.HasMore());
    EXPECT_TRUE(file.Read(block, 1));
    EXPECT_EQ(block[0], 'a');
    EXPECT_EQ(file.GetLine(), 2);  // Rewind keeps the line counter
}

TEST(MemoryFileTest, UnreadCharGivesBackOneCharacter) {
    CByteBuffer buffer = BufferOf("ab");
    CMemoryFile file(&buffer, false, CFile::MODE_TEXT, false);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_FALSE(file.HasMore());
    // HasMore follows the position, so stepping back over 'b' makes it true again.
    file.UnreadChar();
    EXPECT_TRUE(file.HasMore());
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_FALSE(file.HasMore());
}

TEST(MemoryFileTest, BlockReadsStayInsideTheBuffer) {
    CByteBuffer buffer = BufferOf("0123456789");
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY, false);
    char block[16] = {};
    EXPECT_FALSE(file.Read(block, 11));
    // These lengths catch careless range arithmetic: taken as signed values they are -1 and -4,
    // which would pass a plain "fits in the rest" comparison.
    EXPECT_FALSE(file.Read(block, SIZE_MAX));
    EXPECT_FALSE(file.Read(block, SIZE_MAX - 3));
    // A refused read leaves the position alone, so the next one still starts at '0'.
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(file.Read(block, 4));
    EXPECT_TRUE(file.Read(block, 6));
    // 4 + 6 reaches the end exactly. Each read fills the block from its start, so the second one
    // overwrites "0123".
    EXPECT_EQ(std::string(block, 6), "456789");
    EXPECT_TRUE(file.Read(block, 0));  // nothing, at the end
    EXPECT_FALSE(file.Read(block, 1));
}

TEST(MemoryFileTest, ReadAllCopiesTheWholeBuffer) {
    CByteBuffer buffer = BufferOf("hello");
    CMemoryFile file(&buffer, false, CFile::MODE_TEXT, false);
    file.ReadChar();
    file.ReadChar();
    CByteBuffer target = BufferOf("old content");
    target.SetName("old");
    ASSERT_TRUE(file.ReadAll(target));
    EXPECT_EQ(BytesOf(target), "hello");
    EXPECT_EQ(target.GetName(), "");
    // ReadAll copies from the start of the buffer whatever the position is, then adds the full
    // size to it: 2 characters read + 5 = 7.
    EXPECT_EQ(file.GetPosition(), 7);

    // Source and target are the same object here, so emptying the target before copying would lose
    // the content.
    ASSERT_TRUE(file.ReadAll(buffer));  // into its own buffer
    EXPECT_EQ(BytesOf(buffer), "hello");
}

TEST(MemoryFileTest, Utf16ReadingSkipsAMarkInEitherOrder) {
    // Either mark is skipped, but the byte order is not applied: ReadChar gives the single byte at
    // position 2, which is 'a' after FF FE and 0 after FE FF. Without a full two-byte mark the
    // file is not UTF-16 and reading starts at 0.
    const struct {
        // Content with zero bytes needs the explicit length, or the string would stop at the first
        // zero.
        std::string bytes;
        bool utf16;
        int first;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         true, 'a'},
        {std::string("\xFE\xFF\0a", 4), true, 0},
        {"ab", false, 'a'},
        {"a", false, 'a'},
        {"", false, CFile::END_OF_FILE},
    };
    for (const auto& c : cases) {
        CByteBuffer buffer = BufferOf(c.bytes);
        CMemoryFile file(&buffer, false, CFile::MODE_UTF16, false);
        EXPECT_EQ(file.IsUtf16(), c.utf16) << c.bytes;
        EXPECT_EQ(file.GetPosition(), c.utf16 ? 2 : 0) << c.bytes;
        EXPECT_EQ(file.ReadChar(), c.first) << c.bytes;
    }
}

TEST(MemoryFileTest, Utf16WritingAppendsMarkAndWindows1252Units) {
    CByteBuffer buffer;
    CMemoryFile file(&buffer, true, CFile::MODE_UTF16, false);
    EXPECT_EQ(file.GetPosition(), 2);
    // Each Windows-1252 character becomes one 16-bit unit, low byte first. 0x80 is the euro sign,
    // U+20AC, stored as AC 20. Mark and text give 2 + 3 * 2 = 8 bytes.
    file.WriteString(std::string("A\x80\xE9", 3));
    EXPECT_EQ(file.GetPosition(), 8);
    EXPECT_EQ(BytesOf(buffer), std::string("\xFF\xFE"
                                           "A\0"
                                           "\xAC\x20"
                                           "\xE9\0",
                                           8));
}

TEST(MemoryFileTest, Utf16WithoutABufferCannotOpen) {
    try {
        // The constructor throws, so FAIL is reached only if it returns normally.
        CMemoryFile file(nullptr, true, CFile::MODE_UTF16, true);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetFile(), "memoryfile");
        EXPECT_EQ(e.GetDescriptionText(), "Could not open file Memfile");
    }
}

TEST(MemoryFileTest, WithoutABufferNothingIsReadOrWritten) {
    // Unlike UTF-16 mode, text mode accepts a null buffer; reads then report the end and writes
    // are dropped.
    CMemoryFile file(nullptr, true, CFile::MODE_TEXT, false);
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    char block[2];
    EXPECT_FALSE(file.Read(block, 2));
    CByteBuffer target;
    EXPECT_FALSE(file.ReadAll(target));
    EXPECT_FALSE(file.HasMore());
    EXPECT_EQ(file.GetSize(), 0);
    file.WriteString("abc");
    file.WriteLong(1);
    EXPECT_EQ(file.GetSize(), 0);
}

TEST(MemoryFileTest, OwnedBufferGoesWithTheFile) {
    CByteBuffer kept = BufferOf("x");
    { CMemoryFile file(&kept, true, CFile::MODE_BINARY, false); }
    EXPECT_EQ(BytesOf(kept), "x");

    // Owned: deleted with the file (a leak or a double delete shows under the sanitizers).
    CMemoryFile* file = new CMemoryFile(new CByteBuffer(BufferOf("y")), true, CFile::MODE_BINARY, true);
    file->WriteByte('z');
    // The buffer has to be looked at before the delete, because it goes away with the file.
    EXPECT_EQ(BytesOf(*file->GetBuffer()), "yz");
    delete file;
}
