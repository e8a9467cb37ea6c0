// Loading and drawing models on the null back end (one core): the CPU cost of the model code and the
// device interface.
//
// - LoadSampleModels: the sample world's mesh types of sample_models.gfx, read and loaded from the data
//   folder (aim: under 100 ms).
// - LoadLargeMesh: a generated text ".x" of 50,000 triangles (a 125 x 200 grid of quads), read and
//   loaded as a mesh type (aim: under 100 ms).
// - DrawMeshes: 500 instances of the sample torii gate in one scene, drawn each frame through the 3D
//   pass's material queues with its effect (aim: under 2 ms a frame).
// - ModelsAndMeshesFrame: whole frames of 500 torii gates and 500 animated sample banners, on the null
//   back end (aim: under 2 ms) and on OpenGL under xvfb-run (aim: 30 frames a second).
// Each model kind has its own section below; new kinds add their cases beside these.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/benchwindow.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/animatedobject.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "brennagardlib/gfxtypes/meshtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/graphics/xmesh.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;

// A graphics object on the null back end whose working folder is the data folder, as the game's.
class CNullWorld {
public:
    CNullWorld() {
        m_before = fs::current_path();
        fs::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        CSystem::SetInstance(new CWinSystem);
        m_settings.Read(*TextParser("size={ x=1280 y=1024 } fullScreen=no vsync=no"));
        platform::CNullRenderSystem probe;
        m_settings.DetectAdapter(&probe);
        graphics = std::make_unique<CGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
    }
    ~CNullWorld() {
        graphics.reset();
        CSystem::ReleaseInstance();
        fs::current_path(m_before);
    }
    // A mesh type of the statements, loaded and registered.
    std::unique_ptr<CMeshType> LoadMesh(const std::string& statements) {
        auto type = std::make_unique<CMeshType>(graphics.get());
        type->Read(*TextParser(statements + " }"));
        type->LoadIfPhase(*graphics, 0);
        type->RegisterObjectType(*graphics);
        return type;
    }

    std::unique_ptr<CGraphics> graphics;

private:
    fs::path m_before;
    CGraphicsSettings m_settings;
};

const char* const TORII =
    "name = \"torii_gate\" xFile = \"gfx\\models\\torii_gate.x\" effectFile = \"gfx\\FX\\mesh.fx\"";

// ---- Meshes ----

void LoadSampleModels(benchmark::State& state) {
    CNullWorld world;
    size_t triangles = 0;
    for (auto _ : state) {
        std::unique_ptr<CMeshType> torii = world.LoadMesh(TORII);
        triangles = torii->GetMesh() ? torii->GetMesh()->GetNumFaces() : 0;
        torii->UnloadIfPhase(*world.graphics, 0);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    if (triangles == 0) state.SkipWithError("the torii gate did not load");
}
BENCHMARK(LoadSampleModels)->Unit(benchmark::kMillisecond);

// A text ".x" grid of columns x rows quads (two triangles each) with normals and coordinates.
std::string GridX(int columns, int rows) {
    std::ostringstream x;
    x << "xof 0303txt 0032\nMesh Grid {\n" << (columns + 1) * (rows + 1) << ";\n";
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            x << c * 0.5f << ";" << ((c * 7 + r * 3) % 5) * 0.1f << ";" << r * 0.5f << ";,\n";
    x.seekp(-2, std::ios::cur);
    x << ";\n" << columns * rows << ";\n";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int a = r * (columns + 1) + c;
            x << "4;" << a << "," << a + columns + 1 << "," << a + columns + 2 << "," << a + 1 << ";,\n";
        }
    x.seekp(-2, std::ios::cur);
    x << ";\nMeshNormals { 1; 0;1;0;; " << columns * rows << ";\n";
    for (int i = 0; i < columns * rows; ++i)
        x << "4;0,0,0,0;" << (i + 1 < columns * rows ? "," : ";") << "\n";
    x << "}\nMeshTextureCoords { " << (columns + 1) * (rows + 1) << ";\n";
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            x << static_cast<float>(c) / columns << ";" << static_cast<float>(r) / rows << ";"
              << (r == rows && c == columns ? ";" : ",") << "\n";
    x << "}\nMeshMaterialList { 1; 1; 0;; Material Ground { 0.5;0.6;0.3;1;; 4; 0;0;0;; 0;0;0;; } }\n}\n";
    return x.str();
}

void LoadLargeMesh(benchmark::State& state) {
    const fs::path file = fs::temp_directory_path() / ("model_bench_" + std::to_string(::getpid()) + ".x");
    std::ofstream(file) << GridX(125, 200);
    CNullWorld world;
    size_t triangles = 0;
    for (auto _ : state) {
        std::unique_ptr<CMeshType> grid = world.LoadMesh("name = \"grid\" xFile = \"" + file.string() + "\"");
        triangles = grid->GetMesh() ? grid->GetMesh()->GetNumFaces() : 0;
        grid->UnloadIfPhase(*world.graphics, 0);
    }
    fs::remove(file);
    state.counters["triangles"] = static_cast<double>(triangles);
    if (triangles != 50000) state.SkipWithError("the grid did not load whole");
}
BENCHMARK(LoadLargeMesh)->Unit(benchmark::kMillisecond);

