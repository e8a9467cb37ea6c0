// CProvinceWaterType: a flat water quad drawn for each of its instances.
#pragma once

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/primitivescontainer.h"

// An object type (key provinceWaterType) with the base keys only. Loading builds a 100 x 100 quad at
// height 0.35 centred on the origin; an instance's world matrix places and scales it, and the drawing
// uses whatever effect and states the caller has set.
class CProvinceWaterType : public CGfxObjectType {
public:
    explicit CProvinceWaterType(CGraphics* graphics);
    ~CProvinceWaterType() override;

    // Builds the quad: four positions (12 bytes each) and six 16-bit indices, two triangles.
    void Load(CGraphics& graphics) override;
    // Releases the quad's buffers.
    void Unload(CGraphics& graphics) override;
    // Draws the quad with the device under the instance's world matrix.
    void Draw(const SGfxDrawArgs& args) override;

    const CPrimitivesContainer& GetQuad() const { return m_quad; }

private:
    CGraphics* m_graphics;
    CPrimitivesContainer m_quad;
};
