// The sample map on OpenGL (a virtual display under xvfb-run), checked through screenshots of the back
// buffer: the terrain at several levels of detail, the province colours of a colouring type above 0, the
// same picture after a device reset, and each content layer (rivers, water, sky) on and off. Skipped
// without a display; under the xvfb-run test (BRENNAGARD_REQUIRE_GL set) a device that cannot be made
// fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "source/map/map.h"
#include "source/map/terraindefinition.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapfatal.h"
#include "source/mapgraphics/mappostprocess.h"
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

// The sample map's graphical map in a window on an OpenGL device, shown through a map view state whose
// camera looks over the strait. Skips without a display or device (fails instead under the xvfb-run
// test).
class MapViewGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const bool required = std::getenv("BRENNAGARD_REQUIRE_GL") != nullptr;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run test runs this)";
        ShutdownWindowSystem();
        m_windowSystem = true;
        // A virtual server under a loaded machine can refuse the first connection: try a few times.
        bool opened = InitWindowSystem(EWindowBackend::Sdl) == EWindowBackend::Sdl;
        for (int attempt = 0; !opened && required && attempt < 5; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ShutdownWindowSystem();
            opened = InitWindowSystem(EWindowBackend::Sdl) == EWindowBackend::Sdl;
        }
        if (!opened) {
            if (required) FAIL() << "SDL cannot open the display";
            GTEST_SKIP() << "SDL cannot open the display";
        }
        SRect rect{0, 0, kWidth, kHeight};
        AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
        m_window = CreateWindow("MapGl", "Map on OpenGL", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, Procedure);
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOWDEFAULT);
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
        CSystem::SetInstance(new CWinSystem);
        m_savedOptions = Options();
        SetMapFatalHandler([this](const std::string& text) { m_fatal.push_back(text); });
        m_world.reset(CMap::GetInstance(nullptr));
        m_settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        m_graphics =
            std::make_unique<CGameGraphics>(m_window, m_settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!m_graphics->HasDevice() || m_graphics->GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            if (required) FAIL() << "no OpenGL device";
            GTEST_SKIP() << "no OpenGL 3.3 core device on this display";
        }
        // The sample world's tree types, so that the forest layer is drawn.
        m_graphics->ReadGfxFile("interface/sample_trees.gfx");
        for (const char* tree : {"mapobject_1", "mapobject_2"})
            if (CGfxType* type = m_graphics->FindObjectType(tree)) type->LoadIfPhase(*m_graphics, 3);
        MakeMap();
    }
    // The graphical map and the view state over the strait: near patches in fine detail, far ones coarse.
    void MakeMap() {
        m_state.reset();
        m_map = std::make_unique<CGraphicalMap>(*m_graphics, *m_world);
        m_map->LoadProvincePositions();
        ASSERT_EQ(7, m_map->GetStraits().GetBandCount());
        m_state = std::make_unique<CMapViewState>(*m_graphics, *m_map);
        m_state->SetFrameSeconds(1.0f / 60.0f);
        m_state->Init();
        m_state->GetCameraControl().JumpTo(CVector3(248.0f, 260.0f, 168.0f));
    }
    void TearDown() override {
        m_state.reset();
        m_map.reset();
        m_graphics.reset();
        if (m_world) CMap::SetCurrent(nullptr);
        m_world.reset();
        SetMapFatalHandler(nullptr);
        if (!m_previousDir.empty()) {
            Options() = m_savedOptions;
            CSystem::ReleaseInstance();
            std::filesystem::current_path(m_previousDir);
        }
        if (m_window) DestroyWindow(m_window);
        if (m_windowSystem) ShutdownWindowSystem();
    }
    static CMapRenderingOptions& Options() { return CGameSettings::GetInstance()->GetMapRenderingOptions(); }
    std::unique_ptr<CBitmap> TakeShot() { return Shot(*m_state, *m_graphics); }

    bool m_windowSystem = false;
    WindowHandle m_window = nullptr;
    std::filesystem::path m_previousDir;
    CMapRenderingOptions m_savedOptions;
    std::vector<std::string> m_fatal;
    std::unique_ptr<CMap> m_world;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_graphics;
    std::unique_ptr<CGraphicalMap> m_map;
    std::unique_ptr<CMapViewState> m_state;
};

