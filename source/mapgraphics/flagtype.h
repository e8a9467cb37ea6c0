// CFlagType: the cloth mesh of a map banner's flag.
#pragma once

#include <cstdint>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/primitivescontainer.h"

// An object type (key flagType) that builds a flag-cloth strip of the given size (key size, a block with
// x and y; 4 x 3 by default) and makes no instance of its own: banners draw the cloth through their flag
// model. The strip is two rows of 40 vertices, 78 triangles; the colour of a vertex grows with the square
// of its distance from the pole, from 0 at the pole to 255 at the free edge.
class CFlagType : public CGfxObjectType {
public:
    // One vertex of the cloth: position, normal (left unset), diffuse colour, texture coordinates.
    struct SVertex {
        float x, y, z;
        float nx, ny, nz;
        uint32_t diffuse;
        float u, v;
    };
    static constexpr int32_t VERTEX_COUNT = 80;
    static constexpr int32_t TRIANGLE_COUNT = 78;
    static constexpr int32_t INDEX_COUNT = 234;

    explicit CFlagType(CGraphics* graphics);
    ~CFlagType() override;

    // size; other keys go to the base.
    void ReadField(CParser& parser, int keyId) override;
    // Builds the cloth's vertex and index buffers. A buffer that cannot be made is not reported; the type
    // then holds no buffers.
    void Load(CGraphics& graphics) override;
    // Releases both buffers and zeroes the counts.
    void Unload(CGraphics& graphics) override;
    // None: the cloth is drawn through the banner's flag model.
    CSceneObject3D* CreateObject() override { return nullptr; }

    // The cloth's vertices for a width and height, in buffer order.
    static void BuildVertices(float width, float height, SVertex (&vertices)[VERTEX_COUNT]);
    // The cloth's indices, in buffer order.
    static void BuildIndices(uint16_t (&indices)[INDEX_COUNT]);

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTriangleCount() const { return m_triangleCount; }
    const CPrimitivesContainer& GetCloth() const { return m_cloth; }

private:
    CGraphics* m_graphics;
    float m_width = 4.0f;
    float m_height = 3.0f;
    CPrimitivesContainer m_cloth;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
};
