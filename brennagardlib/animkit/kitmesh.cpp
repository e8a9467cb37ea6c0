// A mesh of an actor's node with its layers, sub-meshes and skinning information.
#include "brennagardlib/animkit/kitmesh.h"

#include <cmath>
#include <cstring>

CKitMesh::CKitMesh(uint32_t vertexCount, uint32_t indexCount, uint32_t originalVertexCount)
    : m_vertexCount(vertexCount), m_originalVertexCount(originalVertexCount), m_indices(indexCount, 0) {}

const SKitVertexLayer* CKitMesh::FindLayer(uint32_t type, int occurrence) const {
    for (const SKitVertexLayer& layer : m_layers) {
        // The count goes down on layers of the right type alone, since && skips the second test
        // for others. The pointer is lost when m_layers grows.
        if (layer.m_type == type && occurrence-- == 0) return &layer;
    }
    return nullptr;
}

SKitSkinningInfo& CKitMesh::CreateSkin() {
    // An earlier skin is destroyed, so pointers and references to it end here.
    m_skin = std::make_unique<SKitSkinningInfo>();
    return *m_skin;
}

// Copies floats of vertex v from the layer when it holds them.
static bool ReadFloats(const SKitVertexLayer* layer, uint32_t v, float* out, int count) {
    // Attributes may be larger than the floats asked for; the leading ones are taken. On failure
    // out is left untouched, which GetPosition relies on for its default.
    if (layer == nullptr || layer->m_attributeSize < sizeof(float) * count) return false;
    const size_t offset = static_cast<size_t>(v) * layer->m_attributeSize;
    if (offset + sizeof(float) * count > layer->m_data.size()) return false;
    std::memcpy(out, layer->m_data.data() + offset, sizeof(float) * count);
    return true;
}

SKitVec3 CKitMesh::GetPosition(uint32_t v) const {
    float p[3] = {0, 0, 0};
    ReadFloats(FindLayer(KITLAYER_POSITIONS), v, p, 3);
    return {p[0], p[1], p[2]};
}

SKitVec3 CKitMesh::GetNormal(uint32_t v) const {
    float n[3] = {0, 1, 0};
    if (!ReadFloats(FindLayer(KITLAYER_NORMALS), v, n, 3)) return {0, 1, 0};
    return {n[0], n[1], n[2]};
}

void CKitMesh::GetTangent(uint32_t v, float tangent[4]) const {
    if (!ReadFloats(FindLayer(KITLAYER_TANGENTS), v, tangent, 4)) {
        tangent[0] = 1;
        tangent[1] = tangent[2] = 0;
        tangent[3] = 1;
    }
}

void CKitMesh::GetUv(uint32_t v, int set, float uv[2]) const {
    // The set number is the occurrence among the texture-coordinate layers: 1 is the second such
    // layer.
    if (!ReadFloats(FindLayer(KITLAYER_UVCOORDS, set), v, uv, 2)) uv[0] = uv[1] = 0;
}

uint32_t CKitMesh::GetOriginalVertex(uint32_t v) const {
    const SKitVertexLayer* layer = FindLayer(KITLAYER_ORGVTXNUMBERS);
    if (layer == nullptr || layer->m_attributeSize < 4) return v;
    const size_t offset = static_cast<size_t>(v) * layer->m_attributeSize;
    if (offset + 4 > layer->m_data.size()) return v;
    uint32_t number;
    std::memcpy(&number, layer->m_data.data() + offset, 4);
    return number;
}

bool CKitMesh::GenerateTangents() {
    if (FindLayer(KITLAYER_UVCOORDS) == nullptr) return false;
    std::vector<float> sums(static_cast<size_t>(m_vertexCount) * 3, 0.0f);
    std::vector<float> bitangents(static_cast<size_t>(m_vertexCount) * 3, 0.0f);
    for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const uint32_t v[3] = {m_indices[i], m_indices[i + 1], m_indices[i + 2]};
        // A triangle with an index out of range is skipped, as its corners would write past the
        // sums.
        if (v[0] >= m_vertexCount || v[1] >= m_vertexCount || v[2] >= m_vertexCount) continue;
        const SKitVec3 p0 = GetPosition(v[0]), p1 = GetPosition(v[1]), p2 = GetPosition(v[2]);
        float t0[2], t1[2], t2[2];
        GetUv(v[0], 0, t0);
        GetUv(v[1], 0, t1);
        GetUv(v[2], 0, t2);
        const float e1[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const float e2[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
        const float du1 = t1[0] - t0[0], dv1 = t1[1] - t0[1], du2 = t2[0] - t0[0], dv2 = t2[1] - t0[1];
        const float det = du1 * dv2 - du2 * dv1;
        // A triangle without area in texture space gives no direction, and dividing by its
        // determinant would swamp the sums of its corners.
        if (std::fabs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        for (int c = 0; c < 3; ++c) {
            // Solves the two edges for the directions in which u and v grow. Edges (1, 0, 0) and
            // (0, 1, 0) with texture steps (1, 0) and (0, 1) give det = 1, t = (1, 0, 0) and b =
            // (0, 1, 0).
            const float t = (e1[c] * dv2 - e2[c] * dv1) * r;
            const float b = (e2[c] * du1 - e1[c] * du2) * r;
            for (uint32_t corner : v) {
                sums[corner * 3 + c] += t;
                bitangents[corner * 3 + c] += b;
            }
        }
    }
    SKitVertexLayer layer;
    layer.m_type = KITLAYER_TANGENTS;
    layer.m_attributeSize = 16;
    layer.m_data.resize(static_cast<size_t>(m_vertexCount) * 16);
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        const SKitVec3 n = GetNormal(v);
        float t[3] = {sums[v * 3], sums[v * 3 + 1], sums[v * 3 + 2]};
        // Gram-Schmidt against the normal.
        const float d = t[0] * n.x + t[1] * n.y + t[2] * n.z;
        t[0] -= n.x * d;
        t[1] -= n.y * d;
        t[2] -= n.z * d;
        const float length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // Stands for vertices that no triangle reached, or whose summed tangent vanishes or runs
        // along the normal.
        float out[4] = {1, 0, 0, 1};
        if (length > 1e-12f) {
            out[0] = t[0] / length;
            out[1] = t[1] / length;
            out[2] = t[2] / length;
            const float* b = &bitangents[v * 3];
            const float cx = n.y * out[2] - n.z * out[1], cy = n.z * out[0] - n.x * out[2],
                        cz = n.x * out[1] - n.y * out[0];
            // The sign tells whether normal x tangent agrees with the summed bitangent. In the
            // example above, with normal (0, 0, 1), the cross product is (0, 1, 0) and the sign
            // +1; with v mirrored b turns to (0, -1, 0) and the sign to -1.
            out[3] = (cx * b[0] + cy * b[1] + cz * b[2]) < 0.0f ? -1.0f : 1.0f;
        }
        std::memcpy(layer.m_data.data() + static_cast<size_t>(v) * 16, out, 16);
    }
    // The layer is appended without a look for an existing tangent layer; FindLayer would go on
    // returning the earlier one. Growing the list also invalidates layer pointers that callers
    // hold.
    m_layers.push_back(std::move(layer));
    return true;
}
