// Benchmarks of the 3D map's frames at 1280 x 720 with every drawing option on (the legacy mode off).
//
// On OpenGL (run under xvfb-run with Mesa's software renderer; skipped without a display): whole frames
// of the map view state over the sample map and over the generated 4096 x 2048 map; the aims are 30 and
// 10 frames a second (the "items_per_second" column counts frames). On the null back end: the map's CPU
// work of a frame over the generated map (camera movement, the graphical map's Update, PrepareRender
// and the draw submission of Render); the aim is under 2 ms a frame. Building the generated map's
// province borders (tracing, smoothing, vertex blocks and chunks) and its forest (placing and painting)
// on one core. The frames are taken in map mode 3 (province colours, no trees) and in map mode 0 (the
// plain terrain with the forest).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchlargemap.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "source/map/map.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/borderkind.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapviewstate.h"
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
// the sample world's effects and terrain textures beside it.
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

    SMapFrame(bool large, platform::SWindow* window, platform::CRenderSystem* system, int32_t mapMode) {
        fs::current_path(MapFolder(large));
        // The texture cache asks the system object whether a file exists.
        if (!CSystem::GetInstance()) CSystem::SetInstance(new CWinSystem);
        AllOptionsOn();
        map.reset(CMap::GetInstance(nullptr));
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
        graphics = std::make_unique<CGameGraphics>(window, settings, system);
        if (!graphics->HasDevice()) return;
        // The sample world's tree types draw the forest in map mode 0.
        graphics->ReadGfxFile("interface/sample_trees.gfx");
        for (const char* tree : {"mapobject_1", "mapobject_2"})
            if (CGfxType* type = graphics->FindObjectType(tree)) type->LoadIfPhase(*graphics, 3);
        graphicalMap = std::make_unique<CGraphicalMap>(*graphics, *map);
        graphicalMap->LoadProvincePositions();
        graphicalMap->SetMapMode(mapMode);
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
        state.reset();
        graphicalMap.reset();
        graphics.reset();
        CMap::SetCurrent(nullptr);
    }
};

void FramesOnOpenGl(benchmark::State& state, bool large, int32_t mapMode) {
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
                        mapMode);
        if (!frame.state || frame.graphics->GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl) {
            state.SkipWithError("no OpenGL 3.3 core device");
        } else {
            frame.state->Update(true);
            for (auto _ : state) frame.state->Update(true);
            state.SetItemsProcessed(state.iterations());
        }
    }
    platform::DestroyWindow(window);
    platform::ShutdownWindowSystem();
}

void BM_SampleMapFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, false, 3); }
BENCHMARK(BM_SampleMapFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeMapFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, true, 3); }
BENCHMARK(BM_LargeMapFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Map mode 0: the plain terrain with the forest drawn.
void BM_SampleMapForestFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, false, 0); }
BENCHMARK(BM_SampleMapForestFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeMapForestFrameOpenGl(benchmark::State& state) { FramesOnOpenGl(state, true, 0); }
BENCHMARK(BM_LargeMapForestFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void CpuOnNull(benchmark::State& state, int32_t mapMode) {
    SMapFrame frame(true, nullptr, new platform::CNullRenderSystem(), mapMode);
    frame.state->Update(true);
    for (auto _ : state) frame.state->Update(true);
    state.SetItemsProcessed(state.iterations());
}
void BM_LargeMapCpuNull(benchmark::State& state) { CpuOnNull(state, 3); }
BENCHMARK(BM_LargeMapCpuNull)->Unit(benchmark::kMillisecond);

void BM_LargeMapForestCpuNull(benchmark::State& state) { CpuOnNull(state, 0); }
BENCHMARK(BM_LargeMapForestCpuNull)->Unit(benchmark::kMillisecond);

void BM_LargeMapBuildBorders(benchmark::State& state) {
    fs::current_path(MapFolder(true));
    if (!CSystem::GetInstance()) CSystem::SetInstance(new CWinSystem);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    const SBorderSource source = MakeBorderSource(*map);
    CBorderGeometry geometry;
    for (auto _ : state) benchmark::DoNotOptimize(geometry.Build(source));
    state.counters["lines"] = static_cast<double>(geometry.GetLines().size());
    state.counters["vertices"] = static_cast<double>(geometry.GetVertices().size());
    map.reset();
    CMap::SetCurrent(nullptr);
}
BENCHMARK(BM_LargeMapBuildBorders)->Unit(benchmark::kMillisecond);

// Building the generated map's forest from its 1024 x 512 tree bitmap: reading it, placing the trees and
// painting forest under them.
void BM_LargeMapBuildForest(benchmark::State& state) {
    fs::current_path(MapFolder(true));
    if (!CSystem::GetInstance()) CSystem::SetInstance(new CWinSystem);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    const SForestSource source = MakeForestSource(*map);
    CForestGeometry forest;
    for (auto _ : state) forest.Build(source);
    state.counters["trees"] = static_cast<double>(forest.GetTreeCount());
    state.counters["batches"] = static_cast<double>(forest.GetBatches().size());
    map.reset();
    CMap::SetCurrent(nullptr);
}
BENCHMARK(BM_LargeMapBuildForest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
