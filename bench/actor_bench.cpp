// The animation kit's speed on a generated actor (20,000 skinned vertices on 20 bones, in two
// sub-meshes) and its three motions (float keys, compressed keys, wavelet), written by
// tools/gen_kit_files.py at build time: loading the actor and the motions from memory, decoding the wavelet
// chunks (MB of decoded samples per second), one frame of 500 animated instances on one core, each
// updated and its bone palettes filled as skinned drawing needs them, and one whole frame of 500 animated
// actors of an actor type, moved on by the kit and drawn in their batch, on the null back end and on
// OpenGL (Mesa under xvfb-run at 1280x720).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchwindow.h"
#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitwavelet.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/parser.h"
#include "source/application/actorupdatecallback.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/support/scriptmemoryio.h"

namespace {

const char* const MOTIONS[] = {"bench_float.xsm", "bench_compressed.xsm", "bench_wavelet.xsm"};

std::vector<uint8_t> ReadBenchFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!KitReadFile(std::string(KIT_BENCH_DIR) + "/" + name, bytes)) std::abort();
    return bytes;
}

// Loads the actor and the three motions, each from its file's bytes, as a type's first load does.
void BM_LoadActorAndMotions(benchmark::State& state) {
    const std::vector<uint8_t> actorBytes = ReadBenchFile("bench.xac");
    std::vector<std::vector<uint8_t>> motionBytes;
    for (const char* name : MOTIONS) motionBytes.push_back(ReadBenchFile(name));
    for (auto _ : state) {
        CKitImporter importer;
        std::unique_ptr<CKitActor> actor = importer.LoadActorFromMemory(actorBytes.data(), actorBytes.size());
        if (!actor || actor->GetMesh(0, 0)->GetVertexCount() != 20000) state.SkipWithError("no actor");
        for (const std::vector<uint8_t>& bytes : motionBytes) {
            if (!importer.LoadMotionFromMemory(bytes.data(), bytes.size())) state.SkipWithError("no motion");
        }
        benchmark::DoNotOptimize(actor.get());
    }
}
BENCHMARK(BM_LoadActorAndMotions)->Unit(benchmark::kMillisecond);

// Decodes every wavelet chunk of the wavelet motion: Huffman blocks, dequantisation, inverse transforms.
void BM_DecodeWaveletChunks(benchmark::State& state) {
    const std::vector<uint8_t> bytes = ReadBenchFile("bench_wavelet.xsm");
    CKitImporter importer;
    std::unique_ptr<CKitMotion> motion = importer.LoadMotionFromMemory(bytes.data(), bytes.size());
    if (!motion || !motion->IsWavelet()) {
        state.SkipWithError("no wavelet motion");
        return;
    }
    const SKitWaveletInfo& info = *motion->m_wavelet;
    SKitDecodedChunk decoded;
    for (auto _ : state) {
        for (const SKitWaveletChunk& chunk : info.m_chunks) {
            KitDecodeWaveletChunk(info, chunk, decoded);
            benchmark::DoNotOptimize(decoded.m_rotations.data());
        }
    }
    const int64_t perPass = static_cast<int64_t>(info.m_chunks.size()) *
                            (info.m_rotationSize + info.m_positionSize + info.m_scaleSize);
    state.SetBytesProcessed(state.iterations() * perPass);
    state.counters["chunks"] = static_cast<double>(info.m_chunks.size());
}
BENCHMARK(BM_DecodeWaveletChunks)->Unit(benchmark::kMillisecond);

