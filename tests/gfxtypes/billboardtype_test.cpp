// Billboards, scrolling sprites and tile sprites on the null device: the billboard batch flushed at the end
// of the 3D pass (each billboard with its own effect, destroyed ones gone), its parameters, its pick and
// texel test, its label drawn in the type's font; the scrolling sprite's frames; the tile sprite's repeats.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "brennagardlib/gfxtypes/billboardobject.h"
#include "brennagardlib/gfxtypes/billboardtype.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/scrollingspriteobject.h"
#include "brennagardlib/gfxtypes/scrollingspritetype.h"
#include "brennagardlib/gfxtypes/tilespritetype.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "tests/gfxtypes/fontfixture.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// Makes billboard types from statements and draws scenes through one viewport. The tests look at
// what the null device recorded and at the parameters left in the effect.
class BillboardTest : public TypeTestGraphics {
protected:
    // A billboard type of an opaque 16 x 16 texture with the statements; the effect is the engine's unless
    // the statements name another.
    CBillboardType& Billboard(const std::string& statements = "") {
        const std::string texture = WriteArgbDds("board.dds", 16, 16, [](int, int) { return 255; });
        CBillboardType& type = Make<CBillboardType>();
        // The caller's statements come last, so that an effectFile among them replaces the
        // engine's given before it.
        Read(type, "name = \"board\" textureFile = \"" + texture + "\" effectFile = \"" +
                       EngineEffect("billboard.fx") + "\" " + statements);
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // Draws the scene through a full-screen viewport looking along +z at the origin from z = -5.
    void DrawScene(CScene& scene) {
        // Every queued object is shown first, which spares the tests from doing it themselves.
        for (CSceneObject* object : scene.GetQueue()) object->Show();
        // Made at the first call and kept, so a test can draw several times through the same
        // camera.
        if (m_viewport == nullptr) {
            m_viewport = m_graphics->CreateViewport(0, SCREEN_SIZE, CVector3(0, 0, -5), CVector3(),
                                                    CVector3(0, 1, 0), 0, 0.8f, 1.25f, 0.1f, 50.0f, true);
        }
        // Drops the earlier records, so that the counts a test checks belong to this pass alone.
        Device().ClearDraws();
        m_graphics->DrawScene3D(m_viewport, &scene);
    }
    // Reads back one number that the last draw left in the effect.
    float Float(CRenderEffect* effect, const char* name) {
        float value = 0.0f;
        effect->GetFloats(name, &value, 1);
        return value;
    }
    CViewport* m_viewport = nullptr;
};

TEST_F(BillboardTest, KeysAndDefaults) {
    CBillboardType& plain = Make<CBillboardType>();
    Read(plain, "name = \"b\"");
    EXPECT_EQ(plain.GetEffectFile(), "gfx/FX/billboard.fx");
    EXPECT_EQ(plain.GetEffectName(), "Billboard");
    EXPECT_FLOAT_EQ(plain.GetScale(), 1.0f);
    EXPECT_EQ(plain.GetFrameCount(), 1);
    EXPECT_TRUE(plain.GetFontName().empty());
    CBillboardType& full = Make<CBillboardType>();
    Read(full,
         "name = \"f\" effect = \"Other\" scale = 2.5 noOfFrames = 4 offset = 0.5 offset2 = { 1 2 3 } "
         "font = \"vic_18\" font_size = 2");
    EXPECT_EQ(full.GetEffectName(), "Other");
    EXPECT_FLOAT_EQ(full.GetScale(), 2.5f);
    EXPECT_EQ(full.GetFrameCount(), 4);
    EXPECT_FLOAT_EQ(full.GetOffset(), 0.5f);
    EXPECT_FLOAT_EQ(full.GetLabelOffset()[2], 3.0f);
    EXPECT_EQ(full.GetFontName(), "vic_18");
    EXPECT_FLOAT_EQ(full.GetFontSize(), 2.0f);
    std::unique_ptr<CSceneObject3D> board(full.CreateObject());
    // The object keeps its angle a quarter turn behind the one it is given: 0 is stored as minus
    // half of pi.
    board->SetRotationY(0.0f);
    EXPECT_FLOAT_EQ(static_cast<CBillboardObject*>(board.get())->GetRotation(), -1.5707964f);
}

// Drawing the scene only collects the billboards, and the flush at the end of the pass draws them
// in one go. Parameters are set anew for each one, so after the flush the effect holds those of
// the last.
TEST_F(BillboardTest, TheBatchIsDrawnAtTheEndOfTheScenePassAndEmptied) {
    CBillboardType& type = Billboard("scale = 2");
    CScene scene;
    std::unique_ptr<CSceneObject3D> big(type.CreateObject());
    std::unique_ptr<CSceneObject3D> plain(type.CreateObject());
    // The value 1 marks the billboard as enlarged, which shows as the multiplier 1.5 instead of 1.
    big->SetValue(1);
    scene.Enqueue(big.get());
    scene.Enqueue(plain.get());
    DrawScene(scene);
    // The batch belongs to the class and is shared by all billboard types. Left filled, it would
    // draw the same billboards again in the next pass.
    EXPECT_TRUE(CBillboardType::GetBatch().empty());
    ASSERT_EQ(Device().GetDraws().size(), 2u);
    EXPECT_EQ(Device().GetDraws()[0].technique, "standard");
    EXPECT_TRUE(Device().GetDraws()[0].indexed);
    // A quad of two triangles.
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 2u);
    // The last one drawn was not enlarged.
    CRenderEffect* effect = type.GetBillboardEffect();
    EXPECT_FLOAT_EQ(Float(effect, "vMultiplier"), 1.0f);
    EXPECT_FLOAT_EQ(Float(effect, "vFlip"), 1.0f);
    // Drawn alone, the enlarged one sets 1.5.
    scene.ClearQueue();
    scene.Enqueue(big.get());
    DrawScene(scene);
    EXPECT_FLOAT_EQ(Float(effect, "vMultiplier"), 1.5f);
}

