// The null-safe child lookups of the province panels.
#include "source/ingame/panelchildren.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"

namespace panelchildren {

std::string ReloadFileOf(const CGui* gui, const std::string& windowType) {
    const CGuiTypeBase* type = gui ? gui->GetType(windowType) : nullptr;
    // Falls back to the window type's own name when there is no gui, the type is unknown or its
    // source file is empty.
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : windowType;
}

CWindowButton* Button(const CFixedWindow* window, const std::string& name) {
    // FindChild first: GetButton logs a name the window lacks, and a panel asks for optional ones.
    return window && window->FindChild(name) ? window->GetButton(name) : nullptr;
}

CIcon* Icon(const CFixedWindow* window, const std::string& name) {
    return window ? window->GetIcon(name) : nullptr;
}

CInstantTextBox* Text(const CFixedWindow* window, const std::string& name) {
    return window && window->FindChild(name) ? window->GetInstantTextBox(name) : nullptr;
}

// A text box of that name wins over a button, and a name that is neither is silently ignored. Text
// is written only when it differs, so callers may repeat the call freely.
void SetText(const CFixedWindow* window, const std::string& name, const std::string& text) {
    if (CInstantTextBox* box = Text(window, name)) {
        if (box->GetText() != text) box->SetText(text);
        return;
    }
    if (CWindowButton* button = Button(window, name)) {
        if (button->GetButtonText() != text) button->SetText(text);
    }
}

void SetShown(CGuiElement* element, bool shown) {
    if (!element || element->IsShown() == shown) return;
    shown ? element->Show() : element->Hide();
}

void SetEnabled(CWindowButton* button, bool enabled) {
    // IsDisabled() differing from `enabled` means the button is already in the wanted state:
    // enabled true with IsDisabled() false returns here.
    if (!button || button->IsDisabled() != enabled) return;
    enabled ? button->Enable() : button->Disable();
}

void SetBuildingSprite(CGraphics* graphics, CGuiElement* element, const std::string& spriteName) {
    // An unknown sprite name leaves the current picture in place.
    if (!graphics || !element || !graphics->FindSpriteType(spriteName)) return;
    // Buttons keep the picture of their type; the pictures of buildings are icons.
    auto* icon = dynamic_cast<CIcon*>(element);
    // The cast is null for anything but an icon, and the name comparison avoids changing to the
    // sprite already shown.
    if (icon && spriteName != icon->GetSpriteName()) icon->ChangeSpriteType(spriteName);
}

}  // namespace panelchildren
