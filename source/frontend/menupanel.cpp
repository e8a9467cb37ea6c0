// CMenuPanel's defaults and the placeholder panels.
#include "source/frontend/menupanel.h"

#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"

// Supplies the neutral defaults of a panel and a simple panel tied to one named window, which it
// creates in the constructor, destroys in the destructor and leaves for the main menu on its back
// button.
CMenuPanel::~CMenuPanel() = default;

// The result is a reference, so the empty string is static and outlives the call.
const std::string& CMenuPanel::GetBookmarkName() const {
    static const std::string EMPTY;
    return EMPTY;
}

CPlaceholderPanel::CPlaceholderPanel(CFrontEnd& owner, std::string window)
    : CMenuPanel(owner), m_window(std::move(window)) {
    // Each has its own window.
    owner.GetView().CreateWindow(m_window);
    owner.GetView().BindClick(m_window + "/back_button");
}

CPlaceholderPanel::~CPlaceholderPanel() { m_owner.GetView().DestroyWindow(m_window); }

void CPlaceholderPanel::Show() { m_owner.GetView().SetShown(m_window, true); }

void CPlaceholderPanel::Hide() { m_owner.GetView().SetShown(m_window, false); }

bool CPlaceholderPanel::OnElementClicked(const std::string& path, int32_t /*userValue*/) {
    if (path != m_window + "/back_button") return false;
    m_owner.SwitchPanel(PANEL_MAIN_MENU);
    return true;
}
