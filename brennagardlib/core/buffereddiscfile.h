// The read-only disc file with a buffer of its own, through which script text files are read.
#pragma once

#include "brennagardlib/core/file.h"

// A disc file opened for reading in binary that serves characters from a buffer of 20,480 bytes. Only
// character reading does anything; block reads, writes and positioning are inert.
class CBufferedDiscFile final : public CFile {
public:
    static constexpr int BUFFER_SIZE = 20480;

    // Opens the path for reading with the C runtime mode "rb" + `extraMode`, whatever mode and write
    // flag say; IsBinary answers false. Raises "Could not open file: " + path on failure.
    CBufferedDiscFile(const std::string& path, int mode, bool write, const std::string& extraMode);
    ~CBufferedDiscFile() override;

    // The next byte (0 to 255) or END_OF_FILE; the inline fast path for callers that hold the class.
    int ReadCharFast() {
        if (BeginReadChar()) return m_lastChar;
        if (m_position < m_valid) {
            m_lastChar = m_buffer[m_position++];
            return m_lastChar;
        }
        return Refill();
    }
    int ReadChar() override { return ReadCharFast(); }
    // True while buffered bytes remain, otherwise until the stream has reached its end or an error.
    bool HasMore() override;

    bool ReadAll(CByteBuffer&) override { return true; }
    bool Read(void*, size_t) override { return true; }
    bool ReadUnicodeText(CByteBuffer&) override { return true; }
    void WriteString(const std::string&) override {}
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void WriteData(const void*, size_t) override {}
    bool Seek(int64_t) override { return true; }
    void SeekToEnd() override {}
    bool Rewind() override { return true; }
    bool Flush() override { return true; }
    int64_t GetSize() override { return 0; }
    std::FILE* GetHandle() override { return nullptr; }
    uint32_t GetChecksum(int64_t) override { return 0; }

private:
    // The slow path of ReadChar: fills the buffer once it has been used up, then serves its first byte.
    int Refill();

    std::FILE* m_stream = nullptr;
    int m_valid = 0;
    int m_position = BUFFER_SIZE;
    unsigned char m_buffer[BUFFER_SIZE];
};
