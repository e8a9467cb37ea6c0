// CView: the window of a tab view, its shown flag and its rebuild on a reload.
#include "source/ingame/view.h"

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "source/ingame/gameidler.h"

namespace {

// The file a window type was read from (the reload registry's key); the type's name when the GUI does
// not know it.
std::string ReloadFileOf(const std::string& windowType, const CGameIdler& screen) {
    const CGui* gui = screen.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(windowType) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : windowType;
}

}  // namespace

CView::CView(const std::string& windowType, CGameIdler& screen)
    : CReloadableGui(ReloadFileOf(windowType, screen)), m_windowType(windowType), m_screen(screen) {
    CreateWindow();
}

CView::~CView() { DestroyWindow(); }

void CView::CreateWindow() {
    CGui* gui = m_screen.GetGui();
    // A missing type is logged by the GUI; the view then works without a window.
    m_window = gui && gui->GetType(m_windowType) ? gui->CreateTopWindow(m_windowType) : nullptr;
    if (m_window) m_window->Hide();
}

void CView::DestroyWindow() {
    // The GUI deletes a closed element at its next frame.
    if (m_window) m_window->Close();
    m_window = nullptr;
}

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
