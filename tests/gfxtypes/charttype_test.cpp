// Line, bar and pie charts on the null device: their keys, the heights SetData computes, the shared
// buffers and their users, the draw calls (never past the buffers) and the hit tests.
#include <cmath>

#include "brennagardlib/gfxtypes/barchartobject.h"
#include "brennagardlib/gfxtypes/barcharttype.h"
#include "brennagardlib/gfxtypes/chartbuffer.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/gfxtypes/linecharttype.h"
#include "brennagardlib/gfxtypes/piechartobject.h"
#include "brennagardlib/gfxtypes/piecharttype.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// The fixture hands out types already read and, through Line and Bar, loaded. Loading gives a type
// its share of a vertex buffer that all types of its kind use, so a share left behind by one test
// would spoil the counts in the next.
class ChartTypeTest : public TypeTestGraphics {
protected:
    // The extra statements come after the default ones, so a test can add keys such as linewidth
    // while keeping the 200 x 100 size.
    CLineChartType& Line(const std::string& statements = "") {
        CLineChartType& type = Make<CLineChartType>();
        Read(type, "name = \"line\" size = { x = 200 y = 100 } effectFile = \"" +
                       EngineEffect("linechart.fx") + "\" " + statements);
        // Without this load the type holds no share of the segment buffer, and its charts draw
        // nothing.
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    CBarChartType& Bar() {
        CBarChartType& type = Make<CBarChartType>();
        Read(type, "name = \"bar\" size = { x = 200 y = 100 } effectFile = \"" + EngineEffect("barchart.fx") +
                       "\"");
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // A chart of the type with `count` values of 10.0 under a maximum of 100.
    template <typename T>
    std::unique_ptr<T> Chart(CChartType& type, int32_t count) {
        // The cast is unchecked: T must be the object class that this type creates. The caller
        // owns the chart.
        std::unique_ptr<T> chart(static_cast<T*>(type.CreateObject(SCREEN_SIZE)));
        // Values are in thousandths, so 10000 stands for 10.0, a height of 0.1 under the maximum
        // of 100.
        chart->SetData(std::vector<SChartValue>(count, SChartValue{10000, CColor(1, 0, 0, 1)}));
        return chart;
    }
    // Draws the node at the pixel (x, y) as the 2D walk hands it.
    void DrawAt(CSceneObject2D& node, float x, float y) {
        // Cleared first, so that a test counts the draws of this call alone.
        Device().ClearDraws();
        // World y points up and pixel y down, hence the minus: pixel (30, 40) becomes the
        // translation (30, -40), and the effect must get 30 and 40 back.
        node.Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44::Translation(x, -y, -1.0f), 0.0f, 0,
                  0);
    }
    std::vector<float> Floats(CRenderEffect* effect, const char* name, uint32_t count) {
        std::vector<float> values(count);
        effect->GetFloats(name, values.data(), count);
        return values;
    }
    // The base goes first because most tests leave their types loaded; the user counts can only be
    // 0 once those types have given back their shares.
    void TearDown() override {
        TypeTestGraphics::TearDown();
        // Every test leaves the shared buffers as it found them: no users, no vertices.
        EXPECT_EQ(CChartBuffer::LineSegments().GetUsers(), 0);
        EXPECT_EQ(CChartBuffer::Bars().GetUsers(), 0);
    }
};

// The types here are only read, never loaded: keys, defaults and the sizes of created objects need
// no buffer.
TEST_F(ChartTypeTest, KeysAndDefaults) {
    CLineChartType& plain = Make<CLineChartType>();
    Read(plain, "name = \"l\"");
    EXPECT_EQ(plain.GetEffectFile(), "gfx\\FX\\linechart.fx");
    EXPECT_FLOAT_EQ(plain.GetHalfLineWidth(), 0.5f);  // lines 1.0 wide
    CLineChartType& wide = Make<CLineChartType>();
    Read(wide, "name = \"w\" linewidth = 3 size = { x = 40 y = 20 }");
    EXPECT_FLOAT_EQ(wide.GetHalfLineWidth(), 1.5f);
    EXPECT_EQ(wide.GetWidth(), 40);
    EXPECT_EQ(wide.GetHeight(), 20);
    CBarChartType& bar = Make<CBarChartType>();
    Read(bar, "name = \"b\"");
    EXPECT_EQ(bar.GetEffectFile(), "gfx\\FX\\barchart.fx");
    CPieChartType& pie = Make<CPieChartType>();
    Read(pie, "name = \"p\" size = 40");
    std::unique_ptr<CPieChartObject> slices(static_cast<CPieChartObject*>(pie.CreateObject(SCREEN_SIZE)));
    // The single number is the radius in both directions, not the diameter.
    EXPECT_EQ(slices->GetRadiusX(), 40);
    EXPECT_EQ(slices->GetRadiusY(), 40);
    std::unique_ptr<CSceneObject2D> chart(wide.CreateObject(SCREEN_SIZE));
    SPixelSize size;
    chart->GetSize(size);
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 20);
}

