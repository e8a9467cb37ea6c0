// CInstantTextBox: the light text element of "instantTextBoxType": one text in one font, drawn by a
// GUI text sprite, that views rewrite whenever they refresh.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitextsprite.h"

class CGraphics;
class CInstantTextBoxType;
class CSceneObject;

// Holds its type's values and forwards them to its text sprite; it never takes input. Created hidden;
// while hidden for good (HideForever) Show does nothing.
class CInstantTextBox : public CGuiElement {
public:
    // The sprite hangs under the parent node, or under the GUI root without one; it is the element's
    // pick target. Graphics may be null (no sprite: the text is kept all the same).
    CInstantTextBox(CInstantTextBoxType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                    const std::string& text, const std::string& fontName,
                    const SGuiTextBoxPlacement& placement);
    ~CInstantTextBox() override;

    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    void Update(CMouseDevice* /*input*/) override {}
    void Show() override;
    void Hide() override;
    void Close() override;
    // The sprite's screen position truncated to 16 bits; right-aligned boxes answer their right edge.
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    // The text last set (or the type's).
    std::string GetText() const override { return m_text; }

    // Stores the text and lets the sprite lay it out anew (wrap: the font's wrap that cuts in words).
    void SetText(const std::string& text, bool wrap = false);
    const std::string& GetCurrentText() const { return m_text; }
    const std::string& GetFontName() const { return m_fontName; }
    void DetachFromParent();
    void SetPosition(int32_t x, int32_t y);
    void BringToFront();
    void GetSpriteSize(float& width, float& height) const;
    void SetMaxWidth(int32_t width);
    void SetFormat(int32_t format);
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetFormat() const { return m_format; }
    CGuiTextSprite* GetSprite() const { return m_sprite; }

private:
    CSceneObject* m_parent;
    CGraphics* m_graphics;
    std::string m_fontName;
    int32_t m_maxWidth;
    int32_t m_maxHeight;
    CGuiTextSprite* m_sprite = nullptr;
    std::string m_text;
    int32_t m_format;
};
