// CRadioButtonGroupType: its members made as check buttons.
#include "brennagardlib/gui/radiobuttongrouptype.h"

#include <memory>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/script/keywords.h"

// Turns the listed names into live check buttons: the base class receives the list and block
// tokens, and CreateMember finds a name's definition, builds its button and hands it to the GUI.
CRadioButtonGroupType::CRadioButtonGroupType(CGraphics* graphics, CGui* gui)
    : CGuiGroupType(graphics, gui, TOKEN_RADIO_BUTTON, TOKEN_GUI_BUTTON_TYPE) {}

CButton* CRadioButtonGroupType::CreateMember(const std::string& name, CSceneObject* parent) const {
    auto* type = static_cast<CButtonType*>(FindMemberType(name));
    if (!type || !m_gui) return nullptr;
    // Without graphics, the button is built with a resolution of 0 by 0.
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
    return m_gui->AddElement(std::make_unique<CButton>(type, m_graphics, m_gui, parent, width, height));
}
