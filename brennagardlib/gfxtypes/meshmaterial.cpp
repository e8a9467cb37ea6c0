// CMeshMaterial: the serial ids and the base technique choice and apply.
#include "brennagardlib/gfxtypes/meshmaterial.h"

#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

// Materials are made on the main thread only.
int32_t g_lastSerialId = -1;

}  // namespace

CMeshMaterial::CMeshMaterial() : m_serialId(++g_lastSerialId) {}

void CMeshMaterial::SelectTechnique() {}

void CMeshMaterial::SetTechniqueByName(const std::string&) {}

void CMeshMaterial::Apply(CGraphics*, platform::CRenderDevice* device, CTextureHandler& textures,
                          const CSceneConstants&, const CColor&, uint8_t) {
    device->SetTexture(0, m_textureSlots[0] >= 0 ? textures.GetTexture(m_textureSlots[0]) : nullptr);
}
