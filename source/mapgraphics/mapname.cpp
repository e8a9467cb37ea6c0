// CMapName: the records of the map names, the curved and straight builders and the drawing.
#include "source/mapgraphics/mapname.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/platform/rendertypes.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/mapnamefit.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"

namespace {

constexpr int32_t QUAD = 6;
constexpr int32_t FLOATS = 5;
constexpr int32_t NO_WRAP = 100000;
// The share of the segment a name may take, and of the group's mean thickness.
constexpr double LENGTH_SHARE = 0.7;
constexpr double THICKNESS_SHARE = 0.5;
constexpr int32_t MAX_SPACING = 19;
// The name anchor of an icon set.
constexpr int32_t NAME_ANCHOR = 3;
const char* const TECHNIQUE = "mapname";

typedef CBitmapFont::SLabelVertex SVertex;

std::string UpperCase(const std::string& text) {
    std::string out = text;
    // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
    // be. The text is changed byte by byte and keeps its length.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Spaces go between bytes only, not at the ends: "abc" with 2 spaces becomes "a  b  c", 7
// characters long.
std::string Spaced(const std::string& text, int32_t spaces) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out.append(static_cast<size_t>(spaces), ' ');
        out += text[i];
    }
    return out;
}

void Measure(CBitmapFont& font, const std::string& text, int32_t& width, int32_t& height) {
    int16_t w = 0, h = 0;
    font.MeasureBox(text, NO_WRAP, 0, 0, 0, w, h);
    width = w;
    height = h;
}

// Fills the record's container (made on first use, else released and refilled) with the vertices and
// sets its box.
void StoreVertices(const SMapNameContext& context, CMapName& record, CBitmapFont* font,
                   const std::vector<SVertex>& vertices) {
    record.m_font = font;
    if (record.m_vertices)
        record.m_vertices->Release();
    else
        record.m_vertices = new CPrimitivesContainer(true, CPrimitivesContainer::TRIANGLE_LIST);
    // The vertex format must match SVertex, three position floats and then two texture
    // coordinates, because the vertices are copied in as raw memory below.
    record.m_vertices->CreateVertices(context.m_graphics->GetDevice(), static_cast<int32_t>(vertices.size()),
                                      static_cast<int32_t>(sizeof(SVertex)),
                                      platform::FVF_XYZ | platform::FVF_TEX1, false, false);
    if (void* target = record.m_vertices->LockVertices()) {
        std::memcpy(target, vertices.data(), vertices.size() * sizeof(SVertex));
        record.m_vertices->UnlockVertices();
    }
    float* box = record.m_box;
    for (int32_t i = 0; i < 3; ++i) {
        // The box starts inside out, so the first vertex sets both its minimum and its maximum.
        box[i] = std::numeric_limits<float>::max();
        box[i + 3] = -std::numeric_limits<float>::max();
    }
    for (const SVertex& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int32_t i = 0; i < 3; ++i) {
            box[i] = std::min(box[i], p[i]);
            box[i + 3] = std::max(box[i + 3], p[i]);
        }
    }
    // Without vertices the box would stay inside out, so it collapses to the origin instead.
    if (vertices.empty()) std::fill(box, box + 6, 0.0f);
}

// The scale of a name on a segment of length `length` over `pixels` pixels, with the letter spacing that
// fills the length when the thickness limits the scale; 0 when the text cannot be measured.
double FitText(CBitmapFont& font, std::string& text, double length, int64_t pixels, int32_t& height) {
    int32_t width = 0;
    Measure(font, text, width, height);
    if (width <= 0 || height <= 0 || length <= 0.0) return 0.0;
    const double widthScale = LENGTH_SHARE * length / width;
    // Pixels over length is the mean thickness of the group. With length 200, 8000 pixels and a
    // text box of 100 x 20, the thickness is 40 and its scale 0.5 x 40 / 20 = 1.0, while the width
    // would allow 0.7 x 200 / 100 = 1.4; the smaller one, 1.0, wins.
    const double thicknessScale = THICKNESS_SHARE * (static_cast<double>(pixels) / length) / height;
    const double scale = std::min(widthScale, thicknessScale);
    if (thicknessScale < widthScale) {
        // The length share turned back into font units: 140 in the example above. Wider spacings
        // are tried from the plain text each time, and the last one still narrower than this is
        // kept. The scale itself does not change, and the caller's text and height become those of
        // the spaced text.
        const double target = LENGTH_SHARE * length / scale;
        const std::string plain = text;
        for (int32_t spaces = 1; spaces <= MAX_SPACING; ++spaces) {
            const std::string spaced = Spaced(plain, spaces);
            int32_t spacedWidth = 0, spacedHeight = 0;
            Measure(font, spaced, spacedWidth, spacedHeight);
            if (spacedWidth >= target) break;
            text = spaced;
            height = spacedHeight;
        }
    }
    return scale;
}

