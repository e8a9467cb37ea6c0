/*
 * Turns one sub-mesh of a kit mesh into plain float and index arrays in the layout of the actor's
 * buffers. Indices are rebased to the sub-mesh, then each vertex gets its attributes and, when
 * skinned, its bone slots; last, the second texture coordinates go to an array of their own. The
 * three arrays are reset on each call, so one output object can serve several sub-meshes in turn.
 */
#include "source/mapgraphics/emfxactorvertices.h"

#include <algorithm>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/animkit/kitmesh.h"

void BuildActorSubMesh(const CKitMesh& mesh, const SKitSubMesh& subMesh, bool skinned, bool noSkinning,
                       SActorSubMeshData& out) {
    const std::vector<uint32_t>& indices = mesh.GetIndices();
    out.m_indices.resize(subMesh.m_indexCount);
    // The rebased value must fit 16 bits: mesh index 1205 with a first vertex of 1200 is stored as
    // 5.
    for (uint32_t i = 0; i < subMesh.m_indexCount; ++i)
        out.m_indices[i] = static_cast<uint16_t>(indices[subMesh.m_firstIndex + i] - subMesh.m_firstVertex);

    const uint32_t stride = skinned ? ACTOR_SKINNED_FLOATS : ACTOR_STATIC_FLOATS;
    out.m_vertices.assign(static_cast<size_t>(subMesh.m_vertexCount) * stride, 0.0f);
    const SKitSkinningInfo* skin = noSkinning ? nullptr : mesh.GetSkin();
    for (uint32_t i = 0; i < subMesh.m_vertexCount; ++i) {
        const uint32_t v = subMesh.m_firstVertex + i;
        float* out_v = &out.m_vertices[static_cast<size_t>(i) * stride];
        const SKitVec3 position = mesh.GetPosition(v);
        const SKitVec3 normal = mesh.GetNormal(v);
        out_v[0] = position.x;
        out_v[1] = position.y;
        out_v[2] = position.z;
        out_v[3] = normal.x;
        out_v[4] = normal.y;
        out_v[5] = normal.z;
        mesh.GetTangent(v, out_v + 6);
        mesh.GetUv(v, 0, out_v + 10);
        // Without skin data the bone indices and weights keep the zeros that the assign gave them.
        if (!skinned || skin == nullptr) continue;
        const uint32_t original = mesh.GetOriginalVertex(v);
        if (original >= skin->m_vertices.size()) continue;
        const SKitSkinningInfo::SVertex& run = skin->m_vertices[original];
        const uint32_t count = std::min<uint32_t>(run.m_count, 4);
        for (uint32_t k = 0; k < count; ++k) {
            const SKitInfluence& influence = skin->m_influences[run.m_first + k];
            // With a bone list of 7, 3, 12, an influence on node 12 stores 2.0, its position in
            // that list.
            const auto bone = std::find(subMesh.m_bones.begin(), subMesh.m_bones.end(), influence.m_node);
            out_v[12 + k] = bone == subMesh.m_bones.end()
                                ? ACTOR_BONE_NOT_IN_LIST
                                : static_cast<float>(bone - subMesh.m_bones.begin());
            out_v[16 + k] = influence.m_weight;
        }
    }

    out.m_extra.clear();
    if (mesh.FindLayer(KITLAYER_UVCOORDS, 1) == nullptr) return;
    out.m_extra.resize(static_cast<size_t>(subMesh.m_vertexCount) * ACTOR_EXTRA_FLOATS);
    for (uint32_t i = 0; i < subMesh.m_vertexCount; ++i)
        mesh.GetUv(subMesh.m_firstVertex + i, 1, &out.m_extra[static_cast<size_t>(i) * ACTOR_EXTRA_FLOATS]);
}
