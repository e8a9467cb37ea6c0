// The disc file: modes, character reading, block reads and writes, directories and errors.
#include "brennagardlib/core/discfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, named after the running test, so files left by one test
// can't satisfy another. The tests build their paths through Path and place or check raw bytes
// with the two static helpers, which go around CDiscFile so that its reading and writing are not
// checked against each other.
class DiscFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / (std::string("h1_discfile_") + info->name());
        // A run that crashed skips TearDown, so leftovers under the same name are cleared first.
        // Removing a directory that does not exist is no error here.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Joins the text only and creates nothing. Backslashes in the name are passed on to CDiscFile,
    // which several tests rely on.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before a CDiscFile opens it. Earlier content is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened yields an empty string, so a missing file shows up as a
        // failed comparison.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

// The description of the CFileException the call raises (its source must be "discfile").
template <typename F>
std::string Raised(F call) {
    try {
        call();
    } catch (const CFileException& e) {
        // A non-fatal check, so the description is still returned and compared by the caller.
        EXPECT_EQ(e.GetFile(), "discfile");
        return e.GetDescriptionText();
    }
    // This marker equals none of the expected descriptions, so a call that raises nothing fails
    // the caller's comparison with a readable text. Exceptions of other types pass through and
    // fail the test.
    return "<nothing raised>";
}

}  // namespace

TEST_F(DiscFileTest, TextWrittenWithNativeLineEndsAndReadBackByteForByte) {
    const std::string path = Path("text.txt");
    {
        // The block ends the life of the writer, so its file is closed before ReadBytes looks at
        // it.
        CDiscFile file(path, true);
        EXPECT_FALSE(file.IsBinary());
        file.WriteString("a\nb");
        file.WriteString("");
    }
    EXPECT_EQ(ReadBytes(path), "a\nb");

    WriteBytes(path, "a\r\nb");
    CDiscFile file(path, false);
    std::string read;
    // The character stays an int until it has been compared with END_OF_FILE; narrowing it earlier
    // could make a real byte look like the end.
    for (int c = file.ReadChar(); c != CFile::END_OF_FILE; c = file.ReadChar()) read += static_cast<char>(c);
    EXPECT_EQ(read, "a\r\nb");
}

TEST_F(DiscFileTest, ByteFFIsNotTheEndAndHasMoreTurnsFalseOnlyAfterTheEnd) {
    const std::string path = Path("ff.bin");
    // The length is given because the second byte is zero and would otherwise end the string after
    // one byte.
    WriteBytes(path, std::string("\xFF\x00", 2));
    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    EXPECT_TRUE(file.IsBinary());
    // The byte must arrive as 255. Passed through a signed char it would become -1.
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_TRUE(file.HasMore());  // the end is noticed only by a read that goes past it
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(file.HasMore());
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
}

TEST_F(DiscFileTest, LinesAreCountedOnceAcrossUnreadChar) {
    const std::string path = Path("lines.txt");
    // By line the characters are "a" and newline on 1, "b" and newline on 2, a lone newline on 3,
    // and "c" on 4. A newline therefore belongs to the line it ends.
    WriteBytes(path, "a\nb\n\nc");
    CDiscFile file(path, false);
    EXPECT_EQ(file.GetLine(), 1);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.GetLine(), 1);  // the line grows with the character after the newline
    file.UnreadChar();
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.GetLine(), 1);
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
    file.UnreadChar();
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.GetLine(), 3);
    file.UnreadChar();  // gives back the second newline: as before it was read
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), 'c');
    EXPECT_EQ(file.GetLine(), 4);
}

TEST_F(DiscFileTest, GivingBackTheEndIsStillTheEnd) {
    const std::string path = Path("x.txt");
    WriteBytes(path, "x");
    CDiscFile file(path, false);
    EXPECT_EQ(file.ReadChar(), 'x');
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(file.HasMore());
    // The last read returned the end, so it is the end that is given back and not the "x" before
    // it; the next read must not deliver "x" again.
    file.UnreadChar();
    EXPECT_FALSE(file.HasMore());
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
}

TEST_F(DiscFileTest, WritingCreatesMissingDirectoriesButNotTheFileName) {
    // The backslashes must act as separators, because the checks below look for real nested
    // directories.
    const std::string path = Path("one\\two\\out.log");
    {
        CDiscFile file(path, true);
        file.WriteString("x\n");
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "one" / "two"));
    EXPECT_EQ(ReadBytes((m_dir / "one" / "two" / "out.log").string()), "x\n");
    EXPECT_FALSE(fs::is_directory(m_dir / "one" / "two" / "out.log"));
}