// Picks the largest step not above the scale, and the first step for anything smaller. With the
// province steps, 0.12 becomes 0.1, 5.0 becomes 3.2 and 0.005 is raised to 0.01. Without steps the
// scale passes unchanged.
double SnapScale(double scale, const float* steps, int32_t stepCount) {
    if (stepCount <= 0 || !steps) return scale;
    double snapped = steps[0];
    for (int32_t i = 1; i < stepCount && steps[i] <= scale; ++i) snapped = steps[i];
    return snapped;
}

// Builds record `index` for the group of `key`; false when no name is made (empty text, no pixels, no
// segment, a scale of 0).
bool BuildCurvedName(const SMapNameContext& context, const std::vector<int32_t>& table, int32_t key,
                     CBitmapFont* font, int32_t index, const CMapNameEntry& entry, CMapNameList& list,
                     const float* steps, int32_t stepCount) {
    if (!entry.m_text || entry.m_text->empty()) return false;
    SMapNameGroup group;
    group.m_map = context.m_map;
    group.m_table = &table;
    group.m_key = key;
    group.m_width = context.m_map->GetBitmapWidth();
    group.m_height = context.m_map->GetBitmapHeight();
    group.m_allowWater = entry.m_allowWater != 0;
    group.m_allowNonLand = entry.m_allowNonLand != 0;
    const SMapNameStats stats = CollectMapNameStats(group);
    if (stats.n == 0) return false;
    SMapNamePoint start, end;
    if (!FitMapNameSegment(group, stats, start, end)) return false;
    // The group works in bitmap pixels, whose y becomes the world's z below.
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);

    std::string text = UpperCase(*entry.m_text);
    int32_t height = 0;
    const double scale = SnapScale(FitText(*font, text, length, stats.n, height), steps, stepCount);
    if (scale == 0.0) return false;

    // The list grows only once the name is sure to be made, so a group that fails leaves no empty
    // record behind.
    if (static_cast<int32_t>(list.size()) <= index) list.resize(static_cast<size_t>(index) + 1);
    const CVector3 along(static_cast<float>(dx / length), 0.0f, static_cast<float>(dy / length));
    // Along turned by a quarter: a name running along +x has its across direction on +z. The
    // origin is the segment's middle moved back by half the text height, so the line of text is
    // centred on the segment. For a segment from (100, 50) to (300, 50), height 20 and scale 1.0,
    // the origin is (200, 40).
    const CVector3 across(-along.z, 0.0f, along.x);
    const double half = height * 0.5 * scale;
    const double originX = (start.x + end.x) * 0.5 - across.x * half;
    const double originZ = (start.y + end.y) * 0.5 - across.z * half;
    std::vector<SVertex> vertices;
    // The quads are laid out around zero; the bending step adds the origin itself when it works
    // out each glyph's centre. It must get the same spaced text as this call, because it matches
    // quads to characters in order.
    font->BuildTextVertices(vertices, text, CVector3(0.0f, 0.0f, 0.0f), across, along,
                            static_cast<float>(20.0 * scale), NO_WRAP);
    const int32_t box[4] = {stats.minX, stats.minY, stats.maxX, stats.maxY};
    BendNameAlongCurve(group, start, end, text, vertices.empty() ? nullptr : &vertices[0].x,
                       static_cast<int32_t>(vertices.size()), static_cast<float>(originX),
                       static_cast<float>(originZ), box, *font);
    // Stored after the bending, so that the box used for culling and fading covers the final
    // positions and terrain heights.
    StoreVertices(context, list[static_cast<size_t>(index)], font, vertices);
    return true;
}

}  // namespace

