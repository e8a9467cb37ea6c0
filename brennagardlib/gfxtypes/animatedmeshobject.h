// CAnimatedMeshObject: an instance of a skinned mesh, playing its own clone of the type's controller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CAnimatedMeshType;
class CAnimationController;
namespace platform {
class CRenderTexture;
}  // namespace platform

// The instance's time moves its controller; right before it draws, the type's frames are placed for it.
class CAnimatedMeshObject : public CGfxObject3D {
public:
    explicit CAnimatedMeshObject(CAnimatedMeshType* type);
    ~CAnimatedMeshObject() override;

    // Update, the type's frames placed at the instance, then the type's draw.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // The first time given starts the clock; later ones advance it by their difference.
    void SetTime(float time) override;
    float GetTime() const override { return m_lastTime; }
    // The pose value: the low 16 bits of the value.
    void SetValue(int32_t value) override { m_pose = value & 0xFFFF; }
    int32_t GetValue() const override { return m_pose; }
    // A pose (a value set) puts the current track at a quarter of its set's period per pose step; then
    // the controller moves by the pending time step and the instance's text texture becomes the type's.
    void Update() override;
    // Takes a reference on the texture of that name from the texture cache and draws it for the type's
    // "text.tga" materials; the reference taken before is given back.
    bool SetText(const std::string& name) override;
    // The frames placed at the instance, then the type's Pick along the ray in the view's space.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    platform::CRenderTexture* GetTextTexture() const { return m_textTexture; }
    // Keeps the step for the next update.
    void Advance(float timeStep) override;
    // Plays the set of that index once (set 0 on the current track, others on track 0).
    void StartAnimation(int32_t index) override;
    // Adds the registry's source of that name to the instance's controller and cross-fades to it; false
    // when the name is unknown or its sets could not be added.
    bool SetAnimation(const std::string& name, int32_t value) override;

    const CAnimationController* GetController() const { return m_controller.get(); }
    uint32_t GetCurrentTrack() const { return m_currentTrack; }

private:
    CAnimatedMeshType* m_meshType;
    float m_lastTime = -1.0f;
    float m_pendingStep = 0.0f;
    uint32_t m_currentTrack = 0;
    int32_t m_pose = -1;
    std::unique_ptr<CAnimationController> m_controller;
    int32_t m_addedSources = 0;
    // The text texture and the cache slot whose reference the instance holds (-1: none).
    platform::CRenderTexture* m_textTexture = nullptr;
    int32_t m_textSlot = -1;
};
