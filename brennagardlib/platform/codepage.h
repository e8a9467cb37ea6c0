// The single-byte code pages of the game's texts: Windows-1252, and 1250 for the east-European texts.
#pragma once

#include <cstdint>

namespace platform {

// The Unicode code point of a byte of Windows code page 1252 (1250 when codePage is 1250); 0 for the
// bytes the code page leaves undefined. Bytes below 0x80 are themselves.
uint32_t CodePageToUnicode(uint8_t byte, int32_t codePage);

}  // namespace platform
