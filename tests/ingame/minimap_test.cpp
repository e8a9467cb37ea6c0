// The minimap: the view outline's clipping to the chart, the map point of a click, the click's
// filtering, and that the outline is rebuilt only when the camera moves.
#include "source/ingame/minimap.h"

#include <gtest/gtest.h>

#include <vector>

#include "brennagardlib/session/inputevent.h"
#include "source/mapgraphics/mapcameracontrol.h"

namespace {

using Points = std::vector<SMinimapPoint>;

bool Near(const Points& a, const Points& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x - b[i].x) > 0.01f || std::abs(a[i].y - b[i].y) > 0.01f) return false;
    }
    return true;
}

TEST(MinimapTest, TheOutlineIsCutAtTheChartsBorder) {
    const struct {
        const char* what;
        Points in;
        Points out;
    } cases[] = {
        {"inside stays as it is",
         {{10, 10}, {50, 10}, {50, 30}, {10, 30}},
         {{10, 10}, {50, 10}, {50, 30}, {10, 30}}},
        // Each pass starts at the edge from the last vertex to the first: the crossing of (10, 60) to
        // (10, 20) comes first.
        {"beyond the bottom",
         {{10, 20}, {50, 20}, {50, 60}, {10, 60}},
         {{10, 44}, {10, 20}, {50, 20}, {50, 44}}},
        {"beyond left and top",
         {{-20, -10}, {40, -10}, {40, 20}, {-20, 20}},
         {{0, 0}, {40, 0}, {40, 20}, {0, 20}}},
        {"wholly outside", {{200, 10}, {300, 10}, {300, 30}, {200, 30}}, {}},
        {"nothing in, nothing out", {}, {}},
    };
    for (const auto& c : cases) {
        const Points clipped = CMinimap::ClipToMinimap(c.in, 96.0f, 44.0f);
        // The right edge keeps x < width: a point on it is moved to the line itself.
        EXPECT_TRUE(Near(clipped, c.out)) << c.what << ": " << clipped.size() << " points";
    }
}

TEST(MinimapTest, MapPointsAndClicksConvertBothWays) {
    // The map's lower edge (z 0) is the chart's bottom; its far corner the chart's top right.
    const SMinimapPoint corner = CMinimap::MapToMinimap(2048.0f, 1024.0f, 2048.0f, 1024.0f, 96.0f, 44.0f);
    EXPECT_FLOAT_EQ(corner.x, 96.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    const SMinimapPoint origin = CMinimap::MapToMinimap(0.0f, 0.0f, 2048.0f, 1024.0f, 96.0f, 44.0f);
    EXPECT_FLOAT_EQ(origin.y, 44.0f);

    float x = -1.0f, z = -1.0f;
    ASSERT_TRUE(CMinimap::MinimapToMap(49, 23, 960.0f, 440.0f, 96, 44, x, z));
    EXPECT_FLOAT_EQ(x, 480.0f);
    EXPECT_FLOAT_EQ(z, 220.0f);
    // The border pixels and beyond are no click.
    for (const auto& local : {std::make_pair(0, 10), std::make_pair(10, 0), std::make_pair(96, 10),
                              std::make_pair(10, 44), std::make_pair(-3, 10)})
        EXPECT_FALSE(CMinimap::MinimapToMap(local.first, local.second, 960.0f, 440.0f, 96, 44, x, z))
            << local.first << "," << local.second;
}

// A minimap without a sprite stands at the screen's corner (0, 0).
class MinimapElementTest : public ::testing::Test {
protected:
    CMapCameraControl m_camera{nullptr, nullptr};
    CMinimap m_minimap{nullptr, nullptr, nullptr, nullptr, 0, 0, &m_camera, 960.0f, 440.0f, 96, 44};
};

TEST_F(MinimapElementTest, OnlyALeftPressInsideMovesTheCamera) {
    m_minimap.Show();
    const CVector3 before = m_camera.GetTargetPosition();
    const struct {
        const char* what;
        int32_t kind, button, x, y;
    } ignored[] = {
        {"right press", CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT, 40, 20},
        {"left release", CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT, 40, 20},
        {"on the left border", CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 0, 20},
        {"below the chart", CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 40, 60},
    };
    for (const auto& c : ignored) {
        CInputEvent event(nullptr, c.kind, c.button, c.x, c.y);
        m_minimap.HandleInput(event, nullptr);
        EXPECT_FALSE(event.IsConsumed()) << c.what;
        EXPECT_EQ(m_camera.GetTargetPosition().x, before.x) << c.what;
    }
    CInputEvent click(nullptr, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 49, 23);
    m_minimap.HandleInput(click, nullptr);
    EXPECT_TRUE(click.IsConsumed());
    CMapCameraControl expected(nullptr, nullptr);
    expected.CenterOn(480.0f, 220.0f);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPosition().x, expected.GetTargetPosition().x);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPosition().z, expected.GetTargetPosition().z);

    // Hidden, it takes no click.
    m_minimap.Hide();
    CInputEvent hidden(nullptr, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 49, 23);
    m_minimap.HandleInput(hidden, nullptr);
    EXPECT_FALSE(hidden.IsConsumed());
}

TEST_F(MinimapElementTest, TheOutlineIsRebuiltOnlyWhenTheCameraMoves) {
    m_minimap.Update(nullptr);
    m_minimap.Update(nullptr);
    EXPECT_EQ(m_minimap.GetRedrawCount(), 1);
    CVector3 moved = m_camera.GetPosition();
    moved.x += 10.0f;
    m_camera.SetPosition(moved);
    m_minimap.Update(nullptr);
    EXPECT_EQ(m_minimap.GetRedrawCount(), 2);
    m_camera.SetAngles(m_camera.GetPitch() + 0.1f, m_camera.GetYaw());
    m_minimap.Update(nullptr);
    EXPECT_EQ(m_minimap.GetRedrawCount(), 3);
    m_minimap.ClearViewFrame();
    EXPECT_TRUE(m_minimap.GetOutline().empty());
}

}  // namespace
