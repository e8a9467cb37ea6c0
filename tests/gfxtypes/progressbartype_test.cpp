// Progress bars on the null device: the 2D bar's keys, quad, technique and "CurrentState", its clamped
// progress and its turned hit test; the 3D bar's quads and its two draws.
#include <cmath>
#include <cstring>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/progressbar3dobject.h"
#include "brennagardlib/gfxtypes/progressbar3dtype.h"
#include "brennagardlib/gfxtypes/progressbarobject.h"
#include "brennagardlib/gfxtypes/progressbartype.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// The tests build 2D and 3D progress bars from script text and follow a progress value from the
// setter to the effect's "CurrentState". A type is read, loaded in phase 0 and then asked for an
// object; the object holds the progress, while the quads, textures and effect are reached through
// the type. Draws are checked by the technique, primitive type and count the device recorded. The
// hit tests need no draw, only a world matrix and, for a turned bar, an angle.
class ProgressBarTest : public TypeTestGraphics {
protected:
    CProgressBarType& Bar(const std::string& statements) {
        CProgressBarType& type = Make<CProgressBarType>();
        // The name and the effect are put in front, so a test passes only the keys it is about.
        Read(type, "name = \"bar\" effectFile = \"" + EngineEffect("progressbar.fx") + "\" " + statements);
        // Loading follows reading because the script names the effect and textures to load.
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // Copies up to 16 floats of a parameter and returns one, so index must be below 16. The array
    // starts at zero, so an element that GetFloats leaves alone reads as 0.
    float Float(CRenderEffect* effect, const char* name, uint32_t index = 0) {
        float values[16] = {};
        effect->GetFloats(name, values, 16);
        return values[index];
    }
};

TEST_F(ProgressBarTest, KeysDefaultsAndTheQuad) {
    // Read but not loaded: these are the defaults, with -1 for a slot that holds no texture.
    CProgressBarType& plain = Make<CProgressBarType>();
    Read(plain, "name = \"p\"");
    EXPECT_TRUE(plain.IsHorizontal());
    EXPECT_TRUE(plain.GetFirstColor().IsWhite());
    EXPECT_EQ(plain.GetTextureSlot1(), -1);
    CProgressBarType& vertical =
        Bar("size = { x = 20 y = 80 } horizontal = no color = { 1 0 0 } colortwo = { 0 0 1 }");
    // White would have a green part of 1, so 0 shows that the key replaced the default colour.
    EXPECT_FLOAT_EQ(vertical.GetFirstColor().GetGreen(), 0.0f);
    EXPECT_FLOAT_EQ(vertical.GetSecondColor().GetBlue(), 1.0f);
    // The first texture coordinate runs along the growth: up the bar when it is vertical.
    const STexturedVertex* quad = vertical.GetQuad();
    // Vertex 1 is the full height away from vertex 0 and vertex 2 the full width. With u at 1 on
    // vertex 1 and 0 on vertex 2, u changes along y only.
    EXPECT_FLOAT_EQ(quad[1].y - quad[0].y, 80.0f);
    EXPECT_FLOAT_EQ(quad[1].u, 1.0f);
    EXPECT_FLOAT_EQ(quad[2].u, 0.0f);
    EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, 20.0f);
    CProgressBarType& horizontal = Bar("size = { x = 20 y = 80 }");
    // For a horizontal bar the two are exchanged: u now grows towards vertex 2, along the width.
    EXPECT_FLOAT_EQ(horizontal.GetQuad()[1].u, 0.0f);
    EXPECT_FLOAT_EQ(horizontal.GetQuad()[2].u, 1.0f);
}

