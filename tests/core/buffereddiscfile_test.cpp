// The buffered read-only disc file: buffer boundaries, the end, push-back and its inert operations.
#include "brennagardlib/core/buffereddiscfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"

namespace fs = std::filesystem;

namespace {

// Small files are written to a temporary directory and read back through CBufferedDiscFile one
// character at a time. The sizes are chosen around BUFFER_SIZE, since refilling the buffer is
// where bytes, push-back and the end of the file could go wrong. SetUp makes a directory named
// after the running test and TearDown deletes it, so Make and the tests can use short file names
// without clashes. Other tests cover line counting, the operations that do nothing, and speed.
class BufferedDiscFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / (std::string("h1_buffered_") + info->name());
        // An earlier run that was cut short may have left its directory behind, so it is emptied
        // before use.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the bytes to a file of the test directory and returns its path.
    std::string Make(const std::string& name, const std::string& bytes) const {
        const std::string path = (m_dir / name).string();
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before a reader opens the path. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Every byte the file returns until the end.
    static std::string ReadToEnd(CBufferedDiscFile& file) {
        std::string read;
        // The character stays an int until it has been compared, so a byte of 0xFF is not confused
        // with the end mark.
        for (int c = file.ReadChar(); c != CFile::END_OF_FILE; c = file.ReadChar())
            read += static_cast<char>(c);
        return read;
    }

    fs::path m_dir;
};

// Bytes of every value, 0xFF included, in a pattern that differs across buffer boundaries.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // Multiplying by 7 runs through all 256 values before repeating, and i / 251 shifts each later
    // stretch. Byte 0 is 0, but byte 256 is 1793 & 0xFF = 1, so a block read twice or skipped
    // shows up.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

}  // namespace

TEST_F(BufferedDiscFileTest, ReadsEveryByteAroundTheBufferSize) {
    const size_t size = CBufferedDiscFile::BUFFER_SIZE;
    // The lengths cover no data, a single byte, one byte either side of a full buffer, a full
    // buffer, and several refills with a short rest.
    for (size_t length : {size_t(0), size_t(1), size - 1, size, size + 1, 3 * size + 17}) {
        const std::string bytes = Pattern(length);
        CBufferedDiscFile file(Make("f" + std::to_string(length), bytes), CFile::MODE_TEXT, false, "");
        EXPECT_EQ(ReadToEnd(file), bytes) << length;
        EXPECT_FALSE(file.HasMore()) << length;
        EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE) << length;
    }
}

TEST_F(BufferedDiscFileTest, HasMoreStaysTrueUntilAReadFindsTheEnd) {
    CBufferedDiscFile empty(Make("empty", ""), CFile::MODE_TEXT, false, "");
    // Opening does not look ahead, so even an empty file claims to have more. A caller must still
    // check ReadChar for the end mark.
    EXPECT_TRUE(empty.HasMore());
    EXPECT_EQ(empty.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(empty.HasMore());

    const std::string bytes = Pattern(CBufferedDiscFile::BUFFER_SIZE);
    CBufferedDiscFile exact(Make("exact", bytes), CFile::MODE_TEXT, false, "");
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_TRUE(exact.HasMore());
        ASSERT_EQ(exact.ReadChar(), static_cast<unsigned char>(bytes[i]));
    }
    // After exactly one full buffer nothing has shown yet that the file is over. Only the next
    // read, which finds no bytes, turns this false.
    EXPECT_TRUE(exact.HasMore());
    EXPECT_EQ(exact.ReadChar(), CFile::END_OF_FILE);
    EXPECT_FALSE(exact.HasMore());
}

