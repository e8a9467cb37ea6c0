// Vertex-animated models: reading a generated model of 100 frames of 2,000 vertices from its script and
// from its cache (the cache should read at least 10 times faster), and drawing 500 animated models a
// frame on the null device (the aim is under 2 ms on one core).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/animatedmodel.h"
#include "brennagardlib/gfxtypes/animatedmodelcache.h"
#include "brennagardlib/gfxtypes/animatedobject.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 100;
constexpr int kVertices = 2000;
constexpr int kObjects = 500;
constexpr int kTypes = 10;

// A model script of `frames` frames of `vertices` vertices (a strip of triangles) with one locator.
std::string ModelScript(int frames, int vertices) {
    std::string text = "textureFile = \"none.dds\" speed = 10 EffectStartFrame = 1\n";
    char number[32];
    for (int f = 0; f < frames; ++f) {
        text += "frame = { noOfTriangles = " + std::to_string(vertices - 2) +
                " noOfVertices = " + std::to_string(vertices) + "\n";
        if (f == 0) {
            text += "indices = {";
            for (int t = 0; t + 2 < vertices; ++t)
                text += " " + std::to_string(t) + " " + std::to_string(t + 1) + " " + std::to_string(t + 2);
            text += " }\n";
        }
        text += "vertices = {";
        for (int v = 0; v < vertices; ++v) {
            const float x = static_cast<float>(v % 50) * 0.1f;
            const float y = static_cast<float>(v / 50) * 0.1f;
            const float z = 0.1f * std::sin(0.1f * static_cast<float>(v + f));
            const float values[9] = {x, y, z, 0.0f, 0.0f, 0.0f, 1.0f, x / 5.0f, y / 4.0f};
            for (float value : values) {
                std::snprintf(number, sizeof(number), " %f", static_cast<double>(value));
                text += number;
            }
        }
        text += " }\nlocatorname = \"top\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 4 0 1 } }\n";
    }
    return text;
}

// A folder of its own holding the generated model and its cache, removed at the end.
class CModelFolder {
public:
    CModelFolder()
        : m_folder(fs::temp_directory_path() / ("animated_model_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(m_folder);
        m_script = (m_folder / "model.mrda").string();
        std::ofstream(m_script, std::ios::binary) << ModelScript(kFrames, kVertices);
        CAnimatedModel model;
        CAnimatedModelCache::ReadScript(model, m_script);
        CAnimatedModelCache::WriteFile(model, m_script + "b");
    }
    ~CModelFolder() { fs::remove_all(m_folder); }
    const std::string& Script() const { return m_script; }

private:
    fs::path m_folder;
    std::string m_script;
};

CModelFolder& Folder() {
    static CModelFolder folder;
    return folder;
}

void BM_ModelFromScript(benchmark::State& state) {
    for (auto _ : state) {
        CAnimatedModel model;
        CAnimatedModelCache::ReadScript(model, Folder().Script());
        benchmark::DoNotOptimize(model.m_frameList.size());
    }
}
BENCHMARK(BM_ModelFromScript)->Unit(benchmark::kMillisecond);

void BM_ModelFromCache(benchmark::State& state) {
    for (auto _ : state) {
        CAnimatedModel model;
        CAnimatedModelCache::ReadFile(Folder().Script() + "b", model);
        benchmark::DoNotOptimize(model.m_frameList.size());
    }
}
BENCHMARK(BM_ModelFromCache)->Unit(benchmark::kMillisecond);

// Swallows the log lines, so that the measured loop writes none.
class CQuietSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

double g_now = 0.0;
double BenchClock() { return g_now; }

// 500 shown instances of ten small models (8 frames of 200 vertices) on the null device, each drawn
// once a frame as the 3D pass draws it.
void BM_AnimatedModelsFrame(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    CSystem::SetInstance(new CWinSystem);
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
    platform::CNullRenderSystem probe;
    settings.DetectAdapter(&probe);
    auto graphics = std::make_unique<CGraphics>(nullptr, settings, new platform::CNullRenderSystem());
    const fs::path folder =
        fs::temp_directory_path() / ("animated_frame_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<std::unique_ptr<CAnimatedType>> types;
    for (int t = 0; t < kTypes; ++t) {
        const std::string path = (folder / ("model" + std::to_string(t) + ".mrda")).string();
        std::ofstream(path, std::ios::binary) << ModelScript(8, 200);
        types.push_back(std::make_unique<CAnimatedType>(graphics.get()));
        types.back()->Read(*TextParser("xFile = \"" + path + "\" }"));
        types.back()->LoadIfPhase(*graphics, 0);
    }
    CAnimatedObject::SetClock(&BenchClock);
    std::vector<std::unique_ptr<CAnimatedObject>> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.emplace_back(
            static_cast<CAnimatedObject*>(types[static_cast<size_t>(i % kTypes)]->CreateObject()));
        objects.back()->Show();
    }
    platform::CRenderDevice* device = graphics->GetDevice();
    size_t draws = 0;
    for (auto _ : state) {
        g_now += 0.016;
        for (const std::unique_ptr<CAnimatedObject>& object : objects)
            object->Draw(graphics.get(), device, object->GetWorldMatrix(), 0.0f, 0, 0);
        state.PauseTiming();
        draws = static_cast<platform::CNullRenderDevice*>(device)->GetDraws().size();
        static_cast<platform::CNullRenderDevice*>(device)->ClearDraws();
        graphics->Present();
        state.ResumeTiming();
    }
    // The draws of the last frame: one per model.
    state.counters["draws"] = static_cast<double>(draws);
    objects.clear();
    types.clear();
    graphics.reset();
    CAnimatedObject::SetClock(nullptr);
    fs::remove_all(folder);
    CSystem::ReleaseInstance();
    SetLogSink(nullptr);
}
BENCHMARK(BM_AnimatedModelsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
