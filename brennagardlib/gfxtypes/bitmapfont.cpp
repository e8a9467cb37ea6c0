// CBitmapFont: reading the page and the glyph file, the colour codes, measuring, the device's loss.
#include "brennagardlib/gfxtypes/bitmapfont.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/lexer.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "bitmapfont";
// A table entry holding this value counts as undefined. Byte 0xA7 itself therefore cannot name a
// colour, since its entry would still read as undefined.
const uint8_t UNDEFINED_CODE = 0xA7;

// Reads a colour block ("{" consumed): each entry's key gives the code (its first byte), its value the
// colour; the first definition of a code wins. Ends at the block's "}" or the end of the input.
void ReadColorBlock(CParser& parser, std::array<CBitmapFont::SColorCode, 256>& table) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        const CToken& key = parser.GetKeyToken();
        // An entry without a key or without a block as its value is reported and passed over;
        // reading goes on with the next one.
        if (key.GetLength() <= 0 || !parser.IsValueBlock()) {
            parser.ReportUnexpected();
            continue;
        }
        CColor color;
        color.Read(parser);
        // Only the first byte of the key matters, so the keys "R" and "Red" define the same code.
        const uint8_t code = static_cast<uint8_t>(key.GetText()[0]);
        // The colour is read before this test, so a repeated definition is still consumed and
        // merely not stored.
        if (table[code].code == UNDEFINED_CODE) {
            table[code].code = code;
            table[code].color = color;
        }
    }
    parser.ConsumeBlockEnd();
}

// Consumes one token; false at the end of the input.
bool SkipToken(CParser& parser) {
    if (parser.PeekToken().Is(TOKEN_EOF)) return false;
    return parser.GetLexer()->NextToken();
}

// True when the next token is the word.
bool NextTokenIs(CParser& parser, const char* word) {
    const CToken& token = parser.PeekToken();
    // Lengths are compared as well as bytes, so "chars" does not match "char".
    const size_t length = std::strlen(word);
    return !token.Is(TOKEN_EOF) && static_cast<size_t>(token.GetLength()) == length &&
           std::memcmp(token.GetText(), word, length) == 0;
}

// Reads count statements whose values are integers into values (null: ignored); false when the input
// ends first.
bool ReadStatements(CParser& parser, int32_t count, int32_t* values) {
    for (int32_t i = 0; i < count; ++i) {
        if (!parser.Next()) return false;
        // The statement has already been consumed by Next, so a null array serves to skip count
        // statements.
        if (values == nullptr) continue;
        values[i] = 0;
        // A value that is not an integer is reported and stored as 0 without stopping the read;
        // only the end of the input makes the function fail.
        if (parser.GetValueToken().GetLength() <= 0 || !parser.GetValueToken().ToInt(values[i])) {
            parser.ReportMalformed();
            values[i] = 0;
        }
    }
    return true;
}

uint32_t PackColor(const CColor& color) {
    auto channel = [](float value) {
        // Clamping comes before the cast because converting a float outside the target's range is
        // undefined. The fraction is dropped: 0.5 becomes 127.
        return static_cast<uint32_t>(static_cast<uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f));
    };
    // The bytes are alpha, red, green, blue from the top, so opaque red is 0xFFFF0000.
    return channel(color.GetAlpha()) << 24 | channel(color.GetRed()) << 16 | channel(color.GetGreen()) << 8 |
           channel(color.GetBlue());
}

CColor UnpackColor(uint32_t argb) {
    return CColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                  (argb >> 24) / 255.0f);
}

}  // namespace

int32_t CBitmapFont::SGlyph::Kerning(uint8_t next) const {
    // Pairs are searched in file order, so the first entry for a following byte wins over later
    // duplicates.
    for (const auto& pair : kerning) {
        if (pair.first == next) return pair.second;
    }
    return 0;
}

std::array<CBitmapFont::SColorCode, 256>& CBitmapFont::GlobalColorCodes() {
    // One table serves all fonts: a colour code block read by one font also applies to the others
    // unless they override the code.
    static std::array<SColorCode, 256> table;
    return table;
}

CBitmapFont::CBitmapFont(CGraphics* graphics) : m_graphics(graphics), m_cache(new SCacheEntry[CACHE_SIZE]) {
    if (m_graphics) {
        m_graphics->GetResolution(m_referenceWidth, m_referenceHeight);
        // The listener must be removed before the font goes away; m_listening records that this
        // registration took place.
        m_graphics->AddDeviceListener(this);
        m_listening = true;
    }
    // Called directly so that the small vertex buffer exists from the start, not only after the
    // first device reset.
    OnResetDevice();
}

CBitmapFont::~CBitmapFont() {
    if (m_graphics && m_textureSlot >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_textureSlot);
    if (m_listening) m_graphics->RemoveDeviceListener(this);
    ReleaseCache();
    if (m_smallBuffer) m_smallBuffer->Release();
}

