// CMaskedShieldType: the shield type's keys, textures, hit tests and drawing.
#include "source/mapgraphics/maskedshieldtype.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/maskedshieldobject.h"

namespace {
// Position and two texture coordinate sets.
struct SShieldVertex {
    float x, y, z;
    float u0, v0;
    float u1, v1;
};

int32_t NextPowerOfTwo(int32_t value) {
    int32_t power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

// A quad at z 1 whose top-left corner lies (x, y) pixels from the top-left corner of a picture `total`
// pixels high, in the 2D layer's frame (y grows upwards from the element's lower edge, and the edges lie
// half a pixel before the pixels they bound, as the sprites of the layer are laid); the first texture
// coordinates run 0..1 and the second 0..(size / next power of two), both from the picture's top. Laid
// from the element's upper edge downwards, as a screen's rows run, the shield stood upside down and
// above its place.
void MakeQuad(SShieldVertex out[4], float x, float y, int32_t width, int32_t height, int32_t total) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float u = width > 0 ? w / static_cast<float>(NextPowerOfTwo(width)) : 0.0f;
    const float v = height > 0 ? h / static_cast<float>(NextPowerOfTwo(height)) : 0.0f;
    const float left = x - 0.5f, right = x + w - 0.5f;
    const float top = static_cast<float>(total) - y + 0.5f, bottom = top - h;
    out[0] = SShieldVertex{left, top, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    out[1] = SShieldVertex{right, top, 1.0f, 1.0f, 0.0f, u, 0.0f};
    out[2] = SShieldVertex{left, bottom, 1.0f, 0.0f, 1.0f, 0.0f, v};
    out[3] = SShieldVertex{right, bottom, 1.0f, 1.0f, 1.0f, u, v};
}

bool TexelOpaque(platform::CRenderTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!texture || x < 0 || y < 0 || x >= width || y >= height) return false;
    return !CTextureHandler::IsTexelTransparent(texture, x, y, 1, 1);
}
}  // namespace

CMaskedShieldType::CMaskedShieldType(CGraphics* graphics, CFlagTextureMap* atlas)
    : CSpriteType(graphics), m_shieldGraphics(graphics), m_atlas(atlas) {}

CMaskedShieldType::~CMaskedShieldType() {
    if (!m_shieldGraphics) return;
    CTextureHandler& textures = m_shieldGraphics->GetTextureHandler();
    if (m_maskSlot >= 0) textures.ReleaseTexture(m_maskSlot);
    if (m_overlaySlot >= 0) textures.ReleaseTexture(m_overlaySlot);
}

void CMaskedShieldType::ReadField(CParser& parser, int keyId) {
    typedef CMaskedShieldType S;
    static const CKeyTable<S> KEYS(
        {{TOKEN_TEXTURE_FILE1, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_maskFile); }},
         {TOKEN_TEXTURE_FILE2, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_overlayFile); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_shieldEffectFile); }}},
        {KEY_ANY, [](S& s, CParser& p) { s.CSpriteType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CMaskedShieldType::Load(CGraphics& graphics) {
    CSpriteType::Load(graphics);
    m_shieldGraphics = &graphics;
    CTextureHandler& textures = graphics.GetTextureHandler();
    if (m_maskSlot < 0 && !m_maskFile.empty()) m_maskSlot = textures.LoadTexture(m_maskFile, true, false);
    if (m_overlaySlot < 0 && !m_overlayFile.empty())
        m_overlaySlot = textures.LoadTexture(m_overlayFile, true, false);
    const STextureSize mask = m_maskSlot >= 0 ? textures.GetTextureSize(m_maskSlot) : STextureSize{};
    const STextureSize overlay = m_overlaySlot >= 0 ? textures.GetTextureSize(m_overlaySlot) : STextureSize{};
    m_maskWidth = mask.width;
    m_maskHeight = mask.height;
    m_overlayWidth = overlay.width;
    m_overlayHeight = overlay.height;
    UpdateMaskOffset();
    if (!m_shieldEffectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_shieldEffect = effects.GetEffect(
            effects.LoadEffect(m_shieldEffectFile, m_shieldEffectFile, graphics.GetDevice()));
    }
}

void CMaskedShieldType::UpdateMaskOffset() {
    m_maskOffsetX = (m_overlayWidth - m_maskWidth) / 2;
    m_maskOffsetY = (m_overlayHeight - m_maskHeight) / 2;
}

bool CMaskedShieldType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    return point.m_x > origin.m_x && point.m_x < origin.m_x + m_overlayWidth && point.m_y > origin.m_y &&
           point.m_y < origin.m_y + m_overlayHeight;
}

void CMaskedShieldType::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_overlayWidth);
    out.height = static_cast<int16_t>(m_overlayHeight);
}

