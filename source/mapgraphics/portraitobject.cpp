// CPortraitObject: choosing a character's looks and stacking the layers.
#include "source/mapgraphics/portraitobject.h"

#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/characters/characterdna.h"
#include "source/characters/characterproperties.h"
#include "source/mapgraphics/portraittype.h"

namespace {

// The value at a position of a code; 0 for a position the code does not have.
template <typename TCode>
int32_t CodeValue(const TCode& code, int32_t position) {
    // Positions come from the type's lists, where -1 stands for no position, so out-of-range
    // values are expected and read as 0.
    if (position < 0 || static_cast<size_t>(position) >= TCode::LENGTH) return 0;
    return code.GetValue(static_cast<size_t>(position));
}

}  // namespace

// `type` must not be null: ApplyCodes and Draw use it unchecked. The portrait starts without
// layers, which AddLayer adds from the bottom up.
CPortraitObject::CPortraitObject(uint32_t referenceSize, CPortraitType* type)
    : CSpriteObject(referenceSize, type), m_portraitType(type) {}

// Gives back the uses taken in AddLayer, skipping the null entries it also stores.
CPortraitObject::~CPortraitObject() {
    for (CSpriteType* layerType : m_layerTypes)
        if (layerType != nullptr) layerType->Release();
}

// The layer vectors are parallel: index i means the same layer in each of them and in the type's
// position and flag lists. A null layer is therefore stored too, with slot -1 and no frames, so
// that later layers keep their index.
void CPortraitObject::AddLayer(CSpriteType* layerType) {
    // The portrait holds a use of each layer's sprite type, which keeps the layer's texture loaded.
    if (layerType != nullptr) layerType->AddRef();
    m_layerTypes.push_back(layerType);
    m_slots.push_back(layerType != nullptr ? layerType->GetTextureSlot() : -1);
    m_frameCounts.push_back(layerType != nullptr ? static_cast<int32_t>(layerType->GetFrameCount()) : 0);
    // Frame 0 and the whole texture are placeholders until ApplyCodes picks the looks, so layers
    // have to be added before that call.
    m_frames.push_back(0);
    m_flagCoords.push_back({1.0f, 1.0f, 0.0f, 0.0f});
}

void CPortraitObject::SetHairColors(const CColor& first, const CColor& second, const CColor& third) {
    m_hairColors[0] = first;
    m_hairColors[1] = second;
    m_hairColors[2] = third;
}

// Picks each layer's frame, then the hair and eye colours, and last computes the texture cells,
// which depend on the frames just chosen.
void CPortraitObject::ApplyCodes(const CCharacterDna& dna, const CCharacterProperties& properties) {
    const CPortraitType& type = *m_portraitType;
    const std::vector<int16_t>& dnaPositions = type.GetDnaPositions();
    const std::vector<int16_t>& propertyPositions = type.GetPropertyPositions();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        int32_t value = 0;
        // DNA decides a layer when the type gives it a DNA position; a list that is too short or
        // an entry of -1 hands the choice to the properties, and with no position there either the
        // value is 0.
        if (dnaPositions.empty() || i >= dnaPositions.size() || dnaPositions[i] == -1) {
            value = i < propertyPositions.size() ? CodeValue(properties, propertyPositions[i]) : 0;
        } else {
            value = CodeValue(dna, dnaPositions[i]);
        }
        // The value wraps around the frame count: 10 with 4 frames picks frame 2. The test also
        // prevents a remainder by zero.
        if (m_slots[i] >= 0 && m_frameCounts[i] > 0)
            m_frames[i] = static_cast<int16_t>(value) % m_frameCounts[i];
    }
    // Hair colours come in groups of three, so 7 entries make 2 usable groups. With fewer than
    // three the hair colours stay as they are.
    const int32_t hairColors = static_cast<int32_t>(type.GetHairColors().size() / 3);
    if (hairColors > 0) type.CopyHairColor(CodeValue(dna, type.GetHairColorIndex()) % hairColors, *this);
    const std::vector<CColor>& eyeColors = type.GetEyeColors();
    // The index wraps as well: value 7 among 5 colours picks the one at index 2.
    if (!eyeColors.empty())
        m_eyeColor =
            eyeColors[static_cast<size_t>(CodeValue(dna, type.GetEyeColorIndex())) % eyeColors.size()];

    const CGraphics* graphics = type.GetGraphics();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        STextureSize size;
        if (graphics != nullptr && m_slots[i] >= 0)
            size = graphics->GetTextureHandler().GetTextureSize(m_slots[i]);
        float su = 1.0f, sv = 1.0f;
        UsedTexturePart(size, su, sv);
        // A layer without frames counts as one, which keeps the divisions below valid.
        const float frames = static_cast<float>(m_frameCounts[i] > 0 ? m_frameCounts[i] : 1);
        // Holds the inverse of one frame's width and height, then the frame's left edge. Frame 2
        // of 4 gives {4, 1, 0.5, 0} when `su` and `sv` are 1; with `su` at 0.5 it gives {8, 1,
        // 0.25, 0}.
        m_flagCoords[i] = {frames / su, 1.0f / sv, su * static_cast<float>(m_frames[i]) / frames, 0.0f};
    }
}

