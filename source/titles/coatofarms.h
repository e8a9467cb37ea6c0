// CCoatOfArms: the coat of arms a dynasty carries and saves, its layers, and the order that tells two
// coats of arms apart in the table of registered arms.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/script/persistent.h"

// One layer of a coat of arms: a frame of a texture entry in three colours, with an emblem. Every value
// starts at -1; a colour below 0 is not chosen yet.
class CCoatOfArmsLayer : public CPersistent {
public:
    CCoatOfArmsLayer() = default;
    CCoatOfArmsLayer(int32_t texture, int32_t emblem, int32_t textureInternal, int32_t color1, int32_t color2,
                     int32_t color3);
    // texture, texture_internal, emblem; each `color` fills the first colour still below 0.
    void ReadField(CParser& parser, int keyId) override;

    // True when every colour is chosen (0 or more).
    bool HasAllColors() const { return m_color1 >= 0 && m_color2 >= 0 && m_color3 >= 0; }
    bool operator==(const CCoatOfArmsLayer& other) const;

    int32_t m_texture = -1;
    int32_t m_emblem = -1;
    int32_t m_textureInternal = -1;
    int32_t m_color1 = -1;
    int32_t m_color2 = -1;
    int32_t m_color3 = -1;
};

// A coat of arms: a template and its layers, and the atlas cell the arms were drawn into.
class CCoatOfArms : public CPersistent {
public:
    CCoatOfArms() = default;
    // Writes `data`: the template, then each layer's six numbers; nothing when there is no layer.
    void WriteFields(CWriter& writer) const override;
    // `data` (template, then whole groups of six numbers as layers), `template`, `layer` blocks.
    void ReadField(CParser& parser, int keyId) override;

    // True when the template is 0 or more and there is at least one layer.
    bool IsSet() const { return m_template >= 0 && !m_layers.empty(); }
    // Template -1, no layers, atlas fields 0.
    void Clear();
    // Equal on every field: template, layers (all six values each) and atlas fields.
    bool operator==(const CCoatOfArms& other) const;
    bool operator!=(const CCoatOfArms& other) const { return !(*this == other); }

    int32_t m_template = -1;
    int32_t m_atlasTexture = 0;
    int32_t m_atlasSlot = 0;
    std::vector<CCoatOfArmsLayer> m_layers;

private:
    // The numbers of a `data` list: the template, then the layers of every whole group of six.
    void ReadData(CParser& parser);
};

// The order of the registered table: template, number of layers, then layer by layer its texture, frame,
// colour 1, colour 2, emblem and colour 3. Every layer and every colour count, so that two different coats
// of arms never share one atlas cell.
struct CCoatOfArmsLess {
    bool operator()(const CCoatOfArms& a, const CCoatOfArms& b) const;
};
