// The disc file over the C runtime's stream.
#include "brennagardlib/core/discfile.h"

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"

namespace {

// Reads and writes one disc file through a C stream that is opened in the constructor and closed
// in the destructor. The mode and the write flag together choose how the stream is opened, and a
// failed open throws out of the constructor. Reads report the end of the file through their
// results, while failed writes throw CFileException. The reading, seeking and size methods share
// the stream's single position and its end-of-file flag, so their order matters.
const char* const SOURCE = "discfile";
const size_t CHECKSUM_BLOCK = 1024;

}  // namespace

CDiscFile::CDiscFile(const std::string& path, int mode, bool write, const std::string& extraMode)
    : CFile(path, mode) {
    // Open reads m_write, so the flag has to be set first.
    m_write = write;
    Open(extraMode);
}

CDiscFile::CDiscFile(const std::string& path, bool write) : CFile(path, MODE_TEXT) {
    m_write = write;
    Open(std::string());
}

CDiscFile::~CDiscFile() {
    // The stream is null when the mode was one that opens nothing.
    if (m_stream) std::fclose(m_stream);
}

void CDiscFile::Open(const std::string& extraMode) {
    std::string openMode;
    switch (m_mode) {
        case MODE_BINARY:
            // The extra text is appended to the C mode, so "+" turns "rb" into "rb+".
            openMode = (m_write ? "wb" : "rb") + extraMode;
            m_binary = true;
            break;
        case MODE_TEXT:
            // Text is written in the platform's native line end and read byte for byte.
            openMode = (m_write ? "w" : "rb") + extraMode;
            break;
        case MODE_UTF16:
            // UTF-16 files are only written; reading one is not supported and fails like a missing file.
            if (!m_write) throw CFileException(__LINE__, SOURCE, "Could not open file: " + m_name);
            openMode = "wb";
            break;
        default:
            // Any other mode opens nothing.
            return;
    }
    // Runs before fopen, which creates a missing file but not a missing directory.
    if (m_write) CreateDirectories(m_name);
    m_stream = std::fopen(platform::DiscPath(m_name).c_str(), openMode.c_str());
    if (!m_stream) throw CFileException(__LINE__, SOURCE, "Could not open file: " + m_name);
    if (m_mode == MODE_UTF16) {
        // The byte order mark of little-endian UTF-16, written once at the start of the file.
        const unsigned char mark[2] = {0xFF, 0xFE};
        std::fwrite(mark, 1, sizeof(mark), m_stream);
    }
}

// For "a/b/c.txt" this makes "a" and then "a/b"; the last part is the file's name and is left
// alone. While the rest of the path holds a '/', that is the separator, otherwise the backslash
// is.
void CDiscFile::CreateDirectories(const std::string& path) {
    size_t start = 0;  // where the rest of the path begins
    while (start < path.size()) {
        const bool slashes = path.find('/', start) != std::string::npos;
        const size_t separator = path.find(slashes ? '/' : '\\', start);
        if (separator == std::string::npos) break;
        // The directory named by everything before the separator; an existing one is no error.
        if (separator > start) platform::MakeDirectory(path.substr(0, separator));
        // An empty part (a leading separator or two in a row) is skipped.
        start = separator + 1;
    }
}

int CDiscFile::ReadChar() {
    // A pending character is answered from m_lastChar without touching the stream.
    if (BeginReadChar()) return m_lastChar;
    const int c = m_stream ? std::getc(m_stream) : EOF;
    // getc returns bytes as 0 to 255, so a 0xFF byte is not mistaken for the end. Without a
    // stream, each read reports END_OF_FILE.
    m_lastChar = c == EOF ? END_OF_FILE : c;
    return m_lastChar;
}

bool CDiscFile::ReadAll(CByteBuffer& buffer) {
    // This is the size of the whole file, while the read starts at the current position. After an
    // earlier read the count therefore falls short and the answer is false.
    const int64_t size = GetSize();
    buffer.Resize(static_cast<size_t>(size));
    if (size == 0) return true;
    const size_t read = std::fread(buffer.GetData(), 1, static_cast<size_t>(size), m_stream);
    return read == static_cast<size_t>(size);
}

bool CDiscFile::Read(void* data, size_t size) {
    if (size == 0 || !data || !m_stream) return false;
    // The data is read as one item of the full size, so a file ending partway through it answers
    // false, even though some bytes may have been consumed.
    if (std::fread(data, size, 1, m_stream) == 1) return true;
    if (std::ferror(m_stream)) throw CFileException(__LINE__, SOURCE, "Error reading datafile");
    return false;
}

