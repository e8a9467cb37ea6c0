// A file on disc over the C runtime's buffered stream.
#pragma once

#include "brennagardlib/core/file.h"

// A file on disc, opened at construction for reading or writing in binary, text or UTF-16 mode (UTF-16
// for writing only) and closed at destruction. Opening for writing creates missing directories first
// and empties an existing file. Failures raise CFileException.
class CDiscFile : public CFile {
public:
    // Opens the path. Mode 0 binary, 1 text, 2 UTF-16 (writing only: the file starts with the
    // little-endian byte-order mark). `extraMode` is appended to the C runtime open mode.
    // Raises "Could not open file: " + path when the file cannot be opened.
    CDiscFile(const std::string& path, int mode, bool write, const std::string& extraMode);
    // Opens the path in text mode.
    CDiscFile(const std::string& path, bool write);
    ~CDiscFile() override;

    int ReadChar() override;
    // Sizes the buffer to the file length and reads that many bytes from the current position;
    // false when fewer could be read.
    bool ReadAll(CByteBuffer& buffer) override;
    // True when the whole block was read; false at the end or for zero bytes; a stream error raises
    // "Error reading datafile".
    bool Read(void* data, size_t size) override;
    // Answers true and reads nothing: UTF-16 files are written, never read.
    bool ReadUnicodeText(CByteBuffer& buffer) override;
    // Writes the characters; in mode 2 as UTF-16 units mapped from Windows-1252.
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    // Writes the block; an empty block raises "Error while writing data" like a failed one.
    void WriteData(const void* data, size_t size) override;
    // True until a read has tried to go past the end or the stream reports an error.
    bool HasMore() override;
    bool Seek(int64_t position) override;
    void SeekToEnd() override;
    bool Rewind() override;
    bool Flush() override;
    // The current length of the file, independent of the position.
    int64_t GetSize() override;
    std::FILE* GetHandle() override { return m_stream; }
    // Fletcher-style checksum of the next `count` bytes (-1: GetSize bytes) from the current position:
    // sum1 in the high 16 bits, sum2 in the low 16 bits, both modulo 65,535.
    uint32_t GetChecksum(int64_t count) override;

    // Creates every directory on the way to the path; the last part is a file name and is not created.
    // Separators are "/" (split first) and "\"; empty parts are skipped. Failures are ignored.
    static void CreateDirectories(const std::string& path);

private:
    void Open(const std::string& extraMode);

    std::FILE* m_stream = nullptr;
};
