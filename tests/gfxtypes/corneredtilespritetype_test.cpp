// Cornered-tile and resizeable sprites on the null device: the nine-slice layout, its frames and
// techniques, rebuilds on size and value, the vertex limits, the resizeable tiling and its frames, and bad
// input in their ".gfx" blocks.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/corneredtilespriteobject.h"
#include "brennagardlib/gfxtypes/corneredtilespritetype.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/gfxtypes/resizeablespriteobject.h"
#include "brennagardlib/gfxtypes/resizeablespritetype.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// Tests make a sprite type from a few ".gfx" statements, let it lay itself out or draw, and then
// read the result from the type's vertices or from the draws that the null device recorded.
// Cornered() returns a loaded type, and Rects() turns its vertices back into whole-pixel
// rectangles, so a layout can be checked by counts and integer edges rather than raw floats.
class CorneredTileTest : public TypeTestGraphics {
protected:
    // Writes a texture of the given size, reads the statements into a new type behind a fixed name
    // and texture, and loads it. The tile sizes come from the texture's size less the borders, so
    // the load has to come before BuildGeometry().
    CCorneredTileSpriteType& Cornered(const std::string& statements, int32_t width = 30,
                                      int32_t height = 30) {
        // The size in the file name keeps textures of different sizes apart within one test, such
        // as frame60x30.dds and frame90x30.dds.
        const std::string texture =
            WriteArgbDds("frame" + std::to_string(width) + "x" + std::to_string(height) + ".dds", width,
                         height, [](int, int) { return 255; });
        CCorneredTileSpriteType& type = Make<CCorneredTileSpriteType>();
        Read(type, "name = \"c\" textureFile = \"" + texture + "\" " + statements);
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // The quads of the geometry as pixel rectangles (x0, y0 from the top left, width, height).
    struct SRect {
        int x, y, w, h;
        bool operator<(const SRect& o) const { return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h); }
    };
    // Takes six vertices per quad, the first being the top left corner and the fifth the bottom
    // right one. The loop condition needs six full vertices, so an empty list gives no rectangles.
    static std::vector<SRect> Rects(const std::vector<STexturedVertex>& v) {
        std::vector<SRect> rects;
        for (size_t i = 0; i + 5 < v.size(); i += 6) {
            // Vertex positions lie half a pixel off the pixel grid and their y grows upwards, so x
            // is shifted and y is flipped: a vertex at x = 9.5, y = 1.5 gives left 10 and top -1.
            const float left = v[i].x + 0.5f, top = 0.5f - v[i].y;
            const float right = v[i + 4].x + 0.5f, bottom = 0.5f - v[i + 4].y;
            // Rounding rather than truncating keeps small float errors out of the integers: 9.9999
            // becomes 10, where a plain cast would give 9.
            rects.push_back({static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                             static_cast<int>(std::lround(right - left)),
                             static_cast<int>(std::lround(bottom - top))});
        }
        return rects;
    }
};

TEST_F(CorneredTileTest, NineSliceLayoutOfWholeTiles) {
    // 100 x 50 over a 30 x 30 texture with borders of 10: 8 whole tiles along the top and the bottom, 3 down
    // each side and 3 rows of 8 in the centre, none cut.
    CCorneredTileSpriteType& type = Cornered("size = { x = 100 y = 50 } borderSize = { x = 10 y = 10 }");
    type.BuildGeometry(0);
    const std::vector<SRect> rects = Rects(type.GetVertices());
    // The middle section of the texture is 30 - 10 - 10 = 10 pixels, so the 80 x 30 pixels between
    // the borders take 8 by 3 tiles. With the corners that makes 50 quads.
    ASSERT_EQ(rects.size(), 4u + 8 + 8 + 3 + 3 + 24);
    int top = 0, bottom = 0, left = 0, right = 0, centre = 0;
    // The four corners come first in the geometry and are checked on their own below, so the count
    // of border and centre tiles starts behind them.
    for (size_t i = 4; i < rects.size(); ++i) {
        const SRect& r = rects[i];
        EXPECT_TRUE(r.w == 10 || r.x == 0 || r.x == 90) << i;
        // The order of the tests matters: the top and bottom rows are recognised by y before the
        // sides by x, and what is left over counts as centre. A corner would be taken for a top or
        // bottom tile here, which is why the loop leaves corners out.
        if (r.y == -1)
            ++top;
        else if (r.y == 40)
            ++bottom;
        else if (r.x == 0)
            ++left;
        else if (r.x == 90)
            ++right;
        else
            ++centre;
    }
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 8);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(centre, 24);
    // The corners: the top ones reach one pixel above the area.
    EXPECT_EQ(rects[0].y, -1);
    // The extra pixel is added to the height as well, so the corner's lower edge stays at -1 + 11
    // = 10, where the side tiles begin.
    EXPECT_EQ(rects[0].h, 11);
    // The third quad is the bottom right corner: 100 - 10 = 90 across and 50 - 10 = 40 down.
    EXPECT_EQ(rects[2].x, 90);
    EXPECT_EQ(rects[2].y, 40);
    // Every centre tile shows the texel row below the top border unless the centre tiles.
    const std::vector<STexturedVertex>& v = type.GetVertices();
    // These are the sixth and the third vertex of the last quad. Equal v coordinates mean that the
    // tile is stretched from a single row instead of covering the height of the middle section.
    EXPECT_FLOAT_EQ(v.back().v, v[v.size() - 4].v);
}

