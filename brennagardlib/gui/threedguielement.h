// C3DGuiElement: a rectangle of the screen in which other code draws and handles input itself.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/guielement.h"

class CGraphics;
class CThreeDGuiType;

// What a 3D GUI element passes on: every input record that reaches it while the mouse is over it.
class C3DGuiListener {
public:
    virtual ~C3DGuiListener() = default;
    virtual void OnInput(CInputEvent& event, CMouseDevice* input) = 0;
};

// A pickable 2D node of a given size whose drawing is the handler's (none: nothing). It is hit
// inside its rectangle, right and bottom edges included.
class C3DGuiSceneObject : public CSceneObject2D {
public:
    explicit C3DGuiSceneObject(uint32_t referenceSize) : CSceneObject2D(referenceSize) {}
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float alpha,
              int32_t a, int32_t b) override;
    void SetDrawHandler(std::function<void()> handler) { m_draw = std::move(handler); }

private:
    std::function<void()> m_draw;
};

// Forwards input to its listeners without taking it, so elements behind it still get it.
class C3DGuiElement : public CGuiElement {
public:
    // The node of the back buffer's size under the parent node (null: the GUI root), sized width by
    // height at (x, y), pickable, shown; the element itself is hidden until shown.
    C3DGuiElement(CThreeDGuiType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t width,
                  int32_t height, int32_t x, int32_t y);
    ~C3DGuiElement() override;

    // Hovered whatever the level.
    void MouseOver(int32_t level) override;
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    void Update(CMouseDevice* /*input*/) override {}
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackGuiPoint(m_x, m_y); }
    void AttachTo(CSceneObject* node) override;

    void AddListener(C3DGuiListener* listener);
    void RemoveListener(C3DGuiListener* listener);
    C3DGuiSceneObject* GetSceneObject() const { return m_object; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    std::vector<C3DGuiListener*> m_listeners;
    CSceneObject* m_parent;
    C3DGuiSceneObject* m_object = nullptr;
    CGraphics* m_graphics;
    int32_t m_width;
    int32_t m_height;
    int32_t m_x;
    int32_t m_y;
};
