// CMeshMaterial: one material of a loaded mesh, as the 3D pass sorts and applies it.
#pragma once

#include <cstdint>
#include <string>

class CColor;
class CGraphics;
class CTextureHandler;
struct CSceneConstants;
namespace platform {
class CRenderDevice;
}  // namespace platform

// The part the scene pass needs: a serial id from a process-wide counter (the first material gets 0),
// four texture slots (-1 empty), the effect handle (-1 none), and the technique choice and the apply that
// draws the subset. The mesh types fill in the rest when they come.
class CMeshMaterial {
public:
    CMeshMaterial();
    CMeshMaterial(const CMeshMaterial&) = delete;
    CMeshMaterial& operator=(const CMeshMaterial&) = delete;
    virtual ~CMeshMaterial() = default;

    // Picks the effect's first valid technique.
    virtual void SelectTechnique();
    // Picks the technique of that name.
    virtual void SetTechniqueByName(const std::string& name);
    // Sets the material's state and textures and draws its subset with the scene constants and the
    // object's colour; the base sets texture 0 and draws nothing.
    virtual void Apply(CGraphics* graphics, platform::CRenderDevice* device, CTextureHandler& textures,
                       const CSceneConstants& constants, const CColor& color, uint8_t colorMode);

    int32_t GetSerialId() const { return m_serialId; }
    int32_t GetTextureSlot(int32_t index) const {
        return index >= 0 && index < 4 ? m_textureSlots[index] : -1;
    }
    void SetTextureSlot(int32_t index, int32_t slot) {
        if (index >= 0 && index < 4) m_textureSlots[index] = slot;
    }
    int32_t GetEffectHandle() const { return m_effectHandle; }
    void SetEffectHandle(int32_t handle) { m_effectHandle = handle; }

protected:
    int32_t m_serialId = 0;
    int32_t m_effectHandle = -1;
    int32_t m_textureSlots[4] = {-1, -1, -1, -1};
};
