// CGameGui: the game's GUI, whose ".gui" files also define dialog windows.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/gui/gui.h"

class CDialogWindow;
class CFixedWindow;
class CMap;
class CMapCameraControl;
class CMinimap;

// The GUI the program makes at start-up: the common GUI whose type factory also knows the dialog window
// definition, and which puts dialog windows at the front of its live list so that they are updated
// before every other element.
class CGameGui : public CGui {
public:
    explicit CGameGui(CGraphics* graphics, const CGuiSettings* textSettings = nullptr)
        : CGui(graphics, textSettings) {}

    // A CDialogType for "vx3dialogtype"; null for every other keyword.
    std::unique_ptr<CGuiTypeBase> CreateOwnType(CParser& parser, int keyId) override;
    // The window of the named dialog type under the parent node (the GUI root when null), at the front
    // of the live list; null (logged) for an unknown name or another kind of type.
    CDialogWindow* CreateDialogWindow(const std::string& typeName, CSceneObject* parent = nullptr);
    // The minimap of the icon type "minimap_pic", sized by the position type "minimap_size", over the
    // camera and the map's province bitmap, shown, among the live elements and attached to the window
    // as its child "minimap_pic"; null (logged) without the type or the window.
    CMinimap* CreateMinimap(CFixedWindow* window, CMapCameraControl* camera, const CMap* map);
};