// One frame of 500 animated instances playing the three motions in turn: each is moved on by a
// sixtieth of a second and fills the bone palette of every sub-mesh.
void BM_Update500Actors(benchmark::State& state) {
    SetLogSink(nullptr);
    const std::vector<uint8_t> actorBytes = ReadBenchFile("bench.xac");
    CKitImporter importer;
    std::unique_ptr<CKitActor> actor = importer.LoadActorFromMemory(actorBytes.data(), actorBytes.size());
    std::vector<CKitMotion*> motions;
    for (const char* name : MOTIONS)
        motions.push_back(importer.LoadMotion(std::string(KIT_BENCH_DIR) + "/" + name));
    if (!actor || motions[0] == nullptr || motions[1] == nullptr || motions[2] == nullptr) {
        state.SkipWithError("no actor or motions");
        return;
    }
    const std::vector<SKitSubMesh>& subMeshes = actor->GetMesh(0, 0)->GetSubMeshes();
    std::vector<std::unique_ptr<CKitActorInstance>> instances;
    for (int i = 0; i < 500; ++i) {
        instances.push_back(std::make_unique<CKitActorInstance>(*actor));
        instances.back()->SetWorldTransform({float(i % 25), 0, float(i / 25)}, SKitQuat{}, {1, 1, 1});
        instances.back()->StartMotion(motions[i % 3], 1.0f);
        instances.back()->Update(0.01f * i);
    }
    std::vector<float> palette(64 * 16);
    for (auto _ : state) {
        for (const std::unique_ptr<CKitActorInstance>& instance : instances) {
            instance->Update(1.0f / 60.0f);
            for (const SKitSubMesh& sub : subMeshes) {
                instance->FillBonePalette(sub.m_bones, palette.data());
                benchmark::DoNotOptimize(palette.data());
            }
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Update500Actors)->Unit(benchmark::kMillisecond);

// The generated actor as a type of the game's graphics object with 500 animated instances in a 25 x 20
// grid, each playing one of the three motions, under a camera that sees them all.
struct SActorFrame {
    CGraphicsSettings settings;
    std::unique_ptr<CGameGraphics> graphics;
    std::unique_ptr<CEMFXActorType> type;
    std::vector<std::unique_ptr<CEMFXAnimatedActorObject>> actors;
    CViewport* viewport = nullptr;
    CScene scene;

    // The generated 20,000-vertex actor, or the sample world's soldier (a map figure's size).
    SActorFrame(platform::SWindow* window, platform::CRenderSystem* system, bool sample) {
        static bool systemSet = false;
        if (!systemSet) CSystem::SetInstance(new CWinSystem);
        systemSet = true;
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
        graphics = std::make_unique<CGameGraphics>(window, settings, system);
        if (!graphics->HasDevice()) return;
        type = std::make_unique<CEMFXActorType>(graphics.get());
        const std::string dir =
            sample ? BRENNAGARD_SOURCE_DIR "/data/gfx/models/" : std::string(KIT_BENCH_DIR) + "/";
        std::string text = "name = \"bench\" scale = 1 actorfile = \"" + dir +
                           (sample ? "soldier" : "bench") +
                           ".xac\" effectFile = \"" BRENNAGARD_SOURCE_DIR "/data/gfx/FX/avatarskinned.fx\"";
        const char* const names[] = {"idle", "move", "attack"};
        for (int i = 0; i < 3; ++i)
            text += std::string(" ") + names[i] + " = \"" + dir +
                    (sample ? names[i] + std::string(".xsm") : MOTIONS[i]) + "\"";
        type->Read(*TextParser(text + " }"));
        type->LoadIfPhase(*graphics, 0);
        if (type->GetBindings().empty()) return;
        KitStart(nullptr);
        KitGetActorManager()->SetCallBack(std::make_unique<CActorUpdateCallBack>());
        for (int i = 0; i < 500; ++i) {
            actors.emplace_back(dynamic_cast<CEMFXAnimatedActorObject*>(type->CreateObject()));
            CEMFXAnimatedActorObject& actor = *actors.back();
            CMatrix44 world;
            world.m[3][0] = 4.0f * static_cast<float>(i % 25) - 48.0f;
            world.m[3][2] = 4.0f * static_cast<float>(i / 25) - 38.0f;
            actor.SetWorldMatrix(world);
            actor.SetAnimation(names[i % 3], 0);
            actor.Show();
        }
        viewport =
            graphics->CreateViewport(0, 1280u | (720u << 16), CVector3(0, 90, -90), CVector3(),
                                     CVector3(0, 1, 0), 0, 0.8f, 1280.0f / 720.0f, 1.0f, 1000.0f, true);
        viewport->GetCamera().UpdateViewProjection();
        viewport->GetCamera().UpdateFrustum();
    }
    ~SActorFrame() {
        actors.clear();
        KitStop();
        if (viewport != nullptr) graphics->DestroyViewport(viewport);
        type.reset();
        graphics.reset();
    }
    bool Ready() const { return viewport != nullptr && actors.size() == 500; }

    // The map's frame: the kit moves every actor on, the visible ones queue in their batch, the 3D pass
    // draws the batch.
    void Frame() {
        KitGetActorManager()->Update(1.0f / 60.0f);
        ClearAnimatedActorBatches(*graphics);
        for (const auto& actor : actors)
            if (actor->CheckInView(&viewport->GetCamera())) actor->QueueForBatch();
        graphics->BeginScene(true);
        graphics->DrawScene3D(viewport, &scene);
        graphics->EndScene();
        graphics->Present();
    }
};

void RunActorFrames(benchmark::State& state, platform::SWindow* window, platform::CRenderSystem* system) {
    SetLogSink(nullptr);
    SActorFrame frame(window, system, state.range(0) != 0);
    if (!frame.Ready()) {
        state.SkipWithError("no device, actor type or instances");
        return;
    }
    // The null device records its draws: counted for one frame, and dropped every frame so that the
    // record does not grow.
    auto* null = dynamic_cast<platform::CNullRenderDevice*>(frame.graphics->GetDevice());
    if (null != nullptr) null->ClearDraws();
    frame.Frame();
    state.counters["draws_per_frame"] = null != nullptr ? static_cast<double>(null->GetDraws().size()) : 0.0;
    for (auto _ : state) {
        frame.Frame();
        if (null != nullptr) null->ClearDraws();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 500 animated actors moved on and drawn, on the null back end.
void BM_UpdateAndDraw500ActorsNull(benchmark::State& state) {
    RunActorFrames(state, nullptr, platform::CreateRenderSystem(platform::ERenderBackend::Null));
}
// Argument 0: the generated 20,000-vertex actor; 1: the sample soldier.
BENCHMARK(BM_UpdateAndDraw500ActorsNull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same on OpenGL at 1280x720; skipped without a display.
void BM_UpdateAndDraw500ActorsOpenGl(benchmark::State& state) {
    platform::WindowHandle window = benchwindow::Open("ActorBench", 1280, 720);
    if (window == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    RunActorFrames(state, window, platform::CreateRenderSystem(platform::ERenderBackend::OpenGl));
}
BENCHMARK(BM_UpdateAndDraw500ActorsOpenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
