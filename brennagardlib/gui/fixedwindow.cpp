// CFixedWindow: building the window from its type, its place on the screen and dragging it; the GUI's
// operations that make windows from named types.
#include "brennagardlib/gui/fixedwindow.h"

#include <memory>
#include <utility>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"

namespace {

const char* const SOURCE = "fixedwindow";

// CDragButton reports each movement while held as OnRelease, which is why OnDrag is bound there,
// while OnPress and BringToFront are bound to the press. Each callback object passes null for the
// notification it does not handle.
CMemberCallback<CFixedWindow>::Handlers Handlers(void (CFixedWindow::*onRelease)(),
                                                 void (CFixedWindow::*onPress)()) {
    CMemberCallback<CFixedWindow>::Handlers handlers;
    handlers.onRelease = onRelease;
    handlers.onPress = onPress;
    return handlers;
}

// Makes a child element and gives it to the GUI, the one owner of every element; null without a GUI.
template <class T, class... Args>
T* MakeChild(CGui* gui, Args&&... args) {
    return gui ? gui->AddElement(std::make_unique<T>(std::forward<Args>(args)...)) : nullptr;
}

uint32_t ScreenSize(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetResolution(width, height);
    return PackGuiPoint(width, height);
}

}  // namespace

// Builds the node first, because each child is created under it, then the background, the other
// children kind by kind, the position and the stacking. The children belong to the GUI; the window
// keeps plain pointers to them. Later the background's callbacks drive dragging: OnPress notes the
// cursor, OnDrag moves the node, and the children follow as its descendants.
CFixedWindow::CFixedWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene,
                           int32_t referenceWidth, int32_t referenceHeight, CSceneObject* parent)
    : CGuiWindow(const_cast<CWindowType*>(&type), gui),
      m_graphics(graphics),
      m_windowType(type),
      m_dragCallback(this, Handlers(&CFixedWindow::OnDrag, nullptr)),
      m_pressCallback(this, Handlers(nullptr, &CFixedWindow::OnPress)),
      m_clickToFrontCallback(this, Handlers(nullptr, &CFixedWindow::BringToFront)),
      m_moveable(type.GetMoveable() != 0),
      m_orientation(type.GetOrientation()),
      m_scene(scene),
      m_width(type.GetWidth()),
      m_height(type.GetHeight()),
      m_openSound(type.GetUpSound()),
      m_closeSound(type.GetDownSound()),
      m_referenceWidth(referenceWidth),
      m_referenceHeight(referenceHeight) {
    // A full-screen window covers its area as it is now, not as it was when the types were read.
    if (type.IsFullScreen() && referenceWidth > 0 && referenceHeight > 0) {
        m_width = referenceWidth;
        m_height = referenceHeight;
    }
    // The node starts hidden; children hang under it from the start and are re-attached in
    // declaration order once all exist.
    m_node = new CSceneObject2D(ScreenSize(graphics));
    m_node->Hide();
    if (m_graphics) {
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachToGuiRoot(m_node);
    }
    // Must come before the other children: CheckChildBounds does nothing until the background
    // exists.
    CreateBackground();
    CreateButtons();
    if (m_background) {
        m_background->AddCallback(&m_dragCallback);
        m_background->AddCallback(&m_pressCallback);
        m_background->SetOwner(true, this);
        // The background fills the window from its corner, so the position its own type gave it is
        // replaced by 0 relative to the node.
        m_background->SetPositionPacked(0);
    }
    CreateSubWindows();
    CreateTextChildren();
    CreateValueChildren();
    CreateListBoxes();
    CreateWidgetChildren();
    // The type's position is an offset from the anchor, not a place in the parent.
    SetOrientedPosition(PackGuiPoint(type.GetX(), type.GetY()));
    // With a parent given, the node leaves the GUI root it was attached to above.
    if (parent && m_graphics) m_graphics->AttachObject(m_node, parent);
    // Attached before StackChildren, so that the children are drawn over the background.
    if (m_background) m_background->AttachTo(m_node);
    StackChildren();
    // A window without a background never reached SetSize, so the node gets its size here.
    m_node->SetDefaultSize(static_cast<int16_t>(m_width), static_cast<int16_t>(m_height));
    // A full-screen window is the frame of its children: picked by itself it would catch every click
    // and wheel turn over the whole screen.
    if (m_graphics && !m_windowType.IsFullScreen()) m_graphics->AddPickTarget(m_node, this);
}

