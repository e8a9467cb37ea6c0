// CParticleType: a fixed cloud of 100 rotating textured particles (key particleType).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypelistener.h"

namespace platform {
class CRenderTexture;
class CRenderVertexBuffer;
}  // namespace platform

// The cloud is drawn by the type for its plain instances: each draw moves every particle by its motion
// record (a record farther than 10 from the origin starts again there), turns its texture coordinates
// a little and draws it as one textured triangle. The type also keeps a point buffer in the default pool,
// released and made again with the device through the type hooks and its own listener, whichever
// comes first; it takes no part in drawing.
class CParticleType : public CGfxObjectType {
public:
    static constexpr int32_t PARTICLE_COUNT = 100;
    static constexpr int32_t MOTION_COUNT = 10000;
    static constexpr uint32_t BUFFER_BYTES = 120000;

    // The vertex of a particle's triangle: position, colour and one texture coordinate set (24 bytes).
    struct SVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    struct SParticle {
        float offset[2] = {0.0f, 0.0f};
        float position[3] = {0.0f, 0.0f, 0.0f};
        // The triangle drawn last.
        SVertex corners[3] = {};
        float size[2] = {0.0f, 0.0f};
        float angle = 0.0f;
    };
    struct SMotion {
        float position[3] = {0.0f, 0.0f, 0.0f};
        float velocity[3] = {0.0f, 0.0f, 0.0f};
    };

    // Registers the type's listener with the graphics object (null: none).
    explicit CParticleType(CGraphics* graphics);
    ~CParticleType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Makes the texture, the buffer and the motion records.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void Draw(const SGfxDrawArgs& args) override;

    const std::string& GetTextureFile() const { return m_textureFile; }
    platform::CRenderTexture* GetTexture() const { return m_texture; }
    platform::CRenderVertexBuffer* GetBuffer() const { return m_buffer; }
    const SParticle& GetParticle(int32_t index) const { return m_particles[index]; }
    SMotion& GetMotion(int32_t index) { return m_motions[index]; }

private:
    void CreateBuffer();
    void ReleaseBuffer();

    CGraphics* m_graphics = nullptr;
    CGfxTypeListener m_listener;
    std::string m_textureFile;
    platform::CRenderTexture* m_texture = nullptr;
    SParticle m_particles[PARTICLE_COUNT];
    platform::CRenderVertexBuffer* m_buffer = nullptr;
    // True from a loss that released the buffer until the reset that makes it again.
    bool m_restorePending = false;
    SMotion m_motions[MOTION_COUNT];
};
