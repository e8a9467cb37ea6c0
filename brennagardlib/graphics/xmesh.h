// CXMesh: a mesh read from a ".x" file in managed vertex and index buffers, drawn one material subset at
// a time, with the box, sphere and ray queries of its vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/graphics/vector3.h"

struct SXMeshData;
namespace platform {
class CRenderDevice;
class CRenderIndexBuffer;
class CRenderVertexBuffer;
}  // namespace platform

// The vertices (position, normal, one coordinate pair: 32 bytes) are kept in one managed vertex buffer,
// the triangles sorted by material in one index buffer (16-bit while the vertices fit, else 32-bit), so
// that subset k is one run of triangles. The buffers live in the managed pool: device loss needs nothing.
class CXMesh {
public:
    // One material's run of triangles and the vertices it uses.
    struct SSubset {
        uint32_t faceStart = 0;
        uint32_t faceCount = 0;
        uint32_t vertexStart = 0;
        uint32_t vertexCount = 0;
    };

    // Makes the buffers of the read mesh; null (logged) when the device cannot make them or the mesh has
    // no triangles. The mesh holds a reference to the device.
    static CXMesh* Create(platform::CRenderDevice* device, const SXMeshData& data);
    ~CXMesh();
    CXMesh(const CXMesh&) = delete;
    CXMesh& operator=(const CXMesh&) = delete;

    // Binds the buffers and the vertex format and draws the triangles of the subset (nothing for a
    // subset past the materials or without triangles).
    void DrawSubset(uint32_t subset);

    // The vertex buffer's bytes, for reading (and writing, without LOCK_READONLY); false when it cannot be
    // locked. Each Lock that succeeds is followed by one Unlock.
    bool LockVertices(uint8_t** data, uint32_t flags);
    void UnlockVertices();

    uint32_t GetNumVertices() const { return m_vertexCount; }
    uint32_t GetNumFaces() const { return static_cast<uint32_t>(m_indices.size() / 3); }
    uint32_t GetNumBytesPerVertex() const { return kStride; }
    uint32_t GetFVF() const;
    uint32_t GetSubsetCount() const { return static_cast<uint32_t>(m_subsets.size()); }
    const SSubset& GetSubset(uint32_t subset) const { return m_subsets[subset]; }

    // The smallest and largest corner of the vertex positions; false (both zero) without vertices.
    bool ComputeBoundingBox(CVector3& min, CVector3& max);
    // The centre (the mean of the positions) and the distance of the farthest vertex from it.
    bool ComputeBoundingSphere(CVector3& centre, float& radius);
    // The distance along the ray to the nearest triangle it meets; false when it meets none.
    bool Intersect(const CVector3& origin, const CVector3& direction, float& distance);

    static constexpr uint32_t kStride = 32;

private:
    CXMesh() = default;

    platform::CRenderDevice* m_device = nullptr;
    platform::CRenderVertexBuffer* m_vertexBuffer = nullptr;
    platform::CRenderIndexBuffer* m_indexBuffer = nullptr;
    uint32_t m_vertexCount = 0;
    bool m_wideIndices = false;
    // The triangles' vertex indices in subset order, kept for the ray test.
    std::vector<uint32_t> m_indices;
    std::vector<SSubset> m_subsets;
};
