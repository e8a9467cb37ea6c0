// The memory file over a byte buffer.
#include "brennagardlib/core/memoryfile.h"

#include <cstring>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"

CMemoryFile::CMemoryFile(CByteBuffer* buffer, bool write, int mode, bool ownsBuffer)
    : CFile(std::string(), mode), m_buffer(buffer), m_ownsBuffer(ownsBuffer) {
    m_write = write;
    // Text mode takes neither branch and, like binary mode, accepts a null buffer; the methods
    // below test for it themselves.
    if (mode == MODE_BINARY) {
        m_binary = true;
    } else if (mode == MODE_UTF16) {
        m_pushedBack = false;
        if (!m_buffer) throw CFileException(__LINE__, "memoryfile", "Could not open file Memfile");
        if (write) {
            // U+FEFF with its low byte first, the same byte order WriteString uses for its units.
            const unsigned char mark[2] = {0xFF, 0xFE};
            m_buffer->Append(mark, sizeof(mark));
            m_position = 2;
        } else {
            // Bytes FF FE combine to 0xFEFF and FE FF to 0xFFFE. A range that is not two bytes
            // long counts as 0, so an empty or one-byte buffer is read as 8-bit text.
            const CByteBuffer start = m_buffer->GetRange(0, 2);
            const unsigned value = start.GetSize() == 2 ? (start[0] | (start[1] << 8)) : 0;
            if (value == 0xFEFF || value == 0xFFFE) {
                m_position = 2;
            } else {
                // No byte-order mark: the data is plain 8-bit text.
                m_utf16 = false;
            }
        }
    }
}

CMemoryFile::~CMemoryFile() {
    // The header only declares CByteBuffer; this delete needs the full type from bytebuffer.h.
    if (m_ownsBuffer) delete m_buffer;
}

int CMemoryFile::ReadChar() {
    // When this answers true, the character already in m_lastChar is returned and the position
    // stays where it is.
    if (BeginReadChar()) return m_lastChar;
    const int64_t size = m_buffer ? static_cast<int64_t>(m_buffer->GetSize()) : 0;
    m_lastChar =
        m_position >= 0 && m_position < size ? (*m_buffer)[static_cast<size_t>(m_position)] : END_OF_FILE;
    // Advancing at the end too means that reading four characters from a three-byte buffer leaves
    // the position at 4, where Read fails even for zero bytes.
    ++m_position;
    return m_lastChar;
}

bool CMemoryFile::ReadAll(CByteBuffer& buffer) {
    if (!m_buffer) return false;
    buffer = m_buffer->GetRange(0, m_buffer->GetSize());
    // The full size is added to the old position: from 2 in a ten-byte buffer it goes to 12, so
    // HasMore is false unless a character is pending.
    m_position += static_cast<int64_t>(buffer.GetSize());
    return true;
}

bool CMemoryFile::Read(void* data, size_t size) {
    if (!m_buffer || m_position < 0) return false;
    const uint64_t available = m_buffer->GetSize();
    const uint64_t position = static_cast<uint64_t>(m_position);
    // The first test keeps the subtraction from wrapping, and comparing with the remainder avoids
    // overflow in position + size. With ten bytes and position 8, a size of 2 passes and 3 fails.
    if (position > available || size > available - position) return false;
    if (size > 0) {
        if (!data) return false;
        std::memcpy(data, m_buffer->GetData() + position, size);
    }
    m_position += static_cast<int64_t>(size);
    return true;
}

bool CMemoryFile::ReadUnicodeText(CByteBuffer&) { return true; }

void CMemoryFile::Append(const void* data, size_t size) {
    if (!m_buffer || size == 0 || !data) return;
    m_buffer->Append(data, size);
    m_position += static_cast<int64_t>(size);
}

void CMemoryFile::WriteString(const std::string& text) {
    if (m_utf16) {
        const std::string units = ToUtf16LittleEndian(text);
        Append(units.data(), units.size());
    } else {
        Append(text.data(), text.size());
    }
}

// Stores the lowest byte first on any machine: 0x01020304 becomes 04 03 02 01. The shifts work on
// the unsigned copy, so -2 becomes FE FF FF FF.
void CMemoryFile::WriteLong(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    Append(bytes, sizeof(bytes));
}

void CMemoryFile::WriteByte(uint8_t value) { Append(&value, 1); }

void CMemoryFile::WriteData(const void* data, size_t size) { Append(data, size); }

bool CMemoryFile::HasMore() {
    // A pending character counts even when the position has reached the end of the buffer.
    if (HasPendingChar()) return true;
    return m_buffer && m_position >= 0 && m_position < static_cast<int64_t>(m_buffer->GetSize());
}

bool CMemoryFile::Rewind() {
    m_position = 0;
    return true;
}

int64_t CMemoryFile::GetSize() { return m_buffer ? static_cast<int64_t>(m_buffer->GetSize()) : 0; }