TEST_F(CorneredTileTest, CutTilesAndNarrowAreas) {
    CCorneredTileSpriteType& type =
        Cornered("size = { x = 105 y = 57 } borderSize = { x = 10 y = 10 } tilingCenter = yes");
    type.BuildGeometry(0);
    const std::vector<SRect> rects = Rects(type.GetVertices());
    // 85 across: 8 whole and one of 5; 37 down: 3 whole and one of 7.
    const int cutTop =
        std::count_if(rects.begin(), rects.end(), [](const SRect& r) { return r.y == -1 && r.w == 5; });
    // The bottom left corner also has x = 0 but is 10 high, so only the cut tile of the left
    // border matches.
    const int cutSide =
        std::count_if(rects.begin(), rects.end(), [](const SRect& r) { return r.x == 0 && r.h == 7; });
    EXPECT_EQ(cutTop, 1);
    EXPECT_EQ(cutSide, 1);
    // A cut tile is still a quad of its own, so there are 9 columns and 4 rows: 36 centre tiles, 9
    // on each long border, 4 on each side and the corners make 66.
    EXPECT_EQ(rects.size(), 4u + 9 + 9 + 4 + 4 + 36);
    // No tile passes the area.
    for (const SRect& r : rects) {
        EXPECT_LE(r.x + r.w, 105);
        EXPECT_LE(r.y + r.h, 57);
    }
    // Narrower than the texture: no top or bottom border tiles, one cut centre column.
    type.SetSize(25, 57);
    // SetSize() is followed by a build by hand, since no draw takes place here. The width left is
    // 25 - 20 = 5 pixels, less than one tile of 10, and the height still needs 4 rows, so the left
    // side, the right side and the centre have 4 quads each.
    type.BuildGeometry(0);
    EXPECT_EQ(Rects(type.GetVertices()).size(), 4u + 4 + 4 + 4);
}

// The frame and the technique are both derived from the value, but separately. The value counts
// frames from 1, and one outside the frame count falls back to frame 0. The technique doesn't
// depend on the frame count: value 3 with only 2 frames shows frame 0 and still uses "over".
TEST_F(CorneredTileTest, ValueSelectsFrameAndTechnique) {
    struct SCase {
        uint32_t frames;
        int32_t value;
        int32_t frame;
        const char* technique;
    };
    // The columns are the frame count, the value, and the expected frame and technique. Value 9
    // lies past the 4 frames and past the values with a technique of their own, so it gives frame
    // 0 and "up".
    const SCase cases[] = {{3, 3, 2, "over"}, {2, 3, 0, "over"}, {4, 2, 1, "down"}, {4, 4, 3, "disable"},
                           {4, 0, 0, "up"},   {4, 1, 0, "up"},   {4, 9, 0, "up"}};
    for (const SCase& c : cases) {
        // The texture is 30 pixels wide per frame, so each case has frames of 30 x 30 whatever its
        // frame count.
        CCorneredTileSpriteType& type =
            Cornered("noOfFrames = " + std::to_string(c.frames) +
                         " size = { x = 40 y = 40 } borderSize = { x = 2 y = 2 } "
                         "effectFile = \"" +
                         std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/corneredtile.fx\"",
                     30 * static_cast<int32_t>(c.frames), 30);
        EXPECT_EQ(type.FrameIndex(c.value), c.frame) << c.frames << " " << c.value;
        std::unique_ptr<CSceneObject2D> frame(type.CreateObject(SCREEN_SIZE));
        // The recorded draws pile up over the cases; clearing them makes draw 0 the one of this
        // case.
        Device().ClearDraws();
        frame->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, c.value, 0);
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        // Value 0 draws through the texture stage, any other value through the effect's technique.
        EXPECT_EQ(Device().GetDraws()[0].technique, c.value == 0 ? "" : c.technique) << c.value;
        // The first corner starts at the frame's left edge.
        const float frameU = 30.0f * c.frames / static_cast<float>(NextPowerOfTwo(30 * c.frames)) / c.frames;
        // Four frames fill 120 texels of a texture 128 wide, so one frame spans 120 / 128 / 4 =
        // 0.234375. Value 4 selects frame 3, whose left edge is at 0.703125.
        EXPECT_FLOAT_EQ(type.GetVertices()[0].u, frameU * c.frame) << c.frames << " " << c.value;
    }
}