TEST_F(ProgressBarTest, ProgressIsClampedAndDrawnAsCurrentState) {
    // Textures of 100 x 20 pixels in 128 x 32 textures: progress 50 is 0.5 x 100 / 128.
    const std::string first = WriteArgbDds("bar1.dds", 100, 20, [](int, int) { return 255; });
    const std::string second = WriteArgbDds("bar2.dds", 100, 20, [](int, int) { return 255; });
    CProgressBarType& textured =
        Bar("size = { x = 100 y = 20 } textureFile1 = \"" + first + "\" textureFile2 = \"" + second + "\"");
    // The image fills 0.78125 of its texture's width; progress is scaled by this share so that a
    // full bar ends at the image's edge.
    EXPECT_FLOAT_EQ(textured.GetUsedWidth(), 100.0f / 128.0f);
    std::unique_ptr<CProgressBarObject> bar(
        static_cast<CProgressBarObject*>(textured.CreateObject(SCREEN_SIZE)));
    struct SCase {
        int32_t value;
        int32_t stored;
    };
    // Values above 100 are held at 100. The last case shows the order: 65543 is first cut to its
    // low 16 bits, giving 7, and only then limited; the other way round it would be 100.
    const SCase cases[] = {{150, 100}, {100, 100}, {50, 50}, {0, 0}, {65536 + 7, 7}};
    for (const SCase& c : cases) {
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetValue(), c.stored) << c.value;
        // The value and the frame read back the same stored progress.
        EXPECT_EQ(bar->GetFrame(), c.stored);
    }
    // Setting the frame sets the progress too, as the draw below shows.
    bar->SetFrame(50);
    Device().ClearDraws();
    bar->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44::Translation(10, -20, -1), 0, 0, 0);
    CRenderEffect* effect = textured.GetBarEffect();
    EXPECT_FLOAT_EQ(Float(effect, "CurrentState"), 0.390625f);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    // Both textures are loaded, which selects this technique; with only one the bar falls back to
    // "tec0", as checked below.
    EXPECT_EQ(Device().GetDraws()[0].technique, "ColorProgress");
    EXPECT_EQ(Device().GetDraws()[0].type, PT_TRIANGLESTRIP);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 2u);
    EXPECT_NE(effect->GetTextureParameter("tex1"), nullptr);

    // Without both textures: the colours alone, progress over the whole bar.
    CProgressBarType& plain = Bar("size = { x = 100 y = 20 } textureFile1 = \"" + first + "\"");
    std::unique_ptr<CSceneObject2D> other(plain.CreateObject(SCREEN_SIZE));
    other->SetValue(25);
    Device().ClearDraws();
    other->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].technique, "tec0");
    // 25 of 100 is 0.25. Scaled by the first texture's used width it would have been 0.1953125.
    EXPECT_FLOAT_EQ(Float(plain.GetBarEffect(), "CurrentState"), 0.25f);
    // Unload gives both slots back.
    textured.UnloadIfPhase(*m_graphics, 0);
    EXPECT_EQ(textured.GetTextureSlot1(), -1);
    EXPECT_EQ(textured.GetTextureSlot2(), -1);
}

TEST_F(ProgressBarTest, HitTestTurnsThePointBackAndHonoursTransparency) {
    CProgressBarType& type = Bar("size = { x = 40 y = 10 }");
    std::unique_ptr<CProgressBarObject> bar(static_cast<CProgressBarObject*>(type.CreateObject(SCREEN_SIZE)));
    // World y is the negated screen y, so -200 places the bar at 200 on the screen.
    bar->SetWorldMatrix(CMatrix44::Translation(100, -200, -1));
    struct SCase {
        float angle;
        float x, y;
        bool hit;
    };
    // Unturned the bar covers (100..140, 200..210), strictly inside. Turned a quarter anticlockwise
    // about its lower-left corner (100, 210) it stands upright over (90..100, 170..210).
    const float quarter = 1.5707964f;
    // The point is turned back before the test. For a quarter turn, (95, 180) is 5 left of and 30
    // above the corner (100, 210); turned back it is 30 right and 5 above, at (130, 205), inside
    // the bar. (105, 180) becomes (130, 215) and misses. The cases at x = 100 and x = 140 show
    // that edges do not count.
    const SCase cases[] = {{0, 120, 205, true},        {0, 100, 205, false},      {0, 139, 209, true},
                           {0, 140, 205, false},       {0, 120, 195, false},      {quarter, 95, 180, true},
                           {quarter, 120, 205, false}, {quarter, 105, 180, false}};
    for (const SCase& c : cases) {
        uint32_t bits = 0;
        // The auxiliary value is an integer carrying the bits of a float. A numeric cast would
        // turn 1.57 into 1, so the bits are copied.
        std::memcpy(&bits, &c.angle, sizeof(bits));
        bar->SetAuxiliary(bits);
        // The 2D test answers 1 or 0, not a distance, and needs only the point; the ray arguments
        // are left at 0.
        EXPECT_EQ(bar->Intersect(c.x, c.y, CMatrix44(), 0, 0, 0, 0, 0), c.hit ? 1.0f : 0.0f)
            << c.angle << " " << c.x << "," << c.y;
    }
    CProgressBarType& clear = Bar("size = { x = 40 y = 10 } allwaystransparent = yes");
    std::unique_ptr<CSceneObject2D> never(clear.CreateObject(SCREEN_SIZE));
    never->SetWorldMatrix(CMatrix44::Translation(100, -200, -1));
    // This point hit the bar of the same size and place above, so the miss comes from the
    // transparency key.
    EXPECT_EQ(never->Intersect(120, 205, CMatrix44(), 0, 0, 0, 0, 0), 0.0f);
}

