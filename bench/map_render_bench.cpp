// Benchmarks of the 3D map's frames at 1280 x 720 with every drawing option on (the legacy mode off) and
// the province names shown.
//
// On OpenGL (run under xvfb-run with Mesa's software renderer; skipped without a display): whole frames
// of the map view state over the sample map and over the generated 4096 x 2048 map; the aims are 30 and
// 10 frames a second (the "items_per_second" column counts frames); the same frames with the terrain alone
// (every other content layer off), whose rate all content should keep at least half of. On the null back
// end: the map's CPU work of a frame over the generated map (camera movement, the graphical map's Update,
// PrepareRender and the draw submission of Render); the aim is under 2 ms a frame. Building the generated
// map's province borders (tracing, smoothing, vertex blocks and chunks), its rivers (tracing from sources
// and junction markers, smoothing, ribbons) and the curved names of its land provinces (fit, letter
// layout, curve and buffers) and its forest (placing the trees and painting forest under them) on one
// core. The forest frames are taken in colouring type 0 (the plain terrain, where trees are drawn); the
// others in type 3 (province colours, no trees).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchlargemap.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/borderkind.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapname.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/rivergeometry.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return platform::DefWindowProc(window, message, wParam, lParam);
}

void AllOptionsOn() {
    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    for (int32_t option = 0; option < CMapRenderingOptions::OPTION_COUNT; ++option)
        options.SetOption(option, option != CMapRenderingOptions::LEGACY_MODE);
}

// The working directory for a map: the sample world's data folder, or the generated map's folder with
// the sample world's effects, fonts and terrain textures beside it.
fs::path MapFolder(bool large) {
    const fs::path data = fs::path(BRENNAGARD_SOURCE_DIR) / "data";
    if (!large) return data;
    const fs::path root = benchmap::LargeMap().GetRoot();
    if (!fs::exists(root / "gfx")) {
        fs::copy(data / "gfx", root / "gfx", fs::copy_options::recursive);
        fs::copy(data / "map" / "terrain", root / "map" / "terrain", fs::copy_options::recursive);
        fs::create_directories(root / "interface");
        fs::copy(data / "interface" / "sample_trees.gfx", root / "interface" / "sample_trees.gfx");
    }
    return root;
}

// The map, the graphics object on the back end, the graphical map and the view state over the middle of
// the map, looking across it from a medium height.
struct SMapFrame {
    std::unique_ptr<CMap> map;
    CGraphicsSettings settings;
    std::unique_ptr<CGameGraphics> graphics;
    std::unique_ptr<CGraphicalMap> graphicalMap;
    std::unique_ptr<CMapViewState> state;
    float savedNameDistance = 0.0f;

    // The map font is read and the province names show within 500 units of the eye.
    SMapFrame(bool large, platform::SWindow* window, platform::CRenderSystem* system, int32_t colouring = 3) {
        fs::current_path(MapFolder(large));
        // The texture cache asks the system object whether a file exists.
        if (!CSystem::GetInstance()) CSystem::SetInstance(new CWinSystem);
        AllOptionsOn();
        map.reset(CMap::GetInstance(nullptr));
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
        graphics = std::make_unique<CGameGraphics>(window, settings, system);
        if (!graphics->HasDevice()) return;
        // The sample world's tree types draw the forest in colouring type 0.
        graphics->ReadGfxFile("interface/sample_trees.gfx");
        for (const char* tree : {"mapobject_1", "mapobject_2"})
            if (CGfxType* type = graphics->FindObjectType(tree)) type->LoadIfPhase(*graphics, 3);
        savedNameDistance = NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE;
        graphics->ReadGfxFile((fs::path(BRENNAGARD_SOURCE_DIR) / "data/interface/mapfont.gfx").string());
        NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = 500.0f;
        graphicalMap = std::make_unique<CGraphicalMap>(*graphics, *map);
        graphicalMap->LoadProvincePositions();
        graphicalMap->RefreshProvinceColors(colouring);
        state = std::make_unique<CMapViewState>(*graphics, *graphicalMap);
        state->SetFrameSeconds(1.0f / 60.0f);
        state->Init();
        const float x = static_cast<float>(map->GetBitmapWidth()) / 2.0f;
        const float z = static_cast<float>(map->GetBitmapHeight()) / 2.0f;
        state->GetCameraControl().JumpTo(CVector3(x, 700.0f, z));
        state->GetCameraControl().SetAngles(0.9f, 0.0f);
        state->GetCameraControl().SetTargetAngles(0.9f, 0.0f);
    }
    ~SMapFrame() {
        NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = savedNameDistance;
        state.reset();
        graphicalMap.reset();
        graphics.reset();
        CMap::SetCurrent(nullptr);
    }
};