// Once registered, the node is destroyed through the graphics; without graphics nothing else holds
// it and it is deleted directly. The child elements are not deleted here, as the GUI owns them.
CFixedWindow::~CFixedWindow() {
    if (m_graphics) {
        m_graphics->RemovePickTarget(m_node, this);
        m_graphics->DestroySpriteObject(m_node, false);
    } else {
        delete m_node;
    }
}

void CFixedWindow::CreateBackground() {
    const std::string& name = m_windowType.GetBackground();
    // Without a background the window has no drag or press callbacks, its node is not set to clip,
    // and child positions are not checked.
    if (name.empty()) return;
    CButtonType* type = m_windowType.FindChildButton(name);
    if (!type) return;
    m_background =
        MakeChild<CDragButton>(m_gui, type, m_graphics, m_gui, type->GetSprite(), type->GetTooltipBox(),
                               PackGuiPoint(type->GetX(), type->GetY()), m_node);
    SetSize(PackGuiPoint(m_width, m_height));
    if (m_background && m_windowType.IsClickToFront()) m_background->AddCallback(&m_clickToFrontCallback);
}

void CFixedWindow::CreateButtons() {
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_BUTTON)) {
        CButtonType* type = m_windowType.FindChildButton(name);
        if (!type) continue;
        auto* button = MakeChild<CWindowButton>(m_gui, type, m_graphics, m_gui, m_node, m_width, m_height);
        // Null means there is no GUI, which would be just as true for the remaining names, so the
        // loop ends.
        if (!button) return;
        CheckChildBounds(button);
        std::string lower = name;
        StringToLower(lower);
        m_buttons.emplace_back(lower, button);
    }
}

// Each nested window is built by the same constructor, so its own children and windows exist when
// it returns. This window's size is its reference size: its orientation anchors inside this
// window, and a full-screen type takes this window's size.
void CFixedWindow::CreateSubWindows() {
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_WINDOW)) {
        CWindowType* type = m_windowType.FindChildWindow(name);
        if (!type) continue;
        auto* window =
            MakeChild<CFixedWindow>(m_gui, *type, m_graphics, m_gui, m_scene, m_width, m_height, m_node);
        if (!window) return;
        // A nested window is placed by its own anchor, not held inside its parent's frame.
        window->GetSceneNode()->SetKeepsParentClip(true);
        // Kept under the name as written, unlike the other kinds, which are kept in lower case;
        // FindDeclared compares accordingly.
        m_subWindows.emplace_back(name, window);
    }
}

void CFixedWindow::CreateValueChildren() {
    if (!m_gui) return;
    const auto Lower = [](std::string name) {
        StringToLower(name);
        return name;
    };
    // In the order of their kinds, each kind in declaration order; stacked afterwards by StackChildren.
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_ICON)) {
        // The cast is unchecked and relies on the token asking for icon types only. The scrollbar
        // lookup below works the same way.
        auto* type = static_cast<CIconType*>(m_windowType.FindChildType(name, TOKEN_ICON_TYPE));
        if (!type) continue;
        CIcon* icon =
            m_gui->AddElement(type->CreateIcon(m_graphics, m_gui, m_node, m_scene, m_width, m_height));
        if (icon) m_valueChildren.emplace_back(Lower(name), icon);
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_SCROLLBAR)) {
        auto* type = static_cast<CScrollbarType*>(m_windowType.FindChildType(name, TOKEN_SCROLLBAR_TYPE));
        if (!type) continue;
        // The type receives the GUI itself, and the result is not passed to AddElement here as the
        // icon's is.
        if (CScrollbar* bar = type->CreateScrollbar(m_graphics, m_gui, m_node))
            m_valueChildren.emplace_back(Lower(name), bar);
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_CHECKBOX)) {
        CButtonType* type = m_windowType.FindChildButton(name);
        if (!type) continue;
        auto* button = MakeChild<CButton>(m_gui, type, m_graphics, m_gui, m_node, m_width, m_height);
        if (!button) continue;
        CheckChildBounds(button);
        m_valueChildren.emplace_back(Lower(name), button);
    }
}

// Searches buttons, run-time children, nested windows, text children and value children in that
// order, and the first match wins: a button named like an icon hides the icon. Nested windows
// match by exact case, while run-time, text and value children match in lower case. runTime is
// true only for a match among the run-time children.
CGuiElement* CFixedWindow::FindDeclared(const std::string& name, bool& runTime) const {
    runTime = false;
    if (CWindowButton* button = GetButton(name)) return button;
    std::string lower = name;
    StringToLower(lower);
    for (const Named& child : m_runTime) {
        if (child.first != lower) continue;
        runTime = true;
        return child.second;
    }
    for (const auto& window : m_subWindows) {
        if (window.first == name) return window.second;
    }
    for (const STextChild& child : m_textChildren) {
        if (child.m_name == lower) return child.m_element;
    }
    for (const Named& child : m_valueChildren) {
        if (child.first == lower) return child.second;
    }
    return nullptr;
}

