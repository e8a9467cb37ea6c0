// CProvinceMapIcons: the default placement, the slot layout and the placement record of the positions
// file.
#include "source/mapgraphics/provincemapicons.h"

#include <cmath>
#include <cstdio>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

namespace {

// Each slot's anchor, offset (x, y, z) before rotation and extra rotation.
struct SSlotLayout {
    // Index into the anchor positions, heights and rotations, so it must stay below ANCHOR_COUNT.
    // Of the offset, x and z are turned with the slot, while y is simply added to the height.
    int32_t anchor;
    float x, y, z;
    float rotation;
};

const SSlotLayout SLOTS[CProvinceMapIcons::SLOT_COUNT] = {
    {0, -2, 0, 3, 0},           // title shield
    {0, 0, 0, 0, 0},            // holding
    {0, 0, 0, 0, 0},            // laid out, not filled
    {1, 0, 0, 0, 0},            // army, map-icon kind 0
    {1, -3, 0, 5, 0},           // kind 1
    {1, 6, 0, 0, -2.3561945f},  // kind 2
    {1, 6, 0, 0, 0.7853982f},   // kind 3
    {0, 1, 0, -3, 0},           // kind 4
    {0, 2, 0, -6, 0},           // kind 5
    {2, 0, 9, 0, 0},            // action icons
    {2, 0, 19, 0, 0},          {2, 0, 29, 0, 0},
};

}  // namespace

void CProvinceMapIcons::ReadNumbers(CParser& parser, float* values, int32_t capacity) {
    int32_t count = 0;
    while (parser.NextListValue()) {
        const CToken& token = parser.GetValueToken();
        if (count >= capacity) {
            // Only the first value too many is reported. The count then steps past the capacity,
            // which silences the rest, while the loop still reads the list to its end.
            if (count == capacity) parser.AddError("Malformed", token.GetText());
            ++count;
            continue;
        }
        float value = 0.0f;
        // A bad number is reported but keeps its place in the list, so the values after it do not
        // shift. Its element stays what it was before the call.
        if (token.GetText()[0] == '\0' || !token.ToFloat(value) || !std::isfinite(value))
            parser.AddError("Malformed", token.GetText());
        else
            values[count] = value;
        ++count;
    }
}

CProvinceMapIcons::CProvinceMapIcons(float x, float y) {
    for (int32_t anchor = 0; anchor < ANCHOR_COUNT; ++anchor) {
        m_anchors[anchor][0] = x;
        m_anchors[anchor][1] = y;
    }
    // For a province at (100, 200) anchor 1 starts at (110, 194) and the other anchors at (100,
    // 200).
    m_anchors[1][0] = x + 10.0f;
    m_anchors[1][1] = y - 6.0f;
    m_heights[3] = 20.0f;
}

CProvinceMapIcons::~CProvinceMapIcons() = default;

// Derives all slot positions and rotations from the anchors. Neither ReadField nor the setters
// call it, so it has to run again after they change an anchor.
void CProvinceMapIcons::Layout(const HeightFunction& terrainHeight) {
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        const SSlotLayout& layout = SLOTS[slot];
        const int32_t a = layout.anchor;
        const float angle = m_rotations[a] + layout.rotation;
        m_slotRotations[slot] = angle;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The offset turns by the full angle, the slot's extra rotation included. With the anchor
        // at rotation 0, kinds 2 and 3 share the offset x = 6 but land at about (-4.24, -4.24) and
        // (4.24, 4.24), on opposite sides of it.
        const float x = m_anchors[a][0] + layout.x * c - layout.z * s;
        const float z = m_anchors[a][1] + layout.x * s + layout.z * c;
        // The ground is sampled under the turned slot, not under the anchor, so each slot follows
        // the terrain at its own spot. An empty function means flat ground at 0.
        const float ground = terrainHeight ? terrainHeight(x, z) : 0.0f;
        m_slotPositions[slot] = CVector3(x, m_heights[a] + ground + layout.y, z);
    }
}

void CProvinceMapIcons::ReadField(CParser& parser, int keyId) {
    typedef CProvinceMapIcons C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_HEIGHT, KEY_BLOCK, [](C& c, CParser& p) { ReadNumbers(p, c.m_heights, ANCHOR_COUNT); }},
         {TOKEN_ROTATION, KEY_BLOCK, [](C& c, CParser& p) { ReadNumbers(p, c.m_rotations, ANCHOR_COUNT); }},
         {TOKEN_POSITION, KEY_BLOCK, [](C& c, CParser& p) {
              // The list replaces every anchor: what it does not give becomes 0.
              float values[ANCHOR_COUNT * 2] = {};
              ReadNumbers(p, values, ANCHOR_COUNT * 2);
              // The flat list holds x, y pairs: values 2 and 3 belong to anchor 1. Height and
              // rotation lists are read straight into their members instead, so a short one leaves
              // the remaining entries unchanged.
              for (int32_t i = 0; i < ANCHOR_COUNT * 2; ++i) c.m_anchors[i / 2][i % 2] = values[i];
          }}});
    KEYS.Dispatch(*this, parser, keyId);
}

std::string CProvinceMapIcons::FormatNumber(float value) {
    // Rounds to the nearest thousandth by adding half of one and taking the floor: -0.25 gives
    // -249.5, then -250. The value must be finite, as the cast has no defined result otherwise.
    const int64_t thousandths =
        static_cast<int64_t>(std::floor((static_cast<double>(value) + 0.0005) * 1000.0));
    const int64_t magnitude = thousandths < 0 ? -thousandths : thousandths;
    char text[48];
    // The sign is written on its own because -250 / 1000 is 0 and would lose it; this way the text
    // is "-0.250". A value that rounds to 0 gets no minus.
    std::snprintf(text, sizeof text, "%s%lld.%03lld", thousandths < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 1000), static_cast<long long>(magnitude % 1000));
    return text;
}

void CProvinceMapIcons::AppendFields(std::string& text) const {
    auto list = [&text](const char* key, const float* values, int32_t count) {
        text += "\t";
        text += key;
        text += " = {";
        for (int32_t i = 0; i < count; ++i) text += " " + FormatNumber(values[i]);
        text += " }\n";
    };
    // The anchors are written as one run of x, y pairs, the order in which ReadField takes them
    // back. Slot positions are left out because Layout derives them.
    list("position", &m_anchors[0][0], ANCHOR_COUNT * 2);
    list("rotation", m_rotations, ANCHOR_COUNT);
    list("height", m_heights, ANCHOR_COUNT);
}

void CProvinceMapIcons::SetAnchorPosition(int32_t anchor, float x, float y) {
    // An index out of range is ignored without a report, here and in the two setters below.
    if (anchor < 0 || anchor >= ANCHOR_COUNT) return;
    m_anchors[anchor][0] = x;
    m_anchors[anchor][1] = y;
}

void CProvinceMapIcons::SetAnchorHeight(int32_t anchor, float height) {
    if (anchor >= 0 && anchor < ANCHOR_COUNT) m_heights[anchor] = height;
}

void CProvinceMapIcons::SetAnchorRotation(int32_t anchor, float rotation) {
    if (anchor >= 0 && anchor < ANCHOR_COUNT) m_rotations[anchor] = rotation;
}
