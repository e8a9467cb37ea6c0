// An actor: the skeleton of named nodes with their bind pose, the nodes' meshes per geometry LOD level,
// the materials, morph targets, node groups and motion sources read from an actor file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/animkit/kitmaterial.h"
#include "brennagardlib/animkit/kitmorph.h"

class CKitMesh;

// What deforms one mesh: a skinning deformer with room for its bones, and the (morph target, deform
// data) pairs of the morph deformer.
struct SKitDeformerStack {
    bool m_skinning = false;
    uint32_t m_boneRoom = 0;
    bool m_morph = false;
    struct SMorphEntry {
        uint32_t m_lod = 0;
        uint32_t m_target = 0;
        uint32_t m_deformData = 0;
    };
    std::vector<SMorphEntry> m_morphEntries;

    int GetDeformerCount() const { return (m_skinning ? 1 : 0) + (m_morph ? 1 : 0); }
};

// The geometry of a node at one LOD level.
struct SKitNodeLod {
    std::unique_ptr<CKitMesh> m_mesh;
    std::unique_ptr<CKitMesh> m_collisionMesh;
    std::unique_ptr<SKitDeformerStack> m_stack;
    std::unique_ptr<SKitDeformerStack> m_collisionStack;

    SKitNodeLod();
    SKitNodeLod(SKitNodeLod&&) noexcept;
    SKitNodeLod& operator=(SKitNodeLod&&) noexcept;
    ~SKitNodeLod();
};

struct SKitNodeLimit {
    SKitVec3 m_translationMin, m_translationMax, m_rotationMin, m_rotationMax, m_scaleMin, m_scaleMax;
    // Bit k set when the k-th limit (translation x, y, z, rotation x, y, z, scale x, y, z) applies.
    uint16_t m_flags = 0;
};

struct SKitNode {
    enum : uint32_t { FLAG_INCLUDE_IN_BOUNDS = 1, FLAG_ATTACHMENT = 2 };
    std::string m_name;
    uint32_t m_index = 0;
    int32_t m_parent = -1;
    std::vector<uint32_t> m_children;
    uint32_t m_skeletalLodMask = 0xFFFFFFFFu;
    uint32_t m_secondLodMask = 0xFFFFFFFFu;
    uint32_t m_flags = FLAG_INCLUDE_IN_BOUNDS;
    float m_importance = 1.0f;
    // The oriented box; extents at the most negative float mean none.
    SKitMatrix m_boxOrientation;
    SKitVec3 m_boxExtents{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    SKitVec3 m_boxCentre;
    std::vector<SKitNodeLimit> m_limits;
    // Bind pose.
    SKitQuat m_rotation, m_scaleRotation;
    SKitVec3 m_position, m_scale{1, 1, 1};
    // Per geometry LOD level.
    std::vector<SKitNodeLod> m_lods;
};

struct SKitNodeGroup {
    std::string m_name;
    bool m_enabledOnDefault = true;
    std::vector<uint16_t> m_nodes;
};

class CKitActor {
public:
    CKitActor();
    ~CKitActor();

    std::string m_name = "Unnamed actor";
    std::string m_fileName;
    uint8_t m_multiplyOrder = 0;
    uint32_t m_repositioningMask = 0;
    uint32_t m_repositioningNode = 0;
    float m_retargetRootOffset = 0.0f;

    std::vector<SKitNode> m_nodes;
    std::vector<uint32_t> m_roots;
    std::vector<SKitNodeGroup> m_groups;
    // Entry i: the motion source node of node i (65535 none); empty until a chunk sets it.
    std::vector<uint16_t> m_motionSources;
    // Per geometry LOD level: the material list and the morph targets.
    std::vector<std::vector<SKitMaterial>> m_materials;
    std::vector<std::vector<SKitMorphTarget>> m_morphSetups;

    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_nodes.size()); }
    // The node of the name, -1 when none has it.
    int32_t FindNode(const std::string& name) const;
    // The node's level record, created (with the levels before it) when missing.
    SKitNodeLod& GetLod(uint32_t node, uint32_t lod);
    const CKitMesh* GetMesh(uint32_t node, uint32_t lod) const;
    const SKitDeformerStack* GetStack(uint32_t node, uint32_t lod) const;
    uint32_t GetLodCount() const { return m_lodCount; }
    void SetLodCount(uint32_t count) { m_lodCount = count; }
    // The material list of the level, created when missing.
    std::vector<SKitMaterial>& GetMaterials(uint32_t lod);
    const SKitMaterial* GetMaterial(uint32_t lod, uint32_t number) const;
    std::vector<SKitMorphTarget>& GetMorphSetup(uint32_t lod);
    // True when any node's mesh at level 0 has a deformer.
    bool HasDeformers() const;
    // Whether every node index, bone and vertex number the actor holds names what exists, now that all
    // chunks are read (a later chunk may have replaced nodes or meshes that earlier ones named). Explains a
    // failure.
    bool Validate(std::string& reason) const;
    // Each node's inverse bind matrix and its bind global matrix, computed from the bind pose.
    void ComputeBindMatrices();
    const std::vector<SKitMatrix>& GetInverseBindMatrices() const { return m_inverseBind; }
    const std::vector<SKitMatrix>& GetBindGlobalMatrices() const { return m_bindGlobal; }

private:
    uint32_t m_lodCount = 1;
    std::vector<SKitMatrix> m_inverseBind;
    std::vector<SKitMatrix> m_bindGlobal;
};
