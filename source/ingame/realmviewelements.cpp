// The realm views' element lookups and the log of the elements their window types lack.
#include "source/ingame/realmviewelements.h"

#include <ostream>
#include <set>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"

namespace realmview {
namespace {

// Finds named elements in a window and changes their text, frame, state or callbacks, while
// tolerating names the window type lacks. The finders return null for a missing element and log it
// once per window type and name. The setters build on them, do nothing on null, and write only
// when the value differs. The set of logged names is shared by all views until it is reset.
const char* const SOURCE = "realmviewelements";

// Keyed by window type and element name, not by kind: a name missed as an element is not reported
// again as a list box.
std::set<std::pair<std::string, std::string>>& Logged() {
    static std::set<std::pair<std::string, std::string>> logged;
    return logged;
}

void LogMissing(const CFixedWindow* window, const std::string& name, const char* kind) {
    const CWindowType& type = window->GetWindowType();
    // The insert doubles as the test: ten windows of one type lacking the same name give one log
    // line.
    if (!Logged().insert({type.GetName(), name}).second) return;
    const std::string file = type.GetSourceFile().empty() ? std::string("(no file)") : type.GetSourceFile();
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << file << ":" << type.GetSourceLine() << ": the window type \"" << type.GetName() << "\" has no "
        << kind << " \"" << name << "\"; the view goes on without it" << std::endl;
}

}  // namespace

// A null window yields null without a log entry, so lookups can be chained through a missing
// sub-window.
CGuiElement* Find(const CFixedWindow* window, const std::string& name) {
    if (!window) return nullptr;
    CGuiElement* element = window->FindChild(name);
    if (!element) LogMissing(window, name, "element");
    return element;
}

// An element of another class also gives null, but unlogged, since the name itself was found.
CWindowButton* Button(const CFixedWindow* window, const std::string& name) {
    auto* button = dynamic_cast<CWindowButton*>(Find(window, name));
    return button;
}

CClickableElement* Clickable(const CFixedWindow* window, const std::string& name) {
    return dynamic_cast<CClickableElement*>(Find(window, name));
}

CIcon* Icon(const CFixedWindow* window, const std::string& name) {
    return dynamic_cast<CIcon*>(Find(window, name));
}

CListBoxElement* List(const CFixedWindow* window, const std::string& name) {
    if (!window) return nullptr;
    CListBoxElement* list = window->GetListBox(name);
    if (!list) LogMissing(window, name, "list box");
    return list;
}

// Here the cast comes before the test, so a sub-window of another class is logged as missing too.
CFixedWindow* Sub(const CFixedWindow* window, const std::string& name) {
    if (!window) return nullptr;
    auto* sub = dynamic_cast<CFixedWindow*>(window->GetSubWindow(name));
    if (!sub) LogMissing(window, name, "window");
    return sub;
}

void SetText(const CFixedWindow* window, const std::string& name, const std::string& text) {
    CGuiElement* element = Find(window, name);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        if (box->GetText() != text) box->SetText(text);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        if (button->GetButtonText() != text) button->SetText(text);
    }
}

// Frames count from 1 for the caller: frame 1 is stored as 0 in an icon but as 1 in a button.
void SetFrame(const CFixedWindow* window, const std::string& name, int frame) {
    CGuiElement* element = Find(window, name);
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        if (icon->GetFrameValue() != frame - 1) icon->SetFrameValue(frame - 1);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        if (button->GetRestFrame() != frame) button->SetRestFrame(frame);
    }
}

void SetEnabled(const CFixedWindow* window, const std::string& name, bool enabled) {
    CClickableElement* button = Clickable(window, name);
    // Disabled differing from the wanted enabled state means it already matches: a working button
    // (false) asked to be enabled (true) returns here.
    if (!button || button->IsDisabled() != enabled) return;
    enabled ? button->Enable() : button->Disable();
}

void SetShown(const CFixedWindow* window, const std::string& name, bool shown) {
    CGuiElement* element = Find(window, name);
    if (!element || element->IsShown() == shown) return;
    shown ? element->Show() : element->Hide();
}

void Bind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback) {
    if (CClickableElement* element = Clickable(window, name)) element->AddCallback(callback);
}

// Searches the window directly rather than through the logging finder, so unbinding an absent
// element leaves no log entry.
void Unbind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback) {
    if (!window) return;
    if (auto* element = dynamic_cast<CClickableElement*>(window->FindChild(name)))
        element->RemoveCallback(callback);
}

// After this, names already reported are logged again at their next miss.
void ResetLoggedNames() { Logged().clear(); }

}  // namespace realmview