// A height is value x 1000 / (maximum in thousandths), kept to three decimals. For 3.0 and 1000
// that is 1000000 / 3000 = 333 thousandths, so 0.333. Heights are not clamped: they may be
// negative or far above 1.
TEST_F(ChartTypeTest, SetDataComputesHeightsInThousandths) {
    struct SCase {
        float maximum;
        int32_t value;
        float height;
    };
    const SCase cases[] = {
        {100.0f, 50000, 0.5f},          {100.0f, 100000, 1.0f},
        {100.0f, -25000, -0.25f},       {0.0f, 50000, -0.001f},  // a maximum of 0: every height -0.001
        {0.0004f, 7, -0.001f},                                   // rounds to 0 thousandths
        {2.0f, 2000000000, 1000000.0f},                          // value x 1000 needs 64 bits
        {3.0f, 1000, 0.333f},
    };
    CLineChartType& type = Make<CLineChartType>();
    std::unique_ptr<CLineChartObject> chart(static_cast<CLineChartObject*>(type.CreateObject(SCREEN_SIZE)));
    for (const SCase& c : cases) {
        // The maximum has to be in place before SetData, which does the division.
        chart->SetMaximum(c.maximum);
        chart->SetData({SChartValue{c.value, CColor(0.25f, 0.5f, 0.75f, 1.0f)}});
        // The chart is reused for each case, so a size of 1 also shows that SetData replaces the
        // earlier points instead of adding to them.
        ASSERT_EQ(chart->GetPoints().size(), 1u);
        // A point is four floats, the colour in 0 to 2 and the height in 3, the order in which
        // vColorHeight is read in the drawing test.
        const float* point = chart->GetPoints()[0].values;
        EXPECT_FLOAT_EQ(point[3], c.height) << c.maximum << " " << c.value;
        EXPECT_FLOAT_EQ(point[0], 0.25f);
        EXPECT_FLOAT_EQ(point[2], 0.75f);
    }
}

TEST_F(ChartTypeTest, LineChartDrawsItsSegmentsAndNeverPastTheBuffer) {
    CLineChartType& type = Line("linewidth = 3");
    struct SCase {
        int32_t points;
        uint32_t triangles;  // 0: no draw
    };
    // n points make n - 1 segments of two triangles: 10 points give 9 x 2 = 18. The buffer holds
    // 40 segments, so 41 points fill it and 60 are cut to the same 80 triangles. One point has no
    // segment to draw.
    const SCase cases[] = {{0, 0}, {1, 0}, {2, 2}, {10, 18}, {41, 80}, {60, 80}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.points);
        std::unique_ptr<CLineChartObject> chart = Chart<CLineChartObject>(type, c.points);
        DrawAt(*chart, 30.0f, 40.0f);
        if (c.triangles == 0) {
            EXPECT_TRUE(Device().GetDraws().empty());
            continue;
        }
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        const SRecordedDraw& draw = Device().GetDraws()[0];
        EXPECT_EQ(draw.primitiveCount, c.triangles);
        EXPECT_EQ(draw.startVertex, 0u);
        EXPECT_EQ(draw.vertexBuffer, CChartBuffer::LineSegments().GetContainer().GetVertexBuffer());
        EXPECT_EQ(draw.declaration, CChartBuffer::LineSegments().GetDeclaration());
        // 240 vertices are 40 segments of 6.
        EXPECT_LE(draw.primitiveCount * 3, 240u);
        CRenderEffect* effect = type.GetChartEffect();
        const int32_t shown = std::min(c.points, 41);
        EXPECT_EQ(Floats(effect, "vScreenPosWidthHeight", 4), (std::vector<float>{30, 40, 200, 100}));
        const std::vector<float> halfWidth = Floats(effect, "vHalfLineWidthScale", 2);
        EXPECT_FLOAT_EQ(halfWidth[0], 1.5f);
        // The step is the width over the points shown, not over the segments between them: 10
        // points give 200 / 10 = 20 pixels.
        EXPECT_FLOAT_EQ(halfWidth[1], 200.0f / static_cast<float>(shown));
        // This matrix takes pixels to clip space on a 1280 x 1024 screen: pixel (0, 0) goes to
        // (-1, 1) and the middle (640, 512) to (0, 0). Elements 12 and 13 are the translation.
        const std::vector<float> view = Floats(effect, "InverseView", 16);
        EXPECT_FLOAT_EQ(view[0], 2.0f / 1280.0f);
        EXPECT_FLOAT_EQ(view[5], -2.0f / 1024.0f);
        EXPECT_FLOAT_EQ(view[12], -1.0f);
        EXPECT_FLOAT_EQ(view[13], 1.0f);
        EXPECT_FLOAT_EQ(Floats(effect, "vColorHeight", 4)[3], 0.1f);
    }
}

