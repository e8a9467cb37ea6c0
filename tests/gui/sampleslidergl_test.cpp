// The sample slider on OpenGL (a virtual display under xvfb-run): the bar of the sample sprites drawn
// through the GUI pass shows its red round slider where its value puts it, and moves it when the value
// changes. Skipped without a display; under the xvfb-run test a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <filesystem>
#include <memory>
#include <string>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/guishot.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// The suite's name puts the test in the GUI's xvfb-run filter.
TEST(SampleWindowGlTest, TheSliderIsDrawnWhereItsValuePutsIt) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("SliderShot", "Slider screenshot", 1024, 768);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    const fs::path previous = fs::current_path();
    const std::string source = BRENNAGARD_SOURCE_DIR;
    fs::current_path(source + "/data");
    CSystem::SetInstance(new CWinSystem);
    const fs::path directory = fs::temp_directory_path() / "sampleslidergl_test";
    fs::remove_all(directory);
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            fs::current_path(previous);
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        ASSERT_TRUE(graphics.ReadGfxFile("interface/sample_sprites.gfx"));
        graphics.LoadAllTypes();
        graphics.LoadTypesOfPhase(GFX_LOAD_FRONTEND);
        CGui gui(&graphics);
        ASSERT_TRUE(gui.GetTypeRegistry().ReadFile(source + "/tests/fixtures/gui/sample_slider.gui"));
        gui.ResolveTypes();
        CFixedWindow* window = gui.CreateTopWindow("slider_window");
        ASSERT_NE(window, nullptr);
        window->Show();
        CScrollbar* bar = window->GetScrollbar("volume_bar");
        ASSERT_NE(bar, nullptr);

        // A frame of the GUI (the bar lays its parts out once their sprites have sizes), then the shot.
        auto shoot = [&](CBitmap& shot) {
            bar->Update(nullptr);
            ASSERT_TRUE(guishot::DrawAndShoot(graphics, directory.string(), shot));
            bar->Update(nullptr);
            ASSERT_TRUE(guishot::DrawAndShoot(graphics, directory.string(), shot));
        };
        auto red = [](const CBitmap& shot, int x, int y) {
            const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
            return p[2] > 150 && p[1] < 100;
        };
        // The arrows' centres at (228, 220) and (372, 220); the slider's 112 pixels of room from 236.
        bar->SetValue(5.0f, false);
        CBitmap middle;
        shoot(middle);
        EXPECT_TRUE(red(middle, 228, 220)) << "the down arrow";
        EXPECT_TRUE(red(middle, 372, 220)) << "the up arrow";
        EXPECT_TRUE(red(middle, 236 + 56 + 8, 220)) << "the slider at 5";
        EXPECT_FALSE(red(middle, 236 + 112 + 8, 220)) << "no slider at 10";

        bar->SetValue(10.0f, false);
        CBitmap top;
        shoot(top);
        EXPECT_TRUE(red(top, 236 + 112 + 8, 220)) << "the slider at 10";
        EXPECT_FALSE(red(top, 236 + 56 + 8, 220)) << "no slider at 5";
    }
    fs::remove_all(directory);
    fs::current_path(previous);
    CSystem::ReleaseInstance();
}

}  // namespace

#endif
