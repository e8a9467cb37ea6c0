// CEMFXAnimatedActorObject: an animated instance of an actor type, on its own clone of the type's kit actor.
// It plays the type's motions, follows the node of another instance it hangs on, fills its bone palettes
// when the kit deforms it and is drawn with the other queued instances of its type in the animated batches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CEMFXActorType;

class CEMFXAnimatedActorObject : public CGfxObject3D {
public:
    // Takes the kit instance (a clone of the type's actor) and joins the kit's actor manager; starts "idle"
    // and poses the instance at time 0.
    CEMFXAnimatedActorObject(CGraphics* graphics, CEMFXActorType* type,
                             std::unique_ptr<CKitActorInstance> instance);
    // Leaves its type's batch and the kit's manager; the kit instance goes.
    ~CEMFXAnimatedActorObject() override;

    // Shown instances count a reference of their type.
    void Show() override;
    void Hide() override;
    // Asks for drawing; the drawing itself happens in the batches.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    bool SetText(const std::string& text) override { return CGfxObject3D::SetText(text); }
    void PushTransform() override;
    bool CheckInView(const CCamera* camera) override;
    bool QueueForBatch() override;
    // Starts the type's motion of the name on this instance and those hanging on it; a name the type has
    // no motion for changes nothing. Answers whether the motion started.
    bool SetAnimation(const std::string& name, int32_t value) override;

    // Draws this instance alone with the current viewport (nothing without one).
    void DrawInstance();
    // Whether the kit instance's box is not wholly outside the camera's view.
    bool TestInCamera(const CCamera& camera) const;
    // The screen point as a ray through the current viewport, tested by IntersectRay; -1 without a viewport.
    float Pick(float x, float y, const CMatrix44& matrix) const;
    // The ray, re-based to run down from height 1000, against the instance's box grown to at least 2 units
    // on each axis, or against its meshes when the type deforms them: 1.0 for a hit, -1.0 otherwise.
    float IntersectRay(const CVector3& origin, const CVector3& direction, int32_t value, int32_t mode) const;

    // Hangs the other instance on the first node of the name; a name no node has changes nothing.
    void Attach(CEMFXAnimatedActorObject& other, const std::string& nodeName);
    void SetTextureOverride(size_t stage, int32_t slot);
    // Sets the colour entry; beyond the entries it grows them (new ones white) only when asked.
    void SetColorEntry(size_t index, const CColor& color, bool grow);
    void SetCustomColors(const float offset[2], const float scale[2]);
    // Poses the instance at time 0 and measures its box from its meshes (precise) or its nodes.
    void RefreshBounds(bool precise);
    // Per binding of the type, per bone of its list: the bone's inverse bind matrix times its current
    // global matrix.
    void FillBonePalettes();

    // The step before the kit's update of this instance: the transform reaches the kit instance.
    void BeforeKitUpdate() { PushTransform(); }
    // The kit's drawing step: the bone palettes of the current pose, and the box where the instance now
    // stands (from its nodes, or from its meshes when a refresh waits).
    void OnKitRender();
    // Whether the kit should advance and deform the instance: shown and its kit visibility flag set.
    bool IsKitVisible() const { return m_shown && m_kitVisible; }
    void SetKitVisible(bool visible) { m_kitVisible = visible; }
    void RequestRefresh() { m_refreshPending = true; }

    CEMFXActorType* GetActorType() const { return m_actorType; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CKitActorInstance& GetKitInstance() const { return *m_instance; }
    const std::vector<float>& GetBonePalette(size_t binding) const { return m_palettes[binding]; }
    void SetOwnScale(float scale) { m_ownScale = scale; }
    const std::vector<CColor>& GetColors() const { return m_colors; }
    bool HasCustomColors() const { return m_hasCustomColors; }
    const float* GetCustomColors() const { return m_customColors; }
    bool IsDrawRequested() const { return m_drawRequested; }
    float GetAnimationSpeed() const { return m_animationSpeed; }
    const std::vector<int32_t>& GetTextureOverrides() const { return m_textureOverrides; }
    float GetFow() const { return m_fow; }
    void SetFow(float fow) { m_fow = fow; }
    bool IsAttached() const { return m_attached; }
    // The objects hung on this one (Attach), in the order they came.
    const std::vector<CEMFXAnimatedActorObject*>& GetAttachedObjects() const { return m_attachedInstances; }
    const SKitBox& GetBox() const { return m_box; }

private:
    CGraphics* m_graphics;
    CEMFXActorType* m_actorType;
    std::unique_ptr<CKitActorInstance> m_instance;
    std::vector<std::vector<float>> m_palettes;
    float m_ownScale = -1.0f;
    std::vector<CColor> m_colors;
    bool m_hasCustomColors = false;
    float m_customColors[4] = {0, 0, 0, 0};
    bool m_drawRequested = false;
    bool m_kitVisible = true;
    bool m_refreshPending = false;
    float m_animationSpeed = 1.0f;
    std::vector<int32_t> m_textureOverrides;
    float m_fow = 1.0f;
    bool m_attached = false;
    // The object this one hangs on (null: none); each side leaves the other when it goes first.
    CEMFXAnimatedActorObject* m_attachedTo = nullptr;
    std::vector<CEMFXAnimatedActorObject*> m_attachedInstances;
    SKitBox m_box;
};
