// CGuiTextSprite: the 2D scene node that draws one GUI text with a font, wrapped to its box and placed
// by an anchor mode.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/sceneobject2d.h"

class CFontTypeBase;
class CGraphics;

// Where a GUI text goes and how it is laid out: the position (packed x low, y high), the box it wraps to,
// the border, the format (0 left, 1 right, 2 centred), the anchor mode (the orientation numbers: 0 upper
// left .. 6 centre down) within the reference size, whether the text stands as given (never re-wrapped)
// and whether the cursor goes through it.
struct SGuiTextBoxPlacement {
    uint32_t position = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    uint32_t borderSize = 0;
    int32_t format = 0;
    int32_t orientation = 0;
    int32_t referenceWidth = 0;
    int32_t referenceHeight = 0;
    bool fixedSize = false;
    bool clickThrough = false;
};

// The visual of instant text boxes and of window buttons' labels. The text is kept already wrapped to
// the box by the font (unless fixed). A box of 0 wraps the first text with that limit and then becomes
// 200 wide (or high). Drawn on whole pixels.
class CGuiTextSprite : public CSceneObject2D {
public:
    // The font is looked up by name in the graphics object (either may be missing: nothing is drawn and
    // every width is 0).
    CGuiTextSprite(CGraphics* graphics, const std::string& fontName, const std::string& text,
                   const SGuiTextBoxPlacement& placement);
    ~CGuiTextSprite() override;

    // Stores the text, wrapped again unless it is empty or the sprite is fixed; alternate picks the
    // font's wrap that cuts inside words.
    void SetText(const std::string& text, bool alternate);
    // The scene object's text: SetText (text, false).
    bool SetText(const std::string& text) override {
        SetText(text, false);
        return true;
    }
    // Sets the font (when given), the format, then the text.
    void SetTextAndFont(CFontTypeBase* font, const std::string& text, int32_t format);
    void SetMaxWidth(int32_t width) { m_placement.maxWidth = width; }
    void SetFormat(int32_t format) { m_placement.format = format; }
    // Stores the position the anchor is measured from.
    void SetPosition(const CPoint& position) override;
    // The point the anchor mode makes of the position in the reference size (halves truncated).
    void GetAnchor(int32_t& x, int32_t& y) const;
    // The anchor plus the node's world offset, in screen pixels.
    void GetTextScreenPosition(float& x, float& y) const;
    // 1.0 strictly inside the box at the screen position (edges excluded), else 0.0; always 0.0 when
    // the cursor goes through the text.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    // The text's wrapped size, at least the box width wide.
    void GetSize(SPixelSize& out) const override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;

    // The text as it is drawn (wrapped unless fixed).
    const std::string& GetShownText() const { return m_shown; }
    void SetColor(const CColor& color) { m_color = color; }
    const CColor& GetTextColor() const { return m_color; }
    const SGuiTextBoxPlacement& GetPlacement() const { return m_placement; }
    CFontTypeBase* GetFont() const { return m_font; }

private:
    std::string Wrapped(const std::string& text, bool alternate) const;

    CGraphics* m_graphics;
    std::string m_shown;
    CColor m_color;
    SGuiTextBoxPlacement m_placement;
    CFontTypeBase* m_font = nullptr;
};
