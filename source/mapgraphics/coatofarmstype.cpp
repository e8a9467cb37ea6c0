// CCoatOfArmsType and CCoatOfArmsObject: the layered coat of arms' keys, textures, hit tests and drawing.
#include "source/mapgraphics/coatofarmstype.h"

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/titles/coatofarmsmanager.h"

namespace {

// Position and two texture coordinate sets.
struct SArmsVertex {
    // The field order must match FVF_XYZ | FVF_TEX2 in DrawArms: three position floats, then two
    // pairs of texture coordinates. The struct's size is also the stride of the draw call.
    float x, y, z;
    float u0, v0;
    float u1, v1;
};

// Doubles from 1 until the value is reached: 100 gives 128, 128 stays 128, and zero or a negative
// value gives 1. The stop at 1 << 30 keeps the shift from overflowing.
int32_t NextPowerOfTwo(int32_t value) {
    int32_t power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

// A `center` block: x and y.
struct SCenter : public CDefinitionReader {
    float x = 0.0f, y = 0.0f;
    void ReadField(CParser& parser, int keyId) override {
        static const CKeyTable<SCenter> KEYS(
            {{TOKEN_X, KEY_VALUE, [](SCenter& c, CParser& p) { p.ReadFloat(c.x); }},
             {TOKEN_Y, KEY_VALUE, [](SCenter& c, CParser& p) { p.ReadFloat(c.y); }}});
        KEYS.Dispatch(*this, parser, keyId);
    }
};

// Sets a vector parameter when the effect has it.
void SetVector(platform::CRenderEffect& effect, const char* name, const float values[4]) {
    if (effect.HasParameter(name)) effect.SetVector(name, values);
}

}  // namespace

void CCoatOfArmsTypeLayer::ReadField(CParser& parser, int keyId) {
    typedef CCoatOfArmsTypeLayer L;
    // The table is static, so it is built on the first call and shared; the layer being read is
    // passed to the handlers as an argument.
    static const CKeyTable<L> KEYS(
        {{TOKEN_CENTER, KEY_BLOCK,
          [](L& l, CParser& p) {
              // Read into a fresh SCenter, so a coordinate the block leaves out becomes 0 even if
              // an earlier block had set it.
              SCenter center;
              center.Read(p);
              l.m_centerX = center.x;
              l.m_centerY = center.y;
          }},
         {TOKEN_MASK, KEY_VALUE, [](L& l, CParser& p) { p.ReadString(l.m_mask); }},
         {TOKEN_SCALE, KEY_VALUE, [](L& l, CParser& p) { p.ReadFloat(l.m_scale); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

CCoatOfArmsType::CCoatOfArmsType(CGraphics* graphics, CFlagTextureMap* atlas)
    : CSpriteType(graphics), m_armsGraphics(graphics), m_atlas(atlas) {}

CCoatOfArmsType::~CCoatOfArmsType() {
    // Within a destructor the virtual call resolves to this class's Unload, which still finds its
    // layers and slots intact.
    if (m_armsGraphics) Unload(*m_armsGraphics);
}

void CCoatOfArmsType::ReadField(CParser& parser, int keyId) {
    typedef CCoatOfArmsType T;
    // Keys not listed here fall through KEY_ANY to the sprite type, so its ordinary fields work in
    // this block as well.
    static const CKeyTable<T> KEYS(
        {// `effect` is the spriteType's effect file under another key.
         {TOKEN_EFFECT, KEY_VALUE, [](T& t, CParser& p) { t.CSpriteType::ReadField(p, TOKEN_EFFECT_FILE); }},
         {TOKEN_FRAME, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_frameFile); }},
         {TOKEN_LAYER, KEY_BLOCK,
          [](T& t, CParser& p) {
              CCoatOfArmsTypeLayer layer;
              layer.Read(p);
              // Appending keeps file order, and the index matters: DrawArms pairs layer i here
              // with layer i of the instance.
              t.m_layers.push_back(layer);
          }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CSpriteType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// May be called again: masks and a frame that already hold a slot are skipped, so they are not
// loaded twice, while those that failed before are tried again.
void CCoatOfArmsType::Load(CGraphics& graphics) {
    CSpriteType::Load(graphics);
    m_armsGraphics = &graphics;
    CTextureHandler& textures = graphics.GetTextureHandler();
    for (CCoatOfArmsTypeLayer& layer : m_layers)
        if (!layer.m_mask.empty() && layer.m_maskSlot <= 0)
            layer.m_maskSlot = textures.LoadTexture(layer.m_mask, true, false);
    if (m_frameSlot < 0 && !m_frameFile.empty()) {
        m_frameSlot = textures.LoadTexture(m_frameFile, true, false);
        // A frame that fails to load gets an empty size, so IsPointInside then finds no point
        // inside.
        const STextureSize size = m_frameSlot >= 0 ? textures.GetTextureSize(m_frameSlot) : STextureSize{};
        m_frameWidth = size.width;
        m_frameHeight = size.height;
    }
    CEffectHandler& effects = graphics.GetEffectHandler();
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& file = GetEffectFile().empty() ? std::string(DEFAULT_EFFECT) : GetEffectFile();
    m_armsEffect = effects.GetEffect(effects.LoadEffect(file, file, graphics.GetDevice()));
}

// Each slot returns to its own unloaded value, 0 for masks and -1 for the frame. A second call
// therefore releases none of them again, and a later Load fetches them anew. The frame size is
// kept.
void CCoatOfArmsType::Unload(CGraphics& graphics) {
    CSpriteType::Unload(graphics);
    CTextureHandler& textures = graphics.GetTextureHandler();
    for (CCoatOfArmsTypeLayer& layer : m_layers) {
        if (layer.m_maskSlot > 0) textures.ReleaseTexture(layer.m_maskSlot);
        layer.m_maskSlot = 0;
    }
    if (m_frameSlot >= 0) textures.ReleaseTexture(m_frameSlot);
    m_frameSlot = -1;
}

bool CCoatOfArmsType::IsPointInside(const CPoint& point, const CPoint& origin, float scale) const {
    const float w = static_cast<float>(m_frameWidth) * scale, h = static_cast<float>(m_frameHeight) * scale;
    // The far edges are excluded: a frame 100 wide at scale 0.5 accepts x offsets 0 to 49 and
    // refuses 50.
    return point.m_x >= origin.m_x && point.m_y >= origin.m_y &&
           static_cast<float>(point.m_x - origin.m_x) < w && static_cast<float>(point.m_y - origin.m_y) < h;
}

void CCoatOfArmsType::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_frameWidth);
    out.height = static_cast<int16_t>(m_frameHeight);
}

void CCoatOfArmsType::GetFrameSize(float, SPixelSize& out) const { GetSize(out); }

// The point is in texels of the first mask, with no scale applied, and the frame number is
// ignored. Points outside the mask count as transparent, which also keeps the texel lookup within
// bounds.
bool CCoatOfArmsType::IsPixelTransparent(const CPoint& point, int32_t) const {
    if (m_layers.empty() || m_layers.front().m_maskSlot <= 0 || !m_armsGraphics) return true;
    const CTextureHandler& textures = m_armsGraphics->GetTextureHandler();
    const int32_t slot = m_layers.front().m_maskSlot;
    const STextureSize size = textures.GetTextureSize(slot);
    if (point.m_x < 0 || point.m_y < 0 || point.m_x >= size.width || point.m_y >= size.height) return true;
    return CTextureHandler::IsTexelTransparent(textures.GetTexture(slot), point.m_x, point.m_y, 1, 1);
}

CSceneObject2D* CCoatOfArmsType::CreateObject(uint32_t referenceSize) {
    // The object stores a bare pointer to this type and draws through it, so the type must outlive
    // its objects.
    return new CCoatOfArmsObject(referenceSize, this);
}

void CCoatOfArmsType::DrawArms(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                               float scale, const std::vector<CCoatOfArmsObjectLayer>& layers) {
    // The effect pointer is null until Load has run, so nothing is drawn before that.
    if (!device || !m_armsEffect) return;
    using namespace platform;
    device->SetFVF(FVF_XYZ | FVF_TEX2);
    // The depth states are remembered here because the drawing forces both on; they are put back
    // at the end.
    const uint32_t zEnable = device->GetRenderState(RS_ZENABLE);
    const uint32_t zWrite = device->GetRenderState(RS_ZWRITEENABLE);
    device->SetRenderState(RS_ZENABLE, 1);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    const CTextureHandler& textures = graphics.GetTextureHandler();
    const CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    CRenderTexture* emblems = manager ? textures.GetTexture(manager->GetEmblemTextureSlot()) : nullptr;
    const float w = static_cast<float>(m_frameWidth) * scale, h = static_cast<float>(m_frameHeight) * scale;
    // The share of the width a frame fills in a texture rounded up to a power of two: 100 pixels
    // give 100 / 128 = 0.78125. The width check avoids working on an empty frame.
    const float u = m_frameWidth > 0
                        ? static_cast<float>(m_frameWidth) / static_cast<float>(NextPowerOfTwo(m_frameWidth))
                        : 0.0f;
    const float v = m_frameHeight > 0 ? static_cast<float>(m_frameHeight) /
                                            static_cast<float>(NextPowerOfTwo(m_frameHeight))
                                      : 0.0f;
    // Strip order: the origin, then along x, along y, and the opposite corner. The first
    // coordinate set always spans 0 to 1; the second ends at u and v.
    const SArmsVertex quad[4] = {
        {0, 0, 1, 0, 0, 0, 0}, {w, 0, 1, 1, 0, u, 0}, {0, h, 1, 0, 1, 0, v}, {w, h, 1, 1, 1, u, v}};
    CRenderEffect& effect = *m_armsEffect;
    // Draws with whatever technique and parameters the effect holds at the call, so these must be
    // set first. Only pass 0 is drawn, and a failed Begin returns without an End.
    auto drawQuad = [&]() {
        uint32_t passes = 0;
        if (RenderFailed(effect.Begin(&passes, 0))) return;
        if (passes > 0) {
            effect.BeginPass(0);
            device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SArmsVertex));
            effect.EndPass();
        }
        effect.End();
    };
    const CMatrix44 worldViewProjection = world * graphics.Get2DProjection();
    // Stops at the shorter list, so an instance whose layer count differs from the type's cannot
    // be read past its end.
    for (size_t i = 0; i < m_layers.size() && i < layers.size(); ++i) {
        const CCoatOfArmsTypeLayer& typeLayer = m_layers[i];
        const CCoatOfArmsObjectLayer& layer = layers[i];
        effect.SetMatrix("WorldViewProjectionMatrix", worldViewProjection.Data());
        // Only the first colour's alpha decides. Instance colours start with alpha 0, so a layer
        // nobody has coloured takes the standard technique.
        if (layer.m_color1.GetAlpha() < 0.1f) {
            effect.SetTechnique("tech_standard");
        } else {
            effect.SetTechnique("tech_color");
            float colour[4];
            const CColor* colours[3] = {&layer.m_color1, &layer.m_color2, &layer.m_color3};
            const char* names[3] = {"Color1", "Color2", "Color3"};
            for (int32_t c = 0; c < 3; ++c) {
                colours[c]->GetVector(colour);
                SetVector(effect, names[c], colour);
            }
        }
        // Null is set explicitly when there is no texture, since the effect is shared by all
        // layers and would otherwise keep the previous layer's one.
        effect.SetTexture("tex0",
                          layer.m_textureSlot >= 0 ? textures.GetTexture(layer.m_textureSlot) : nullptr);
        effect.SetTexture("masktex",
                          typeLayer.m_maskSlot > 0 ? textures.GetTexture(typeLayer.m_maskSlot) : nullptr);
        effect.SetTexture("emblemtex", emblems);
        // The scale fills both last places, so it is the same on both axes: centre 0.5, 0.5 with
        // scale 0.8 gives 0.5, 0.5, 0.8, 0.8.
        const float templateCoords[4] = {typeLayer.m_centerX, typeLayer.m_centerY, typeLayer.m_scale,
                                         typeLayer.m_scale};
        SetVector(effect, "EmblemTemplateCoords", templateCoords);
        SetVector(effect, "EmblemCoords", layer.m_emblemCoords);
        SetVector(effect, "FlagCoords", layer.m_flagCoords);
        drawQuad();
    }
    // The frame over the layers, with the matrix they left in the effect.
    effect.SetTechnique("tech_standard_frame");
    effect.SetTexture("tex0", m_frameSlot >= 0 ? textures.GetTexture(m_frameSlot) : nullptr);
    drawQuad();
    device->SetRenderState(RS_ZENABLE, zEnable);
    device->SetRenderState(RS_ZWRITEENABLE, zWrite);
}

// Size and layer count are copied from the type now, so the type should be read and loaded first:
// before Load the frame size is still 0. A null type gives an empty object.
CCoatOfArmsObject::CCoatOfArmsObject(uint32_t referenceSize, CCoatOfArmsType* type)
    : CSpriteObject(referenceSize, type),
      m_armsType(type),
      m_width(type ? type->GetFrameWidth() : 0),
      m_height(type ? type->GetFrameHeight() : 0),
      m_layers(type ? type->GetLayers().size() : 0) {}

void CCoatOfArmsObject::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_width);
    out.height = static_cast<int16_t>(m_height);
}

void CCoatOfArmsObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                             float, int32_t, int32_t) {
    // The scale comes from the object itself; the time and the two integers are not used.
    if (graphics && m_armsType) m_armsType->DrawArms(*graphics, device, world, GetScale(), m_layers);
}
