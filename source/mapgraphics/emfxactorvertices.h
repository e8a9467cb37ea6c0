// The vertex and index data of one sub-mesh of an actor, laid out for the actor's vertex buffers.
#pragma once

#include <cstdint>
#include <vector>

class CKitMesh;
struct SKitSubMesh;

// Floats per vertex of the skinned (80-byte), static (48-byte) and extra (8-byte) vertex.
constexpr uint32_t ACTOR_SKINNED_FLOATS = 20;
constexpr uint32_t ACTOR_STATIC_FLOATS = 12;
constexpr uint32_t ACTOR_EXTRA_FLOATS = 2;
// The bone index of an influence on a node outside the sub-mesh's bone list.
constexpr float ACTOR_BONE_NOT_IN_LIST = 255.0f;

struct SActorSubMeshData {
    // Position, normal, tangent (4), texture coordinates 0, and for skinned vertices four bone indices
    // and four weights, as floats.
    std::vector<float> m_vertices;
    // The mesh's indices less the sub-mesh's first vertex.
    std::vector<uint16_t> m_indices;
    // Texture coordinates 1 when the mesh has a second texture-coordinate layer, else empty.
    std::vector<float> m_extra;
};

// Lays out the sub-mesh: 80-byte vertices when skinned, else 48-byte. Unless noSkinning is set, each
// vertex takes the first four influences of its original vertex; the bone index is the position of the
// influence's node in the sub-mesh's bone list (255 when absent). Missing attribute layers give the
// mesh's defaults.
void BuildActorSubMesh(const CKitMesh& mesh, const SKitSubMesh& subMesh, bool skinned, bool noSkinning,
                       SActorSubMeshData& out);
