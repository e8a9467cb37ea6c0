// The map renderer's borders on the null device: the build at load, the kinds of the visible lines with
// the selected province's apart, and the border pass under the map rendering options.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/maprenderer.h"
#include "tests/mapgraphics/mapnullgraphicstest.h"

namespace {

using CPairs = std::set<std::pair<int32_t, int32_t>>;

// 128 x 128: land 1 (x < 32) and 2 (32 <= x < 64) on the left, pixels without a province under both
// (y >= 96, x < 64), sea 6 (top right) and 7 (bottom right). Provinces 1 and 2 share a leader but not a
// clan (kind 3); the none id is 10.
class MapRendererBordersTest : public MapNullGraphicsTest {
protected:
    void TearDown() override {
        m_renderer.reset();
        MapNullGraphicsTest::TearDown();
    }
    static int32_t IdAt(int32_t x, int32_t y) {
        if (x < 64) return y >= 96 ? -1 : x < 32 ? 1 : 2;
        return y < 64 ? 6 : 7;
    }
    void MakeRenderer() {
        m_renderer = std::make_unique<CMapRenderer>(*m_graphics);
        m_renderer->SetTerrain(128, 128, [](float, float) { return 1.0f; });
        SBorderSource source;
        source.width = 128;
        source.height = 128;
        source.idAt = IdAt;
        source.colourAt = [](int32_t x, int32_t y) { return IdAt(x, y) < 0 ? -1 : 100 + IdAt(x, y); };
        source.noneId = 10;
        source.isSea = [](int32_t id) { return id >= 5; };
        source.heightAt = [](float, float) { return 2.0f; };
        m_renderer->SetBorderSource(source);
        m_renderer->SetBorderClassifier([](int32_t a, int32_t b) {
            if (a >= 5 && b >= 5) return 0;
            return a == 1 && b == 2 ? 3 : 2;
        });
        m_renderer->SetSelectedProvinceSource([this] { return m_selected; });
        m_renderer->Load();
    }
    std::unique_ptr<CViewport> MakeView(float eyeX = 64.0f) { return MakeTopView(eyeX, 500.0f, 64.0f); }
    // The pairs of each kind list; fails when a line is listed twice.
    std::vector<CPairs> Classify(const CViewport& view) {
        std::vector<const CBorderLine*> lists[CMapRenderer::BORDER_KINDS];
        m_renderer->ClassifyVisibleBorders(view.GetCamera(), lists);
        std::vector<CPairs> pairs(CMapRenderer::BORDER_KINDS);
        std::set<const CBorderLine*> seen;
        for (int32_t k = 0; k < CMapRenderer::BORDER_KINDS; ++k) {
            for (const CBorderLine* line : lists[k]) {
                EXPECT_TRUE(seen.insert(line).second) << "listed twice";
                pairs[k].insert({line->provinceA, line->provinceB});
            }
        }
        return pairs;
    }

