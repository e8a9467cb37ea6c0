// CScrollbarGroupType: the "scrollbargroupType" definition, a group of scrollbars.
#pragma once

#include <string>

#include "brennagardlib/gui/guigrouptype.h"

class CScrollbar;
class CSceneObject;

// Members listed by `radioScrollbar`, made from nested scrollbarType blocks.
class CScrollbarGroupType : public CGuiGroupType {
public:
    CScrollbarGroupType(CGraphics* graphics, CGui* gui);

    // The scrollbar of the member name, handed to the GUI, under the parent node (null: the GUI root);
    // null (logged) when no definition has the name.
    CScrollbar* CreateMember(const std::string& name, CSceneObject* parent) const;
};