TEST_F(MapViewGlTest, SampleMapShowsTerrainAndProvinceColoursAndSurvivesAReset) {
    CGraphicalMap& map = *m_map;
    CGameGraphics& graphics = *m_graphics;
    CMapViewState& state = *m_state;
    const std::vector<std::string>& fatal = m_fatal;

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
    ASSERT_EQ(3, map.GetProvinceColorMode());
    ASSERT_EQ(1, map.GetMapMode());
    EXPECT_GT(DifferingPixels(*plain, *coloured, 0, 0, kWidth, kHeight), kWidth * kHeight / 100);

    // A reset drops and restores the device's resources; the next frame is the same picture.
    graphics.Reset(nullptr, 0, false);
    ASSERT_TRUE(graphics.CheckDevice());
    const std::unique_ptr<CBitmap> restored = Shot(state, graphics);
    EXPECT_LT(DifferingPixels(*coloured, *restored, 0, 0, kWidth, kHeight), kWidth * kHeight / 1000);
    EXPECT_TRUE(fatal.empty());
}

// The bloom brightens the lit land and the strait and spreads their light; a lost device and its reset bring
// back the same bloomed picture (the post-processing's targets are made again on the next frame).
TEST_F(MapViewGlTest, BloomChangesThePictureAndComesBackAfterALostDevice) {
    Options().SetOption(CMapRenderingOptions::DRAW_POSTFX, true);
    Options().SetOption(CMapRenderingOptions::DRAW_BLOOM, false);
    const std::unique_ptr<CBitmap> plain = TakeShot();
    Options().SetOption(CMapRenderingOptions::DRAW_BLOOM, true);
    const std::unique_ptr<CBitmap> bloomed = TakeShot();
    ASSERT_TRUE(plain && bloomed);
    EXPECT_GT(DifferingPixels(*plain, *bloomed, 0, 0, kWidth, kHeight), kWidth * kHeight / 50);

    m_graphics->Reset(nullptr, 0, false);
    ASSERT_TRUE(m_graphics->CheckDevice());
    EXPECT_EQ(nullptr, m_map->GetPostProcess().GetBloomTexture()) << "the reset dropped the targets";
    const std::unique_ptr<CBitmap> restored = TakeShot();
    EXPECT_NE(nullptr, m_map->GetPostProcess().GetBloomTexture());
    EXPECT_LT(DifferingPixels(*bloomed, *restored, 0, 0, kWidth, kHeight), kWidth * kHeight / 1000);
    EXPECT_TRUE(m_fatal.empty());
}

