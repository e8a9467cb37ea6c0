// The test font of the font and text sprite tests: a glyph file in the engine's layout over a white
// 64 x 64 page, written into the test's folder, which becomes the working directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// The header of the engine's glyph files, line height 10 and base 8.
const char* const HEADER =
    "info face=\"Test\" size=8 bold=0 italic=0 charset=\"cp1252\" unicode=0 stretchH=100 smooth=1 aa=1\n"
    "padding = 0 0 0 0 spacing=1 1 lines common\n"
    "lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n";

// Glyphs 33..126 and 0xA7 of 6 x 8 pixels advancing 8, the space advancing 4; "A" kerns -2 before "V".
std::string FontFile(const std::string& extra = "") {
    std::ostringstream out;
    out << HEADER << "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n";
    for (int id = 33; id <= 126; ++id)
        out << "char id=" << id << " x=8 y=8 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n";
    out << "char id=167 x=8 y=8 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n";
    out << extra << "kerning first=65 second=86 amount=-2\n";
    return out.str();
}

// The graphics object of TypeTestGraphics with the test font's page and the button effect in the test's
// folder, which is the working directory during the test; the colour codes start undefined.
class FontTestGraphics : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        std::string tga = texturefiles::TgaHeader(2, 64, 64, 32, true);
        tga += std::string(64 * 64 * 4, '\xFF');
        Write("gfx/fonts/test.tga", tga);
        std::ifstream effect(ButtonStateEffect(), std::ios::binary);
        std::stringstream bytes;
        bytes << effect.rdbuf();
        Write("gfx/FX/buttonstate.fx", bytes.str());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_directory);
        for (auto& entry : CBitmapFont::GlobalColorCodes()) entry = CBitmapFont::SColorCode();
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        TypeTestGraphics::TearDown();
    }

    std::filesystem::path m_previous;
};

}  // namespace
