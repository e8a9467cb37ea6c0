// The coat of arms, its layers and their order.
#include "source/titles/coatofarms.h"

#include <tuple>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// The numbers a layer takes in a `data` list.
constexpr size_t LAYER_NUMBERS = 6;

// The compared values of a layer, in the order of the registered table.
std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> LayerKey(const CCoatOfArmsLayer& layer) {
    // These are the same six fields that the layer's operator== compares, so two layers have equal
    // keys exactly when that operator calls them equal. A field added to the layer must go into
    // both.
    return std::make_tuple(layer.m_texture, layer.m_textureInternal, layer.m_color1, layer.m_color2,
                           layer.m_emblem, layer.m_color3);
}

}  // namespace

// ---- Layer ----

CCoatOfArmsLayer::CCoatOfArmsLayer(int32_t texture, int32_t emblem, int32_t textureInternal, int32_t color1,
                                   int32_t color2, int32_t color3)
    : m_texture(texture),
      m_emblem(emblem),
      m_textureInternal(textureInternal),
      m_color1(color1),
      m_color2(color2),
      m_color3(color3) {}

void CCoatOfArmsLayer::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CCoatOfArmsLayer> KEYS({
        {TOKEN_TEXTURE, KEY_VALUE, [](CCoatOfArmsLayer& l, CParser& p) { p.ReadInt(l.m_texture); }},
        {TOKEN_TEXTURE_INTERNAL, KEY_VALUE,
         [](CCoatOfArmsLayer& l, CParser& p) { p.ReadInt(l.m_textureInternal); }},
        {TOKEN_EMBLEM, KEY_VALUE, [](CCoatOfArmsLayer& l, CParser& p) { p.ReadInt(l.m_emblem); }},
        // Up to three colours in order; a fourth is read and dropped.
        {TOKEN_COLOR, KEY_VALUE,
         [](CCoatOfArmsLayer& l, CParser& p) {
             // The colours are filled by position: `color` values 4, 7 and 2 give colour 1 = 4,
             // colour 2 = 7 and colour 3 = 2.
             int32_t value = -1;
             if (!p.ReadInt(value)) return;
             for (int32_t* color : {&l.m_color1, &l.m_color2, &l.m_color3}) {
                 // A negative value leaves its slot open, so the next `color` overwrites it: -1
                 // followed by 5 ends with colour 1 = 5.
                 if (*color < 0) {
                     *color = value;
                     return;
                 }
             }
         }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

bool CCoatOfArmsLayer::operator==(const CCoatOfArmsLayer& other) const {
    return m_texture == other.m_texture && m_emblem == other.m_emblem &&
           m_textureInternal == other.m_textureInternal && m_color1 == other.m_color1 &&
           m_color2 == other.m_color2 && m_color3 == other.m_color3;
}

// ---- Coat of arms ----

void CCoatOfArms::WriteFields(CWriter& writer) const {
    // A template without layers is therefore not saved, and arms read back into a new object keep
    // the template -1.
    if (m_layers.empty()) return;
    std::vector<int> data;
    data.reserve(1 + m_layers.size() * LAYER_NUMBERS);
    data.push_back(m_template);
    for (const CCoatOfArmsLayer& layer : m_layers) {
        // ReadData hands the numbers to the layer constructor in this same order, so the two must
        // change together. It is not the order of LayerKey, where the emblem comes after colour 2.
        data.insert(data.end(), {layer.m_texture, layer.m_emblem, layer.m_textureInternal, layer.m_color1,
                                 layer.m_color2, layer.m_color3});
    }
    writer.WriteIntList(TOKEN_DATA, data);
}

void CCoatOfArms::ReadData(CParser& parser) {
    std::vector<int> data;
    // A failed or empty list leaves the template and the layers as they were.
    if (!parser.ReadIntList(data) || data.empty()) return;
    m_template = data[0];
    // Whole groups of six after the template; the numbers after the last whole group are ignored.
    for (size_t first = 1; first + LAYER_NUMBERS <= data.size(); first += LAYER_NUMBERS) {
        // With 14 numbers, groups start at 1 and 7; a group at 13 would need 19 numbers, so the
        // last number is left over. The layers are appended to those the arms already have.
        m_layers.emplace_back(data[first], data[first + 1], data[first + 2], data[first + 3], data[first + 4],
                              data[first + 5]);
    }
}

void CCoatOfArms::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CCoatOfArms> KEYS({
        {TOKEN_DATA, KEY_BLOCK, [](CCoatOfArms& a, CParser& p) { a.ReadData(p); }},
        {TOKEN_TEMPLATE, KEY_VALUE, [](CCoatOfArms& a, CParser& p) { p.ReadInt(a.m_template); }},
        // A layer is kept only when nothing has gone wrong in the file so far.
        {TOKEN_LAYER, KEY_BLOCK,
         [](CCoatOfArms& a, CParser& p) {
             CCoatOfArmsLayer layer;
             p.ReadObject(layer);
             if (p.IsOk()) a.m_layers.push_back(layer);
         }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

void CCoatOfArms::Clear() {
    m_template = -1;
    m_atlasTexture = 0;
    m_atlasSlot = 0;
    m_layers.clear();
}

// Stricter than CCoatOfArmsLess: the same design in two different atlas cells is unequal here but
// equivalent in the registered table.
bool CCoatOfArms::operator==(const CCoatOfArms& other) const {
    return m_template == other.m_template && m_atlasTexture == other.m_atlasTexture &&
           m_atlasSlot == other.m_atlasSlot && m_layers == other.m_layers;
}

// ---- Order ----

bool CCoatOfArmsLess::operator()(const CCoatOfArms& a, const CCoatOfArms& b) const {
    // The atlas fields are left out on purpose of this order, so arms that have no cell yet find
    // the registered entry of the same design.
    if (a.m_template != b.m_template) return a.m_template < b.m_template;
    // Comparing the sizes first also keeps the index below valid for both layer lists.
    if (a.m_layers.size() != b.m_layers.size()) return a.m_layers.size() < b.m_layers.size();
    for (size_t i = 0; i < a.m_layers.size(); ++i) {
        const auto left = LayerKey(a.m_layers[i]);
        const auto right = LayerKey(b.m_layers[i]);
        // The first layer that differs decides, and later layers no longer count.
        if (left != right) return left < right;
    }
    // Equal arms must give false in both directions, as an ordered container requires; that is how
    // it recognises a duplicate.
    return false;
}
