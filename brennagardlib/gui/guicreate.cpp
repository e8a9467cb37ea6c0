// CGui: making elements from named types, and key records from key names.
#include "brennagardlib/core/directinput.h"

#include <memory>
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/gui.h"

namespace {

const char* const SOURCE = "guicreate";

}  // namespace

CDragButton* CGui::CreateButtonWidget(const std::string& typeName) {
    auto* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return AddElement(std::make_unique<CDragButton>(type, m_graphics, this, type->GetSprite(),
                                                    type->GetTooltipBox(),
                                                    PackGuiPoint(type->GetX(), type->GetY()), nullptr));
}

CGuiElement* CGui::CreateTextBox(const std::string& typeName) {
    // Text boxes come with the text widgets; until then an element asking for one goes without it.
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Text boxes are not built yet; none made for " << typeName << std::endl;
    return nullptr;
}

CKeyInput CGui::KeyFromName(const std::string& name) const {
    if (m_keyboard) {
        const CKeyInput key = m_keyboard->GetKeyInput(name);
        if (!key.IsEmpty()) return key;
    }
    // Before the first frame (or on a headless keyboard that knows no names) the standard names apply.
    return CWindowKeyboard().GetKeyInput(name);
}
