// Fuzz target of the bitmap fonts' glyph reader and text layout: the first byte gives the length of a text
// taken from the bytes after it, the rest is read as a ".fnt" glyph file into a font on the null render
// system. The font then measures, wraps, fits, boxes, draws (twice, through the cache), labels and draws
// into a texture that text; glyph ids, kerning counts and line counts must stay in their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), textLength);
    CGraphicsSettings settings;
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    graphics.SetLossPause(0);
    CBitmapFont font(&graphics);
    CByteBuffer bytes(std::vector<uint8_t>(data + 1 + textLength, data + size));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    font.ReadGlyphFile(parser);
    for (int c = 0; c < 256; ++c) {
        const CBitmapFont::SGlyph* glyph = font.GetGlyph(static_cast<uint8_t>(c));
        if (glyph) Check(glyph->kerning.size() <= static_cast<size_t>(CBitmapFont::MAX_KERNING));
    }
    std::vector<CBitmapFont::SLine> lines;
    font.LayoutLines(text.data(), static_cast<int32_t>(text.size()), 120, 4, lines);
    Check(lines.size() <= static_cast<size_t>(CBitmapFont::MAX_LINES));
    for (const CBitmapFont::SLine& line : lines) Check(line.begin >= 0 && line.begin <= line.end);
    font.MeasureWidth(text.c_str(), -1);
    int16_t width = 0, height = 0;
    font.MeasureBox(text, 100, 0, 3, 2, width, height);
    std::string out;
    font.FitToBox(text, out, 80, 30, 2, 2);
    font.WrapToBox(text, out, 80, 30, 2, false, true);
    font.WrapToBox(text, out, 80, 30, 2, true, false);
    STextDrawRequest request;
    request.text = text;
    request.width = data[0] % 3 == 0 ? 0 : 200;
    request.anchor = data[0] % 7;
    request.align = data[0] % 3;
    font.DrawText(request);
    font.DrawText(request);
    std::vector<CBitmapFont::SLabelVertex> labels;
    const int32_t count =
        font.BuildTextVertices(labels, text, CVector3(), CVector3(0, 1, 0), CVector3(1, 0, 0), 1.0f, 0);
    Check(count >= 0 && count % 6 == 0 && static_cast<size_t>(count) == labels.size());
    font.DrawText3D(text, 2, 0, CVector3(), CVector3(0, 1, 0), CVector3(1, 0, 0), 1.0f, 1.0f);
    STextTextureRequest target;
    target.text = text;
    target.frames = 1 + data[0] % 3;
    target.borderX = data[0] % 5;
    platform::CRenderTexture* texture = font.RenderToTexture(target);
    if (texture) texture->Release();
    graphics.Reset(nullptr, 60, false);
    font.DrawText(request);
    return 0;
}