void CFixedWindow::StackChildren() {
    // Re-attaching in declaration order makes each visual the last so far: later ones draw on top.
    for (const SGuiChild& child : m_windowType.GetAllChildren()) {
        bool runTime = false;
        CGuiElement* element = FindDeclared(child.m_name, runTime);
        // A declared child whose type was not found has no element and is passed over. The two
        // lists filled below keep declaration order and are what SetAnchorArea walks.
        if (!element) continue;
        element->AttachTo(m_node);
        (runTime ? m_frontB : m_frontA).push_back(element);
    }
}

// Only writes to the log; the child stays where it is. The test looks at the child's position, not
// its far edge, and the border itself is allowed: in a window 200 wide, x 200 passes and 201 is
// reported.
void CFixedWindow::CheckChildBounds(const CGuiElement* element) const {
    if (!m_background || !element) return;
    const uint32_t size = GetSize();
    const int16_t w = GuiPointX(size), h = GuiPointY(size);
    const int16_t x = GuiPointX(element->GetPosition()), y = GuiPointY(element->GetPosition());
    if (x <= w && y <= h) return;
    Log(SOURCE, __LINE__, LOGCAT_SYSTEM_INTERFACE)
        << " Illegal object boundaries with x: " << x << " and y: " << y << " in a window with size x: " << w
        << " and y: " << h << std::endl;
}

void CFixedWindow::SetPosition(uint32_t position) {
    m_position = position;
    m_node->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
}

// Keeps the window's distance from its anchor when the area around it changes. For an anchor on
// the right edge and a width going from 800 to 1024, a window at x 700 moves to 924. An unchanged
// area returns at once.
void CFixedWindow::SetAnchorArea(int32_t width, int32_t height) {
    if (width == m_referenceWidth && height == m_referenceHeight) return;
    int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, oldX, oldY);
    GetOrientationAnchor(m_orientation, width, height, newX, newY);
    m_referenceWidth = width;
    m_referenceHeight = height;
    SetPosition(PackGuiPoint(GuiPointX(m_position) - oldX + newX, GuiPointY(m_position) - oldY + newY));
    // Other windows keep their size, so the area their children are anchored in has not changed
    // either.
    if (!m_windowType.IsFullScreen()) return;
    SetSize(PackGuiPoint(width, height));
    for (CGuiElement* child : m_frontA) child->SetAnchorArea(width, height);
    for (CGuiElement* child : m_frontB) child->SetAnchorArea(width, height);
}

// Takes an offset from the anchor, where SetPosition takes the final place: offset (-200, 10) with
// the anchor at (800, 0) gives (600, 10).
void CFixedWindow::SetOrientedPosition(uint32_t position) {
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, x, y);
    SetPosition(PackGuiPoint(GuiPointX(position) + x, GuiPointY(position) + y));
}

void CFixedWindow::SetPositionXY(int32_t x, int32_t y) { SetPosition(PackGuiPoint(x, y)); }

void CFixedWindow::SetScreenPosition(int32_t x, int32_t y) {
    m_position = PackGuiPoint(x, y);
    m_node->SetPosition(CPoint(x, y));
}

// Row 3 of the world matrix holds the translation. Its y runs the other way from GUI positions,
// hence the sign change: a world y of -40 gives 40. Fractions are cut off.
uint32_t CFixedWindow::GetScreenPosition() const {
    const CMatrix44& world = m_node->GetWorldMatrix();
    return PackGuiPoint(static_cast<int32_t>(world.m[3][0]), static_cast<int32_t>(-world.m[3][1]));
}

// The background's size is the window's: it is the rectangle by which the window is picked and dragged.
uint32_t CFixedWindow::GetSize() const { return PackGuiPoint(m_width, m_height); }

// Changes the background sprite, the stored numbers and the node together. OnDrag and
// CheckChildBounds work from the stored numbers, so resizing only the sprite would leave them with
// the old size.
void CFixedWindow::SetSize(uint32_t size) {
    if (m_background) m_background->SetSpriteSize(size);
    m_width = GuiPointX(size);
    m_height = GuiPointY(size);
    m_node->SetDefaultSize(GuiPointX(size), GuiPointY(size));
    // A panel, a window with a background of a size, shows its children inside its frame only.
    m_node->SetClipsChildren(m_background != nullptr && m_width > 0 && m_height > 0);
}