TEST_F(BillboardTest, QueuedBillboardsKeepTheirOwnEffectAndDestroyedOnesLeaveTheBatch) {
    CBillboardType& first = Billboard();
    // A second type whose file names another effect, cached under another name.
    const std::string copy = Write("FX/billboard2.fx", [] {
        std::ifstream in(EngineEffect("billboard.fx"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }());
    // The copy has the same text as the engine's effect, but under another path and name it is
    // loaded as an effect of its own.
    CBillboardType& second = Billboard("effect = \"Second\" effectFile = \"" + copy + "\"");
    ASSERT_NE(first.GetBillboardEffect(), second.GetBillboardEffect());
    std::unique_ptr<CSceneObject3D> a(first.CreateObject());
    std::unique_ptr<CSceneObject3D> b(second.CreateObject());
    std::unique_ptr<CSceneObject3D> c(first.CreateObject());
    CScene scene;
    // The types are queued in the order first, second, first. The draws must keep that order and
    // change the effect each time, rather than use one effect for the whole batch.
    scene.Enqueue(a.get());
    scene.Enqueue(b.get());
    scene.Enqueue(c.get());
    DrawScene(scene);
    ASSERT_EQ(Device().GetDraws().size(), 3u);
    EXPECT_EQ(Device().GetDraws()[0].effect, first.GetBillboardEffect());
    EXPECT_EQ(Device().GetDraws()[1].effect, second.GetBillboardEffect());
    EXPECT_EQ(Device().GetDraws()[2].effect, first.GetBillboardEffect());

    // Queued, then destroyed before the flush: it is not drawn.
    CBillboardObject* doomed = static_cast<CBillboardObject*>(first.CreateObject());
    // Draw on a billboard sends nothing to the device; it only adds the object to the batch.
    doomed->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    a->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    EXPECT_EQ(CBillboardType::GetBatch().size(), 2u);
    // The batch holds plain pointers, so a billboard must take itself out when it is destroyed, or
    // the flush would draw through a dangling pointer.
    delete doomed;
    ASSERT_EQ(CBillboardType::GetBatch().size(), 1u);
    EXPECT_EQ(CBillboardType::GetBatch()[0], a.get());
    Device().ClearDraws();
    CBillboardType::FlushBillboards(*m_graphics);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_TRUE(CBillboardType::GetBatch().empty());
}

TEST_F(BillboardTest, PickHitsTheOpaqueQuadAndNothingWithoutACameraOrTexture) {
    CBillboardType& type = Billboard();
    std::unique_ptr<CSceneObject3D> board(type.CreateObject());
    // No scene drawn yet: no current camera.
    EXPECT_EQ(board->Intersect(640, 512, CMatrix44(), 0, 0, 0, 0, 0), -1.0f);
    CScene scene;
    scene.Enqueue(board.get());
    DrawScene(scene);
    // The camera looks at the origin, where the board stands, so this pixel falls on it and 10, 10
    // near the corner does not. A hit gives 1 and a miss -1.
    EXPECT_EQ(board->Intersect(640, 512, CMatrix44(), 0, 0, 0, 0, 0), 1.0f);
    EXPECT_EQ(board->Intersect(10, 10, CMatrix44(), 0, 0, 0, 0, 0), -1.0f);
    // A type whose texture is missing has no size: never hit, nothing divided by it.
    CBillboardType& missing = Make<CBillboardType>();
    Read(missing, "name = \"m\" textureFile = \"nowhere.dds\" noOfFrames = 0");
    missing.LoadIfPhase(*m_graphics, 0);
    // Without a texture there is no size to take a step from, so the step is 0 rather than a share
    // of 1.
    EXPECT_FLOAT_EQ(missing.GetFrameStep(), 0.0f);
    std::unique_ptr<CSceneObject3D> ghost(missing.CreateObject());
    ghost->UpdateWorldMatrix();
    // A camera is current by now, as a scene was drawn above, so the miss comes from the missing
    // size.
    EXPECT_EQ(ghost->Intersect(640, 512, CMatrix44(), 0, 0, 0, 0, 0), -1.0f);
    // noOfFrames 0 with a texture: taken as one frame.
    CBillboardType& none = Billboard("noOfFrames = 0");
    EXPECT_TRUE(std::isfinite(none.GetFrameStep()));
    // The step is the share of the texture that one frame takes up, which for a single frame is
    // the whole of it.
    EXPECT_FLOAT_EQ(none.GetFrameStep(), 1.0f);
}

// DXT3 packs the texels in blocks of 4 x 4, each with its own 4-bit alpha from 0 to 15. Texel (3,
// 5) of frame 1 is at x = 11, so it lies in block 2 across and 1 down, at column 3 and row 1
// inside it.
TEST_F(BillboardTest, TexelTestReadsTheTexelsOwnDxt3Block) {
    // Two frames of 8 x 8 side by side; only texel (3, 5) of the second frame is transparent.
    const std::string texture =
        WriteDxt3Dds("frames.dds", 16, 8, [](int x, int y) { return x == 8 + 3 && y == 5 ? 0 : 15; });
    CBillboardType& type = Make<CBillboardType>();
    Read(type, "name = \"d\" noOfFrames = 2 textureFile = \"" + texture + "\"");
    type.LoadIfPhase(*m_graphics, 0);
    EXPECT_TRUE(type.IsPixelTransparent(3, 5, 1));
    EXPECT_FALSE(type.IsPixelTransparent(3, 5, 0));
    // This texel and the one below are neighbours in the same block, to the left and above. They
    // catch a column or row mixed up inside the block.
    EXPECT_FALSE(type.IsPixelTransparent(2, 5, 1));
    EXPECT_FALSE(type.IsPixelTransparent(3, 4, 1));
}

// The value picks the frame as its remainder by the step, and the effect receives (frame - 1) /
// step. With a step of 4, value 5 gives frame 1 and state 0, value 4 gives frame 0 and -0.25, and
// value 3 gives frame 3 and 0.5.
TEST_F(BillboardTest, ScrollingSpriteShowsItsStepPositions) {
    CScrollingSpriteType& type = Make<CScrollingSpriteType>();
    const std::string texture = WriteArgbDds("strip.dds", 64, 16, [](int, int) { return 255; });
    Read(type, "name = \"s\" size = { x = 64 y = 16 } step = 4 textureFile1 = \"" + texture +
                   "\" effectFile = \"" + EngineEffect("scrollingsprite.fx") + "\"");
    type.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CSceneObject2D> strip(type.CreateObject(SCREEN_SIZE));
    struct SCase {
        int32_t value;
        int32_t frame;
        float state;
    };
    // 65539 is 65536 + 3, so a large value lands on the same frame as 3.
    const SCase cases[] = {{5, 1, 0.0f}, {4, 0, -0.25f}, {3, 3, 0.5f}, {65539, 3, 0.5f}};
    for (const SCase& c : cases) {
        strip->SetValue(c.value);
        EXPECT_EQ(strip->GetFrame(), c.frame) << c.value;
        Device().ClearDraws();
        strip->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        EXPECT_EQ(Device().GetDraws()[0].technique, "ScrollTech");
        EXPECT_FLOAT_EQ(Float(type.GetScrollEffect(), "CurrentState"), c.state) << c.value;
    }
    SPixelSize size;
    strip->GetSize(size);
    EXPECT_EQ(size.width, 64);
    // A step of 0 is taken as 1: nothing divides by it.
    CScrollingSpriteType& still = Make<CScrollingSpriteType>();
    Read(still, "name = \"t\" step = 0");
    std::unique_ptr<CSceneObject2D> plain(still.CreateObject(SCREEN_SIZE));
    // With a step of 1 every value wraps to 0.
    plain->SetValue(7);
    EXPECT_EQ(plain->GetValue(), 0);
}

// The repeats are the size divided by the texture's, cut to a whole number: 100 / 32 gives 3 and
// 40 / 32 gives 1. A side of 31 is shorter than the texture and gives 0, yet the quad keeps its
// full 31 pixels.
TEST_F(BillboardTest, TileSpriteRepeatsItsTextureAWholeNumberOfTimes) {
    struct SCase {
        int32_t width, height;
        float u, v;
    };
    // 100 x 40 over 32 x 32: three times across, once down.
    const SCase cases[] = {{100, 40, 3, 1}, {32, 32, 1, 1}, {31, 64, 0, 2}};
    const std::string texture = WriteArgbDds("tile.dds", 32, 32, [](int, int) { return 255; });
    for (const SCase& c : cases) {
        CTileSpriteType& type = Make<CTileSpriteType>();
        Read(type, "name = \"t\" norefcount = yes textureFile = \"" + texture + "\" size = { x = " +
                       std::to_string(c.width) + " y = " + std::to_string(c.height) + " }");
        type.LoadIfPhase(*m_graphics, 0);
        // No instance is shown here, so the quad is built by hand before its vertices are read.
        type.BuildQuad();
        void* data = nullptr;
        type.GetQuad().GetVertexBuffer()->Lock(0, 0, &data, LOCK_READONLY);
        const CSpriteType::SVertex* v = static_cast<const CSpriteType::SVertex*>(data);
        // Vertex 0 is at the left with the lower y, vertex 1 above it and vertex 2 at the right.
        // The repeats across therefore stand in the u of vertex 2 and those down in the v of
        // vertex 0.
        EXPECT_FLOAT_EQ(v[2].u, c.u) << c.width;
        EXPECT_FLOAT_EQ(v[0].v, c.v) << c.height;
        EXPECT_FLOAT_EQ(v[2].x - v[0].x, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(v[1].y - v[0].y, static_cast<float>(c.height));
        // The vertex pointer is good only until here.
        type.GetQuad().GetVertexBuffer()->Unlock();
        // Its instances are placed and hit by the tile quad, not by the texture.
        std::unique_ptr<CSceneObject2D> tiles(type.CreateObject(SCREEN_SIZE));
        SPixelSize size;
        tiles->GetSize(size);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        // World y points up and screen y down, so -20 puts the top left corner at pixel (10, 20).
        tiles->SetWorldMatrix(CMatrix44::Translation(10, -20, -1));
        // The last pixel inside the quad is hit, and the one just past its right edge is not. A
        // miss gives 0 for these sprites, unlike the -1 of billboards.
        EXPECT_EQ(tiles->Intersect(10.0f + c.width - 1, 20.0f + c.height - 1, CMatrix44(), 0, 0, 0, 0, 0),
                  1.0f);
        EXPECT_EQ(tiles->Intersect(10.0f + c.width, 20.0f, CMatrix44(), 0, 0, 0, 0, 0), 0.0f);
    }
    // A missing texture: no size, no repeats, no division by 0.
    CTileSpriteType& missing = Make<CTileSpriteType>();
    Read(missing, "name = \"m\" size = { x = 10 y = 10 }");
    missing.BuildQuad();
    void* data = nullptr;
    // The quad is still built when the texture is missing; only its repeats are 0.
    ASSERT_NE(missing.GetQuad().GetVertexBuffer(), nullptr);
    missing.GetQuad().GetVertexBuffer()->Lock(0, 0, &data, LOCK_READONLY);
    EXPECT_FLOAT_EQ(static_cast<const CSpriteType::SVertex*>(data)[3].u, 0.0f);
    missing.GetQuad().GetVertexBuffer()->Unlock();
}

// Billboards of four types read with the test font: each draws its quad, and a label only where it has a
// text and its type a font that the tables hold.
class BillboardLabelTest : public FontTestGraphics {};

TEST_F(BillboardLabelTest, ALabelledBillboardDrawsItsLabelsGlyphsInItsTypesFont) {
    // The font file has to be there before the script that names it is read.
    Write("gfx/fonts/test.fnt", FontFile());
    const std::string texture = WriteArgbDds("board.dds", 16, 16, [](int, int) { return 255; });
    const std::string common =
        "textureFile = \"" + texture + "\" effectFile = \"" + EngineEffect("billboard.fx") + "\" scale = 2 ";
    // One type has a font, one has none and one names a font that the tables lack. All three share
    // the other statements, so only the font can make a difference.
    m_graphics->ReadGfx(
        *TextParser("bitmapfonts = { bitmapfont = { name = \"test\" fontName = \"test\" } }\n"
                    "objectTypes = {\n"
                    "  billboardType = { name = \"labelled\" " +
                    common +
                    "font = \"test\" offset2 = { 0 12 0 } }\n"
                    "  billboardType = { name = \"plain\" " +
                    common +
                    "}\n"
                    "  billboardType = { name = \"unknown\" " +
                    common +
                    "font = \"nowhere\" }\n"
                    "}\n"));
    // Loading is when a type looks up its font by name. The unknown one is reported once and the
    // type still loads, only without labels.
    m_graphics->LoadAllTypes();
    EXPECT_EQ(LinesWith("Unknown font \"nowhere\" for the labels of billboard type \"unknown\""), 1);
    auto* font = static_cast<CBitmapFont*>(m_graphics->GetGfxTypes().GetBitmapFonts().Find("test"));
    ASSERT_NE(font, nullptr);
    // The label must later be drawn with this very texture.
    CRenderTexture* page = m_graphics->GetTextureHandler().GetTexture(font->GetTextureSlot());
    ASSERT_NE(page, nullptr);
    CViewport* viewport = m_graphics->CreateViewport(0, SCREEN_SIZE, CVector3(0, 0, -5), CVector3(),
                                                     CVector3(0, 1, 0), 0, 0.8f, 1.25f, 0.1f, 50.0f, true);
    struct SCase {
        const char* type;
        const char* label;
        uint32_t labelTriangles;  // 0: no label drawn
    };
    // "AB C": three glyphs of two triangles each; the space draws none.
    const SCase cases[] = {
        {"labelled", "AB C", 6}, {"labelled", "", 0}, {"plain", "AB", 0}, {"unknown", "AB", 0}};
    for (const SCase& c : cases) {
        auto* type = static_cast<CBillboardType*>(m_graphics->FindObjectType(c.type)->Get3D());
        ASSERT_NE(type, nullptr) << c.type;
        std::unique_ptr<CSceneObject3D> object(type->CreateObject());
        auto* board = static_cast<CBillboardObject*>(object.get());
        board->SetLabelText(c.label);
        board->SetWorldMatrix(CMatrix44::Translation(1, 2, 3));
        board->Show();
        // A new scene for each case, so no billboard of an earlier case is queued again.
        CScene scene;
        scene.Enqueue(board);
        Device().ClearDraws();
        m_graphics->DrawScene3D(viewport, &scene);
        const std::vector<SRecordedDraw>& draws = Device().GetDraws();
        ASSERT_FALSE(draws.empty()) << c.type << " " << c.label;
        EXPECT_EQ(draws[0].technique, "standard");
        // The quad is drawn in every case, and the label, if there is one, adds a single draw for
        // all its glyphs.
        EXPECT_EQ(draws.size(), c.labelTriangles > 0 ? 2u : 1u) << c.type << " " << c.label;
        // The rest looks at the label's draw; without one, the last draw would be the quad's.
        if (c.labelTriangles == 0 || draws.size() < 2) continue;
        const SRecordedDraw& label = draws.back();
        // The glyphs are drawn straight from memory, not out of a vertex buffer.
        EXPECT_TRUE(label.fromMemory);
        EXPECT_EQ(label.primitiveCount, c.labelTriangles);
        EXPECT_EQ(label.stride, sizeof(CBitmapFont::SVertex));
        EXPECT_EQ(label.texture0, page);
        // The label is placed relative to the billboard: the world transform is the billboard's.
        float world[16] = {};
        // Elements 12 to 14 are the translation. They are exactly the billboard's 1, 2, 3, so the
        // type's offset2 of 12 is not part of this transform.
        Device().GetTransform(TS_WORLD, world);
        EXPECT_FLOAT_EQ(world[12], 1.0f);
        EXPECT_FLOAT_EQ(world[13], 2.0f);
        EXPECT_FLOAT_EQ(world[14], 3.0f);
    }
    // The label is depth-tested without writing depth; the states come back as they were.
    auto* type = static_cast<CBillboardType*>(m_graphics->FindObjectType("labelled")->Get3D());
    std::unique_ptr<CSceneObject3D> object(type->CreateObject());
    static_cast<CBillboardObject*>(object.get())->SetLabelText("AB");
    // Only queues the billboard; the flush below draws it, under the states set in between.
    object->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    // Both states are set to the opposite of what the label draws with, so that one left
    // unrestored would show.
    Device().SetRenderState(RS_ZENABLE, 0);
    Device().SetRenderState(RS_ZWRITEENABLE, 1);
    Device().ClearDraws();
    CBillboardType::FlushBillboards(*m_graphics);
    ASSERT_EQ(Device().GetDraws().size(), 2u);
    // Two glyphs of two triangles each.
    EXPECT_EQ(Device().GetDraws()[1].primitiveCount, 4u);
    EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(RS_ZWRITEENABLE), 1u);
}

// The sample world's billboard finds its font among the sample fonts when the game's types load.
TEST_F(BillboardLabelTest, TheSampleBillboardLabelsInASampleFont) {
    const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data";
    // Relative file names in the sample files are resolved against this folder.
    std::filesystem::current_path(data);
    ASSERT_TRUE(m_graphics->ReadGfxFile(data + "/interface/sample_sprites.gfx"));
    ASSERT_TRUE(m_graphics->ReadGfxFile(data + "/interface/sample_kinds.gfx"));
    // The types are loaded in two steps, the second for those that wait for the in-game phase.
    m_graphics->LoadAllTypes();
    m_graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
    auto* type = static_cast<CBillboardType*>(m_graphics->FindObjectType("sample_unit_billboard")->Get3D());
    ASSERT_NE(type, nullptr);
    // Checked before the comparison, which would also hold if both fonts were null.
    EXPECT_NE(type->GetFont(), nullptr);
    EXPECT_EQ(type->GetFont(), m_graphics->GetFont("akitsu_body"));
    EXPECT_EQ(LinesWith("Unknown font"), 0);
}

}  // namespace