    int32_t m_selected = -1;
    std::unique_ptr<CMapRenderer> m_renderer;
};

TEST_F(MapRendererBordersTest, LoadBuildsTheLinesTheirBuffersAndLogsTheCounts) {
    MakeRenderer();
    ASSERT_TRUE(m_fatal.empty());
    const CBorderGeometry* borders = m_renderer->GetBorders();
    ASSERT_NE(borders, nullptr);
    CPairs pairs;
    size_t longest = 0;
    for (size_t i = 0; i < borders->GetLines().size(); ++i) {
        pairs.insert({borders->GetLines()[i].provinceA, borders->GetLines()[i].provinceB});
        longest = std::max(longest, borders->GetLinePoints()[i].size());
    }
    EXPECT_EQ(pairs, (CPairs{{1, 2}, {1, 10}, {2, 6}, {2, 7}, {2, 10}, {6, 7}, {7, 10}}));
    ASSERT_NE(m_renderer->GetBorderVertexBuffer(), nullptr);
    ASSERT_NE(m_renderer->GetLineIndexBuffer(), nullptr);
    ASSERT_NE(m_renderer->GetFlatLineIndexBuffer(), nullptr);
    EXPECT_EQ(m_renderer->GetBorderVertexBuffer()->GetDesc().width, borders->GetVertices().size() * 20u);
    EXPECT_EQ(m_renderer->GetLineIndexBuffer()->GetDesc().width, (24 * longest - 12) * 2u);
    EXPECT_EQ(m_renderer->GetFlatLineIndexBuffer()->GetDesc().width, 6 * (longest - 1) * 2u);
    bool logged = false;
    for (const SLogLine& line : m_lines)
        logged = logged || line.m_text.find("Borders: " + std::to_string(borders->GetLines().size()) +
                                            " lines") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MapRendererBordersTest, VisibleLinesAreSortedByKindWithTheSelectedProvinceApart) {
    MakeRenderer();
    const std::unique_ptr<CViewport> view = MakeView();
    struct SCase {
        int32_t selected;
        std::vector<CPairs> lists;
    };
    const SCase cases[] = {
        // Land against sea is left out; two seas are kind 0; a sea against no province is kind 2.
        {-1, {{{6, 7}}, {}, {{1, 10}, {2, 10}, {7, 10}}, {{1, 2}}, {}}},
        // The selected province's lines, land against sea included, go to the last list.
        {2, {{{6, 7}}, {}, {{1, 10}, {7, 10}}, {}, {{1, 2}, {2, 6}, {2, 7}, {2, 10}}}},
        {6, {{}, {}, {{1, 10}, {2, 10}, {7, 10}}, {{1, 2}}, {{2, 6}, {6, 7}}}},
    };
    for (const SCase& c : cases) {
        m_selected = c.selected;
        EXPECT_EQ(Classify(*view), c.lists) << c.selected;
    }
    // Chunks farther than 1200 from the eye are left out.
    EXPECT_EQ(Classify(*MakeView(2000.0f)), std::vector<CPairs>(CMapRenderer::BORDER_KINDS));
}

TEST_F(MapRendererBordersTest, BordersAreDrawnByKindInRunsOfNeighbouringLinesAndAStencilClearPerList) {
    MakeRenderer();
    const std::unique_ptr<CViewport> view = MakeView();
    m_selected = 2;
    std::vector<const CBorderLine*> lists[CMapRenderer::BORDER_KINDS];
    m_renderer->ClassifyVisibleBorders(view->GetCamera(), lists);
    // A run: neighbouring lines of one list, drawn with one call.
    struct SRun {
        const CBorderLine* first;
        uint32_t vertices, primitives;
    };
    std::vector<SRun> expected;
    size_t lines = 0;
    for (int32_t k = 1; k < CMapRenderer::BORDER_KINDS; ++k) {
        for (size_t i = 0; i < lists[k].size(); ++i, ++lines) {
            const CBorderLine* line = lists[k][i];
            if (i > 0 && line == lists[k][i - 1] + 1) {
                expected.back().vertices += line->vertexCount;
                expected.back().primitives += line->tubePrimitives;
            } else {
                expected.push_back({line, line->vertexCount, line->tubePrimitives});
            }
        }
    }
    ASSERT_EQ(lines, 6u);
    ASSERT_LT(expected.size(), lines);
    ASSERT_NE(m_renderer->GetBorderBatchIndexBuffer(), nullptr);
    const CBorderLine* first = m_renderer->GetBorders()->GetLines().data();
    for (const bool on : {true, false}) {
        Options().SetOption(CMapRenderingOptions::DRAW_BORDERS, on);
        Device().ClearDraws();
        const uint32_t clears = Device().GetClearCount();
        m_renderer->Render(*view);
        std::vector<platform::SRecordedDraw> borders;
        for (const platform::SRecordedDraw& draw : Device().GetDraws())
            if (draw.technique == "Border") borders.push_back(draw);
        if (!on) {
            EXPECT_TRUE(borders.empty());
            continue;
        }
        // One pass in our effect: the tube lists, lists 2 and 4 in order, a stencil clear after each.
        ASSERT_EQ(borders.size(), expected.size());
        for (size_t i = 0; i < borders.size(); ++i) {
            // The batch indices are the lines' own tube indices moved to their blocks, line after line.
            uint32_t startIndex = 0;
            for (const CBorderLine* line = first; line != expected[i].first; ++line)
                startIndex += 3u * line->tubePrimitives;
            EXPECT_TRUE(borders[i].indexed);
            EXPECT_EQ(borders[i].baseVertex, 0);
            EXPECT_EQ(borders[i].vertexCount, expected[i].vertices);
            EXPECT_EQ(borders[i].primitiveCount, expected[i].primitives);
            EXPECT_EQ(borders[i].startVertex, startIndex);
            EXPECT_EQ(borders[i].stride, 20u);
            EXPECT_EQ(borders[i].indexBuffer, m_renderer->GetBorderBatchIndexBuffer());
            EXPECT_EQ(borders[i].vertexBuffer, m_renderer->GetBorderVertexBuffer());
            EXPECT_EQ(borders[i].declaration, m_renderer->GetDeclaration(CMapRenderer::DECL_BORDER));
        }
        EXPECT_EQ(Device().GetClearCount() - clears, 2u);
        EXPECT_EQ(Device().GetLastClearFlags(), static_cast<uint32_t>(platform::CLEAR_STENCIL));
    }
}

}  // namespace
