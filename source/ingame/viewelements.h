// Lookups of a view's elements by name: a name the window type lacks is logged once, with the file and
// line of the window type, and answered null, so that a ".gui" file without an element leaves the view
// working. The court, domain, plots and ninja views and their entries share them.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/membercallback.h"

class CButton;
class CCharacter;
class CClickableElement;
class CGuiCallback;
class CDynasty;
class CFixedWindow;
class CGuiElement;
class CIcon;
class CListBoxElement;
class CTooltip;
class CWindowButton;

namespace viewelements {

// The named child of the window (button, text, icon, sub-window, list); null for a null window.
CGuiElement* Find(const CFixedWindow* window, const std::string& name);
// The named nested window.
CFixedWindow* Window(const CFixedWindow* window, const std::string& name);
CWindowButton* Button(const CFixedWindow* window, const std::string& name);
CIcon* Icon(const CFixedWindow* window, const std::string& name);
CButton* Checkbox(const CFixedWindow* window, const std::string& name);
CListBoxElement* List(const CFixedWindow* window, const std::string& name);

// Sets the text of a text box or button (nothing when missing); unchanged text is not set again.
void SetText(const CFixedWindow* window, const std::string& name, const std::string& text);
// Shows the element, or hides it; `keep` hides it for good (until released) and release clears that.
void SetShown(CGuiElement* element, bool shown);
void HideAndKeep(CGuiElement* element);
void ReleaseAndShow(CGuiElement* element);
// The sprite frame (1 the first) of an icon or a button at rest.
void SetFrame(CGuiElement* element, int32_t frame);
// The same on the element of the name (nothing when missing).
void SetShown(const CFixedWindow* window, const std::string& name, bool shown);
void SetFrame(const CFixedWindow* window, const std::string& name, int32_t frame);
// Enables or disables the button of the name (nothing when missing).
void SetEnabled(const CFixedWindow* window, const std::string& name, bool enabled);

// Gives a masked shield (an icon's or a button's sprite) the dynasty's coat of arms; false, leaving the
// element as it was, when the dynasty has none or the arms' atlas does not hold them (a shield without
// them would draw as a blank plate).
bool ShowCoatOfArms(CGuiElement* element, const CDynasty* dynasty);
// The same with the arms of the character's clan: those of its head's dynasty (titles keep no arms of
// their own), the character's own dynasty's while the clan has no head.
bool ShowClanArms(CGuiElement* element, const CCharacter* member);

// The element's own tooltip from its ".gui" type: the title from `tooltipText`, the body from
// `delayedTooltipText`, each set only when the type names it; false when it names neither.
bool GetElementTooltipText(CTooltip& tooltip, const CGuiElement* element);

// A button or an icon (anything that takes clicks), or null.
CClickableElement* Clickable(const CFixedWindow* window, const std::string& name);
// Binds the callback to the button or icon of the name (nothing when missing, which is logged once).
void Bind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback);
// Takes the callback off the button or icon of the name when there is one (nothing logged).
void Unbind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback);

// A callback whose click (with the element) or release (without) calls the owner's handler.
template <class Owner>
CMemberCallback<Owner> ClickHandler(Owner* owner, void (Owner::*handler)(CGuiElement*)) {
    typename CMemberCallback<Owner>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<Owner>(owner, handlers);
}
template <class Owner>
CMemberCallback<Owner> ReleaseHandler(Owner* owner, void (Owner::*handler)()) {
    typename CMemberCallback<Owner>::Handlers handlers;
    handlers.onRelease = handler;
    return CMemberCallback<Owner>(owner, handlers);
}

// Forgets which names were logged (tests).
void ResetLogged();

}  // namespace viewelements
