// Text sprites on the null device: their textures follow Show, Hide and the device's reset, frames split
// the background's width, unknown fonts keep the texture, types made on demand; the map text types and
// their text blocks.
#include "brennagardlib/gfxtypes/textspriteobject.h"

#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/maptexttype.h"
#include "brennagardlib/gfxtypes/textspritetype.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/fontfixture.h"

using namespace platform;

namespace {

// Loads one font and three text sprite types on the null device, then follows each sprite through
// showing, drawing, hiding and device loss. A text request given by RenderTextBox becomes a
// texture only while the sprite is shown; a hidden sprite keeps it pending until Show. The tests
// therefore choose the order of those two calls on purpose. Results are read from the sprite, from
// the draws the device recorded and from the captured log lines. The last two tests leave sprites
// aside and read text blocks and map text types straight from script text.
class TextSpriteTest : public FontTestGraphics {
protected:
    void SetUp() override {
        FontTestGraphics::SetUp();
        // The font and the panel must be on disk before the types that name them are loaded below.
        Write("gfx/fonts/test.fnt", FontFile());
        // The panel is opaque throughout and 64 by 16, so four frames of it are 16 wide each.
        WriteArgbDds("gfx/interface/panel.dds", 64, 16, [](int32_t, int32_t) { return 255; });
        m_graphics->ReadGfx(
            *TextParser("bitmapfonts = { bitmapfont = { name = \"test\" fontName = \"test\" } }\n"
                        "spriteTypes = {\n"
                        "  textSpriteType = { name = \"GFX_panel\" textureFile = \"gfx/interface/panel.dds\" "
                        "clicksound = "
                        "\"click\" }\n"
                        "  textSpriteType = { name = \"GFX_frames\" textureFile = "
                        "\"gfx/interface/panel.dds\" noOfFrames = 4 }\n"
                        "  textSpriteType = { name = \"GFX_zero\" noOfFrames = 0 }\n"
                        "}\n"));
        // ReadGfx only takes in the declarations; the types are loaded here, before a test makes a
        // sprite of them.
        m_graphics->LoadAllTypes();
    }
    // The cast is unchecked, so the name must be that of a text sprite type declared in SetUp.
    // EXPECT_NE records a null but does not stop the test.
    CTextSpriteObject& Sprite(const std::string& type) {
        CSceneObject2D* object = m_graphics->CreateSpriteObject(type, nullptr, false, "");
        EXPECT_NE(object, nullptr);
        return *static_cast<CTextSpriteObject*>(object);
    }
};

TEST_F(TextSpriteTest, TheTextureExistsOnlyWhileTheSpriteIsShown) {
    CTextSpriteObject& sprite = Sprite("GFX_panel");
    EXPECT_EQ(sprite.GetLabel(), "click");
    // The sprite is still hidden, so the request is only remembered: no texture, and the pending
    // flag set.
    sprite.RenderTextBox(m_graphics.get(), "AAAA", "test", "", 0, 0, 2, 2, 0, false);
    EXPECT_EQ(sprite.GetTextTexture(), nullptr);
    EXPECT_TRUE(sprite.IsRenderPending());
    // Show carries out the waiting request, which also clears the pending flag.
    sprite.Show();
    ASSERT_NE(sprite.GetTextTexture(), nullptr);
    EXPECT_FALSE(sprite.IsRenderPending());
    // Not fixed: the text on a nine-slice background (18 triangles), then the glyphs.
    bool nineSlice = false;
    // Nine slices of two triangles make 18. The whole record is searched because the glyphs are
    // drawn after the background, and only draws into a render target count.
    for (const SRecordedDraw& draw : Device().GetDraws())
        nineSlice |= draw.primitiveCount == 18 && draw.renderTarget;
    EXPECT_TRUE(nineSlice);
    // The width follows the text here: 36, not the 64 of the panel texture.
    EXPECT_EQ(sprite.GetSpriteWidth(), 32 + 4);
    sprite.Hide();
    EXPECT_EQ(sprite.GetTextTexture(), nullptr);
    EXPECT_EQ(sprite.GetBackground(), nullptr);
    // No second RenderTextBox is needed, since Hide drops the textures but not the text they were
    // made from.
    sprite.Show();
    EXPECT_NE(sprite.GetTextTexture(), nullptr);
    EXPECT_NE(sprite.GetBackground(), nullptr);
}

TEST_F(TextSpriteTest, ADeviceResetDrawsTheTextAgain) {
    CTextSpriteObject& sprite = Sprite("GFX_panel");
    // Shown first this time, so RenderTextBox draws at once and there is a texture to lose.
    sprite.Show();
    sprite.RenderTextBox(m_graphics.get(), "AB", "test", "", 0, 0, 0, 0, 0, true);
    ASSERT_NE(sprite.GetTextTexture(), nullptr);
    Device().LoseDevice();
    m_graphics->CheckDevice();
    // The second check must not reset again: after both calls the count is still one.
    m_graphics->CheckDevice();
    EXPECT_EQ(Device().GetResetCount(), 1u);
    EXPECT_NE(sprite.GetTextTexture(), nullptr);
    EXPECT_FALSE(sprite.IsRenderPending());
    // The quad's vertex buffer has to come back along with the texture, or the sprite would have
    // nothing to be drawn with.
    EXPECT_NE(sprite.GetQuad().GetVertexBuffer(), nullptr);
}

TEST_F(TextSpriteTest, FramesSplitTheBackgroundWidth) {
    CTextSpriteObject& sprite = Sprite("GFX_frames");
    sprite.Show();
    sprite.RenderTextBox(m_graphics.get(), "A", "test", "", 0, 0, 0, 0, 0, true);
    // The sprite width is that of all frames together, while GetSize answers for one frame: 64 / 4
    // = 16.
    EXPECT_EQ(sprite.GetSpriteWidth(), 64);
    SPixelSize size;
    sprite.GetSize(size);
    EXPECT_EQ(size.width, 16);
    EXPECT_EQ(size.height, 16);
    // The text is drawn once a frame: four glyphs in the draw after the background.
    EXPECT_EQ(Device().GetDraws().back().primitiveCount, 4u * 2u);
    // A type of no frames counts one and divides by nothing.
    CTextSpriteObject& zero = Sprite("GFX_zero");
    zero.Show();
    zero.RenderTextBox(m_graphics.get(), "A", "test", "", 0, 0, 0, 0, 0, false);
    zero.GetSize(size);
    // With the frame count taken as one, a single frame is as wide as the whole sprite.
    EXPECT_EQ(size.width, zero.GetSpriteWidth());
}

TEST_F(TextSpriteTest, AnUnknownFontKeepsTheTextureItHad) {
    CTextSpriteObject& sprite = Sprite("GFX_panel");
    sprite.Show();
    sprite.RenderTextBox(m_graphics.get(), "AB", "test", "", 0, 0, 0, 0, 0, true);
    CRenderTexture* texture = sprite.GetTextTexture();
    ASSERT_NE(texture, nullptr);
    sprite.RenderTextBox(m_graphics.get(), "Other", "nofont", "", 0, 0, 0, 0, 0, true);
    // Comparing the pointers shows that the old texture itself stayed, not that an equal one was
    // made in its place.
    EXPECT_EQ(sprite.GetTextTexture(), texture);
    EXPECT_EQ(LinesWith("Unknown font \"nofont\""), 1);
}

TEST_F(TextSpriteTest, NamesWithoutATypeGetATextSpriteTypeOfTheirOwn) {
    // Makes sure the name is free, so that the type found after the call can only come from it.
    EXPECT_EQ(m_graphics->FindSpriteType("GFX_made"), nullptr);
    CSceneObject2D* object = m_graphics->CreateSpriteObjectByName("GFX_made", nullptr, false, "test");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<CTextSpriteObject*>(object), nullptr);
    EXPECT_NE(m_graphics->FindSpriteType("GFX_made"), nullptr);
    object->Show();
    EXPECT_EQ(static_cast<CTextSpriteObject*>(object)->GetFontName(), "test");
    // Looking the font up by name must give the very object in the type table, not a second copy.
    EXPECT_EQ(m_graphics->GetFont("test"), m_graphics->GetGfxTypes().GetBitmapFonts().Find("test"));
}

