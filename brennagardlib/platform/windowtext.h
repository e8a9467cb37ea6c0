// Conversions between the game's Windows-1252 text and UTF-8 at the edge of the window layer.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Windows-1252 byte of a Unicode code point, or -1 when the code page has none (C0 and C1 controls
// other than the printable ones included).
int32_t CodePointTo1252(uint32_t codePoint);
// The UTF-8 form of Windows-1252 text (the five unassigned bytes become the C1 controls of their value).
std::string Cp1252ToUtf8(const std::string& text);
// The Windows-1252 form of UTF-8 text; characters without a code in 1252 and malformed sequences are
// dropped.
std::string Utf8To1252(const std::string& text);

}  // namespace platform