// The buffer always spans 20 bars, so fewer bars are widened by stretching the whole buffer and
// drawing only its first part. One bar needs 200 x 20 / 1 = 4000 pixels; 35 bars are cut to 20.
TEST_F(ChartTypeTest, BarChartStretchesItsBarsOverTheWidth) {
    CBarChartType& type = Bar();
    struct SCase {
        int32_t bars;
        uint32_t triangles;
        float stretched;  // the width the 20-bar buffer is stretched to
    };
    // 10 bars of a 200-pixel chart: the buffer spans 400 pixels, 20 pixels a bar.
    const SCase cases[] = {{0, 0, 0}, {1, 2, 4000}, {10, 20, 400}, {20, 40, 200}, {35, 40, 200}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bars);
        std::unique_ptr<CBarChartObject> chart = Chart<CBarChartObject>(type, c.bars);
        DrawAt(*chart, 5.0f, 6.0f);
        if (c.triangles == 0) {
            EXPECT_TRUE(Device().GetDraws().empty());
            continue;
        }
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        EXPECT_EQ(Device().GetDraws()[0].primitiveCount, c.triangles);
        EXPECT_EQ(Device().GetDraws()[0].vertexBuffer, CChartBuffer::Bars().GetContainer().GetVertexBuffer());
        const std::vector<float> screen = Floats(type.GetChartEffect(), "vScreenPosWidthHeight", 4);
        EXPECT_FLOAT_EQ(screen[2], c.stretched);
        // 0.05 is one bar's share of the 20, so the product is the width of a single bar on
        // screen.
        EXPECT_FLOAT_EQ(screen[2] * 0.05f, 200.0f / static_cast<float>(std::min(c.bars, 20)));
    }
}

TEST_F(ChartTypeTest, SharedBuffersStayWhileAnyTypeOfTheirKindIsLoaded) {
    // This holds only if the tests run before it gave back all their shares.
    EXPECT_FALSE(CChartBuffer::LineSegments().HasVertices());
    CLineChartType& first = Line();
    CLineChartType& second = Line();
    CBarChartType& bars = Bar();
    EXPECT_EQ(CChartBuffer::LineSegments().GetUsers(), 2);
    EXPECT_EQ(CChartBuffer::Bars().GetUsers(), 1);
    CRenderVertexBuffer* buffer = CChartBuffer::LineSegments().GetContainer().GetVertexBuffer();
    ASSERT_NE(buffer, nullptr);

    // The first segment: (0, 1, 1, 0), (1, -1, 1, 0), (0, 1, -1, 0), (1, -1, 1, 0), (1, -1, -1, 0), (0, 1, 1,
    // 0).
    void* data = nullptr;
    buffer->Lock(0, 0, &data, LOCK_READONLY);
    // A vertex is four 16-bit integers. The first is the point's index; adding the second gives
    // the index of the segment's other end (0 + 1, 1 - 1). The third, 1 or -1, tells apart the two
    // vertices at the same point.
    const int16_t* v = static_cast<const int16_t*>(data);
    const int16_t segment[24] = {0, 1, 1, 0, 1, -1, 1, 0, 0, 1, -1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(v[i], segment[i]) << i;
    // The last segment starts at vertex 39 x 6 = 234. Its fifth vertex, 238, lies at the end
    // point; the sixth goes back to the start.
    EXPECT_EQ(v[238 * 4], 40);  // the 40th segment ends at point 40
    buffer->Unlock();

    // One type's unload leaves the buffer to the other, which still draws from it.
    first.UnloadIfPhase(*m_graphics, 0);
    EXPECT_EQ(CChartBuffer::LineSegments().GetContainer().GetVertexBuffer(), buffer);
    std::unique_ptr<CLineChartObject> chart = Chart<CLineChartObject>(second, 5);
    DrawAt(*chart, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].vertexBuffer, buffer);
    // Unloading twice gives nothing back twice.
    first.UnloadIfPhase(*m_graphics, 0);
    // Were the share given back again, the count would reach 0 and the buffer would go while the
    // second type still needs it.
    EXPECT_EQ(CChartBuffer::LineSegments().GetUsers(), 1);
    // The last share of the line kind frees its vertices; the bars have a count of their own and
    // keep theirs.
    second.UnloadIfPhase(*m_graphics, 0);
    EXPECT_FALSE(CChartBuffer::LineSegments().HasVertices());
    EXPECT_TRUE(CChartBuffer::Bars().HasVertices());
    // A chart of an unloaded kind draws nothing.
    DrawAt(*chart, 0, 0);
    EXPECT_TRUE(Device().GetDraws().empty());
    // The last line type loading again builds the buffer again; the bar type's share ends with it.
    first.LoadIfPhase(*m_graphics, 0);
    EXPECT_TRUE(CChartBuffer::LineSegments().HasVertices());
    (void)bars;
}

