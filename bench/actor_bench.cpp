// The animation kit's speed on a generated actor (20,000 skinned vertices on 20 bones, in two
// sub-meshes) and its three motions (float keys, compressed keys, wavelet), written by
// tools/gen_kit_files.py at build time: loading the actor and the motions from memory, decoding the wavelet
// chunks (MB of decoded samples per second), and one frame of 500 animated instances on one core, each
// updated and its bone palettes filled as skinned drawing needs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitwavelet.h"
#include "brennagardlib/core/log.h"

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

}  // namespace

BENCHMARK_MAIN();
