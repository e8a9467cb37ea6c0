// CPortraitType: reading the layer list and colour tables, and making portraits.
#include "source/mapgraphics/portraittype.h"

#include <cstdlib>

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/characterdna.h"
#include "source/characters/characterproperties.h"
#include "source/mapgraphics/portraitobject.h"

namespace {

// The entry split at ":" with empty fields kept.
std::vector<std::string> SplitEntry(const std::string& entry) {
    // The loop pushes a field before it looks for the end, so even an empty entry gives one empty
    // field and AddLayer can read fields[0] without a test. For example "hair:d3:h" gives "hair",
    // "d3", "h", and "eyes::e" gives "eyes", "", "e".
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t colon = entry.find(':', start);
        fields.push_back(entry.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return fields;
        start = colon + 1;
    }
}

// The decimal position after the selector's letter, -1 when there is none or it is not below `limit`.
int16_t ParsePosition(const std::string& selector, size_t limit) {
    if (selector.size() < 2) return -1;
    char* end = nullptr;
    const long value = std::strtol(selector.c_str() + 1, &end, 10);
    // The end pointer refuses a selector without digits ("dx") and one with text after them
    // ("d3x"). The result is narrowed to int16_t, so `limit` must not be above 32768.
    if (end == selector.c_str() + 1 || *end != '\0' || value < 0 || static_cast<size_t>(value) >= limit)
        return -1;
    return static_cast<int16_t>(value);
}

}  // namespace

CPortraitType::CPortraitType(CGraphics* graphics) : CSpriteType(graphics), m_graphics(graphics) {}

CPortraitType::~CPortraitType() = default;

// Colours are appended, so a second block of the same key extends the table instead of replacing
// it.
void CPortraitType::ReadColors(CParser& parser, std::vector<CColor>& colors) {
    // { { r g b } { r g b } ... }: each inner block one colour.
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        // An entry that is not a block is reported and adds no colour, so the colours after it
        // move up one index. CopyHairColor counts in threes and depends on these indices.
        if (!parser.IsValueBlock()) {
            parser.ReportMalformed();
            continue;
        }
        CColor color;
        color.Read(parser);
        colors.push_back(color);
    }
    parser.ConsumeBlockEnd();
}

