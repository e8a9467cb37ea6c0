// The abstract file and the UTF-16 conversion its text writers share.
#include "brennagardlib/core/file.h"

namespace {

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
const uint16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

CFile::CFile(const std::string& name, int mode) : m_name(name), m_mode(mode), m_utf16(mode == MODE_UTF16) {}

uint16_t CFile::Windows1252ToUtf16(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return WINDOWS_1252_HIGH[byte - 0x80];
    return byte;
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
