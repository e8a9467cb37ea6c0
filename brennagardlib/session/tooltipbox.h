// CTooltipBox: what an interface state's tooltip display asks of the window system it shows its box in.
#pragma once

#include <cstdint>
#include <string>

class CGuiElement;

// The pointer, the element under it and the one text box of the state's tooltips. The GUI layer
// implements it on its text box "ToolTip"; tests implement a recording one. Elements are only compared
// and handed on, never used here.
class CTooltipBox {
public:
    virtual ~CTooltipBox();
    // The mouse position in whole screen pixels.
    virtual void GetPointer(int32_t& x, int32_t& y) const = 0;
    // The element under the pointer; null over the map (or nothing).
    virtual CGuiElement* GetElementUnderPointer() const = 0;
    // Lays the text out in the box (its font, its width limit) and shows the box.
    virtual void ShowText(const std::string& text) = 0;
    virtual void Hide() = 0;
    // The box's laid-out size in pixels.
    virtual void GetSize(int32_t& width, int32_t& height) const = 0;
    // The screen's size in pixels.
    virtual void GetScreenSize(int32_t& width, int32_t& height) const = 0;
    // Puts the box's top-left corner at the point.
    virtual void MoveTo(int32_t x, int32_t y) = 0;
};
