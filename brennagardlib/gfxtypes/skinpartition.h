// CSkinPartition: turns a skinned mesh into groups of faces that the device blends with a few world
// matrices each, or marks it for skinning on the processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

// One bone of a skin: the frame it follows, the matrix from the mesh's space into the bone's, and the
// vertices it moves with their weights.
struct SSkinBone {
    std::string name;
    SKitMatrix offset;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
};

// Faces [faceStart, faceStart + faceCount) of the partitioned index list, drawn with one material and
// the world matrices of up to four bones (NO_BONE where a slot is unused).
struct SBoneCombination {
    static constexpr uint32_t NO_BONE = 0xFFFFFFFF;
    uint32_t attribute = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t bones[4] = {NO_BONE, NO_BONE, NO_BONE, NO_BONE};
};

// The result of partitioning a skin for blending by world matrices (at most four per face).
class CSkinPartition {
public:
    // The most bones a skin may have: the blend scratch holds that many matrices.
    static constexpr size_t MAX_BONES = 256;
    // The most world matrices the device blends per face.
    static constexpr uint32_t MAX_BLEND_MATRICES = 4;

    // Partitions the faces (three indices each, one attribute each) over the bones. A face touched by
    // more than four bones makes the whole mesh skinned on the processor (logged once per process).
    // Combinations that need more blend matrices than the device offers are counted from
    // GetFirstUnsupportedGroup on (they are skinned on the processor too). False, logged under the
    // source name, for a skin of more than MAX_BONES bones or a bone naming a vertex past the mesh.
    bool Build(const std::string& source, const std::vector<uint32_t>& indices,
               const std::vector<uint32_t>& attributes, size_t vertexCount,
               const std::vector<SSkinBone>& bones, uint32_t deviceBlendMatrices);

    bool IsSoftwareSkinning() const { return m_softwareSkinning; }
    uint32_t GetMaxFaceInfluences() const { return m_maxFaceInfluences; }
    const std::vector<SBoneCombination>& GetCombinations() const { return m_combinations; }
    uint32_t GetFirstUnsupportedGroup() const { return m_firstUnsupportedGroup; }
    // The faces reordered so that every combination's faces follow one another.
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

    // Skins positions (3 floats each) and normals on the processor: each vertex moved by the weighted sum
    // of (offset x bone matrix) of the bones that hold it; a vertex no bone holds stays where it is.
    static void SkinVertices(const std::vector<SSkinBone>& bones, const std::vector<SKitMatrix>& boneMatrices,
                             const std::vector<SKitVec3>& positions, const std::vector<SKitVec3>& normals,
                             std::vector<SKitVec3>& skinnedPositions, std::vector<SKitVec3>& skinnedNormals);

private:
    bool m_softwareSkinning = false;
    uint32_t m_maxFaceInfluences = 0;
    std::vector<SBoneCombination> m_combinations;
    uint32_t m_firstUnsupportedGroup = 0;
    std::vector<uint32_t> m_indices;
};
