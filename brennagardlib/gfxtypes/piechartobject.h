// CPieChartObject: the instance of a pie chart type.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/sceneobject2d.h"

class CPieChartType;

// One slice: its share in hundredths of the circle, its colour and a value drawing does not read.
struct SPieSlice {
    int32_t steps = 0;
    CColor colour;
    int32_t data = 0;
};

// A 2D node drawing a disc of coloured slices centred on its position, one triangle fan per slice built
// each frame: the slices follow one another anticlockwise from the positive x axis, a step being 1/100 of
// the circle. The owner fills the slices directly. Hit inside the x radius around the centre.
class CPieChartObject : public CSceneObject2D {
public:
    // The most steps one slice draws (its fan's vertex array holds 150 vertices).
    static constexpr int32_t MAX_SLICE_STEPS = 148;

    CPieChartObject(uint32_t referenceSize, CPieChartType* type);

    // The radii packed in the pointer's low 32 bits: x radius in the low half, y radius in the high half.
    void SetSource(void* source) override;
    void SetSource(uint32_t packedRadii);
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // 1.0 when the point lies strictly closer to the centre (the node's screen position) than the x radius.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;

    std::vector<SPieSlice>& GetSlices() { return m_slices; }
    int16_t GetRadiusX() const { return m_radiusX; }
    int16_t GetRadiusY() const { return m_radiusY; }
    CPieChartType* GetType() const { return m_type; }

private:
    int16_t m_radiusX = 0;
    int16_t m_radiusY = 0;
    std::vector<SPieSlice> m_slices;
    CPieChartType* m_type;
};
