// CLineObject: segments become quads of the line's width, nothing is drawn without points, the point
// limit, and the device listener's lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brennagardlib/graphics/lineobject.h"
#include "tests/graphics/nullgraphics.h"

namespace {

// Builds a line object on the null render system and checks it in two ways: through the triangles
// it builds from its points, and through the draws the device records in a GUI pass. SetUp must
// install the log sink and create the graphics object before the line, because the line comes from
// that object.
class LineObjectTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Create();
        m_line = m_graphics->CreateLineObject(nullptr);
        m_line->Show();
    }
    // The line's draws in one GUI pass.
    std::vector<platform::SRecordedDraw> Draws() {
        // Clearing first means the result holds just this pass, so calls within one test don't add
        // up.
        Device().ClearDraws();
        m_graphics->RenderGui(true);
        return Device().GetDraws();
    }

    CLineObject* m_line = nullptr;
};

TEST_F(LineObjectTest, EachSegmentIsAQuadAsWideAsTheLineAroundIt) {
    m_line->SetWidth(4.0f);
    m_line->AddPoint(10, 20);
    m_line->AddPoint(30, 20);
    m_line->AddPoint(30, 50);
    const std::vector<CLineObject::SVertex> triangles = m_line->BuildTriangles();
    ASSERT_EQ(triangles.size(), 12u);
    // The horizontal segment spans y 18 to 22 (the 2D frame's y is the pixel's, negated).
    float low = 1e9f, high = -1e9f;
    for (size_t i = 0; i < 6; ++i) {
        low = std::min(low, -triangles[i].y);
        high = std::max(high, -triangles[i].y);
        // The quad ends exactly at its points: the width widens the segment across its direction
        // and doesn't lengthen it.
        EXPECT_TRUE(triangles[i].x == 10.0f || triangles[i].x == 30.0f);
        EXPECT_EQ(triangles[i].colour, 0xFFFFFFFFu);
    }
    EXPECT_FLOAT_EQ(low, 18.0f);
    EXPECT_FLOAT_EQ(high, 22.0f);
    // The vertical one spans x 28 to 32.
    for (size_t i = 6; i < 12; ++i) EXPECT_TRUE(triangles[i].x == 28.0f || triangles[i].x == 32.0f);

    // Both segments go out in a single draw of 12 / 3 = 4 triangles.
    const std::vector<platform::SRecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
}

TEST_F(LineObjectTest, NoPointsDrawNothingAndClearingStartsANewStrip) {
    EXPECT_TRUE(Draws().empty());
    m_line->AddPoint(0, 0);
    m_line->AddPoint(5, 5);
    m_line->ClearPoints();
    EXPECT_TRUE(Draws().empty());
    m_line->AddPoint(1, 1);
    m_line->AddPoint(2, 2);
    m_line->AddPoint(3, 1);
    // Three points make two segments of six vertices each. Had the two cleared points stayed, five
    // points would give 24.
    EXPECT_EQ(m_line->BuildTriangles().size(), 12u);
}

TEST_F(LineObjectTest, PointsPastTheLimitAreLoggedAndDropped) {
    for (int32_t i = 0; i < CLineObject::MAX_POINTS; ++i) EXPECT_TRUE(m_line->AddPoint(i, i));
    // Empties the log so that the count below covers just the refused point.
    m_lines.clear();
    EXPECT_FALSE(m_line->AddPoint(1, 1));
    EXPECT_EQ(m_line->GetPointCount(), CLineObject::MAX_POINTS);
    ASSERT_EQ(m_lines.size(), 1u);
    m_line->ClearPoints();
    EXPECT_TRUE(m_line->AddPoint(1, 1));
}

TEST_F(LineObjectTest, TheLineListensToTheDeviceWhileItLives) {
    // The count is taken while the line lives, so destroying it must lower it by exactly one.
    // m_line dangles afterwards and must not be used.
    const int32_t with = m_graphics->GetDeviceListenerCount();
    m_graphics->DestroySpriteObject(m_line, false);
    EXPECT_EQ(m_graphics->GetDeviceListenerCount(), with - 1);
}

}  // namespace
