// The view element lookups that log a missing name once with the window type's file and line.
#include "source/ingame/viewelements.h"

#include <ostream>
#include <set>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "source/characters/character.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace viewelements {

namespace {

// Finds a window's children by name and makes small changes to them: text, visibility, sprite
// frame, enabled state, callbacks and coats of arms. The typed lookups pass their result through
// Checked, which reports a gap and hands the null on; the changing functions do nothing on null,
// so callers need not test each element. Setting a text, visibility, frame or enabled state
// compares with the current one first, which suits views that repeat it every frame. The set of
// logged names is the one state kept between calls.
const char* const SOURCE = "viewelements";

// "type/name" of the names logged already: a view looks its elements up every frame.
std::set<std::string>& Logged() {
    // Built at the first call and kept for the rest of the run; an entry leaves it only through
    // ResetLogged.
    static std::set<std::string> logged;
    return logged;
}

void LogMissing(const CFixedWindow& window, const std::string& name, const char* kind) {
    const CWindowType& type = window.GetWindowType();
    // insert answers false for a key already in the set, so a second miss returns before anything
    // is written. The key holds the type's name, not the window: ten windows of one type lacking
    // the same child give one line. The kind is not in the key either, so a name missed as an icon
    // is not reported again as a list.
    if (!Logged().insert(type.GetName() + "/" + name).second) return;
    const std::string file = type.GetSourceFile().empty() ? std::string("(no file)") : type.GetSourceFile();
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << file << ":" << type.GetSourceLine() << ": the window type \"" << type.GetName() << "\" has no "
        << kind << " \"" << name << "\"; the view goes on without it" << std::endl;
}

// A null window passes through as null without a log line, since a view may have no window at all;
// only a search that really took place can report a gap.
template <class T>
T* Checked(const CFixedWindow* window, const std::string& name, T* found, const char* kind) {
    if (window && !found) LogMissing(*window, name, kind);
    return found;
}

}  // namespace

CGuiElement* Find(const CFixedWindow* window, const std::string& name) {
    return Checked(window, name, window ? window->FindChild(name) : nullptr, "element");
}

CFixedWindow* Window(const CFixedWindow* window, const std::string& name) {
    // A sub-window of another class turns null in the cast and is logged like one that does not
    // exist.
    return Checked(window, name, window ? dynamic_cast<CFixedWindow*>(window->GetSubWindow(name)) : nullptr,
                   "window");
}

CWindowButton* Button(const CFixedWindow* window, const std::string& name) {
    // A child of the name that is no window button (a portrait's icon) is no fault of the window type.
    return dynamic_cast<CWindowButton*>(Find(window, name));
}

CIcon* Icon(const CFixedWindow* window, const std::string& name) {
    return Checked(window, name, window ? window->GetIcon(name) : nullptr, "icon");
}

CButton* Checkbox(const CFixedWindow* window, const std::string& name) {
    return Checked(window, name, window ? window->GetCheckbox(name) : nullptr, "check box");
}

CListBoxElement* List(const CFixedWindow* window, const std::string& name) {
    return Checked(window, name, window ? window->GetListBox(name) : nullptr, "list");
}

// One lookup serves both kinds of element. A child that is neither text box nor button stays as it
// is, unlogged, because Find did find it.
void SetText(const CFixedWindow* window, const std::string& name, const std::string& text) {
    CGuiElement* element = Find(window, name);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        if (box->GetText() != text) box->SetText(text);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        if (button->GetButtonText() != text) button->SetText(text);
    }
}

void SetShown(CGuiElement* element, bool shown) {
    if (!element || element->IsShown() == shown) return;
    shown ? element->Show() : element->Hide();
}

// Sets a lasting mark besides hiding. Among these helpers only ReleaseAndShow clears it, so
// SetShown is not the counterpart of this call.
void HideAndKeep(CGuiElement* element) {
    if (!element) return;
    element->Hide();
    element->HideForever();
}

void ReleaseAndShow(CGuiElement* element) {
    if (!element) return;
    // The mark is cleared first, so that Show runs on an element that is no longer held hidden.
    element->ClearHideForever();
    if (!element->IsShown()) element->Show();
}

