// An actor: skeleton, meshes per LOD level, materials and morph targets.
#include "brennagardlib/animkit/kitactor.h"

#include <string>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"

SKitNodeLod::SKitNodeLod() = default;
SKitNodeLod::SKitNodeLod(SKitNodeLod&&) noexcept = default;
SKitNodeLod& SKitNodeLod::operator=(SKitNodeLod&&) noexcept = default;
SKitNodeLod::~SKitNodeLod() = default;

CKitActor::CKitActor() = default;
CKitActor::~CKitActor() = default;

// Scans the nodes in order, so of several nodes with the same name the first wins. The result is
// the node's stored m_index, not its place in the scan.
int32_t CKitActor::FindNode(const std::string& name) const {
    for (const SKitNode& node : m_nodes) {
        if (node.m_name == name) return static_cast<int32_t>(node.m_index);
    }
    return -1;
}

// The node number is not checked, so the caller must pass an existing one. Asking for level 2 of a
// node without levels makes three records, 0 to 2. Growing the list may move its records, so a
// reference from an earlier call for the same node must not be kept across this one.
SKitNodeLod& CKitActor::GetLod(uint32_t node, uint32_t lod) {
    std::vector<SKitNodeLod>& lods = m_nodes[node].m_lods;
    if (lods.size() <= lod) lods.resize(lod + 1);
    return lods[lod];
}

// Null covers three cases: no such node, no such level, and a level record that holds no mesh.
// Unlike GetLod it never adds a level.
const CKitMesh* CKitActor::GetMesh(uint32_t node, uint32_t lod) const {
    if (node >= m_nodes.size() || m_nodes[node].m_lods.size() <= lod) return nullptr;
    return m_nodes[node].m_lods[lod].m_mesh.get();
}

const SKitDeformerStack* CKitActor::GetStack(uint32_t node, uint32_t lod) const {
    if (node >= m_nodes.size() || m_nodes[node].m_lods.size() <= lod) return nullptr;
    return m_nodes[node].m_lods[lod].m_stack.get();
}

// Growing the outer list can move the lists in it, so a reference returned for one level may
// dangle after a higher level is asked for.
std::vector<SKitMaterial>& CKitActor::GetMaterials(uint32_t lod) {
    if (m_materials.size() <= lod) m_materials.resize(lod + 1);
    return m_materials[lod];
}

const SKitMaterial* CKitActor::GetMaterial(uint32_t lod, uint32_t number) const {
    if (lod >= m_materials.size() || number >= m_materials[lod].size()) return nullptr;
    return &m_materials[lod][number];
}

std::vector<SKitMorphTarget>& CKitActor::GetMorphSetup(uint32_t lod) {
    if (m_morphSetups.size() <= lod) m_morphSetups.resize(lod + 1);
    return m_morphSetups[lod];
}

// A stack alone is not enough: it may exist with neither skinning nor morphing switched on, which
// counts as zero deformers.
bool CKitActor::HasDeformers() const {
    for (uint32_t i = 0; i < m_nodes.size(); ++i) {
        const SKitDeformerStack* stack = GetStack(i, 0);
        if (stack != nullptr && stack->GetDeformerCount() > 0) return true;
    }
    return false;
}

// Both arrays are rebuilt from the nodes' current bind pose, so this has to run again after a node
// is added or its pose changes.
void CKitActor::ComputeBindMatrices() {
    const size_t count = m_nodes.size();
    m_bindGlobal.assign(count, SKitMatrix{});
    m_inverseBind.assign(count, SKitMatrix{});
    // Parents come before their children (the reader refuses any other order).
    for (size_t i = 0; i < count; ++i) {
        const SKitNode& node = m_nodes[i];
        const SKitMatrix local = KitComposeMatrix(node.m_position, node.m_rotation, node.m_scale);
        // Points are row vectors, so the local matrix stands on the left of the parent's global
        // one. With no rotation and unit scale, a child at x = 2 under a root at x = 3 gets a
        // global x of 5, and its inverse moves by -5. A parent placed later would still be the
        // identity here and give a wrong result without any error.
        m_bindGlobal[i] = node.m_parent < 0 ? local : KitMultiply(local, m_bindGlobal[node.m_parent]);
        m_inverseBind[i] = KitInverseAffine(m_bindGlobal[i]);
    }
}

