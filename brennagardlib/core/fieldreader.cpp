// CFieldReader: reads ";"-separated text fields from an open file.
#include "brennagardlib/core/fieldreader.h"

#include "brennagardlib/core/file.h"

// Reads characters one by one from the caller's file and cuts them into fields, which ReadInt
// turns into numbers. ReadField and SkipLines advance the same file position and set the
// line-start and end flags. Nothing here clears the end flag.
CFieldReader::CFieldReader(CFile& file) : m_file(file) {}

bool CFieldReader::ReadField(std::string& text) {
    for (;;) {
        const int c = m_file.ReadChar();
        if (c == CFile::END_OF_FILE) {
            // Characters of an unterminated last field stay in the text despite the false answer.
            m_atEnd = true;
            m_atLineStart = false;
            return false;
        }
        if (c == ';') {
            m_atLineStart = false;
            return true;
        }
        if (c == '\n') {
            m_atLineStart = true;
            return true;
        }
        if (c == '\r') continue;
        text.push_back(static_cast<char>(c));
    }
}

bool CFieldReader::ReadInt(int32_t& value) {
    std::string text;
    const bool ended = ReadField(text);
    // Fails only when nothing was read: a final "12" gives 12, an empty field before ";" gives 0.
    if (!ended && text.empty()) return false;
    value = LeadingNumber(text);
    return true;
}

bool CFieldReader::SkipLines(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (;;) {
            const int c = m_file.ReadChar();
            if (c == CFile::END_OF_FILE) {
                m_atEnd = true;
                m_atLineStart = false;
                return false;
            }
            if (c == '\n') break;
        }
    }
    // With no lines to skip, the flag keeps its value.
    if (count > 0) m_atLineStart = true;
    return true;
}

int32_t CFieldReader::LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // 64 bits hold 2147483648, so "-2147483648" converts exactly while the positive is cut to
    // 2147483647.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;  // saturate; further digits change nothing
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}