// The first layer sets the size of the whole portrait. Frames lie side by side, so the width is
// divided by their count in integers before scaling: 130 pixels with 4 frames at scale 1.5 give
// 32, then 48. Without a first layer the size stays at its default.
void CPortraitObject::GetSize(SPixelSize& out) const {
    out = SPixelSize();
    if (m_slots.empty() || m_layerTypes[0] == nullptr) return;
    const CSpriteType& first = *m_layerTypes[0];
    const int32_t frames = m_frameCounts[0] > 0 ? m_frameCounts[0] : 1;
    out.width = static_cast<int16_t>(static_cast<float>(first.GetTextureWidth() / frames) * GetScale());
    out.height = static_cast<int16_t>(static_cast<float>(first.GetTextureHeight()) * GetScale());
}

void CPortraitObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                           float, int32_t, int32_t) {
    platform::CRenderEffect* effect = m_portraitType->GetEffect();
    if (m_slots.empty() || effect == nullptr || device == nullptr || graphics == nullptr) return;
    SPixelSize size;
    GetSize(size);
    // The 2D walk hands the top-left corner in pixels; the quad grows up from its lower-left corner in
    // the projection centred on the screen, as every sprite's does.
    const CMatrix44 worldViewProjection =
        CentredMatrix(world, static_cast<float>(size.height)) * graphics->Get2DProjection();
    effect->SetMatrix("WorldViewProjectionMatrix", worldViewProjection.Data());

    const float w = size.width, h = size.height;
    // Three position floats and two texture floats per corner, matching the FVF below and the
    // stride of 20. The texture's v runs against y, so the lower corners carry v = 1.
    const float quad[4][5] = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                              {w, 0.0f, 0.0f, 1.0f, 1.0f},
                              {w, h, 0.0f, 1.0f, 0.0f},
                              {0.0f, h, 0.0f, 0.0f, 0.0f}};
    device->SetFVF(platform::FVF_XYZ | platform::FVF_TEX1);

    float vector[4];
    const char* const HAIR[3] = {"HairColor1", "HairColor2", "HairColor3"};
    // The hair and eye colours are shared by the layers, so they are set once before the loop.
    for (int32_t i = 0; i < 3; ++i) {
        m_hairColors[i].GetVector(vector);
        effect->SetVector(HAIR[i], vector);
    }
    m_eyeColor.GetVector(vector);
    effect->SetVector("EyeColor", vector);

    const std::vector<int16_t>& eyeFlags = m_portraitType->GetEyeFlags();
    const std::vector<int16_t>& hairFlags = m_portraitType->GetHairFlags();
    const CTextureHandler& textures = graphics->GetTextureHandler();
    // Layers are drawn over the same quad in the order they were added, later ones on top.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Flag lists may be shorter than the layer list; a layer beyond the end uses the standard
        // technique. A layer flagged as both counts as eyes.
        const bool eyes = i < eyeFlags.size() && eyeFlags[i] == 1;
        const bool hair = i < hairFlags.size() && hairFlags[i] == 1;
        effect->SetTechnique(eyes ? "tech_eyes" : hair ? "tech_hair" : "tech_standard");
        effect->SetTexture("tex0", m_slots[i] >= 0 ? textures.GetTexture(m_slots[i]) : nullptr);
        effect->SetVector("FlagCoords", m_flagCoords[i].data());
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        // Only the first pass is drawn, whatever count Begin reports.
        effect->BeginPass(0);
        device->DrawPrimitiveUP(platform::PT_TRIANGLEFAN, 2, quad, 20);
        effect->EndPass();
        effect->End();
    }
}
