// CMapName: names lying on the map (province names and group labels): their records, the builders of
// curved and straight names and the drawing with a distance fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmapFont;
class CCamera;
class CGraphics;
class CMap;
class CPrimitivesContainer;
class CProvince;
class CProvincePlacements;
namespace platform {
class CRenderEffect;
class CRenderVertexDeclaration;
}  // namespace platform

// One drawn name: the font it was laid out with, its glyph quads (six vertices of position and one
// texture coordinate set each, owned) and the box over all of its vertices.
class CMapName {
public:
    CMapName() = default;
    ~CMapName();
    CMapName(CMapName&& other) noexcept;
    CMapName& operator=(CMapName&& other) noexcept;
    CMapName(const CMapName&) = delete;
    CMapName& operator=(const CMapName&) = delete;

    // Releases the vertex buffer and deletes the container.
    void Release();

    CBitmapFont* m_font = nullptr;
    CPrimitivesContainer* m_vertices = nullptr;
    // Minimum x, y, z, then maximum x, y, z.
    float m_box[6] = {};
};

// One province handed to the curved-name builder: entries with the same key form one group, named once
// by the text of the group's first entry.
struct CMapNameEntry {
    CProvince* m_province = nullptr;
    int32_t m_key = 0;
    const std::string* m_text = nullptr;
    // The name may run across sea pixels.
    uint8_t m_allowWater = 0;
    // Non-land pixels of the group count as part of its shape.
    uint8_t m_allowNonLand = 0;
};

typedef std::vector<CMapName> CMapNameList;

// What the builders read and make buffers with.
struct SMapNameContext {
    CGraphics* m_graphics = nullptr;
    const CMap* m_map = nullptr;
    // The icon sets whose name anchor places the straight names (null: none).
    const CProvincePlacements* m_placements = nullptr;
};

// The height below which no letter sits (the water level).
constexpr float MAP_NAME_WATER_LEVEL = 19.0f;
// The scale steps of the province names.
extern const float PROVINCE_NAME_SCALE_STEPS[16];

// Rebuilds the list: one curved name per group of the entries, in the order of the groups' first
// entries. Records are reused; surplus records are released. With no entries the list is emptied.
void BuildMapNames(const SMapNameContext& context, const CMapNameEntry* entries, int32_t count,
                   CBitmapFont* font, CMapNameList& list, const float* steps, int32_t stepCount);
// Appends one straight name per province, placed, turned and scaled by the name anchor (3) of its icon
// set; provinces without an icon set are skipped.
void BuildStraightNames(const SMapNameContext& context, CProvince* const* provinces, int32_t count,
                        CBitmapFont* font, CMapNameList& list);
// Draws the names whose box is in view and nearer (horizontally) than the fade distance, fading out
// from 0.7 of that distance. The squared distance is given; the largest float draws every name opaque.
void DrawMapNames(CGraphics& graphics, platform::CRenderEffect* effect, const CCamera& camera,
                  const CMapNameList& list, float squaredFadeDistance);
