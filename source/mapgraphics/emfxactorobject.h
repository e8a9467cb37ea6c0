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

    // Joins its type's batch for this frame; the scene does not draw it itself.
    bool QueueForBatch() override;
    // The type's box scaled by type scale x instance scale at the instance's position, against the
    // camera's four side planes.
    bool CheckInView(const CCamera* camera) override;

    CEMFXActorType* GetActorType() const { return m_actorType; }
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
