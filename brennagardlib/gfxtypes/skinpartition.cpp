/*
 * Splits a skinned mesh into groups of faces that each need only a few bone matrices, and can also
 * skin vertices on the CPU. Build collects the bones of each vertex, then of each face, sorts the
 * faces by attribute and packs them greedily into combinations that cover consecutive runs of the
 * output indices. If a single face needs too many bones, it makes no combinations and sets the
 * software skinning flag. SkinVertices reads none of Build's results and works from the bones and
 * their current matrices alone.
 */
#include "brennagardlib/gfxtypes/skinpartition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/core/log.h"

namespace {

const char* const SOURCE = "AllocateHierarchy";

// Shared by all partitions, so the message is logged once per run of the program and not once per
// mesh.
bool g_toldTooManyInfluences = false;

// Inserts the bone into the sorted set unless it is there.
void AddBone(std::vector<uint32_t>& set, uint32_t bone) {
    // The search needs the set sorted, and inserting at the found place keeps it so. This order
    // also decides the bone slots of a combination.
    const auto at = std::lower_bound(set.begin(), set.end(), bone);
    if (at == set.end() || *at != bone) set.insert(at, bone);
}

// Leaves out the translation row, since a direction must not move with the bone. The result is not
// normalised; SkinVertices does that after blending.
SKitVec3 TransformNormal(const SKitVec3& n, const SKitMatrix& m) {
    return SKitVec3{n.x * m.m[0] + n.y * m.m[4] + n.z * m.m[8], n.x * m.m[1] + n.y * m.m[5] + n.z * m.m[9],
                    n.x * m.m[2] + n.y * m.m[6] + n.z * m.m[10]};
}

}  // namespace

// Returns false for too many bones or a bone that names a vertex out of range, and the object then
// holds its default state. Falling back to software skinning counts as success, so callers must
// check that flag as well.
bool CSkinPartition::Build(const std::string& source, const std::vector<uint32_t>& indices,
                           const std::vector<uint32_t>& attributes, size_t vertexCount,
                           const std::vector<SSkinBone>& bones, uint32_t deviceBlendMatrices) {
    *this = CSkinPartition();
    if (bones.size() > MAX_BONES) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << source << ": a skin of " << bones.size() << " bones, more than " << MAX_BONES << std::endl;
        return false;
    }
    // The bones that move each vertex.
    std::vector<std::vector<uint32_t>> vertexBones(vertexCount);
    for (size_t b = 0; b < bones.size(); ++b) {
        const SSkinBone& bone = bones[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            if (bone.vertices[i] >= vertexCount) {
                Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                    << source << ": bone " << bone.name << " moves vertex " << bone.vertices[i] << " of "
                    << vertexCount << std::endl;
                return false;
            }
            // The weights may be fewer than the vertices, and entries without a positive weight
            // are left out so that they do not use up a matrix slot.
            if (i < bone.weights.size() && bone.weights[i] > 0.0f)
                AddBone(vertexBones[bone.vertices[i]], static_cast<uint32_t>(b));
        }
    }
    const size_t faces = indices.size() / 3;
    std::vector<std::vector<uint32_t>> faceBones(faces);
    for (size_t f = 0; f < faces; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t vertex = indices[f * 3 + static_cast<size_t>(corner)];
            if (vertex >= vertexCount) continue;
            for (uint32_t bone : vertexBones[vertex]) AddBone(faceBones[f], bone);
        }
        m_maxFaceInfluences = std::max(m_maxFaceInfluences, static_cast<uint32_t>(faceBones[f].size()));
    }
    if (m_maxFaceInfluences > MAX_BLEND_MATRICES) {
        if (!g_toldTooManyInfluences) {
            g_toldTooManyInfluences = true;
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                << "To many influences!! Using software skinning instead!" << std::endl;
        }
        m_softwareSkinning = true;
        // The faces keep their source order here; indices left over after the last full triangle
        // are dropped.
        m_indices.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(faces * 3));
        return true;
    }
    // Faces by attribute (stable), then greedily into combinations of at most the face maximum of bones.
    std::vector<size_t> order(faces);
    std::iota(order.begin(), order.end(), 0);
    auto attributeOf = [&attributes](size_t face) {
        return face < attributes.size() ? attributes[face] : 0u;
    };
    // Only the last combination can take more faces, so faces of one attribute must be adjacent.
    // The stable sort keeps their source order within the attribute.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return attributeOf(a) < attributeOf(b); });
    // The capacity is the bone count of the most demanding face, so each face fits at least into a
    // combination of its own.
    const uint32_t capacity = std::max<uint32_t>(m_maxFaceInfluences, 1);
    std::vector<uint32_t> used;
    for (size_t n = 0; n < order.size(); ++n) {
        const size_t face = order[n];
        std::vector<uint32_t> joined = used;
        for (uint32_t bone : faceBones[face]) AddBone(joined, bone);
        // With capacity 3 and bones {0, 1} in use, a face with {1, 2} joins and makes {0, 1, 2}. A
        // following face with {2, 3} would need four, so it opens a new combination that starts
        // with just {2, 3}.
        const bool fits = !m_combinations.empty() && m_combinations.back().attribute == attributeOf(face) &&
                          joined.size() <= capacity;
        if (!fits) {
            SBoneCombination combination;
            combination.attribute = attributeOf(face);
            // Faces are written in sorted order, so this is also the position in the output: the
            // group's first index is at faceStart * 3.
            combination.faceStart = static_cast<uint32_t>(n);
            m_combinations.push_back(combination);
            joined = faceBones[face];
        }
        used = joined;
        SBoneCombination& current = m_combinations.back();
        ++current.faceCount;
        // All slots are rewritten after each face, because a new bone is inserted in sorted order
        // and can shift the others. The slots are final only once the combination is complete.
        for (size_t slot = 0; slot < MAX_BLEND_MATRICES; ++slot)
            current.bones[slot] = slot < used.size() ? used[slot] : SBoneCombination::NO_BONE;
        for (int corner = 0; corner < 3; ++corner)
            m_indices.push_back(indices[face * 3 + static_cast<size_t>(corner)]);
    }
    // Starts as the number of combinations, meaning all are supported. With groups of 2, 4 and 3
    // bones on a device that blends 3 matrices it becomes 1; groups after that one are not
    // examined.
    m_firstUnsupportedGroup = static_cast<uint32_t>(m_combinations.size());
    for (size_t c = 0; c < m_combinations.size(); ++c) {
        uint32_t count = 0;
        for (uint32_t bone : m_combinations[c].bones) count += bone != SBoneCombination::NO_BONE ? 1 : 0;
        if (count > deviceBlendMatrices) {
            m_firstUnsupportedGroup = static_cast<uint32_t>(c);
            break;
        }
    }
    return true;
}

