// A file for tests over a string that supports only character and block reads, with none of the
// shortcuts that readers take for the memory and disc files.
#pragma once

#include <cstring>
#include <string>

#include "brennagardlib/core/file.h"

class CPlainFile : public CFile {
public:
    explicit CPlainFile(const std::string& text, int mode = MODE_TEXT) : CFile("plain", mode), m_text(text) {
        m_binary = mode == MODE_BINARY;
    }

    int ReadChar() override {
        if (BeginReadChar()) return m_lastChar;
        m_lastChar =
            m_position < m_text.size() ? static_cast<unsigned char>(m_text[m_position++]) : END_OF_FILE;
        return m_lastChar;
    }
    bool Read(void* data, size_t size) override {
        if (size > m_text.size() - m_position) return false;
        std::memcpy(data, m_text.data() + m_position, size);
        m_position += size;
        return true;
    }
    bool HasMore() override { return HasPendingChar() || m_position < m_text.size(); }
    int64_t GetSize() override { return static_cast<int64_t>(m_text.size()); }
    bool ReadAll(CByteBuffer&) override { return false; }
    bool ReadUnicodeText(CByteBuffer&) override { return false; }
    void WriteString(const std::string&) override {}
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void WriteData(const void*, size_t) override {}

private:
    std::string m_text;
    size_t m_position = 0;
};
