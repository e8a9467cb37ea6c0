// Sound: 64 voices mixed into 10 ms of 48 kHz stereo, and 500 sound definitions read with their files;
// and one loading frame of the sample world (picture, step text and tip windows) on OpenGL at 1280x720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchwindow.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/sdlsoundsystem.h"
#include "brennagardlib/core/sounddatabase.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/soundmixer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/application/loadingscreen.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/wavefiles.h"

namespace {

std::shared_ptr<platform::SWaveData> Tone(uint16_t channels, size_t frames, uint32_t rate) {
    auto wave = std::make_shared<platform::SWaveData>();
    wave->m_channels = channels;
    wave->m_sampleRate = rate;
    wave->m_frames = frames;
    for (size_t i = 0; i < frames * channels; ++i)
        wave->m_samples.push_back(static_cast<int16_t>(8000.0 * std::sin(0.05 * static_cast<double>(i))));
    return wave;
}

// 64 looping voices at different volumes and pans, one of them resampled, mixed 10 ms at a time.
void BM_Mix64Voices(benchmark::State& state) {
    platform::CSoundMixer mixer(48000);
    const auto mono = Tone(1, 48000, 48000);
    const auto stereo = Tone(2, 48000, 48000);
    for (int v = 0; v < 64; ++v) {
        const int voice = mixer.CreateVoice(v % 2 ? stereo : mono);
        mixer.SetAttenuation(voice, -(v * 100));
        mixer.SetPan(voice, (v - 32) * 250);
        if (v == 7) mixer.SetFrequency(voice, 22050);
        mixer.Play(voice, true);
    }
    std::vector<int16_t> out(2 * 480);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        mixer.MixInto(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix64Voices)->Unit(benchmark::kMicrosecond);

// 500 definitions, each with its own wave file of 0.2 s: parsing, reading the files, registering.
void BM_Read500Definitions(benchmark::State& state) {
    CTempFolder folder("sound_bench");
    std::string text;
    for (int f = 0; f < 500; ++f)
        folder.Write("s" + std::to_string(f) + ".wav",
                     MakeWaveBytes(std::vector<int16_t>(2205, 1000), 1, 11025));
    for (int i = 0; i < 500; ++i)
        text += "sound_" + std::to_string(i) + " = { file = \"" +
                folder.Path("s" + std::to_string(i) + ".wav") + "\" volume = 80 pan = 100 pitch = 11025 }\n";
    const std::string path = folder.Path("sound.sfx");
    std::ofstream(path) << text;
    for (auto _ : state) {
        state.PauseTiming();
        CSoundDatabase::Clear();
        auto* system = new CSdlSoundSystem(CSdlSoundSystem::OUTPUT_MANUAL);
        CSoundSystem::SetInstance(system);
        state.ResumeTiming();
        CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
        system->ReadSounds(parser);
        benchmark::DoNotOptimize(system->GetSlotCount());
        // A read that loads nothing measures nothing.
        if (system->GetSlotCount() != 500) state.SkipWithError("not every sound was loaded");
    }
    CSoundSystem::SetInstance(new CSilentSoundSystem);
}
BENCHMARK(BM_Read500Definitions)->Unit(benchmark::kMillisecond);

// One loading frame as the start-up draws it: the sample world's picture, the step text and the tip in
// their windows, presented. Needs a display (xvfb-run).
void BM_LoadingFrameOpenGl(benchmark::State& state) {
    platform::WindowHandle window = benchwindow::Open("LoadingBench", 1280, 720);
    if (window == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
    CSystem::SetInstance(new CWinSystem);
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no vsync=no"));
        CGameGraphics graphics(window, settings,
                               platform::CreateRenderSystem(platform::ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != platform::ERenderBackend::OpenGl) {
            state.SkipWithError("no OpenGL 3.3 core device");
        } else {
            graphics.ReadGfxFile("interface/sample_sprites.gfx");
            graphics.ReadGfxFile("interface/sample_portraits.gfx");
            graphics.LoadAllTypes();
            CGui gui(&graphics);
            gui.GetTypeRegistry().ReadFile("interface/loading.gui");
            gui.ResolveTypes();
            CreateLoadingScreen(graphics, gui);
            SetLoadingTip("A clan whose lord is honoured keeps its vassals loyal");
            for (auto _ : state) ShowLoadingProgress(graphics, "Reading the provinces", false);
            ForgetLoadingScreen();
        }
    }
    CSystem::ReleaseInstance();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadingFrameOpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
