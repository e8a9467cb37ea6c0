// Throughput of the texture readers and the texture cache over generated files: DDS (DXT1 and DXT5 with
// full mip chains, 1024 x 1024) and TGA (32-bit, plain and run-length): reading into memory images, S3TC
// decoding, and whole loads through the cache onto the null render device, with S3TC kept as blocks
// (a driver that has it) and decoded (one that has not). Figures are in MB of file read per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/textureimage.h"
#include "brennagardlib/platform/nullrenderdevice.h"

namespace {

namespace fs = std::filesystem;

const int32_t SIDE = 1024;

void Put32(std::string& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DDS of SIDE x SIDE in the code ("DXT1", "DXT5") with its full mip chain of random blocks.
std::string MakeDds(const char* fourCc) {
    const int32_t levels = CTextureImage::FullChainLength(SIDE, SIDE, 1);
    std::string data(128, '\0');
    data.replace(0, 4, "DDS ");
    Put32(data, 4, 124);
    Put32(data, 8, 0x21007);
    Put32(data, 12, SIDE);
    Put32(data, 16, SIDE);
    Put32(data, 28, static_cast<uint32_t>(levels));
    Put32(data, 76, 32);
    Put32(data, 80, 0x4);
    data.replace(84, 4, fourCc);
    Put32(data, 108, 0x401008);
    const ETextureImageFormat format =
        std::strcmp(fourCc, "DXT1") == 0 ? ETextureImageFormat::DXT1 : ETextureImageFormat::DXT5;
    size_t bytes = 0;
    for (int32_t level = 0; level < levels; ++level) {
        bytes +=
            CTextureImage::SurfaceSize(format, std::max(1, SIDE >> level), std::max(1, SIDE >> level), 1);
    }
    std::mt19937 random(7);
    for (size_t i = 0; i < bytes; ++i) data.push_back(static_cast<char>(random()));
    return data;
}

// A 32-bit TGA of SIDE x SIDE: random texels, or with `runs` stripes of 64 equal texels as run packets.
std::string MakeTga(bool runs) {
    std::string data(18, '\0');
    data[2] = static_cast<char>(runs ? 10 : 2);
    data[12] = static_cast<char>(SIDE & 0xFF);
    data[13] = static_cast<char>(SIDE >> 8);
    data[14] = static_cast<char>(SIDE & 0xFF);
    data[15] = static_cast<char>(SIDE >> 8);
    data[16] = 32;
    data[17] = 0x28;
    std::mt19937 random(11);
    const size_t texels = static_cast<size_t>(SIDE) * SIDE;
    for (size_t i = 0; i < texels; i += runs ? 64 : 1) {
        if (runs) data.push_back(static_cast<char>(0x80 | 63));
        const uint32_t texel = static_cast<uint32_t>(random());
        for (int c = 0; c < 4; ++c) data.push_back(static_cast<char>(texel >> (8 * c)));
    }
    return data;
}

const std::string& File(int kind) {
    static const std::string files[4] = {MakeDds("DXT1"), MakeDds("DXT5"), MakeTga(false), MakeTga(true)};
    return files[kind];
}
const char* const NAMES[4] = {"dxt1.dds", "dxt5.dds", "plain.tga", "runs.tga"};

void BM_ReadImage(benchmark::State& state) {
    const std::string& file = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTextureImage image;
        std::string error;
        benchmark::DoNotOptimize(
            image.Read(reinterpret_cast<const uint8_t*>(file.data()), file.size(), error));
    }
    state.SetLabel(NAMES[state.range(0)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DecodeS3tc(benchmark::State& state) {
    const std::string& file = File(static_cast<int>(state.range(0)));
    CTextureImage source;
    std::string error;
    source.Read(reinterpret_cast<const uint8_t*>(file.data()), file.size(), error);
    for (auto _ : state) {
        CTextureImage image = source;
        image.DecodeToArgb();
        benchmark::DoNotOptimize(image.GetData().data());
    }
    state.SetLabel(NAMES[state.range(0)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeS3tc)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Loads one file from the disc through the cache and releases it again: reading, decoding where the
// device lacks S3TC, creation and upload of every level. Arguments: the file, S3TC supported.
void BM_LoadThroughCache(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const fs::path directory = fs::temp_directory_path() / "texture_bench";
    fs::create_directories(directory);
    const std::string path = (directory / NAMES[kind]).string();
    std::ofstream(path, std::ios::binary) << File(kind);
    CSystem::SetInstance(new CWinSystem);
    platform::CNullRenderDevice* device = new platform::CNullRenderDevice(platform::SPresentParameters());
    device->SetCompressedTexturesSupported(state.range(1) != 0);
    {
        CTextureHandler handler;
        handler.SetDevice(device);
        for (auto _ : state) {
            const int32_t slot = handler.LoadTexture(path, true, false);
            benchmark::DoNotOptimize(handler.GetTexture(slot));
            handler.ReleaseTexture(slot);
        }
    }
    device->Release();
    CSystem::ReleaseInstance();
    fs::remove_all(directory);
    state.SetLabel(std::string(NAMES[kind]) + (state.range(1) ? ", S3TC" : ", decoded"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(File(kind).size()));
}
BENCHMARK(BM_LoadThroughCache)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