// With bare set, only the terrain is drawn (every other content layer and the names off).
void FramesOnOpenGl(benchmark::State& state, bool large, bool bare = false, int32_t colouring = 3) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    platform::ShutdownWindowSystem();
    if (platform::InitWindowSystem(platform::EWindowBackend::Sdl) != platform::EWindowBackend::Sdl) {
        state.SkipWithError("SDL cannot open the display");
        return;
    }
    platform::SRect rect{0, 0, kScreenWidth, kScreenHeight};
    platform::AdjustWindowRect(rect, platform::WS_OVERLAPPEDWINDOW);
    platform::WindowHandle window =
        platform::CreateWindow("MapBench", "Map benchmark", platform::WS_OVERLAPPEDWINDOW, 0, 0,
                               rect.right - rect.left, rect.bottom - rect.top, Procedure);
    platform::ShowWindow(window, platform::SW_SHOWDEFAULT);
    {
        SMapFrame frame(large, window, platform::CreateRenderSystem(platform::ERenderBackend::OpenGl),
                        colouring);
        if (!frame.state || frame.graphics->GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl) {
            state.SkipWithError("no OpenGL 3.3 core device");
        } else {
            CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
            for (const int32_t layer : {CMapRenderingOptions::DRAW_WATER, CMapRenderingOptions::DRAW_BORDERS,
                                        CMapRenderingOptions::DRAW_TREES, CMapRenderingOptions::DRAW_RIVERS,
                                        CMapRenderingOptions::DRAW_SKY})
                options.SetOption(layer, !bare);
            if (bare) NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = 0.0f;
            frame.state->Update(true);
            for (auto _ : state) frame.state->Update(true);
            state.SetItemsProcessed(state.iterations());
            AllOptionsOn();
        }
    }
    platform::DestroyWindow(window);
    platform::ShutdownWindowSystem();
}

