// A fixed-width bitmap font for tests: every printable character advances the same number of pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/gfxtypes/bitmapfont.h"

namespace fixedwidthfont {

constexpr int32_t ADVANCE = 8;
constexpr int32_t LINE_HEIGHT = 16;

// A font without a graphics object or page texture whose glyphs (codes 32 to 255) are ADVANCE pixels
// wide and whose lines are LINE_HEIGHT high. Markup codes are off so that every byte measures the same;
// pass formatting true for a font that reads them (its `effect` flag set).
inline std::unique_ptr<CBitmapFont> Make(const char* name = "test_fixed", bool formatting = false,
                                         int32_t advance = ADVANCE) {
    auto font = std::make_unique<CBitmapFont>(nullptr);
    font->SetName(name);
    font->SetFormatting(formatting);
    font->SetPage(-1, 256, 256, LINE_HEIGHT, LINE_HEIGHT - 4);
    for (int32_t code = 32; code < 256; ++code) {
        auto glyph = std::make_unique<CBitmapFont::SGlyph>();
        glyph->width = advance;
        glyph->height = LINE_HEIGHT;
        glyph->xAdvance = advance;
        font->SetGlyph(static_cast<uint8_t>(code), std::move(glyph));
    }
    return font;
}

}  // namespace fixedwidthfont
