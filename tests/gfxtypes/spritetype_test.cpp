// Sprite types and their instances on the null device: reading, texture references by instance or by
// phase, the quad with its clips and rotations, frames and colours in the draw, and the click tests.
#include "brennagardlib/gfxtypes/spritetype.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

class SpriteTypeTest : public TypeTestGraphics {
protected:
    // A sprite type of the texture (a path) with the extra statements, read and loaded.
    CSpriteType& Sprite(const std::string& texture, const std::string& statements = "") {
        CSpriteType& type = Make<CSpriteType>();
        Read(type, "name = \"GFX_test\" textureFile = \"" + texture + "\" effectFile = \"" +
                       ButtonStateEffect() + "\" " + statements);
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // The quad's vertices.
    std::vector<CSpriteType::SVertex> Vertices(const CSpriteType& type) const {
        SResourceDesc desc = type.GetQuad().GetVertexBuffer()->GetDesc();
        void* data = nullptr;
        type.GetQuad().GetVertexBuffer()->Lock(0, 0, &data, LOCK_READONLY);
        std::vector<CSpriteType::SVertex> vertices(desc.width / sizeof(CSpriteType::SVertex));
        std::memcpy(vertices.data(), data, desc.width);
        type.GetQuad().GetVertexBuffer()->Unlock();
        return vertices;
    }
    // Draws the type with the scale in the world matrix's last element.
    void DrawType(CSpriteType& type, uint16_t frame, int32_t frameOverride, float scale = 1.0f) {
        CMatrix44 world;
        world(3, 3) = scale;
        SGfxDrawArgs args;
        args.m_graphics = m_graphics.get();
        args.m_device = m_graphics->GetDevice();
        args.m_world = &world;
        type.DrawFrame(args, frame, nullptr, frameOverride);
    }
    float EffectFloat(const CSpriteType& type, const char* name, uint32_t index = 0) const {
        float values[16] = {};
        type.GetEffect()->GetFloats(name, values, 16);
        return values[index];
    }
};

TEST_F(SpriteTypeTest, ReadsItsKeysAndKeepsAnExplicitTransparencyCheck) {
    CSpriteType& type = Make<CSpriteType>();
    Read(type,
         "name = \"GFX_button\" textureFile = \"gfx/button.dds\" noOfFrames = 4 defaultAnimationTime = 0.5 "
         "clicksound = click allwaystransparent = yes transparencecheck = no loadType = \"INGAME\" "
         "norefcount = yes wobble = 3");
    EXPECT_EQ(type.GetName(), "GFX_button");
    EXPECT_EQ(type.GetTextureFile(), "gfx/button.dds");
    EXPECT_EQ(type.GetFrameCount(), 4u);
    EXPECT_FLOAT_EQ(type.GetDefaultAnimationTime(), 0.5f);
    EXPECT_EQ(type.GetClickSound(), "click");
    EXPECT_TRUE(type.IsAllwaysTransparent());
    EXPECT_EQ(type.GetLoadType(), 3);
    EXPECT_TRUE(type.IsNoRefCount());
    EXPECT_EQ(type.GetEffectFile(), "gfx/FX/buttonstate.fx");
    EXPECT_EQ(LinesWith("wobble"), 1);  // reported and skipped

    // The file said no: a default of yes does not override it; without the key the default applies.
    type.SetTransparenceCheckDefault(true);
    EXPECT_FALSE(type.GetTransparenceCheck());
    CSpriteType& plain = Make<CSpriteType>();
    Read(plain, "name = \"GFX_plain\"");
    plain.SetTransparenceCheckDefault(true);
    EXPECT_TRUE(plain.GetTransparenceCheck());
}

TEST_F(SpriteTypeTest, NoRefCountTexturesFollowThePhase) {
    const std::string file = WriteArgbDds("icon.dds", 32, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes");
    ASSERT_NE(type.GetTexture(), nullptr);
    EXPECT_EQ(type.GetTextureWidth(), 32);
    EXPECT_EQ(type.GetTextureHeight(), 16);
    EXPECT_EQ(type.GetStateName(), "up");
    ASSERT_NE(type.GetEffect(), nullptr);
    EXPECT_TRUE(type.GetEffect()->HasTechnique("disable"));
    CTextureHandler& cache = m_graphics->GetTextureHandler();
    const int32_t slot = type.GetTextureSlot();
    EXPECT_EQ(cache.GetReferenceCount(slot), 1);
    // Instances shown and hidden take no texture references of their own.
    std::unique_ptr<CSceneObject2D> sprite(type.CreateObject((720u << 16) | 1280u));
    sprite->Show();
    sprite->Hide();
    EXPECT_EQ(cache.GetReferenceCount(slot), 1);
    EXPECT_TRUE(type.UnloadIfPhase(*m_graphics, 0));
    EXPECT_EQ(cache.GetReferenceCount(slot), 0);
    EXPECT_EQ(type.GetTexture(), nullptr);
    EXPECT_EQ(type.GetTextureSlot(), -1);
}

TEST_F(SpriteTypeTest, MissingTexturesAndForbiddenCompressionAreLogged) {
    CSpriteType& missing = Sprite((m_directory / "none.dds").string(), "norefcount = yes");
    EXPECT_EQ(missing.GetTexture(), nullptr);
    EXPECT_EQ(LinesWith("Error initialising texture: " + (m_directory / "none.dds").string() +
                        " for spritetype GFX_test"),
              1);
    DrawType(missing, 1, -1);  // draws nothing
    EXPECT_TRUE(Device().GetDraws().empty());

    const struct {
        const char* fourCc;
        bool keepsCheck;
    } cases[] = {{"DXT1", false}, {"DXT5", false}, {"DXT3", true}};
    for (const auto& c : cases) {
        const std::string file = WriteSolidDds(std::string(c.fourCc) + ".dds", 8, 8, c.fourCc);
        m_lines.clear();
        CSpriteType& type = Sprite(file, "norefcount = yes transparencecheck = yes");
        EXPECT_EQ(type.GetTransparenceCheck(), c.keepsCheck) << c.fourCc;
        EXPECT_EQ(LinesWith("Texture " + file + " have forbidden compression, have you tried DXT3?"),
                  c.keepsCheck ? 0 : 1)
            << c.fourCc;
        // A DXT1 or DXT5 texel is never transparent.
        if (!c.keepsCheck) {
            EXPECT_FALSE(type.IsPixelTransparent(CPoint(0, 0), 1)) << c.fourCc;
        }
    }
}

TEST_F(SpriteTypeTest, ShownInstancesHoldTheTexture) {
    const std::string file = WriteArgbDds("flag.dds", 16, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file);
    EXPECT_EQ(type.GetTexture(), nullptr);  // nothing shown yet
    EXPECT_TRUE(type.IsPixelTransparent(CPoint(1, 1), 1));
    CTextureHandler& cache = m_graphics->GetTextureHandler();
    // A release before any reference gives nothing back.
    type.Release();
    EXPECT_EQ(type.GetRefCount(), 0);

    std::unique_ptr<CSceneObject2D> first(type.CreateObject((720u << 16) | 1280u));
    std::unique_ptr<CSceneObject2D> second(type.CreateObject((720u << 16) | 1280u));
    first->Show();
    first->Show();  // shown already: no second reference
    second->Show();
    ASSERT_NE(type.GetTexture(), nullptr);
    const int32_t slot = type.GetTextureSlot();
    EXPECT_EQ(type.GetRefCount(), 2);
    EXPECT_EQ(cache.GetReferenceCount(slot), 2);
    first->Hide();
    EXPECT_NE(type.GetTexture(), nullptr);
    second->Hide();
    second->Hide();
    EXPECT_EQ(type.GetRefCount(), 0);
    EXPECT_EQ(cache.GetReferenceCount(slot), 0);
    EXPECT_EQ(type.GetTexture(), nullptr);
    EXPECT_EQ(type.GetTextureWidth(), 0);
    EXPECT_TRUE(type.IsPixelTransparent(CPoint(1, 1), 1));

    // A shown instance destroyed gives its reference back.
    second->Show();
    second.reset();
    EXPECT_EQ(type.GetRefCount(), 0);
    EXPECT_EQ(cache.GetReferenceCount(slot), 0);
}

TEST_F(SpriteTypeTest, QuadCornersFollowTheRotationCode) {
    // 48 x 32 in three frames: W2 64, H2 32, frame width 16 px = 0.25 in texture coordinates.
    const std::string file = WriteArgbDds("three.dds", 48, 32, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 3");
    const float ul = 0.0f, ur = 0.25f, vt = 0.0f, vb = 1.0f;
    const struct {
        float code;
        float uv[4][2];
    } cases[] = {
        {0, {{ul, vb}, {ul, vt}, {ur, vb}, {ur, vt}}}, {1, {{ul, vt}, {ur, vt}, {ul, vb}, {ur, vb}}},
        {2, {{ur, vt}, {ur, vb}, {ul, vt}, {ul, vb}}}, {3, {{ur, vb}, {ul, vb}, {ur, vt}, {ul, vt}}},
        {4, {{ul, vb}, {ul, vt}, {ur, vb}, {ur, vt}}}, {-1, {{ul, vb}, {ul, vt}, {ur, vb}, {ur, vt}}},
    };
    DrawType(type, 1, -1, 2.0f);
    for (const auto& c : cases) {
        type.SetRotation(c.code);
        type.BuildQuad();
        const std::vector<CSpriteType::SVertex> v = Vertices(type);
        ASSERT_EQ(v.size(), 4u);
        // Positions: 16 x 32 at scale 2, half a pixel to the left and up (y grows upwards), so that the
        // edges fall between pixels and the sprite covers its own rows.
        const float xs[4] = {-0.5f, -0.5f, 31.5f, 31.5f}, ys[4] = {0.5f, 64.5f, 0.5f, 64.5f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, xs[i]) << c.code << " vertex " << i;
            EXPECT_FLOAT_EQ(v[i].y, ys[i]) << c.code << " vertex " << i;
            EXPECT_FLOAT_EQ(v[i].z, 1.0f);
            EXPECT_FLOAT_EQ(v[i].u, c.uv[i][0]) << c.code << " vertex " << i;
            EXPECT_FLOAT_EQ(v[i].v, c.uv[i][1]) << c.code << " vertex " << i;
        }
    }
}

TEST_F(SpriteTypeTest, ClipsTrimTheQuadAndEmptyQuadsKeepTheLastOne) {
    const std::string file = WriteArgbDds("bar.dds", 64, 32, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes");
    type.SetRotation(0.0f);
    type.SetTextureOffset(16, 4);  // right, bottom
    type.SetTextureOffset2(8, 2);  // left, top
    DrawType(type, 1, -1);
    std::vector<CSpriteType::SVertex> v = Vertices(type);
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 4.5f);   // the bottom clip
    EXPECT_FLOAT_EQ(v[3].x, 47.5f);  // 64 - 16
    EXPECT_FLOAT_EQ(v[3].y, 30.5f);  // 32 - 2
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[3].u, 48.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[0].v, 28.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[3].v, 2.0f / 32.0f);
    EXPECT_FLOAT_EQ(type.GetFrameWidth(), 40.0f / 64.0f);

    // Clips past the texture, a left clip as wide as the frame, no height: the quad stays as it was.
    const struct {
        uint16_t right, bottom, left, top;
    } empties[] = {{100, 0, 0, 0}, {0, 0, 64, 0}, {0, 0, 0, 32}, {0, 0, 0, 60000}};
    for (const auto& e : empties) {
        type.SetTextureOffset(e.right, e.bottom);
        type.SetTextureOffset2(e.left, e.top);
        type.BuildQuad();
        const std::vector<CSpriteType::SVertex> after = Vertices(type);
        EXPECT_EQ(std::memcmp(after.data(), v.data(), sizeof(CSpriteType::SVertex) * 4), 0) << e.right;
    }
}

TEST_F(SpriteTypeTest, ZeroFramesAndEmptyTexturesNeverDivideByZero) {
    const std::string file = WriteArgbDds("one.dds", 16, 8, [](int, int) { return 0; });
    CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 0 transparencecheck = yes");
    DrawType(type, 0, -1);
    EXPECT_EQ(type.GetDrawnFrame(), 0);
    EXPECT_TRUE(type.IsPointInside(CPoint(15, 7), CPoint(0, 0), 1.0f));
    EXPECT_TRUE(type.IsPixelTransparent(CPoint(15, 7), 3));
    std::unique_ptr<CSceneObject2D> sprite(type.CreateObject((720u << 16) | 1280u));
    SPixelSize size;
    sprite->GetSize(size);
    EXPECT_EQ(size.width, 16);

    // A type whose texture never loaded builds nothing and reports no size.
    CSpriteType& empty = Sprite((m_directory / "none.dds").string(), "norefcount = yes");
    DrawType(empty, 1, -1);
    EXPECT_FALSE(empty.IsPointInside(CPoint(0, 0), CPoint(0, 0), 1.0f));
}

TEST_F(SpriteTypeTest, DrawPicksTheFrameAndPushesColourAndMatrix) {
    const std::string file = WriteArgbDds("four.dds", 64, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 4");
    const struct {
        uint16_t frame;
        int32_t frameOverride;
        int32_t drawn;
    } cases[] = {
        {1, -1, 0}, {4, -1, 3}, {5, -1, 0}, {0, -1, static_cast<int32_t>(0xFFFFFFFFu % 4u)},
        {1, 3, 2},  {4, 3, 2},  {2, 0, 0},
    };
    for (const auto& c : cases) {
        Device().ClearDraws();
        DrawType(type, c.frame, c.frameOverride);
        EXPECT_EQ(type.GetDrawnFrame(), c.drawn) << c.frame << " " << c.frameOverride;
        EXPECT_FLOAT_EQ(EffectFloat(type, "vXOffset"), 0.25f * static_cast<float>(c.drawn));
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        EXPECT_EQ(Device().GetDraws()[0].type, PT_TRIANGLESTRIP);
        EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 2u);
    }
    EXPECT_EQ(type.GetEffect()->GetTextureParameter("tex0"), type.GetTexture());
    // The matrix is the world (its scale element put back to 1) times the screen's projection.
    int32_t width = 0;
    int32_t height = 0;
    m_graphics->GetResolution(width, height);
    EXPECT_NEAR(EffectFloat(type, "WorldViewProjectionMatrix", 0), 2.0f / static_cast<float>(width), 1e-7f);
    EXPECT_NEAR(EffectFloat(type, "WorldViewProjectionMatrix", 5), 2.0f / static_cast<float>(height), 1e-7f);
    EXPECT_FLOAT_EQ(EffectFloat(type, "WorldViewProjectionMatrix", 15), 1.0f);

    // Alpha tints white; a colour that is not white replaces it.
    type.SetAlpha(0.25f);
    DrawType(type, 1, -1);
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 0), 1.0f);
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 3), 0.25f);
    type.SetColorFrom(CColor(0.5f, 0.25f, 1.0f, 0.75f));
    DrawType(type, 1, -1);
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 0), 0.5f);
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 3), 0.75f);
}

