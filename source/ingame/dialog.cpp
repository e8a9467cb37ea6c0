// CDialog and its two questions of the in-game screen: quit or resign, and replacing a save.
#include "source/ingame/dialog.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/gameidler.h"

namespace {

// Shows a window with an agree and a decline button and turns each click into a virtual call that
// the concrete question can override. A click reaches OnAgree or OnDecline, which acts through the
// idler and sets the done flag; the next Update then answers false and the owner drops the dialog.
// The window pointer stays null when no window could be made, so the methods that use it test it
// first.
const char* const SOURCE = "dialog";

CMemberCallback<CDialog>::Handlers ClickHandler(void (CDialog::*handler)(CGuiElement*)) {
    CMemberCallback<CDialog>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

}  // namespace

// ---- CDialog ----

CDialog::CDialog(CGameIdler& idler, const std::string& windowType)
    : m_idler(idler),
      m_agreeCallback(this, ClickHandler(&CDialog::Agree)),
      m_declineCallback(this, ClickHandler(&CDialog::Decline)) {
    CGui* gui = idler.GetGui();
    if (!gui) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No GUI for the dialog " << windowType << std::endl;
        return;
    }
    m_window = CreateDialogWindow(*gui, windowType);
    if (!m_window) return;
    m_window->Show();
    // The button is handed the address of a member of this dialog, so the binding must not outlive
    // the dialog; the destructor undoes it.
    if (CWindowButton* agree = m_window->GetButton("AgreeButton")) agree->AddCallback(&m_agreeCallback);
    if (CWindowButton* decline = m_window->GetButton("DeclineButton"))
        decline->AddCallback(&m_declineCallback);
}

CDialog::~CDialog() {
    if (!m_window) return;
    // The buttons are looked up again by name and released before the window closes, while they
    // can still be found and the callbacks still exist.
    if (CWindowButton* agree = m_window->GetButton("AgreeButton")) agree->RemoveCallback(&m_agreeCallback);
    if (CWindowButton* decline = m_window->GetButton("DeclineButton"))
        decline->RemoveCallback(&m_declineCallback);
    m_window->Close();
}

// IsValid is asked even after the dialog is done, so an override has to cope with an already
// answered state, as CDiploOfferDialog does with its null offer.
bool CDialog::Update() {
    // A dialog whose window could not be made has nothing to show: it goes at once.
    return m_window && IsValid() && !m_done;
}

void CDialog::OnAgree() { SetDone(); }
void CDialog::OnDecline() { SetDone(); }
bool CDialog::IsValid() { return true; }

bool CDialog::ContainsElement(const CGuiElement* element) const {
    return m_window && m_window->Contains(element);
}

CTooltip CDialog::GetTooltip(CGuiElement* /*element*/) { return CTooltip(); }

void CDialog::SetPosition(uint32_t position) {
    if (m_window) m_window->SetPosition(position);
}

void CDialog::SetAlignedPosition(int16_t x, int16_t y) {
    if (m_window) m_window->SetOrientedPosition(PackGuiPoint(x, y));
}

void CDialog::BringToFront() {
    if (m_window) m_window->BringToFront();
}

void CDialog::ReinsertDrawing() {
    if (m_window) m_window->AttachToTop();
}

uint32_t CDialog::GetPosition() const { return m_window ? m_window->GetPosition() : 0; }

void CDialog::Show() {
    if (m_window) m_window->Show();
}

void CDialog::Hide() {
    if (m_window) m_window->Hide();
}

bool CDialog::IsShown() const { return m_window && m_window->IsShown(); }

void CDialog::SetTitle(const std::string& text) {
    if (m_window) m_window->SetTitle(text);
}

void CDialog::SetDescription(const std::string& text) {
    if (m_window) m_window->SetDescription(text);
}

CWindowButton* CDialog::GetAgreeButton() const {
    return m_window ? m_window->GetButton("AgreeButton") : nullptr;
}

void CDialog::CentreOnScreen() {
    if (!m_window) return;
    // The zeros stand when there is no GUI or graphics. On a 1280 by 720 screen a 400 by 200
    // window lands at 640 - 200 = 440 and 360 - 100 = 260.
    int32_t screenWidth = 0, screenHeight = 0;
    if (CGui* gui = m_idler.GetGui()) {
        if (gui->GetGraphics()) gui->GetGraphics()->GetResolution(screenWidth, screenHeight);
    }
    const uint32_t size = m_window->GetSize();
    m_window->SetPositionXY(screenWidth / 2 - GuiPointX(size) / 2, screenHeight / 2 - GuiPointY(size) / 2);
}

// ---- CTitledKeyDialog ----

CTitledKeyDialog::CTitledKeyDialog(CGameIdler& idler, const std::string& key)
    : CDialog(idler, "DefaultDialog"), m_key(key) {
    SetTitle(LocalizeKey(key + "_TITLE"));
    SetDescription(LocalizeKey(key + "_DESC"));
}

void CTitledKeyDialog::OnAgree() {
    if (m_key == "RESIGN") {
        GetIdler().RequestExitToMenu();
    } else {
        // Every key but the exact text "RESIGN" comes here, so a new question with another outcome
        // needs its own branch.
        GetIdler().RequestQuit();
    }
    SetDone();
}

// ---- CConfirmSaveDialog ----

CConfirmSaveDialog::CConfirmSaveDialog(CGameIdler& idler, const std::string& name)
    : CDialog(idler, "DefaultConfirm"), m_name(name) {
    SetTitle(LocalizeKey("CONFIRMSAVETITLE"));
    SetDescription(LocalizeKeyWithArgs("CONFIRMSAVETEXT", "NAME", name, "", ""));
    CentreOnScreen();
}

void CConfirmSaveDialog::OnAgree() {
    // The two strings are joined with nothing between them, so the folder must bring its own
    // trailing separator.
    GetIdler().WriteSaveFile(GetIdler().GetSaveFolder() + m_name);
    SetDone();
}
