/*
 * Draws a two-coloured bar over a black border in the 3D scene. The fields are read first, because
 * Load turns the size, border and orientation into two fixed quads and takes the effect handle;
 * later field changes do not reach the quads. Draw gets the progress from the instance and passes
 * it to DrawBar, which runs both quads through one effect pass with different colours.
 */
#include "brennagardlib/gfxtypes/progressbar3dtype.h"

#include "brennagardlib/gfxtypes/progressbar3dobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

// Pixels of the bar's size to one world unit.
const float PIXELS_PER_UNIT = 50.0f;

// Parameters set between BeginPass and EndPass reach the device only through CommitChanges, so it
// must come before each draw. Four vertices make a strip of two triangles.
void DrawStrip(CRenderEffect* effect, CRenderDevice* device, const STexturedVertex (&quad)[4]) {
    effect->CommitChanges();
    device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(STexturedVertex));
}

}  // namespace

CProgressBar3DType::CProgressBar3DType(CGraphics* graphics) : m_graphics(graphics) {}

void CProgressBar3DType::ReadField(CParser& parser, int keyId) {
    typedef CProgressBar3DType P;
    static const CKeyTable<P> KEYS(
        {{TOKEN_SIZE, KEY_BLOCK, [](P& t, CParser& p) { p.ReadFloatPoint(t.m_width, t.m_height); }},
         {TOKEN_COLOR, KEY_BLOCK, [](P& t, CParser& p) { t.m_color.Read(p); }},
         {TOKEN_COLORTWO, KEY_BLOCK, [](P& t, CParser& p) { t.m_colorTwo.Read(p); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_BORDER_SIZE, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_borderSize); }},
         {TOKEN_VERTICAL, KEY_VALUE, [](P& t, CParser& p) { p.ReadBool(t.m_vertical); }}},
        {KEY_ANY, [](P& t, CParser& p) { t.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CProgressBar3DType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectFile, graphics.GetDevice());
    // Half extents in world units: a width of 100 with a border of 3 gives 50 / 50 = 1 for the bar
    // and 53 / 50 = 1.06 for the border.
    const float w = m_width / 2.0f / PIXELS_PER_UNIT;
    const float h = m_height / 2.0f / PIXELS_PER_UNIT;
    const float bw = (m_width / 2.0f + m_borderSize) / PIXELS_PER_UNIT;
    const float bh = (m_height / 2.0f + m_borderSize) / PIXELS_PER_UNIT;
    const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Corners in strip order, with u growing along x from 0 to 1, the direction in which the bar
    // fills.
    const float xs[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    const float ys[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        // The two quads are kept slightly apart, 0.01 in z when upright and 0.03 in y when flat,
        // because in one plane their depths would compete.
        if (m_vertical) {
            m_bar[i] = {xs[i] * w, ys[i] * h, 0.0f, us[i], vs[i]};
            m_border[i] = {xs[i] * bw, ys[i] * bh, 0.01f, 0.0f, 0.0f};
        } else {
            m_bar[i] = {xs[i] * w, 0.03f, ys[i] * h, us[i], vs[i]};
            m_border[i] = {xs[i] * bw, 0.0f, ys[i] * bh, 0.0f, 0.0f};
        }
    }
}

CSceneObject3D* CProgressBar3DType::CreateObject() { return new CProgressBar3DObject(this); }

void CProgressBar3DType::Draw(const SGfxDrawArgs& args) {
    if (args.m_graphics == nullptr || args.m_world == nullptr) return;
    // Without an instance the bar is drawn empty.
    const int32_t progress = args.m_instance != nullptr ? args.m_instance->GetValue() : 0;
    DrawBar(*args.m_graphics, args.m_device, *args.m_world, static_cast<uint16_t>(progress));
}

void CProgressBar3DType::DrawBar(CGraphics& graphics, CRenderDevice* device, const CMatrix44& world,
                                 uint16_t progress) {
    CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(m_effectHandle);
    if (effect == nullptr || device == nullptr) return;
    CMatrix44 view;
    CMatrix44 projection;
    device->GetTransform(TS_VIEW, &view.m[0][0]);
    device->GetTransform(TS_PROJECTION, &projection.m[0][0]);
    effect->SetTechnique("tec0");
    // Row vector order: a vertex goes through world, then view, then projection.
    const CMatrix44 matrix = world * view * projection;
    effect->SetMatrix("WorldViewProjectionMatrix", &matrix.m[0][0]);
    // A progress of 75 becomes 0.75, on the same 0..1 scale as u across the bar.
    effect->SetFloat("CurrentState", static_cast<float>(progress) / 100.0f);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    // Both colours are black for the border, so the split at the current progress does not show in
    // it.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    effect->SetVector("vFirstColor", black);
    effect->SetVector("vSecondColor", black);
    // The border goes first, so the bar is drawn over it.
    DrawStrip(effect, device, m_border);
    float colour[4];
    m_color.GetVector(colour);
    effect->SetVector("vFirstColor", colour);
    m_colorTwo.GetVector(colour);
    effect->SetVector("vSecondColor", colour);
    DrawStrip(effect, device, m_bar);
    effect->CommitChanges();
    effect->EndPass();
    effect->End();
}
