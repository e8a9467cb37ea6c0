// CDialogType and CDialogWindow: dialog windows with their shields.
#include "source/ingame/dialogtype.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/ingame/dialogwindow.h"

namespace {

// Reads dialog window definitions and builds live windows from them. Parsing collects the shield
// definitions; later a window is requested by type name, handed to the GUI and only then given its
// shields. From there the window passes showing, hiding, raising and closing on to its shields
// through plain pointers, while the GUI holds the elements. A window keeps a reference to its
// type, so the type must outlive it.
const char* const SOURCE = "dialogtype";

}  // namespace

// ---- CDialogType ----

CDialogType::CDialogType(CGraphics* graphics, CGui* gui) : CWindowType(graphics, gui) {}

// Defined here because the list owns CIconType objects, which the header only forward declares;
// deleting them needs the full class.
CDialogType::~CDialogType() = default;

void CDialogType::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_SHIELDTYPE) {
        CWindowType::ReadField(parser, keyId);
        return;
    }
    auto shield = std::make_unique<CIconType>(GetGraphics(), GetGui());
    parser.ReadObject(*shield);
    // The name is taken after the block has been parsed and copied before the pointer is moved
    // into the list.
    const std::string name = shield->GetName();
    m_shieldNames.push_back(name);
    m_shieldTypes.emplace_back(name, std::move(shield));
}

CIconType* CDialogType::GetShieldType(const std::string& name) const {
    // The search runs in file order, so the first definition wins if a name occurs twice.
    for (const auto& entry : m_shieldTypes) {
        if (entry.first == name) return entry.second.get();
    }
    return nullptr;
}

CDialogWindow* CDialogType::CreateWindow(CGui& gui, CSceneObject* parent) const {
    int32_t width = 0, height = 0;
    if (gui.GetGraphics()) gui.GetGraphics()->GetResolution(width, height);
    // Ownership goes to the GUI here; the returned pointer is only borrowed. CreateShields follows
    // because it registers further elements with the same GUI.
    CDialogWindow* window = gui.AddElementFront(
        std::make_unique<CDialogWindow>(*this, gui.GetGraphics(), &gui, width, height, parent));
    window->CreateShields();
    return window;
}

CDialogWindow* CreateDialogWindow(CGui& gui, const std::string& typeName, CSceneObject* parent) {
    // The cast gives null both for an unknown name and for a type that is not a dialog type, so
    // one test covers the two cases.
    const auto* type = dynamic_cast<const CDialogType*>(gui.GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No dialog type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return type->CreateWindow(gui, parent);
}

// ---- CDialogWindow ----

CDialogWindow::CDialogWindow(const CDialogType& type, CGraphics* graphics, CGui* gui, int32_t referenceWidth,
                             int32_t referenceHeight, CSceneObject* parent)
    : CFixedWindow(type, graphics, gui, nullptr, referenceWidth, referenceHeight, parent),
      m_dialogType(type),
      m_shieldNames(type.GetShieldNames()),
      m_frontCallback(this, [] {
          CMemberCallback<CDialogWindow>::Handlers handlers;
          // Bound to the press rather than the click, so the window does not wait for a completed
          // click before it rises.
          handlers.onPress = &CDialogWindow::OnBackgroundClick;
          return handlers;
      }()) {
    if (CDragButton* background = GetBackground()) background->AddCallback(&m_frontCallback);
}

// The background closes with the window and the GUI deletes both in one sweep: the callback is not
// removed from an element that may be gone already.
CDialogWindow::~CDialogWindow() = default;

void CDialogWindow::CreateShields() {
    CGui* gui = GetGui();
    if (!gui) return;
    int32_t width = 0, height = 0;
    if (gui->GetGraphics()) gui->GetGraphics()->GetResolution(width, height);
    for (const std::string& name : m_shieldNames) {
        CIconType* type = m_dialogType.GetShieldType(name);
        if (!type) continue;
        CIcon* shield = gui->AddElement(
            type->CreateIcon(gui->GetGraphics(), gui, GetSceneNode(), nullptr, width, height));
        if (!shield) continue;
        shield->Show();
        // The shield is recorded twice: as a named element of the window, and in m_shields, the
        // list that the overrides below walk.
        AddElement(name, shield);
        m_shields.emplace_back(name, shield);
    }
}

void CDialogWindow::SetTitle(const std::string& text) {
    // A dialog type may leave this box out, so the child is looked for before it is requested as a
    // text box.
    if (FindChild("Title")) {
        if (CInstantTextBox* box = GetInstantTextBox("Title")) box->SetText(text);
    }
}

void CDialogWindow::SetDescription(const std::string& text) {
    if (FindChild("Description")) {
        if (CInstantTextBox* box = GetInstantTextBox("Description")) box->SetText(text);
    }
}

CIcon* CDialogWindow::FindShield(const std::string& name) const {
    for (const auto& entry : m_shields) {
        if (entry.first == name) return entry.second;
    }
    return nullptr;
}

void CDialogWindow::Show() {
    CFixedWindow::Show();
    for (const auto& entry : m_shields) entry.second->Show();
}

void CDialogWindow::Hide() {
    CFixedWindow::Hide();
    for (const auto& entry : m_shields) entry.second->Hide();
}

void CDialogWindow::BringToFront() {
    CFixedWindow::BringToFront();
    // The shields are attached after the window has been raised; in the opposite order the window
    // would end up over them.
    for (const auto& entry : m_shields) entry.second->AttachToTop();
}

void CDialogWindow::Close() {
    for (const auto& entry : m_shields) entry.second->Close();
    // The pointers are dropped as soon as the shields are closed, so a later Show, Hide or second
    // Close cannot reach elements the GUI may have deleted.
    m_shields.clear();
    CFixedWindow::Close();
}

void CDialogWindow::OnBackgroundClick() { BringToFront(); }
