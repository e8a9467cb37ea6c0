// CLineObject: a 2D node that draws one connected line strip of a given width and colour.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/sceneobject2d.h"

class CGraphics;

// Up to MAX_POINTS points in pixels relative to the node (normally the screen's top-left corner). Each
// segment is drawn as a quad as wide as the line, centred on the segment, in the line's colour. The
// object listens to the device for its lifetime; it holds no device memory, so a loss costs nothing.
class CLineObject : public CSceneObject2D, public CDeviceListener {
public:
    static constexpr int32_t MAX_POINTS = 500;

    struct SVertex {
        float x, y, z;
        uint32_t colour;
    };

    // The node of the reference size, listening to the graphics object's device (null: none).
    CLineObject(uint32_t referenceSize, CGraphics* graphics);
    ~CLineObject() override;

    // Appends the point; a point past MAX_POINTS is logged and dropped (false).
    bool AddPoint(int32_t x, int32_t y);
    void ClearPoints() { m_points.clear(); }
    int32_t GetPointCount() const { return static_cast<int32_t>(m_points.size()); }
    void SetWidth(float width) { m_width = width; }
    float GetWidth() const { return m_width; }
    void SetColor(const CColor& color) { m_color = color; }
    const CColor& GetColor() const { return m_color; }

    // The triangles of the strip, six vertices per segment, in the 2D layer's frame (x right, y up from
    // the node); a single point makes a square as wide as the line.
    std::vector<SVertex> BuildTriangles() const;

    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    struct SPoint {
        float x, y;
    };

    CGraphics* m_graphics;
    std::vector<SPoint> m_points;
    CColor m_color;
    float m_width = 3.0f;
};