// The vertices belong to the type and are shared by its instances, so they fit the instance that
// was drawn last. Code that reads them after a draw of another instance sees the other one's
// layout.
TEST_F(CorneredTileTest, RebuildsOnlyForANewSizeOrValue) {
    CCorneredTileSpriteType& type = Cornered("size = { x = 60 y = 40 } borderSize = { x = 5 y = 5 }");
    // The cast to the concrete class gives access to SetSource(), which sets the size of a single
    // instance.
    std::unique_ptr<CCorneredTileSpriteObject> a(
        static_cast<CCorneredTileSpriteObject*>(type.CreateObject(SCREEN_SIZE)));
    a->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 1, 0);
    EXPECT_EQ(type.GetBuiltValue(), 1);
    // This has to be a copy, because the later draw of the second instance replaces the type's
    // vertices.
    const std::vector<STexturedVertex> built = type.GetVertices();
    a->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 1, 0);
    EXPECT_EQ(type.GetVertices().size(), built.size());
    // Another instance of another size makes the type rebuild for it.
    std::unique_ptr<CCorneredTileSpriteObject> b(
        static_cast<CCorneredTileSpriteObject*>(type.CreateObject(SCREEN_SIZE)));
    // The source packs a size into one number, the width in the low 16 bits and the height above
    // it: 200 and 100 give 6553800. The type takes this size on when the instance is drawn.
    b->SetSource(200u | (100u << 16));
    b->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 1, 0);
    EXPECT_EQ(type.GetWidth(), 200);
    // The larger area needs more tiles, so a higher vertex count shows that the geometry was made
    // anew and not only the size stored.
    EXPECT_GT(type.GetVertices().size(), built.size());
    // Negative sizes are 0 on both kinds.
    type.SetSize(-5, 10);
    EXPECT_EQ(type.GetWidth(), 0);
    EXPECT_EQ(type.GetHeight(), 10);
    // The resizeable type is checked as well, and again only the negative side becomes 0 while the
    // other keeps its value.
    CResizeableSpriteType& resizeable = Make<CResizeableSpriteType>();
    resizeable.SetSize(-5, 10);
    EXPECT_EQ(resizeable.GetWidth(), 0);
    EXPECT_EQ(resizeable.GetHeight(), 10);
}