TEST_F(BufferedDiscFileTest, UnreadCharAcrossARefillAndAtTheEnd) {
    const std::string bytes = Pattern(CBufferedDiscFile::BUFFER_SIZE + 2);
    CBufferedDiscFile file(Make("f", bytes), CFile::MODE_TEXT, false, "");
    for (int i = 0; i < CBufferedDiscFile::BUFFER_SIZE; ++i) file.ReadChar();
    // The whole first buffer is used up at this point, so the push-back must return its last byte
    // before the next read refills.
    file.UnreadChar();
    EXPECT_EQ(file.ReadChar(), static_cast<unsigned char>(bytes[CBufferedDiscFile::BUFFER_SIZE - 1]));
    EXPECT_EQ(file.ReadChar(), static_cast<unsigned char>(bytes[CBufferedDiscFile::BUFFER_SIZE]));
    EXPECT_EQ(file.ReadChar(), static_cast<unsigned char>(bytes[CBufferedDiscFile::BUFFER_SIZE + 1]));
    // The last byte given back is still to be read although the file has been read to its end.
    file.UnreadChar();
    EXPECT_TRUE(file.HasMore());
    EXPECT_EQ(file.ReadChar(), static_cast<unsigned char>(bytes[CBufferedDiscFile::BUFFER_SIZE + 1]));
    // Here the end is known without another read, unlike with an exactly full buffer: only 2 bytes
    // were left for the second fill.
    EXPECT_FALSE(file.HasMore());
    EXPECT_EQ(file.ReadChar(), CFile::END_OF_FILE);
}

TEST_F(BufferedDiscFileTest, CountsLinesAndReadsCarriageReturns) {
    CBufferedDiscFile file(Make("lines", "a\r\nb\nc"), CFile::MODE_TEXT, false, "");
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), '\r');
    EXPECT_EQ(file.ReadChar(), '\n');
    // A newline still belongs to the line it ends. It is given back and read again below, and the
    // count must nevertheless rise only once, to 2 at the letter b.
    EXPECT_EQ(file.GetLine(), 1);
    file.UnreadChar();
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), 'c');
    EXPECT_EQ(file.GetLine(), 3);
}

TEST_F(BufferedDiscFileTest, OpensForReadingOnlyAndIgnoresEverythingElse) {
    const std::string path = Make("f", "abc");
    // Binary mode and writing are both asked for here, and both are ignored.
    CBufferedDiscFile file(path, CFile::MODE_BINARY, true, "");
    EXPECT_FALSE(file.IsBinary());
    EXPECT_FALSE(file.IsWriting());
    EXPECT_EQ(file.GetName(), path);
    file.WriteString("zzz");
    file.WriteData("zzz", 3);
    CByteBuffer buffer;
    char block[2];
    // Success does not mean that data arrived: the buffer stays empty and GetSize gives 0 for a
    // file of three bytes.
    EXPECT_TRUE(file.Read(block, 2));
    EXPECT_TRUE(file.ReadAll(buffer));
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.ReadChar(), 'a');  // the block reads did not move anything
    // A separate stream reads the file back, to show that the writes did not reach the disk.
    std::ifstream in(path, std::ios::binary);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "abc");

    const std::string missing = (m_dir / "missing.txt").string();
    // The exception is caught by hand because its text and its file name are both compared.
    try {
        CBufferedDiscFile none(missing, CFile::MODE_TEXT, false, "");
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescriptionText(), "Could not open file: " + missing);
        EXPECT_EQ(e.GetFile(), "discfile");
    }
}

TEST_F(BufferedDiscFileTest, CharacterReadingIsFast) {
    // Script text is read through here at lexer speed; a slow path per character would show at once.
    const std::string bytes = Pattern(32 << 20);
    CBufferedDiscFile file(Make("big", bytes), CFile::MODE_TEXT, false, "");
    // Reading goes through the base class, the way code that knows only CFile would call it.
    CFile& base = file;
    // The clock starts once the file is written and opened, so only the reading is timed.
    // 33,554,432 bytes in 2 seconds is a floor of about 17 MB/s.
    const auto start = std::chrono::steady_clock::now();
    // The sum is checked afterwards, which keeps the bytes read in use.
    uint64_t sum = 0;
    size_t count = 0;
    for (int c = base.ReadChar(); c != CFile::END_OF_FILE; c = base.ReadChar()) {
        sum += static_cast<unsigned>(c);
        ++count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(count, bytes.size());
    EXPECT_GT(sum, 0u);
    // Hundreds of MB/s are usual; the bound only catches a gross regression on a loaded machine.
    EXPECT_LT(seconds, 2.0) << (bytes.size() / seconds / 1e6) << " MB/s";
}
