// Names on small drawn maps: rasterised lines, runs across groups, the base segment fit (slanted groups,
// groups one pixel wide or high), the built records and their glyph quads, and the drawing's fade.
#include "source/mapgraphics/mapname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/map/map.h"
#include "source/mapgraphics/mapnamefit.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"
#include "tests/map/mapfolder.h"

namespace {

constexpr float GLYPH_WIDTH = 8.0f;

class MapNameTest : public ::testing::Test {
protected:
    // Draws the province rows (ids 1..5 land, 6 and 7 sea) with flat terrain at the given topology
    // value, loads the map and makes a null graphics object with a font whose capitals are 8 x 10 pixels
    // (advance 10) and whose space has no glyph height.
    void Load(const std::vector<std::string>& rows, uint8_t topology = 100) {
        m_folder = std::make_unique<maptest::CMapFolder>("mapname");
        const int32_t width = static_cast<int32_t>(rows[0].size()),
                      height = static_cast<int32_t>(rows.size());
        m_folder->Write8Bit("topology.bmp", width, height, [topology](int32_t, int32_t) { return topology; });
        m_folder->DrawProvinces(rows, 8);
        m_map.reset(m_folder->Load());
        ASSERT_EQ(width, m_map->GetBitmapWidth());
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_font = std::make_unique<CBitmapFont>(m_graphics.get());
        m_font->SetPage(-1, 256, 256, 10, 8);
        for (int c = 'A'; c <= 'Z'; ++c) {
            auto glyph = std::make_unique<CBitmapFont::SGlyph>();
            glyph->width = static_cast<int32_t>(GLYPH_WIDTH);
            glyph->height = 10;
            glyph->xAdvance = 10;
            m_font->SetGlyph(static_cast<uint8_t>(c), std::move(glyph));
        }
        auto space = std::make_unique<CBitmapFont::SGlyph>();
        space->xAdvance = 10;
        m_font->SetGlyph(' ', std::move(space));
        m_context.m_graphics = m_graphics.get();
        m_context.m_map = m_map.get();
    }
    void TearDown() override {
        m_list.clear();
        m_font.reset();
        m_graphics.reset();
        m_map.reset();
        m_folder.reset();
    }
    platform::CNullRenderDevice& Device() const {
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }
    // One entry per province id of the list, all with the key and the text.
    void Build(const std::vector<std::vector<int32_t>>& groups, const std::vector<std::string>& texts,
               const float* steps = nullptr, int32_t stepCount = 0, bool allowWater = false) {
        m_texts = texts;
        std::vector<CMapNameEntry> entries;
        for (size_t g = 0; g < groups.size(); ++g) {
            for (const int32_t id : groups[g]) {
                CMapNameEntry entry;
                entry.m_province = m_map->GetProvinces()[static_cast<size_t>(id)];
                entry.m_key = static_cast<int32_t>(g) + 1;
                entry.m_text = &m_texts[g];
                entry.m_allowWater = allowWater ? 1 : 0;
                entries.push_back(entry);
            }
        }
        BuildMapNames(m_context, entries.data(), static_cast<int32_t>(entries.size()), m_font.get(), m_list,
                      steps, stepCount);
    }
    SMapNameGroup Group(int32_t key) const {
        SMapNameGroup group;
        group.m_map = m_map.get();
        group.m_table = &m_table;
        group.m_key = key;
        group.m_width = m_map->GetBitmapWidth();
        group.m_height = m_map->GetBitmapHeight();
        return group;
    }
    // The group table: the ids given get the key 1.
    void Table(const std::vector<int32_t>& ids) {
        m_table.assign(8, -1);
        for (const int32_t id : ids) m_table[static_cast<size_t>(id)] = 1;
    }
    // The vertices of record i.
    std::vector<CBitmapFont::SLabelVertex> Vertices(size_t i) {
        CPrimitivesContainer* container = m_list[i].m_vertices;
        const auto* data = static_cast<const CBitmapFont::SLabelVertex*>(container->LockVertices());
        std::vector<CBitmapFont::SLabelVertex> out(data, data + container->GetVertexCount());
        container->UnlockVertices();
        return out;
    }
    // The centre (x, z) of quad q.
    static std::pair<float, float> Centre(const std::vector<CBitmapFont::SLabelVertex>& v, size_t q) {
        return {(v[q * 6].x + v[q * 6 + 4].x) / 2.0f, (v[q * 6].z + v[q * 6 + 4].z) / 2.0f};
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CBitmapFont> m_font;
    SMapNameContext m_context;
    CMapNameList m_list;
    std::vector<std::string> m_texts;
    std::vector<int32_t> m_table;
};

std::vector<std::string> Rows(int32_t height, const std::string& row) {
    return std::vector<std::string>(height, row);
}

TEST(MapNameLineTest, LinesWalkTheLongerAxisFromTheSmallerEnd) {
    struct SCase {
        SMapNamePoint a, b;
        int32_t maxPoints;
        std::vector<std::pair<int32_t, int32_t>> points;
    };
    const SCase cases[] = {
        {{0, 0}, {4, 2}, 100, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // Reversed ends walk from the smaller x all the same.
        {{4, 2}, {0, 0}, 100, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // Steeper than 45 degrees: along y; the float ends are truncated towards zero.
        {{1.9, 3.7}, {0.2, -0.6}, 100, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{0, 0}, {5, 0}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {{2, 2}, {2, 2}, 10, {{2, 2}}},
    };
    for (const SCase& c : cases) {
        std::vector<CPoint> points;
        RasteriseMapNameLine(c.a, c.b, c.maxPoints, points);
        ASSERT_EQ(c.points.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(c.points[i].first, points[i].m_x) << i;
            EXPECT_EQ(c.points[i].second, points[i].m_y) << i;
        }
    }
}

// Runs cross the group's own pixels and lakes; sea only when water is allowed; the ends are trimmed to
// group pixels; with a target a nearer run beats one less than 1.4 times as long.
TEST_F(MapNameTest, RunsCrossTheGroupAndWaterAsAllowed) {
    // Row 0: 1 1 6 1 1 1 2 1 1 then sea; row 1: runs of 6 and 5 pixels of 1 split by sea. The sea 6
    // touches the sea 7, so it is no lake.
    Load({"11611121177777", "11111161111167", "77777777777777"});
    Table({1});
    SMapNameGroup group = Group(1);
    std::vector<CPoint> points;
    RasteriseMapNameLine({0, 0}, {13, 0}, 100, points);
    EXPECT_EQ(3, FindLongestRun(points, group, -1, -1));
    EXPECT_EQ(3, points[0].m_x);
    // Trimmed to the last group pixel (x = 8).
    EXPECT_EQ(9u, points.size());

    group.m_allowWater = true;
    RasteriseMapNameLine({0, 0}, {13, 0}, 100, points);
    EXPECT_EQ(6, FindLongestRun(points, group, -1, -1));
    EXPECT_EQ(0, points[0].m_x);

    // Row 1: the run of 6 wins; with a target at x = 12 the near run of 5 beats it (5 x 1.4 > 6).
    group.m_allowWater = false;
    RasteriseMapNameLine({0, 1}, {13, 1}, 100, points);
    EXPECT_EQ(6, FindLongestRun(points, group, -1, -1));
    EXPECT_EQ(0, points[0].m_x);
    RasteriseMapNameLine({0, 1}, {13, 1}, 100, points);
    EXPECT_EQ(5, FindLongestRun(points, group, 12, 1));
    EXPECT_EQ(7, points[0].m_x);
    // A line with no group point finds nothing.
    RasteriseMapNameLine({0, 2}, {13, 2}, 100, points);
    EXPECT_EQ(0, FindLongestRun(points, group, -1, -1));
}

// The least-squares lines use n·Σx² − (Σx)²: a diagonal band gets a diagonal segment (with n·Σx² − Σx²
// the segment would come out short and flat), a one-column group a vertical one, a one-row group a
// horizontal one; a single pixel gets none.
TEST_F(MapNameTest, TheFitFollowsTheGroupsShape) {
    Load({"1777777777", "1177777777", "7117777777", "7711777777", "7771177777", "7777117777", "7777711777",
          "7777771177", "7777777117", "7777777711", "2777777773", "2777777777", "2777777777", "4444444444"});
    struct SCase {
        int32_t id;
        double slope;  // dy / dx, or infinity for vertical
        bool found;
    };
    const double vertical = std::numeric_limits<double>::infinity();
    const SCase cases[] = {{1, 1.0, true}, {2, vertical, true}, {3, 0.0, false}, {4, 0.0, true}};
    for (const SCase& c : cases) {
        Table({c.id});
        const SMapNameGroup group = Group(1);
        const SMapNameStats stats = CollectMapNameStats(group);
        SMapNamePoint start, end;
        ASSERT_EQ(c.found, FitMapNameSegment(group, stats, start, end)) << c.id;
        if (!c.found) continue;
        EXPECT_LE(start.x, end.x);
        if (c.slope == vertical) {
            EXPECT_EQ(start.x, end.x);
            EXPECT_EQ(2.0, std::fabs(end.y - start.y));
        } else {
            EXPECT_NEAR(c.slope, (end.y - start.y) / (end.x - start.x), 0.15) << c.id;
            EXPECT_GE(end.x - start.x, 7.0);
        }
    }
}

// One record per group from the group's first entry; six vertices per drawn letter, none for spaces;
// an empty text makes no record and the list stays dense; a rebuild reuses the containers; no entries
// empty the list.
TEST_F(MapNameTest, OneRecordPerGroupWithItsLetters) {
    Load(Rows(20, std::string(20, '1') + std::string(20, '2') + std::string(20, '3')));
    Build({{1}, {2}, {3}}, {"Ao Mi", "", "Kita"});
    ASSERT_EQ(2u, m_list.size());
    EXPECT_EQ(4 * 6, m_list[0].m_vertices->GetVertexCount());
    EXPECT_EQ(4 * 6, m_list[1].m_vertices->GetVertexCount());
    EXPECT_EQ(m_font.get(), m_list[0].m_font);
    EXPECT_LT(m_list[0].m_box[3], m_list[1].m_box[0] + 1.0f);

    CPrimitivesContainer* first = m_list[0].m_vertices;
    Build({{1, 2}}, {"Ao"});
    ASSERT_EQ(1u, m_list.size());
    EXPECT_EQ(first, m_list[0].m_vertices);
    EXPECT_EQ(2 * 6, m_list[0].m_vertices->GetVertexCount());
    // The group of two provinces spans both.
    EXPECT_GT(m_list[0].m_box[3] - m_list[0].m_box[0], 20.0f);

    Build({}, {});
    EXPECT_TRUE(m_list.empty());
    EXPECT_EQ(0u, m_list.capacity());
}

// The letters read with growing x, keep their size, lie on the plane of the terrain and never below the
// water level; a scale below the first step becomes the first step; a one-letter name sits in the
// middle of its group.
TEST_F(MapNameTest, LettersReadLeftToRightAndLieAboveTheWater) {
    Load(Rows(12, "7" + std::string(40, '1') + "7" + std::string(4, '2') + "7"), 0);
    Build({{1}}, {"Hamanoura"});
    ASSERT_EQ(1u, m_list.size());
    std::vector<CBitmapFont::SLabelVertex> v = Vertices(0);
    ASSERT_EQ(9u * 6u, v.size());
    for (size_t q = 1; q < 9; ++q) EXPECT_LT(Centre(v, q - 1).first, Centre(v, q).first);
    for (const CBitmapFont::SLabelVertex& vertex : v) EXPECT_FLOAT_EQ(MAP_NAME_WATER_LEVEL, vertex.y);
    // Slots 1 and 3 and slots 2 and 5 share their corners.
    EXPECT_EQ(v[1].x, v[3].x);
    EXPECT_EQ(v[2].z, v[5].z);
    // Letters span the middle of the group, across rows 0..11.
    EXPECT_NEAR(6.0f, Centre(v, 4).second, 1.0f);
    EXPECT_NEAR(21.0f, Centre(v, 4).first, 2.0f);

    // A long name on a 4-pixel group: its scale falls below 0.01 and is snapped up to it.
    std::string longName;
    for (int32_t i = 0; i < 12; ++i) longName += "Ukishima";
    Build({{2}}, {longName}, PROVINCE_NAME_SCALE_STEPS, 16);
    ASSERT_EQ(1u, m_list.size());
    v = Vertices(0);
    const float length = std::hypot(v[1].x - v[0].x, v[1].z - v[0].z);
    EXPECT_NEAR(GLYPH_WIDTH * 0.01f, length, 1e-4f);

    Build({{1}}, {"O"});
    v = Vertices(0);
    ASSERT_EQ(6u, v.size());
    EXPECT_NEAR(20.5f, Centre(v, 0).first, 2.0f);
    EXPECT_NEAR(v[0].z, v[1].z, 1e-4f);
}

// Every glyph stands upright for the map camera, which looks along growing z with x to its right: the
// glyph's top row of texels (the smaller v) lies on the far side (greater z) of its bottom row, for a
// curved name, a one-letter name and a straight name at rotation 0; a straight name turned a quarter to
// read along +z has its tops toward -x.
TEST_F(MapNameTest, GlyphsStandUprightForTheMapCamera) {
    Load(Rows(12, std::string(40, '1') + "7"), 0);
    CProvincePlacements placements(*m_map);
    m_context.m_placements = &placements;
    CProvince* province = m_map->GetProvinces()[1];
    // Which side of the bottom edge the top edge lies on, along the direction (dx, dz), for every quad.
    auto topsToward = [](const std::vector<CBitmapFont::SLabelVertex>& v, float dx, float dz) {
        bool all = !v.empty();
        for (size_t q = 0; q + 6 <= v.size(); q += 6) {
            float topX = 0, topZ = 0, bottomX = 0, bottomZ = 0, vTop = v[q].v, vBottom = v[q].v;
            for (size_t i = q; i < q + 6; ++i) {
                vTop = std::min(vTop, v[i].v);
                vBottom = std::max(vBottom, v[i].v);
            }
            int32_t tops = 0, bottoms = 0;
            for (size_t i = q; i < q + 6; ++i) {
                if (v[i].v == vTop) {
                    topX += v[i].x;
                    topZ += v[i].z;
                    ++tops;
                } else if (v[i].v == vBottom) {
                    bottomX += v[i].x;
                    bottomZ += v[i].z;
                    ++bottoms;
                }
            }
            if (tops == 0 || bottoms == 0 || vTop == vBottom) return false;
            const float along =
                (topX / tops - bottomX / bottoms) * dx + (topZ / tops - bottomZ / bottoms) * dz;
            all = all && along > 1.0f;
        }
        return all;
    };
    struct SCase {
        const char* what;
        const char* text;
        float rotation;  // < 0: the curved builder
        float dx, dz;
    };
    const SCase cases[] = {
        {"curved", "Hamanoura", -1.0f, 0.0f, 1.0f},
        {"one letter", "O", -1.0f, 0.0f, 1.0f},
        {"straight", "Ao", 0.0f, 0.0f, 1.0f},
        {"straight, a quarter turned", "Ao", static_cast<float>(M_PI / 2.0), -1.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rotation < 0.0f) {
            Build({{1}}, {c.text});
            ASSERT_EQ(1u, m_list.size());
            EXPECT_TRUE(topsToward(Vertices(0), c.dx, c.dz));
        } else {
            m_list.clear();
            placements.GetIcons(1)->SetAnchorRotation(3, c.rotation);
            placements.GetIcons(1)->SetAnchorHeight(3, 20.0f);
            BuildStraightNames(m_context, &province, 1, m_font.get(), m_list);
            ASSERT_EQ(1u, m_list.size());
            EXPECT_TRUE(topsToward(Vertices(0), c.dx, c.dz));
        }
    }
}

// A straight name stands at its name anchor, advances along the anchor's rotation, takes the anchor's
// height as its scale (20: one font pixel a world unit) and lies on the terrain above the water.
TEST_F(MapNameTest, StraightNamesFollowTheirNameAnchor) {
    Load(Rows(20, std::string(30, '1')), 0);
    CProvincePlacements placements(*m_map);
    CProvinceMapIcons* icons = placements.GetIcons(1);
    ASSERT_NE(nullptr, icons);
    icons->SetAnchorPosition(3, 12.0f, 9.0f);
    icons->SetAnchorRotation(3, static_cast<float>(M_PI / 2.0));
    icons->SetAnchorHeight(3, 20.0f);
    m_context.m_placements = &placements;
    Build({{1}}, {"Ao"});
    ASSERT_EQ(1u, m_list.size());
    CProvince* province = m_map->GetProvinces()[1];
    BuildStraightNames(m_context, &province, 1, m_font.get(), m_list);
    ASSERT_EQ(2u, m_list.size());
    const std::vector<CBitmapFont::SLabelVertex> v = Vertices(1);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(0u, v.size() % 6);
    // The letters advance along +z, a glyph 8 units long, around the anchor.
    EXPECT_NEAR(0.0f, v[1].x - v[0].x, 1e-4f);
    EXPECT_NEAR(GLYPH_WIDTH, v[1].z - v[0].z, 1e-4f);
    EXPECT_NEAR(12.0f, (m_list[1].m_box[0] + m_list[1].m_box[3]) / 2.0f, 10.0f);
    EXPECT_NEAR(9.0f, (m_list[1].m_box[2] + m_list[1].m_box[5]) / 2.0f, 10.0f);
    for (const CBitmapFont::SLabelVertex& vertex : v) EXPECT_FLOAT_EQ(MAP_NAME_WATER_LEVEL, vertex.y);
}

// Nothing is drawn for an empty list; a name at or beyond the fade distance is not drawn; nearer than
// 0.7 of it a name is opaque, between the two it fades; the largest float draws every name opaque.
TEST_F(MapNameTest, NamesFadeWithTheirDistance) {
    Load(Rows(10, std::string(30, '1')));
    m_folder.reset();
    std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
    platform::CRenderDevice* device = m_graphics->GetDevice();
    const int32_t handle =
        m_graphics->GetEffectHandler().LoadEffect("gfx\\FX\\mapname.fx", "mapname", device);
    platform::CRenderEffect* effect = m_graphics->GetEffectHandler().GetEffect(handle);
    ASSERT_NE(nullptr, effect);
    Build({{1}}, {"Aso"});
    ASSERT_EQ(1u, m_list.size());
    const float* box = m_list[0].m_box;

    CCamera camera;
    camera.SetFrustumPlanes(std::vector<float>(24, 0.0f).data());
    struct SCase {
        float eyeX;  // the eye stands this far left of the box, at its middle z
        float fade;
        int32_t draws;
        float alpha;
    };
    const float far = 10.0f;
    const SCase cases[] = {{5.0f, far * far, 1, 1.0f},
                           {10.0f, far * far, 0, 0.0f},
                           {11.0f, far * far, 0, 0.0f},
                           {9.0f, far * far, 1, (100.0f - 81.0f) / 51.0f},
                           {1000.0f, std::numeric_limits<float>::max(), 1, 1.0f}};
    for (const SCase& c : cases) {
        camera.SetEye(CVector3(box[0] - c.eyeX, 100.0f, (box[2] + box[5]) / 2.0f));
        Device().ClearDraws();
        effect->SetVector("vFade", std::vector<float>(4, -1.0f).data());
        DrawMapNames(*m_graphics, effect, camera, m_list, c.fade);
        ASSERT_EQ(static_cast<size_t>(c.draws), Device().GetDraws().size()) << c.eyeX;
        if (c.draws == 0) continue;
        EXPECT_EQ("mapname", Device().GetDraws()[0].technique);
        EXPECT_EQ(2u * 3u, Device().GetDraws()[0].primitiveCount);
        float fade[4] = {};
        effect->GetFloats("vFade", fade, 4);
        EXPECT_NEAR(c.alpha, fade[3], 1e-5f) << c.eyeX;
    }
    Device().ClearDraws();
    DrawMapNames(*m_graphics, effect, camera, CMapNameList(), 1e6f);
    EXPECT_TRUE(Device().GetDraws().empty());
    // A name whose box lies outside the view is not drawn.
    std::vector<float> planes(24, 0.0f);
    planes[0] = 1.0f;
    planes[3] = 1.0f - box[0];
    camera.SetFrustumPlanes(planes.data());
    DrawMapNames(*m_graphics, effect, camera, m_list, std::numeric_limits<float>::max());
    EXPECT_TRUE(Device().GetDraws().empty());
}

}  // namespace
