// CFieldReader: reads ";"-separated text fields from an open file.
#pragma once

#include <cstdint>
#include <string>

class CFile;

// A reader of ";"-separated text over a file. A field ends at ";", at a line end or at the end of
// the file; the separator is consumed and not part of the field. Carriage returns are ignored, so
// files with Windows line ends read like others.
class CFieldReader {
public:
    // A reader over the file (not owned; it must outlive the reader).
    explicit CFieldReader(CFile& file);

    // Appends the characters of the next field to `text`: true when it ended at ";" or a line end,
    // false when it ended at the end of the file.
    bool ReadField(std::string& text);
    // Reads one field and converts it with the leading-number conversion (text that is not a number
    // gives 0). At the end of the file with no character read, `value` is left unchanged and false is
    // answered; otherwise true.
    bool ReadInt(int32_t& value);
    // Skips up to and including the next `count` line ends; false when the end of the file came first.
    bool SkipLines(int32_t count);
    // True when the last read ended at a line end (the next field starts a new line).
    bool IsAtLineStart() const { return m_atLineStart; }
    // True once a read met the end of the file.
    bool IsAtEnd() const { return m_atEnd; }

    // The leading decimal integer of the text: optional spaces and tabs, an optional sign, digits;
    // 0 when there are no digits; saturated to the int32 range.
    static int32_t LeadingNumber(const std::string& text);

private:
    CFile& m_file;
    bool m_atLineStart = true;
    bool m_atEnd = false;
};
