// CIcon: the element of an "iconType": one sprite (2D) or object (3D), pressable, tintable, lockable.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gui/clickableelement.h"

class CGraphics;
class CIconType;
class CScene;
class CSceneObject;
class CSceneObject2D;

// Where an icon stands: a 2D icon at (x, y) from the anchor of its orientation in a reference area, a 3D
// icon at (x, y, z) in its scene.
struct SIconPlacement {
    bool m_is2D = true;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
    int32_t m_orientation = 0;
    int32_t m_referenceWidth = 0;
    int32_t m_referenceHeight = 0;
};

// It reacts to the mouse as the clickable base does; its visual shows no press states. With a tint set
// it is drawn in the tint, and white while the mouse is over it. Hidden for good (HideForever), Show leaves
// it hidden.
class CIcon : public CClickableElement {
public:
    // The visual of the named sprite type under the parent node (2D) or of the named object type in the
    // scene (3D); a name that names no type leaves the icon without a visual (logged by the graphics).
    CIcon(CIconType* type, CGraphics* graphics, CGui* gui, const std::string& typeName, CScene* scene,
          const SIconPlacement& placement, CSceneObject* parent);
    ~CIcon() override;

    void Update(CMouseDevice* input) override;
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    // The sprite's frame.
    void SetNodeTag(uint16_t tag) override;
    int32_t GetNodeTag() const override;
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void SetColor(CColor color) override;
    // The sprite's value (a masked shield sprite shows that coat of arms); -1 without a visual.
    int32_t GetSpriteValue() const override;
    void UpdateHover(CMouseDevice* input) override;
    // The icon shows no press states.
    void UpdateVisual(CMouseDevice* /*input*/) override {}

    void SetSpriteValue(int32_t value);
    // Takes the sprite (made by the graphics object) in place of the current visual (destroyed at once),
    // under the parent node at the old visual's place among its siblings, showing the frame value + 1, the
    // scale and the position.
    void SetSpriteObject(CSceneObject2D* sprite);
    // Replaces the visual by one of the named type at the icon's place.
    void SetSpriteType(const std::string& typeName);
    // As SetSpriteType, but only when the sprite type exists: the new visual, else null (unchanged).
    CSceneObject2D* ChangeSpriteType(const std::string& typeName);
    void SetPosition(uint32_t position);
    // The anchor moves with the new area; the position from it stays.
    void SetAnchorArea(int32_t width, int32_t height) override;
    void Set3DPosition(float x, float y, float z);
    void SetScale(float scale);
    // Draws white whatever the hover (true) or the tint again (false); only with a tint set.
    void SetForcedWhite(bool white) { m_forcedWhite = white; }
    // A frame value kept by the icon; the sprite shows the frame value + 1.
    int32_t GetFrameValue() const { return m_frameValue; }
    void SetFrameValue(int32_t value);
    // Moves the visual over (BringToFront) or under (SendToBack) its siblings.
    void BringToFront();
    void SendToBack();

    bool Is2D() const { return m_is2D; }
    CSceneObject* GetVisual() const { return m_object; }
    CSceneObject2D* GetSprite() const;
    const CColor& GetTint() const { return m_tint; }
    bool HasTint() const { return m_colorSet; }

private:
    // The tint, or white while hovered or forced white; nothing without a tint.
    void ApplyHighlight();
    void DestroyVisual();
    // Places the 2D visual at the integer position plus the anchor of the orientation.
    void PlaceAnchored();

    CSceneObject* m_object = nullptr;
    CSceneObject* m_parent;
    CGraphics* m_graphics;
    CScene* m_scene;
    float m_x;
    float m_y;
    float m_z;
    uint32_t m_position;
    bool m_is2D;
    float m_scale;
    float m_rotation;
    int32_t m_orientation;
    int32_t m_referenceWidth;
    int32_t m_referenceHeight;
    bool m_colorSet = false;
    bool m_hoverHighlight = false;
    bool m_forcedWhite = false;
    CColor m_tint;
    int32_t m_frameValue = 0;
};
