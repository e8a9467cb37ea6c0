// CGameGui: the dialog definition and dialog windows.
#include "source/application/gamegui.h"

#include "brennagardlib/script/keywords.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/dialogwindow.h"

std::unique_ptr<CGuiTypeBase> CGameGui::CreateOwnType(CParser& /*parser*/, int keyId) {
    if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
    return std::make_unique<CDialogType>(GetGraphics(), this);
}

CDialogWindow* CGameGui::CreateDialogWindow(const std::string& typeName, CSceneObject* parent) {
    return ::CreateDialogWindow(*this, typeName, parent);
}
