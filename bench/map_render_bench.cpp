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
//
// With the map icons: the same CPU frame with 1,000 armies of the player standing on the generated map,
// their models and panels (aim: under 4 ms a frame); the whole frame with them on OpenGL (aim: at least a
// third of the bare terrain frame's rate); and composing one coat of arms into its atlas cell on the CPU
// (aim: under 0.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchlargemap.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/borderkind.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconframe.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/mapname.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/rivergeometry.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsmanager.h"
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

// The map view; with drawGui set, the graphics object's GUI is drawn over the map as the screens draw it
// (the map icons' panels are GUI windows).
class CMapViewWithGui : public CMapViewState {
public:
    CMapViewWithGui(CGraphics& graphics, CGraphicalMap& map)
        : CMapViewState(graphics, map), m_graphics(graphics) {}
    bool drawGui = false;

protected:
    void RenderOverMap() override {
        if (drawGui) m_graphics.RenderGui(false);
    }

private:
    CGraphics& m_graphics;
};

// The map, the graphics object on the back end, the graphical map and the view state over the middle of
// the map, looking across it from a medium height.
struct SMapFrame {
    std::unique_ptr<CMap> map;
    CGraphicsSettings settings;
    std::unique_ptr<CGameGraphics> graphics;
    std::unique_ptr<CGraphicalMap> graphicalMap;
    std::unique_ptr<CMapViewWithGui> state;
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
        state = std::make_unique<CMapViewWithGui>(*graphics, *graphicalMap);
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

// Opens a window of the screen size on SDL, makes the map frame of the generated (`large`) or the sample
// map over an OpenGL device in it and hands it to `body`; skipped without a display or a device.
template <typename Body>
void WithMapOnOpenGl(benchmark::State& state, bool large, int32_t colouring, Body body) {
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
        if (!frame.state || frame.graphics->GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl)
            state.SkipWithError("no OpenGL 3.3 core device");
        else
            body(frame);
    }
    platform::DestroyWindow(window);
    platform::ShutdownWindowSystem();
}

