// CDialogType: the game's dialog window definition ("vx3dialogtype").
#pragma once

#include "brennagardlib/gui/windowtype.h"

// A window definition the game's dialogs are built from; it reads the window keys and has no fields of
// its own yet (the dialog fields come with the modal dialog).
class CDialogType : public CWindowType {
public:
    CDialogType(CGraphics* graphics, CGui* gui) : CWindowType(graphics, gui) {}
};