void CBitmapFont::ReadField(CParser& parser, int keyId) {
    typedef CBitmapFont F;
    static const CKeyTable<F> KEYS(
        {{TOKEN_FONT_NAME, KEY_VALUE, [](F& f, CParser& p) { p.ReadString(f.m_fontName); }},
         {TOKEN_COLOR, KEY_VALUE,
          [](F& f, CParser& p) {
              // The colour is held twice, packed and as floats, and both forms must change
              // together. A malformed value leaves both as they were.
              if (p.ReadHex(f.m_colorArgb)) f.m_color = UnpackColor(f.m_colorArgb);
          }},
         {TOKEN_COLORCODES, KEY_BLOCK, [](F&, CParser& p) { ReadColorBlock(p, GlobalColorCodes()); }},
         {TOKEN_COLOR_OVERRIDE, KEY_BLOCK, [](F& f, CParser& p) { ReadColorBlock(p, f.m_overrides); }}},
        {KEY_ANY, [](F& f, CParser& p) { f.CFontTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBitmapFont::PostRead() {
    // Without a name or a graphics object there is no page to load, and the font keeps what it
    // has.
    if (m_fontName.empty() || m_graphics == nullptr) return;
    const std::string stem = "gfx/fonts/" + m_fontName;
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    // The old page is given back before its slot number is overwritten, so reading the font again
    // does not leak a reference.
    if (m_textureSlot >= 0) textures.ReleaseTexture(m_textureSlot);
    m_textureSlot = textures.LoadTexture(stem + ".tga", true, false);
    const STextureSize size = textures.GetTextureSize(m_textureSlot);
    m_textureWidth = size.width;
    m_textureHeight = size.height;
    std::error_code error;
    std::unique_ptr<CParser> parser;
    // The error_code overload reports trouble without throwing; a missing file then leaves parser
    // null and ends in the log message below.
    if (std::filesystem::is_regular_file(platform::DiscPath(stem + ".fnt"), error))
        parser = CParser::OpenTextFile(stem + ".fnt");
    if (!parser) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Cannot open font file " << stem << ".fnt" << std::endl;
        return;
    }
    ReadGlyphFile(*parser);
}

bool CBitmapFont::ReadGlyphFile(CParser& parser) {
    // Logs the position and returns false, so each failed read can end the function with "return
    // cut()".
    auto cut = [&parser]() {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Font file header cut short in file: \"" << parser.GetFileName()
            << "\" near line: " << parser.GetLineNumber() << std::endl;
        return false;
    };
    // The header: the line keyword, nine statements, six tokens, one statement, three tokens, the line
    // height and the base, three statements.
    if (!SkipToken(parser) || !ReadStatements(parser, 9, nullptr)) return cut();
    for (int i = 0; i < 6; ++i) {
        if (!SkipToken(parser)) return cut();
    }
    if (!ReadStatements(parser, 1, nullptr)) return cut();
    for (int i = 0; i < 3; ++i) {
        if (!SkipToken(parser)) return cut();
    }
    int32_t metrics[2] = {0, 0};
    if (!ReadStatements(parser, 2, metrics) || !ReadStatements(parser, 3, nullptr)) return cut();
    // A negative line height is raised to 0, because text heights are computed as line count times
    // this value.
    m_lineHeight = std::max(metrics[0], 0);
    m_base = metrics[1];
    parser.LogErrors(SOURCE, __LINE__);
    auto bad = [&parser](const char* what, int32_t value) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << what << " " << value << " skipped in file: \"" << parser.GetFileName()
            << "\" near line: " << parser.GetLineNumber() << std::endl;
    };
    // The loop ends at the first other word, so the glyphs must come in one run, ahead of the
    // kerning pairs that refer to them.
    while (NextTokenIs(parser, "char")) {
        SkipToken(parser);
        // The values are id, x, y, width, height, x offset, y offset and advance; the ninth is
        // read only to get past it.
        int32_t v[9] = {};
        // Glyphs stored before the cut stay in the font even though the function returns false.
        if (!ReadStatements(parser, 9, v)) return cut();
        parser.LogErrors(SOURCE, __LINE__);
        const int32_t id = v[0];
        // Glyphs are looked up by single text bytes, so only ids 0 to 255 can ever be used.
        if (id < 0 || id > 255) {
            bad("Glyph id", id);
            continue;
        }
        // A glyph must lie on the page (when the page is known) with a size of its own.
        const bool offPage = v[1] < 0 || v[2] < 0 || v[3] < 0 || v[4] < 0 ||
                             (m_textureWidth > 0 && v[1] + v[3] > m_textureWidth) ||
                             (m_textureHeight > 0 && v[2] + v[4] > m_textureHeight) || v[3] > 4096 ||
                             v[4] > 4096 || v[7] < -4096 || v[7] > 4096 || v[5] < -4096 || v[5] > 4096 ||
                             v[6] < -4096 || v[6] > 4096;
        // On a page 256 wide, a glyph at x 250 with width 10 would end at 260 and is skipped.
        if (offPage) {
            bad("Glyph off its page", id);
            continue;
        }
        auto glyph = std::make_unique<SGlyph>();
        glyph->x = v[1];
        glyph->y = v[2];
        glyph->width = v[3];
        // The space gets height 0 whatever the file says, which is how MeasureWidth recognises a
        // blank glyph.
        glyph->height = id == 32 ? 0 : v[4];
        glyph->xOffset = v[5];
        glyph->yOffset = v[6];
        glyph->xAdvance = v[7];
        // A repeated id replaces the earlier glyph, so the last definition counts.
        m_glyphs[static_cast<size_t>(id)] = std::move(glyph);
    }
    while (NextTokenIs(parser, "kerning")) {
        SkipToken(parser);
        int32_t v[3] = {};
        if (!ReadStatements(parser, 3, v)) return cut();
        parser.LogErrors(SOURCE, __LINE__);
        // The first byte needs a loaded glyph because the pair is stored there; the second only
        // has to be a byte value.
        if (v[0] < 0 || v[0] > 255 || v[1] < 0 || v[1] > 255 || !m_glyphs[static_cast<size_t>(v[0])]) {
            bad("Kerning of a missing glyph", v[0]);
            continue;
        }
        SGlyph& glyph = *m_glyphs[static_cast<size_t>(v[0])];
        if (static_cast<int32_t>(glyph.kerning.size()) >= MAX_KERNING) {
            bad("Kerning pair past 256 of glyph", v[0]);
            continue;
        }
        // An amount out of range is clamped here, whereas a glyph with such metrics is dropped.
        glyph.kerning.emplace_back(static_cast<uint8_t>(v[1]), std::max(-4096, std::min(v[2], 4096)));
    }
    return true;
}

void CBitmapFont::SetPage(int32_t textureSlot, int32_t width, int32_t height, int32_t lineHeight,
                          int32_t base) {
    if (m_graphics && m_textureSlot >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_textureSlot);
    // The font takes over the slot: it will release it when the page is replaced or the font is
    // destroyed, so the caller must not release it too.
    m_textureSlot = textureSlot;
    m_textureWidth = width;
    m_textureHeight = height;
    m_lineHeight = lineHeight;
    m_base = base;
    // Cached texts were built for the old page and must not outlive it.
    ReleaseCache();
}

void CBitmapFont::SetColorArgb(uint32_t argb) {
    m_colorArgb = argb;
    m_color = UnpackColor(argb);
}

int32_t CBitmapFont::Advance(const SGlyph& glyph, uint8_t next) const {
    // The following byte adjusts the advance: 10 with a kerning of -2 moves the pen by 8.
    return glyph.kerning.empty() ? glyph.xAdvance : glyph.xAdvance + glyph.Kerning(next);
}

int32_t CBitmapFont::MeasureWidth(const char* text, int32_t length) {
    if (text == nullptr) return 0;
    // A negative length means the text runs to its terminating zero.
    if (length < 0) length = static_cast<int32_t>(std::strlen(text));
    int32_t pen = 0;
    int32_t widest = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        // Codes are recognised only while m_effect is set; otherwise their bytes are measured like
        // ordinary characters.
        if (m_effect) {
            int32_t width = 0;
            const int32_t code = CodeLength(text, i, length, width);
            if (code > 0) {
                // "¤" counts 8 here where the layout pass counts 16; "{" codes are measured as glyphs.
                if (c == 0xA4) width = 8;
                if (c != '{') {
                    pen += width;
                    // The index moves to the code's last byte and the loop's own increment steps
                    // past it; a code that draws nothing, such as a colour code, adds no width.
                    i += code - 1;
                    continue;
                }
            }
        }
        const SGlyph* glyph = m_glyphs[c].get();
        if (glyph == nullptr) {
            // A line break counts only when the font has no glyph for it. The result is the width
            // of the widest line, not the sum.
            if (c == '\n') {
                widest = std::max(widest, pen);
                pen = 0;
            }
            continue;
        }
        pen += Advance(*glyph, i + 1 < length ? static_cast<uint8_t>(text[i + 1]) : 0);
        // Advances can be negative, so the pen may move back after a blank; the widest position is
        // noted here as well as at line ends.
        if (glyph->height == 0) widest = std::max(widest, pen);
    }
    return std::max(widest, pen);
}

int32_t CBitmapFont::GetTextHeight(const std::string& text) {
    if (text.empty()) return 0;
    std::vector<SLine> lines;
    // Text beyond MAX_TEXT bytes does not add to the height.
    LayoutLines(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), MAX_TEXT)), 0x3FFFFFFF, 0,
                lines);
    return static_cast<int32_t>(lines.size()) * m_lineHeight;
}