// With bare set, only the terrain is drawn (every other content layer and the names off).
void FramesOnOpenGl(benchmark::State& state, bool large, bool bare = false, int32_t colouring = 3) {
    WithMapOnOpenGl(state, large, colouring, [&state, bare](SMapFrame& frame) {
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
    });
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

// The null device keeps every draw it is given until told to drop them: a frame drops the last frame's,
// as a real device's would, so that the record's growth is not measured as the map's work.
void DropRecordedDraws(const SMapFrame& frame) {
    if (auto* device = dynamic_cast<platform::CNullRenderDevice*>(frame.graphics->GetDevice()))
        device->ClearDraws();
}

void CpuOnNull(benchmark::State& state, int32_t colouring) {
    SMapFrame frame(true, nullptr, new platform::CNullRenderSystem(), colouring);
    frame.state->Update(true);
    for (auto _ : state) {
        DropRecordedDraws(frame);
        frame.state->Update(true);
    }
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
        // A digest of the lines and vertices: a faster build must give the same geometry.
        uint32_t digest = 2166136261u;
        const auto mix = [&digest](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i)
                digest = (digest ^ static_cast<const uint8_t*>(data)[i]) * 16777619u;
        };
        mix(geometry.GetVertices().data(), geometry.GetVertices().size() * sizeof(SBorderVertex));
        for (const CBorderLine& line : geometry.GetLines()) {
            const int32_t fields[6] = {line.provinceA,      line.provinceB,      line.vertexCount,
                                       line.tubePrimitives, line.flatPrimitives, line.startVertex};
            mix(fields, sizeof(fields));
        }
        for (const CBorderChunk& chunk : geometry.GetChunks())
            mix(chunk.lines.data(), chunk.lines.size() * 2);
        state.counters["digest"] = static_cast<double>(digest % 1000000u);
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

class CQuietSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

// 1,000 armies of the player standing on the generated map of a map frame (one a province; those in view
// first), each with its model and, in view, its panel ("unit_mapicon" of the sample interface), over a
// game state of their own; the camera over the middle of the map at the other frames' height. Undone by
// the destructor, before the frame goes.
class CArmiesOnMap {
public:
    explicit CArmiesOnMap(SMapFrame& frame) : m_frame(frame) {
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        InitIdRegistry(0, 0);
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("foot = { type = infantry maneuver = 1 }\n"));
        m_world = CreateGameState();
        m_world->SetDate(CDate("1600.1.1"));
        m_world->SetProvinces(frame.map->GetProvinces());
        m_world->SetGameStarted(true);
        m_world->SetSessionRole(true, 0);
        auto* lord = new CCharacter();
        lord->CreateId(CId(ID_TYPE_CHARACTER, 1));
        lord->SetName("Lord");
        lord->SetBirthDate(CDate("1560.1.1"));
        m_world->GetCharacterManager().AddLiving(lord);
        const fs::path data = fs::path(BRENNAGARD_SOURCE_DIR) / "data";
        frame.graphics->ReadGfxFile((data / "interface/map_icons.gfx").string());
        frame.graphics->ReadGfxFile((data / "interface/map_shields.gfx").string());
        frame.graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
        for (const char* type : {"levy_sprite", "levy_sprite_weapon", "castle_1", "count_shield"})
            if (CGfxType* loaded = frame.graphics->FindObjectType(type))
                loaded->LoadIfPhase(*frame.graphics, 3);
        m_gui = std::make_unique<CGui>(frame.graphics.get());
        if (std::unique_ptr<CParser> parser =
                CParser::OpenTextFile((data / "interface/map_icons.gui").string()))
            m_gui->GetTypeRegistry().ReadFile(*parser);
        m_gui->ResolveTypes();
        // Over the middle of the map at the other frames' height; the armies stand in the provinces in
        // view first (nearest first), then in those nearest the eye, so that every panel that can stand
        // on the screen is placed.
        const float x = static_cast<float>(frame.map->GetBitmapWidth()) / 2.0f;
        const float z = static_cast<float>(frame.map->GetBitmapHeight()) / 2.0f;
        frame.state->GetCameraControl().JumpTo(CVector3(x, 700.0f, z));
        frame.state->Update(true);
        const CCamera& camera = frame.state->GetView().GetCamera();
        int32_t width = 0, height = 0;
        frame.graphics->GetResolution(width, height);
        struct SPlace {
            int32_t id;
            bool hidden;
            float distance;
        };
        std::vector<SPlace> places;
        for (int32_t id = 1; id < frame.map->GetProvinceCount(); ++id) {
            const CProvinceMapIcons* provinceIcons = frame.graphicalMap->GetProvinceIcons(id);
            if (!provinceIcons) continue;
            const CVector3 point = provinceIcons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
            float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            const bool shown =
                mapicons::ProjectToScreen(camera.GetViewProjection(), point, width, height, sx, sy, sz) &&
                sx >= 0.0f && sy >= 0.0f && sx <= width && sy <= height;
            const float dx = point.x - camera.GetEye().x, dz = point.z - camera.GetEye().z;
            places.push_back({id, !shown, shown ? sz : dx * dx + dz * dz});
        }
        std::sort(places.begin(), places.end(), [](const SPlace& a, const SPlace& b) {
            return a.hidden != b.hidden ? !a.hidden : a.distance < b.distance;
        });
        m_armies = std::min<int32_t>(1000, static_cast<int32_t>(places.size()));
        for (int32_t i = 1; i <= m_armies; ++i) {
            if (!places[static_cast<size_t>(i - 1)].hidden) ++m_inView;
            CUnit* army = new CArmy();
            army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(i)));
            auto* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType("foot"));
            regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(i)));
            regiment->SetStrength(CFixedPoint(1));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
            army->SetOwner(lord);
            lord->GetDemesne().AddUnit(army);
            army->SetLocation(frame.map->GetProvince(places[static_cast<size_t>(i - 1)].id));
        }
        SMapIconFrame icons;
        icons.player = lord;
        icons.gui = m_gui.get();
        icons.gameStarted = true;
        frame.graphicalMap->SetIconFrame(icons);
        frame.state->SetGui(m_gui.get());
        frame.state->drawGui = true;
    }
    ~CArmiesOnMap() {
        // The panels go while their GUI lives; the view state before the map it shows.
        m_frame.state.reset();
        m_frame.graphicalMap.reset();
        for (CProvince* province : m_frame.map->GetProvinces()) {
            while (province && !province->GetUnits().IsEmpty())
                m_world->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        DestroyGameState();
        CSubUnitTypeDatabase::Destroy();
        CModifierType::DestroyAll();
    }
    CArmiesOnMap(const CArmiesOnMap&) = delete;
    CArmiesOnMap& operator=(const CArmiesOnMap&) = delete;

    // Frames of the map view with the armies, the record of the null device dropped before each; the
    // counters say how many armies stand, how many in view, the panels placed and the 3D objects and
    // 2D nodes drawn in the last frame (and, on the null device, its draw calls).
    void RunFrames(benchmark::State& state) {
        m_frame.state->Update(true);
        size_t panels = 0;
        for (auto _ : state) {
            DropRecordedDraws(m_frame);
            m_frame.state->Update(true);
            panels = m_frame.graphicalMap->GetPlacedPanels().size();
        }
        state.counters["armies"] = static_cast<double>(m_armies);
        state.counters["in_view"] = static_cast<double>(m_inView);
        state.counters["panels"] = static_cast<double>(panels);
        state.counters["objects_3d"] = static_cast<double>(m_frame.graphics->GetDrawCount(0));
        state.counters["nodes_2d"] = static_cast<double>(m_frame.graphics->GetDrawCount(1));
        if (auto* device = dynamic_cast<platform::CNullRenderDevice*>(m_frame.graphics->GetDevice()))
            state.counters["draw_calls"] = static_cast<double>(device->GetDraws().size());
        if (panels == 0) state.SkipWithError("no army panel was placed: the bench measures nothing");
        state.SetItemsProcessed(state.iterations());
    }

private:
    SMapFrame& m_frame;
    CGameState* m_world = nullptr;
    std::unique_ptr<CGui> m_gui;
    int32_t m_armies = 0;
    int32_t m_inView = 0;
};