void BM_SampleMapFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, false); }
BENCHMARK(BM_SampleMapFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeMapFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, true); }
BENCHMARK(BM_LargeMapFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare terrain frames of the two maps: all content should keep at least half their rate.
void BM_SampleMapFrameOpenGlBareTerrain(benchmark::State& state) { FramesOnOpenGl(state, false, true); }
BENCHMARK(BM_SampleMapFrameOpenGlBareTerrain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeMapFrameOpenGlBareTerrain(benchmark::State& state) { FramesOnOpenGl(state, true, true); }
BENCHMARK(BM_LargeMapFrameOpenGlBareTerrain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Colouring type 0: the plain terrain with the forest drawn.
void BM_SampleMapForestFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, false, false, 0); }
BENCHMARK(BM_SampleMapForestFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeMapForestFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, true, false, 0); }
BENCHMARK(BM_LargeMapForestFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void CpuOnNull(benchmark::State& state, int32_t colouring) {
    SMapFrame frame(true, nullptr, new platform::CNullRenderSystem(), colouring);
    frame.state->Update(true);
    for (auto _ : state) frame.state->Update(true);
    state.SetItemsProcessed(state.iterations());
}
void BM_LargeMapCpuNull(benchmark::State& state) { CpuOnNull(state, 3); }
BENCHMARK(BM_LargeMapCpuNull)->Unit(benchmark::kMillisecond);

void BM_LargeMapForestCpuNull(benchmark::State& state) { CpuOnNull(state, 0); }
BENCHMARK(BM_LargeMapForestCpuNull)->Unit(benchmark::kMillisecond);

// Loads the generated map for a build benchmark, then lets it go.
template <typename Body>
void WithLargeMap(Body body) {
    fs::current_path(MapFolder(true));
    if (!CSystem::GetInstance()) CSystem::SetInstance(new CWinSystem);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    body(*map);
    map.reset();
    CMap::SetCurrent(nullptr);
}

void BM_LargeMapBuildBorders(benchmark::State& state) {
    WithLargeMap([&state](const CMap& map) {
        const SBorderSource source = MakeBorderSource(map);
        CBorderGeometry geometry;
        for (auto _ : state) benchmark::DoNotOptimize(geometry.Build(source));
        state.counters["lines"] = static_cast<double>(geometry.GetLines().size());
        state.counters["vertices"] = static_cast<double>(geometry.GetVertices().size());
    });
}
BENCHMARK(BM_LargeMapBuildBorders)->Unit(benchmark::kMillisecond);

// The generated map's forest from its 1024 x 512 tree bitmap: reading it, placing the trees and painting
// forest under them.
void BM_LargeMapBuildForest(benchmark::State& state) {
    WithLargeMap([&state](CMap& map) {
        const SForestSource source = MakeForestSource(map);
        CForestGeometry forest;
        for (auto _ : state) forest.Build(source);
        state.counters["trees"] = static_cast<double>(forest.GetTreeCount());
        state.counters["batches"] = static_cast<double>(forest.GetBatches().size());
    });
}
BENCHMARK(BM_LargeMapBuildForest)->Unit(benchmark::kMillisecond);

void BM_LargeMapBuildRivers(benchmark::State& state) {
    WithLargeMap([&state](const CMap& map) {
        const SRiverSource source = MakeRiverSource(map);
        CRiverGeometry geometry;
        for (auto _ : state) benchmark::DoNotOptimize(geometry.Build(source));
        state.counters["rivers"] = static_cast<double>(geometry.GetSegments().size());
        state.counters["vertices"] = static_cast<double>(geometry.GetVertices().size());
    });
}
BENCHMARK(BM_LargeMapBuildRivers)->Unit(benchmark::kMillisecond);

// One curved name per land province of the generated map, in a font of 12 x 16 pixel capitals.
void BM_LargeMapBuildNames(benchmark::State& state) {
    WithLargeMap([&state](const CMap& map) {
        CGraphicsSettings settings;
        CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
        CBitmapFont font(&graphics);
        font.SetPage(-1, 256, 256, 18, 14);
        for (int c = 0; c < 256; ++c) {
            auto glyph = std::make_unique<CBitmapFont::SGlyph>();
            glyph->width = c == ' ' ? 0 : 12;
            glyph->height = c == ' ' ? 0 : 16;
            glyph->xAdvance = 13;
            font.SetGlyph(static_cast<uint8_t>(c), std::move(glyph));
        }
        std::deque<std::string> texts;
        std::vector<CMapNameEntry> entries;
        for (CProvince* province : map.GetProvinces()) {
            if (!province || province->GetId() < 1 || !province->GetTemplate() ||
                !province->GetTemplate()->IsLand())
                continue;
            texts.push_back("Province " + std::to_string(province->GetId()));
            CMapNameEntry entry;
            entry.m_province = province;
            entry.m_key = province->GetId();
            entry.m_text = &texts.back();
            entries.push_back(entry);
        }
        SMapNameContext context;
        context.m_graphics = &graphics;
        context.m_map = &map;
        CMapNameList list;
        for (auto _ : state)
            BuildMapNames(context, entries.data(), static_cast<int32_t>(entries.size()), &font, list,
                          PROVINCE_NAME_SCALE_STEPS, 16);
        state.counters["names"] = static_cast<double>(list.size());
    });
}
BENCHMARK(BM_LargeMapBuildNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