// A position that follows a size moves the near corner only: with size 100 by 20, position 10, 5
// leaves 100 - 10 = 90 by 20 - 5 = 15. A size that follows a position is taken as written, so the
// order of the statements matters.
TEST_F(TextSpriteTest, TextBlocksKeepTheFarCornerWhenMoved) {
    struct SCase {
        const char* statements;
        int32_t x, y, width, height, format;
    } cases[] = {
        {"size = { x = 100 y = 20 } position = { x = 10 y = 5 }", 10, 5, 90, 15, 0},
        {"position = { x = 10 y = 5 } size = { x = 100 y = 20 }", 10, 5, 100, 20, 0},
        {"format = right", 0, 0, 0, 0, 1},
        {"format = centre format = middle", 0, 0, 0, 0, 2},
        {"unknown = 3 format = left", 0, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        CTextBlock block;
        // Read starts inside the block, so the text has no opening brace but needs the closing one
        // to end it.
        block.Read(*TextParser(std::string(c.statements) + " }"));
        EXPECT_EQ(block.m_x, c.x) << c.statements;
        EXPECT_EQ(block.m_y, c.y) << c.statements;
        EXPECT_EQ(block.m_width, c.width) << c.statements;
        EXPECT_EQ(block.m_height, c.height) << c.statements;
        EXPECT_EQ(block.m_format, c.format) << c.statements;
    }
}

// An animated map text answers null from CreateObject, unlike the plain map text at the end, so
// callers must expect either.
TEST_F(TextSpriteTest, AnimatedMapTextsReadTheirKeysAndMakeNoInstance) {
    CAnimatedMapTextType& empty = Make<CAnimatedMapTextType>();
    Read(empty, "name = \"a\"");
    EXPECT_FLOAT_EQ(empty.GetSpeed(), 0.01f);
    EXPECT_FLOAT_EQ(empty.GetScale(), 1.0f);
    EXPECT_EQ(empty.GetPosition(), CVector3());
    EXPECT_EQ(empty.CreateObject(), nullptr);
    CAnimatedMapTextType& full = Make<CAnimatedMapTextType>();
    Read(full,
         "speed = 0.5 scale = 2 position = { 1 2 3 } textblock = { font = \"test\" text = \"Hi\" "
         "color = { 255 0 0 } }");
    EXPECT_FLOAT_EQ(full.GetSpeed(), 0.5f);
    EXPECT_EQ(full.GetPosition(), CVector3(1, 2, 3));
    EXPECT_EQ(full.GetTextBlock().m_text, "Hi");
    // CColor starts as white with green at 1, so a green of 0 shows that the colour was really
    // read.
    EXPECT_FLOAT_EQ(full.GetTextBlock().m_color.GetGreen(), 0.0f);
    // Clears the earlier lines so that the count below covers this read alone.
    m_lines.clear();
    CAnimatedMapTextType& bad = Make<CAnimatedMapTextType>();
    // The size lacks its y, which is reported once, yet reading goes on and the text after it is
    // still stored.
    Read(bad, "textblock = { size = { x = 1 } text = \"kept\" }");
    EXPECT_EQ(LinesWith("Error reading textblock in file"), 1);
    EXPECT_EQ(bad.GetTextBlock().m_text, "kept");
    CMapTextType& map = Make<CMapTextType>();
    map.Load(*m_graphics);
    EXPECT_EQ(map.GetTextureCache(), &m_graphics->GetTextureHandler());
    // The caller owns the instance. It is destroyed at the end of the test body, before TearDown
    // clears the type that made it.
    std::unique_ptr<CSceneObject3D> instance(map.CreateObject());
    EXPECT_NE(instance, nullptr);
}

}  // namespace