// Attaching again makes the node the last one, which is drawn on top, the same means StackChildren
// uses.
void CFixedWindow::BringToFront() {
    if (m_graphics) m_graphics->AttachObject(m_node, nullptr);
}

// Becoming the first child of the GUI root puts the window under its siblings there.
void CFixedWindow::SendToBack() {
    if (m_graphics) m_node->AttachFirst(m_graphics->GetGuiRoot());
}

CSceneObject* CFixedWindow::GetParentNode() const { return m_node->GetParent(); }

void CFixedWindow::AttachTo(CSceneObject* node) {
    if (m_graphics) m_graphics->AttachObject(m_node, node);
}

// Until a device is set, OnPress and OnDrag do nothing. Taking the cursor at once gives the first
// drag a current point to measure from.
void CFixedWindow::SetDragDevice(CMouseDevice* device) {
    m_device = device;
    if (!device) return;
    const CPoint cursor = device->GetPosition();
    m_lastCursorX = cursor.m_x;
    m_lastCursorY = cursor.m_y;
}

// Starts each drag at the cursor of the press. Without this, the way the cursor travelled since
// the last drag would be added to the window's first step.
void CFixedWindow::OnPress() {
    if (!m_device) return;
    const CPoint cursor = m_device->GetPosition();
    m_lastCursorX = cursor.m_x;
    m_lastCursorY = cursor.m_y;
}

// Moves the window by the cursor's way since the last call: at (100, 50), with the cursor going
// from (300, 200) to (310, 195), it goes to (110, 45). The result is then held to the screen,
// widened by m_dragMargin on each side.
void CFixedWindow::OnDrag() {
    if (!m_moveable || !m_device) return;
    const CPoint cursor = m_device->GetPosition();
    // (0, 0) stands for no earlier cursor; taking the current one makes this step zero instead of
    // a jump.
    if (m_lastCursorX == 0 && m_lastCursorY == 0) {
        m_lastCursorX = cursor.m_x;
        m_lastCursorY = cursor.m_y;
    }
    int16_t x = static_cast<int16_t>(GuiPointX(m_position) + (cursor.m_x - m_lastCursorX));
    int16_t y = static_cast<int16_t>(GuiPointY(m_position) + (cursor.m_y - m_lastCursorY));
    const int32_t margin = m_dragMargin;
    // With a margin of 20 the window may go 20 pixels past the left edge, to x -20.
    if (x + margin <= 0) x = static_cast<int16_t>(-margin);
    if (y + margin <= 0) y = static_cast<int16_t>(-margin);
    int32_t screenWidth = 0, screenHeight = 0;
    if (m_graphics) m_graphics->GetResolution(screenWidth, screenHeight);
    const uint32_t size = GetSize();
    const int32_t width = GuiPointX(size), height = GuiPointY(size);
    // On a screen 800 wide, a window of 200 with a margin of 20 stops at x 620. This runs after
    // the left limit and so wins for a window wider than the screen: at width 1000 and margin 0, x
    // becomes -200.
    if (x + width - margin >= screenWidth) x = static_cast<int16_t>(margin + screenWidth - width);
    if (y + height - margin >= screenHeight) y = static_cast<int16_t>(margin + screenHeight - height);
    // Taken even when the window was stopped at an edge, so cursor travel beyond the edge is not
    // saved up and the window moves back as soon as the cursor turns.
    m_lastCursorX = cursor.m_x;
    m_lastCursorY = cursor.m_y;
    SetPosition(PackGuiPoint(x, y));
}

CFixedWindow* CGui::CreateTopWindow(const std::string& typeName) { return CreateWindow(typeName, nullptr); }

CFixedWindow* CGui::CreateWindow(const std::string& typeName, CSceneObject* parent) {
    // The cast gives null both for an unknown name and for a type that is not a window, so either
    // ends in the same report and a null result that callers have to handle.
    const CWindowType* type = dynamic_cast<const CWindowType*>(GetType(typeName));
    if (!type) {
        if (FirstReport("window type", typeName))
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "No window type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return CreateWindowOf(*type, parent, false);
}

// The reference size is the whole screen at its current resolution, also when a parent node is
// given. The GUI takes ownership of the window, and the returned pointer is only for use while the
// GUI keeps it.
CFixedWindow* CGui::CreateWindowOf(const CWindowType& type, CSceneObject* parent, bool front) {
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
    auto window = std::make_unique<CFixedWindow>(type, m_graphics, this, nullptr, width, height, parent);
    // A window of its own (not hung under another's node) is anchored in the screen.
    window->SetScreenAnchored(parent == nullptr);
    return front ? AddElementFront(std::move(window)) : AddElement(std::move(window));
}
