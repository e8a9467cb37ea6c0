// CPortraitObject: one character's portrait, its layers' frames and its four tint colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/spriteobject.h"

class CCharacterDna;
class CCharacterProperties;
class CGraphics;
class CPortraitType;
class CSpriteType;

// The 2D instance of a portrait type. Per layer it holds the layer's sprite type (a reference held
// while the portrait lives), texture slot, frame count, chosen frame and texture rectangle; ApplyCodes
// picks the frames and colours from a character's appearance codes, and drawing stacks the layers in
// one quad each.
class CPortraitObject : public CSpriteObject {
public:
    CPortraitObject(uint32_t referenceSize, CPortraitType* type);
    ~CPortraitObject() override;

    // Adds one layer from its sprite type (null: a layer without texture).
    void AddLayer(CSpriteType* layerType);
    // Picks every layer's frame and the hair and eye colours from the codes.
    void ApplyCodes(const CCharacterDna& dna, const CCharacterProperties& properties);
    // First layer's frame width (texture width / frames) and height at the scale; 0 x 0 without layers.
    void GetSize(SPixelSize& out) const override;
    // Stacks the layers: the type's effect, one pass per layer with the layer's technique, texture and
    // rectangle. Nothing without layers or effect.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;

    CPortraitType* GetPortraitType() const { return m_portraitType; }
    int32_t GetLayerCount() const { return static_cast<int32_t>(m_slots.size()); }
    int32_t GetTextureSlot(int32_t layer) const { return m_slots[layer]; }
    int32_t GetFrameCount(int32_t layer) const { return m_frameCounts[layer]; }
    int32_t GetCurrentFrame(int32_t layer) const { return m_frames[layer]; }
    const std::array<float, 4>& GetFlagCoords(int32_t layer) const { return m_flagCoords[layer]; }
    const CColor& GetEyeColor() const { return m_eyeColor; }
    const CColor& GetHairColor(int32_t i) const { return m_hairColors[i]; }
    void SetHairColors(const CColor& first, const CColor& second, const CColor& third);

private:
    CPortraitType* m_portraitType;
    std::vector<CSpriteType*> m_layerTypes;
    std::vector<int32_t> m_slots;
    std::vector<int32_t> m_frameCounts;
    std::vector<int32_t> m_frames;
    std::vector<std::array<float, 4>> m_flagCoords;
    CColor m_eyeColor;
    CColor m_hairColors[3];
};
