// CRotatedObject2D: the 2D instance part that progress bars and scrolling sprites share.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/sceneobject2d.h"

class CGfx2DType;

// A 2D node with a 16-bit value (progress or frame) and a rotation angle about its lower-left corner,
// drawn by its type through the type's own effect. Its hit test turns the point back by the rotation
// and asks the type whether the point lies inside and whether its pixel is transparent.
class CRotatedObject2D : public CSceneObject2D {
public:
    CRotatedObject2D(uint32_t referenceSize, CGfx2DType* type);

    int32_t GetValue() const override { return m_value; }
    void SetFrame(int16_t frame) override { SetValue(frame); }
    int32_t GetFrame() const override { return GetValue(); }
    // The angle in radians, as the bits of a float.
    void SetAuxiliary(uint32_t value) override;
    // 1.0 when the point, turned back about the lower-left corner by the angle, lies inside the type's
    // rectangle at the node's screen position and its pixel is not transparent; else 0.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;

    float GetRotation() const { return m_rotation; }
    CGfx2DType* GetType() const { return m_type; }

protected:
    // The walk's matrix moved to the centred frame of the 2D projection for geometry of the node's height
    // that grows up from its lower-left corner, its upper 3 x 3 turned by the angle about z.
    CMatrix44 RotatedWorld(const CMatrix44& world) const;

    uint16_t m_value = 0;
    float m_rotation = 0.0f;
    CGfx2DType* m_type;
};
