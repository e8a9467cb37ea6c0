// CPortraitType: a character portrait stacked from sprite layers, with hair and eye colour tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/spritetype.h"

class CPortraitObject;

// A sprite type (key portraitType) that lists its layers, bottom first. Each layer entry is
// name[:selector[:kind]]: the name of a sprite type whose frames are the looks to choose from; the
// selector "d" + n chooses the frame by position n of the character's dna code, "p" + n by position n of
// its properties code; the kind "h" marks a hair layer, "e" an eye layer. The colour tables give the
// tints: each eye colour is one colour, each hair colour three consecutive ones.
class CPortraitType : public CSpriteType {
public:
    explicit CPortraitType(CGraphics* graphics);
    ~CPortraitType() override;

    // effectFile, layer, hair_color, hair_color_index, eye_color and eye_color_index; other keys go to
    // the sprite type.
    void ReadField(CParser& parser, int keyId) override;
    // Loads the effect file through the effect cache.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Counts the shown portraits only: the textures belong to the layers' sprite types.
    void AddRef() override { CGfxType::AddRef(); }
    void Release() override { CGfxType::Release(); }
    // Inside the first layer's frame drawn at the position with the scale.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    // Never transparent: a portrait is clicked as a whole.
    bool IsPixelTransparent(const CPoint& point, int32_t frame) const override;
    // A portrait with one layer per named type layer.
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Appends one layer entry, its values set from the entry's selector and kind; false when the
    // selector names a position the codes do not have (the layer then keeps the defaults).
    bool AddLayer(const std::string& entry);
    // Writes hair colour n (colours 3n, 3n + 1, 3n + 2) into the portrait.
    void CopyHairColor(int32_t n, CPortraitObject& portrait) const;

    const std::vector<std::string>& GetLayers() const { return m_layers; }
    const std::vector<int16_t>& GetDnaPositions() const { return m_dnaPositions; }
    const std::vector<int16_t>& GetPropertyPositions() const { return m_propertyPositions; }
    const std::vector<int16_t>& GetEyeFlags() const { return m_eyeFlags; }
    const std::vector<int16_t>& GetHairFlags() const { return m_hairFlags; }
    const std::vector<CColor>& GetEyeColors() const { return m_eyeColors; }
    const std::vector<CColor>& GetHairColors() const { return m_hairColors; }
    int16_t GetEyeColorIndex() const { return m_eyeColorIndex; }
    int16_t GetHairColorIndex() const { return m_hairColorIndex; }
    int32_t GetPortraitEffectHandle() const { return m_effectHandle; }
    CGraphics* GetGraphics() const { return m_graphics; }
    // The sprite type of a layer name, null when none.
    CSpriteType* FindLayerType(const std::string& name) const;

private:
    // Reads a block of colour blocks, appended to the list.
    static void ReadColors(CParser& parser, std::vector<CColor>& colors);

    CGraphics* m_graphics;
    std::vector<std::string> m_layers;
    std::vector<int16_t> m_dnaPositions;
    std::vector<int16_t> m_propertyPositions;
    std::vector<int16_t> m_eyeFlags;
    std::vector<int16_t> m_hairFlags;
    std::vector<CColor> m_eyeColors;
    std::vector<CColor> m_hairColors;
    int16_t m_eyeColorIndex = 0;
    int16_t m_hairColorIndex = 0;
    int32_t m_effectHandle = 0;
    std::string m_portraitEffectFile;
};
