// CView: the window of a tab view, its shown flag and its rebuild on a reload.
#include "source/ingame/view.h"

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/ingame/gameidler.h"

namespace {

// The file a window type was read from (the reload registry's key); the type's name when the GUI does
// not know it.
std::string ReloadFileOf(const std::string& windowType, const CGameIdler& screen) {
    const CGui* gui = screen.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(windowType) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : windowType;
}

CMemberCallback<CView>::Handlers CloseHandlers() {
    CMemberCallback<CView>::Handlers handlers;
    handlers.onRelease = &CView::OnCloseButton;
    return handlers;
}

}  // namespace

CView::CView(const std::string& windowType, CGameIdler& screen, const std::string& ownerTag)
    : CReloadableGui(ReloadFileOf(windowType, screen)),
      m_windowType(windowType),
      m_screen(screen),
      m_ownerTag(ownerTag),
      m_closeCallback(this, CloseHandlers()) {
    CreateWindow();
}

CView::~CView() { DestroyWindow(); }

void CView::CreateWindow() {
    CGui* gui = m_screen.GetGui();
    // A missing type is logged by the GUI; the view then works without a window.
    m_window = gui && gui->GetType(m_windowType) ? gui->CreateTopWindow(m_windowType) : nullptr;
    if (!m_window) return;
    m_window->Hide();
    if (!m_ownerTag.empty()) m_window->SetViewName(m_ownerTag);
    if (CWindowButton* close = m_window->GetButton("button_close")) close->AddCallback(&m_closeCallback);
}

void CView::DestroyWindow() {
    if (!m_window) return;
    if (CWindowButton* close = m_window->GetButton("button_close")) close->RemoveCallback(&m_closeCallback);
    // The GUI deletes a closed element at its next frame.
    m_window->Close();
    m_window = nullptr;
}

void CView::SetOwnerTag(const std::string& tag) {
    m_ownerTag = tag;
    if (m_window) m_window->SetViewName(tag);
}

uint32_t CView::GetPosition() const { return m_window ? m_window->GetPosition() : 0; }

bool CView::Rebuild() {
    Hide();
    DestroyWindow();
    CreateWindow();
    return true;
}

void CView::Show() {
    m_shown = true;
    if (m_window) m_window->Show();
}

void CView::Hide() {
    m_screen.ResetChatListPosition();
    m_shown = false;
    if (m_window) m_window->Hide();
}

CTooltip CView::GetTooltip(const CGuiElement* /*element*/) const { return CTooltip(); }

void CView::BringToFront() {
    if (m_window) m_window->BringToFront();
}

int32_t CView::GetWindowWidth() const { return m_window ? GuiPointX(m_window->GetSize()) : 0; }
