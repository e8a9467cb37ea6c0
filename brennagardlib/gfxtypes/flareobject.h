// CFlareObject: an instance of a flare or gun-smoke type, simulating its particles between draws.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/gfxtypes/flaretype.h"
#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CTextureHandler;

// A 3D instance that moves its particles by the time between two draws in one of six modes and hands
// them to its type to draw. Particles that leave their mode's range are parked out of sight and collected
// for respawning: modes 1 and 2 respawn on Emit (the animated model calls it at its effect frame),
// modes 5 and 6 by their own lifetime cycle, modes 3 and 4 send them back to the origin at once. Shown
// instances hold a reference of the type and of their texture override.
class CFlareObject : public CGfxObject3D {
public:
    // The clock the simulation reads, in seconds.
    using ClockFunction = float (*)();
    // The position a collected particle waits at.
    static constexpr float PARKED_Y = -1000.0f;

    CFlareObject(CGraphics* graphics, CFlareType* type, CTextureHandler* textures);
    ~CFlareObject() override;

    // Moves the particles, then draws them through the type.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // The type's AddRef; loads the texture override when one is named.
    void Show() override;
    // The type's Release; drops the override's cache reference.
    void Hide() override;
    // Names the texture override and looks it up in the cache; true when it is loaded there.
    bool SetText(const std::string& text) override;
    void StartAnimation(int32_t value) override;
    // Respawns the collected particles the mode-1 or mode-2 way (other modes: nothing).
    void Emit();
    // An animated model carrying the flare reached its effect frame: Emit.
    void TriggerEffect() override { Emit(); }

    // Moves every particle by the time since the last call and applies the mode's range rule.
    void Advance(float now);
    // Respawns a particle the way of the mode (-1 appends a new one).
    void Respawn(int32_t index, int32_t way);

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SetBound(float bound) { m_bound = bound; }
    void SetVisibleFraction(float fraction) { m_visibleFraction = fraction; }
    void SetLifetime(float lifetime) { m_lifetime = lifetime; }
    void SetStartTime(float start) { m_startTime = start; }
    float GetStartTime() const { return m_startTime; }
    void SetLastUpdateTime(float time) { m_lastUpdateTime = time; }
    int32_t GetTexturePhase() const { return m_texturePhase; }
    void SetTexturePhase(int32_t phase) { m_texturePhase = phase; }
    bool IsStarted() const { return m_started; }
    float GetAgeFraction() const { return m_ageFraction; }
    std::vector<SFlareParticle>& GetParticles() { return m_particles; }
    const std::set<int32_t>& GetRespawnSet() const { return m_respawn; }
    platform::CRenderTexture* GetTextureOverride() const { return m_textureOverride; }

    // The clock of every flare object (tests set their own; null restores the system's).
    static void SetClock(ClockFunction clock);
    static float Now();

private:
    // Parks the particle and collects its index.
    void Park(int32_t index);

    float m_visibleFraction = 1.0f;
    int32_t m_texturePhase = 0;
    int32_t m_mode = 0;
    float m_bound = -10.0f;
    float m_lastUpdateTime = 0.0f;
    CFlareType* m_flareType = nullptr;
    CGraphics* m_graphics = nullptr;
    CTextureHandler* m_textures = nullptr;
    bool m_started = false;
    platform::CRenderTexture* m_textureOverride = nullptr;
    std::string m_textureOverrideName;
    // The cache slot of the override while shown, -1 otherwise.
    int32_t m_textureOverrideSlot = -1;
    std::vector<SFlareParticle> m_particles;
    float m_ageFraction = 0.0f;
    float m_startTime = 0.0f;
    float m_lifetime = -1.6f;
    std::set<int32_t> m_respawn;
    CRandom m_random;
};