// The steps must stay in ascending order, because SnapScale stops at the first one above the
// scale.
const float PROVINCE_NAME_SCALE_STEPS[16] = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f,
                                             0.09f, 0.1f,  0.15f, 0.2f,  0.4f,  0.8f,  1.6f,  3.2f};

CMapName::~CMapName() { Release(); }

CMapName::CMapName(CMapName&& other) noexcept : m_font(other.m_font), m_vertices(other.m_vertices) {
    std::copy(other.m_box, other.m_box + 6, m_box);
    // The container is owned, so the source must let go of it or both destructors would delete it.
    // Copying is deleted; a growing name list moves its records through here.
    other.m_vertices = nullptr;
}

CMapName& CMapName::operator=(CMapName&& other) noexcept {
    // Without this test a self-assignment would release the very container it is about to keep.
    if (this == &other) return *this;
    Release();
    m_font = other.m_font;
    m_vertices = other.m_vertices;
    std::copy(other.m_box, other.m_box + 6, m_box);
    other.m_vertices = nullptr;
    return *this;
}

// May be called repeatedly, as the pointer is cleared. Font and box stay, and DrawMapNames skips a
// record without vertices.
void CMapName::Release() {
    if (!m_vertices) return;
    m_vertices->Release();
    delete m_vertices;
    m_vertices = nullptr;
}

void BuildMapNames(const SMapNameContext& context, const CMapNameEntry* entries, int32_t count,
                   CBitmapFont* font, CMapNameList& list, const float* steps, int32_t stepCount) {
    int32_t index = 0;
    if (count > 0 && font && context.m_map && context.m_graphics) {
        // Maps a province id to its group key. -1 marks provinces that are in no group or whose
        // group is done, so -1 cannot serve as a key.
        std::vector<int32_t> table(static_cast<size_t>(std::max(0, context.m_map->GetMaxProvinces())), -1);
        auto slot = [&table](const CMapNameEntry& entry) -> int32_t* {
            const int32_t id = entry.m_province ? entry.m_province->GetId() : -1;
            return id >= 0 && id < static_cast<int32_t>(table.size()) ? &table[static_cast<size_t>(id)]
                                                                      : nullptr;
        };
        // The whole table is filled before any name is built, since a name's shape depends on all
        // provinces of its group. A province listed twice keeps its last key.
        for (int32_t i = 0; i < count; ++i) {
            if (int32_t* value = slot(entries[i])) *value = entries[i].m_key;
        }
        for (int32_t i = 0; i < count; ++i) {
            const CMapNameEntry& entry = entries[i];
            int32_t* value = slot(entry);
            // An entry without a text does not use up its group, so a later entry of the same key
            // can still name it. With provinces 5 and 7 under key 2 and 9 under key 4, the first
            // entry builds from 5 and 7 and resets both to -1, the second is skipped here and the
            // third builds key 4.
            if (!value || *value == -1 || !entry.m_text) continue;
            const int32_t key = entry.m_key;
            // The index advances only on success, so the records stay packed; a failed group is
            // still cleared below and not tried again.
            if (BuildCurvedName(context, table, key, font, index, entry, list, steps, stepCount)) ++index;
            // Each group is built once, from its first entry.
            std::replace(table.begin(), table.end(), key, -1);
        }
    }
    if (index < static_cast<int32_t>(list.size())) list.resize(static_cast<size_t>(index));
    // Swapping with a temporary also gives back the list's memory. Missing input, such as no font
    // or no entries, ends here too, with the index at 0.
    if (index == 0) CMapNameList().swap(list);
}

