// CTreeMesh: the tangent frame of a read mesh and its three buffers.
#include "source/mapgraphics/treemesh.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/mapbuffers.h"

using namespace platform;

namespace {

// Turns a read mesh into three device buffers for drawing: main vertices, a separate stream of
// second texture coordinates, and 16-bit indices. Build drops the old buffers, rejects meshes it
// cannot represent, copies and scales the vertices, derives their tangents from the source data
// and then creates the buffers. Bind puts those buffers on the device, so it needs a Build that
// succeeded first.
const char* const SOURCE = "mrdmap";

// Per-vertex tangents from the triangles' texture-coordinate gradients; a vertex no triangle gives a
// direction to keeps the x axis.
void ComputeTangents(const SXMeshData& data, std::vector<CTreeMesh::SVertex>& vertices) {
    std::vector<float> sum(vertices.size() * 3, 0.0f);
    // A trailing incomplete triple is ignored, matching the division by 3 in Build: 7 indices give
    // 2 triangles.
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const uint32_t i[3] = {data.indices[t], data.indices[t + 1], data.indices[t + 2]};
        const SXVertex& a = data.vertices[i[0]];
        const SXVertex& b = data.vertices[i[1]];
        const SXVertex& c = data.vertices[i[2]];
        const float e1[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1],
                             b.position[2] - a.position[2]};
        const float e2[3] = {c.position[0] - a.position[0], c.position[1] - a.position[1],
                             c.position[2] - a.position[2]};
        const float du1 = b.uv[0] - a.uv[0], dv1 = b.uv[1] - a.uv[1];
        const float du2 = c.uv[0] - a.uv[0], dv2 = c.uv[1] - a.uv[1];
        const float det = du1 * dv2 - du2 * dv1;
        // A triangle whose texture coordinates collapse to a line or point has no gradient;
        // dividing by its determinant would spread infinities into the sums of shared vertices.
        if (std::fabs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        // Solves for the direction in which u grows. With e1 = (2,0,0), e2 = (0,2,0) and uv steps
        // (1,0) and (0,1), det is 1 and (2,0,0) is added to each corner, later normalised to
        // (1,0,0). Contributions stay unnormalised, so triangles with a more stretched texture
        // weigh more.
        for (const uint32_t v : i)
            for (int k = 0; k < 3; ++k) sum[v * 3 + k] += (e1[k] * dv2 - e2[k] * dv1) * r;
    }
    for (size_t v = 0; v < vertices.size(); ++v) {
        const float* s = &sum[v * 3];
        const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        float* tangent = vertices[v].tangent;
        // The sum is also near zero when the directions of adjoining triangles cancel out.
        if (length > 1e-12f) {
            tangent[0] = s[0] / length;
            tangent[1] = s[1] / length;
            tangent[2] = s[2] / length;
        } else {
            tangent[0] = 1.0f;
            tangent[1] = tangent[2] = 0.0f;
        }
        tangent[3] = 1.0f;
    }
}

}  // namespace

CTreeMesh::~CTreeMesh() { Release(); }

// Leaves the texture slots alone, since the mesh does not own them.
void CTreeMesh::Release() {
    ReleaseAndNull(m_vertices);
    ReleaseAndNull(m_secondUv);
    ReleaseAndNull(m_indices);
    m_vertexCount = m_triangleCount = 0;
}

bool CTreeMesh::Build(CRenderDevice* device, const SXMeshData& data, float scale, const std::string& name) {
    // Released before the checks, so a rejected mesh leaves this object empty rather than holding
    // its former buffers.
    Release();
    const char* fault = nullptr;
    if (data.indices.size() < 3 || data.vertices.empty())
        fault = "has no triangles";
    else if (data.vertices.size() > 65535)
        fault = "has more than 65535 vertices";
    else if (data.meshCount == 0 || data.secondUvMeshes < data.meshCount)
        fault = "is missing second uv set";
    if (fault) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << name << " " << fault << "; it is not drawn." << std::endl;
        return false;
    }
    std::vector<SVertex> vertices(data.vertices.size());
    std::vector<float> second(data.vertices.size() * 2);
    for (size_t v = 0; v < vertices.size(); ++v) {
        const SXVertex& read = data.vertices[v];
        for (int k = 0; k < 3; ++k) {
            vertices[v].position[k] = read.position[k] * scale;
            vertices[v].normal[k] = read.normal[k];
        }
        vertices[v].uv[0] = read.uv[0];
        vertices[v].uv[1] = read.uv[1];
        second[v * 2] = read.uv2[0];
        second[v * 2 + 1] = read.uv2[1];
    }
    ComputeTangents(data, vertices);
    const size_t triangles = data.indices.size() / 3;
    std::vector<uint16_t> indices(triangles * 3);
    // The narrowing loses nothing: at most 65535 vertices pass the check above, so the highest
    // valid index is 65534.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(data.indices[i]);
    // STRIDE must equal the size of SVertex: 12 floats of 4 bytes are 48.
    m_vertices =
        MakeMapVertexBuffer(device, vertices.data(), static_cast<uint32_t>(vertices.size() * STRIDE),
                            {"CreateVertexBuffer failed(TreeMesh)", "Failed to lock tree mesh buffer",
                             "Failed to unlock tree mesh buffer"});
    m_secondUv =
        MakeMapVertexBuffer(device, second.data(), static_cast<uint32_t>(second.size() * sizeof(float)),
                            {"CreateVertexBuffer failed(TreeMeshUV)", "Failed to lock tree uv buffer",
                             "Failed to unlock tree uv buffer"});
    m_indices =
        MakeMapIndexBuffer(device, indices.data(), static_cast<uint32_t>(indices.size() * sizeof(uint16_t)),
                           {"CreateIndexBuffer failed(TreeMesh)", "Failed to lock tree index buffer",
                            "Failed to unlock tree index buffer"});
    m_vertexCount = static_cast<uint32_t>(vertices.size());
    m_triangleCount = static_cast<uint32_t>(triangles);
    return m_vertices && m_secondUv && m_indices;
}

void CTreeMesh::Bind(CRenderDevice* device) const {
    device->SetIndices(m_indices);
    device->SetStreamSource(0, m_vertices, 0, STRIDE);
    device->SetStreamSource(1, m_secondUv, 0, SECOND_UV_STRIDE);
}
