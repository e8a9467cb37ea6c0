/*
 * Renders particles as point sprites from one dynamic vertex buffer shared by the type and its
 * instances, and keeps the type's textures across a device loss. ReadField collects the texture
 * names and Load creates the textures. Each draw then needs FillParticleBuffer followed by
 * DrawParticles, whether an instance calls them or Draw does for the type's own particles. After a
 * loss, OnResetDevice recreates the textures, while the buffer is made again by the next fill.
 */
#include "brennagardlib/gfxtypes/flaretype.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/flareobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "flaretype";

uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

CFlareType::CFlareType(CGraphics* graphics) : m_graphics(graphics), m_listener(*this, graphics) {}

CFlareType::~CFlareType() {
    ReleaseBuffer();
    ReleaseTextures();
}

void CFlareType::ReadField(CParser& parser, int keyId) {
    typedef CFlareType F;
    // The table is built once, on the first call, and serves all flare types. Its last entry names
    // the base class explicitly, because a plain virtual call would come straight back to this
    // method.
    static const CKeyTable<F> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_BLOCK,
          [](F& f, CParser& p) {
              // A repeated block replaces the earlier names instead of adding to them.
              f.m_textureFiles.clear();
              p.ReadStringList(f.m_textureFiles);
              f.m_textureCount = static_cast<int32_t>(f.m_textureFiles.size());
          }},
         // The number of the flare is read and not used.
         {TOKEN_NR, KEY_VALUE,
          [](F&, CParser& p) {
              int32_t unused = 0;
              p.ReadInt(unused);
          }}},
        {KEY_ANY, [](F& f, CParser& p) { f.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    m_bufferParticleCount = -1;
    KEYS.Dispatch(*this, parser, keyId);
}

CRenderTexture* CFlareType::GetTexture(int32_t index) const {
    return index >= 0 && index < MAX_TEXTURES ? m_textures[index] : nullptr;
}

void CFlareType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_bufferParticleCount = -1;
    // Surplus names are only reported; CreateTextures and DrawParticles each limit the count
    // themselves, which keeps them inside the texture array.
    if (m_textureCount > MAX_TEXTURES) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Flare type " << m_name << " names " << m_textureCount << " textures; only the first "
            << MAX_TEXTURES << " are used" << std::endl;
    }
    CreateTextures();
}

void CFlareType::Unload(CGraphics&) {
    ReleaseTextures();
    // Without this, a reset after the unload would create the textures again.
    m_restorePending = false;
}

void CFlareType::OnLostDevice() {
    ReleaseBuffer();
    // A second loss before the reset stops here and leaves the pending flag set, so the textures
    // still come back.
    if (!m_texturesMade) return;
    ReleaseTextures();
    m_restorePending = true;
}

void CFlareType::OnResetDevice() {
    if (!m_restorePending) return;
    m_restorePending = false;
    CreateTextures();
}

void CFlareType::CreateTextures() {
    const int32_t count = m_textureCount < MAX_TEXTURES ? m_textureCount : MAX_TEXTURES;
    for (int32_t i = 0; i < count; ++i) {
        if (m_textures[i] != nullptr) m_textures[i]->Release();
        m_textures[i] = nullptr;
        if (m_graphics != nullptr) {
            m_textures[i] = m_graphics->GetTextureHandler().CreateUncachedTexture(m_textureFiles[i]);
        }
    }
    // Records that creation was attempted, not that it succeeded: a slot may still be null.
    m_texturesMade = true;
}

void CFlareType::ReleaseTextures() {
    for (CRenderTexture*& texture : m_textures) {
        if (texture != nullptr) texture->Release();
        texture = nullptr;
    }
    m_texturesMade = false;
}

void CFlareType::ReleaseBuffer() {
    if (m_particleBuffer != nullptr) m_particleBuffer->Release();
    m_particleBuffer = nullptr;
    // Capacity and pointer are cleared together, since a fill compares the capacity to decide
    // whether the buffer can be reused.
    m_bufferCapacity = 0;
}

CSceneObject3D* CFlareType::CreateObject() {
    return new CFlareObject(m_graphics, this,
                            m_graphics != nullptr ? &m_graphics->GetTextureHandler() : nullptr);
}

