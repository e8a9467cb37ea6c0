// C3DGuiElement: its node, the input it passes on and its visibility.
#include "brennagardlib/gui/threedguielement.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/threedguitype.h"

// Gives other code a screen rectangle to draw in and take input from. The element creates a node,
// which calls a handler when drawn, and registers itself as the node's pick target. MouseOver
// marks the element hovered, and HandleInput then passes events to the listeners. Without graphics
// there is no node, and the methods work on the element's own state alone.
void C3DGuiSceneObject::Draw(CGraphics* /*graphics*/, platform::CRenderDevice* /*device*/,
                             const CMatrix44& /*world*/, float /*alpha*/, int32_t /*a*/, int32_t /*b*/) {
    if (m_draw) m_draw();
}

C3DGuiElement::C3DGuiElement(CThreeDGuiType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                             int32_t width, int32_t height, int32_t x, int32_t y)
    : CGuiElement(type, gui),
      m_parent(parent),
      m_graphics(graphics),
      m_width(width),
      m_height(height),
      m_x(x),
      m_y(y) {
    if (!m_graphics) return;
    int32_t screenWidth = 0, screenHeight = 0;
    m_graphics->GetResolution(screenWidth, screenHeight);
    // Given up through DestroySpriteObject in the destructor, after its pick target has been
    // removed.
    m_object = new C3DGuiSceneObject(PackGuiPoint(screenWidth, screenHeight));
    m_graphics->AddSpriteObject(m_object);
    m_graphics->AttachObject(m_object, parent);
    m_object->SetDefaultSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    m_object->SetPosition(CPoint(x, y));
    m_graphics->AddPickTarget(m_object, this);
    m_object->Show();
}

C3DGuiElement::~C3DGuiElement() {
    if (!m_object) return;
    m_object->Hide();
    m_graphics->RemovePickTarget(m_object, this);
    m_graphics->DestroySpriteObject(m_object, false);
}

void C3DGuiElement::MouseOver(int32_t /*level*/) { m_hoveredNow = true; }

void C3DGuiElement::HandleInput(CInputEvent& event, CMouseDevice* input) {
    if (!m_hoveredNow) return;
    // Iterates over a copy, so a listener may add or remove listeners from OnInput without
    // invalidating the loop. One removed during the pass is still called in it and must stay alive
    // until then.
    const std::vector<C3DGuiListener*> listeners = m_listeners;
    for (C3DGuiListener* listener : listeners) listener->OnInput(event, input);
}

void C3DGuiElement::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_object) m_object->Show();
}

void C3DGuiElement::Hide() {
    m_shown = false;
    if (m_object) m_object->Hide();
}

void C3DGuiElement::AttachTo(CSceneObject* node) {
    if (!m_object || !node) return;
    m_graphics->AttachObject(m_object, node);
    m_parent = node;
}

void C3DGuiElement::AddListener(C3DGuiListener* listener) {
    // A listener added twice is called twice per event, and RemoveListener takes out one
    // registration at a time.
    if (listener) m_listeners.push_back(listener);
}

void C3DGuiElement::RemoveListener(C3DGuiListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}
