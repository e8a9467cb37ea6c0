// CProvinceMapIcons: the 3D icons standing on the map for one province, laid out from its placement
// record (four anchors with a height and a rotation each) kept in the map's positions file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/script/persistent.h"

// The icon set of one province. Anchor 0 holds the shield, the holding and two unit slots; anchor 1 the
// other unit slots; anchor 2 the action icons; anchor 3 the province-name label (its height is the
// name's scale). Twelve slots are laid out from the anchors (Layout); the objects in the slots come
// with the per-frame update of the map icons.
class CProvinceMapIcons : public CPersistent {
public:
    static constexpr int32_t ANCHOR_COUNT = 4;
    static constexpr int32_t SLOT_COUNT = 12;
    // The height of the terrain at a point of the map plane (x, z), without the water clamp.
    typedef std::function<float(float x, float z)> HeightFunction;

    // The default placement around the province's map position: anchors 0, 2 and 3 at it, anchor 1 at
    // (x + 10, y - 6); heights 0, 0, 0, 20; rotations 0.
    CProvinceMapIcons(float x, float y);
    ~CProvinceMapIcons() override;

    // Computes the world position and rotation of every slot from its anchor, the anchor's rotation
    // and height and the terrain height below the slot.
    void Layout(const HeightFunction& terrainHeight);

    // The placement record in the positions file: "position" (x then y of anchors 0 to 3), "rotation"
    // and "height" (4 numbers each). Values a list does not give keep their old value, but a "position"
    // list replaces all four anchors (missing values become 0). A value that is no number, values beyond
    // the field's length and unknown keys are recorded as errors (logged with file and line by the
    // reader) and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Appends the record's block statements (position, rotation, height; each number with three
    // decimals), one a line, each line indented by a tab.
    void AppendFields(std::string& text) const;

    // Setters of the nudge tool (anchor index 0..3; others are ignored).
    void SetAnchorPosition(int32_t anchor, float x, float y);
    void SetAnchorHeight(int32_t anchor, float height);
    void SetAnchorRotation(int32_t anchor, float rotation);

    float GetAnchorX(int32_t anchor) const { return m_anchors[Index(anchor)][0]; }
    float GetAnchorY(int32_t anchor) const { return m_anchors[Index(anchor)][1]; }
    float GetAnchorHeight(int32_t anchor) const { return m_heights[Index(anchor)]; }
    float GetAnchorRotation(int32_t anchor) const { return m_rotations[Index(anchor)]; }
    const CVector3& GetSlotPosition(int32_t slot) const { return m_slotPositions[SlotIndex(slot)]; }
    float GetSlotRotation(int32_t slot) const { return m_slotRotations[SlotIndex(slot)]; }

    int32_t GetProvinceId() const { return m_provinceId; }
    void SetProvinceId(int32_t id) { m_provinceId = id; }

    // Reads the numbers of a list block whose "{" was consumed into values[0..capacity). A value that is
    // no number keeps its place and the old value; values beyond the capacity are skipped. Both are
    // recorded as "Malformed" (once for the surplus). The static objects file reads its lists the same way.
    static void ReadNumbers(CParser& parser, float* values, int32_t capacity);

    // The text of a number in the positions file: floor((v + 0.0005) x 1000) thousandths with three
    // decimals ("-0.500", "12.000").
    static std::string FormatNumber(float value);

private:
    static int32_t Index(int32_t anchor) { return anchor >= 0 && anchor < ANCHOR_COUNT ? anchor : 0; }
    static int32_t SlotIndex(int32_t slot) { return slot >= 0 && slot < SLOT_COUNT ? slot : 0; }

    int32_t m_provinceId = 0;
    CVector3 m_slotPositions[SLOT_COUNT];
    float m_slotRotations[SLOT_COUNT] = {};
    float m_heights[ANCHOR_COUNT] = {};
    float m_anchors[ANCHOR_COUNT][2] = {};
    float m_rotations[ANCHOR_COUNT] = {};
};
