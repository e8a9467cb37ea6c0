// The sample map on OpenGL (a virtual display under xvfb-run), checked through screenshots of the back
// buffer: the terrain at several levels of detail, the province colours of a colouring type above 0, and
// the same picture after a device reset. Skipped without a display; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/bitmap.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "source/map/map.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapfatal.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/straits.h"
#include "source/mapgraphics/terrainlod.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

intptr_t Procedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// One frame of the state, then the back buffer.
std::unique_ptr<CBitmap> Shot(CMapViewState& state, CGraphics& graphics) {
    state.Update(true);
    return std::unique_ptr<CBitmap>(graphics.CaptureBackBuffer());
}

const uint8_t* Pixel(const CBitmap& shot, int32_t x, int32_t y) {
    return shot.GetPixels() + y * shot.GetRowSize() + x * 3;
}

// The number of pixels of the box whose colour differs between the two shots by more than
// a little.
int32_t DifferingPixels(const CBitmap& a, const CBitmap& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t count = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t* p = Pixel(a, x, y);
            const uint8_t* q = Pixel(b, x, y);
            const int32_t d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            count += d > 24 ? 1 : 0;
        }
    }
    return count;
}

TEST(MapViewGlTest, SampleMapShowsTerrainAndProvinceColoursAndSurvivesAReset) {
    const bool required = std::getenv("BRENNAGARD_REQUIRE_GL") != nullptr;
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run test runs this)";
    ShutdownWindowSystem();
    if (InitWindowSystem(EWindowBackend::Sdl) != EWindowBackend::Sdl) {
        ShutdownWindowSystem();
        if (required) FAIL() << "SDL cannot open the display";
        GTEST_SKIP() << "SDL cannot open the display";
    }
    SRect rect{0, 0, kWidth, kHeight};
    AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
    WindowHandle window = CreateWindow("MapGl", "Map on OpenGL", WS_OVERLAPPEDWINDOW, 0, 0,
                                       rect.right - rect.left, rect.bottom - rect.top, Procedure);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
    CSystem::SetInstance(new CWinSystem);
    std::vector<std::string> fatal;
    SetMapFatalHandler([&fatal](const std::string& text) { fatal.push_back(text); });
    {
        std::unique_ptr<CMap> world(CMap::GetInstance(nullptr));
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGameGraphics graphics(window, settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            if (required) FAIL() << "no OpenGL device";
            GTEST_SKIP() << "no OpenGL 3.3 core device on this display";
        }
        CGraphicalMap map(graphics, *world);
        map.LoadProvincePositions();
        ASSERT_EQ(1, map.GetStraits().GetBandCount());
        CMapViewState state(graphics, map);
        state.SetFrameSeconds(1.0f / 60.0f);
        state.Init();
        // A view over the strait: near patches in fine detail, far ones coarse.
        CMapCameraControl& camera = state.GetCameraControl();
        camera.JumpTo(CVector3(167.0f, 260.0f, 132.0f));

        const std::unique_ptr<CBitmap> plain = Shot(state, graphics);
        ASSERT_TRUE(plain);
        std::set<int32_t> levels;
        const CTerrainLod& lod = map.GetRenderer().GetTerrainLod();
        for (int32_t r = 0; r < lod.GetRows(); ++r)
            for (int32_t c = 0; c < lod.GetColumns(); ++c) levels.insert(lod.GetLevel(r, c));
        levels.erase(-1);
        EXPECT_GE(levels.size(), 2u);
        // The terrain covers the middle of the screen with more than one colour.
        std::set<uint32_t> colours;
        for (int32_t y = kHeight / 4; y < kHeight * 3 / 4; y += 16) {
            for (int32_t x = kWidth / 4; x < kWidth * 3 / 4; x += 16) {
                const uint8_t* p = Pixel(*plain, x, y);
                colours.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            }
        }
        EXPECT_GE(colours.size(), 8u);

        // Colouring type 3 changes the land.
        state.QueueInputEvent(CInputEvent(CKeyInput('3', CKeyInput::MESSAGE_KEY_DOWN)));
        const std::unique_ptr<CBitmap> coloured = Shot(state, graphics);
        ASSERT_EQ(3, map.GetMapMode());
        EXPECT_GT(DifferingPixels(*plain, *coloured, 0, 0, kWidth, kHeight), kWidth * kHeight / 100);

        // A reset drops and restores the device's resources; the next frame is the same picture.
        graphics.Reset(nullptr, 0, false);
        ASSERT_TRUE(graphics.CheckDevice());
        const std::unique_ptr<CBitmap> restored = Shot(state, graphics);
        EXPECT_LT(DifferingPixels(*coloured, *restored, 0, 0, kWidth, kHeight), kWidth * kHeight / 1000);
        EXPECT_TRUE(fatal.empty());
        CMap::SetCurrent(nullptr);
    }
    SetMapFatalHandler(nullptr);
    CSystem::ReleaseInstance();
    std::filesystem::current_path(previous);
    DestroyWindow(window);
    ShutdownWindowSystem();
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
