// CScrollbarGroupType: its members made as scrollbars.
#include "brennagardlib/gui/scrollbargrouptype.h"

#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/script/keywords.h"

// Ties a group definition to radioScrollbar member lists and nested scrollbarType blocks, then
// builds a bar from a member's name through the shared lookup.
CScrollbarGroupType::CScrollbarGroupType(CGraphics* graphics, CGui* gui)
    : CGuiGroupType(graphics, gui, TOKEN_RADIO_SCROLLBAR, TOKEN_SCROLLBAR_TYPE) {}

CScrollbar* CScrollbarGroupType::CreateMember(const std::string& name, CSceneObject* parent) const {
    // The downcast relies on the constructor having named TOKEN_SCROLLBAR_TYPE as the member kind.
    auto* type = static_cast<CScrollbarType*>(FindMemberType(name));
    return type ? type->CreateScrollbar(m_graphics, m_gui, parent) : nullptr;
}
