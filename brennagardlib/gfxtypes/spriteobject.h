// CSpriteObject: the GUI instance of a sprite type.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/graphics/sceneobject2d.h"

class CSpriteType;

// A 2D node drawing its sprite type. It keeps its own rotation code, clips, alpha, button state and a
// float for its callers, and pushes them into the shared type right before the type draws. Its name is
// the technique the draw list uses ("up", "over", "down" or "disable") and its effect the type's. Shown
// instances hold a reference of the type (which ties the texture to them without norefcount).
class CSpriteObject : public CSceneObject2D {
public:
    // The type must outlive the instance.
    CSpriteObject(uint32_t referenceSize, CSpriteType* type);
    // A shown instance gives its type reference back.
    ~CSpriteObject() override;

    // The type's click sound.
    const std::string& GetLabel() const override;
    // The value is the alpha for the next draws, as the bits of a float.
    void SetExtraValue(int32_t value) override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // A hidden instance takes a type reference, places itself again (the texture size may be new) and shows.
    void Show() override;
    // A shown instance gives its type reference back and hides.
    void Hide() override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    // The button state (1 up, 2 down, 3 over, 4 disable); SetState turns it into the technique name.
    void SetValue(int32_t value) override { m_state = static_cast<int16_t>(value); }
    int32_t GetValue() const override { return m_state; }
    // The type's effect as it was when the instance was made (the draw list's effect of the node).
    platform::CRenderEffect* GetEffect() const override { return m_effect; }
    // The rotation code (quarter turns 0..3).
    void SetAuxiliary(uint32_t value) override { m_rotation = static_cast<float>(value); }
    // The frame's size at the node's scale.
    void GetSize(SPixelSize& out) const override;
    // The hit test goes through the type: 1.0 when the screen point lies in the frame at the node's screen
    // position and scale and its pixel is not transparent there, else 0.0 (0.0 without a type).
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    void SetClipRightBottom(int32_t right, int32_t bottom) override;
    void SetClipLeftTop(int32_t left, int32_t top) override;

    void SetTransparenceCheckDefault(bool check);
    // Names the technique of the stored button state.
    void SetState();
    // The technique the 2D pass draws the node with: the one its button state names (the node's name).
    const std::string& GetLabel2() const override { return m_name; }
    // The technique of a button state: 2 "down", 3 "over", 4 "disable", any other "up".
    static const char* TechniqueOfState(int32_t state);
    // Passes rotation and both clip pairs to the type.
    void Refresh();
    void SetAllwaysTransparent();
    const std::string& GetClickSound() const;
    CSpriteType* GetType() const { return m_type; }
    float GetAlpha() const { return m_alpha; }
    float GetRotation() const { return m_rotation; }

private:
    float m_rotation = 0.0f;
    float m_time = 0.0f;
    CSpriteType* m_type = nullptr;
    int16_t m_state = 0;
    std::string m_animationName = "animated";
    uint16_t m_clipRight = 0;
    uint16_t m_clipBottom = 0;
    uint16_t m_clipLeft = 0;
    uint16_t m_clipTop = 0;
    float m_alpha = 1.0f;
};