void DrawMeshes(benchmark::State& state) {
    CNullWorld world;
    std::unique_ptr<CMeshType> torii = world.LoadMesh(TORII);
    CScene scene;
    std::vector<CSceneObject*> objects;
    for (int i = 0; i < 500; ++i) {
        CSceneObject3D* object = torii->CreateObject();
        object->Show();
        object->SetWorldMatrix(CMatrix44::Translation(static_cast<float>(i % 25) * 12.0f, 0.0f,
                                                      static_cast<float>(i / 25) * 12.0f));
        scene.Add(object);
        objects.push_back(object);
    }
    CViewport* viewport = world.graphics->GetDefaultViewport();
    for (auto _ : state) {
        scene.ClearQueue();
        static_cast<platform::CNullRenderDevice*>(world.graphics->GetDevice())->ClearDraws();
        for (CSceneObject* object : objects) scene.Enqueue(object);
        world.graphics->RenderScene(viewport, &scene, true);
    }
    state.counters["meshes"] = 500;
    // The draws of the last frame: two subsets a gate.
    auto* device = static_cast<platform::CNullRenderDevice*>(world.graphics->GetDevice());
    state.counters["draws"] = static_cast<double>(device->GetDraws().size());
    scene.DeleteAll();
    torii->UnloadIfPhase(*world.graphics, 0);
}
BENCHMARK(DrawMeshes)->Unit(benchmark::kMicrosecond);

// ---- 500 animated models and 500 meshes a frame ----

double g_now = 0.0;
double BenchClock() { return g_now; }

// A whole frame at 1280 x 720: 500 torii gates through the 3D pass and 500 waving sample banners, each
// drawn as the 3D pass draws it, then presented. Argument: 0 the null back end (one core; aim under 2 ms),
// 1 OpenGL (under xvfb-run on Mesa; aim 30 frames a second, skipped without a display).
void ModelsAndMeshesFrame(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    platform::WindowHandle window = gl ? benchwindow::Open("ModelBench", 1280, 720) : nullptr;
    if (gl && window == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path before = fs::current_path();
    fs::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
    CSystem::SetInstance(new CWinSystem);
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
    auto graphics = std::make_unique<CGraphics>(
        window, settings,
        platform::CreateRenderSystem(gl ? platform::ERenderBackend::OpenGl : platform::ERenderBackend::Null));
    {
        auto torii = std::make_unique<CMeshType>(graphics.get());
        torii->Read(*TextParser(std::string(TORII) + " }"));
        torii->LoadIfPhase(*graphics, 0);
        torii->RegisterObjectType(*graphics);
        CAnimatedType banner(graphics.get());
        banner.Read(*TextParser("name = \"sample_banner\" xFile = \"gfx\\models\\sample_banner.mrda\" }"));
        banner.LoadIfPhase(*graphics, 0);
        CAnimatedObject::SetClock(&BenchClock);
        CScene scene;
        std::vector<CSceneObject*> gates;
        std::vector<std::unique_ptr<CAnimatedObject>> banners;
        for (int i = 0; i < 500; ++i) {
            const float x = static_cast<float>(i % 25) * 12.0f, z = static_cast<float>(i / 25) * 12.0f;
            CSceneObject3D* gate = torii->CreateObject();
            gate->Show();
            gate->SetWorldMatrix(CMatrix44::Translation(x, 0.0f, z));
            scene.Add(gate);
            gates.push_back(gate);
            banners.emplace_back(static_cast<CAnimatedObject*>(banner.CreateObject()));
            banners.back()->SetWorldMatrix(CMatrix44::Translation(x + 6.0f, 0.0f, z + 6.0f));
            banners.back()->Show();
        }
        CViewport* viewport =
            graphics->CreateViewport(0, 1280u | (720u << 16), CVector3(150, 160, -60), CVector3(150, 0, 120),
                                     CVector3(0, 1, 0), 0, 0.8f, 1280.0f / 720.0f, 1.0f, 1000.0f, true);
        viewport->GetCamera().UpdateViewProjection();
        viewport->GetCamera().UpdateFrustum();
        auto* null = dynamic_cast<platform::CNullRenderDevice*>(graphics->GetDevice());
        const auto frame = [&]() {
            g_now += 1.0 / 60.0;
            graphics->BeginScene(true);
            scene.ClearQueue();
            for (CSceneObject* gate : gates) scene.Enqueue(gate);
            graphics->RenderScene(viewport, &scene, true);
            for (const std::unique_ptr<CAnimatedObject>& object : banners)
                object->Draw(graphics.get(), graphics->GetDevice(), object->GetWorldMatrix(), 0.0f, 0, 0);
            graphics->EndScene();
            graphics->Present();
        };
        if (null) null->ClearDraws();
        frame();
        state.counters["draws_per_frame"] = null ? static_cast<double>(null->GetDraws().size()) : 0.0;
        for (auto _ : state) {
            frame();
            if (null) null->ClearDraws();
        }
        state.counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        graphics->DestroyViewport(viewport);
        banners.clear();
        scene.DeleteAll();
        torii->UnloadIfPhase(*graphics, 0);
        CAnimatedObject::SetClock(nullptr);
    }
    graphics.reset();
    CSystem::ReleaseInstance();
    fs::current_path(before);
}
BENCHMARK(ModelsAndMeshesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
