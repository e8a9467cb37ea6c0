// Pixel-checked screenshots on OpenGL (a virtual display under xvfb-run) of a progress bar, a bar chart and
// a cornered-tile frame stretched far past its texture: each covers its own pixels in its colours. Skipped
// without a display; under the xvfb-run test (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails
// instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/barchartobject.h"
#include "brennagardlib/gfxtypes/barcharttype.h"
#include "brennagardlib/gfxtypes/corneredtilespritetype.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/gfxtypes/linecharttype.h"
#include "brennagardlib/gfxtypes/progressbartype.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const uint32_t SCREEN = static_cast<uint32_t>(kWidth) | (static_cast<uint32_t>(kHeight) << 16);

std::string EngineEffect(const char* file) {
    return std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/" + file;
}

// A 32 x 32 frame texture: an 8-pixel red border around a blue centre, opaque.
std::string WriteFrameTexture(const std::filesystem::path& directory) {
    std::string data = texturefiles::DdsHeader(32, 32, 0, "");
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
            const char bgra[4] = {static_cast<char>(border ? 0 : 255), 0, static_cast<char>(border ? 255 : 0),
                                  static_cast<char>(255)};
            data.append(bgra, 4);
        }
    }
    const std::filesystem::path path = directory / "frame.dds";
    std::ofstream(path, std::ios::binary) << data;
    return path.string();
}

template <typename T>
T& ReadType(std::unique_ptr<T>& type, CGraphics& graphics, const std::string& statements) {
    type = std::make_unique<T>(&graphics);
    type->Read(*TextParser(statements + " }"));
    type->LoadIfPhase(graphics, 0);
    return *type;
}

CSceneObject2D* Place(CGraphics& graphics, CSceneObject2D* node, int32_t x, int32_t y) {
    node->Show();
    node->SetPosition(CPoint(x, y));
    graphics.AddSpriteObject(node);
    graphics.AttachToGuiRoot(node);
    return node;
}

TEST(SpriteKindsGlTest, BarsAndAStretchedCorneredTileCoverTheirPixels) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("GlKinds", "GL sprite kinds", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    WindowHandle window = glWindow.Get();
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "spritekindsgl_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    // The texture cache reads its files through the system object, released however the test ends.
    CSystem::SetInstance(new CWinSystem);
    struct SRelease {
        ~SRelease() { CSystem::ReleaseInstance(); }
    } release;
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGraphics graphics(window, settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        // A progress bar of 100 x 20 at (100, 400), half full: red below the progress, blue above.
        std::unique_ptr<CProgressBarType> barType;
        ReadType(barType, graphics,
                 "name = \"bar\" size = { x = 100 y = 20 } color = { 1 0 0 } colortwo = { 0 0 1 } effectFile "
                 "= \"" +
                     EngineEffect("progressbar.fx") + "\"");
        Place(graphics, barType->CreateObject(SCREEN), 100, 400)->SetValue(50);
        // A bar chart of 200 x 100 at (100, 50): a full red bar and a green one at half height.
        std::unique_ptr<CBarChartType> chartType;
        ReadType(chartType, graphics,
                 "name = \"chart\" size = { x = 200 y = 100 } effectFile = \"" + EngineEffect("barchart.fx") +
                     "\"");
        auto* chart =
            static_cast<CBarChartObject*>(Place(graphics, chartType->CreateObject(SCREEN), 100, 50));
        chart->SetData({SChartValue{100000, CColor(1, 0, 0, 1)}, SChartValue{50000, CColor(0, 1, 0, 1)}});
        // Every effect of the kinds compiles on the device.
        for (const char* effect : {"linechart.fx", "barchart.fx", "billboard.fx", "progressbar.fx",
                                   "progressbar3d.fx", "scrollingsprite.fx", "corneredtile.fx"}) {
            CEffectHandler& effects = graphics.GetEffectHandler();
            EXPECT_NE(
                effects.GetEffect(effects.LoadEffect(EngineEffect(effect), effect, graphics.GetDevice())),
                nullptr)
                << effect;
        }
        // A line chart of 200 x 100 at (100, 200) through three points at half height, 4 pixels wide.
        std::unique_ptr<CLineChartType> lineType;
        ReadType(lineType, graphics,
                 "name = \"line\" size = { x = 200 y = 100 } linewidth = 4 effectFile = \"" +
                     EngineEffect("linechart.fx") + "\"");
        auto* line =
            static_cast<CLineChartObject*>(Place(graphics, lineType->CreateObject(SCREEN), 100, 200));
        line->SetData(std::vector<SChartValue>(3, SChartValue{50000, CColor(1, 0, 0, 1)}));
        // The 32 x 32 frame stretched to 200 x 120 at (400, 300): red borders, blue inside.
        std::unique_ptr<CCorneredTileSpriteType> frameType;
        ReadType(frameType, graphics,
                 "name = \"frame\" textureFile = \"" + WriteFrameTexture(directory) +
                     "\" size = { x = 200 y = 120 } borderSize = { x = 8 y = 8 }");
        Place(graphics, frameType->CreateObject(SCREEN), 400, 300);

        graphics.BeginScene(true);
        graphics.RenderGui(false);
        graphics.EndScene();
        const std::string path = graphics.SaveScreenshot(directory.string());
        ASSERT_FALSE(path.empty());
        CDiscFile file(path, 0, false, "");
        CBitmap shot;
        ASSERT_TRUE(shot.Load(file, false));
        ASSERT_EQ(shot.GetWidth(), kWidth);
        auto colour = [&shot](int32_t x, int32_t y) {
            const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
            if (p[2] > 200 && p[1] < 60 && p[0] < 60) return 'r';
            if (p[1] > 200 && p[2] < 60 && p[0] < 60) return 'g';
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) return 'b';
            if (p[0] < 30 && p[1] < 30 && p[2] < 30) return 'k';
            return '?';
        };
        struct SCase {
            int x, y;
            char expected;
        };
        const SCase cases[] = {
            // The progress bar: its corners, both colours, nothing beyond its edges.
            {100, 400, 'r'},
            {149, 419, 'r'},
            {150, 410, 'b'},
            {199, 400, 'b'},
            {199, 419, 'b'},
            {99, 410, 'k'},
            {200, 410, 'k'},
            {120, 399, 'k'},
            {120, 420, 'k'},
            // The bar chart: two bars of 100 pixels, the second rising half way.
            {100, 149, 'r'},
            {199, 50, 'r'},
            {150, 100, 'r'},
            {200, 149, 'g'},
            {299, 100, 'g'},
            {250, 95, 'k'},
            {99, 120, 'k'},
            {150, 150, 'k'},
            {300, 140, 'k'},
            // The line: along the half height from the first point to the last, two pixels either side.
            {110, 250, 'r'},
            {200, 249, 'r'},
            {230, 251, 'r'},
            {150, 245, 'k'},
            {150, 255, 'k'},
            {240, 250, 'k'},
            // The frame: corners and borders red, the centre blue, however far it is stretched.
            {400, 300, 'r'},
            {407, 307, 'r'},
            {599, 419, 'r'},
            {500, 303, 'r'},
            {500, 416, 'r'},
            {403, 360, 'r'},
            {596, 360, 'r'},
            {408, 308, 'b'},
            {500, 360, 'b'},
            {591, 411, 'b'},
            {399, 360, 'k'},
            {600, 360, 'k'},
            {500, 420, 'k'},
            {500, 297, 'k'},
        };
        for (const SCase& c : cases) EXPECT_EQ(colour(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    std::filesystem::remove_all(directory);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
