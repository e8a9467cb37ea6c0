/*
 * Moves a flare's particles by the time elapsed between draws and passes them to its type, which
 * fills a vertex buffer and renders them. Draw reads the clock, runs Advance, and then draws.
 * Particles that leave the range of modes 1, 2, 5 and 6 go through Park into the respawn set. Emit
 * empties that set in modes 1 and 2, and the lifetime cycle at the end of Draw does so in modes 5
 * and 6.
 */
#include "brennagardlib/gfxtypes/flareobject.h"

#include <cmath>
#include <cstdlib>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/clock.h"

namespace {

// The number of flare objects made so far: each seeds its generator with its place in that count.
int32_t g_flareObjectCount = 0;

// The division is done in double and narrowed afterwards, because a raw counter can exceed what a
// float holds exactly. A failed query or a zero frequency gives 0.
float SystemSeconds() {
    int64_t frequency = 0;
    int64_t counter = 0;
    if (!platform::QueryCounterFrequency(frequency) || frequency <= 0 || !platform::QueryCounter(counter)) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(counter) / static_cast<double>(frequency));
}

CFlareObject::ClockFunction g_clock = &SystemSeconds;

// A draw of the C library generator in [0, 1].
float LibraryDraw() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }

}  // namespace

void CFlareObject::SetClock(ClockFunction clock) { g_clock = clock != nullptr ? clock : &SystemSeconds; }

float CFlareObject::Now() { return g_clock(); }

CFlareObject::CFlareObject(CGraphics* graphics, CFlareType* type, CTextureHandler* textures)
    : CGfxObject3D(type), m_flareType(type), m_graphics(graphics), m_textures(textures) {
    // Both times start at the present; from 0, the first Advance would move the particles by the
    // clock's whole reading in one step.
    m_lastUpdateTime = Now();
    m_startTime = m_lastUpdateTime;
    m_random.Seed(++g_flareObjectCount);
}

CFlareObject::~CFlareObject() {
    if (m_shown) Hide();
}

void CFlareObject::Show() {
    // A second Show must not add another type reference, since Hide gives back just one.
    if (m_shown) return;
    m_flareType->AddRef();
    if (!m_textureOverrideName.empty() && m_textures != nullptr) {
        m_textureOverrideSlot = m_textures->LoadTexture(m_textureOverrideName, true, false);
        m_textureOverride = m_textures->GetTexture(m_textureOverrideSlot);
    }
    m_shown = true;
}

void CFlareObject::Hide() {
    if (!m_shown) return;
    m_flareType->Release();
    if (m_textureOverrideSlot != -1 && m_textures != nullptr) {
        m_textures->ReleaseTexture(m_textureOverrideSlot);
        m_textureOverride = nullptr;
    }
    m_textureOverrideSlot = -1;
    m_shown = false;
}

bool CFlareObject::SetText(const std::string& text) {
    m_textureOverrideName = text;
    m_textureOverride = m_textures != nullptr ? m_textures->FindTexture(text) : nullptr;
    return m_textureOverride != nullptr;
}

void CFlareObject::StartAnimation(int32_t) { m_started = true; }

// The zero velocity keeps the particle at PARKED_Y. That height is itself outside the limits of
// modes 1, 5 and 6, so later Advance calls park it again, and the set still holds its index once.
void CFlareObject::Park(int32_t index) {
    SFlareParticle& particle = m_particles[static_cast<size_t>(index)];
    particle.position[0] = 0.0f;
    particle.position[1] = PARKED_Y;
    particle.position[2] = 0.0f;
    for (float& component : particle.velocity) component = 0.0f;
    m_respawn.insert(index);
}

