// CButtonTooltip: making the box and timing the rest.
#include "brennagardlib/gui/buttontooltip.h"

#include <memory>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/textbox.h"

namespace {

uint32_t Offset(uint32_t position) {
    return PackGuiPoint(GuiPointX(position) + CButtonTooltip::OFFSET_X,
                        GuiPointY(position) + CButtonTooltip::OFFSET_Y);
}

}  // namespace

CButtonTooltip::CButtonTooltip(CGui* gui, const std::string& boxName, const std::string& text,
                               const std::string& delayedText, uint32_t position)
    : m_clock(CSystem::GetInstance()->CreateClock()), m_text(text), m_delayedText(delayedText) {
    // The box is the GUI's, like every element: without a GUI there is none.
    if (!gui || boxName.empty() || boxName == "NOTOOLTIP") return;
    m_box = gui->CreateTextBox(boxName);
    if (!m_box) return;
    m_box->Hide();
    m_box->SetPosition(Offset(position));
    m_box->SetText(m_text);
}

CButtonTooltip::~CButtonTooltip() = default;

void CButtonTooltip::Rest(uint32_t position) {
    if (!m_box) return;
    if (m_clock->GetTime() == 0.0) {
        m_clock->Reset();
        m_clock->Start();
    }
    const double rest = m_clock->GetTime();
    // The delayed text takes over at two seconds exactly: a rest that reads 2.0 in one frame would
    // otherwise show neither text change.
    if (rest >= DELAYED_AFTER) {
        m_box->SetText(m_delayedText);
        m_box->Show();
        m_box->SetPosition(Offset(position));
    } else if (rest > SHOW_AFTER) {
        m_box->SetText(m_text);
        m_box->Show();
        m_box->SetPosition(Offset(position));
        m_box->BringToTop();
    }
}

void CButtonTooltip::Stop() {
    HideBox();
    m_clock->Reset();
}

void CButtonTooltip::HideBox() {
    if (m_box) m_box->Hide();
}

void CButtonTooltip::MoveTo(uint32_t position) {
    if (m_box) m_box->SetPosition(Offset(position));
}

void CButtonTooltip::Close() {
    if (!m_box) return;
    m_box->Hide();
    m_box->Close();
}
