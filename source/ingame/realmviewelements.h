// Lookups of the realm views' elements by name: a window type that lacks an element is logged once,
// with the file and line of the type, and the view goes on without it.
#pragma once

#include <string>

#include "brennagardlib/gui/membercallback.h"

class CClickableElement;
class CGuiCallback;
class CFixedWindow;
class CGuiElement;
class CGuiWindow;
class CIcon;
class CListBoxElement;
class CWindowButton;

namespace realmview {

// The child of the name (any kind), or null; a missing one is logged once per window type and name.
CGuiElement* Find(const CFixedWindow* window, const std::string& name);
CWindowButton* Button(const CFixedWindow* window, const std::string& name);
// A button or an icon (anything that takes clicks), or null.
CClickableElement* Clickable(const CFixedWindow* window, const std::string& name);
CIcon* Icon(const CFixedWindow* window, const std::string& name);
CListBoxElement* List(const CFixedWindow* window, const std::string& name);
// A nested window (as a fixed window, whose children the other lookups take), or null.
CFixedWindow* Sub(const CFixedWindow* window, const std::string& name);
// Sets the text of the text box or button of the name (nothing when missing).
void SetText(const CFixedWindow* window, const std::string& name, const std::string& text);
// Shows the frame on the icon or button of the name (nothing when missing).
void SetFrame(const CFixedWindow* window, const std::string& name, int frame);
// Enables or disables the button or icon of the name (nothing when missing).
void SetEnabled(const CFixedWindow* window, const std::string& name, bool enabled);
// Shows or hides the element of the name (nothing when missing).
void SetShown(const CFixedWindow* window, const std::string& name, bool shown);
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

// Forgets which missing elements were logged (tests).
void ResetLoggedNames();

}  // namespace realmview