void CFlareObject::Advance(float now) {
    const float dt = now - m_lastUpdateTime;
    m_lastUpdateTime = now;
    const int32_t count = static_cast<int32_t>(m_particles.size());
    for (int32_t i = 0; i < count; ++i) {
        SFlareParticle& particle = m_particles[static_cast<size_t>(i)];
        float* p = particle.position;
        for (int axis = 0; axis < 3; ++axis) p[axis] += particle.velocity[axis] * dt;
        const float x = std::fabs(p[0]), y = std::fabs(p[1]), z = std::fabs(p[2]);
        switch (m_mode) {
            case 1:
                if (x > 2.0f || y > 0.8f || z > 0.5f) Park(i);
                break;
            case 2:
                if (x > m_bound || y > m_bound || z > m_bound) Park(i);
                break;
            case 3:
                // Signed coordinates are compared here, so only the positive side has a limit.
                // With a bound of 10 a particle returns to the origin past 0.5 in x or z, or past
                // 10 in y. A bound of 0 or less switches the limit off.
                if (m_bound > 0.0f && (p[0] > m_bound * 0.05f || p[1] > m_bound || p[2] > m_bound * 0.05f)) {
                    p[0] = p[1] = p[2] = 0.0f;
                }
                break;
            case 4:
                if (m_bound > 0.0f && (x > m_bound * 0.02f || y > m_bound || z > m_bound * 0.02f)) {
                    p[0] = p[1] = p[2] = 0.0f;
                }
                break;
            case 5:
            case 6:
                if (x > 0.3f || y > 0.3f || z > 0.3f) Park(i);
                break;
            default:
                break;
        }
    }
    if (m_mode == 4) {
        // The visible fraction hides the particles past it below the map.
        for (int32_t i = 0; i < count; ++i) {
            // With 10 particles and a fraction of 0.5, indices 6 to 9 are hidden and index 5 still
            // shows. This runs after the range rule, which would otherwise send them back to the
            // origin at once.
            if (static_cast<float>(i) > m_visibleFraction * static_cast<float>(count)) {
                m_particles[static_cast<size_t>(i)].position[1] = -10000.0f;
            }
        }
    }
    if (m_mode == 3 || m_mode == 4) {
        // The phase advances ten steps a second. The remainder is negative while the start time
        // lies ahead of now, so the next line shifts it into 0 to MAX_TEXTURES - 1.
        m_texturePhase =
            static_cast<int32_t>(std::trunc((now - m_startTime) * 10.0f)) % CFlareType::MAX_TEXTURES;
        if (m_texturePhase < 0) m_texturePhase += CFlareType::MAX_TEXTURES;
    }
}

void CFlareObject::Respawn(int32_t index, int32_t way) {
    if (index == -1) {
        // The append must come before the reference below is taken, as growing the vector can move
        // its elements.
        m_particles.emplace_back();
        index = static_cast<int32_t>(m_particles.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int32_t>(m_particles.size())) return;
    SFlareParticle& particle = m_particles[static_cast<size_t>(index)];
    // u: the instance's generator in [0, 1).
    const auto u = [this]() { return static_cast<float>(m_random.NextUInt() / 2147483648.0); };
    switch (way) {
        case 1:
            for (float& coordinate : particle.position) coordinate = 0.0f;
            // The uneven offset makes most particles drift towards positive x: the speed runs from
            // -0.66 to 1.54.
            particle.velocity[0] = (u() - 0.3f) * 2.2f;
            particle.velocity[1] = (u() - 0.3f) * 0.3f;
            particle.velocity[2] = (u() - 0.5f) * 0.3f;
            particle.size = 1.0f;
            break;
        case 2:
            for (float& coordinate : particle.position) coordinate = (LibraryDraw() - 0.5f) * 0.4f;
            particle.velocity[0] = (LibraryDraw() - 0.2f) * 0.36f;
            particle.velocity[1] = (LibraryDraw() - 0.5f) * 0.36f;
            particle.velocity[2] = (LibraryDraw() - 0.5f) * 0.36f;
            particle.size = 2.0f;
            break;
        // Modes 5 and 6 arrive here: the particles start at the origin and move along x alone.
        default:
            for (float& coordinate : particle.position) coordinate = 0.0f;
            particle.velocity[0] = (u() - 0.3f) * 2.2f;
            particle.velocity[1] = 0.0f;
            particle.velocity[2] = 0.0f;
            particle.size = 1.0f;
            break;
    }
}

void CFlareObject::Emit() {
    if (m_mode != 1 && m_mode != 2) return;
    // Respawn leaves the set untouched, which keeps this loop valid; the set is cleared only
    // afterwards.
    for (int32_t index : m_respawn) Respawn(index, m_mode);
    m_respawn.clear();
}

void CFlareObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&, float,
                        int32_t, int32_t) {
    Update();
    const float now = Now();
    const float d = now - m_startTime;
    m_ageFraction = d / m_lifetime;
    Advance(now);
    if (m_particles.empty()) return;
    if (device == nullptr && graphics != nullptr) device = graphics->GetDevice();
    // The buffer belongs to the type and is refilled by each instance, so the draw has to follow
    // its own fill directly.
    m_flareType->FillParticleBuffer(m_particles);
    m_flareType->DrawParticles(device, m_textureOverride, m_particles, m_texturePhase);
    if ((m_mode != 5 && m_mode != 6) || m_lifetime <= 0.0f) return;
    // With a lifetime of 2, all particles are parked from 1.2 seconds on, and past 2 seconds they
    // respawn. Parking runs first in that last draw too, so the set then holds every index.
    if (d > m_lifetime * 0.6f) {
        for (int32_t i = 0; i < static_cast<int32_t>(m_particles.size()); ++i) Park(i);
    }
    if (d > m_lifetime) {
        // The new start lies up to 1.5 seconds ahead, which lengthens the next cycle by a random
        // amount and keeps instances from pulsing in step.
        m_startTime = now + 1.5f * static_cast<float>(m_random.NextUInt() / 2147483648.0);
        for (int32_t index : m_respawn) Respawn(index, m_mode);
        m_respawn.clear();
    }
}
