// A mesh of an actor's node: vertex attribute layers, the index list, sub-meshes with their materials and
// bones, and the skinning information that binds its original vertices to weighted bones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

// One vertex attribute layer: attribute size bytes per vertex, in the machine's byte order.
struct SKitVertexLayer {
    uint32_t m_type = 0;
    uint32_t m_attributeSize = 0;
    bool m_keepOriginals = false;
    bool m_isScaleFactor = false;
    std::vector<uint8_t> m_data;
    // The data as read, kept when the layer keeps its originals.
    std::vector<uint8_t> m_originals;
};

// A run of the mesh's vertices and indices drawn with one material.
struct SKitSubMesh {
    uint32_t m_firstVertex = 0;
    uint32_t m_firstIndex = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_material = 0;
    // The node indices of the bones its vertices hang on.
    std::vector<uint32_t> m_bones;
};

struct SKitInfluence {
    float m_weight = 0.0f;
    uint16_t m_node = 0;
};

// Per original vertex a run of the influence table.
struct SKitSkinningInfo {
    struct SVertex {
        uint32_t m_first = 0;
        uint32_t m_count = 0;
    };
    std::vector<SKitInfluence> m_influences;
    std::vector<SVertex> m_vertices;
};

class CKitMesh {
public:
    CKitMesh(uint32_t vertexCount, uint32_t indexCount, uint32_t originalVertexCount);

    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_indices.size()); }
    uint32_t GetPolygonCount() const { return GetIndexCount() / 3; }
    uint32_t GetOriginalVertexCount() const { return m_originalVertexCount; }

    std::vector<SKitVertexLayer>& GetLayers() { return m_layers; }
    const std::vector<SKitVertexLayer>& GetLayers() const { return m_layers; }
    // The occurrence-th layer of the type (0 the first), or null.
    const SKitVertexLayer* FindLayer(uint32_t type, int occurrence = 0) const;
    std::vector<uint32_t>& GetIndices() { return m_indices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }
    std::vector<SKitSubMesh>& GetSubMeshes() { return m_subMeshes; }
    const std::vector<SKitSubMesh>& GetSubMeshes() const { return m_subMeshes; }
    SKitSkinningInfo* GetSkin() { return m_skin.get(); }
    const SKitSkinningInfo* GetSkin() const { return m_skin.get(); }
    SKitSkinningInfo& CreateSkin();

    // The attributes of vertex v; a mesh without the layer gives the default: position (0, 0, 0),
    // normal (0, 1, 0), tangent (1, 0, 0, 1), texture coordinates (0, 0).
    SKitVec3 GetPosition(uint32_t v) const;
    SKitVec3 GetNormal(uint32_t v) const;
    // x, y, z and the handedness sign w.
    void GetTangent(uint32_t v, float tangent[4]) const;
    void GetUv(uint32_t v, int set, float uv[2]) const;
    // The original vertex that vertex v was made from: its own number without such a layer.
    uint32_t GetOriginalVertex(uint32_t v) const;

    // Computes a tangent layer from the first texture-coordinate layer; false when there is none.
    bool GenerateTangents();

private:
    uint32_t m_vertexCount;
    uint32_t m_originalVertexCount;
    std::vector<SKitVertexLayer> m_layers;
    std::vector<uint32_t> m_indices;
    std::vector<SKitSubMesh> m_subMeshes;
    std::unique_ptr<SKitSkinningInfo> m_skin;
};
