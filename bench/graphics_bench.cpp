// Benchmarks of the graphics engine's per-frame work on the CPU.
//
// Part one, the 3D scene: a scene of 10,000 nodes (100 groups of 100, each node turned and placed in its
// group, each group turned and placed in the scene) seen through a perspective camera. Per frame the world
// matrices of the whole tree are recomputed and every node's box, a unit cube around its world position,
// is tested against the camera's frustum. The aim is under 1 ms a frame on one core; the figures are
// nanoseconds per frame and per node.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/scene.h"

namespace {

constexpr int32_t kGroups = 100;
constexpr int32_t kNodesPerGroup = 100;

// The scene of the benchmark: the groups are owned by the scene, their nodes hang under them.
struct SBenchScene {
    CScene scene;
    std::vector<CSceneObject3D*> nodes;
    CCamera camera{false, 0.8f, 16.0f / 9.0f, 1.0f, 400.0f};

    SBenchScene() {
        nodes.reserve(kGroups * kNodesPerGroup);
        for (int32_t g = 0; g < kGroups; ++g) {
            auto* group = new CSceneObject3D();
            scene.Add(group);
            group->SetTransform(0.0f, 0.05f * g, 0.0f,
                                CVector3((g % 10) * 40.0f - 200.0f, 0.0f, (g / 10) * 40.0f));
            for (int32_t n = 0; n < kNodesPerGroup; ++n) {
                auto* node = new CSceneObject3D();
                node->AttachTo(group);
                node->SetTransform(0.0f, 0.1f * n, 0.0f, CVector3((n % 10) * 3.0f, 0.0f, (n / 10) * 3.0f));
                nodes.push_back(node);
            }
        }
        camera.SetEye(CVector3(0.0f, 60.0f, -80.0f));
        camera.SetTarget(CVector3(0.0f, 0.0f, 150.0f));
        camera.UpdateViewProjection();
        camera.UpdateFrustum();
    }
    // The scene holds and deletes the groups only; the nodes go first.
    ~SBenchScene() {
        for (CSceneObject3D* node : nodes) delete node;
    }

    // Tests every node's box against the frustum; answers how many are not outside.
    int32_t Cull() const {
        int32_t visible = 0;
        for (const CSceneObject3D* node : nodes) {
            const CMatrix44& world = node->GetWorldMatrix();
            const float x = world.m[3][0], y = world.m[3][1], z = world.m[3][2];
            const float box[6] = {x - 1.0f, y - 1.0f, z - 1.0f, x + 1.0f, y + 1.0f, z + 1.0f};
            if (camera.TestBox(box) != CCamera::BOX_OUTSIDE) ++visible;
        }
        return visible;
    }
};

void BM_SceneWorldMatrices(benchmark::State& state) {
    SBenchScene bench;
    for (auto _ : state) {
        bench.scene.Update();
        benchmark::DoNotOptimize(bench.nodes.back()->GetWorldMatrix());
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bench.nodes.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneWorldMatrices)->Unit(benchmark::kMicrosecond);

void BM_SceneTestBox(benchmark::State& state) {
    SBenchScene bench;
    bench.scene.Update();
    int32_t visible = 0;
    for (auto _ : state) {
        visible = bench.Cull();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
}
BENCHMARK(BM_SceneTestBox)->Unit(benchmark::kMicrosecond);

// One whole frame: move the camera a little, rebuild its matrices and frustum, update and cull.
void BM_SceneFrame(benchmark::State& state) {
    SBenchScene bench;
    int32_t frame = 0;
    int32_t visible = 0;
    for (auto _ : state) {
        bench.camera.Orbit(0.002f * (frame++ % 100), 0.0f);
        bench.camera.UpdateViewProjection();
        bench.camera.UpdateFrustum();
        bench.scene.Update();
        visible = bench.Cull();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
