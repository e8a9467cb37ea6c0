// CBitmapFont: a font drawn from a glyph page (".tga") described by a glyph file (".fnt").
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/devicelistener.h"

class CGraphics;
struct CVector3;
namespace platform {
class CRenderDevice;
class CRenderVertexBuffer;
}  // namespace platform

// A bitmap font (key bitmapfont). Loading reads "gfx/fonts/<fontName>.tga" through the texture cache and
// "gfx/fonts/<fontName>.fnt" positionally (see ReadGlyphFile). Texts may carry formatting codes while the
// formatting flag is set: "§" and a code character changes the colour ("§!" restores the starting one),
// "@" and three characters draws an icon, "{" and two digits a numbered icon, "£" and a name a named icon,
// "¤" a special icon; the icon hooks draw nothing here (the game's icon font overrides them). The font
// measures, wraps, fits and draws texts, keeps the vertex buffers of the last 40 texts it drew, draws
// texts into textures and builds label vertices for the map.
class CBitmapFont : public CFontTypeBase, public CDeviceListener {
public:
    // One glyph of the page: its rectangle, offsets and advance in pixels, and its kerning pairs.
    struct SGlyph {
        int32_t x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
        std::vector<std::pair<uint8_t, int32_t>> kerning;
        // The kerning amount before the next character, 0 when the pair is not listed.
        int32_t Kerning(uint8_t next) const;
    };
    // A colour-code entry: the code byte (0xA7 marks it undefined) and its colour.
    struct SColorCode {
        uint8_t code = 0xA7;
        CColor color;
    };
    // The vertex of drawn text (24 bytes): position, colour (A8R8G8B8), texture coordinates.
    struct SVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    // The vertex of a map label (20 bytes): position and texture coordinates.
    struct SLabelVertex {
        float x, y, z, u, v;
    };
    static constexpr int32_t CACHE_SIZE = 40;
    static constexpr int32_t MAX_LINES = 55;
    static constexpr int32_t MAX_KERNING = 256;
    // Glyphs laid out before a text is drawn directly (and not cached).
    static constexpr int32_t BATCH_GLYPHS = 194;
    static constexpr int32_t DEFAULT_WRAP = 320;

    explicit CBitmapFont(CGraphics* graphics);
    ~CBitmapFont() override;

    // fontName, color (hexadecimal ARGB), colorcodes and color_override; the rest goes to the base.
    void ReadField(CParser& parser, int keyId) override;
    // Loads the page and the glyph file.
    void PostRead() override;
    // Reads a glyph file from the parser (see the class comment); bad lines are logged with file and line
    // and skipped. Answers false when the header is cut short.
    bool ReadGlyphFile(CParser& parser);

    // The font interface.
    platform::CRenderTexture* RenderToTexture(STextTextureRequest& request) override;
    void DrawText3D(const std::string& text, int32_t align, int32_t maxWidth, const CVector3& origin,
                    const CVector3& up, const CVector3& right, float scale, float alpha) override;
    void DrawText(const STextDrawRequest& request) override;
    int32_t GetTextHeight(const std::string& text) override;
    int32_t MeasureWidth(const char* text, int32_t length) override;
    int32_t GetLineHeight() const override { return m_lineHeight; }
    void FitToBox(const std::string& text, std::string& out, int32_t width, int32_t height, int32_t borderX,
                  int32_t borderY) override;
    void MeasureBox(const std::string& text, int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                    int16_t& outWidth, int16_t& outHeight) override;
    void WrapToBox(const std::string& text, std::string& out, int32_t width, int32_t height, int32_t border,
                   bool cutAtWord, bool insert) override;
    uint32_t PushColor(const CColor& color) override;
    CColor GetColor() const override;
    void PopColor() override;
    int32_t GetCharWidth() override { return MeasureWidth("O", 1); }
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The icon hooks; the defaults draw nothing.
    virtual void DrawIcon(const char* code, float x, float y);
    virtual void DrawNumberedIcon(int32_t kind, float x, float y, int32_t number);
    virtual void DrawSpecial(int32_t kind, float x, float y, int32_t number, int32_t base);
    virtual void DrawNamedIcon(const std::string& name, float x, float y);
    virtual int32_t GetNamedIconWidth() const { return 0; }
    virtual int32_t GetIconWidth() const { return 24; }

    // The label vertices of the text for the map: six a visible glyph, centred on the origin, wrapped at
    // the maximum width (0: 320). Answers the number of vertices appended.
    int32_t BuildTextVertices(std::vector<SLabelVertex>& out, const std::string& text, const CVector3& origin,
                              const CVector3& up, const CVector3& right, float scale, int32_t maxWidth) const;

