// A pixel-checked screenshot on OpenGL (a virtual display under xvfb-run): a 2D node's quad, laid out with
// its edges half a pixel before whole pixels as the 2D layer lays quads out, covers exactly its pixels,
// and the screenshot of the back buffer shows them. Skipped without a display; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/bitmap.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A 10 x 10 red square at the node's pixel position, its edges at -0.5 as the 2D layer's quads have them.
class CSquareNode : public CSceneObject2D {
public:
    CSquareNode() : CSceneObject2D(static_cast<uint32_t>(kWidth) | (static_cast<uint32_t>(kHeight) << 16)) {}
    void Draw(CGraphics*, CRenderDevice* device, const CMatrix44& world, float, int32_t, int32_t) override {
        struct SVertex {
            float x, y, z;
            uint32_t color;
        };
        // The world row holds (x, -y) in pixels from the top left; the projection is centred on the screen.
        const float left = world.m[3][0] - kWidth / 2.0f - 0.5f;
        const float top = world.m[3][1] + kHeight / 2.0f + 0.5f;
        const uint32_t red = 0xFFFF0000;
        const SVertex quad[4] = {{left, top, 0.0f, red},
                                 {left + 10.0f, top, 0.0f, red},
                                 {left, top - 10.0f, 0.0f, red},
                                 {left + 10.0f, top - 10.0f, 0.0f, red}};
        const CMatrix44 identity;
        device->SetTransform(TS_WORLD, &identity.m[0][0]);
        device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
        device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
        device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
        device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
    }
};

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
        auto* square = new CSquareNode();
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
