// Font types on the null device: their keys, the typeface found by family and rendered into a page (when
// the system has one), code pages, colours, and the operations on a font whose typeface is missing.
#include "brennagardlib/gfxtypes/fonttype.h"

#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/platform/codepage.h"
#include "brennagardlib/platform/typeface.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// Each test builds fonts from script text through Font and checks what they answer on the graphics
// object of the base fixture. The fonts stay in m_fonts until TearDown, so the references handed
// to a test hold for its whole run. Rendering needs a typeface installed on the system, so that
// test probes for one first and skips without it.
class FontTypeTest : public TypeTestGraphics {
protected:
    // Takes the statements of a font block without the closing brace, which is appended here so
    // that Read finds the end of the block. The vector holds pointers, so a reference from an
    // earlier call survives its growth.
    CFontType& Font(const std::string& statements) {
        m_fonts.push_back(std::make_unique<CFontType>(m_graphics.get()));
        m_fonts.back()->Read(*TextParser(statements + " }"));
        return *m_fonts.back();
    }
    void TearDown() override {
        // The fonts were built with the raw m_graphics pointer, so they go before the base fixture
        // is torn down.
        m_fonts.clear();
        TypeTestGraphics::TearDown();
    }
    std::vector<std::unique_ptr<CFontType>> m_fonts;
};

TEST_F(FontTypeTest, ReadsItsKeysAndColours) {
    CFontType& white = Font("name = \"a\" fontName = \"DejaVu Sans\" height = 12 charSet = \"ANSI\"");
    EXPECT_EQ(white.GetFontName(), "DejaVu Sans");
    EXPECT_EQ(white.GetHeight(), 12u);
    EXPECT_EQ(white.GetLineHeight(), 12);
    EXPECT_EQ(white.GetCharSet(), "ANSI");
    // No color key was given, so the default is opaque white.
    EXPECT_EQ(white.GetColorArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(white.GetCodePage(), 1252);
    // -16777216 is 0xFF000000 as a signed 32-bit number: opaque black. The 40-letter name is cut
    // to MAX_FONT_NAME.
    CFontType& black = Font("name = \"b\" color = -16777216 fontName = \"" + std::string(40, 'x') + "\"");
    EXPECT_EQ(black.GetColorArgb(), 0xFF000000u);
    EXPECT_EQ(black.GetColor().ToArgb(), 0xFF000000u);
    EXPECT_EQ(black.GetFontName().size(), CFontType::MAX_FONT_NAME);
}

TEST_F(FontTypeTest, RendersTheTypefaceIntoAPageAndMeasuresWithIt) {
    std::unique_ptr<platform::CTypeface> probe(platform::OpenTypeface("DejaVu Sans", 14));
    if (!probe) GTEST_SKIP() << "no typeface on this system";
    CFontType& font = Font("name = \"sans\" fontName = \"DejaVu Sans\" height = 14");
    ASSERT_NE(font.GetPage(), nullptr);
    EXPECT_NE(font.GetFamily(), "");
    // Widths are the typeface's own: the tests check the rules.
    EXPECT_GT(font.MeasureWidth("a  ", -1), font.MeasureWidth("a", -1));
    // The second argument limits the characters measured: 0 measures none, -1 the whole text.
    EXPECT_EQ(font.MeasureWidth("abc", 0), 0);
    EXPECT_GT(font.MeasureWidth("W", -1), font.MeasureWidth("i", -1));
    // Bytes of Windows-1252 reach their glyphs: the euro sign and "é".
    EXPECT_NE(font.GetPage()->GetGlyph(0x80), nullptr);
    EXPECT_NE(font.GetPage()->GetGlyph(0xE9), nullptr);
    // The start value differs from the expected text, so a call that wrote nothing would fail.
    std::string fitted = "unchanged";
    font.FitToBox("A short text", fitted, 400, 100, 0, 0);
    EXPECT_EQ(fitted, "A short text");
    int16_t width = 0, height = 0;
    font.MeasureBox("word word word word", 60, 0, 0, 0, width, height);
    EXPECT_GT(height, font.GetPage()->GetLineHeight());
    STextTextureRequest request;
    request.text = "Text";
    EXPECT_NE(font.RenderToTexture(request), nullptr);
    // The texture is the caller's.
    if (request.texture != nullptr) request.texture->Release();
}

TEST_F(FontTypeTest, CodePagesMapTheGameBytes) {
    struct SCase {
        // A code of 0 means the page has no character there, as for 0x81 in 1252.
        uint8_t byte;
        int32_t codePage;
        uint32_t code;
    } cases[] = {{'A', 1252, 'A'},     {0x80, 1252, 0x20AC}, {0xA7, 1252, 0xA7}, {0x81, 1252, 0},
                 {0xB9, 1250, 0x0105}, {0x9C, 1250, 0x015B}, {0xE9, 1250, 0xE9}};
    for (const SCase& c : cases)
        EXPECT_EQ(platform::CodePageToUnicode(c.byte, c.codePage), c.code) << int(c.byte);
}

TEST_F(FontTypeTest, AMissingTypefaceIsLoggedAndTheFontDrawsNothing) {
    if (m_graphics->GetDevice() == nullptr) GTEST_SKIP();
    CFontType& font = Font("name = \"none\" fontName = \"sans\" height = 9999");
    EXPECT_EQ(font.GetPage(), nullptr);
    // The message carries the font's name key, not its fontName, and is logged once.
    EXPECT_EQ(LinesWith("No typeface found for font \"none\""), 1);
    EXPECT_EQ(font.MeasureWidth("abc", -1), 0);
    // Without a page FitToBox leaves the output as it was, so callers keep their old text.
    std::string out = "kept";
    font.FitToBox("abc", out, 10, 10, 0, 0);
    EXPECT_EQ(out, "kept");
    STextTextureRequest request;
    EXPECT_EQ(font.RenderToTexture(request), nullptr);
}

}  // namespace
