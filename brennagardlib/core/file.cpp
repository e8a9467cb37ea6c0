// The abstract file and the UTF-16 conversion its text writers share.
#include "brennagardlib/core/file.h"

#include "brennagardlib/platform/codepage.h"

CFile::CFile(const std::string& name, int mode) : m_name(name), m_mode(mode), m_utf16(mode == MODE_UTF16) {}

uint16_t CFile::Windows1252ToUtf16(uint8_t byte) {
    // The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
    const uint32_t codePoint = platform::CodePageToUnicode(byte, 1252);
    return static_cast<uint16_t>(codePoint != 0 ? codePoint : byte);
}

std::string CFile::ToUtf16LittleEndian(const std::string& text) {
    std::string units(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t unit = Windows1252ToUtf16(static_cast<uint8_t>(text[i]));
        units[2 * i] = static_cast<char>(unit & 0xFF);
        units[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return units;
}
