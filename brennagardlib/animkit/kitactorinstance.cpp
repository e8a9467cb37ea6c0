// An instance of an actor: pose, motion playback, attachments, boxes, rays and bone palettes.
#include "brennagardlib/animkit/kitactorinstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmotion.h"

// Turns an actor's shared skeleton into a posed copy: local transforms start as the bind pose, a
// motion overwrites those of the nodes it drives, and ComputeGlobals chains them into the global
// matrices that boxes, rays, skinning and bone palettes read. A new motion or world transform
// therefore shows only after the next Update. Attached instances form a tree in which a parent
// updates its children after itself, so that they build on its fresh matrices. The actor and the
// motion are referred to, not owned, and must outlive their use here.
CKitActorInstance::CKitActorInstance(const CKitActor& actor) : m_actor(actor) {
    const uint32_t count = actor.GetNodeCount();
    m_locals.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const SKitNode& node = actor.m_nodes[i];
        m_locals[i] = {node.m_position, node.m_rotation, node.m_scale, node.m_scaleRotation};
    }
    m_subMotionOfNode.assign(count, -1);
    ComputeGlobals();
}

CKitActorInstance::~CKitActorInstance() {
    // The manager is null when the kit is not running. Both directions of each attachment are
    // undone, so no other instance keeps a pointer to this one; those that hung on it use their
    // own world transform from their next update.
    if (CKitActorManager* manager = KitGetActorManager()) manager->Remove(this);
    Detach();
    for (CKitActorInstance* other : m_attachments) other->m_attachedTo = nullptr;
}

void CKitActorInstance::Detach() {
    if (m_attachedTo == nullptr) return;
    auto& list = m_attachedTo->m_attachments;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_attachedTo = nullptr;
}

const SKitTransform& CKitActorInstance::GetLocalTransform(uint32_t node) const { return m_locals[node]; }

void CKitActorInstance::StartMotion(const CKitMotion* motion, float speed, uint32_t flags) {
    m_motion = motion;
    m_speed = speed;
    m_time = 0.0f;
    m_motionFlags = flags;
    for (uint32_t i = 0; i < m_actor.GetNodeCount(); ++i) {
        m_subMotionOfNode[i] = motion != nullptr ? motion->FindSubMotion(m_actor.m_nodes[i].m_name) : -1;
        // Nodes the motion does not drive go back to the bind pose, or they would keep the last
        // pose of the motion before. Driven nodes keep theirs until Update samples the new motion.
        if (m_subMotionOfNode[i] < 0) {
            const SKitNode& node = m_actor.m_nodes[i];
            m_locals[i] = {node.m_position, node.m_rotation, node.m_scale, node.m_scaleRotation};
        }
    }
}

void CKitActorInstance::SetWorldTransform(const SKitVec3& position, const SKitQuat& rotation,
                                          const SKitVec3& scale) {
    m_world = KitComposeMatrix(position, rotation, scale);
}

void CKitActorInstance::Update(float seconds) {
    if (m_motion != nullptr) {
        m_time += seconds * m_speed;
        const float length = m_motion->m_maxTime;
        // Wraps the time into the motion, forwards or backwards. With a length of 2, 2.5 becomes
        // 0.5; at negative speed -0.25 stays -0.25 after fmod and is lifted to 1.75. A motion
        // without length, or a time that is not finite, restarts at 0.
        if (length > 0.0f && std::isfinite(m_time)) {
            m_time = std::fmod(m_time, length);
            if (m_time < 0.0f) m_time += length;
        } else {
            m_time = 0.0f;
        }
        for (uint32_t i = 0; i < m_actor.GetNodeCount(); ++i) {
            if (m_subMotionOfNode[i] >= 0)
                m_locals[i] = m_motion->Sample(static_cast<size_t>(m_subMotionOfNode[i]), m_time);
        }
    }
    ComputeGlobals();
    // This comes after ComputeGlobals because an attached instance takes this one's node matrix as
    // its base.
    for (CKitActorInstance* other : m_attachments) other->Update(seconds);
}

void CKitActorInstance::ComputeGlobals() {
    const uint32_t count = m_actor.GetNodeCount();
    m_globals.resize(count);
    // The base stands in for the parent of root nodes: the carrying node's global matrix while
    // attached, otherwise the world transform.
    const SKitMatrix& base = m_attachedTo != nullptr ? m_attachedTo->m_globals[m_attachedNode] : m_world;
    for (uint32_t i = 0; i < count; ++i) {
        const SKitTransform& t = m_locals[i];
        const SKitMatrix local = KitComposeMatrix(t.m_position, t.m_rotation, t.m_scale);
        const int32_t parent = m_actor.m_nodes[i].m_parent;
        // Parents have lower indexes than their children, so the parent's matrix is already this
        // pass's. The local matrix is the left factor, as points are transformed by it first.
        m_globals[i] = KitMultiply(local, parent < 0 ? base : m_globals[parent]);
    }
}

bool CKitActorInstance::Attach(CKitActorInstance& other, uint32_t node) {
    // If A carries B, B.Attach(A) fails: the walk up from B meets A. Such a loop would make Update
    // call itself without end.
    if (node >= m_actor.GetNodeCount() || &other == this) return false;
    // No cycle: this instance may not hang below the other.
    for (const CKitActorInstance* up = m_attachedTo; up != nullptr; up = up->m_attachedTo) {
        if (up == &other) return false;
    }
    // The old link is cut only after the tests, so a refused call changes nothing. Cutting it
    // first also keeps an instance from being listed twice when it is hung on the same parent
    // again.
    other.Detach();
    other.m_attachedTo = this;
    other.m_attachedNode = node;
    m_attachments.push_back(&other);
    other.ComputeGlobals();
    return true;
}

