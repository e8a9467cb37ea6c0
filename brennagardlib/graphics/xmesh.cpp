// CXMesh: filling the buffers from a read ".x" mesh, drawing subsets and the vertex queries.
#include "brennagardlib/graphics/xmesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

const char* const SOURCE = "xmesh";

// The position fills the first 12 bytes of a vertex record, so vertex 3 is read from byte 96. The
// index is widened before the multiplication so that the byte offset is not computed in 32 bits.
// The caller must hold the vertex lock and pass an index below the vertex count.
CVector3 PositionAt(const uint8_t* vertices, uint32_t index) {
    float p[3];
    std::memcpy(p, vertices + static_cast<size_t>(index) * CXMesh::kStride, sizeof(p));
    return CVector3(p[0], p[1], p[2]);
}

}  // namespace

// The triangles are sorted and the subsets measured in memory first, then the device buffers are
// made and filled. The caller owns the returned mesh and deletes it.
CXMesh* CXMesh::Create(CRenderDevice* device, const SXMeshData& data) {
    const size_t triangles = data.GetTriangleCount();
    // The sorting loop reads three indices for each triangle without further checks, so the index
    // count has to match exactly.
    if (!device || triangles == 0 || data.vertices.empty() || data.indices.size() != triangles * 3) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "A mesh needs vertices and triangles" << std::endl;
        return nullptr;
    }
    CXMesh* mesh = new CXMesh;
    mesh->m_device = device;
    // Paired with the Release in the destructor, which also runs when a half-made mesh is deleted
    // below.
    device->AddRef();
    mesh->m_vertexCount = static_cast<uint32_t>(data.vertices.size());
    // Up to 65535 vertices the highest index is 65534 and fits 16 bits; from 65536 vertices on the
    // indices are 32-bit.
    mesh->m_wideIndices = data.vertices.size() > 0xFFFF;

    // Triangles sorted by material, keeping the file's order inside each material.
    const uint32_t materials = static_cast<uint32_t>(std::max<size_t>(1, data.materials.size()));
    // Without materials there is still one subset, so materials - 1 below is 0 instead of
    // wrapping, and every triangle lands in subset 0.
    mesh->m_subsets.resize(materials);
    std::vector<uint32_t> order(triangles);
    for (uint32_t i = 0; i < triangles; ++i) order[i] = i;
    // A material number past the list falls into the last subset: with 3 materials, number 7 is
    // drawn as subset 2.
    auto materialOf = [&data, materials](uint32_t triangle) {
        return std::min(data.triangleMaterials[triangle], materials - 1);
    };
    // Triangle numbers are sorted, not the indices themselves. Materials 1, 0, 1, 0 give the order
    // 1, 3, 0, 2: subset 0 starts at face 0 and subset 1 at face 2, two faces each.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return materialOf(a) < materialOf(b); });
    mesh->m_indices.reserve(triangles * 3);
    for (uint32_t f = 0; f < triangles; ++f) {
        const uint32_t triangle = order[f];
        SSubset& subset = mesh->m_subsets[materialOf(triangle)];
        // Faces arrive in sorted order, so the first one seen for a subset is the start of its
        // run. The start vertex begins at the maximum so that the first index replaces it.
        if (subset.faceCount == 0) {
            subset.faceStart = f;
            subset.vertexStart = UINT32_MAX;
        }
        ++subset.faceCount;
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = data.indices[triangle * 3 + k];
            mesh->m_indices.push_back(index);
            subset.vertexStart = std::min(subset.vertexStart, index);
            // Until the loop ends this holds one past the highest index, not a count. Indices 4, 9
            // and 6 leave start 4 and end 10, which the next loop turns into a count of 6.
            subset.vertexCount = std::max(subset.vertexCount, index + 1);
        }
    }
    for (SSubset& subset : mesh->m_subsets)
        subset.vertexCount = subset.faceCount ? subset.vertexCount - subset.vertexStart : 0;

    const uint32_t vertexBytes = mesh->m_vertexCount * kStride;
    const uint32_t indexSize = mesh->m_wideIndices ? 4 : 2;
    const uint32_t indexBytes = static_cast<uint32_t>(mesh->m_indices.size()) * indexSize;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Each step runs only if those before it succeeded, so one test after the chain catches a
    // failure of any of them.
    RenderResult result =
        device->CreateVertexBuffer(vertexBytes, 0, mesh->GetFVF(), POOL_MANAGED, &mesh->m_vertexBuffer);
    if (!RenderFailed(result))
        result = device->CreateIndexBuffer(indexBytes, 0, mesh->m_wideIndices ? FMT_INDEX32 : FMT_INDEX16,
                                           POOL_MANAGED, &mesh->m_indexBuffer);
    if (!RenderFailed(result)) result = mesh->m_vertexBuffer->Lock(0, 0, &vertexData, 0);
    if (!RenderFailed(result) && vertexData) {
        uint8_t* at = static_cast<uint8_t*>(vertexData);
        for (const SXVertex& vertex : data.vertices) {
            // 12 + 12 + 8 bytes make up kStride, in the order that GetFVF declares: position,
            // normal, coordinates. A change to one needs the other two changed as well.
            std::memcpy(at, vertex.position, 12);
            std::memcpy(at + 12, vertex.normal, 12);
            std::memcpy(at + 24, vertex.uv, 8);
            at += kStride;
        }
        mesh->m_vertexBuffer->Unlock();
        result = mesh->m_indexBuffer->Lock(0, 0, &indexData, 0);
    }
    // By this point the vertex buffer is already unlocked if it was locked and filled. Deleting
    // the mesh releases whichever buffers exist and the device reference.
    if (RenderFailed(result) || !vertexData || !indexData) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "The mesh buffers could not be made (" << result << ")" << std::endl;
        delete mesh;
        return nullptr;
    }
    if (mesh->m_wideIndices) {
        std::memcpy(indexData, mesh->m_indices.data(), indexBytes);
    } else {
        // The narrowing loses nothing for an index below the vertex count, which is at most 65535
        // on this path.
        uint16_t* at = static_cast<uint16_t*>(indexData);
        for (uint32_t index : mesh->m_indices) *at++ = static_cast<uint16_t>(index);
    }
    mesh->m_indexBuffer->Unlock();
    return mesh;
}

