// CChartBuffer: the vertex buffer that every chart type of one kind shares.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/primitivescontainer.h"

namespace platform {
class CRenderDevice;
class CRenderVertexDeclaration;
struct SVertexElement;
}  // namespace platform

// One static buffer of a chart kind (line segments or bars): built by the first chart type of the kind
// that loads and freed when the last loaded one unloads, so that one type's Unload never frees the buffer
// others still draw from. The geometry is fixed; a vertex shader places it from effect constants.
class CChartBuffer {
public:
    typedef void (*FillFunction)(void* vertices);

    // count vertices of stride bytes in the declaration's layout, written once by fill.
    CChartBuffer(int32_t vertexCount, int32_t stride, const platform::SVertexElement* elements,
                 FillFunction fill);
    ~CChartBuffer();
    CChartBuffer(const CChartBuffer&) = delete;
    CChartBuffer& operator=(const CChartBuffer&) = delete;

    // One user more; the first builds the buffer on the device. False (no user counted) when it could
    // not be built.
    bool Acquire(platform::CRenderDevice* device);
    // One user less; the last frees the buffer and its declaration.
    void Release();
    // Sets the declaration and draws `triangles` triangles of the list from vertex 0; nothing without
    // the buffer or for no triangles.
    void Draw(platform::CRenderDevice* device, int32_t triangles) const;

    int32_t GetUsers() const { return m_users; }
    bool HasVertices() const { return m_container.GetVertexCount() > 0; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    const CPrimitivesContainer& GetContainer() const { return m_container; }
    platform::CRenderVertexDeclaration* GetDeclaration() const { return m_declaration; }

    // 40 line segments of six (point index, direction, side, 0) 16-bit vertices.
    static CChartBuffer& LineSegments();
    // 20 bars of six (x, y) float, (bar index, 0) 16-bit vertices spanning 0..1 on both axes.
    static CChartBuffer& Bars();

private:
    const platform::SVertexElement* m_elements;
    FillFunction m_fill;
    int32_t m_vertexCount;
    int32_t m_stride;
    int32_t m_users = 0;
    platform::CRenderVertexDeclaration* m_declaration = nullptr;
    CPrimitivesContainer m_container;
};