void BuildStraightNames(const SMapNameContext& context, CProvince* const* provinces, int32_t count,
                        CBitmapFont* font, CMapNameList& list) {
    // Missing input leaves the list untouched, and names are added behind those already there; a
    // caller that wants a fresh list has to clear it first.
    if (!font || !context.m_map || !context.m_graphics || !context.m_placements) return;
    for (int32_t i = 0; i < count; ++i) {
        const CProvince* province = provinces[i];
        const CProvinceMapIcons* icons =
            province ? context.m_placements->GetIcons(province->GetId()) : nullptr;
        if (!icons) continue;
        const float r = icons->GetAnchorRotation(NAME_ANCHOR);
        const float scale = icons->GetAnchorHeight(NAME_ANCHOR);
        // The anchor's y is the world's z. Height 0 is only a placeholder, replaced when each quad
        // is laid on the terrain.
        const CVector3 origin(icons->GetAnchorX(NAME_ANCHOR), 0.0f, icons->GetAnchorY(NAME_ANCHOR));
        std::vector<SVertex> vertices;
        font->BuildTextVertices(vertices, province->GetName(), origin,
                                CVector3(-std::sin(r), 0.0f, std::cos(r)),
                                CVector3(std::cos(r), 0.0f, std::sin(r)), scale, NO_WRAP);
        for (size_t q = 0; q + QUAD <= vertices.size(); q += QUAD)
            LayMapNameQuadOnTerrain(*context.m_map, &vertices[q].x);
        list.emplace_back();
        StoreVertices(context, list.back(), font, vertices);
    }
}

void DrawMapNames(CGraphics& graphics, platform::CRenderEffect* effect, const CCamera& camera,
                  const CMapNameList& list, float squaredFadeDistance) {
    if (list.empty() || !effect || platform::RenderFailed(effect->SetTechnique(TECHNIQUE))) return;
    CMatrix44 viewProjection;
    // View comes before projection, as vectors are rows here and the translation sits in row 3.
    camera.GetView().Multiply(viewProjection, camera.GetProjection());
    effect->SetMatrix("ViewProjectionMatrix", viewProjection.Data());
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    const bool hasTexture = effect->HasParameter("tex0");
    const bool hasFade = effect->HasParameter("vFade");
    const float far = squaredFadeDistance;
    // Alpha falls linearly in the squared distance. For a fade distance of 100, far is 10000 and
    // the range 5100: at 70 alpha is 1, at 85 it is 2775 / 5100 or about 0.54, and at 100 the name
    // is skipped. A distance of 0 skips every name before the range is used as a divisor.
    const float fadeRange = far - 0.49f * far;
    const CVector3& eye = camera.GetEye();
    // Outside the range 0 to 1, so the first name drawn always sets its fade.
    float lastAlpha = -1.0f;
    const CBitmapFont* lastFont = nullptr;
    for (const CMapName& name : list) {
        if (!name.m_vertices || camera.TestBox(name.m_box) == CCamera::BOX_OUTSIDE) continue;
        // Clamping the eye to the box gives the box's nearest point, so a long name fades by its
        // closest part; an eye above the box has distance 0.
        const float nx = std::min(std::max(eye.x, name.m_box[0]), name.m_box[3]);
        const float nz = std::min(std::max(eye.z, name.m_box[2]), name.m_box[5]);
        const float d2 = (eye.x - nx) * (eye.x - nx) + (eye.z - nz) * (eye.z - nz);
        if (d2 >= far) continue;
        const float alpha = std::min(std::max((far - d2) / fadeRange, 0.0f), 1.0f);
        if (alpha != lastAlpha && hasFade) {
            const float fade[4] = {1.0f, 1.0f, 1.0f, alpha};
            effect->SetVector("vFade", fade);
            // Values set inside a running pass reach the device only when committed, so this must
            // come before the draw. Neighbouring names with equal alpha or font skip the update.
            effect->CommitChanges();
            lastAlpha = alpha;
        }
        if (name.m_font != lastFont && hasTexture && name.m_font) {
            // The font's page goes to the effect's sampler of texture stage 0.
            effect->SetTexture("tex0",
                               graphics.GetTextureHandler().GetTexture(name.m_font->GetTextureSlot()));
            effect->CommitChanges();
            lastFont = name.m_font;
        }
        name.m_vertices->Draw(graphics.GetDevice());
    }
    effect->EndPass();
    effect->End();
}
