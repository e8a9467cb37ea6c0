// CFontType: reading, rendering the typeface's page, and the font operations on it.
#include "brennagardlib/gfxtypes/fonttype.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/codepage.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/typeface.h"
#include "brennagardlib/script/keytable.h"

using namespace platform;

namespace {

// Turns a system typeface into a bitmap font and forwards text operations to it. ReadField
// collects the settings and PostRead must follow it, because the page depends on the name, height,
// colour and effect flag read there. PostRead packs the glyphs, copies their coverage into one
// texture and hands metrics and kerning to a CBitmapFont. That object is stored only once the
// texture is filled, so a null m_page is the shared sign that rendering did not succeed, and the
// operations below test it before forwarding.
const char* const SOURCE = "fonttype";
const int32_t PAGE_WIDTH = 256;
const int32_t MAX_PAGE_HEIGHT = 2048;
// The language index of the Polish texts, whose bytes are code page 1250.
const int32_t LANGUAGE_POLISH = 4;

}  // namespace

CFontType::CFontType(CGraphics* graphics) : m_graphics(graphics) {}

// Defined here because the header only forward-declares CBitmapFont, and destroying the unique_ptr
// needs the complete type.
CFontType::~CFontType() = default;

// The table is static and built on the first call, so its handlers capture nothing and receive the
// instance as an argument. Keys it does not list fall through to CFontTypeBase.
void CFontType::ReadField(CParser& parser, int keyId) {
    typedef CFontType F;
    static const CKeyTable<F> KEYS(
        {{TOKEN_HEIGHT, KEY_VALUE, [](F& f, CParser& p) { p.ReadUnsigned(f.m_height); }},
         {TOKEN_FONT_NAME, KEY_VALUE,
          [](F& f, CParser& p) {
              p.ReadString(f.m_fontName);
              if (f.m_fontName.size() > MAX_FONT_NAME) f.m_fontName.resize(MAX_FONT_NAME);
          }},
         {TOKEN_CHAR_SET, KEY_VALUE, [](F& f, CParser& p) { p.ReadString(f.m_charSet); }},
         {TOKEN_COLOR, KEY_VALUE,
          [](F& f, CParser& p) {
              int32_t packed = 0;
              // The cast keeps the bit pattern of a signed number: -1 becomes 0xFFFFFFFF, opaque
              // white. A failed read leaves the previous colour.
              if (p.ReadInt(packed)) f.m_colorArgb = static_cast<uint32_t>(packed);
          }}},
        {KEY_ANY, [](F& f, CParser& p) { f.CFontTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// Works in two passes: glyphs are placed in memory first, since the texture's height is known only
// after the last one, then the texture is made and filled. An early return leaves the font without
// a page.
void CFontType::PostRead() {
    const CGameSettings* settings = CGameSettings::GetInstance();
    // Missing settings count as not Polish and give 1252. The choice must precede the glyph loop,
    // which maps bytes through it.
    m_codePage = settings && settings->GetTextContext().language == LANGUAGE_POLISH ? 1250 : 1252;
    // Dropped before the first early return, so a repeated read that fails cannot keep a page of
    // the old settings.
    m_page.reset();
    if (m_graphics == nullptr || m_graphics->GetDevice() == nullptr) return;
    // No height takes 14 pixels; heights past 512 open no typeface.
    const int32_t pixels =
        m_height == 0 ? 14 : static_cast<int32_t>(std::min<uint32_t>(m_height, 0x7FFFFFFF));
    std::unique_ptr<CTypeface> typeface(OpenTypeface(m_fontName, pixels));
    if (!typeface) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No typeface found for font \"" << m_name << "\" (" << m_fontName << ")" << std::endl;
        return;
    }
    m_family = typeface->GetFamily();
    const int32_t ascender = typeface->GetAscender();
    // Lay the glyphs out on rows of a page 256 pixels wide.
    struct SPlaced {
        uint8_t id;
        int32_t x, y;
        STypefaceGlyph glyph;
    };
    std::vector<SPlaced> placed;
    int32_t penX = 1, penY = 1, rowHeight = 0;
    // Control bytes below 32 get no glyph. The pen starts at 1 and steps one texel past each
    // glyph, which keeps neighbours from touching.
    for (int32_t byte = 32; byte <= 255; ++byte) {
        STypefaceGlyph glyph;
        const uint32_t code = CodePageToUnicode(static_cast<uint8_t>(byte), m_codePage);
        // Skips bytes without a code point, glyphs that fail to render and glyphs wider than 254
        // pixels, which could not fit a row with its borders.
        if (code == 0 || !typeface->RenderGlyph(code, glyph) || glyph.width > PAGE_WIDTH - 2) continue;
        // With the pen at 240, a glyph 15 wide gives 256 and stays, while one 16 wide gives 257
        // and opens a new row below the tallest glyph so far.
        if (penX + glyph.width + 1 > PAGE_WIDTH) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        // Ends the whole loop, so the remaining higher bytes get no glyph either.
        if (penY + glyph.height + 1 > MAX_PAGE_HEIGHT) break;
        placed.push_back({static_cast<uint8_t>(byte), penX, penY, std::move(glyph)});
        // Reads the size from the stored copy because glyph has just been moved from.
        penX += placed.back().glyph.width + 1;
        rowHeight = std::max(rowHeight, placed.back().glyph.height);
    }
    // Rounds the used height up to a power of two: a last row at 100 with height 20 needs 121 and
    // gives 128.
    int32_t pageHeight = 1;
    while (pageHeight < penY + rowHeight + 1) pageHeight <<= 1;
    CRenderTexture* texture = nullptr;
    if (RenderFailed(m_graphics->GetDevice()->CreateTexture(PAGE_WIDTH, static_cast<uint32_t>(pageHeight), 1,
                                                            0, FMT_A8R8G8B8, POOL_MANAGED, &texture)))
        return;
    SLockedBox locked;
    if (RenderFailed(texture->Lock(0, 0, locked, 0))) {
        texture->Release();
        return;
    }
    for (int32_t y = 0; y < pageHeight; ++y) {
        // The pitch counts bytes and may exceed the visible row, so the offset is applied before
        // the cast to pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.rowPitch);
        // Clears to white with zero alpha. Colour is then the same in every texel and only alpha
        // carries the glyph's shape; a coverage of 128 is written as 0x80FFFFFF.
        std::fill(row, row + PAGE_WIDTH, 0x00FFFFFFu);
    }
    for (const SPlaced& p : placed) {
        for (int32_t y = 0; y < p.glyph.height; ++y) {
            uint32_t* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + (p.y + y) * locked.rowPitch);
            for (int32_t x = 0; x < p.glyph.width; ++x)
                row[p.x + x] =
                    0x00FFFFFFu |
                    static_cast<uint32_t>(p.glyph.coverage[static_cast<size_t>(y * p.glyph.width + x)]) << 24;
        }
    }
    texture->Unlock(0, 0);
    // From here the texture is reached through the handler's slot; only the failed lock above
    // releases it in this method.
    const int32_t slot = m_graphics->GetTextureHandler().AddTexture("font:" + m_name, texture,
                                                                    STextureSize{PAGE_WIDTH, pageHeight});
    m_page = std::make_unique<CBitmapFont>(m_graphics);
    m_page->SetName(m_name);
    m_page->SetPage(slot, PAGE_WIDTH, pageHeight, typeface->GetLineHeight(), ascender);
    m_page->SetColorArgb(m_colorArgb);
    m_page->SetFormatting(m_effect);
    for (const SPlaced& p : placed) {
        auto glyph = std::make_unique<CBitmapFont::SGlyph>();
        glyph->x = p.x;
        glyph->y = p.y;
        glyph->width = p.glyph.width;
        // A space keeps its advance but gets no height, so it moves the pen without covering any
        // pixels.
        glyph->height = p.id == ' ' ? 0 : p.glyph.height;
        glyph->xOffset = p.glyph.left;
        // Converts the glyph's top into a distance down from the ascender: ascender 12 and top 10
        // give 2.
        glyph->yOffset = ascender - p.glyph.top;
        glyph->xAdvance = p.glyph.advance;
        // Tries each placed glyph as the right-hand partner and stores non-zero amounts only.
        // Partners come in ascending byte order, so when the limit is reached it is the higher
        // bytes that lose their kerning.
        for (const SPlaced& q : placed) {
            if (glyph->kerning.size() >= static_cast<size_t>(CBitmapFont::MAX_KERNING)) break;
            const int32_t amount = typeface->GetKerning(CodePageToUnicode(p.id, m_codePage),
                                                        CodePageToUnicode(q.id, m_codePage));
            if (amount != 0) glyph->kerning.emplace_back(q.id, amount);
        }
        m_page->SetGlyph(p.id, std::move(glyph));
    }
}

// Without a page the caller gets its own texture back, undrawn.
CRenderTexture* CFontType::RenderToTexture(STextTextureRequest& request) {
    return m_page ? m_page->RenderToTexture(request) : request.texture;
}

void CFontType::DrawText(const STextDrawRequest& request) {
    if (m_page) m_page->DrawText(request);
}

int32_t CFontType::GetTextHeight(const std::string& text) { return m_page ? m_page->GetTextHeight(text) : 0; }

// A length of 0 answers 0 here, while a negative one is passed on to the page.
int32_t CFontType::MeasureWidth(const char* text, int32_t length) {
    return m_page && length != 0 ? m_page->MeasureWidth(text, length) : 0;
}

// Without a page or with an empty text, out is left untouched, so the caller must not rely on it
// being cleared.
void CFontType::FitToBox(const std::string& text, std::string& out, int32_t width, int32_t height,
                         int32_t borderX, int32_t borderY) {
    if (m_page && !text.empty()) m_page->FitToBox(text, out, width, height, borderX, borderY);
}

// Both sizes keep the caller's values when there is no page or no text.
void CFontType::MeasureBox(const std::string& text, int32_t width, int32_t height, int32_t borderX,
                           int32_t borderY, int16_t& outWidth, int16_t& outHeight) {
    if (m_page && !text.empty())
        m_page->MeasureBox(text, width, height, borderX, borderY, outWidth, outHeight);
}

// Without a page the colour is only packed and nothing is saved, which matches PopColor doing
// nothing in that state.
uint32_t CFontType::PushColor(const CColor& color) {
    return m_page ? m_page->PushColor(color) : CFontTypeBase::PushColor(color);
}

// Without a page the colour read from the file is unpacked: 0x80FF0000 gives red 1.0, green and
// blue 0 and alpha of about 0.5.
CColor CFontType::GetColor() const {
    if (m_page) return m_page->GetColor();
    return CColor(((m_colorArgb >> 16) & 0xFF) / 255.0f, ((m_colorArgb >> 8) & 0xFF) / 255.0f,
                  (m_colorArgb & 0xFF) / 255.0f, (m_colorArgb >> 24) / 255.0f);
}

void CFontType::PopColor() {
    if (m_page) m_page->PopColor();
}

void CFontType::OnLostDevice() {
    if (m_page) m_page->OnLostDevice();
}

void CFontType::OnResetDevice() {
    if (m_page) m_page->OnResetDevice();
}