// Sizes, borders and frame counts come from data files, so extreme values must end in a bounded or
// an empty result. Each type below takes one such value to its limit.
TEST_F(CorneredTileTest, NothingIsWrittenPastTheVertexLimitsOrDividedByZero) {
    // A huge area of 1-pixel tiles: the build stops at 40000 vertices.
    CCorneredTileSpriteType& tiny =
        Cornered("size = { x = 3000 y = 3000 } borderSize = { x = 1 y = 1 }", 3, 3);
    // The middle section is 3 - 1 - 1 = 1 pixel, so the centre alone would need 2998 x 2998 tiles,
    // close to 54 million vertices.
    tiny.BuildGeometry(0);
    EXPECT_LE(tiny.GetVertices().size(), 40000u);
    // The build stops between quads and not inside one, so the vertices can still be read in
    // groups of six.
    EXPECT_EQ(tiny.GetVertices().size() % 6, 0u);
    // Borders as wide as the texture leave no section to tile; a missing texture leaves nothing.
    CCorneredTileSpriteType& solid = Cornered("size = { x = 300 y = 300 } borderSize = { x = 15 y = 15 }");
    solid.BuildGeometry(0);
    // The middle section is 30 - 15 - 15 = 0 pixels wide. A tile count can't be had by dividing by
    // that, so only the four corners remain, 4 x 6 vertices.
    EXPECT_EQ(solid.GetVertices().size(), 24u);
    CCorneredTileSpriteType& missing = Make<CCorneredTileSpriteType>();
    // Besides the missing texture the block gives 0 frames, which would be the divisor for the
    // width of a frame.
    Read(missing, "name = \"m\" textureFile = \"nowhere.dds\" noOfFrames = 0 size = { x = 50 y = 50 }");
    missing.LoadIfPhase(*m_graphics, 0);
    EXPECT_TRUE(missing.GetVertices().empty());

    const std::string texture = WriteArgbDds("one.dds", 1, 1, [](int, int) { return 255; });
    CResizeableSpriteType& many = Make<CResizeableSpriteType>();
    // With a texture of one pixel the full area would take 2000 x 2000 = 4 million tiles.
    Read(many, "name = \"r\" textureFile = \"" + texture + "\" size = { x = 2000 y = 2000 }");
    many.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CSceneObject2D> area(many.CreateObject(SCREEN_SIZE));
    Device().ClearDraws();
    area->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    // The tiling stops at 1666 tiles, which at six vertices each are 9996; one more tile would
    // pass 10000. The single draw holds two triangles per tile, hence 3332.
    EXPECT_EQ(many.GetLastTileCount(), 1666);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 3332u);
    CResizeableSpriteType& none = Make<CResizeableSpriteType>();
    // The frame count and the animation time are both 0, and the draw below passes a time of 3.0,
    // so choosing a frame must divide by neither. The result is frame 0, and without a texture
    // nothing reaches the device.
    Read(none,
         "name = \"n\" textureFile = \"nowhere.dds\" noOfFrames = 0 defaultAnimationTime = 0 size = { x = 9 "
         "y = 9 }");
    none.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CSceneObject2D> empty(none.CreateObject(SCREEN_SIZE));
    Device().ClearDraws();
    empty->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 3.0f, 0, 0);
    EXPECT_TRUE(Device().GetDraws().empty());
    EXPECT_EQ(none.FrameIndex(3.0f, 0), 0);
}

TEST_F(CorneredTileTest, ResizeableTilesItsFrameAndCutsTheLastRowAndColumn) {
    const std::string texture = WriteArgbDds("four.dds", 64, 16, [](int, int) { return 255; });
    CResizeableSpriteType& type = Make<CResizeableSpriteType>();
    // The texture is 64 pixels wide and holds 4 frames side by side, which makes each frame 16 x
    // 16.
    Read(type, "name = \"r\" textureFile = \"" + texture +
                   "\" noOfFrames = 4 defaultAnimationTime = 2.0 "
                   "size = { x = 40 y = 20 }");
    type.LoadIfPhase(*m_graphics, 0);
    struct SCase {
        float time;
        int32_t value;
        int32_t frame;
    };
    // Value 0 plays the frames in a loop of 2 seconds: frame 2 at 1.0.
    const SCase cases[] = {{1.0f, 0, 2}, {0.0f, 0, 0}, {2.0f, 0, 0},
                           {1.5f, 0, 3}, {1.0f, 2, 1}, {1.0f, 5, 0}};
    // For value 0 the frame is the share of the loop times the frame count: 1.5 / 2 x 4 = 3, and
    // 2.0 wraps round to frame 0. Any other value picks a fixed frame counted from 1 and ignores
    // the time, so value 2 gives frame 1, and value 5 of 4 frames gives 0.
    for (const SCase& c : cases)
        EXPECT_EQ(type.FrameIndex(c.time, c.value), c.frame) << c.time << " " << c.value;
    // 40 x 20 of 16 x 16 frames: 3 columns (the last 8 wide) by 2 rows (the last 4 high).
    std::unique_ptr<CSceneObject2D> area(type.CreateObject(SCREEN_SIZE));
    Device().ClearDraws();
    area->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 1.0f, 0, 0);
    EXPECT_EQ(type.GetLastTileCount(), 6);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    // A cut tile still costs two triangles, so 6 tiles make 12.
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 12u);
    // The vertices carry a position and one pair of texture coordinates, without a colour or a
    // normal.
    EXPECT_EQ(Device().GetDraws()[0].fvf, FVF_XYZ | FVF_TEX1);
}

