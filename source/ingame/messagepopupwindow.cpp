// CMessagePopupWindow: the pop-up panel and its tabs bound to the screen's CMessageWindow.
#include "source/ingame/messagepopupwindow.h"

#include <cmath>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/ingamemessages.h"

namespace {

// Mirrors the state of CMessageWindow in a panel window and a separate tabs window, and turns
// clicks on their buttons into calls on it. Both windows share one callback, whose handlers tell
// the buttons apart by name. Update copies state in one direction, from CMessageWindow to the
// widgets, and both handlers end by calling it so that a click shows its effect without waiting
// for the next frame. Either window may be missing without stopping the other.
const char* const BUTTONS[] = {"Next", "Goto", "Discard_all", "Close"};
// Update indexes this array by ETab while the handlers use 0 for high and 1 for low, so the order
// must match the enum.
const char* const TAB_BUTTONS[] = {"high_tab", "low_tab"};

}  // namespace

CMessagePopupWindow::CMessagePopupWindow(CGui* gui, CIngameMessages& messages)
    : CWindowBinding(gui, WINDOW_TYPE), m_messages(messages), m_tabs(gui, TABS_TYPE), m_callback(this, [] {
          CMemberCallback<CMessagePopupWindow>::Handlers handlers;
          handlers.onClick = &CMessagePopupWindow::OnButton;
          handlers.onRightClick = &CMessagePopupWindow::OnRightClick;
          return handlers;
      }()) {
    if (CFixedWindow* window = GetWindow()) {
        // The position from the window type is kept as the base to which Update adds the slide
        // offset; adding to the current position would let the panel drift.
        m_homeX = window->GetWindowType().GetX();
        m_homeY = window->GetWindowType().GetY();
        for (const char* name : BUTTONS) Bind(window, name, &m_callback);
    }
    if (CFixedWindow* tabs = m_tabs.GetWindow()) {
        for (const char* name : TAB_BUTTONS) m_tabs.Bind(tabs, name, &m_callback);
    }
}

void CMessagePopupWindow::Update() {
    CMessageWindow& panel = m_messages.GetWindow();
    // The tabs come before the early returns below, because their counters and flashes must go on
    // while the panel is hidden.
    if (CFixedWindow* tabs = m_tabs.GetWindow()) {
        // The tabs are shown only while at least one of the two holds a message.
        const bool any =
            panel.GetCount(CMessageWindow::TAB_HIGH) + panel.GetCount(CMessageWindow::TAB_LOW) > 0;
        if (any != tabs->IsShown()) any ? m_tabs.Show() : m_tabs.Hide();
        for (CMessageWindow::ETab tab : {CMessageWindow::TAB_HIGH, CMessageWindow::TAB_LOW}) {
            // A flashing tab shows its counter between stars.
            const std::string counter = panel.GetCounterText(tab);
            m_tabs.SetText(tabs, TAB_BUTTONS[tab], panel.IsFlashShown(tab) ? "* " + counter + " *" : counter);
        }
    }
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (!panel.IsPanelShown()) {
        if (IsShown()) Hide();
        return;
    }
    if (!IsShown()) Show();
    // Only x slides: a base of 100 with a current offset of -40.4 puts the panel at 60.
    window->SetOrientedPosition(
        PackGuiPoint(m_homeX + static_cast<int32_t>(std::lround(panel.GetCurrentX())), m_homeY));
    const CMessageValue* shown = panel.GetShownMessage();
    // Without a shown message both texts are set to empty, so the previous message does not
    // linger.
    SetText(window, "Text", shown ? shown->GetDisplayText() : std::string());
    // The date in the form every panel shows ("1 June, 1551"), not the save files' "1551.6.1".
    SetText(window, "Date",
            shown ? shown->GetDate().ToDisplayString(false, GetLocalizationContext()) : std::string());
    if (CWindowButton* gotoButton = window->GetButton("Goto")) {
        // Goto needs a province id above 0; the button is switched every frame because the shown
        // message can change.
        panel.GetGotoProvince() > 0 ? gotoButton->Enable() : gotoButton->Disable();
    }
}

void CMessagePopupWindow::OnButton(CGuiElement* button) {
    CMessageWindow& panel = m_messages.GetWindow();
    // A null button gives an empty name, which matches no branch, so only the refresh at the end
    // runs.
    const std::string name = button ? button->GetName() : std::string();
    if (name == "Next") {
        panel.Next();
    } else if (name == "Goto") {
        m_messages.GotoShownMessage();
    } else if (name == "Discard_all") {
        panel.DiscardAll();
    } else if (name == "Close") {
        // The tab shown is clicked again: the panel closes and keeps its messages.
        panel.ClickTab(panel.GetCurrentTab());
    } else if (name == TAB_BUTTONS[0]) {
        panel.ClickTab(CMessageWindow::TAB_HIGH);
    } else if (name == TAB_BUTTONS[1]) {
        panel.ClickTab(CMessageWindow::TAB_LOW);
    }
    Update();
}

void CMessagePopupWindow::OnRightClick(CGuiElement* button) {
    CMessageWindow& panel = m_messages.GetWindow();
    const std::string name = button ? button->GetName() : std::string();
    // The tabs are tested first, since a right click on them clears that tab; the other buttons
    // fall through to the shown message.
    if (name == TAB_BUTTONS[0]) {
        panel.ClearTab(CMessageWindow::TAB_HIGH);
    } else if (name == TAB_BUTTONS[1]) {
        panel.ClearTab(CMessageWindow::TAB_LOW);
    } else if (const CMessageValue* shown = panel.GetShownMessage()) {
        // A right click on the panel's buttons opens the shown message's type window.
        m_messages.OpenTypeWindow(*shown->GetType());
    }
    Update();
}
