// CGameGui: the dialog definition and dialog windows.
#include "source/application/gamegui.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/script/keywords.h"
#include "source/application/dialogtype.h"

namespace {

const char* const SOURCE = "gamegui";

}  // namespace

std::unique_ptr<CGuiTypeBase> CGameGui::CreateOwnType(CParser& /*parser*/, int keyId) {
    if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
    return std::make_unique<CDialogType>(GetGraphics(), this);
}

CFixedWindow* CGameGui::CreateDialogWindow(const std::string& typeName, CSceneObject* parent) {
    const auto* type = dynamic_cast<const CDialogType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No dialog type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return CreateWindowOf(*type, parent, true);
}
