// CFontType: a font of a system typeface, rendered at its height when the font is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/fonttypebase.h"

class CBitmapFont;

// A font type (key font): the typeface named by fontName (at most 31 characters), found by the system's
// font matching, rendered at height pixels into a glyph page when the block has been read (Create). The
// game's bytes are Windows-1252 (1250 when the texts are Polish) and turned into the typeface's code
// points there. Measuring, fitting, drawing and drawing into textures use the page as a bitmap font does
// (formatting codes included while effect is set); WrapToBox and 3D texts do nothing for this kind. A
// typeface that cannot be found is logged and the font measures and draws nothing.
class CFontType : public CFontTypeBase {
public:
    static constexpr size_t MAX_FONT_NAME = 31;

    explicit CFontType(CGraphics* graphics);
    ~CFontType() override;

    // height, fontName, charSet and color (a packed A8R8G8B8 integer); the rest goes to the base.
    void ReadField(CParser& parser, int keyId) override;
    // Create: renders the typeface's page.
    void PostRead() override;

    // Draws the text into a texture; with a box width given, the text is first re-flowed (ReflowText).
    platform::CRenderTexture* RenderToTexture(STextTextureRequest& request) override;
    // The text with the line breaks of the text editor's word wrap in a box of width - 3 x borderX
    // (a narrower box than the text's own, so that the drawn lines never break again), at most the
    // 2047 bytes a font lays out.
    std::string ReflowText(const std::string& text, int32_t width, int32_t borderX);
    void DrawText(const STextDrawRequest& request) override;
    int32_t GetTextHeight(const std::string& text) override;
    int32_t MeasureWidth(const char* text, int32_t length) override;
    // The height key.
    int32_t GetLineHeight() const override { return static_cast<int32_t>(m_height); }
    void FitToBox(const std::string& text, std::string& out, int32_t width, int32_t height, int32_t borderX,
                  int32_t borderY) override;
    void MeasureBox(const std::string& text, int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                    int16_t& outWidth, int16_t& outHeight) override;
    uint32_t PushColor(const CColor& color) override;
    CColor GetColor() const override;
    void PopColor() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    const std::string& GetFontName() const { return m_fontName; }
    uint32_t GetHeight() const { return m_height; }
    const std::string& GetCharSet() const { return m_charSet; }
    uint32_t GetColorArgb() const { return m_colorArgb; }
    // The code page the page was rendered for (1252 or 1250), 0 before Create.
    int32_t GetCodePage() const { return m_codePage; }
    // The family the system matched, empty when none was found.
    const std::string& GetFamily() const { return m_family; }
    // The page: null until Create found the typeface.
    const CBitmapFont* GetPage() const { return m_page.get(); }

private:
    CGraphics* m_graphics = nullptr;
    std::string m_fontName;
    uint32_t m_height = 0;
    std::string m_charSet;
    uint32_t m_colorArgb = 0xFFFFFFFFu;
    int32_t m_codePage = 0;
    std::string m_family;
    std::unique_ptr<CBitmapFont> m_page;
};