// Returns how many bytes the code at i takes, or 0 for an ordinary character, and sets width to
// the room it occupies. The caller guarantees i < length.
int32_t CBitmapFont::CodeLength(const char* text, int32_t i, int32_t length, int32_t& width) const {
    width = 0;
    const uint8_t c = static_cast<uint8_t>(text[i]);
    switch (c) {
        case 0xA7:  // "§" and the code
            // A sign at the very end of the text still counts as a code of one byte, so it is not
            // measured as a glyph.
            return i + 1 < length ? 2 : 1;
        case '@':
            // Three more characters must follow; "@ABC" is one code of 4 bytes, while "@AB" at the
            // end of the text is plain text.
            if (i + 3 >= length) return 0;
            width = GetIconWidth();
            return 4;
        case '{':
            // Exactly two digits must follow, as in "{05"; anything else leaves the brace an
            // ordinary character.
            if (i + 2 >= length || text[i + 1] < '0' || text[i + 1] > '9' || text[i + 2] < '0' ||
                text[i + 2] > '9')
                return 0;
            width = 8;
            return 3;
        case 0xA3: {  // "£" and a name
            int32_t n = 1;
            // The name takes letters and underscores, at most 127 of them: "£gold5" gives 5 bytes
            // and the digit stays text. A lone sign gives 1.
            while (i + n < length && n <= 127) {
                const char d = text[i + n];
                if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z') || d == '_')) break;
                ++n;
            }
            width = GetNamedIconWidth();
            return n;
        }
        case 0xA4:  // "¤"
            width = 16;
            return 1;
        default:
            return 0;
    }
}

