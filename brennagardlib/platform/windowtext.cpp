// Conversions between the game's Windows-1252 text and UTF-8.
#include "brennagardlib/platform/windowtext.h"

#include "brennagardlib/platform/codepage.h"

namespace platform {
namespace {

// Cuts the code point into six-bit groups, the highest going into the lead byte: 0x20AC becomes E2
// 82 AC. Three bytes is the longest form written, so the value must not exceed 0xFFFF.
void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

int32_t CodePointTo1252(uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int32_t>(codePoint);
    if (codePoint >= 0xA0 && codePoint <= 0xFF) return static_cast<int32_t>(codePoint);
    // What is left below 0xA0 is 0x80 to 0x9F, the C1 controls, which get no byte.
    if (codePoint < 0xA0) return -1;
    // Only these 32 bytes differ from their code points, so the table is searched backwards:
    // 0x20AC is found at byte 0x80. An unassigned byte maps to 0 and cannot match, as the code
    // point is above 0xFF here.
    for (int32_t byte = 0x80; byte < 0xA0; ++byte) {
        if (CodePageToUnicode(static_cast<uint8_t>(byte), 1252) == codePoint) return byte;
    }
    return -1;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        uint8_t byte = static_cast<uint8_t>(c);
        // The five unassigned bytes stand for the C1 controls of their value.
        const uint32_t codePoint = CodePageToUnicode(byte, 1252);
        AppendUtf8(out, codePoint != 0 ? codePoint : byte);
    }
    return out;
}

std::string Utf8To1252(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t codePoint = 0;
        size_t length = 0;
        if (lead < 0x80) {
            codePoint = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            codePoint = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            codePoint = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            codePoint = lead & 0x07;
            length = 4;
        } else {
            ++i;  // A stray continuation byte or an invalid lead byte.
            continue;
        }
        // Tested first, so that the loop never reads past the end of a sequence cut short.
        bool valid = i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            // Skips the lead byte alone, so a good character after it survives: C3 41 loses C3 and
            // still gives "A".
            ++i;
            continue;
        }
        i += length;
        // Overlong forms are malformed (they could smuggle in a NUL or a control character).
        const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The whole sequence is already passed: C0 80 decodes to 0, below 0x80, and both bytes
        // vanish.
        if (codePoint < minimum[length]) continue;
        int32_t byte = CodePointTo1252(codePoint);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace platform
