// C3DButton: a clickable 3D object in a scene, optionally labelled, with a tooltip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/clickableelement.h"

class C3DButtonType;
class CButtonTooltip;
class CFontTypeBase;
class CGraphics;
class CScene;
class CSceneObject;

// An instance of the type's mesh at the type's 3D position, picked like any element's visual. Its
// frame follows the state (1 normal, 2 pressed, 3 over, 4 disabled); resting on it shows the tooltip
// text from half a second on and the delayed text from two seconds on, next to the screen position
// given at construction. A label text is drawn on the object in the label font; without one, the
// texture file (when named) is.
class C3DButton : public CClickableElement {
public:
    C3DButton(C3DButtonType* type, CGraphics* graphics, CGui* gui, CScene* scene);
    ~C3DButton() override;

    void SetDepth(float /*depth*/) override {}
    // Detaches and hides the object and takes it out of picking; marks the button for deletion.
    void Close() override;
    void Show() override;
    void Hide() override;
    // The screen position given at construction (SetPosition does not change it).
    uint32_t GetPosition() const override { return m_position; }
    void UpdateVisual(CMouseDevice* input) override;

    void SetPosition3D(float x, float y, float z);
    // The 3D position becomes (x, y, 0).
    void SetPosition(uint32_t position);
    void GetPosition3D(float out[3]) const;
    CFontTypeBase* GetLabelFont() const { return m_font; }
    CSceneObject* GetObject() const { return m_object; }
    CButtonTooltip* GetTooltip() const { return m_tooltip.get(); }

private:
    void SetObjectFrame(int32_t current);

    CGraphics* m_graphics;
    CScene* m_scene;
    uint32_t m_position;
    float m_position3D[3] = {0.0f, 0.0f, 0.0f};
    CSceneObject* m_object = nullptr;
    CFontTypeBase* m_font = nullptr;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    int32_t m_current = 0;
    bool m_picking = false;
};
