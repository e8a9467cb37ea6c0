// Bitmap fonts on the null device: the glyph file's reader and its bad lines, measuring with kerning and
// codes, colour codes in the drawn vertices, wrapping and the 55-line cap, the draw cache (its key, its
// loss and reset), boxes, texts in textures and map labels.
#include "brennagardlib/gfxtypes/bitmapfont.h"

#include <unistd.h>

#include <cstring>
#include <sstream>

#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/fontfixture.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

class BitmapFontTest : public FontTestGraphics {
protected:
    void TearDown() override {
        m_fonts.clear();
        FontTestGraphics::TearDown();
    }
    // A font read from the statements over the glyph file's text.
    CBitmapFont& Font(const std::string& file = FontFile(), const std::string& statements = "") {
        Write("gfx/fonts/test.fnt", file);
        m_fonts.push_back(std::make_unique<CBitmapFont>(m_graphics.get()));
        m_fonts.back()->Read(*TextParser("name = \"test\" fontName = \"test\" " + statements + " }"));
        return *m_fonts.back();
    }
    // The vertices of the last draw made from a cached buffer.
    std::vector<CBitmapFont::SVertex> CachedVertices() const {
        const SRecordedDraw& draw = Device().GetDraws().back();
        EXPECT_NE(draw.vertexBuffer, nullptr);
        std::vector<CBitmapFont::SVertex> vertices(draw.primitiveCount * 3);
        void* data = nullptr;
        if (!draw.vertexBuffer || RenderFailed(draw.vertexBuffer->Lock(0, 0, &data, LOCK_READONLY)))
            return {};
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(CBitmapFont::SVertex));
        draw.vertexBuffer->Unlock();
        return vertices;
    }
    STextDrawRequest Request(const std::string& text, int32_t x = 10, int32_t y = 20) const {
        STextDrawRequest request;
        request.text = text;
        request.x = x;
        request.y = y;
        request.width = 400;
        return request;
    }

    std::vector<std::unique_ptr<CBitmapFont>> m_fonts;
};