namespace {

// Bones are indices into the actor's node list, so the mesh can only be judged against the node
// count. The reason is written only on failure.
bool MeshIsValid(const CKitMesh& mesh, uint32_t nodes, std::string& reason) {
    for (const SKitSubMesh& sub : mesh.GetSubMeshes()) {
        for (uint32_t bone : sub.m_bones) {
            if (bone >= nodes) {
                reason = "a sub-mesh names the bone " + std::to_string(bone) + " of " +
                         std::to_string(nodes) + " nodes";
                return false;
            }
        }
    }
    if (const SKitSkinningInfo* skin = mesh.GetSkin()) {
        for (const SKitInfluence& influence : skin->m_influences) {
            if (influence.m_node >= nodes) {
                reason = "an influence names the bone " + std::to_string(influence.m_node) + " of " +
                         std::to_string(nodes) + " nodes";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Stops at the first failure and leaves the reason untouched on success.
bool CKitActor::Validate(std::string& reason) const {
    const uint32_t nodes = GetNodeCount();
    // An empty list passes, since it means no sources were given; otherwise there must be one
    // entry for each node.
    if (!m_motionSources.empty() && m_motionSources.size() != nodes) {
        reason = "its motion sources are given for another number of nodes";
        return false;
    }
    for (uint16_t source : m_motionSources) {
        // 65535 marks a node without a source, so it is let through before the range test. With 40
        // nodes, 39 passes and 40 fails.
        if (source != 65535 && source >= nodes) {
            reason = "a motion source names the node index " + std::to_string(source);
            return false;
        }
    }
    for (const SKitNodeGroup& group : m_groups) {
        for (uint16_t node : group.m_nodes) {
            if (node >= nodes) {
                reason = "node group '" + group.m_name + "' names the node index " + std::to_string(node);
                return false;
            }
        }
    }
    for (const SKitNode& node : m_nodes) {
        for (const SKitNodeLod& lod : node.m_lods) {
            // MeshIsValid has already filled in the reason when either mesh fails.
            if ((lod.m_mesh && !MeshIsValid(*lod.m_mesh, nodes, reason)) ||
                (lod.m_collisionMesh && !MeshIsValid(*lod.m_collisionMesh, nodes, reason))) {
                return false;
            }
            if (!lod.m_stack) continue;
            for (const SKitDeformerStack::SMorphEntry& entry : lod.m_stack->m_morphEntries) {
                // The order matters: each test proves the index that the next one subscripts with.
                if (entry.m_lod >= m_morphSetups.size() ||
                    entry.m_target >= m_morphSetups[entry.m_lod].size() ||
                    entry.m_deformData >= m_morphSetups[entry.m_lod][entry.m_target].m_deformDatas.size()) {
                    reason = "a morph deformer names a target it does not have";
                    return false;
                }
            }
        }
    }
    for (const std::vector<SKitMorphTarget>& setup : m_morphSetups) {
        for (const SKitMorphTarget& target : setup) {
            for (const SKitDeformData& data : target.m_deformDatas) {
                // GetMesh answers null for a node or level out of range too, so data.m_node needs
                // no test of its own.
                const CKitMesh* mesh = GetMesh(data.m_node, target.m_lod);
                if (mesh == nullptr) {
                    reason = "morph target '" + target.m_name + "' moves a mesh the actor no longer has";
                    return false;
                }
                for (uint32_t number : data.m_vertexNumbers) {
                    if (number >= mesh->GetVertexCount()) {
                        reason =
                            "morph target '" + target.m_name + "' moves the vertex " + std::to_string(number);
                        return false;
                    }
                }
            }
            for (const SKitMorphTransform& transform : target.m_transforms) {
                if (transform.m_node >= nodes) {
                    reason = "morph target '" + target.m_name + "' names the node index " +
                             std::to_string(transform.m_node);
                    return false;
                }
            }
        }
    }
    return true;
}