void CSkinPartition::SkinVertices(const std::vector<SSkinBone>& bones,
                                  const std::vector<SKitMatrix>& boneMatrices,
                                  const std::vector<SKitVec3>& positions,
                                  const std::vector<SKitVec3>& normals,
                                  std::vector<SKitVec3>& skinnedPositions,
                                  std::vector<SKitVec3>& skinnedNormals) {
    const size_t count = positions.size();
    // The outputs are cleared before the inputs are read, so they must not be the same vectors as
    // the positions or normals.
    skinnedPositions.assign(count, SKitVec3());
    skinnedNormals.assign(normals.size(), SKitVec3());
    std::vector<float> held(count, 0.0f);
    for (size_t b = 0; b < bones.size() && b < boneMatrices.size(); ++b) {
        // The offset is applied first and takes the vertex into the bone's space; the bone's
        // matrix then carries it to the current pose.
        const SKitMatrix matrix = KitMultiply(bones[b].offset, boneMatrices[b]);
        for (size_t i = 0; i < bones[b].vertices.size() && i < bones[b].weights.size(); ++i) {
            const uint32_t v = bones[b].vertices[i];
            const float w = bones[b].weights[i];
            if (v >= count || w <= 0.0f) continue;
            const SKitVec3 p = KitTransformPoint(positions[v], matrix);
            // The sum is not divided by the total weight, so the weights of a vertex have to add
            // up to 1 for it to land in the right place.
            skinnedPositions[v].x += w * p.x;
            skinnedPositions[v].y += w * p.y;
            skinnedPositions[v].z += w * p.z;
            if (v < normals.size()) {
                const SKitVec3 n = TransformNormal(normals[v], matrix);
                skinnedNormals[v].x += w * n.x;
                skinnedNormals[v].y += w * n.y;
                skinnedNormals[v].z += w * n.z;
            }
            held[v] += w;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        // A vertex that no bone moved would otherwise stay at the origin; it keeps its source
        // position and normal.
        if (held[v] > 0.0f) continue;
        skinnedPositions[v] = positions[v];
        if (v < normals.size()) skinnedNormals[v] = normals[v];
    }
    for (SKitVec3& n : skinnedNormals) {
        // Blending shortens normals: half of (1, 0, 0) plus half of (0, 1, 0) has length 0.707 and
        // is stretched back to 1. A zero sum stays zero, which avoids a division by zero.
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0.0f) n = SKitVec3{n.x / length, n.y / length, n.z / length};
    }
}
