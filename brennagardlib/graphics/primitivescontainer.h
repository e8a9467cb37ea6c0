// CPrimitivesContainer: one vertex buffer with an optional index buffer and vertex declaration, drawn in
// one call as a triangle list, strip or fan.
#pragma once

#include <cstdint>

namespace platform {
class CRenderDevice;
class CRenderIndexBuffer;
class CRenderVertexBuffer;
class CRenderVertexDeclaration;
}  // namespace platform

class CPrimitivesContainer {
public:
    // The primitive kinds.
    enum : int32_t { TRIANGLE_LIST = 0, TRIANGLE_STRIP = 1, TRIANGLE_FAN = 2 };

    // An empty container; buffers go to the managed pool when `managed`, else to the default pool.
    CPrimitivesContainer(bool managed, int32_t kind);

    // Sets the pool of buffers created later.
    void SetManaged(bool managed) { m_managed = managed ? 1 : 0; }

    // Creates the vertex buffer of count x stride bytes (dynamic and write-only, or write-only). On
    // failure the error is logged and the container stays without vertices.
    void CreateVertices(platform::CRenderDevice* device, int32_t count, int32_t stride, uint32_t fvf,
                        bool dynamic, bool noDiscard);
    // Keeps the declaration (the container takes a reference), then creates the vertices as above.
    void CreateVerticesWithDeclaration(platform::CRenderVertexDeclaration* declaration,
                                       platform::CRenderDevice* device, int32_t count, int32_t stride,
                                       uint32_t fvf, bool dynamic, bool noDiscard);
    // Creates the index buffer of `count` 16- or 32-bit indices and derives the primitive count from it
    // (count / 3 for a list, count - 2 for a strip or a fan). A failure is logged.
    void CreateIndices(platform::CRenderDevice* device, int32_t count, bool shortIndices);

    // The whole vertex buffer to write (discarding a dynamic buffer's content unless told not to); null
    // when there is no buffer or the lock fails.
    void* LockVertices();
    void UnlockVertices();
    // The whole index buffer to write; null when there is none or the lock fails.
    void* LockIndices();
    void UnlockIndices();

    // Draws every primitive: nothing without vertices or with an unknown kind.
    void Draw(platform::CRenderDevice* device) const;
    // Draws `triangles` triangles of a list from the first vertex, without indices.
    void DrawRange(platform::CRenderDevice* device, int32_t firstVertex, int32_t triangles) const;

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    int32_t GetStride() const { return m_stride; }
    uint32_t GetFvf() const { return m_fvf; }
    platform::CRenderVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    platform::CRenderIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }

    // Releases the buffers and the declaration; vertex count, primitive count and FVF become 0.
    void Release();

private:
    platform::CRenderVertexBuffer* m_vertexBuffer = nullptr;
    platform::CRenderIndexBuffer* m_indexBuffer = nullptr;
    platform::CRenderVertexDeclaration* m_declaration = nullptr;
    int32_t m_vertexCount = 0;
    int32_t m_primitiveCount = 0;
    uint8_t m_managed = 0;
    uint8_t m_dynamic = 0;
    uint8_t m_noDiscard = 0;
    uint8_t m_shortIndices = 0;
    int32_t m_stride = 0;
    uint32_t m_fvf = 0;
    int32_t m_kind = TRIANGLE_LIST;
};
