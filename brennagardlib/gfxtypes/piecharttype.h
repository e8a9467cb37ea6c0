// CPieChartType: slices of a disc (key PieChartType).
#pragma once

#include "brennagardlib/gfxtypes/gfx2dtype.h"

// A pie chart type: only the radius; its instances build their triangles each frame and load nothing.
class CPieChartType : public CGfx2DType {
public:
    explicit CPieChartType(CGraphics* graphics);

    // size (the radius); other keys go to the base.
    void ReadField(CParser& parser, int keyId) override;
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // An instance with both radii set to the type's radius.
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    int32_t GetRadius() const { return m_radius; }

private:
    CGraphics* m_graphics;
    int32_t m_radius = 0;
};
