/*
 * Draws 2D progress bars with an effect, either from two colours alone or with two textures as
 * well. Load takes the effect and textures and lays out one quad shared by all instances, so the
 * fields must be read before it. The quad's u coordinate runs along the filling direction, and
 * DrawBar scales the progress to the same range. Each instance brings its own matrix, progress and
 * colours.
 */
#include "brennagardlib/gfxtypes/progressbartype.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/progressbarobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

CProgressBarType::CProgressBarType(CGraphics* graphics) : m_graphics(graphics) {}

CProgressBarType::~CProgressBarType() = default;

void CProgressBarType::ReadField(CParser& parser, int keyId) {
    typedef CProgressBarType P;
    static const CKeyTable<P> KEYS(
        {{TOKEN_SIZE, KEY_BLOCK, [](P& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }},
         {TOKEN_COLOR, KEY_BLOCK, [](P& t, CParser& p) { t.m_color.Read(p); }},
         {TOKEN_COLORTWO, KEY_BLOCK, [](P& t, CParser& p) { t.m_colorTwo.Read(p); }},
         {TOKEN_TEXTURE_FILE1, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_textureFile1); }},
         {TOKEN_TEXTURE_FILE2, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_textureFile2); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_HORIZONTAL, KEY_VALUE, [](P& t, CParser& p) { p.ReadBool(t.m_horizontal); }},
         {TOKEN_ALLWAYSTRANSPARENT, KEY_VALUE, [](P& t, CParser& p) { p.ReadBool(t.m_allwaysTransparent); }}},
        {KEY_ANY, [](P& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CProgressBarType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectFile, graphics.GetDevice());
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Reset on each Load, so that without a second texture the coordinates span the full 0..1.
    m_usedWidth = 1.0f;
    m_usedHeight = 1.0f;
    if (!m_textureFile1.empty()) m_textureSlot1 = textures.LoadTexture(m_textureFile1, true, false);
    if (!m_textureFile2.empty()) {
        m_textureSlot2 = textures.LoadTexture(m_textureFile2, true, false);
        const STextureSize size = textures.GetTextureSize(m_textureSlot2);
        // Only the second texture decides the used part; the first is drawn with the same
        // coordinates.
        UsedTexturePart(size, m_usedWidth, m_usedHeight);
    }
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float u = m_usedWidth;
    const float v = m_usedHeight;
    // Edges half a pixel before the pixels they bound, as the 2D layer lays its quads out.
    m_quad[0] = {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    // For a horizontal bar u follows x and v follows y; otherwise they change places, so that u
    // runs along the height. A bar of 200 by 20 spans x from -0.5 to 199.5 and y from 0.5 to 20.5.
    m_quad[1] = {-0.5f, h + 0.5f, 0.0f, m_horizontal ? 0.0f : u, m_horizontal ? v : 0.0f};
    m_quad[2] = {w - 0.5f, 0.5f, 0.0f, m_horizontal ? u : 0.0f, m_horizontal ? 0.0f : v};
    m_quad[3] = {w - 0.5f, h + 0.5f, 0.0f, u, v};
}

void CProgressBarType::Unload(CGraphics& graphics) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    if (m_textureSlot1 >= 0) textures.ReleaseTexture(m_textureSlot1);
    if (m_textureSlot2 >= 0) textures.ReleaseTexture(m_textureSlot2);
    // With the slots back at -1, a second Unload releases nothing and DrawBar falls back to the
    // untextured technique.
    m_textureSlot1 = -1;
    m_textureSlot2 = -1;
}

bool CProgressBarType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    return IsInsideArea(point, origin, m_width, m_height, false);
}

CSceneObject2D* CProgressBarType::CreateObject(uint32_t referenceSize) {
    return new CProgressBarObject(referenceSize, this);
}

CRenderEffect* CProgressBarType::GetBarEffect() const {
    // The graphics pointer comes from the constructor and is replaced by Load.
    return m_graphics != nullptr ? m_graphics->GetEffectHandler().GetEffect(m_effectHandle) : nullptr;
}

void CProgressBarType::DrawBar(CGraphics& graphics, CRenderDevice* device, const CMatrix44& world,
                               uint16_t progress, const CColor& first, const CColor& second) {
    // The cache may have reloaded the effect since the last draw: it is taken again from its handle.
    CRenderEffect* effect = GetBarEffect();
    if (effect == nullptr || device == nullptr) return;
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Both textures are needed for the textured technique; with just one loaded, the bar is drawn
    // from its colours.
    if (m_textureSlot1 < 0 || m_textureSlot2 < 0) {
        effect->SetTechnique("tec0");
    } else {
        effect->SetTechnique("ColorProgress");
        effect->SetTexture("tex0", textures.GetTexture(m_textureSlot1));
        effect->SetTexture("tex1", textures.GetTexture(m_textureSlot2));
    }
    float colour[4];
    // These are the instance's colours, not the type's, and they are set for either technique.
    first.GetVector(colour);
    effect->SetVector("vFirstColor", colour);
    second.GetVector(colour);
    effect->SetVector("vSecondColor", colour);
    // No view matrix takes part: the world matrix leads straight into the 2D projection.
    const CMatrix44 matrix = world * graphics.Get2DProjection();
    effect->SetMatrix("WorldViewProjectionMatrix", &matrix.m[0][0]);
    // The progress is scaled to the range of u in the quad: at 50 with a used width of 0.75 the
    // split lies at 0.375, the middle of the bar. This holds in both orientations, as u follows
    // the filling direction in each.
    effect->SetFloat("CurrentState", static_cast<float>(progress) / 100.0f * m_usedWidth);
    DrawQuadWithEffect(effect, device, m_quad);
}