// The map's CPU work of a frame over the generated map with the 1,000 armies: the icon sets' update, the
// panels placed and stacked by depth, and the frame's draw submission (the panels' too, drawn as the GUI
// over the map) on the null back end. The aim is under 4 ms a frame.
void BM_LargeMapArmiesCpuNull(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    {
        SMapFrame frame(true, nullptr, new platform::CNullRenderSystem(), 3);
        CArmiesOnMap(frame).RunFrames(state);
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_LargeMapArmiesCpuNull)->Unit(benchmark::kMillisecond);

// The same frames on OpenGL (under xvfb-run): the whole frame of the generated map with every layer, the
// names and the 1,000 armies with their panels. Its rate should be at least a third of the bare terrain
// frame's (BM_LargeMapFrameOpenGlBareTerrain).
void BM_LargeMapArmiesFrameOpenGl(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    WithMapOnOpenGl(state, true, 3, [&state](SMapFrame& frame) { CArmiesOnMap(frame).RunFrames(state); });
    SetLogSink(nullptr);
}
BENCHMARK(BM_LargeMapArmiesFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Composing one coat of arms into its 92 x 92 atlas cell on the CPU: two layers over a template of two
// cells, with an emblem from a strip of three; the aim is under 0.1 ms.
int32_t AddImage(CGraphics& graphics, const std::string& name, int32_t width, int32_t height, uint32_t seed) {
    platform::CRenderTexture* texture = nullptr;
    graphics.GetDevice()->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                        platform::FMT_A8R8G8B8, platform::POOL_MANAGED, &texture);
    if (!texture) return -1;
    platform::SLockedBox box;
    texture->Lock(0, 0, box, 0);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + y * box.rowPitch);
        for (int32_t x = 0; x < width; ++x)
            row[x] = (seed * 2654435761u) ^ static_cast<uint32_t>(x * 131 + y * 977);
    }
    texture->Unlock(0, 0);
    return graphics.GetTextureHandler().AddTexture(name, texture, STextureSize{width, height});
}

void BM_ComposeCoatOfArms(benchmark::State& state) {
    CGraphicsSettings settings;
    CGameGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    AddImage(graphics, "bench_emblems.tga", 92 * 3, 92, 1);
    AddImage(graphics, "bench_template.tga", 92 * 2, 92, 2);
    CCoatOfArmsManager manager;
    TextParser(
        "textures = { tpl = { file = \"bench_template.tga\" noOfFrames = 2 size = { 2 1 } } }\n"
        "color = { { 1 1 0 } { 0 1 1 } { 1 0 1 } }\nemblem = \"bench_emblems.tga\"\nnoOfEmblem = 3\n")
        ->ReadObject(manager);
    manager.LoadTextures(graphics.GetTextureHandler());
    CFlagTextureMap& atlas = graphics.GetFlagTextureMap();
    atlas.Create();
    CCoatOfArms arms;
    arms.m_template = 0;
    arms.m_layers.push_back(CCoatOfArmsLayer(0, 2, 1, 0, 1, 2));
    arms.m_layers.push_back(CCoatOfArmsLayer(0, 0, 0, 2, 1, 0));
    for (auto _ : state) atlas.UpdateCell(arms, 7, manager.GetEmblemTextureSlot(), manager);
    state.SetItemsProcessed(state.iterations());
    // A digest of the atlas: a faster composition must give the same pixels.
    platform::SLockedBox box;
    platform::CRenderTexture* texture = atlas.GetTexture(7);
    platform::SResourceDesc desc;
    if (texture && !platform::RenderFailed(texture->GetLevelDesc(0, desc)) &&
        !platform::RenderFailed(texture->Lock(0, 0, box, platform::LOCK_READONLY))) {
        uint32_t digest = 2166136261u;
        for (uint32_t y = 0; y < desc.height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(box.bits) + y * box.rowPitch;
            for (uint32_t i = 0; i < desc.width * 4; ++i) digest = (digest ^ row[i]) * 16777619u;
        }
        texture->Unlock(0, 0);
        state.counters["digest"] = static_cast<double>(digest % 1000000u);
    }
}
BENCHMARK(BM_ComposeCoatOfArms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
