/*
 * Draws one quad through an effect that receives the scroll position as a parameter, so the
 * vertices are built once and scrolling never changes them. The script fields must be read before
 * Load, which turns the size and direction into the quad and the file names into handles. Each
 * DrawScroll then chooses the technique by whether a texture slot is held, and sets the matrix and
 * the state before drawing.
 */
#include "brennagardlib/gfxtypes/scrollingspritetype.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/scrollingspriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

CScrollingSpriteType::CScrollingSpriteType(CGraphics* graphics) : m_graphics(graphics) {}

void CScrollingSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CScrollingSpriteType S;
    static const CKeyTable<S> KEYS(
        {{TOKEN_TEXTURE_FILE1, KEY_VALUE, [](S& t, CParser& p) { p.ReadString(t.m_textureFile1); }},
         {TOKEN_SIZE, KEY_BLOCK, [](S& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](S& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_HORIZONTAL, KEY_VALUE, [](S& t, CParser& p) { p.ReadBool(t.m_horizontal); }},
         {TOKEN_STEP, KEY_VALUE, [](S& t, CParser& p) { p.ReadInt(t.m_step); }},
         {TOKEN_ALLWAYSTRANSPARENT, KEY_VALUE, [](S& t, CParser& p) { p.ReadBool(t.m_allwaysTransparent); }}},
        {KEY_ANY, [](S& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CScrollingSpriteType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectFile, graphics.GetDevice());
    m_usedWidth = 1.0f;
    m_usedHeight = 1.0f;
    // Without a texture name the slot stays -1, which DrawScroll takes as the sign to use the
    // untextured technique.
    if (!m_textureFile1.empty())
        m_textureSlot = graphics.GetTextureHandler().LoadTexture(m_textureFile1, true, false);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    // The corners run lower left, upper left, lower right, upper right. The shift of half a pixel
    // left and up lines texels up with pixel centres under the Direct3D 9 rules.
    m_quad[0] = {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    // The first texture coordinate follows the scrolling direction, so the effect can shift the
    // same coordinate in both cases. For a vertical sprite 20 high this corner is (-0.5, 20.5)
    // with coordinates (1, 0), so the first one grows upwards.
    m_quad[1] = {-0.5f, h + 0.5f, 0.0f, m_horizontal ? 0.0f : 1.0f, m_horizontal ? 1.0f : 0.0f};
    m_quad[2] = {w - 0.5f, 0.5f, 0.0f, m_horizontal ? 1.0f : 0.0f, m_horizontal ? 0.0f : 1.0f};
    m_quad[3] = {w - 0.5f, h + 0.5f, 0.0f, 1.0f, 1.0f};
}

void CScrollingSpriteType::Unload(CGraphics& graphics) {
    if (m_textureSlot >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    // Clearing the slot keeps a second Unload from releasing the texture again.
    m_textureSlot = -1;
}

bool CScrollingSpriteType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    return IsInsideArea(point, origin, m_width, m_height, false);
}

CSceneObject2D* CScrollingSpriteType::CreateObject(uint32_t referenceSize) {
    return new CScrollingSpriteObject(referenceSize, this);
}

CRenderEffect* CScrollingSpriteType::GetScrollEffect() const {
    return m_graphics != nullptr ? m_graphics->GetEffectHandler().GetEffect(m_effectHandle) : nullptr;
}

void CScrollingSpriteType::DrawScroll(CGraphics& graphics, CRenderDevice* device, const CMatrix44& world,
                                      uint16_t frame) {
    CRenderEffect* effect = GetScrollEffect();
    if (effect == nullptr || device == nullptr) return;
    if (m_textureSlot < 0) {
        effect->SetTechnique("tec0");
    } else {
        effect->SetTechnique("ScrollTech");
        effect->SetTexture("tex0", graphics.GetTextureHandler().GetTexture(m_textureSlot));
    }
    // Vectors are rows here, so the world matrix stands first and the projection is applied after
    // it.
    const CMatrix44 matrix = world * graphics.Get2DProjection();
    effect->SetMatrix("WorldViewProjectionMatrix", &matrix.m[0][0]);
    // With step 10 and a used width of 1, frame 1 gives 0, frame 4 gives 0.3 and frame 0 gives
    // -0.1.
    const float state = (static_cast<float>(frame) - 1.0f) / static_cast<float>(GetStep()) * m_usedWidth;
    effect->SetFloat("CurrentState", state);
    DrawQuadWithEffect(effect, device, m_quad);
}
