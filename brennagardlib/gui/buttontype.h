// CButtonType: the "guiButtonType" definition from which the 2D buttons of the GUI are made.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;

// Text alignment of a button's label.
enum EGuiTextFormat : int32_t {
    GUI_FORMAT_LEFT = 0,
    GUI_FORMAT_RIGHT = 1,
    GUI_FORMAT_CENTRE = 2,
};

// A button definition (also read for the checkboxType and multiSpriteButtonType blocks of a window):
// sprite, position relative to its orientation's anchor, size, label and its font, tooltips, sounds,
// shortcut and script. `buttonText` is resolved to the text of the current language while the file is
// read; the tooltip texts stay keys and are resolved when an element is made (LocalizeTooltip). The
// inheritable keys are the sprite, `tooltipText` and `delayedTooltipText` (`parent` is set whenever the
// walk runs and the position always counts as set, so neither is inherited); a chain of parents that ends
// with the tooltip texts unset gives them the placeholder texts below. Elements are made from it by their own
// classes.
class CButtonType : public CGuiTypeBase {
public:
    static constexpr const char* DEFAULT_TOOLTIP_TEXT = "Please add Text";
    static constexpr const char* DEFAULT_DELAYED_TOOLTIP_TEXT = "Please add Text To the delayTooltip";

    CButtonType(CGraphics* graphics, CGui* gui);
    ~CButtonType() override;

    void ReadField(CParser& parser, int keyId) override;
    // The keys read into a member as they stand.
    static SRecordTable Table();
    // Inherits from the parent chain, then turns the orientation word into its number.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }
    std::string GetLuaClick() const override { return m_luaClick; }

    // The text of a tooltip key (GetTooltipText, GetDelayedTooltipText) in the type's text context;
    // empty for an empty key.
    std::string LocalizeTooltip(const std::string& key) const { return Localize(key); }

    const std::string& GetSprite() const { return m_sprite; }
    const std::string& GetUpSprite() const { return m_upSprite; }
    const std::string& GetDownSprite() const { return m_downSprite; }
    const std::string& GetOverSprite() const { return m_overSprite; }
    const std::string& GetDisableSprite() const { return m_disableSprite; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBorderWidth() const { return m_borderWidth; }
    int32_t GetBorderHeight() const { return m_borderHeight; }
    // The orientation word as read; the number is valid once resolved.
    const std::string& GetOrientationWord() const { return m_orientationWord; }
    int32_t GetOrientation() const { return m_orientation; }
    EGuiTextFormat GetFormat() const { return m_format; }
    float GetRotation() const { return m_rotation; }
    float GetScale() const { return m_scale; }
    const std::string& GetFont() const { return m_font; }
    // The label in the language of the read.
    const std::string& GetButtonText() const { return m_buttonText; }
    // The name of the text box type that shows the tooltip; empty or "NOTOOLTIP" for none.
    const std::string& GetTooltipBox() const { return m_tooltipBox; }
    bool HasTooltipBox() const { return !m_tooltipBox.empty() && m_tooltipBox != "NOTOOLTIP"; }
    // The localisation keys of the tooltip texts.
    const std::string& GetTooltipText() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipText() const { return m_delayedTooltipText; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    const std::string& GetOverSound() const { return m_overSound; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetShortcut() const { return m_shortcut; }

protected:
    SInheritedKeys GetInheritedKeys() const override;
    void OnChainEnd() override;

private:
    std::string m_sprite;
    std::string m_upSprite;
    std::string m_downSprite;
    std::string m_overSprite;
    std::string m_disableSprite;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_borderWidth = 0;
    int32_t m_borderHeight = 0;
    std::string m_orientationWord = "UPPER_LEFT";
    int32_t m_orientation = GUI_UPPER_LEFT;
    EGuiTextFormat m_format = GUI_FORMAT_CENTRE;
    float m_rotation = 0.0f;
    float m_scale = 1.0f;
    std::string m_font;
    std::string m_buttonText;
    std::string m_tooltipBox;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_parent;
    std::string m_upSound;
    std::string m_downSound;
    std::string m_overSound;
    std::string m_clickSound;
    std::string m_shortcut;
    std::string m_luaClick;
};
