/*
 * Animates and draws a fixed set of small textured triangles that drift away from the origin and
 * start again. Load creates the texture and the vertex buffer and picks random velocities; each
 * Draw then moves every particle one step and submits its corners from memory. Motion is counted
 * in draws, not in time, so its speed follows the frame rate. OnLostDevice and OnResetDevice
 * release the buffer and make it again around a device reset.
 */
#include "brennagardlib/gfxtypes/particletype.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"

using namespace platform;

namespace {

// Render states are passed as 32-bit integers, and the device reads some of them as float bit
// patterns. A plain cast would turn 1.0 into 1 instead of 0x3F800000.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A draw of the C library generator in [0, 1].
float LibraryDraw() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }

// The angles of a particle's three corners past its own angle.
const float CORNER_ANGLES[3] = {1.5707964f, 3.6651925f, 5.7595888f};

}  // namespace

CParticleType::CParticleType(CGraphics* graphics) : m_graphics(graphics), m_listener(*this, graphics) {}

CParticleType::~CParticleType() {
    ReleaseBuffer();
    if (m_texture != nullptr) m_texture->Release();
}

void CParticleType::ReadField(CParser& parser, int keyId) {
    // The keys of the object type come after the particle's own.
    static constexpr SRecordField FIELDS[] = {RecordField<&CParticleType::m_textureFile>(TOKEN_TEXTURE_FILE)};
    if (!ReadRecordField(parser, keyId, *this, RecordTable(FIELDS))) CGfxObjectType::ReadField(parser, keyId);
}

void CParticleType::Load(CGraphics& graphics) {
    // Kept because CreateBuffer takes its device from here, both below and later from
    // OnResetDevice.
    m_graphics = &graphics;
    if (m_texture != nullptr) m_texture->Release();
    m_texture = graphics.GetTextureHandler().CreateUncachedTexture(m_textureFile);
    CreateBuffer();
    for (SMotion& motion : m_motions) {
        // One draw serves all three axes, so x and z get equal speeds from -0.05 to 0.05 and y
        // gets 0 to 0.1. For example, 0.75 gives (0.025, 0.075, 0.025).
        const float r = LibraryDraw();
        motion.velocity[0] = r * 0.1f - 0.05f;
        motion.velocity[1] = r * 0.1f;
        motion.velocity[2] = r * 0.1f - 0.05f;
    }
}

void CParticleType::Unload(CGraphics&) {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    ReleaseBuffer();
    // Without this, a device reset after unloading would create a buffer for a type no longer in
    // use.
    m_restorePending = false;
}

// Resources in the default pool must be released before the device can be reset. Only a type that
// held a buffer asks for a new one, so unloaded types stay without.
void CParticleType::OnLostDevice() {
    if (m_buffer == nullptr) return;
    ReleaseBuffer();
    m_restorePending = true;
}

void CParticleType::OnResetDevice() {
    if (!m_restorePending) return;
    m_restorePending = false;
    CreateBuffer();
}

void CParticleType::CreateBuffer() {
    // Releasing first lets this be called repeatedly without leaking. With no device, or when
    // creation fails, the buffer stays null.
    ReleaseBuffer();
    CRenderDevice* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr;
    if (device == nullptr) return;
    if (RenderFailed(device->CreateVertexBuffer(BUFFER_BYTES, USAGE_DYNAMIC | USAGE_WRITEONLY,
                                                FVF_XYZ | FVF_DIFFUSE, POOL_DEFAULT, &m_buffer))) {
        m_buffer = nullptr;
    }
}

void CParticleType::ReleaseBuffer() {
    if (m_buffer != nullptr) m_buffer->Release();
    m_buffer = nullptr;
}

void CParticleType::Draw(const SGfxDrawArgs& args) {
    CRenderDevice* device = args.m_device;
    if (device == nullptr && m_graphics != nullptr) device = m_graphics->GetDevice();
    if (device == nullptr) return;
    for (int32_t i = 0; i < PARTICLE_COUNT; ++i) {
        SParticle& particle = m_particles[i];
        if (particle.offset[0] > 40.0f) {
            particle.offset[0] = 0.0f;
            particle.offset[1] = 0.0f;
        }
        particle.size[0] = 10.0f;
        particle.size[1] = 10.0f;
    }
    for (int32_t i = 0; i < PARTICLE_COUNT; ++i) {
        SMotion& motion = m_motions[i];
        // The two results are dropped, but the calls still advance the shared library generator,
        // so removing them would change later random numbers elsewhere.
        std::rand();
        std::rand();
        float distance = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            motion.position[axis] += motion.velocity[axis];
            distance += motion.position[axis] * motion.position[axis];
        }
        // The position is copied before the range test, so a particle is still drawn once past the
        // limit and restarts from the origin on the next draw. The limit is a squared length, 10
        // units; at velocity (0.025, 0.075, 0.025) it is passed after about 121 draws from the
        // origin.
        for (int axis = 0; axis < 3; ++axis) m_particles[i].position[axis] = motion.position[axis];
        if (distance > 100.0f) {
            for (float& coordinate : motion.position) coordinate = 0.0f;
        }
    }
    device->SetTexture(0, m_texture);
    // Without depth writes the particles do not hide one another, and a destination factor of one
    // adds them to what is already drawn.
    device->SetRenderState(RS_ZWRITEENABLE, 0);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_DESTBLEND, BLEND_ONE);
    device->SetRenderState(RS_POINTSPRITEENABLE, 1);
    device->SetRenderState(RS_POINTSCALEENABLE, 1);
    device->SetRenderState(RS_POINTSIZE, FloatBits(10.08f));
    device->SetRenderState(RS_POINTSIZE_MIN, FloatBits(0.0f));
    device->SetRenderState(RS_POINTSCALE_A, FloatBits(0.0f));
    device->SetRenderState(RS_POINTSCALE_B, FloatBits(0.0f));
    device->SetRenderState(RS_POINTSCALE_C, FloatBits(1.0f));
    // Must match SVertex as filled below: three position floats, a colour and one pair of texture
    // coordinates.
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
    for (SParticle& particle : m_particles) {
        particle.angle += 0.01f;
        // The triangle's corners lie around the particle's position at its size; its texture
        // coordinates turn with its angle.
        const float* p = particle.position;
        // The size is set to 10 above on each draw, so the radius is 0.5.
        const float radius = particle.size[0] * 0.05f;
        for (int k = 0; k < 3; ++k) {
            // The corner angles are 90, 210 and 330 degrees. The first corner lies at (x, y +
            // 0.5), and at particle angle 0 its texture coordinates are (0.5, 1); adding 1 and
            // halving brings sine and cosine into 0 to 1.
            const float a = particle.angle + CORNER_ANGLES[k];
            particle.corners[k] = {p[0] + std::cos(CORNER_ANGLES[k]) * radius,
                                   p[1] + std::sin(CORNER_ANGLES[k]) * radius,
                                   p[2],
                                   0xFFFFFFFFu,
                                   (std::cos(a) + 1.0f) / 2.0f,
                                   (std::sin(a) + 1.0f) / 2.0f};
        }
        device->DrawPrimitiveUP(PT_TRIANGLEFAN, 1, particle.corners, sizeof(SVertex));
    }
    // Alpha blending stays on and the destination factor stays at one, so whatever draws next must
    // set the blending it needs.
    device->SetRenderState(RS_POINTSPRITEENABLE, 0);
    device->SetRenderState(RS_POINTSCALEENABLE, 0);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
}
