// CTextBox: the text element of "textBoxType": a formatted, wrapped text at an anchored position, drawn
// by a text sprite of the graphics object. Buttons keep one as their tooltip.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gui/guielement.h"

class CFontTypeBase;
class CGraphics;
class CSceneObject;
class CSceneObject2D;
class CTextBoxType;

// Shows the last text set, laid out by its font in the type's box. Created hidden; the text sprite is
// the element's pick target. Without a graphics object the text is kept and nothing is drawn.
class CTextBox : public CGuiElement {
public:
    // The parent node may be null (the GUI root); the reference size is the parent window's (the screen
    // for top-level boxes).
    CTextBox(CTextBoxType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t referenceWidth,
             int32_t referenceHeight);
    ~CTextBox() override;

    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    void Update(CMouseDevice* /*input*/) override {}
    void Show() override;
    void Hide() override;
    void Close() override;
    std::string GetText() const override { return m_text; }
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void Reattach() override;
    void AttachToTop() override;

    // Lays the text out in the current colour; false (nothing done) when it is the text already shown.
    bool SetText(const std::string& text);
    // As SetText with another format; boxed lays the text out in its box form without a height limit.
    bool SetTextFormatted(const std::string& text, int32_t format, bool boxed);
    // Places the text at the position from the orientation's anchor (a centred text on the CENTER
    // anchor is centred by its box width).
    void SetPosition(uint32_t position);
    // Brings the text over every other element (its sprite under the graphics' top root).
    void BringToTop() { AttachToTop(); }
    void SetTextColor(const CColor& color) { m_color = color; }
    void ResetFontColour() { m_color = m_defaultColor; }
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetFormat() const { return m_format; }
    uint32_t GetCreatedPosition() const { return m_createdPosition; }
    // The number of times the text was laid out (a text set twice is laid out once).
    int32_t GetLayoutCount() const { return m_layouts; }
    CSceneObject2D* GetSprite() const { return m_sprite; }

private:
    void LayOut(const std::string& text, int32_t format, int32_t maxHeight);

    CGraphics* m_graphics;
    CSceneObject2D* m_sprite = nullptr;
    CSceneObject* m_parent;
    std::string m_spriteName;
    std::string m_fontName;
    std::string m_textureFile;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    uint32_t m_createdPosition = 0;
    uint32_t m_position = 0;
    int32_t m_format = 0;
    bool m_fixedSize = false;
    int32_t m_orientation = 0;
    int32_t m_referenceWidth;
    int32_t m_referenceHeight;
    std::string m_text;
    CColor m_defaultColor;
    CColor m_color;
    CFontTypeBase* m_font = nullptr;
    int32_t m_layouts = 0;
};