// Callers count frames from 1. An icon keeps its value from 0, so frame 3 is compared and stored
// as 2, while a button takes the 3 unchanged.
void SetFrame(CGuiElement* element, int32_t frame) {
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        if (icon->GetFrameValue() != frame - 1) icon->SetFrameValue(frame - 1);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        if (button->GetRestFrame() != frame) button->SetRestFrame(frame);
    }
}

void SetShown(const CFixedWindow* window, const std::string& name, bool shown) {
    SetShown(Find(window, name), shown);
}

void SetFrame(const CFixedWindow* window, const std::string& name, int32_t frame) {
    SetFrame(Find(window, name), frame);
}

// Null has two causes: no child of that name, which Find logs, or a child that takes no clicks,
// which is not logged.
CClickableElement* Clickable(const CFixedWindow* window, const std::string& name) {
    return dynamic_cast<CClickableElement*>(Find(window, name));
}

void Bind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback) {
    if (CClickableElement* element = Clickable(window, name)) element->AddCallback(callback);
}

void Unbind(const CFixedWindow* window, const std::string& name, CGuiCallback* callback) {
    if (!window) return;
    if (auto* element = dynamic_cast<CClickableElement*>(window->FindChild(name)))
        element->RemoveCallback(callback);
}

void SetEnabled(const CFixedWindow* window, const std::string& name, bool enabled) {
    // A button or an icon that takes clicks.
    CClickableElement* button = Clickable(window, name);
    // The two flags have opposite senses, so unequal values mean the state already fits: enabled
    // true and IsDisabled false returns here. Equal values, such as both true, call for a change.
    if (!button || button->IsDisabled() != enabled) return;
    enabled ? button->Enable() : button->Disable();
}

void ResetLogged() { Logged().clear(); }

bool GetElementTooltipText(CTooltip& tooltip, const CGuiElement* element) {
    const auto* type = element ? dynamic_cast<const CButtonType*>(element->GetType()) : nullptr;
    // Each refusal comes before the first write, so on false the caller's tooltip is untouched and
    // can be filled from elsewhere. With a delayed text alone, the title keeps what it held.
    if (!type || (type->GetTooltipText().empty() && type->GetDelayedTooltipText().empty())) return false;
    if (!type->GetTooltipText().empty()) tooltip.GetTitle() = type->LocalizeTooltip(type->GetTooltipText());
    if (!type->GetDelayedTooltipText().empty())
        tooltip.GetText() = type->LocalizeTooltip(type->GetDelayedTooltipText());
    return true;
}

bool ShowCoatOfArms(CGuiElement* element, const CDynasty* dynasty) {
    if (!element || !dynasty || !dynasty->IsValid() || !dynasty->HasCoatOfArms()) return false;
    CSceneObject2D* sprite = nullptr;
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        sprite = icon->GetSprite();
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        sprite = button->GetVisual();
    }
    // An element that is neither icon nor button leaves the sprite null, and an unmasked sprite
    // fails the cast; both end with a null atlas and the false below.
    auto* masked = dynamic_cast<CMaskedShieldObject*>(sprite);
    const CFlagTextureMap* atlas = masked ? masked->GetAtlas() : nullptr;
    const int32_t slot = dynasty->GetCoatOfArms().m_atlasSlot;
    // The order of the tests matters: the atlas is known to exist before it is asked, and a
    // negative slot is ruled out before GetSlotKey receives it. A non-null atlas also proves that
    // masked is non-null for SetSlot.
    if (!atlas || !atlas->HasTexture() || slot < 0 || atlas->GetSlotKey(slot) < 0) return false;
    masked->SetSlot(slot);
    return true;
}

bool ShowClanArms(CGuiElement* element, const CCharacter* member) {
    if (!IsValidCharacter(member)) return false;
    const CLandedTitle* clan = member->GetClan();
    const CCharacter* head = clan && clan->IsValid() ? clan->GetHolder() : nullptr;
    // No clan, an invalid clan or no valid holder all lead to the member's own dynasty. A valid
    // head whose dynasty has no arms does not: the result is then false, with no second try.
    return ShowCoatOfArms(element, IsValidCharacter(head) ? head->GetDynasty() : member->GetDynasty());
}

}  // namespace viewelements
