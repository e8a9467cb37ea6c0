// CRadioButtonGroupType: the "radioButtonGroupType" definition, a group of check buttons of which one
// is selected.
#pragma once

#include <string>

#include "brennagardlib/gui/guigrouptype.h"

class CButton;
class CSceneObject;

// Members listed by `radioButton`, made from nested guiButtonType blocks.
class CRadioButtonGroupType : public CGuiGroupType {
public:
    CRadioButtonGroupType(CGraphics* graphics, CGui* gui);

    // The check button of the member name, handed to the GUI, under the parent node (null: the GUI
    // root); null (logged) when no definition has the name.
    CButton* CreateMember(const std::string& name, CSceneObject* parent) const;
};
