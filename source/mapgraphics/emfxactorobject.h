// CEMFXActorObject: a static (not animated) instance of an actor type, drawn with the other instances of
// its type in the type's batch.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CEMFXActorType;

class CEMFXActorObject : public CGfxObject3D {
public:
    CEMFXActorObject(CGraphics* graphics, CEMFXActorType* type);
    // Leaves its type's batch and releases the texture slots it owns.
    ~CEMFXActorObject() override;

    // Joins its type's batch for this frame, so that the scene does not draw it itself; false (the scene
    // draws it) when the graphics object keeps no batches.
    bool QueueForBatch() override;
    // The type's box scaled by type scale x instance scale at the instance's position, against the
    // camera's four side planes.
    bool CheckInView(const CCamera* camera) override;
    // Draws the instance by itself with the current viewport's camera (nothing without one): per binding
    // of its type the camera, world, texture, offset and fog parameters, each pass once.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // Pick: the screen point (x, y) as a ray through the current viewport; 1.0 for a hit, -1.0 otherwise.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    float Pick(float x, float y, const CMatrix44& matrix) const;
    // The ray, re-based to run down from height 1000, against the world box: 1.0 for a hit, else -1.0.
    float IntersectRay(const CVector3& origin, const CVector3& direction) const;
    // The type's box scaled by type scale x instance scale and moved to the instance's position:
    // minimum x, y, z, maximum x, y, z.
    void GetWorldBox(float box[6]) const;

    CEMFXActorType* GetActorType() const { return m_actorType; }
    CGraphics* GetGraphics() const { return m_graphics; }
    float GetFow() const { return m_fow; }
    void SetFow(float fow) { m_fow = fow; }
    // Texture slots that replace the type's, position by position (0 keeps the type's).
    const std::vector<int32_t>& GetTextureOverrides() const { return m_textureOverrides; }
    void SetTextureOverrides(const std::vector<int32_t>& slots) { m_textureOverrides = slots; }
    bool HasTextureOffset() const { return m_hasTextureOffset; }
    const float* GetTextureOffset() const { return m_textureOffset; }
    void SetTextureOffset(const float offset[4]);
    float GetExtraScale() const { return m_extraScale; }
    void SetExtraScale(float scale) { m_extraScale = scale; }
    // Texture slots released when the instance goes.
    void AddOwnedTextureSlot(int32_t slot) { m_ownedTextureSlots.push_back(slot); }

private:
    CGraphics* m_graphics;
    CEMFXActorType* m_actorType;
    float m_fow = 1.0f;
    std::vector<int32_t> m_textureOverrides;
    bool m_hasTextureOffset = false;
    float m_textureOffset[4] = {0, 0, 0, 0};
    float m_extraScale = 1.0f;
    std::vector<int32_t> m_ownedTextureSlots;
};
