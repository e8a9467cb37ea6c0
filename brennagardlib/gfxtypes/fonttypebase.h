// CFontTypeBase: the base of the font types of the ".gfx" files and the one font interface they share.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/script/persistent.h"

class CGraphics;
struct CVector3;
namespace platform {
class CRenderTexture;
}  // namespace platform

// What a font draws a text into a texture with, and what it answers. The texture is reused when its
// size fits, else released and made again; the box comes in as the background image's size and goes out
// as the size of the text box on the texture.
struct STextTextureRequest {
    platform::CRenderTexture* texture = nullptr;  // in and out (the font owns no reference of it)
    int32_t textureWidth = 0;                     // out: powers of two
    int32_t textureHeight = 0;
    int32_t boxWidth = 0;  // in: the background's size; out: the text box
    int32_t boxHeight = 0;
    std::string text;
    platform::CRenderTexture* background = nullptr;  // null: none
    // The background's image size: its texture's sides may be rounded up to powers of two (0: the
    // texture's own size).
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t width = 0;  // the box asked for; 0 picks the font's default
    int32_t height = 0;
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t format = 0;  // 0 left, 1 right, 2 centred
    bool fixedBox = false;
    int32_t frames = 1;  // the text is drawn this many times side by side, one frame width apart
    bool nineSlice = false;
    bool wrapped = false;  // the text carries its line breaks: lines end only there
};

// A screen text to draw: the text, its alignment (0 left, 1 right, 2 centred), the anchor (0 to 5), the
// pen position, the box (width 0: wrap at 320 and centre on the screen), the border, and where the
// reference size goes (may be null).
struct STextDrawRequest {
    std::string text;
    int32_t align = 0;
    int32_t anchor = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t* referenceSize = nullptr;
};

// The types of the fonts and bitmap fonts tables: a kind (the keyword id that made it), a formatting
// flag (key effect, true by default) and a name, and the operations every font offers so that the GUI
// and the map measure and draw text without knowing which kind of font they hold. The base measures and
// draws nothing; the font kinds override what they do.
class CFontTypeBase : public CDefinitionReader {
public:
    // The longest text a font lays out; longer texts are cut to it.
    static constexpr int32_t MAX_TEXT = 2047;

    CFontTypeBase();
    ~CFontTypeBase() override;

    // Answers name (text) and effect (yes/no); other keys are "Unexpected" and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Resets the effect flag to its default (true).
    virtual void ResetEffectFlag();

    // ---- The font interface ----
    // Draws the text into a render-target texture (see STextTextureRequest); answers the texture, null
    // when none could be made.
    virtual platform::CRenderTexture* RenderToTexture(STextTextureRequest& request);
    // Draws the text in 3D along the right and up axes from the origin, 0.05 x scale units a pixel.
    virtual void DrawText3D(const std::string& text, int32_t align, int32_t maxWidth, const CVector3& origin,
                            const CVector3& up, const CVector3& right, float scale, float alpha);
    // Draws a text on the screen.
    virtual void DrawText(const STextDrawRequest& request);
    // The height of the text's lines, 0 for an empty text.
    virtual int32_t GetTextHeight(const std::string& text);
    // The widest line of the first length bytes (negative: the whole text) in pixels.
    virtual int32_t MeasureWidth(const char* text, int32_t length);
    virtual int32_t GetLineHeight() const;
    // The text cut to what fits the box, ending with "...".
    virtual void FitToBox(const std::string& text, std::string& out, int32_t width, int32_t height,
                          int32_t borderX, int32_t borderY);
    // The wrapped size of the text in a box of the width, the border included.
    virtual void MeasureBox(const std::string& text, int32_t width, int32_t height, int32_t borderX,
                            int32_t borderY, int16_t& outWidth, int16_t& outHeight);
    // A copy of the text wrapped to the box.
    virtual void WrapToBox(const std::string& text, std::string& out, int32_t width, int32_t height,
                           int32_t border, bool cutAtWord, bool insert);
    // Saves the current colour and makes the given one current; answers it packed (A8R8G8B8).
    virtual uint32_t PushColor(const CColor& color);
    virtual CColor GetColor() const;
    virtual void PopColor();
    // The width of "O".
    virtual int32_t GetCharWidth();
    bool UsesFormatting() const { return m_effect; }
    void EnableFormatting() { m_effect = true; }
    void SetFormatting(bool formatting) { m_effect = formatting; }
    // The device is about to be reset / has been reset: fonts drop and make again what does not survive.
    virtual void OnLostDevice();
    virtual void OnResetDevice();

    int32_t GetKind() const { return m_typeToken; }
    void SetKind(int32_t kind) { m_typeToken = kind; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool HasEffect() const { return m_effect; }

protected:
    bool m_effect = true;
    std::string m_name;
};