// The pie type is never loaded here: its fans use neither the chart effects nor the shared
// buffers.
TEST_F(ChartTypeTest, PieSlicesFollowEachOtherRoundTheDisc) {
    CPieChartType& type = Make<CPieChartType>();
    Read(type, "name = \"p\" size = 40");
    std::unique_ptr<CPieChartObject> pie(static_cast<CPieChartObject*>(type.CreateObject(SCREEN_SIZE)));
    DrawAt(*pie, 100, 100);
    EXPECT_TRUE(Device().GetDraws().empty());  // no slices
    // Each step of a slice becomes one triangle of its fan, so 25 and 75 steps give the primitive
    // counts below.
    pie->GetSlices() = {SPieSlice{25, CColor(1, 0, 0, 1), 0}, SPieSlice{0, CColor(), 0},
                        SPieSlice{75, CColor(0, 0, 1, 1), 0}};
    DrawAt(*pie, 100, 100);
    ASSERT_EQ(Device().GetDraws().size(), 2u);  // the slice of 0 steps is skipped
    EXPECT_EQ(Device().GetDraws()[0].type, PT_TRIANGLEFAN);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 25u);
    EXPECT_EQ(Device().GetDraws()[1].primitiveCount, 75u);
    EXPECT_EQ(Device().GetDraws()[0].fvf, FVF_XYZ | FVF_DIFFUSE);
    // Three floats of position and a 4-byte colour make 16 bytes.
    EXPECT_EQ(Device().GetDraws()[0].stride, 16u);
    // A slice of more steps than a fan holds is cut to 148.
    pie->GetSlices() = {SPieSlice{500, CColor(), 0}};
    DrawAt(*pie, 100, 100);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    // A fan of n triangles takes n + 2 vertices, so 148 triangles use 150.
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 148u);
    // Stage 0 is restored to modulate texture and current.
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLOROP), static_cast<uint32_t>(TOP_MODULATE));
}

TEST_F(ChartTypeTest, HitTests) {
    CBarChartType& bars = Make<CBarChartType>();
    Read(bars, "name = \"b\" size = { x = 50 y = 20 }");
    std::unique_ptr<CBarChartObject> bar(static_cast<CBarChartObject*>(bars.CreateObject(SCREEN_SIZE)));
    // The hit tests take the place from the world matrix, with y negated as in DrawAt, while the
    // point tested is in pixels. No type needs loading for them.
    bar->SetWorldMatrix(CMatrix44::Translation(100, -200, -1));
    struct SCase {
        float x, y;
        bool hit;
    };
    // The box starts at its top left corner and includes its far edges: 100 + 50 = 150 and 200 +
    // 20 = 220 still hit, one pixel more misses.
    const SCase barCases[] = {{100, 200, true}, {150, 220, true},  {125, 210, true},
                              {99, 210, false}, {151, 210, false}, {125, 221, false}};
    for (const SCase& c : barCases)
        EXPECT_EQ(bar->Intersect(c.x, c.y, CMatrix44(), 0, 0, 0, 0, 0), c.hit ? 1.0f : 0.0f)
            << c.x << "," << c.y;
    CLineChartType& lines = Make<CLineChartType>();
    std::unique_ptr<CSceneObject2D> line(lines.CreateObject(SCREEN_SIZE));
    line->SetWorldMatrix(CMatrix44::Translation(100, -200, -1));
    // A line chart gives 0 even at its own origin, where the bar chart hits.
    EXPECT_EQ(line->Intersect(100, 200, CMatrix44(), 0, 0, 0, 0, 0), 0.0f);
    CPieChartType& pies = Make<CPieChartType>();
    Read(pies, "name = \"p\" size = 10");
    std::unique_ptr<CSceneObject2D> pie(pies.CreateObject(SCREEN_SIZE));
    pie->SetWorldMatrix(CMatrix44::Translation(100, -200, -1));
    // The pie's position is its centre and its edge is outside: a distance of exactly 10 misses.
    // (106, 206) is about 8.5 away and hits; (108, 208) is about 11.3 away and misses, though it
    // lies within the square around the disc.
    const SCase pieCases[] = {
        {100, 200, true}, {109, 200, true}, {110, 200, false}, {106, 206, true}, {108, 208, false}};
    for (const SCase& c : pieCases)
        EXPECT_EQ(pie->Intersect(c.x, c.y, CMatrix44(), 0, 0, 0, 0, 0), c.hit ? 1.0f : 0.0f)
            << c.x << "," << c.y;
}

}  // namespace