bool CDiscFile::ReadUnicodeText(CByteBuffer&) { return true; }

void CDiscFile::WriteString(const std::string& text) {
    size_t written = 0;
    if (m_stream) {
        if (m_utf16) {
            const std::string units = ToUtf16LittleEndian(text);
            // Items are two bytes long here, so fwrite counts UTF-16 units and the result can be
            // compared with text.size() as in the other branch.
            written = std::fwrite(units.data(), 2, text.size(), m_stream);
        } else {
            written = std::fwrite(text.data(), 1, text.size(), m_stream);
        }
    }
    // Empty text passes even without a stream, since nothing was due to be written.
    if (written < text.size()) throw CFileException(__LINE__, SOURCE, "Error while writing string: " + text);
}

void CDiscFile::WriteLong(int32_t value) {
    // Shifting the unsigned value fixes the order as low byte first on any machine: 0x01020304 is
    // written as 04 03 02 01.
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    if (!m_stream || std::fwrite(bytes, sizeof(bytes), 1, m_stream) != 1) {
        throw CFileException(__LINE__, SOURCE, "Error while writing long");
    }
}

void CDiscFile::WriteByte(uint8_t value) {
    if (!m_stream || std::fputc(value, m_stream) == EOF) {
        throw CFileException(__LINE__, SOURCE, "Error while writing byte");
    }
}

void CDiscFile::WriteData(const void* data, size_t size) {
    // Unlike empty text in WriteString, a size of zero counts as an error and throws.
    if (!m_stream || size == 0 || !data || std::fwrite(data, size, 1, m_stream) != 1) {
        throw CFileException(__LINE__, SOURCE, "Error while writing data");
    }
}

bool CDiscFile::HasMore() {
    if (HasPendingChar()) return true;
    // The end flag is set only once a read has tried to go past the end. Right after the last byte
    // this still answers true, and the next ReadChar returns END_OF_FILE.
    return m_stream && !std::feof(m_stream) && !std::ferror(m_stream);
}

bool CDiscFile::Seek(int64_t position) {
    return m_stream && std::fseek(m_stream, static_cast<long>(position), SEEK_SET) == 0;
}

void CDiscFile::SeekToEnd() {
    if (m_stream) std::fseek(m_stream, 0, SEEK_END);
}

// A successful seek also clears the end-of-file flag, so HasMore can answer true again.
bool CDiscFile::Rewind() { return m_stream && std::fseek(m_stream, 0, SEEK_SET) == 0; }

bool CDiscFile::Flush() { return m_stream && std::fflush(m_stream) == 0; }

int64_t CDiscFile::GetSize() {
    if (!m_stream) return 0;
    // Saved before the seeks below clear it, because HasMore and GetChecksum depend on the flag.
    const bool atEnd = std::feof(m_stream) != 0;
    const long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(m_stream);
    std::fseek(m_stream, position, SEEK_SET);
    if (atEnd && !m_write) {
        // Seeking forgets that a read already went past the end; a read attempt there notes it again.
        const int c = std::getc(m_stream);
        // If a byte could be read after all, it is put back so the caller loses nothing.
        if (c != EOF) std::ungetc(c, m_stream);
    }
    return size < 0 ? 0 : size;
}

// Starts at the current position and leaves the stream after the bytes it summed. A count of -1
// stands for the file's size. The bytes 1 and 2 give sum1 = 3 and sum2 = 1 + 3 = 4, so the result
// is 3 * 65536 + 4 = 196612.
uint32_t CDiscFile::GetChecksum(int64_t count) {
    if (count == -1) count = GetSize();
    uint32_t sum1 = 0;
    uint32_t sum2 = 0;
    unsigned char block[CHECKSUM_BLOCK];
    while (m_stream && count > 0 && !std::feof(m_stream)) {
        const size_t wanted =
            count < static_cast<int64_t>(CHECKSUM_BLOCK) ? static_cast<size_t>(count) : CHECKSUM_BLOCK;
        const size_t read = std::fread(block, 1, wanted, m_stream);
        if (read == 0) break;
        for (size_t i = 0; i < read; ++i) {
            sum1 += block[i];
            // One subtraction is enough: sum1 grows by at most 255 and sum2 by at most 65535 a
            // step. Both stay within 16 bits, so the combined result fits in 32.
            if (sum1 > 65535) sum1 -= 65535;
            sum2 += sum1;
            if (sum2 > 65535) sum2 -= 65535;
        }
        count -= static_cast<int64_t>(read);
    }
    return sum1 * 65536 + sum2;
}