TEST_F(DiscFileTest, CreateDirectoriesEndsOnAbsoluteAndEmptyParts) {
    // Absolute, with doubled separators of both kinds, and backslashes only (the temporary directory
    // written with "\\" as its separators).
    std::string backslashed;
    // Each slash becomes two backslash characters, since the literal is escaped; other characters
    // are copied unchanged.
    for (char c : m_dir.string()) backslashed += c == '/' ? std::string("\\\\") : std::string(1, c);
    const struct {
        std::string path;
        fs::path created;
        fs::path notCreated;
    } cases[] = {
        {m_dir.string() + "/a/b/c.txt", m_dir / "a" / "b", m_dir / "a" / "b" / "c.txt"},
        {m_dir.string() + "//d//e\\\\f\\g", m_dir / "d" / "e" / "f", m_dir / "d" / "e" / "f" / "g"},
        {backslashed + "\\\\h\\\\i\\\\j.txt", m_dir / "h" / "i", m_dir / "h" / "i" / "j.txt"},
        {m_dir.string() + "/k/", m_dir / "k", fs::path()},
    };
    for (const auto& c : cases) {
        // What follows the last separator counts as a file name and is not created. In the second
        // case that is "g", even though it has no extension; in the last case nothing follows the
        // slash, so "k" itself becomes a directory.
        CDiscFile::CreateDirectories(c.path);
        EXPECT_TRUE(fs::is_directory(c.created)) << c.path;
        // An empty path marks the case that ends in a separator and so has no name left to check.
        if (!c.notCreated.empty()) {
            EXPECT_FALSE(fs::exists(c.notCreated)) << c.path;
        }
    }
    // Neither path has a directory part. The calls pass by returning without an exception, so no
    // result is compared.
    CDiscFile::CreateDirectories("");
    CDiscFile::CreateDirectories("name.txt");
}

TEST_F(DiscFileTest, OpeningFailuresRaiseTheOpeningError) {
    WriteBytes(Path("plain"), "x");
    // The directory can't be made because "plain" is a regular file. The error must still be the
    // opening error and carry the path as it was passed, backslashes included.
    const std::string blocked = Path("plain") + "\\sub\\file.log";  // a directory under a file
    const std::string missing = Path("missing.txt");
    const std::string existing = Path("plain");
    EXPECT_EQ(Raised([&] { CDiscFile f(blocked, true); }), "Could not open file: " + blocked);
    EXPECT_EQ(Raised([&] { CDiscFile f(missing, false); }), "Could not open file: " + missing);
    EXPECT_EQ(Raised([&] { CDiscFile f(missing, CFile::MODE_BINARY, false, ""); }),
              "Could not open file: " + missing);
    // UTF-16 files can be written but not read.
    EXPECT_EQ(Raised([&] { CDiscFile f(existing, CFile::MODE_UTF16, false, ""); }),
              "Could not open file: " + existing);
}

TEST_F(DiscFileTest, UnknownModeOpensNothingAndFailsSafely) {
    // The constructor does not raise for mode 7, though writing was asked for. The object stays
    // usable without a handle: reads report the end or false, the size is 0, and a write raises.
    CDiscFile file(Path("none"), 7, true, "");
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_FALSE(fs::exists(Path("none")));
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(file.HasMore());
    char data[4];
    EXPECT_FALSE(file.Read(data, 4));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(Raised([&] { file.WriteByte(1); }), "Error while writing byte");
}

TEST_F(DiscFileTest, Utf16WritesMarkAndWindows1252Units) {
    const std::string path = Path("wide.txt");
    {
        CDiscFile file(path, CFile::MODE_UTF16, true, "");
        EXPECT_TRUE(file.IsUtf16());
        EXPECT_FALSE(file.IsBinary());
        // The explicit length covers the four bytes, each of which becomes one two-byte unit. With
        // the two-byte mark in front the file has 2 + 4 * 2 = 10 bytes. Byte 0x80 becomes unit
        // 0x20AC, stored as AC 20, while 0x81 keeps its value.
        file.WriteString(std::string("A\x80\xE9\x81", 4));
    }
    // The literal is split because "A" is a hex digit and would be taken into the escape before
    // it. The length of 10 keeps the zero bytes.
    EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE"
                                           "A\0"
                                           "\xAC\x20"
                                           "\xE9\0"
                                           "\x81\0",
                                           10));
}

