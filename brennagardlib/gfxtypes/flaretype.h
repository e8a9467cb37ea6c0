// CFlareType: the point-sprite particle systems of the flareType and gunSmoke blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypelistener.h"

namespace platform {
class CRenderTexture;
class CRenderVertexBuffer;
}  // namespace platform

// One particle of a flare (52 bytes): position, velocity and point size, with the spare floats the
// simulation keeps beside them.
struct SFlareParticle {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float spare0 = 0.0f;
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float spare1[2] = {0.0f, 0.0f};
    float size = 1.0f;
    float spare2[3] = {0.0f, 0.0f, 0.0f};
};

// A flare or gun-smoke type (one class; the kind tells them apart). It holds up to 25 textures and a
// dynamic point buffer; its instances (CFlareObject) simulate their particles and hand them to the type
// to draw as point sprites, split into one group per texture. Textures and buffer live in the default
// pool: they are released on a device loss and made again on the reset, through the type hooks and
// through the type's own device listener. Whichever comes second finds the work done, so nothing is
// made twice.
class CFlareType : public CGfxObjectType {
public:
    static constexpr int32_t MAX_TEXTURES = 25;
    // Bytes of one point of the buffer (position only).
    static constexpr uint32_t POINT_STRIDE = 12;

    // Registers the type's listener with the graphics object (null: none).
    explicit CFlareType(CGraphics* graphics);
    // Unregisters the listener and releases every device resource.
    ~CFlareType() override;

    // textureFile is a list of file names (the first 25 are used); nr is read and not used. Every key
    // marks the buffer's content stale.
    void ReadField(CParser& parser, int keyId) override;
    // Makes every texture from its file.
    void Load(CGraphics& graphics) override;
    // Releases every texture.
    void Unload(CGraphics& graphics) override;
    // Releases the particle buffer and every texture (once, however many times it is told).
    void OnLostDevice() override;
    // Makes the textures again when they were released.
    void OnResetDevice() override;
    // A new CFlareObject of this type.
    CSceneObject3D* CreateObject() override;
    // Moves the type's own particles one step, writes them to the buffer and draws them with phase 0
    // (used when a plain instance draws the type).
    void Draw(const SGfxDrawArgs& args) override;

    // Writes the particles' positions into the buffer, making it (again) when it is missing or too
    // small; nothing is written when it cannot be made or locked.
    void FillParticleBuffer(const std::vector<SFlareParticle>& particles);
    // Draws the buffer's points as sprites: the particles in as many equal groups as there are textures
    // (a remainder is not drawn), group i with texture (phase + i) mod textures, or the override when
    // given. Nothing without a buffer. The three blend states it changes are restored afterwards.
    void DrawParticles(platform::CRenderDevice* device, platform::CRenderTexture* textureOverride,
                       const std::vector<SFlareParticle>& particles, int32_t phase);

    const std::vector<std::string>& GetTextureFiles() const { return m_textureFiles; }
    int32_t GetTextureCount() const { return m_textureCount; }
    platform::CRenderTexture* GetTexture(int32_t index) const;
    platform::CRenderVertexBuffer* GetParticleBuffer() const { return m_particleBuffer; }
    int32_t GetBufferParticleCount() const { return m_bufferParticleCount; }
    int32_t GetBufferCapacity() const { return m_bufferCapacity; }
    bool IsAdditive() const { return m_additive; }
    void SetAdditive(bool additive) { m_additive = additive; }
    std::vector<SFlareParticle>& GetOwnParticles() { return m_ownParticles; }

private:
    void CreateTextures();
    void ReleaseTextures();
    void ReleaseBuffer();

    CGraphics* m_graphics = nullptr;
    CGfxTypeListener m_listener;
    int32_t m_textureCount = 0;
    std::vector<std::string> m_textureFiles;
    platform::CRenderTexture* m_textures[MAX_TEXTURES] = {};
    platform::CRenderVertexBuffer* m_particleBuffer = nullptr;
    int32_t m_bufferParticleCount = -1;
    bool m_additive = false;
    int32_t m_bufferCapacity = 0;
    // True while the textures are held (from Load to Unload or a loss).
    bool m_texturesMade = false;
    // True from a loss that released the textures until the reset that makes them again.
    bool m_restorePending = false;
    // The particles a plain instance's draw moves.
    std::vector<SFlareParticle> m_ownParticles;
};