// The strait's band shows across the water between the two crossing points of the adjacency table:
// without the straits the pixels around its middle's projection change.
TEST_F(MapViewGlTest, TheStraitShowsBetweenItsCrossingPoints) {
    const std::unique_ptr<CBitmap> with = TakeShot();
    // The middle of the Minase crossing (236, 168) .. (260, 168) at the band's height, projected through
    // the frame's camera.
    const float* m = m_state->GetView().GetCamera().GetViewProjection().Data();
    const float point[4] = {248.0f, 19.5f, 168.0f, 1.0f};
    float clip[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) clip[c] += point[r] * m[r * 4 + c];
    ASSERT_GT(clip[3], 0.0f);
    const int32_t x = static_cast<int32_t>((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
    const int32_t y = static_cast<int32_t>((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
    ASSERT_TRUE(x >= 32 && x < kWidth - 32 && y >= 32 && y < kHeight - 32) << x << "," << y;

    m_map->GetRenderer().SetStraits(nullptr);
    const std::unique_ptr<CBitmap> without = TakeShot();
    ASSERT_TRUE(with && without);
    EXPECT_GT(DifferingPixels(*with, *without, x - 32, y - 32, x + 32, y + 32), 64) << x << "," << y;
    // Far from the strait nothing changes.
    EXPECT_EQ(0, DifferingPixels(*with, *without, 0, 0, kWidth / 8, kHeight / 8));
    EXPECT_TRUE(m_fatal.empty());
}

// The forest layer: trees stand where the tree bitmap puts them and go with draw_trees off; the pixels
// they change are the trees' greens over the terrain.
TEST_F(MapViewGlTest, TheForestLayerShowsTreesAndGoesWithTheOptionOff) {
    m_state->GetCameraControl().JumpTo(CVector3(330.0f, 300.0f, 170.0f));
    Options().SetOption(CMapRenderingOptions::DRAW_TREES, true);
    const std::unique_ptr<CBitmap> with = TakeShot();
    Options().SetOption(CMapRenderingOptions::DRAW_TREES, false);
    const std::unique_ptr<CBitmap> without = TakeShot();
    ASSERT_TRUE(with && without);
    const int32_t changed = DifferingPixels(*with, *without, 0, 0, kWidth, kHeight);
    EXPECT_GT(changed, kWidth * kHeight / 100);
    int32_t green = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = Pixel(*with, x, y);
            const uint8_t* q = Pixel(*without, x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 24) continue;
            green += p[1] > p[0] && p[1] > p[2] ? 1 : 0;  // blue, green, red in the shot
        }
    }
    EXPECT_GT(green, changed * 9 / 10);
    EXPECT_TRUE(m_fatal.empty());
}

// Province names lie on the land near the eye: around the middle of a name in view the pixels change
// when the name distance hides the names.
TEST_F(MapViewGlTest, ProvinceNamesShowNearTheEye) {
    // The sample world's map font, then the map again with its names.
    ASSERT_TRUE(m_graphics->ReadGfxFile("interface/mapfont.gfx"));
    MakeMap();
    ASSERT_FALSE(m_map->GetProvinceNames().empty());
    const float saved = NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE;
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = 500.0f;
    const std::unique_ptr<CBitmap> with = TakeShot();
    // The middle of the first name whose box projects well inside the screen.
    const float* m = m_state->GetView().GetCamera().GetViewProjection().Data();
    int32_t x = -1, y = -1;
    for (const CMapName& name : m_map->GetProvinceNames()) {
        const float point[4] = {(name.m_box[0] + name.m_box[3]) / 2.0f, name.m_box[4],
                                (name.m_box[2] + name.m_box[5]) / 2.0f, 1.0f};
        float clip[4] = {};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) clip[c] += point[r] * m[r * 4 + c];
        if (clip[3] <= 0.0f) continue;
        x = static_cast<int32_t>((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
        y = static_cast<int32_t>((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
        if (x >= 64 && x < kWidth - 64 && y >= 64 && y < kHeight - 64) break;
        x = -1;
    }
    ASSERT_GE(x, 0);
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = 0.0f;
    const std::unique_ptr<CBitmap> without = TakeShot();
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = saved;
    ASSERT_TRUE(with && without);
    EXPECT_GT(DifferingPixels(*with, *without, x - 48, y - 24, x + 48, y + 24), 16) << x << "," << y;
    EXPECT_TRUE(m_fatal.empty());
}

// The whole map seen from high above: land, sea, forest, hills and mountains each have a look of their own
// (the map was a dark blur of one colour before its art). With BRENNAGARD_MAP_SCREENSHOT set, the picture
// is written to that file as a BMP.
TEST_F(MapViewGlTest, TheWholeMapTellsSeaPlainsForestHillsAndMountainsApart) {
    m_state->GetCameraControl().JumpTo(CVector3(384.0f, 700.0f, 150.0f));
    const std::unique_ptr<CBitmap> shot = TakeShot();
    ASSERT_TRUE(shot);
    if (const char* path = std::getenv("BRENNAGARD_MAP_SCREENSHOT")) {
        CDiscFile file(path, true);
        shot->Save(file);
    }
    // A map pixel in the middle of a wide patch of each terrain, projected to the screen.
    const float* m = m_state->GetView().GetCamera().GetViewProjection().Data();
    const auto colourOf = [&](const char* terrain) -> std::array<int32_t, 3> {
        const CTerrainDefinition* wanted = m_world->FindTerrainDefinition(terrain);
        for (int32_t y = 40; y < m_world->GetBitmapHeight() - 40; y += 3) {
            for (int32_t x = 40; x < m_world->GetBitmapWidth() - 40; x += 3) {
                bool wide = true;
                for (int32_t dy = -4; dy <= 4 && wide; ++dy)
                    for (int32_t dx = -4; dx <= 4 && wide; ++dx)
                        wide = m_world->GetTerrainDefinitionAt(CPoint(x + dx, y + dy)) == wanted;
                if (!wide) continue;
                const float height =
                    m_world->GetHeightAtPosition(static_cast<float>(x), static_cast<float>(y), true);
                const float point[4] = {static_cast<float>(x), height, static_cast<float>(y), 1.0f};
                float clip[4] = {};
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) clip[c] += point[r] * m[r * 4 + c];
                const int32_t sx = static_cast<int32_t>((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
                const int32_t sy = static_cast<int32_t>((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
                if (sx < 2 || sy < 2 || sx >= kWidth - 2 || sy >= kHeight - 2) continue;
                // The mean of the 5 x 5 screen pixels around it (blue, green, red in the shot).
                std::array<int32_t, 3> sum = {0, 0, 0};
                for (int32_t j = -2; j <= 2; ++j)
                    for (int32_t i = -2; i <= 2; ++i)
                        for (int32_t k = 0; k < 3; ++k)
                            sum[static_cast<size_t>(k)] += Pixel(*shot, sx + i, sy + j)[2 - k];
                for (int32_t& value : sum) value /= 25;
                return sum;
            }
        }
        ADD_FAILURE() << "no wide patch of " << terrain;
        return {0, 0, 0};
    };
    const char* const kinds[] = {"deep_water", "meadow", "woodland", "upland", "peaks"};
    std::vector<std::array<int32_t, 3>> colours;
    for (const char* kind : kinds) colours.push_back(colourOf(kind));
    // The sea is blue; every kind differs from every other at a glance.
    EXPECT_GT(colours[0][2], colours[0][0] + 30)
        << "sea " << colours[0][0] << " " << colours[0][1] << " " << colours[0][2];
    for (size_t a = 0; a < colours.size(); ++a) {
        for (size_t b = a + 1; b < colours.size(); ++b) {
            const int32_t distance = std::abs(colours[a][0] - colours[b][0]) +
                                     std::abs(colours[a][1] - colours[b][1]) +
                                     std::abs(colours[a][2] - colours[b][2]);
            EXPECT_GT(distance, 40) << kinds[a] << " and " << kinds[b];
        }
    }
    EXPECT_TRUE(m_fatal.empty());
}

// Each content layer of the map rendering options, drawn with every layer on, against the same view with
// that layer off: the layer's own pixels must change. Rows: the layer, the view (eye and pitch from the
// vertical; yaw 0 looks toward growing z) and the screen box where the layer lies, with the least and the
// most of its pixels that may differ (a layer drawn over everything fails as well as one drawn nowhere).
TEST_F(MapViewGlTest, EachLayerChangesItsOwnPixels) {
    struct SLayer {
        const char* name;
        int32_t option;
        CVector3 eye;
        float pitch;
        int32_t box[4];            // x0, y0, x1, y1
        int32_t minimum, maximum;  // differing pixels in the box
    };
    const SLayer layers[] = {
        // The Hino and Kiri rivers and their junction layers, seen from above.
        {"rivers",
         CMapRenderingOptions::DRAW_RIVERS,
         CVector3(440.0f, 220.0f, 40.0f),
         0.3f,
         {0, 0, kWidth, kHeight},
         400,
         kWidth * kHeight / 20},
        // The sea off the western coast.
        {"water",
         CMapRenderingOptions::DRAW_WATER,
         CVector3(120.0f, 260.0f, 40.0f),
         0.3f,
         {0, 0, kWidth, kHeight},
         kWidth * kHeight / 10,
         kWidth * kHeight},
        // Looking across the map at the horizon: the upper screen is sky.
        {"sky",
         CMapRenderingOptions::DRAW_SKY,
         CVector3(384.0f, 90.0f, 100.0f),
         1.45f,
         {0, 0, kWidth, kHeight / 8},
         kWidth * kHeight / 8 * 9 / 10,
         kWidth * kHeight},
    };
    for (int32_t option = 0; option < CMapRenderingOptions::OPTION_COUNT; ++option)
        Options().SetOption(option, option != CMapRenderingOptions::LEGACY_MODE &&
                                        option != CMapRenderingOptions::DRAW_POSTFX &&
                                        option != CMapRenderingOptions::DRAW_BLOOM);
    CMapCameraControl& camera = m_state->GetCameraControl();
    for (const SLayer& layer : layers) {
        camera.SetPosition(layer.eye);
        camera.SetTargetPosition(layer.eye);
        camera.SetAngles(layer.pitch, 0.0f);
        camera.SetTargetAngles(layer.pitch, 0.0f);
        camera.Clamp();
        camera.ApplyToCamera();
        const std::unique_ptr<CBitmap> on = TakeShot();
        Options().SetOption(layer.option, false);
        const std::unique_ptr<CBitmap> off = TakeShot();
        Options().SetOption(layer.option, true);
        ASSERT_TRUE(on && off);
        const int32_t* b = layer.box;
        const int32_t differing = DifferingPixels(*on, *off, b[0], b[1], b[2], b[3]);
        EXPECT_GE(differing, layer.minimum) << layer.name;
        EXPECT_LE(differing, layer.maximum) << layer.name;
    }
    EXPECT_TRUE(m_fatal.empty());
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
