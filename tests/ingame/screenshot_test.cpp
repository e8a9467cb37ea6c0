// F11 through the in-game screen to a picture file: on the null back end the picture is the cleared back
// buffer at the screen's size; on OpenGL (a virtual display under xvfb-run) it shows what was drawn, pixel
// for pixel. The OpenGL test skips without a display and fails under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) when no device can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/session/inputevent.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/mappicture.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

#ifdef BRENNAGARD_WITH_OPENGL
#include "brennagardlib/core/list.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/colourquadnode.h"
#include "tests/support/gltestwindow.h"
#endif

namespace {

namespace fs = std::filesystem;

// The screen's host over a graphics object: F11 saves its back buffer.
class CShotHost : public CStubIdlerHost {
public:
    explicit CShotHost(const CGraphics& graphics) : m_graphics(graphics) {}
    bool SaveBackBuffer(const std::string& path, std::string& error) override {
        return SaveBackBufferFile(m_graphics, path, error);
    }

private:
    const CGraphics& m_graphics;
};

// A scratch working directory for the "Screenshots" folder.
class CScratchFolder {
public:
    explicit CScratchFolder(const std::string& name) : m_previous(fs::current_path()) {
        m_folder = fs::temp_directory_path() / name;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
        CGameIdler::ResetPictureCooldowns();
    }
    ~CScratchFolder() {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

private:
    fs::path m_previous;
    fs::path m_folder;
};

// Presses F11 in one frame of a screen over the graphics and loads the picture it wrote.
bool TakeF11Picture(const CGraphics& graphics, CBitmap& picture) {
    CShotHost host(graphics);
    testclock::CTestClock clock;
    CGameIdler idler(host, clock, false);
    idler.QueueInputEvent(CInputEvent(CKeyInput(122, CKeyInput::MESSAGE_KEY_DOWN)));
    idler.Update(false);
    if (!idler.WasScreenshotTaken() || !fs::exists("Screenshots/kaldera_1.bmp")) return false;
    CDiscFile file("Screenshots\\kaldera_1.bmp", 0, false, "");
    return picture.Load(file, false);
}

TEST(IngameScreenshotTest, OnTheNullBackEndF11WritesTheClearedScreen) {
    CScratchFolder scratch("ingame_screenshot_null");
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=640 y=480 } fullScreen=no"));
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    CBitmap picture;
    ASSERT_TRUE(TakeF11Picture(graphics, picture));
    int32_t width = 0, height = 0;
    graphics.GetResolution(width, height);
    EXPECT_EQ(picture.GetWidth(), width);
    EXPECT_EQ(picture.GetHeight(), height);
    EXPECT_EQ(picture.GetBitsPerPixel(), 24);
    // Cleared: every pixel is the first one's colour.
    const uint8_t* first = picture.GetPixels();
    bool uniform = true;
    for (int32_t y = 0; y < picture.GetHeight() && uniform; ++y) {
        const uint8_t* row = picture.GetPixels() + static_cast<size_t>(y) * picture.GetRowSize();
        for (int32_t x = 0; x < picture.GetWidth() * 3; ++x) uniform = uniform && row[x] == first[x % 3];
    }
    EXPECT_TRUE(uniform);
}

#ifdef BRENNAGARD_WITH_OPENGL

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

TEST(IngameScreenshotGlTest, F11WritesTheBackBufferPixelForPixel) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("IngameShot", "In-game screenshot", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    CScratchFolder scratch("ingame_screenshot_gl");
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
    CGraphics graphics(glWindow.Get(), settings,
                       platform::CreateRenderSystem(platform::ERenderBackend::OpenGl));
    if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl) {
        GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
    }
    // A 6 x 4 green block.
    auto* block = new CColourQuadNode(kWidth, kHeight, 6.0f, 4.0f, 0xFF00FF00);
    block->Show();
    block->SetPosition(CPoint(200, 120));
    graphics.AddSpriteObject(block);
    graphics.AttachToGuiRoot(block);
    graphics.BeginScene(true);
    graphics.RenderGui(false);
    graphics.EndScene();

    CBitmap picture;
    ASSERT_TRUE(TakeF11Picture(graphics, picture));
    ASSERT_EQ(picture.GetWidth(), kWidth);
    ASSERT_EQ(picture.GetHeight(), kHeight);
    const auto green = [&picture](int32_t x, int32_t y) {
        const uint8_t* p = picture.GetPixels() + y * picture.GetRowSize() + x * 3;
        return p[1] > 200 && p[0] < 50 && p[2] < 50;
    };
    for (const auto& inside : {std::pair<int, int>{200, 120}, {205, 120}, {200, 123}, {205, 123}})
        EXPECT_TRUE(green(inside.first, inside.second)) << inside.first << "," << inside.second;
    for (const auto& outside : {std::pair<int, int>{199, 121}, {206, 121}, {202, 119}, {202, 124}})
        EXPECT_FALSE(green(outside.first, outside.second)) << outside.first << "," << outside.second;
}

#endif  // BRENNAGARD_WITH_OPENGL

}  // namespace
