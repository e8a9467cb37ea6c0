// CGuiElement: the live count, hover by pick level and the defaults that need the type or the GUI.
#include "brennagardlib/gui/guielement.h"

#include "brennagardlib/core/color.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"

namespace {

int32_t g_liveElements = 0;

}  // namespace

CGuiElement::CGuiElement(CGuiTypeBase* type, CGui* gui) : m_type(type), m_gui(gui) { ++g_liveElements; }

CGuiElement::~CGuiElement() {
    if (m_gui) m_gui->OnElementDestroyed(this);
    --g_liveElements;
}

int32_t CGuiElement::GetLiveCount() { return g_liveElements; }

void CGuiElement::MouseOver(int32_t level) {
    m_hoveredNow = m_hoverLimit == -1 || level <= m_hoverLimit;
    // A limit below -1 keeps the element out of hover altogether.
    if (m_hoverLimit >= -1 && m_gui) m_gui->SetHoveredElement(this);
}

std::string CGuiElement::GetName() const { return m_type ? m_type->GetName() : std::string(); }

void CGuiElement::SetColor(CColor /*color*/) {}
