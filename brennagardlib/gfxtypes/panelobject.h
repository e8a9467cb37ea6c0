// CPanelObject: the instance of a panel type, a textured unit square in the x-y plane.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobject3d.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/primitivemesh.h"
#include "brennagardlib/graphics/vector3.h"

class CTextureHandler;

// The square's two triangles (corners (0,0), (0,1), (1,0) and (1,0), (0,1), (1,1) at z = 0, normals
// (0, 0, -1)) in a textured mesh, and a strip of corners 0, 1, 2 and 5 drawn untextured before it. Each
// draw keeps the device's projection, transposed and with the last column's first three elements
// zeroed; ApplyMatrix sets the world matrix to that kept matrix times a matrix.
class CPanelObject : public CGfxObject3D {
public:
    CPanelObject(CGfxObjectType* type, CGraphics* graphics, const std::string& textureName,
                 CTextureHandler* textures);
    // Releases the mesh's and the strip's buffers (the texture references are kept).
    ~CPanelObject() override;

    // The strip (tinted when the colour is not white), then the textured square.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // The distance along the ray (vx, vy, vz), from the eye of the view matrix, to the square (world
    // matrix x view moved back by its inverse); -1 when it misses both triangles.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    // world matrix = kept matrix x matrix.
    virtual void ApplyMatrix(const CMatrix44& matrix);

    const CMatrix44& GetSavedMatrix() const { return m_saved; }
    const CPrimitiveMesh& GetMesh() const { return m_mesh; }
    const SPrimitiveBuffer& GetStrip() const { return m_strip; }

private:
    CGraphics* m_graphics;
    CVector3 m_corners[6];
    CTextureHandler* m_textures;
    CPrimitiveMesh m_mesh;
    SPrimitiveBuffer m_strip;
    CMatrix44 m_saved;
};