    const SGlyph* GetGlyph(uint8_t c) const { return m_glyphs[c].get(); }
    // A page made elsewhere (a typeface rendered at run time): the texture slot (the font releases it),
    // its size and the line metrics; the glyphs follow with SetGlyph.
    void SetPage(int32_t textureSlot, int32_t width, int32_t height, int32_t lineHeight, int32_t base);
    void SetGlyph(uint8_t id, std::unique_ptr<SGlyph> glyph) { m_glyphs[id] = std::move(glyph); }
    void SetColorArgb(uint32_t argb);
    int32_t GetBase() const { return m_base; }
    const std::string& GetFontName() const { return m_fontName; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    uint32_t GetColorArgb() const { return m_colorArgb; }
    // The draw cache: hits and misses so far, and the entries holding a buffer.
    int32_t GetCacheHits() const { return m_cacheHits; }
    int32_t GetCacheMisses() const { return m_cacheMisses; }
    int32_t GetCachedCount() const;
    // The process-wide colour codes (filled by any font's colorcodes block) and this font's overrides.
    static std::array<SColorCode, 256>& GlobalColorCodes();
    const std::array<SColorCode, 256>& GetColorOverrides() const { return m_overrides; }

    // One laid-out line: the bytes [begin, end) of the text and its width in pixels.
    struct SLine {
        int32_t begin = 0, end = 0, width = 0;
    };
    // The layout pass of DrawText: the lines of the text wrapped at maxWidth with the border (at most 55).
    // A line breaks at the space before the word that would overflow it, so that words stay whole; only
    // a word wider than the whole line is cut, at the glyph that no longer fits. A line's width leaves
    // out the spaces it ends with.
    void LayoutLines(const char* text, int32_t length, int32_t maxWidth, int32_t border,
                     std::vector<SLine>& lines) const;
    // The text cut after the fitting line `last` with " ..." added where the line's words end, dropping
    // its last words until the line and the mark fit in `width`; a line of one word too wide for the
    // mark loses its last glyphs instead. "..." when not even one glyph fits with it.
    std::string EndWithEllipsis(const std::string& text, const SLine& last, int32_t width);

private:
    // One entry of the draw cache: the hash and the whole key it was made from (text, starting colour and
    // placement), the triangle count and the buffer.
    struct SCacheEntry {
        uint32_t hash = 0;
        int32_t triangles = 0;
        platform::CRenderVertexBuffer* buffer = nullptr;
        std::string text;
        uint32_t color = 0;
        int32_t placement[9] = {};
    };
    // The pen of a draw: position, line top, colours, and where later lines start.
    struct SPen {
        float x = 0.0f;
        float top = 0.0f;
        float anchor = 0.0f;
        float half = 0.0f;  // half the box width, for centred lines
        int32_t align = 0;
        uint32_t color = 0;
        uint32_t startColor = 0;
        float z = 0.0f;
    };

    // Advance plus kerning of the glyph before the next byte.
    int32_t Advance(const SGlyph& glyph, uint8_t next) const;
    // The length of the formatting code at text[i] (0: none) and its width in the layout pass.
    int32_t CodeLength(const char* text, int32_t i, int32_t length, int32_t& width) const;
    // The colour the code character selects, or false when it stays.
    bool LookUpColor(uint8_t code, uint32_t& argb) const;
    // Appends the quads of one line from the pen; handles the codes (colour changes, icons).
    void EmitLine(const char* text, const SLine& line, SPen& pen, std::vector<SVertex>& out, bool& icons);
    // Lays the request out into the shared vertex array; answers false when the text may not be cached.
    bool BuildScreenVertices(const STextDrawRequest& request, const char* text, int32_t length,
                             std::vector<SVertex>& out);
    // Sets the states of a text draw and draws the vertices from memory.
    void DrawVertices(const SVertex* vertices, int32_t count);
    // The font texture, blending and texture stage of a text draw.
    void SetTextStates(platform::CRenderDevice& device);
    void ReleaseCache();

    CGraphics* m_graphics = nullptr;
    int32_t m_referenceWidth = 0;
    int32_t m_referenceHeight = 0;
    uint32_t m_colorArgb = 0xFFFFFFFFu;
    CColor m_color;
    uint32_t m_savedArgb = 0xFFFFFFFFu;
    CColor m_savedColor;
    std::string m_fontName;
    std::array<std::unique_ptr<SGlyph>, 256> m_glyphs;
    int32_t m_lineHeight = 0;
    int32_t m_base = 0;
    int32_t m_textureSlot = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    std::array<SColorCode, 256> m_overrides;
    platform::CRenderVertexBuffer* m_smallBuffer = nullptr;
    std::unique_ptr<SCacheEntry[]> m_cache;
    int32_t m_cacheHits = 0;
    int32_t m_cacheMisses = 0;
    bool m_listening = false;
};
