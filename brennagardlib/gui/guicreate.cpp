// CGui: making elements from named types, and key records from key names.
#include "brennagardlib/core/directinput.h"

#include <memory>
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/multispritebutton.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/overlappingelementsboxtype.h"
#include "brennagardlib/gui/radiobuttongroup.h"
#include "brennagardlib/gui/radiobuttongrouptype.h"
#include "brennagardlib/gui/scrollbargroup.h"
#include "brennagardlib/gui/scrollbargrouptype.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/gui/threedbutton.h"

namespace {

// Turns type names into GUI elements. Each named creator looks the type up, checks its class with
// a dynamic_cast, builds the element and moves it into AddElement, whose result the caller gets as
// a plain pointer. A name that is unknown or belongs to another class of type gives null, so
// callers must check. The text edit takes no type name and goes straight to the caller, and key
// names are resolved through a keyboard instead of the type table.
const char* const SOURCE = "guicreate";

}  // namespace

CDragButton* CGui::CreateButtonWidget(const std::string& typeName) {
    // The cast of a null pointer is null, so an unknown name and a type of another class end in
    // the same branch.
    auto* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        // FirstReport only decides whether the line is logged; the answer is null either way.
        if (FirstReport("button type", typeName))
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    // The type supplies sprite, tooltip box and position. The position travels as one packed word:
    // x 10 and y 20 become 0x0014000A, with y in the high half.
    return AddElement(std::make_unique<CDragButton>(type, m_graphics, this, type->GetSprite(),
                                                    type->GetTooltipBox(),
                                                    PackGuiPoint(type->GetX(), type->GetY()), nullptr));
}

// ---- The text kinds ----

namespace {

// The type of that name when it is of the class, else logged and null.
template <class Type>
Type* FindTextType(const CGui& gui, const std::string& typeName, const char* kind) {
    // Serves the groups, buttons and boxes below as well as the text kinds. The kind string goes
    // both to FirstReport and into the log line, so it should tell the element kinds apart.
    auto* type = dynamic_cast<Type*>(gui.GetType(typeName));
    if (!type && gui.FirstReport(kind, typeName)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No " << kind << " type of that name: " << typeName << std::endl;
    }
    return type;
}

void ScreenSize(const CGraphics* graphics, int32_t& width, int32_t& height) {
    // Zeroed first, so that without graphics the caller gets 0 by 0 instead of stale values.
    width = 0;
    height = 0;
    if (graphics) graphics->GetResolution(width, height);
}

}  // namespace

CTextBox* CGui::CreateTextBox(const std::string& typeName) {
    auto* type = FindTextType<CTextBoxType>(*this, typeName, "text box");
    if (!type) return nullptr;
    int32_t width = 0, height = 0;
    ScreenSize(m_graphics, width, height);
    // The box is given the current resolution as its area, or 0 by 0 without graphics.
    return AddElement(std::make_unique<CTextBox>(type, m_graphics, this, nullptr, width, height));
}

CInstantTextBox* CGui::CreateInstantTextBox(const std::string& typeName) {
    auto* type = FindTextType<CInstantTextBoxType>(*this, typeName, "instant text box");
    // Here the type builds the element itself, and no screen size is looked up: both trailing
    // numbers are 0.
    return type ? AddElement(type->CreateInstantTextBox(this, nullptr, 0, 0)) : nullptr;
}

CEditBox* CGui::CreateEditBox(const std::string& typeName) {
    auto* type = FindTextType<CEditBoxType>(*this, typeName, "edit box");
    if (!type) return nullptr;
    int32_t width = 0, height = 0;
    ScreenSize(m_graphics, width, height);
    return AddElement(std::make_unique<CEditBox>(type, m_graphics, this, nullptr, width, height));
}

std::unique_ptr<CTextEdit> CGui::CreateTextEdit() {
    // Without graphics there is no font to look up, and the text edit is built with a null one.
    CFontTypeBase* const font = m_graphics ? m_graphics->GetFont("fps") : nullptr;
    // Not passed to AddElement: the caller owns the text edit and decides when it dies.
    return std::make_unique<CTextEdit>(&m_clipboard, font);
}

CKeyInput CGui::KeyFromName(const std::string& name) const {
    if (m_keyboard) {
        // An empty key counts as "name not known" and falls through to the standard names instead
        // of being returned.
        const CKeyInput key = m_keyboard->GetKeyInput(name);
        if (!key.IsEmpty()) return key;
    }
    // Before the first frame (or on a headless keyboard that knows no names) the standard names apply.
    return CWindowKeyboard().GetKeyInput(name);
}

// ---- Groups and multi-sprite buttons ----

CRadioButtonGroup* CGui::CreateRadioButtonGroup(const std::string& typeName) {
    auto* type = FindTextType<CRadioButtonGroupType>(*this, typeName, "radio button group");
    return type ? AddElement(std::make_unique<CRadioButtonGroup>(type, m_graphics, this, nullptr)) : nullptr;
}

CScrollbarGroup* CGui::CreateScrollbarGroup(const std::string& typeName) {
    auto* type = FindTextType<CScrollbarGroupType>(*this, typeName, "scrollbar group");
    return type ? AddElement(std::make_unique<CScrollbarGroup>(type, m_graphics, this, nullptr)) : nullptr;
}

CMultiSpriteButton* CGui::CreateMultiSpriteButton(const std::string& typeName) {
    // Looks for the same type class as CreateButtonWidget but reports under the kind "button"
    // instead of "button type", so FirstReport is asked about a different pair.
    auto* type = FindTextType<CButtonType>(*this, typeName, "button");
    if (!type) return nullptr;
    int32_t width = 0, height = 0;
    // Both sizes start at 0 and stay so without graphics.
    if (m_graphics) m_graphics->GetResolution(width, height);
    return AddElement(std::make_unique<CMultiSpriteButton>(type, m_graphics, this, nullptr, width, height));
}

// ---- Overlapping rows and 3D buttons ----

COverlappingElementsBox* CGui::CreateOverlappingElementsBox(const std::string& typeName) {
    auto* type = FindTextType<COverlappingElementsBoxType>(*this, typeName, "overlapping elements box");
    // This constructor takes the type last, unlike the other elements here.
    return type ? AddElement(std::make_unique<COverlappingElementsBox>(m_graphics, this, type)) : nullptr;
}

C3DButton* CGui::Create3DButton(const std::string& typeName, CScene* scene) {
    auto* type = FindTextType<C3DButtonType>(*this, typeName, "3D button");
    // The scene is handed on unchecked, so a null scene reaches the button's constructor.
    return type ? AddElement(std::make_unique<C3DButton>(type, m_graphics, this, scene)) : nullptr;
}

// Answers null for every key id and reads nothing from the parser.
std::unique_ptr<CGuiTypeBase> CGui::CreateOwnType(CParser& /*parser*/, int /*keyId*/) { return nullptr; }
