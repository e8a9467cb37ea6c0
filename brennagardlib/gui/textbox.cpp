// CTextBox: text, position and visibility of the stand-in text box.
#include "brennagardlib/gui/textbox.h"

CTextBox::CTextBox(CGuiTypeBase* type, CGui* gui, const std::string& name)
    : CGuiElement(type, gui), m_name(name) {}

void CTextBox::HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) {}

void CTextBox::Update(CMouseDevice* /*input*/) {}

std::string CTextBox::GetName() const { return m_type ? CGuiElement::GetName() : m_name; }
