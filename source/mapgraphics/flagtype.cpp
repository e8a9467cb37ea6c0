// CFlagType: reading the cloth's size and building its strip.
#include "source/mapgraphics/flagtype.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

// Turns a width and height read from a definition into a triangle-list mesh. ReadField fills the
// size, so it has to run before Load, which computes vertices and indices in local arrays through
// the two static builders and copies them into the buffers of m_cloth. The counts become non-zero
// only in a Load that got both buffers.
CFlagType::CFlagType(CGraphics* graphics)
    : m_graphics(graphics), m_cloth(true, CPrimitivesContainer::TRIANGLE_LIST) {}

CFlagType::~CFlagType() { m_cloth.Release(); }

void CFlagType::ReadField(CParser& parser, int keyId) {
    typedef CFlagType F;
    // The table is built on the first call and shared by all instances, so its handlers take the
    // object as a parameter.
    static const CKeyTable<F> KEYS(
        {{TOKEN_SIZE, KEY_BLOCK, [](F& t, CParser& p) { p.ReadFloatPoint(t.m_width, t.m_height); }}},
        {KEY_ANY, [](F& t, CParser& p) { t.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CFlagType::BuildVertices(float width, float height, SVertex (&vertices)[VERTEX_COUNT]) {
    const float ratio = height / width;
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < 40; ++column) {
            const float s = static_cast<float>(column) / 39.0f;
            SVertex& vertex = vertices[row * 40 + column];
            // Zeroes the whole vertex, because nothing below sets the normal.
            vertex = SVertex();
            vertex.x = s * width;
            // The rows lie height * ratio apart: for 4 x 3 the ratio is 0.75, row 0 is at y =
            // 1.625 and row 1 at 3.875, so row 1 is the upper edge and gets v = 0.
            vertex.y =
                (static_cast<float>(row) * ratio + 1.0f - (1.0f - ratio) * 0.5f) * height + (2.0f - height);
            vertex.z = 0.01f;
            // Only the lowest byte is filled: column 20 gives s = 0.513 and a value of 67.
            vertex.diffuse = static_cast<uint32_t>(std::lround(s * s * 255.0f));
            vertex.u = s;
            vertex.v = 1.0f - static_cast<float>(row);
        }
    }
}

void CFlagType::BuildIndices(uint16_t (&indices)[INDEX_COUNT]) {
    for (uint16_t i = 0; i < 39; ++i) {
        uint16_t* triangles = indices + i * 6;
        // Vertex i + 40 is the one above vertex i. The two triangles of a quad share the diagonal
        // from i + 1 to i + 40; the last quad, i = 38, ends at vertex 79.
        triangles[0] = static_cast<uint16_t>(i + 40);
        triangles[1] = i;
        triangles[2] = static_cast<uint16_t>(i + 1);
        triangles[3] = static_cast<uint16_t>(i + 1);
        triangles[4] = static_cast<uint16_t>(i + 41);
        triangles[5] = static_cast<uint16_t>(i + 40);
    }
}

void CFlagType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_cloth.Release();
    platform::CRenderDevice* device = graphics.GetDevice();
    if (device != nullptr) {
        // The format flags must match SVertex field by field: 12 + 12 + 4 + 8 = 36 bytes.
        m_cloth.CreateVertices(
            device, VERTEX_COUNT, static_cast<int32_t>(sizeof(SVertex)),
            platform::FVF_XYZ | platform::FVF_NORMAL | platform::FVF_DIFFUSE | platform::FVF_TEX1, false,
            false);
        m_cloth.CreateIndices(device, INDEX_COUNT, true);
    }
    // Both buffers or none: a half-made cloth could not be drawn.
    if (m_cloth.GetVertexBuffer() == nullptr || m_cloth.GetIndexBuffer() == nullptr) {
        m_cloth.Release();
        m_vertexCount = 0;
        m_triangleCount = 0;
        return;
    }
    SVertex vertices[VERTEX_COUNT];
    BuildVertices(m_width, m_height, vertices);
    uint16_t indices[INDEX_COUNT];
    BuildIndices(indices);
    if (void* target = m_cloth.LockVertices()) {
        std::memcpy(target, vertices, sizeof(vertices));
        m_cloth.UnlockVertices();
    }
    if (void* target = m_cloth.LockIndices()) {
        std::memcpy(target, indices, sizeof(indices));
        m_cloth.UnlockIndices();
    }
    m_vertexCount = VERTEX_COUNT;
    m_triangleCount = TRIANGLE_COUNT;
}

void CFlagType::Unload(CGraphics&) {
    m_cloth.Release();
    m_vertexCount = 0;
    m_triangleCount = 0;
}
