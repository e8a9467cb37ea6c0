// CTypeface: a system typeface rendered into glyph bitmaps (FreeType, found by fontconfig).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One rendered glyph: its coverage (width x height bytes, rows from the top), where it sits from the pen
// (left of the pen, and the top above the baseline) and how far the pen then moves, in pixels.
struct STypefaceGlyph {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
    std::vector<uint8_t> coverage;
};

// A typeface opened at one pixel height. The engine above the platform layer sees only this interface,
// never the font library's headers.
class CTypeface {
public:
    virtual ~CTypeface();
    // The family the system found for the name asked for.
    virtual const std::string& GetFamily() const = 0;
    // The distance from the top of a line to its baseline, and from one line to the next.
    virtual int32_t GetAscender() const = 0;
    virtual int32_t GetLineHeight() const = 0;
    // Renders the glyph of the code point; false when the typeface lacks it.
    virtual bool RenderGlyph(uint32_t codePoint, STypefaceGlyph& out) = 0;
    // The kerning between two code points in pixels, 0 when none.
    virtual int32_t GetKerning(uint32_t left, uint32_t right) = 0;
};

// The typeface the system matches to the family name (fontconfig), opened at the pixel height; null
// when none can be opened (or the program was built without a font library). The caller deletes it.
CTypeface* OpenTypeface(const std::string& family, int32_t pixelHeight);

}  // namespace platform
