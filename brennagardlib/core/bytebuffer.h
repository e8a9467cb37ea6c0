// The growable byte buffer in which data is serialised, with its Base64 text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A growable run of bytes with a label for diagnostics. Copies are deep.
class CByteBuffer {
public:
    // The message given for a Base64 text whose length is not a multiple of four.
    static const char* const INVALID_SIZE_MESSAGE;
    // The message given for a Base64 text with a character outside the alphabet or misplaced padding.
    static const char* const INVALID_CHARACTER_MESSAGE;

    // An empty buffer.
    CByteBuffer() = default;
    // A buffer holding a copy of the bytes.
    explicit CByteBuffer(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // An empty buffer with room reserved for `reserved` bytes.
    explicit CByteBuffer(size_t reserved) { m_bytes.reserve(reserved); }

    // Appends `size` bytes at the end; the data may lie inside this buffer. Zero bytes append nothing.
    void Append(const void* data, size_t size);
    // Appends all bytes of another array.
    void AppendBuffer(const std::vector<uint8_t>& bytes) { Append(bytes.data(), bytes.size()); }
    // Appends all bytes of another buffer (which may be this one).
    void AppendBuffer(const CByteBuffer& other) { Append(other.GetData(), other.GetSize()); }
    // Appends the characters of the string followed by a terminating zero byte.
    void AppendString(const std::string& text);

    // Decodes standard Base64 text and appends the bytes. A text whose length is not a multiple of
    // four, or with a character outside the alphabet, appends nothing and answers false; the reason
    // (one of the two messages above) goes to `error` when given.
    bool AppendBase64(const std::string& text, std::string* error = nullptr);
    // The same decoder under the name the script parser uses.
    bool AppendFromText(const std::string& text, std::string* error = nullptr) {
        return AppendBase64(text, error);
    }
    // The whole content as standard Base64 text ("=" padding, no line breaks).
    std::string ToString() const;

    // A new buffer with the bytes from `from` up to, not including, `to` (cut back to the size);
    // its name is empty.
    CByteBuffer Slice(size_t from, size_t to) const;
    // The same as `Slice`.
    CByteBuffer GetRange(size_t from, size_t to) const { return Slice(from, to); }

    // The label for diagnostics.
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }

    // The bytes, contiguous from the first; the pointer is valid until the size changes.
    uint8_t* GetData() { return m_bytes.data(); }
    const uint8_t* GetData() const { return m_bytes.data(); }
    // The number of bytes.
    size_t GetSize() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    // The bytes as an array.
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    // The byte at an index below the size.
    uint8_t operator[](size_t index) const { return m_bytes[index]; }

    // Sets the number of bytes; bytes added at the end are zero.
    void Resize(size_t size) { m_bytes.resize(size); }
    // Reserves room for `capacity` bytes without changing the content.
    void Reserve(size_t capacity) { m_bytes.reserve(capacity); }
    // Removes all bytes and the name.
    void Clear() {
        m_bytes.clear();
        m_name.clear();
    }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_name;
};

// The most bytes CompressBuffer and DecompressBuffer produce: a larger result is an error.
constexpr size_t BUFFER_COMPRESSION_LIMIT = 50000000;

// Compresses every byte of `source` as one bzip2 stream (900 k blocks) and appends it to `target`.
// False, with `target` unchanged, on a bzip2 error or when the stream would exceed `limit` bytes.
bool CompressBuffer(const CByteBuffer& source, CByteBuffer& target, size_t limit = BUFFER_COMPRESSION_LIMIT);
// Decompresses the bzip2 stream at the start of `source` and appends the bytes to `target` (bytes after
// the end of the stream are ignored). False, with `target` unchanged, when the stream is damaged or cut
// short, or when its content would exceed `limit` bytes: the output never grows past the limit, so a
// hostile stream cannot make it grow without bound.
bool DecompressBuffer(const CByteBuffer& source, CByteBuffer& target,
                      size_t limit = BUFFER_COMPRESSION_LIMIT);
