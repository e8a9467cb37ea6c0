// The abstract file: a stream of bytes or characters with line counting and one character of push-back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CByteBuffer;

// The engine's one interface for reading and writing a stream of bytes or characters. Modes: 0 binary,
// 1 text, 2 UTF-16 text. Character reading counts lines and allows one character of push-back.
class CFile {
public:
    enum : int { MODE_BINARY = 0, MODE_TEXT = 1, MODE_UTF16 = 2 };
    // The value `ReadChar` returns at the end of the file; every byte reads as 0 to 255.
    static constexpr int END_OF_FILE = -1;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile() = default;

    // The next byte (0 to 255), or END_OF_FILE when none is left. The line counter grows when the
    // character after a newline is read.
    virtual int ReadChar() = 0;
    // The rest of the file into the buffer; true on success.
    virtual bool ReadAll(CByteBuffer& buffer) = 0;
    // Exactly `size` bytes into `data`; true on success.
    virtual bool Read(void* data, size_t size) = 0;
    // Reads UTF-16 text into the buffer; true on success.
    virtual bool ReadUnicodeText(CByteBuffer& buffer) = 0;
    // Writes the characters of the string (no terminator, nothing added).
    virtual void WriteString(const std::string& text) = 0;
    // Writes a signed 32-bit integer as 4 bytes, little-endian.
    virtual void WriteLong(int32_t value) = 0;
    // Writes one byte.
    virtual void WriteByte(uint8_t value) = 0;
    // Writes a block of bytes.
    virtual void WriteData(const void* data, size_t size) = 0;
    // True while more can be read.
    virtual bool HasMore() = 0;
    // Moves to an absolute byte position; true on success.
    virtual bool Seek(int64_t /*position*/) { return false; }
    // Moves to the end.
    virtual void SeekToEnd() {}
    // Moves to the start; true on success. Line counter and push-back are kept.
    virtual bool Rewind() { return false; }
    // Hands pending output to the device; true on success.
    virtual bool Flush() { return false; }
    // The size in bytes.
    virtual int64_t GetSize() = 0;
    // The underlying C runtime stream, or null.
    virtual std::FILE* GetHandle() { return nullptr; }
    // The checksum of the next `count` bytes (see CDiscFile), 0 where not supported.
    virtual uint32_t GetChecksum(int64_t /*count*/) { return 0; }

    // Makes the next ReadChar return the last character again; a newline given back is uncounted.
    void UnreadChar() {
        if (m_lastChar == '\n') --m_line;
        m_pushedBack = true;
    }
    // True for a file opened in binary mode.
    bool IsBinary() const { return m_binary; }
    // True while the file reads or writes UTF-16 text.
    bool IsUtf16() const { return m_utf16; }
    // True for a file opened for writing.
    bool IsWriting() const { return m_write; }
    // The mode given at construction.
    int GetMode() const { return m_mode; }
    // The line counter, starting at 1.
    int32_t GetLine() const { return m_line; }
    // The path (or name) given at construction.
    const std::string& GetName() const { return m_name; }

    // The UTF-16 code unit of a Windows-1252 byte.
    static uint16_t Windows1252ToUtf16(uint8_t byte);
    // The text as UTF-16 little-endian bytes, two per character, each mapped from Windows-1252.
    static std::string ToUtf16LittleEndian(const std::string& text);

protected:
    CFile(const std::string& name, int mode);

    // Step shared by every ReadChar: counts the line of a newline read before. True when a pushed-back
    // character is pending, which the caller then returns (m_lastChar).
    bool BeginReadChar() {
        if (m_lastChar == '\n') ++m_line;
        if (m_pushedBack) {
            m_pushedBack = false;
            return true;
        }
        return false;
    }
    // True when a character given back with UnreadChar waits to be read again.
    bool HasPendingChar() const { return m_pushedBack && m_lastChar != END_OF_FILE; }

    std::string m_name;
    int m_mode;
    int32_t m_line = 1;
    int m_lastChar = 0;
    bool m_pushedBack = false;
    bool m_write = false;
    bool m_binary = false;
    bool m_utf16 = false;
};
