// An instance of an actor: a clone that shares the actor's data and has its own pose, motion, place in the
// world and attachments. It plays a motion, computes the nodes' global matrices, measures its box, tests
// rays and fills the bone palettes of skinned drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

struct SKitTransform;

class CKitActorInstance {
public:
    enum : uint32_t { MOTION_RETARGET = 0x80 };

    explicit CKitActorInstance(const CKitActor& actor);
    ~CKitActorInstance();
    CKitActorInstance(const CKitActorInstance&) = delete;
    CKitActorInstance& operator=(const CKitActorInstance&) = delete;

    const CKitActor& GetActor() const { return m_actor; }
    // The object that owns this instance (the drawing side's), or null.
    void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }

    // Whether the kit's update callback found the instance visible this frame (true until it says).
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // Starts the motion from its beginning at the speed, looping; null stops playing (bind pose).
    void StartMotion(const CKitMotion* motion, float speed = 1.0f, uint32_t flags = 0);
    const CKitMotion* GetMotion() const { return m_motion; }
    float GetMotionTime() const { return m_time; }
    uint32_t GetMotionFlags() const { return m_motionFlags; }
    float GetSpeed() const { return m_speed; }

    // Where the instance stands: applied to its root nodes (ignored while attached).
    void SetWorldTransform(const SKitVec3& position, const SKitQuat& rotation, const SKitVec3& scale);
    // Moves the motion on by the seconds (times its speed) and recomputes the pose, then updates the
    // instances attached to it.
    void Update(float seconds);
    // Hangs the other instance on the node; it then follows the node. False for a node it does not have.
    bool Attach(CKitActorInstance& other, uint32_t node);
    CKitActorInstance* GetAttachedTo() const { return m_attachedTo; }
    const std::vector<CKitActorInstance*>& GetAttachments() const { return m_attachments; }

    const SKitMatrix& GetGlobalMatrix(uint32_t node) const { return m_globals[node]; }
    const SKitTransform& GetLocalTransform(uint32_t node) const;
    // The box of the node positions (included nodes only) or of the skinned mesh vertices at the level.
    SKitBox CalcBoundingBox(bool meshes, uint32_t lod = 0) const;
    // Whether the ray (origin, direction) hits a triangle of the skinned meshes at level 0.
    bool IntersectsMesh(const SKitVec3& origin, const SKitVec3& direction) const;
    // For each bone of the list, 16 floats: its inverse bind matrix times its current global matrix.
    void FillBonePalette(const std::vector<uint32_t>& bones, float* palette) const;
    // The vertex of the node's mesh at level 0 as the current pose deforms it.
    SKitVec3 GetSkinnedPosition(uint32_t node, uint32_t vertex) const;

private:
    void ComputeGlobals();
    void Detach();

    const CKitActor& m_actor;
    void* m_owner = nullptr;
    bool m_visible = true;
    const CKitMotion* m_motion = nullptr;
    // Per node the submotion index that drives it, -1 for none.
    std::vector<int32_t> m_subMotionOfNode;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    uint32_t m_motionFlags = 0;
    std::vector<SKitTransform> m_locals;
    std::vector<SKitMatrix> m_globals;
    SKitMatrix m_world;
    CKitActorInstance* m_attachedTo = nullptr;
    uint32_t m_attachedNode = 0;
    std::vector<CKitActorInstance*> m_attachments;
};
