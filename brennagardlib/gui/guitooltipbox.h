// CGuiTooltipBox: an interface state's tooltip box on the GUI's text box "ToolTip".
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/session/tooltipbox.h"

class CGui;
class CTooltip;
class CIdler;
class CTextBox;

// An element's own texts for an empty tooltip: the title from its type's mrd_tooltip key and the text
// from its mrd_tooltip_delayed key, each localised when the type has the key.
void FillTooltipFromType(const CGuiElement& element, CTooltip& tooltip);

// The box is a text box of the GUI's own, made hidden and kept out of picking and hover (it must never
// be the element under the pointer, nor take a click meant for what lies below it). Without the type,
// a GUI or a graphics object the box shows nothing and answers a size of 0.
class CGuiTooltipBox : public CTooltipBox {
public:
    // The name of the text box type the box is made of.
    static constexpr const char* TYPE = "ToolTip";
    // The height limit of a laid-out tooltip.
    static constexpr int32_t MAX_HEIGHT = 2000;

    // Neither is owned; the pointer is the state's mouse ((0, 0) while it has none).
    CGuiTooltipBox(CGui* gui, const CIdler& state);
    ~CGuiTooltipBox() override;
    CGuiTooltipBox(const CGuiTooltipBox&) = delete;
    CGuiTooltipBox& operator=(const CGuiTooltipBox&) = delete;

    void GetPointer(int32_t& x, int32_t& y) const override;
    // The GUI's hovered element of its last update.
    CGuiElement* GetElementUnderPointer() const override;
    void ShowText(const std::string& text) override;
    void Hide() override;
    void GetSize(int32_t& width, int32_t& height) const override;
    void GetScreenSize(int32_t& width, int32_t& height) const override;
    void MoveTo(int32_t x, int32_t y) override;

    // Null when the type is missing.
    CTextBox* GetTextBox() const { return m_box; }

private:
    CGui* m_gui;
    const CIdler& m_state;
    CTextBox* m_box = nullptr;
};
