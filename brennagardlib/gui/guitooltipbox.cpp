// CGuiTooltipBox: the tooltip box as a text box of the GUI.
#include "brennagardlib/gui/guitooltipbox.h"

#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/idler.h"

// Drives one text box of the GUI as the tooltip and fills empty tooltips from an element's type,
// leaving a title or text alone where the type has no key for it. The GUI can destroy the box at a
// reload while this object keeps its pointer, so methods ask IsLive before they touch the box.
// ShowText sets the text that GetSize then measures, so a caller that places the box by its size
// shows it first.
void FillTooltipFromType(const CGuiElement& element, CTooltip& tooltip) {
    const CGuiTypeBase* type = element.GetType();
    if (!type) return;
    if (type->GetTooltipKey()) tooltip.GetTitle() = LocalizeKey(type->GetTooltipKey());
    if (type->GetDelayedTooltipKey()) tooltip.GetText() = LocalizeKey(type->GetDelayedTooltipKey());
}

CGuiTooltipBox::CGuiTooltipBox(CGui* gui, const CIdler& state) : m_gui(gui), m_state(state) {
    // The box is made only when there is a GUI, so a box that is not null implies a GUI that is
    // not null. The later methods rely on this and test only the box before they use m_gui.
    if (!m_gui || !m_gui->GetType(TYPE)) return;
    m_box = m_gui->CreateTextBox(TYPE);
    if (!m_box) return;
    m_box->Hide();
    m_box->SetHoverLimit(-2);
    if (CGraphics* graphics = m_gui->GetGraphics()) {
        if (m_box->GetSprite()) graphics->RemovePickTarget(m_box->GetSprite(), m_box);
    }
}

CGuiTooltipBox::~CGuiTooltipBox() {
    // The box belongs to the GUI, so it is closed through its own method and not deleted.
    if (m_box && m_gui->IsLive(m_box)) m_box->Close();
}

void CGuiTooltipBox::GetPointer(int32_t& x, int32_t& y) const {
    CMouseDevice* const mouse = m_state.GetMouse();
    const CPoint point = mouse ? mouse->GetPosition() : CPoint();
    x = point.m_x;
    y = point.m_y;
}

CGuiElement* CGuiTooltipBox::GetElementUnderPointer() const {
    return m_gui ? m_gui->GetHoveredElement() : nullptr;
}

void CGuiTooltipBox::ShowText(const std::string& text) {
    // The GUI may have destroyed its elements since (a reload of the interface).
    if (!m_box || !m_gui->IsLive(m_box)) return;
    // The text is set before the box is shown, so the previous tooltip's text does not appear.
    m_box->SetTextFormatted(text, m_box->GetFormat(), true);
    m_box->Show();
    m_box->BringToTop();
}

void CGuiTooltipBox::Hide() {
    if (m_box && m_gui->IsLive(m_box)) m_box->Hide();
}

void CGuiTooltipBox::GetSize(int32_t& width, int32_t& height) const {
    // Zeroed first, so each early return reports an empty size.
    width = 0;
    height = 0;
    if (!m_box || !m_gui->IsLive(m_box) || !m_box->GetSprite()) return;
    SPixelSize size;
    m_box->GetSprite()->GetSize(size);
    width = size.width;
    height = size.height;
}

void CGuiTooltipBox::GetScreenSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    // This needs the graphics but not the box, so it answers even when the box is missing.
    if (m_gui && m_gui->GetGraphics()) m_gui->GetGraphics()->GetResolution(width, height);
}

void CGuiTooltipBox::MoveTo(int32_t x, int32_t y) {
    if (m_box && m_gui->IsLive(m_box)) m_box->SetPosition(PackGuiPoint(x, y));
}
