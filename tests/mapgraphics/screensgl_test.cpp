// The loading screen and a character portrait on OpenGL (a virtual display under xvfb-run), drawn from
// the sample world's pictures and portrait layers. Skipped without a display; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <filesystem>
#include <functional>
#include <memory>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/characters/characterdna.h"
#include "source/characters/characterproperties.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/loadingscreens.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "source/mapgraphics/portraitobject.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

// The pixels of the shot for which the test holds (red, green, blue).
int32_t CountPixels(const CBitmap& shot, const std::function<bool(int, int, int)>& test) {
    int32_t count = 0;
    for (int32_t y = 0; y < shot.GetHeight(); ++y) {
        const uint8_t* row = shot.GetPixels() + y * shot.GetRowSize();
        for (int32_t x = 0; x < shot.GetWidth(); ++x) {
            const uint8_t* p = row + x * 3;
            count += test(p[2], p[1], p[0]) ? 1 : 0;
        }
    }
    return count;
}

class ScreensGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
        CSystem::SetInstance(new CWinSystem);
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
        std::filesystem::current_path(m_previous);
    }
    std::filesystem::path m_previous;
    std::vector<SLogLine> m_lines;
};

TEST_F(ScreensGlTest, LoadingPictureFillsTheScreenAndThePortraitShowsAFace) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("ScreensGl", "Screens", 1024, 768);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
    CGameGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
    if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl)
        GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
    ASSERT_GE(graphics.GetLoadingScreens().m_names.size(), 2u);

    // The dawn picture: a blue sky at the top, a blue sea at the bottom, the whole screen covered.
    graphics.DrawLoadingScreen("", true, false);
    std::unique_ptr<CBitmap> shot(graphics.CaptureBackBuffer());
    ASSERT_NE(shot, nullptr);
    EXPECT_LT(CountPixels(*shot, [](int r, int g, int b) { return r + g + b < 30; }), 1024 * 768 / 100);
    EXPECT_GT(CountPixels(*shot, [](int r, int, int b) { return b > r + 20; }), 1024 * 768 / 5);

    // The sample portrait over a black screen: its face is drawn in skin tones.
    ASSERT_TRUE(graphics.ReadGfxFile("interface/sample_portraits.gfx"));
    graphics.LoadAllTypes();
    CSceneObject2D* object = graphics.CreateSpriteObject("GFX_character_portrait", nullptr, false, "");
    auto* portrait = dynamic_cast<CPortraitObject*>(object);
    ASSERT_NE(portrait, nullptr);
    CCharacterDna dna;
    dna.FromString("abcdefghijk");
    portrait->ApplyCodes(dna, CCharacterProperties());
    portrait->SetScale(4.0f);
    portrait->Show();
    graphics.BeginScene(true);
    graphics.RenderGui(false);
    graphics.EndScene();
    shot.reset(graphics.CaptureBackBuffer());
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(CountPixels(*shot, [](int r, int g, int b) { return r > 150 && r > b + 40 && g > b; }), 2000);
    graphics.DestroySpriteObject(object, false);
}

// The shield of the map panels' buttons over a black screen: its gold frame and the white picture it is
// given lie in the frame's place (28 x 32 at (100, 60)), the frame's point at the bottom, nothing outside.
TEST_F(ScreensGlTest, AMaskedShieldStandsUprightInItsPlace) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("ScreensGl", "Screens", 1024, 768);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
    CGameGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
    if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl)
        GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
    ASSERT_TRUE(graphics.ReadGfxFile("interface/map_shields.gfx"));
    graphics.LoadTypesOfPhase(3);
    auto* shield = dynamic_cast<CMaskedShieldObject*>(
        graphics.CreateSpriteObject("GFX_shield_small", nullptr, false, ""));
    ASSERT_NE(shield, nullptr);
    shield->SetTexture(graphics.GetTextureHandler().LoadTexture("gfx/white.tga", true, false));
    shield->SetPosition(CPoint(100, 60));
    shield->Show();
    graphics.BeginScene(true);
    graphics.RenderGui(false);
    graphics.EndScene();
    std::unique_ptr<CBitmap> shot(graphics.CaptureBackBuffer());
    ASSERT_NE(shot, nullptr);
    // The pixels of the test in a rectangle of the screen (the capture's rows run from the top).
    auto count = [&shot](int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) {
        int32_t found = 0;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = shot->GetPixels() + y * shot->GetRowSize();
            for (int x = x0; x < x1; ++x) found += test(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) ? 1 : 0;
        }
        return found;
    };
    const auto gold = [](int r, int g, int b) { return r > 150 && g > 120 && b < 110; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    const auto lit = [](int r, int g, int b) { return r + g + b > 60; };
    EXPECT_GT(count(100, 60, 128, 92, gold), 40);
    EXPECT_GT(count(100, 60, 128, 92, white), 200);
    EXPECT_EQ(count(0, 0, 1024, 768, lit), count(100, 60, 128, 92, lit));
    // The heater shield is wide at the top and narrows to its point at the bottom.
    EXPECT_GT(count(100, 64, 128, 70, white), 2 * count(100, 84, 128, 90, white));
    graphics.DestroySpriteObject(shield, false);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