void CMaskedShieldType::GetFrameSize(float, SPixelSize& out) const { GetSize(out); }

bool CMaskedShieldType::IsPixelTransparent(const CPoint& point, int32_t) const {
    if (IsAllwaysTransparent()) return true;
    const int32_t qx = std::max(0, point.m_x - m_maskOffsetX);
    const int32_t qy = std::max(0, point.m_y - m_maskOffsetY);
    if (qx >= m_maskWidth || qy >= m_maskHeight) return true;
    if (!m_shieldGraphics) return true;
    const CTextureHandler& textures = m_shieldGraphics->GetTextureHandler();
    if (TexelOpaque(textures.GetTexture(m_maskSlot), qx, qy, m_maskWidth, m_maskHeight)) return false;
    return !TexelOpaque(textures.GetTexture(m_overlaySlot), point.m_x, point.m_y, m_overlayWidth,
                        m_overlayHeight);
}

CSceneObject2D* CMaskedShieldType::CreateObject(uint32_t referenceSize) {
    return new CMaskedShieldObject(referenceSize, this, m_atlas);
}

void CMaskedShieldType::DrawShield(CGraphics& graphics, platform::CRenderDevice* device,
                                   const CMatrix44& world, int32_t state, platform::CRenderTexture* texture,
                                   const float flagCoords[4]) {
    if (!device) return;
    using namespace platform;
    const uint32_t zEnable = device->GetRenderState(RS_ZENABLE);
    const uint32_t zWrite = device->GetRenderState(RS_ZWRITEENABLE);
    device->SetRenderState(RS_ZENABLE, 1);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_FOGVERTEXMODE, 0);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // The quads are laid in the fixed vertex format: a declaration the element drawn before set would
    // read them otherwise.
    device->SetVertexDeclaration(nullptr);
    device->SetFVF(FVF_XYZ | FVF_TEX2);
    UpdateMaskOffset();
    const CTextureHandler& textures = graphics.GetTextureHandler();
    SShieldVertex quad[4];
    if (m_shieldEffect) {
        const CMatrix44 worldViewProjection = world * graphics.Get2DProjection();
        m_shieldEffect->SetTechnique(CSpriteObject::TechniqueOfState(state));
        m_shieldEffect->SetMatrix("WorldViewProjectionMatrix", worldViewProjection.Data());
        m_shieldEffect->SetTexture("tex0", texture);
        m_shieldEffect->SetTexture("tex1", textures.GetTexture(m_maskSlot));
        m_shieldEffect->SetVector("FlagCoords", flagCoords);
        MakeQuad(quad, static_cast<float>(m_maskOffsetX), static_cast<float>(m_maskOffsetY), m_maskWidth,
                 m_maskHeight, m_overlayHeight);
        uint32_t passes = 0;
        if (!RenderFailed(m_shieldEffect->Begin(&passes, 0))) {
            if (passes > 0) {
                m_shieldEffect->BeginPass(0);
                device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SShieldVertex));
                m_shieldEffect->EndPass();
            }
            m_shieldEffect->End();
        }
    }
    // The overlay over the shield, blended for this draw only.
    if (platform::CRenderTexture* overlay = textures.GetTexture(m_overlaySlot)) {
        const uint32_t blend = device->GetRenderState(RS_ALPHABLENDENABLE);
        device->SetRenderState(RS_ALPHABLENDENABLE, 1);
        // Drawn without an effect: the device places it, by the shield's own place in the 2D pass (the
        // world transform of the device is whatever the element drawn before left there).
        device->SetTransform(TS_WORLD, world.Data());
        device->SetTexture(0, overlay);
        MakeQuad(quad, 0.0f, 0.0f, m_overlayWidth, m_overlayHeight, m_overlayHeight);
        // The overlay takes the quad's second coordinates: the used part of its texture.
        for (SShieldVertex& v : quad) {
            v.u0 = v.u1;
            v.v0 = v.v1;
        }
        device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SShieldVertex));
        device->SetRenderState(RS_ALPHABLENDENABLE, blend);
    }
    device->SetRenderState(RS_ZENABLE, zEnable);
    device->SetRenderState(RS_ZWRITEENABLE, zWrite);
}
