// The file over a byte buffer in memory.
#pragma once

#include "brennagardlib/core/file.h"

class CByteBuffer;

// A file whose writes append to a byte buffer and whose reads take bytes from it at a position of its
// own. Every write also advances the position by the number of bytes appended.
class CMemoryFile : public CFile {
public:
    // Opens the buffer (owned when `ownsBuffer`). Mode 0 binary, 1 text, 2 UTF-16: for writing the
    // byte-order mark is appended; for reading a mark in either order is skipped, and without one the
    // buffer is read as 8-bit text. Mode 2 without a buffer raises "Could not open file Memfile".
    CMemoryFile(CByteBuffer* buffer, bool write, int mode, bool ownsBuffer);
    ~CMemoryFile() override;

    // The byte at the position (0 to 255) or END_OF_FILE; the position advances either way.
    int ReadChar() override;
    // Makes the buffer a copy of all bytes of this file's buffer (whatever the position, name emptied)
    // and advances the position by their number; false without a buffer.
    bool ReadAll(CByteBuffer& buffer) override;
    // Copies `size` bytes from the position and advances; false (nothing copied) when they are not there.
    bool Read(void* data, size_t size) override;
    // Answers true and does nothing.
    bool ReadUnicodeText(CByteBuffer& buffer) override;
    // Appends the characters; in UTF-16 mode as UTF-16 units mapped from Windows-1252.
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    // Appends the block; zero bytes append nothing.
    void WriteData(const void* data, size_t size) override;
    // True while the position is below the buffer's size.
    bool HasMore() override;
    // Back to position 0; line counter and push-back are kept.
    bool Rewind() override;
    // The buffer's size, 0 without a buffer.
    int64_t GetSize() override;

    // The read position; it may lie past the end after characters were read there.
    int64_t GetPosition() const { return m_position; }
    // The buffer read from and appended to (may be null).
    CByteBuffer* GetBuffer() const { return m_buffer; }

private:
    // Appends bytes and advances the position; does nothing without a buffer.
    void Append(const void* data, size_t size);

    CByteBuffer* m_buffer;
    bool m_ownsBuffer;
    // 64 bits: ReadChar advances it past the end on every call.
    int64_t m_position = 0;
};