bool CBitmapFont::LookUpColor(uint8_t code, uint32_t& argb) const {
    // The font's own overrides come before the shared table. When neither knows the code, argb is
    // left untouched.
    if (m_overrides[code].code != UNDEFINED_CODE) {
        argb = PackColor(m_overrides[code].color);
        return true;
    }
    const SColorCode& global = GlobalColorCodes()[code];
    if (global.code != UNDEFINED_CODE) {
        argb = PackColor(global.color);
        return true;
    }
    return false;
}

uint32_t CBitmapFont::PushColor(const CColor& color) {
    // There is room for one saved colour only: a second PushColor before PopColor overwrites it,
    // so the calls must be paired and not nested.
    m_savedArgb = m_colorArgb;
    m_savedColor = m_color;
    m_colorArgb = PackColor(color);
    m_color = color;
    return m_colorArgb;
}

// The result comes from the packed form, so it has 8-bit steps: a pushed channel of 0.5 comes back
// as 127 / 255, about 0.498.
CColor CBitmapFont::GetColor() const { return UnpackColor(m_colorArgb); }

void CBitmapFont::PopColor() {
    m_colorArgb = m_savedArgb;
    m_color = m_savedColor;
}

void CBitmapFont::OnLostDevice() {
    // Buffers in the default pool must be released before the device can be reset.
    ReleaseCache();
    if (m_smallBuffer) {
        m_smallBuffer->Release();
        // The null pointer tells OnResetDevice to create the buffer again.
        m_smallBuffer = nullptr;
    }
}

void CBitmapFont::OnResetDevice() {
    // A reset may come with a new back-buffer size (a resized window): the texts are laid out for it.
    if (m_graphics) m_graphics->GetResolution(m_referenceWidth, m_referenceHeight);
    // An existing buffer is kept, so a reset without a preceding loss does not create a second
    // one.
    if (m_smallBuffer || m_graphics == nullptr || m_graphics->GetDevice() == nullptr) return;
    // Room for one quad: 4 vertices of 20 bytes, 12 for the position and 8 for one pair of texture
    // coordinates.
    m_graphics->GetDevice()->CreateVertexBuffer(4 * 20, USAGE_WRITEONLY, FVF_XYZ | FVF_TEX1, POOL_DEFAULT,
                                                &m_smallBuffer);
}

void CBitmapFont::DrawIcon(const char*, float, float) {}
void CBitmapFont::DrawNumberedIcon(int32_t, float, float, int32_t) {}
// The kind, place and number are passed on and the last argument is dropped; with the empty bodies
// here, nothing is drawn.
void CBitmapFont::DrawSpecial(int32_t kind, float x, float y, int32_t number, int32_t) {
    DrawNumberedIcon(kind, x, y, number);
}
void CBitmapFont::DrawNamedIcon(const std::string&, float, float) {}