// The null tests matter for a mesh that Create gives up on before both buffers exist.
CXMesh::~CXMesh() {
    if (m_indexBuffer) m_indexBuffer->Release();
    if (m_vertexBuffer) m_vertexBuffer->Release();
    if (m_device) m_device->Release();
}

uint32_t CXMesh::GetFVF() const { return FVF_XYZ | FVF_NORMAL | FVF_TEX1; }

void CXMesh::DrawSubset(uint32_t index) {
    if (index >= m_subsets.size() || !m_device) return;
    const SSubset& subset = m_subsets[index];
    if (subset.faceCount == 0) return;
    m_device->SetStreamSource(0, m_vertexBuffer, 0, kStride);
    m_device->SetIndices(m_indexBuffer);
    m_device->SetVertexDeclaration(nullptr);
    m_device->SetFVF(GetFVF());
    // The base vertex is 0 because the indices count from the start of the whole buffer; the
    // vertex range only tells which part is used. The start is in indices, so a subset beginning
    // at face 2 starts at index 6.
    m_device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, subset.vertexStart, subset.vertexCount,
                                   subset.faceStart * 3, subset.faceCount);
}

// On failure the caller's pointer is left unwritten and no unlock is due.
bool CXMesh::LockVertices(uint8_t** data, uint32_t flags) {
    void* bytes = nullptr;
    if (!m_vertexBuffer || RenderFailed(m_vertexBuffer->Lock(0, 0, &bytes, flags)) || !bytes) return false;
    *data = static_cast<uint8_t*>(bytes);
    return true;
}

void CXMesh::UnlockVertices() {
    if (m_vertexBuffer) m_vertexBuffer->Unlock();
}

bool CXMesh::ComputeBoundingBox(CVector3& min, CVector3& max) {
    min = max = CVector3(0.0f, 0.0f, 0.0f);
    uint8_t* vertices = nullptr;
    if (m_vertexCount == 0 || !LockVertices(&vertices, LOCK_READONLY)) return false;
    // Starting from a real vertex keeps the origin out of the box: positions with x from 5 to 8
    // would otherwise get a minimum of 0.
    min = max = PositionAt(vertices, 0);
    for (uint32_t i = 1; i < m_vertexCount; ++i) {
        const CVector3 p = PositionAt(vertices, i);
        min = CVector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = CVector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    UnlockVertices();
    return true;
}

// One pass finds the mean and a second the farthest vertex, under a single lock. The sphere holds
// all vertices but need not be the smallest: x values 0, 0 and 3 give centre 1 and radius 2, where
// 1.5 would do.
bool CXMesh::ComputeBoundingSphere(CVector3& centre, float& radius) {
    centre = CVector3(0.0f, 0.0f, 0.0f);
    radius = 0.0f;
    uint8_t* vertices = nullptr;
    if (m_vertexCount == 0 || !LockVertices(&vertices, LOCK_READONLY)) return false;
    // Summed in double so that a large vertex count costs less precision.
    double sum[3] = {0.0, 0.0, 0.0};
    for (uint32_t i = 0; i < m_vertexCount; ++i) {
        const CVector3 p = PositionAt(vertices, i);
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    centre = CVector3(static_cast<float>(sum[0] / m_vertexCount), static_cast<float>(sum[1] / m_vertexCount),
                      static_cast<float>(sum[2] / m_vertexCount));
    // Squared distances are compared, leaving one square root for the end.
    float largest = 0.0f;
    for (uint32_t i = 0; i < m_vertexCount; ++i) {
        const CVector3 p = PositionAt(vertices, i);
        const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    radius = std::sqrt(largest);
    UnlockVertices();
    return true;
}

// Every triangle is tested, using the indices kept in memory, so only the vertex buffer is locked.
// The distance is written only on a hit and keeps the caller's value otherwise.
bool CXMesh::Intersect(const CVector3& origin, const CVector3& direction, float& distance) {
    uint8_t* vertices = nullptr;
    if (m_indices.empty() || !LockVertices(&vertices, LOCK_READONLY)) return false;
    bool hit = false;
    for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        float t = 0.0f;
        if (IntersectTri(PositionAt(vertices, m_indices[i]), PositionAt(vertices, m_indices[i + 1]),
                         PositionAt(vertices, m_indices[i + 2]), origin, direction, nullptr, nullptr, &t) &&
            (!hit || t < distance)) {
            // The first hit is taken whatever the caller left in the distance; later ones must be
            // nearer. Hits at 7, 4 and 5 end with 4.
            distance = t;
            hit = true;
        }
    }
    UnlockVertices();
    return hit;
}
