// CLineChartObject: the instance of a line chart type, and the data of every line or bar chart.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/sceneobject2d.h"

class CChartType;

// One value of a chart as its owner hands it: the value in thousandths and its colour.
struct SChartValue {
    int32_t value = 0;
    CColor colour;
};

// A 2D node showing a chart of its type: its size (width and height in pixels), one (red, green, blue,
// height) vector per point and the maximum that maps to height 1. The owner fills it with SetMaximum and
// SetData; drawing hands the vectors to the type's effect every frame. A line chart is never hit.
class CLineChartObject : public CSceneObject2D {
public:
    struct SPoint {
        float values[4];
    };

    CLineChartObject(uint32_t referenceSize, CChartType* type);
    ~CLineChartObject() override;

    // The size packed in the pointer's low 32 bits: width in the low half, height in the high half.
    void SetSource(void* source) override;
    void SetSource(uint32_t packedSize);
    void GetSize(SPixelSize& out) const override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;

    void SetMaximum(float maximum) { m_maximum = maximum; }
    float GetMaximum() const { return m_maximum; }
    // Replaces the points: one per value, height = value / maximum computed in thousandths (-0.001 for
    // every point when the maximum rounds to 0).
    void SetData(const std::vector<SChartValue>& values);
    const std::vector<SPoint>& GetPoints() const { return m_points; }
    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    CChartType* GetType() const { return m_type; }

protected:
    int16_t m_width = 0;
    int16_t m_height = 0;
    std::vector<SPoint> m_points;
    CChartType* m_type;
    float m_maximum = 100.0f;
};
