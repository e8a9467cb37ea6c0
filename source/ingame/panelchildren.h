// Lookups of a panel's children by name that answer null for a missing child or window, so that a
// ".gui" file without an element leaves the panel working, and the few steps the province panels take
// on them.
#pragma once

#include <cstdint>
#include <string>

class CFixedWindow;
class CGraphics;
class CGui;
class CGuiElement;
class CIcon;
class CInstantTextBox;
class CWindowButton;

namespace panelchildren {

// The file the window type was read from (the reload registry's key); the type's name when the GUI does
// not know it.
std::string ReloadFileOf(const CGui* gui, const std::string& windowType);

CWindowButton* Button(const CFixedWindow* window, const std::string& name);
CIcon* Icon(const CFixedWindow* window, const std::string& name);
CInstantTextBox* Text(const CFixedWindow* window, const std::string& name);
// Sets the text of the text box (nothing when missing).
void SetText(const CFixedWindow* window, const std::string& name, const std::string& text);
// Shows or hides the element (nothing for null).
void SetShown(CGuiElement* element, bool shown);
// Enables or disables a button (nothing for null).
void SetEnabled(CWindowButton* button, bool enabled);
// The named picture on an icon, when the graphics know that sprite type; else the icon keeps its
// picture (and so does any other element).
void SetBuildingSprite(CGraphics* graphics, CGuiElement* element, const std::string& spriteName);

}  // namespace panelchildren