void CPortraitType::ReadField(CParser& parser, int keyId) {
    typedef CPortraitType P;
    // The table is built once, at the first call, and shared by all instances. The handlers
    // therefore capture nothing and get the object as their parameter.
    static const CKeyTable<P> KEYS(
        {{TOKEN_EFFECT_FILE, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_portraitEffectFile); }},
         {TOKEN_LAYER, KEY_LIST,
          [](P& t, CParser& p) {
              std::string entry;
              p.ReadString(entry);
              // The report does not undo anything: AddLayer has appended the layer before it
              // returns false.
              if (!t.AddLayer(entry)) p.ReportMalformed();
          }},
         {TOKEN_HAIR_COLOR, KEY_BLOCK, [](P& t, CParser& p) { ReadColors(p, t.m_hairColors); }},
         {TOKEN_EYE_COLOR, KEY_BLOCK, [](P& t, CParser& p) { ReadColors(p, t.m_eyeColors); }},
         {TOKEN_HAIR_COLOR_INDEX, KEY_VALUE,
          [](P& t, CParser& p) {
              int32_t value = 0;
              p.ReadInt(value);
              t.m_hairColorIndex = static_cast<int16_t>(value);
          }},
         {TOKEN_EYE_COLOR_INDEX, KEY_VALUE,
          [](P& t, CParser& p) {
              int32_t value = 0;
              p.ReadInt(value);
              t.m_eyeColorIndex = static_cast<int16_t>(value);
          }}},
        {KEY_ANY, [](P& t, CParser& p) { t.CSpriteType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CPortraitType::AddLayer(const std::string& entry) {
    // The four lists and m_layers are parallel: index i means the same layer in each, so every
    // call must append to all five. The defaults go in first and are overwritten through back();
    // -1 stands for no position.
    m_dnaPositions.push_back(-1);
    m_propertyPositions.push_back(-1);
    m_eyeFlags.push_back(0);
    m_hairFlags.push_back(0);
    const std::vector<std::string> fields = SplitEntry(entry);
    m_layers.push_back(fields[0]);
    bool valid = true;
    if (fields.size() > 1 && !fields[1].empty()) {
        const std::string& selector = fields[1];
        // A position the codes do not have would read outside them: the layer keeps its defaults.
        if (selector[0] == 'd') {
            // ParsePosition answers -1 on failure, which is also the default, so a refused
            // selector leaves the layer as if it had none. A selector that starts with another
            // letter sets nothing and still counts as valid.
            m_dnaPositions.back() = ParsePosition(selector, CCharacterDna::LENGTH);
            valid = m_dnaPositions.back() >= 0;
        } else if (selector[0] == 'p') {
            m_propertyPositions.back() = ParsePosition(selector, CCharacterProperties::LENGTH);
            valid = m_propertyPositions.back() >= 0;
        }
    }
    // The kind is applied even when the position was refused, and any text other than exactly "h"
    // or "e" sets no flag.
    if (fields.size() > 2) {
        if (fields[2] == "h") m_hairFlags.back() = 1;
        if (fields[2] == "e") m_eyeFlags.back() = 1;
    }
    return valid;
}

void CPortraitType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    CEffectHandler& effects = graphics.GetEffectHandler();
    // The effect file's path also serves as its name in the handler. ReadField must have run
    // before, as it fills m_portraitEffectFile.
    m_effectHandle = effects.LoadEffect(m_portraitEffectFile, m_portraitEffectFile, graphics.GetDevice());
    m_effect = effects.GetEffect(m_effectHandle);
}

void CPortraitType::Unload(CGraphics&) {}

CSpriteType* CPortraitType::FindLayerType(const std::string& name) const {
    if (m_graphics == nullptr) return nullptr;
    // A name that finds an object of another class gives null just like an unknown name, so
    // callers need one test for both.
    return dynamic_cast<CSpriteType*>(m_graphics->FindSpriteType(name));
}

bool CPortraitType::IsPointInside(const CPoint& point, const CPoint& origin, float scale) const {
    const CSpriteType* first = m_layers.empty() ? nullptr : FindLayerType(m_layers[0]);
    if (first == nullptr) return false;
    // A frame count of 0 counts as 1 to keep the division below valid. The frames lie side by
    // side: a texture 256 wide with 4 frames at scale 0.5 gives a width of 32.
    const uint32_t frames = first->GetFrameCount() == 0 ? 1 : first->GetFrameCount();
    const float width = static_cast<float>(first->GetTextureWidth()) / static_cast<float>(frames) * scale;
    const float height = static_cast<float>(first->GetTextureHeight()) * scale;
    const float x = static_cast<float>(point.m_x), y = static_cast<float>(point.m_y);
    const float left = static_cast<float>(origin.m_x), top = static_cast<float>(origin.m_y);
    // The left and top edges are inside, the right and bottom ones outside: with left 10 and width
    // 32, x may be 10 to 41.
    return left <= x && x < left + width && top <= y && y < top + height;
}

bool CPortraitType::IsPixelTransparent(const CPoint&, int32_t) const { return false; }

CSceneObject2D* CPortraitType::CreateObject(uint32_t referenceSize) {
    auto* portrait = new CPortraitObject(referenceSize, this);
    // Instance layers stay in step with the type's: a layer whose sprite type is missing is kept
    // without a texture, so that the technique of each layer is still its own.
    for (const std::string& layer : m_layers) {
        if (layer.empty()) continue;
        portrait->AddLayer(FindLayerType(layer));
    }
    return portrait;
}

void CPortraitType::CopyHairColor(int32_t n, CPortraitObject& portrait) const {
    // Hair colour 2 takes entries 6, 7 and 8 and so needs a table of at least 9. An index whose
    // three entries are not all there leaves the portrait's colours untouched. A negative n wraps
    // in the cast, but the test returns before anything is read with it.
    const size_t first = static_cast<size_t>(n) * 3;
    if (n < 0 || first + 2 >= m_hairColors.size()) return;
    portrait.SetHairColors(m_hairColors[first], m_hairColors[first + 1], m_hairColors[first + 2]);
}