TEST_F(SpriteTypeTest, PixelTestReadsLevelZeroOfTheFrame) {
    // Two frames of 32 x 32; alpha 0 only at column 35, row 5 (frame 2, point (3, 5)).
    const auto alpha = [](int x, int y) { return x == 35 && y == 5 ? 0 : 15; };
    const std::string argb = WriteArgbDds("argb.dds", 64, 32, alpha);
    const std::string dxt3 = WriteDxt3Dds("dxt3.dds", 64, 32, alpha);
    for (const std::string& file : {argb, dxt3}) {
        CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 2 transparencecheck = yes");
        const struct {
            int32_t x, y, frame;
            bool transparent;
        } cases[] = {
            {3, 5, 2, true},   {3, 5, 1, false},  {35, 5, 1, true},   {35, 5, 0, true},   // 0 is frame 1
            {3, 5, 9, true},   {4, 5, 2, false},  {3, 6, 2, false},   {-1, 5, 2, false},  // clamped frame
            {40, 5, 2, false}, {3, 40, 2, false}, {3, -40, 2, false},                     // off the texture
        };
        for (const auto& c : cases) {
            EXPECT_EQ(type.IsPixelTransparent(CPoint(c.x, c.y), c.frame), c.transparent)
                << file << " (" << c.x << ", " << c.y << ") frame " << c.frame;
        }
        type.SetAllwaysTransparent();
        EXPECT_TRUE(type.IsPixelTransparent(CPoint(0, 0), 1));
    }
}