TEST_F(BitmapFontTest, ReadsThePageTheHeaderTheGlyphsAndTheKerning) {
    CBitmapFont& font = Font();
    EXPECT_GE(font.GetTextureSlot(), 0);
    EXPECT_EQ(font.GetTextureWidth(), 64);
    EXPECT_EQ(font.GetLineHeight(), 10);
    EXPECT_EQ(font.GetBase(), 8);
    ASSERT_NE(font.GetGlyph('A'), nullptr);
    EXPECT_EQ(font.GetGlyph('A')->Kerning('V'), -2);
    EXPECT_EQ(font.GetGlyph(' ')->height, 0);
    EXPECT_EQ(font.GetGlyph(1), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BitmapFontTest, BadGlyphLinesAreLoggedWithTheirLineAndSkipped) {
    std::string manyPairs;
    for (int i = 0; i < 257; ++i)
        manyPairs += "kerning first=66 second=" + std::to_string(i % 200 + 33) + " amount=1\n";
    struct SCase {
        const char* name;
        std::string file;
        const char* logged;
    } cases[] = {
        {"id of 256",
         FontFile("char id=256 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"),
         "Glyph id 256"},
        {"negative id",
         FontFile("char id=-1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"),
         "Glyph id -1"},
        {"off the page",
         FontFile("char id=1 x=60 y=0 width=10 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"),
         "Glyph off its page 1"},
        {"kerning of a missing glyph", FontFile() + "kerning first=2 second=65 amount=1\n",
         "Kerning of a missing glyph 2"},
        {"over 256 pairs", FontFile() + manyPairs, "Kerning pair past 256 of glyph 66"},
        {"cut header", std::string(HEADER).substr(0, 60), "Font file header cut short"},
    };
    for (const SCase& c : cases) {
        m_lines.clear();
        CBitmapFont& font = Font(c.file);
        EXPECT_EQ(LinesWith(c.logged), 1) << c.name;
        EXPECT_EQ(LinesWith("near line:"), 1) << c.name;
        EXPECT_EQ(font.GetGlyph(1), nullptr) << c.name;
        if (font.GetGlyph('B')) {
            EXPECT_LE(font.GetGlyph('B')->kerning.size(), 256u) << c.name;
        }
    }
}

TEST_F(BitmapFontTest, MeasuresWithKerningSpacesLinesAndCodes) {
    CBitmapFont& font = Font();
    struct SCase {
        const char* text;
        int32_t width;
    } cases[] = {
        {"AV", 14},
        {"A A", 20},
        {"AB\nABC", 24},
        {"\xA7RA\xA7!", 8},
        {"A@abcB", 40},
        {"\xA4", 8},
        {"{07}", 32},
        {"", 0},
        {"A\x01"
         "B",
         16},
    };
    for (const SCase& c : cases) EXPECT_EQ(font.MeasureWidth(c.text, -1), c.width) << c.text;
    EXPECT_EQ(font.MeasureWidth("ABC", 2), 16);
    EXPECT_EQ(font.GetCharWidth(), 8);
    // Without formatting the codes are glyphs.
    CBitmapFont& plain = Font(FontFile(), "effect = no");
    EXPECT_EQ(plain.MeasureWidth("\xA7RA", -1), 24);
    EXPECT_EQ(plain.MeasureWidth("@abc", -1), 32);
}

TEST_F(BitmapFontTest, ColourCodesColourTheirWordsAndTheFirstDefinitionWins) {
    CBitmapFont& font =
        Font(FontFile(),
             "color = ff00ff00 colorcodes = { R = { 255 0 0 } R = { 0 0 255 } \xE9 = { 0 0 255 } "
             "Y = { 0 0 0 } } color_override = { Y = { 255 255 0 } }");
    const std::string text =
        "\xA7RAB\xA7! C\xA7YD\xA7\xE9"
        "E\xA7QF";
    font.DrawText(Request(text));
    font.DrawText(Request(text));
    const std::vector<CBitmapFont::SVertex> vertices = CachedVertices();
    ASSERT_EQ(vertices.size(), 6u * 6u);
    const uint32_t expected[6] = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFF0000FF};
    for (int glyph = 0; glyph < 6; ++glyph) EXPECT_EQ(vertices[glyph * 6].color, expected[glyph]) << glyph;
    // The codes take no width: the second glyph follows the first by its advance.
    EXPECT_FLOAT_EQ(vertices[6].x - vertices[0].x, 8.0f);
}

// The lines of a text as the layout lays them out, each without the spaces it ends with.
std::vector<std::string> LaidOut(CBitmapFont& font, const std::string& text, int32_t width) {
    std::vector<CBitmapFont::SLine> lines;
    font.LayoutLines(text.data(), static_cast<int32_t>(text.size()), width, 0, lines);
    std::vector<std::string> out;
    for (const CBitmapFont::SLine& line : lines) {
        std::string part = text.substr(line.begin, line.end - line.begin);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        out.push_back(part);
    }
    return out;
}