SKitVec3 CKitActorInstance::GetSkinnedPosition(uint32_t node, uint32_t vertex) const {
    // The node must have a mesh at level 0 and the vertex must be within it; neither is tested
    // here.
    const CKitMesh* mesh = m_actor.GetMesh(node, 0);
    const SKitVec3 p = mesh->GetPosition(vertex);
    const SKitSkinningInfo* skin = mesh->GetSkin();
    const std::vector<SKitMatrix>& inverseBind = m_actor.GetInverseBindMatrices();
    if (skin != nullptr) {
        // Influences are stored per original vertex, so the mesh's vertex number is translated
        // before the lookup.
        const uint32_t original = mesh->GetOriginalVertex(vertex);
        if (original < skin->m_vertices.size() && skin->m_vertices[original].m_count > 0) {
            const SKitSkinningInfo::SVertex& run = skin->m_vertices[original];
            SKitVec3 sum;
            float total = 0.0f;
            for (uint32_t i = 0; i < run.m_count; ++i) {
                const SKitInfluence& influence = skin->m_influences[run.m_first + i];
                // The inverse bind matrix takes the point into the bone's space and the global
                // matrix places it with the current pose. Weights 0.75 and 0.25 on moved x values
                // 4 and 8 give 3 + 2 = 5.
                const SKitVec3 moved = KitTransformPoint(KitTransformPoint(p, inverseBind[influence.m_node]),
                                                         m_globals[influence.m_node]);
                sum = {sum.x + moved.x * influence.m_weight, sum.y + moved.y * influence.m_weight,
                       sum.z + moved.z * influence.m_weight};
                total += influence.m_weight;
            }
            if (total > 0.0f) return sum;
        }
    }
    // Meshes without a skin, and vertices without influences or with no positive total weight,
    // move rigidly with their node.
    return KitTransformPoint(p, m_globals[node]);
}

SKitBox CKitActorInstance::CalcBoundingBox(bool meshes, uint32_t lod) const {
    SKitBox box;
    for (uint32_t i = 0; i < m_actor.GetNodeCount(); ++i) {
        if (!meshes) {
            if (m_actor.m_nodes[i].m_flags & SKitNode::FLAG_INCLUDE_IN_BOUNDS) {
                KitExtendBox(box, {m_globals[i].m[12], m_globals[i].m[13], m_globals[i].m[14]});
            }
            continue;
        }
        const CKitMesh* mesh = m_actor.GetMesh(i, lod);
        if (mesh == nullptr) continue;
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
            // GetSkinnedPosition reads the level 0 mesh, so vertices of other levels are moved by
            // their node's matrix alone.
            KitExtendBox(box, lod == 0 ? GetSkinnedPosition(i, v)
                                       : KitTransformPoint(mesh->GetPosition(v), m_globals[i]));
        }
    }
    return box;
}

// Möller-Trumbore: whether the ray meets the triangle ahead of its origin.
static bool RayHitsTriangle(const SKitVec3& o, const SKitVec3& d, const SKitVec3& a, const SKitVec3& b,
                            const SKitVec3& c) {
    const SKitVec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    const SKitVec3 p{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
    const float det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
    // A determinant near zero means a ray parallel to the triangle or a triangle without area. The
    // absolute value lets both faces count.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const SKitVec3 s{o.x - a.x, o.y - a.y, o.z - a.z};
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -1) along +z, the
    // determinant is -1, u and v are 0.25 and the distance is 1: a hit.
    const float u = (s.x * p.x + s.y * p.y + s.z * p.z) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const SKitVec3 q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
    const float v = (d.x * q.x + d.y * q.y + d.z * q.z) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    return (e2.x * q.x + e2.y * q.y + e2.z * q.z) * inv >= 0.0f;
}

bool CKitActorInstance::IntersectsMesh(const SKitVec3& origin, const SKitVec3& direction) const {
    for (uint32_t i = 0; i < m_actor.GetNodeCount(); ++i) {
        const CKitMesh* mesh = m_actor.GetMesh(i, 0);
        if (mesh == nullptr) continue;
        const std::vector<uint32_t>& indices = mesh->GetIndices();
        // Writing t + 2 on the left avoids the wrap of size() - 2 on an empty list, and leftover
        // indices short of a triangle are ignored. The search ends at the first hit found, which
        // need not be the nearest.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            if (RayHitsTriangle(origin, direction, GetSkinnedPosition(i, indices[t]),
                                GetSkinnedPosition(i, indices[t + 1]),
                                GetSkinnedPosition(i, indices[t + 2]))) {
                return true;
            }
        }
    }
    return false;
}

void CKitActorInstance::FillBonePalette(const std::vector<uint32_t>& bones, float* palette) const {
    const std::vector<SKitMatrix>& inverseBind = m_actor.GetInverseBindMatrices();
    for (size_t b = 0; b < bones.size(); ++b) {
        const SKitMatrix m = KitMultiply(inverseBind[bones[b]], m_globals[bones[b]]);
        // The caller provides 16 floats per listed bone, in list order: the third bone starts at
        // float 32.
        std::memcpy(palette + b * 16, m.m, sizeof(m.m));
    }
}