TEST_F(DiscFileTest, BinaryWritesAndBlockReads) {
    const std::string path = Path("data.bin");
    {
        CDiscFile file(path, CFile::MODE_BINARY, true, "");
        // Longs take four bytes with the lowest first, so -2 is stored as FE FF FF FF. The writes
        // add up to 4 + 4 + 1 + 3 = 12 bytes.
        file.WriteLong(-2);
        file.WriteLong(0x01020304);
        file.WriteByte(0xAB);
        file.WriteData("xyz", 3);
        // A block of zero bytes counts as a failed write and adds nothing, as the size of 12 below
        // confirms.
        EXPECT_EQ(Raised([&] { file.WriteData("xyz", 0); }), "Error while writing data");
        EXPECT_TRUE(file.Flush());
        EXPECT_EQ(file.GetSize(), 12);
    }
    EXPECT_EQ(ReadBytes(path), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01\xABxyz", 12));

    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    char block[8] = {};
    // A read of zero bytes returns false and leaves the position alone, so the next read still
    // starts at the first byte.
    EXPECT_FALSE(file.Read(block, 0));
    EXPECT_TRUE(file.Read(block, 8));
    EXPECT_EQ(std::string(block, 8), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 8));
    EXPECT_FALSE(file.Read(block, 8));  // only 4 bytes are left: the end, no error
    EXPECT_TRUE(file.Rewind());
    // Offset 8 lies just behind the two longs, where the single byte was written.
    EXPECT_TRUE(file.Seek(8));
    EXPECT_EQ(file.ReadChar(), 0xAB);
    EXPECT_EQ(file.GetSize(), 12);  // independent of the position
    file.SeekToEnd();
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(file.HasMore());
    EXPECT_EQ(file.GetSize(), 12);
    EXPECT_FALSE(file.HasMore());  // asking the size keeps the end noticed
}

TEST_F(DiscFileTest, ReadAllReportsShortReads) {
    const std::string path = Path("all.txt");
    WriteBytes(path, "hello");
    CDiscFile file(path, false);
    CByteBuffer buffer;
    ASSERT_TRUE(file.ReadAll(buffer));
    EXPECT_EQ(std::string(buffer.GetData(), buffer.GetData() + buffer.GetSize()), "hello");

    // The first ReadAll left the position at the end, so the file has to be rewound before
    // characters can be read again.
    ASSERT_TRUE(file.Rewind());
    EXPECT_EQ(file.ReadChar(), 'h');
    EXPECT_EQ(file.ReadChar(), 'e');
    EXPECT_FALSE(file.ReadAll(buffer));  // 5 bytes wanted, 3 left

    WriteBytes(Path("empty"), "");
    CDiscFile empty(Path("empty"), false);
    // An empty file is a success, not a short read, and the buffer used before must end up with
    // size 0.
    EXPECT_TRUE(empty.ReadAll(buffer));
    EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST_F(DiscFileTest, ChecksumOfTheNextBytes) {
    const std::string path = Path("sum.bin");
    WriteBytes(path, std::string("\x01\x02\x03", 3));
    {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        // The first sum adds the bytes, 1 + 2 + 3 = 6; the second adds up the running first sums,
        // 1 + 3 + 6 = 10. The result holds the first sum in the upper 16 bits. A count of -1 takes
        // all bytes up to the end.
        EXPECT_EQ(file.GetChecksum(-1), 6u * 65536 + 10);
    }
    {
        CDiscFile file(path, CFile::MODE_BINARY, false, "");
        EXPECT_EQ(file.ReadChar(), 1);
        // The sums start at zero in each call and cover the bytes from the current position, which
        // moves on. This call sees just the 2 and the next one just the 3.
        EXPECT_EQ(file.GetChecksum(1), 2u * 65536 + 2);
        EXPECT_EQ(file.GetChecksum(5), 3u * 65536 + 3);  // stops at the end
    }
    // Several blocks of 0xFF bytes, so that both sums wrap at 65,535.
    const std::string bytes(3000, '\xFF');
    WriteBytes(path, bytes);
    uint32_t sum1 = 0, sum2 = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // An independent reference, reduced at each step so nothing overflows. As 257 * 255 =
        // 65535, the first sum returns to 0 after every 257 bytes; 3000 bytes leave 173 over,
        // hence 173 * 255 = 44115.
        sum1 = (sum1 + 0xFF) % 65535;
        sum2 = (sum2 + sum1) % 65535;
    }
    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    EXPECT_EQ(file.GetChecksum(-1), sum1 * 65536 + sum2);
}

TEST_F(DiscFileTest, FailedWritesRaiseTheirErrors) {
    // On Linux this device can be opened for writing, but the data is refused as if the disc were
    // full. The test needs a system that provides it.
    CDiscFile full("/dev/full", CFile::MODE_BINARY, true, "");
    // One mebibyte is meant to exceed the stream's buffer, so the failure appears during the write
    // call itself and not at a later flush.
    const std::string big(1 << 20, 'x');
    const std::string description = Raised([&] { full.WriteString(big); });
    // The description repeats the whole string that could not be written.
    EXPECT_EQ(description, "Error while writing string: " + big);
    EXPECT_EQ(Raised([&] { full.WriteData(big.data(), big.size()); }), "Error while writing data");
    full.WriteByte(1);  // buffered: the failure shows when it is flushed
    EXPECT_FALSE(full.Flush());
}