// Words stay whole: a line breaks at the space before the word that would overflow it, and only a word
// wider than the whole line is cut. (A letter is 8 pixels, a space 4.)
TEST_F(BitmapFontTest, LongTextsWrapAtWordsAndStopAfterFiftyFiveLines) {
    CBitmapFont& font = Font();
    struct SCase {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const SCase cases[] = {
        {"AAAA BBBB CCCC DDDD", 80, {"AAAA BBBB", "CCCC DDDD"}},
        // A word that ends exactly at the edge stays on its line.
        {"AAAA BBBB", 68, {"AAAA BBBB"}},
        {"AAAA BBBB", 67, {"AAAA", "BBBB"}},
        // A long word is not broken because the line it starts on is nearly full: it moves down whole.
        {"AA BBBBBBBB CC", 80, {"AA", "BBBBBBBB", "CC"}},
        {"his son Nobuhide must hold", 115, {"his son", "Nobuhide must", "hold"}},
        // Only a word wider than the line is cut, where it no longer fits.
        {"A BBBBBBBBBBBBBBBBBBBB", 100, {"A", "BBBBBBBBBBBB", "BBBBBBBB"}},
        {"AAAA\nBB BB", 200, {"AAAA", "BB BB"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LaidOut(font, c.text, c.width), c.lines) << c.text << " in " << c.width;
    std::vector<CBitmapFont::SLine> lines;
    // A line's width leaves out the spaces it ends with (centred and right-aligned lines depend on it).
    const std::string words = "AAAA BBBB CCCC";
    font.LayoutLines(words.data(), static_cast<int32_t>(words.size()), 80, 0, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 68);
    EXPECT_EQ(lines[1].width, 32);
    std::string many;
    for (int i = 0; i < 60; ++i) many += "A\n";
    font.LayoutLines(many.data(), static_cast<int32_t>(many.size()), 80, 0, lines);
    EXPECT_EQ(lines.size(), 55u);
}

TEST_F(BitmapFontTest, TheCacheHitsOnlyTheSameTextColourAndPlacement) {
    CBitmapFont& font = Font();
    font.DrawText(Request("Hello"));
    EXPECT_EQ(font.GetCacheMisses(), 1);
    EXPECT_TRUE(Device().GetDraws().back().fromMemory);
    font.DrawText(Request("Hello"));
    EXPECT_EQ(font.GetCacheHits(), 1);
    EXPECT_FALSE(Device().GetDraws().back().fromMemory);
    font.DrawText(Request("Hello", 11));
    EXPECT_EQ(font.GetCacheMisses(), 2);
    // Another colour misses; so does a text whose hash is the same ("A}" and "B@" hash alike).
    font.PushColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    font.DrawText(Request("Hello"));
    EXPECT_EQ(font.GetCacheMisses(), 3);
    font.PopColor();
    font.DrawText(Request("A}"));
    font.DrawText(Request("B@"));
    EXPECT_EQ(font.GetCacheMisses(), 5);
    EXPECT_EQ(font.GetCachedCount(), 5);
    // Blank short texts draw nothing; texts over 2047 bytes are cut.
    const size_t draws = Device().GetDraws().size();
    font.DrawText(Request("  "));
    EXPECT_EQ(Device().GetDraws().size(), draws);
    // Over 194 glyphs are drawn at once and not cached.
    STextDrawRequest wide = Request(std::string(3000, 'A'));
    wide.width = 30000;
    font.DrawText(wide);
    EXPECT_TRUE(Device().GetDraws().back().fromMemory);
    EXPECT_EQ(Device().GetDraws().back().primitiveCount, 2u * 2047u);
    EXPECT_EQ(font.GetCachedCount(), 5);
}

TEST_F(BitmapFontTest, TheDeviceLossEmptiesTheCacheAndTheResetRefillsIt) {
    CBitmapFont& font = Font();
    font.DrawText(Request("Hello"));
    ASSERT_EQ(font.GetCachedCount(), 1);
    Device().LoseDevice();
    m_graphics->CheckDevice();
    m_graphics->CheckDevice();
    EXPECT_EQ(font.GetCachedCount(), 0);
    font.DrawText(Request("Hello"));
    font.DrawText(Request("Hello"));
    EXPECT_EQ(font.GetCacheHits(), 1);
}

TEST_F(BitmapFontTest, BoxesMeasureFitAndWrap) {
    CBitmapFont& font = Font();
    int16_t width = 0, height = 0;
    font.MeasureBox("AAAA BBBB CCCC", 80, 0, 2, 3, width, height);
    EXPECT_EQ(height, 2 * 3 + 2 * 10);
    EXPECT_LE(width, 80 + 4);
    std::string out = "unchanged";
    font.WrapToBox("AAAA BBBB CCCC", out, 45, 100, 0, false, true);
    EXPECT_EQ(out, "AAAA \nBBBB \nCCCC");
    font.WrapToBox("AAAA BBBB CCCC", out, 45, 15, 0, true, false);
    EXPECT_EQ(out, "AAAA");
    // A text taller than its box ends with " ..." (28 pixels) after the last whole word that leaves
    // room for it; a single word too wide for the mark loses glyphs, and nothing at all gives "...".
    struct SCase {
        const char* text;
        int32_t width, height;
        const char* fitted;
    };
    const SCase cases[] = {
        {"AAAA BBBB", 200, 40, "AAAA BBBB"},
        {"AAAA BBBB CCCC DDDD", 70, 20, "AAAA BBBB CCCC DDDD"},
        {"AAAA BBBB CCCC DDDD", 100, 10, "AAAA BBBB ..."},
        {"AAAA BBBB CCCC DDDD", 90, 10, "AAAA ..."},
        {"AAAA BBBB CCCC DDDD EEEE", 70, 20, "AAAA BBBB CCCC ..."},
        {"AAAA BBBB CCCC DDDD", 45, 10, "AA ..."},
    };
    for (const SCase& c : cases) {
        font.FitToBox(c.text, out, c.width, c.height, 0, 0);
        EXPECT_EQ(out, c.fitted) << "fit " << c.text << " in " << c.width << "x" << c.height;
        font.WrapToBox(c.text, out, c.width, c.height, 0, false, false);
        EXPECT_EQ(out, c.fitted) << "wrap " << c.text << " in " << c.width << "x" << c.height;
    }
    font.FitToBox("AAAA", out, 20, 10, 0, 0);
    EXPECT_EQ(out, "...");
    font.FitToBox("AAAA BBBB", out, 45, 5, 0, 0);
    EXPECT_EQ(out, "...");
    // A font with no line height fits everything and divides by nothing.
    CBitmapFont& flat = Font(FontFile().replace(FontFile().find("lineHeight=10"), 13, "lineHeight=0"));
    flat.FitToBox("AAAA BBBB", out, 0, 0, 0, 0);
    EXPECT_EQ(out, "AAAA BBBB");
}

TEST_F(BitmapFontTest, TextsGoIntoRenderTargetsOfPowersOfTwoAndALostDeviceGivesNone) {
    CBitmapFont& font = Font();
    STextTextureRequest request;
    request.text = "AAAA BBBB";
    request.borderX = 2;
    request.borderY = 1;
    CRenderTexture* texture = font.RenderToTexture(request);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(request.boxWidth, 68 + 4);
    EXPECT_EQ(request.textureWidth, 128);
    EXPECT_EQ(request.textureHeight, 16);
    SResourceDesc desc;
    texture->GetLevelDesc(0, desc);
    EXPECT_TRUE(desc.usage & USAGE_RENDERTARGET);
    EXPECT_EQ(Device().GetDraws().back().renderTarget != nullptr, true);
    // The same size reuses the texture; the device's target is the back buffer again.
    EXPECT_EQ(font.RenderToTexture(request), texture);
    // Inside the frame's open scene the text is drawn there; a lost device gives no texture at all.
    Device().BeginScene();
    request.text = "A longer text that needs another texture";
    EXPECT_NE(font.RenderToTexture(request), nullptr);
    Device().LoseDevice();
    request.text = "A much longer text that needs yet another texture";
    EXPECT_EQ(font.RenderToTexture(request), nullptr);
    EXPECT_EQ(request.texture, nullptr);
}

TEST_F(BitmapFontTest, MapLabelsAreCentredSixVerticesAGlyph) {
    CBitmapFont& font = Font();
    std::vector<CBitmapFont::SLabelVertex> vertices;
    EXPECT_EQ(
        font.BuildTextVertices(vertices, "AB C", CVector3(), CVector3(0, 1, 0), CVector3(1, 0, 0), 1.0f, 0),
        18);
    // The first line is centred on the origin: its first glyph starts half the line's width left.
    EXPECT_FLOAT_EQ(vertices[0].x, (-28.0f / 2.0f + 1.0f) * 0.05f);
    EXPECT_FLOAT_EQ(vertices[0].y, (10.0f - 2.0f) * 0.05f);
    // Colour codes draw nothing on a label.
    vertices.clear();
    EXPECT_EQ(font.BuildTextVertices(vertices, "\xA7RAB\xA7!", CVector3(), CVector3(0, 1, 0),
                                     CVector3(1, 0, 0), 1.0f, 0),
              12);
}

}  // namespace