TEST_F(ProgressBarTest, ThreeDimensionalBarDrawsItsBorderBehindTheBar) {
    CProgressBar3DType& type = Make<CProgressBar3DType>();
    Read(type, "name = \"b3\" size = { x = 100 y = 10 } color = { 0 1 0 } effectFile = \"" +
                   EngineEffect("progressbar3d.fx") + "\"");
    type.LoadIfPhase(*m_graphics, 0);
    // The script gives no border size, so 3 is the default.
    EXPECT_FLOAT_EQ(type.GetBorderSize(), 3.0f);
    // (50 + 3) / 50 and (5 + 3) / 50, the border 0.01 behind the bar.
    const STexturedVertex* border = type.GetBorderQuad();
    // Both directions are divided by half the width, 50, which keeps the bar's proportions: the
    // border reaches 1.06 across and 0.16 up.
    EXPECT_FLOAT_EQ(border[0].x, -1.06f);
    EXPECT_FLOAT_EQ(border[3].x, 1.06f);
    EXPECT_FLOAT_EQ(border[0].y, -0.16f);
    EXPECT_FLOAT_EQ(border[3].y, 0.16f);
    EXPECT_FLOAT_EQ(border[0].z, 0.01f);
    // Without the border the same corner is 50 / 50 and 5 / 50.
    EXPECT_FLOAT_EQ(type.GetBarQuad()[3].x, 1.0f);
    EXPECT_FLOAT_EQ(type.GetBarQuad()[3].y, 0.1f);

    CProgressBar3DType& flat = Make<CProgressBar3DType>();
    // With vertical = no the bar lies flat: the short side runs along z instead of y, and the bar
    // is raised by 0.03 in y. The quads are built even though no effect is named.
    Read(flat, "name = \"flat\" size = { x = 100 y = 10 } vertical = no");
    flat.LoadIfPhase(*m_graphics, 0);
    EXPECT_FLOAT_EQ(flat.GetBarQuad()[0].y, 0.03f);
    EXPECT_FLOAT_EQ(flat.GetBarQuad()[3].z, 0.1f);
    EXPECT_FLOAT_EQ(flat.GetBorderQuad()[3].z, 0.16f);

    std::unique_ptr<CSceneObject3D> bar(type.CreateObject());
    bar->SetValue(250);
    EXPECT_EQ(bar->GetValue(), 100);
    bar->SetFrame(40);
    Device().ClearDraws();
    bar->Draw(m_graphics.get(), m_graphics->GetDevice(), CMatrix44(), 0, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 2u);
    EXPECT_EQ(Device().GetDraws()[0].technique, "tec0");
    // The effect is looked up by the path it was loaded from.
    CRenderEffect* effect = m_graphics->GetEffectHandler().FindEffect(EngineEffect("progressbar3d.fx"));
    ASSERT_NE(effect, nullptr);
    float values[4] = {};
    // A parameter keeps the last value set, so these reads describe the state after both draws.
    // Frame 40 gives 0.4 with no texture scaling.
    effect->GetFloats("CurrentState", values, 1);
    EXPECT_FLOAT_EQ(values[0], 0.4f);
    effect->GetFloats("vFirstColor", values, 4);
    EXPECT_FLOAT_EQ(values[1], 1.0f);  // the bar's colour is set last
}

}  // namespace