void CFlareType::FillParticleBuffer(const std::vector<SFlareParticle>& particles) {
    const int32_t count = static_cast<int32_t>(particles.size());
    // The buffer grows but never shrinks: after a fill of 40 particles, one of 25 reuses it and
    // one of 60 replaces it.
    if (m_particleBuffer != nullptr && m_bufferCapacity < count) ReleaseBuffer();
    CRenderDevice* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr;
    if (m_particleBuffer == nullptr) {
        if (device == nullptr || count == 0) return;
        if (RenderFailed(device->CreateVertexBuffer(static_cast<uint32_t>(count) * POINT_STRIDE,
                                                    USAGE_DYNAMIC | USAGE_WRITEONLY, FVF_XYZ, POOL_DEFAULT,
                                                    &m_particleBuffer))) {
            // With no buffer DrawParticles does nothing, and the next fill tries to create one
            // again.
            m_particleBuffer = nullptr;
            return;
        }
        m_bufferCapacity = count;
    }
    void* data = nullptr;
    // Discarding hands out fresh memory, so the points of an instance drawn just before stay
    // intact while the device may still be reading them.
    if (RenderFailed(m_particleBuffer->Lock(0, 0, &data, LOCK_DISCARD)) || data == nullptr) return;
    float* points = static_cast<float*>(data);
    for (const SFlareParticle& particle : particles) {
        *points++ = particle.position[0];
        *points++ = particle.position[1];
        *points++ = particle.position[2];
    }
    m_particleBuffer->Unlock();
    m_bufferParticleCount = count;
}

void CFlareType::DrawParticles(CRenderDevice* device, CRenderTexture* textureOverride,
                               const std::vector<SFlareParticle>& particles, int32_t phase) {
    // This return must stay ahead of the state changes, which are undone only at the end of the
    // method.
    if (m_particleBuffer == nullptr || device == nullptr) return;
    const uint32_t zWrite = device->GetRenderState(RS_ZWRITEENABLE);
    const uint32_t blending = device->GetRenderState(RS_ALPHABLENDENABLE);
    const uint32_t destBlend = device->GetRenderState(RS_DESTBLEND);
    device->SetRenderState(RS_ZWRITEENABLE, 0);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    // BLEND_ONE keeps the background at full weight, while BLEND_INVSRCCOLOR dims it where the
    // particle is bright. The source factor is left as the caller set it.
    device->SetRenderState(RS_DESTBLEND, m_additive ? BLEND_INVSRCCOLOR : BLEND_ONE);
    device->SetRenderState(RS_POINTSPRITEENABLE, 1);
    device->SetRenderState(RS_POINTSCALEENABLE, 1);
    // Point size is a device state and not part of the vertex, so the first particle's size
    // applies to the whole batch.
    device->SetRenderState(RS_POINTSIZE, FloatBits(particles.empty() ? 3.0f : particles.front().size));
    device->SetRenderState(RS_POINTSIZE_MIN, FloatBits(0.0f));
    // The three factors shrink points with distance: the scale is sqrt(1/2), about 0.71, at the
    // eye and sqrt(1/6), about 0.41, at distance 1.
    device->SetRenderState(RS_POINTSCALE_A, FloatBits(2.0f));
    device->SetRenderState(RS_POINTSCALE_B, FloatBits(2.0f));
    device->SetRenderState(RS_POINTSCALE_C, FloatBits(2.0f));
    device->SetStreamSource(0, m_particleBuffer, 0, POINT_STRIDE);
    device->SetFVF(FVF_XYZ);
    // Without textures the particles make one untextured group.
    const int32_t textures = m_textureCount < MAX_TEXTURES ? m_textureCount : MAX_TEXTURES;
    const int32_t groups = textures > 0 ? textures : 1;
    // Ten particles over three textures give groups of 3 starting at 0, 3 and 6; the remainder
    // belongs to no group.
    const int32_t perGroup = static_cast<int32_t>(particles.size()) / groups;
    for (int32_t i = 0; i < groups && perGroup > 0; ++i) {
        CRenderTexture* texture = textureOverride;
        // The phase may exceed the number of textures or be negative. With 4 textures, phase 5 and
        // group 1 pick texture 2, and phase -3 with group 0 picks texture 1.
        if (texture == nullptr && textures > 0)
            texture = m_textures[((phase + i) % textures + textures) % textures];
        device->SetTexture(0, texture);
        device->DrawPrimitive(PT_POINTLIST, static_cast<uint32_t>(i * perGroup),
                              static_cast<uint32_t>(perGroup));
    }
    // The two point states are switched off whatever they were before; the next three get their
    // saved values back.
    device->SetRenderState(RS_POINTSPRITEENABLE, 0);
    device->SetRenderState(RS_POINTSCALEENABLE, 0);
    device->SetRenderState(RS_ZWRITEENABLE, zWrite);
    device->SetRenderState(RS_ALPHABLENDENABLE, blending);
    device->SetRenderState(RS_DESTBLEND, destBlend);
}

void CFlareType::Draw(const SGfxDrawArgs& args) {
    for (SFlareParticle& particle : m_ownParticles) {
        float distance = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            // The velocity is a distance per draw here, with no time factor. At 3 along x, the
            // 34th draw reaches 102 and returns the particle to the origin, from where it sets off
            // again at the same velocity.
            particle.position[axis] += particle.velocity[axis];
            distance += particle.position[axis] * particle.position[axis];
        }
        if (std::sqrt(distance) > 100.0f) {
            for (float& coordinate : particle.position) coordinate = 0.0f;
        }
    }
    FillParticleBuffer(m_ownParticles);
    DrawParticles(args.m_device, nullptr, m_ownParticles, 0);
}