TEST_F(SpriteTypeTest, PointInsideCoversOneScaledFrame) {
    const std::string file = WriteArgbDds("two.dds", 64, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 2");
    const struct {
        int32_t x, y, ox, oy;
        float scale;
        bool inside;
    } cases[] = {
        {10, 20, 10, 20, 1.0f, true},  {41, 35, 10, 20, 1.0f, true},  {42, 35, 10, 20, 1.0f, false},
        {41, 36, 10, 20, 1.0f, false}, {9, 20, 10, 20, 1.0f, false},  {73, 51, 10, 20, 2.0f, true},
        {5, 5, -10, -10, 1.0f, true},  {74, 20, 10, 20, 2.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(type.IsPointInside(CPoint(c.x, c.y), CPoint(c.ox, c.oy), c.scale), c.inside)
            << c.x << "," << c.y << " at " << c.ox << "," << c.oy << " x" << c.scale;
    }
}

TEST_F(SpriteTypeTest, DeviceResetRemakesTheQuad) {
    const std::string file = WriteArgbDds("reset.dds", 16, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes");
    DrawType(type, 1, -1);
    ASSERT_NE(type.GetQuad().GetVertexBuffer(), nullptr);
    type.OnLostDevice();
    EXPECT_EQ(type.GetQuad().GetVertexBuffer(), nullptr);
    type.OnResetDevice();
    EXPECT_NE(type.GetQuad().GetVertexBuffer(), nullptr);
    EXPECT_FLOAT_EQ(type.GetLastScale(), -1.0f);
    Device().ClearDraws();
    DrawType(type, 1, -1);  // the first draw after the reset builds the vertices again
    EXPECT_EQ(Vertices(type)[3].x, 15.5f);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
}

class SpriteObjectTest : public SpriteTypeTest {};

TEST_F(SpriteObjectTest, StateNamesTheTechnique) {
    CSpriteType& type = Sprite(WriteArgbDds("state.dds", 8, 8, [](int, int) { return 255; }));
    std::unique_ptr<CSpriteObject> sprite(
        static_cast<CSpriteObject*>(type.CreateObject((720u << 16) | 1280u)));
    EXPECT_EQ(sprite->GetName(), "up");
    EXPECT_EQ(sprite->GetEffect(), type.GetEffect());
    EXPECT_EQ(sprite->GetType(), &type);
    const struct {
        int32_t value;
        const char* technique;
    } cases[] = {{2, "down"}, {3, "over"}, {4, "disable"}, {1, "up"}, {0, "up"}, {7, "up"}};
    for (const auto& c : cases) {
        sprite->SetValue(c.value);
        sprite->SetState();
        EXPECT_EQ(sprite->GetName(), c.technique) << c.value;
        EXPECT_EQ(sprite->GetValue(), c.value);
    }
}

TEST_F(SpriteObjectTest, DrawPushesItsValuesIntoTheSharedType) {
    const std::string file = WriteArgbDds("shared.dds", 64, 16, [](int, int) { return 255; });
    CSpriteType& type = Sprite(file, "noOfFrames = 4 clicksound = \"button_click\"");
    std::unique_ptr<CSpriteObject> sprite(
        static_cast<CSpriteObject*>(type.CreateObject((720u << 16) | 1280u)));
    EXPECT_EQ(sprite->GetLabel(), "button_click");
    sprite->SetPosition(CPoint(100, 50));
    sprite->Show();
    // Shown, the texture size is known: the position was placed again for the new height.
    EXPECT_FLOAT_EQ(sprite->GetLocalMatrix()(3, 1), 720.0f / 2.0f - 16.0f - 50.0f);
    sprite->SetScale(2.0f);
    SPixelSize size;
    sprite->GetSize(size);
    EXPECT_EQ(size.width, 32);
    EXPECT_EQ(size.height, 32);

    float alpha = 0.5f;
    int32_t bits = 0;
    std::memcpy(&bits, &alpha, sizeof(bits));
    sprite->SetExtraValue(bits);
    sprite->SetFrame(3);
    sprite->SetAuxiliary(1);
    sprite->Draw(m_graphics.get(), m_graphics->GetDevice(), sprite->GetWorldMatrix(), 0.0f, 1, 0);
    EXPECT_EQ(type.GetDrawnFrame(), 2);  // the node's frame overrides the frame number
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 3), 0.5f);
    EXPECT_FLOAT_EQ(type.GetLastScale(), 2.0f);
    EXPECT_FLOAT_EQ(Vertices(type)[3].x, 31.5f);  // 16 px frame at scale 2
    EXPECT_FLOAT_EQ(Vertices(type)[0].v, 0.0f);   // rotation code 1
    // The alpha was for this draw only.
    type.SetColorFrom(CColor());
    DrawType(type, 1, -1);
    EXPECT_FLOAT_EQ(EffectFloat(type, "Color", 3), 1.0f);

    // Clips go to the type at once and again on a refresh.
    sprite->SetClipRightBottom(4, 2);
    sprite->SetClipLeftTop(1, 3);
    type.SetTextureOffset(0, 0);
    type.SetTextureOffset2(0, 0);
    sprite->Refresh();
    type.BuildQuad();
    EXPECT_FLOAT_EQ(Vertices(type)[0].y, 2.5f);  // the bottom clip 2, half a pixel up
    sprite->Hide();
}

// The GUI pass places a sprite where its element is: the quad, through the matrix the type hands its
// effect, covers the element's pixels from its top-left corner (x right, y down), for a node of the GUI
// root and for a child placed inside a parent node. Off by the screen's centre, the sprites of a window
// would be drawn half a screen away from where the window is picked.
TEST_F(SpriteObjectTest, GuiPassDrawsTheQuadOverTheElementsPixels) {
    int32_t width = 0;
    int32_t height = 0;
    m_graphics->GetResolution(width, height);
    const uint32_t reference = (static_cast<uint32_t>(height) << 16) | static_cast<uint32_t>(width);
    CSpriteType& type = Sprite(WriteArgbDds("placed.dds", 32, 16, [](int, int) { return 255; }));
    const struct {
        bool inParent;
        float scale;
        float left, top, right, bottom;
    } cases[] = {
        {false, 1.0f, 100.0f, 50.0f, 132.0f, 66.0f},
        {true, 1.0f, 100.0f + 10.0f, 50.0f + 20.0f, 142.0f, 86.0f},
        {false, 2.0f, 100.0f, 50.0f, 164.0f, 82.0f},
    };
    for (const auto& c : cases) {
        auto* parent = new CSceneObject2D(reference);
        parent->SetPosition(CPoint(100, 50));  // not shown: its children are still walked
        m_graphics->AddSpriteObject(parent);
        m_graphics->AttachToGuiRoot(parent);
        auto* sprite = static_cast<CSpriteObject*>(type.CreateObject(reference));
        sprite->SetScale(c.scale);
        sprite->Show();
        sprite->SetPosition(c.inParent ? CPoint(10, 20) : CPoint(100, 50));
        m_graphics->AddSpriteObject(sprite);
        m_graphics->AttachObject(sprite, c.inParent ? parent : nullptr);

        Device().ClearDraws();
        m_graphics->RenderGui(true);
        ASSERT_EQ(Device().GetDraws().size(), 1u);
        // Each corner through the matrix to normalised device coordinates, then to pixels (y down).
        float matrix[16] = {};
        type.GetEffect()->GetFloats("WorldViewProjectionMatrix", matrix, 16);
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const CSpriteType::SVertex& v : Vertices(type)) {
            const float clip[4] = {
                v.x * matrix[0] + v.y * matrix[4] + v.z * matrix[8] + matrix[12],
                v.x * matrix[1] + v.y * matrix[5] + v.z * matrix[9] + matrix[13],
                0.0f,
                v.x * matrix[3] + v.y * matrix[7] + v.z * matrix[11] + matrix[15],
            };
            const float px = (clip[0] / clip[3] + 1.0f) * static_cast<float>(width) / 2.0f;
            const float py = (1.0f - clip[1] / clip[3]) * static_cast<float>(height) / 2.0f;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
        // The quad's edges sit half a pixel off whole pixels, as the 2D layer lays quads out (and a little
        // float rounding).
        EXPECT_NEAR(left, c.left, 0.6f) << c.inParent << " " << c.scale;
        EXPECT_NEAR(top, c.top, 0.6f) << c.inParent << " " << c.scale;
        EXPECT_NEAR(right, c.right, 0.6f) << c.inParent << " " << c.scale;
        EXPECT_NEAR(bottom, c.bottom, 0.6f) << c.inParent << " " << c.scale;
        m_graphics->DestroySpriteObject(sprite, false);
        m_graphics->DestroySpriteObject(parent, false);
    }
}

TEST_F(SpriteObjectTest, TheHitTestGoesThroughTheTypeItsFrameAndItsTransparentPixels) {
    // Two frames of 16 x 8; the second frame's pixel (3, 2) has alpha 0.
    const std::string file =
        WriteArgbDds("hit.dds", 32, 8, [](int x, int y) { return x == 16 + 3 && y == 2 ? 0 : 255; });
    CSpriteType& type = Sprite(file, "norefcount = yes noOfFrames = 2 transparencecheck = yes");
    std::unique_ptr<CSceneObject2D> sprite(type.CreateObject((720u << 16) | 1280u));
    sprite->Show();
    // The GUI pass places the node with (x, -y) of its top-left pixel in the world matrix.
    sprite->SetWorldMatrix(CMatrix44::Translation(100.0f, -50.0f, -1.0f));
    struct SCase {
        const char* name;
        float x, y;
        int16_t frame;
        float hit;
    };
    const SCase cases[] = {
        {"the first pixel", 100, 50, 2, 1.0f},
        {"the last pixel of the frame", 115, 57, 2, 1.0f},
        {"right of the frame", 116, 50, 2, 0.0f},
        {"below the frame", 100, 58, 2, 0.0f},
        {"left of it", 99, 50, 2, 0.0f},
        {"the transparent pixel", 103, 52, 2, 0.0f},
        {"the same pixel of the opaque frame", 103, 52, 1, 1.0f},
    };
    for (const SCase& c : cases) {
        sprite->SetFrame(c.frame);
        EXPECT_EQ(sprite->Intersect(c.x, c.y, CMatrix44(), 0, 0, 0, 0, 0), c.hit) << c.name;
    }
    // At scale 2 the frame covers 32 x 16 pixels.
    sprite->SetScale(2.0f);
    sprite->SetFrame(1);
    EXPECT_EQ(sprite->Intersect(131, 65, CMatrix44(), 0, 0, 0, 0, 0), 1.0f);
    sprite->Hide();
}

}  // namespace
