// CGameGui: the dialog definition and dialog windows.
#include "source/application/gamegui.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/script/keywords.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/minimap.h"
#include "source/map/map.h"

// Adds dialog windows and the minimap to the common GUI. The factory makes the type object for the
// dialog keyword, and the creation methods later find types by name, so the definitions must be
// loaded before a window or minimap is asked for.
std::unique_ptr<CGuiTypeBase> CGameGui::CreateOwnType(CParser& /*parser*/, int keyId) {
    if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
    return std::make_unique<CDialogType>(GetGraphics(), this);
}

CDialogWindow* CGameGui::CreateDialogWindow(const std::string& typeName, CSceneObject* parent) {
    // The leading :: is needed: the member of the same name hides the free function.
    return ::CreateDialogWindow(*this, typeName, parent);
}

CMinimap* CGameGui::CreateMinimap(CFixedWindow* window, CMapCameraControl* camera, const CMap* map) {
    // The cast gives null both for a missing type and for one of another kind.
    auto* type = dynamic_cast<CIconType*>(GetType("minimap_pic"));
    if (!type || !window) {
        // When type and window are both missing, only the type is named.
        Log("gamegui", __LINE__, LOGCAT_ERROR)
            << (type ? "No minimap window" : "No icon type \"minimap_pic\"") << "; the game has no minimap."
            << std::endl;
        return nullptr;
    }
    // This size holds unless "minimap_size" is a position type.
    int32_t width = 96, height = 44;
    if (const auto* size = dynamic_cast<const CPositionType*>(GetType("minimap_size"))) {
        width = size->GetX();
        height = size->GetY();
    }
    const float mapWidth = map ? static_cast<float>(map->GetBitmapWidth()) : 0.0f;
    const float mapHeight = map ? static_cast<float>(map->GetBitmapHeight()) : 0.0f;
    int32_t screenWidth = 0, screenHeight = 0;
    if (GetGraphics()) GetGraphics()->GetResolution(screenWidth, screenHeight);
    // The unique_ptr passes ownership to AddElement; the window and the caller get a plain
    // pointer.
    CMinimap* minimap =
        AddElement(std::make_unique<CMinimap>(type, GetGraphics(), this, window->GetSceneNode(), screenWidth,
                                              screenHeight, camera, mapWidth, mapHeight, width, height));
    window->AddElement("minimap_pic", minimap);
    minimap->Show();
    return minimap;
}
