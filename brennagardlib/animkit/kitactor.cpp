// An actor: skeleton, meshes per LOD level, materials and morph targets.
#include "brennagardlib/animkit/kitactor.h"

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"

SKitNodeLod::SKitNodeLod() = default;
SKitNodeLod::SKitNodeLod(SKitNodeLod&&) noexcept = default;
SKitNodeLod& SKitNodeLod::operator=(SKitNodeLod&&) noexcept = default;
SKitNodeLod::~SKitNodeLod() = default;

CKitActor::CKitActor() = default;
CKitActor::~CKitActor() = default;

int32_t CKitActor::FindNode(const std::string& name) const {
    for (const SKitNode& node : m_nodes) {
        if (node.m_name == name) return static_cast<int32_t>(node.m_index);
    }
    return -1;
}

SKitNodeLod& CKitActor::GetLod(uint32_t node, uint32_t lod) {
    std::vector<SKitNodeLod>& lods = m_nodes[node].m_lods;
    if (lods.size() <= lod) lods.resize(lod + 1);
    return lods[lod];
}

const CKitMesh* CKitActor::GetMesh(uint32_t node, uint32_t lod) const {
    if (node >= m_nodes.size() || m_nodes[node].m_lods.size() <= lod) return nullptr;
    return m_nodes[node].m_lods[lod].m_mesh.get();
}

const SKitDeformerStack* CKitActor::GetStack(uint32_t node, uint32_t lod) const {
    if (node >= m_nodes.size() || m_nodes[node].m_lods.size() <= lod) return nullptr;
    return m_nodes[node].m_lods[lod].m_stack.get();
}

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

bool CKitActor::HasDeformers() const {
    for (uint32_t i = 0; i < m_nodes.size(); ++i) {
        const SKitDeformerStack* stack = GetStack(i, 0);
        if (stack != nullptr && stack->GetDeformerCount() > 0) return true;
    }
    return false;
}

void CKitActor::ComputeBindMatrices() {
    const size_t count = m_nodes.size();
    m_bindGlobal.assign(count, SKitMatrix{});
    m_inverseBind.assign(count, SKitMatrix{});
    // Parents come before their children (the reader refuses any other order).
    for (size_t i = 0; i < count; ++i) {
        const SKitNode& node = m_nodes[i];
        const SKitMatrix local = KitComposeMatrix(node.m_position, node.m_rotation, node.m_scale);
        m_bindGlobal[i] = node.m_parent < 0 ? local : KitMultiply(local, m_bindGlobal[node.m_parent]);
        m_inverseBind[i] = KitInverseAffine(m_bindGlobal[i]);
    }
}
