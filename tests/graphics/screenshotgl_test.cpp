// A pixel-checked screenshot on OpenGL (a virtual display under xvfb-run): a 2D node's quad, laid out with
// its edges half a pixel before whole pixels as the 2D layer lays quads out, covers exactly its pixels,
// and the screenshot of the back buffer shows them. Skipped without a display; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/colourquadnode.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

TEST(ScreenshotGlTest, TwoDimensionalQuadLandsOnWholePixelsInTheScreenshot) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("GlShot", "GL screenshot", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    WindowHandle window = glWindow.Get();
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "screenshotgl_test";
    std::filesystem::remove_all(directory);
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGraphics graphics(window, settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        int32_t width = 0, height = 0;
        graphics.GetResolution(width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // A 10 x 10 red square.
        auto* square = new CColourQuadNode(kWidth, kHeight, 10.0f, 10.0f, 0xFFFF0000);
        square->Show();
        square->SetPosition(CPoint(100, 50));
        graphics.AddSpriteObject(square);
        graphics.AttachToGuiRoot(square);

        graphics.BeginScene(true);
        graphics.RenderGui(false);
        graphics.EndScene();
        const std::string path = graphics.SaveScreenshot(directory.string());
        ASSERT_FALSE(path.empty());

        CDiscFile file(path, 0, false, "");
        CBitmap shot;
        ASSERT_TRUE(shot.Load(file, false));
        ASSERT_EQ(shot.GetWidth(), kWidth);
        auto red = [&shot](int32_t x, int32_t y) {
            const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
            return p[2] > 200 && p[1] < 50 && p[0] < 50;
        };
        // Inside: the corners of the ten by ten pixels; outside: the pixels just beyond each edge.
        for (const auto& inside : {std::pair<int, int>{100, 50}, {109, 50}, {100, 59}, {109, 59}})
            EXPECT_TRUE(red(inside.first, inside.second)) << inside.first << "," << inside.second;
        for (const auto& outside : {std::pair<int, int>{99, 55}, {110, 55}, {105, 49}, {105, 60}})
            EXPECT_FALSE(red(outside.first, outside.second)) << outside.first << "," << outside.second;
    }
    std::filesystem::remove_all(directory);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