TEST_F(CorneredTileTest, BadInputInTheBlocksIsLoggedWithFileAndLineAndSkipped) {
    const std::string path = Write("interface/bad.gfx",
                                   "spriteTypes = {\n"
                                   "\tcorneredTileSpriteType = {\n"
                                   "\t\tname = \"GFX_bad_frame\"\n"
                                   "\t\tborderSize = 7\n"
                                   "\t\tsize = { x = 40 y = 30 }\n"
                                   "\t}\n"
                                   "\tLineChartType = {\n"
                                   "\t\tname = \"GFX_bad_line\"\n"
                                   "\t\tlinewidth = { 3 }\n"
                                   "\t\tsize = { x = 10 y = 10 }\n"
                                   "\t}\n"
                                   "\tprogressbartype = {\n"
                                   "\t\tname = \"GFX_bad_bar\"\n"
                                   "\t\tcolor = red\n"
                                   "\t\twobble = 2\n"
                                   "\t}\n"
                                   "}\n");
    // Bad values inside the blocks don't make the read as a whole fail.
    ASSERT_TRUE(m_graphics->ReadGfxFile(path));
    // Each bad value is reported with the file and its line; the rest of its block is read.
    std::string all;
    // The log is joined into one text, so the search doesn't depend on which log line holds the
    // file name and which the message, nor on their order.
    for (const SLogLine& line : m_lines) all += line.m_text + "\n";
    for (const char* expected :
         {"bad.gfx", "Malformed token: 7, near line: 4", "Malformed token: {, near line: 9",
          "Malformed token: red, near line: 14", "wobble, near line: 15"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    auto* frame = static_cast<CCorneredTileSpriteType*>(m_graphics->FindSpriteType("GFX_bad_frame"));
    ASSERT_NE(frame, nullptr);
    // The size stands after the malformed borderSize in its block, so a width of 40 shows that
    // reading went on behind the error.
    EXPECT_EQ(frame->GetWidth(), 40);
    ASSERT_NE(m_graphics->FindSpriteType("GFX_bad_line"), nullptr);
    ASSERT_NE(m_graphics->FindSpriteType("GFX_bad_bar"), nullptr);
    // A bad value costs only that value; no block was dropped as a whole.
    EXPECT_EQ(LinesWith("Skipped graphical type"), 0);
}

}  // namespace

namespace {

// The sample world's file of the kinds: each keyword makes its class, none is skipped.
TEST_F(CorneredTileTest, TheSampleWorldDefinesATypeOfEachKind) {
    ASSERT_TRUE(
        m_graphics->ReadGfxFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/sample_kinds.gfx"));
    EXPECT_EQ(LinesWith("Skipped graphical type"), 0);
    EXPECT_TRUE(Errors().empty());
    // Pairs each name in the sample file with the token of the keyword that should have made it. A
    // renamed entry in the file fails at the lookup, one under another keyword at the kind.
    const std::pair<const char*, int> sprites[] = {
        {"GFX_sample_line_chart", TOKEN_LINE_CHART_TYPE},
        {"GFX_sample_bar_chart", TOKEN_BAR_CHART_TYPE},
        {"GFX_sample_pie_chart", TOKEN_PIE_CHART_TYPE},
        {"GFX_sample_progress_bar", TOKEN_PROGRESSBARTYPE},
        {"GFX_sample_scrolling_stripes", TOKEN_SCROLLING_SPRITE},
        {"GFX_sample_tiled_stripes", TOKEN_TILE_SPRITE_TYPE},
        {"GFX_sample_window_frame", TOKEN_CORNERED_TILE_SPRITE_TYPE},
        {"GFX_sample_resizeable_buttons", TOKEN_RESIZEABLE_SPRITE_TYPE}};
    for (const auto& sprite : sprites) {
        CGfxType* type = m_graphics->FindSpriteType(sprite.first);
        ASSERT_NE(type, nullptr) << sprite.first;
        EXPECT_EQ(type->GetKind(), sprite.second) << sprite.first;
        // Types from the sprite table must offer the 2D interface, while those looked up among the
        // object types below must offer the 3D one.
        EXPECT_NE(type->Get2D(), nullptr) << sprite.first;
    }
    // Object types are found through a lookup of their own, separate from that of the sprites.
    for (const auto& object :
         {std::pair<const char*, int>{"sample_unit_strength_bar", TOKEN_PROGRESSBAR3D_TYPE},
          {"sample_unit_billboard", TOKEN_BILLBOARD_TYPE}}) {
        CGfxType* type = m_graphics->FindObjectType(object.first);
        ASSERT_NE(type, nullptr) << object.first;
        EXPECT_EQ(type->GetKind(), object.second);
        EXPECT_NE(type->Get3D(), nullptr);
    }
}

}  // namespace

namespace {

// Every kind loaded through the graphics object's tables goes through a lost device and its reset: the
// chart still draws from its managed buffer, the tile sprite makes its released quad again.
TEST_F(CorneredTileTest, EveryKindSurvivesALostDevice) {
    const std::string texture = WriteArgbDds("kinds.dds", 32, 32, [](int, int) { return 255; });
    const std::string t = "textureFile = \"" + texture + "\" ";
    m_graphics->ReadGfx(
        *TextParser("spriteTypes = {\n"
                    " LineChartType = { name = \"line\" size = { x = 50 y = 20 } effectFile = \"" +
                    EngineEffect("linechart.fx") +
                    "\" }\n"
                    " BarChartType = { name = \"bar\" size = { x = 50 y = 20 } effectFile = \"" +
                    EngineEffect("barchart.fx") +
                    "\" }\n"
                    " PieChartType = { name = \"pie\" size = 10 }\n"
                    " progressbartype = { name = \"progress\" size = { x = 50 y = 5 } effectFile = \"" +
                    EngineEffect("progressbar.fx") +
                    "\" }\n"
                    " scrollingSprite = { name = \"scroll\" textureFile1 = \"" +
                    texture +
                    "\" size = { x = 32 y = 32 } }\n"
                    " tileSpriteType = { name = \"tile\" norefcount = yes " +
                    t +
                    "size = { x = 64 y = 64 } }\n"
                    " corneredTileSpriteType = { name = \"frame\" " +
                    t +
                    "size = { x = 64 y = 64 } borderSize = { x = 4 y = 4 } }\n"
                    " resizeableSpriteType = { name = \"resize\" " +
                    t +
                    "size = { x = 64 y = 64 } }\n"
                    "}\n"
                    "objectTypes = {\n"
                    " progressbar3dType = { name = \"bar3d\" size = { x = 40 y = 4 } }\n"
                    " billboardType = { name = \"board\" " +
                    t +
                    "}\n"
                    "}\n"));
    // The message is evaluated only when the check fails, and then there is at least one error, so
    // the index is valid.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    m_graphics->LoadAllTypes();
    std::unique_ptr<CSceneObject2D> chart(
        static_cast<CGfx2DType*>(m_graphics->FindSpriteType("bar"))->CreateObject(SCREEN_SIZE));
    // The chart gets one value, so that there is a bar to draw both before and after the loss.
    static_cast<CLineChartObject*>(chart.get())->SetData({SChartValue{1000, CColor()}});
    auto* tile = static_cast<CSpriteType*>(m_graphics->FindSpriteType("tile"));
    // The quad is built ahead of the first loss, so there is a buffer for the device to take away.
    tile->BuildQuad();
    // The second round shows that a reset leaves everything in a state that can be lost again.
    for (int round = 0; round < 2; ++round) {
        Device().LoseDevice();
        // CheckDevice() may need more than one call to bring the device back. It is polled at most
        // three times, so a device that stays lost fails the check below instead of hanging the
        // test.
        for (int frame = 0; frame < 3 && !m_graphics->CheckDevice(); ++frame) {
        }
        ASSERT_FALSE(Device().IsLost()) << round;
        Device().ClearDraws();
        chart->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
        EXPECT_EQ(Device().GetDraws().size(), 1u) << round;
        // The reset alone isn't relied on for the quad: it is asked for again, as before a draw,
        // and must then have a buffer.
        tile->BuildQuad();
        EXPECT_NE(tile->GetQuad().GetVertexBuffer(), nullptr) << round;
    }
}

}  // namespace
