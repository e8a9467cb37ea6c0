// CPrimitiveObject: the instance of a primitive type, a prepared water triangle.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobject3d.h"
#include "brennagardlib/graphics/primitivemesh.h"

class CTextureHandler;

// Three vertices at depth z in the 40-byte layout (position, normal (0, 1, 0), two equal coordinate
// pairs), the effect "gfx//fx//water.fx" made for the instance alone (null when it cannot be made) with
// "tex1" the bump texture "c:\oceanBump.tga" and "tex0" the type's texture. Nothing draws them: the
// instance draws through the type, which draws nothing, and no ray hits it.
class CPrimitiveObject : public CGfxObject3D {
public:
    CPrimitiveObject(CGfxObjectType* type, CGraphics* graphics, platform::CRenderDevice* device,
                     const std::string& textureName, CTextureHandler* textures, float width, float height,
                     float x, float y, float z);
    // Releases the mesh and the effect (the texture references are kept).
    ~CPrimitiveObject() override;

    // Never hit: -1.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    // The texture name.
    const std::string& GetText() const override { return m_textureName; }
    // Does nothing.
    virtual void Prepare(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

    const CPrimitiveMesh& GetMesh() const { return m_mesh; }
    platform::CRenderEffect* GetWaterEffect() const { return m_effect; }
    int32_t GetBumpSlot() const { return m_bumpSlot; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetZ() const { return m_z; }

private:
    CGraphics* m_graphics;
    CTextureHandler* m_textures;
    float m_width;
    float m_height;
    float m_x;
    float m_y;
    float m_z;
    std::string m_textureName;
    CPrimitiveMesh m_mesh;
    platform::CRenderEffect* m_effect = nullptr;
    int32_t m_bumpSlot = -1;
};
