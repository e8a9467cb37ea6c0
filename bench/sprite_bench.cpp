// Frames a second drawing 2,000 sprites at 1280 x 720.
//
// The sprites are instances of eight sprite types (textures of two to four frames, 32 to 96 pixels
// wide, written into a temporary folder), placed over the screen in a grid and drawn each frame the way
// the GUI pass draws them: one effect technique, then every instance's own draw, which pushes its
// rotation, alpha and colour into its type and draws the type's quad. The bare loop draws the same
// 2,000 quads from one vertex buffer with only the matrix, texture and frame offset set: the cost of the
// quads alone, against which the sprites' overhead is read as a ratio.
//
// Two back ends: the null device (always; the CPU cost of the sprite code and the device interface) and
// OpenGL on the display in DISPLAY (Mesa's software renderer under xvfb-run: the aim is 60 frames a
// second). The OpenGL half is skipped without a display. Run under a virtual display with
//   xvfb-run -a -s "-screen 0 1280x720x24" build-bench/bench/sprite_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchwindow.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int32_t kSprites = 2000;
constexpr int32_t kTypes = 8;
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// A 32-bit DDS of the size whose texels shade with their position, opaque.
std::string ArgbDds(int32_t width, int32_t height) {
    std::string data(128, '\0');
    const auto put = [&data](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    data.replace(0, 4, "DDS ");
    put(4, 124);
    put(8, 0x1007);
    put(12, static_cast<uint32_t>(height));
    put(16, static_cast<uint32_t>(width));
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(104, 0xFF000000u);
    put(108, 0x1000);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            data += static_cast<char>(x * 4);
            data += static_cast<char>(y * 4);
            data += static_cast<char>(128);
            data += static_cast<char>(255);
        }
    }
    return data;
}

// Keeps the engine's error lines, so that a skipped run can say why.
class CErrorSink : public CLogSink {
public:
    void Write(uint32_t category, const std::string&, int32_t, const std::string& text) override {
        if (category == LOGCAT_BRENNAGARD_ERROR) m_errors += text;
    }
    std::string m_errors;
};

// The graphics object, the sprite types and their 2,000 instances.
class CSpriteWorld {
public:
    // Over the null back end (window null) or OpenGL on the window.
    explicit CSpriteWorld(WindowHandle window) {
        m_directory = fs::temp_directory_path() / ("sprite_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_directory);
        CSystem::SetInstance(new CWinSystem);
        // The settings keep heights from 768: the sprites' projection is made for the chosen mode, while
        // the window (and so the back buffer) is 1280 x 720.
        m_settings.Read(*TextParser("size={ x=1280 y=1024 } fullScreen=no vsync=no"));
        CRenderSystem* system = window != nullptr ? CreateRenderSystem(ERenderBackend::OpenGl)
                                                  : static_cast<CRenderSystem*>(new CNullRenderSystem());
        if (system == nullptr) return;
        m_settings.DetectAdapter(system);
        m_graphics = std::make_unique<CGraphics>(window, m_settings, system);
        if (!m_graphics->HasDevice()) return;
        const std::string effect = std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/buttonstate.fx";
        for (int32_t t = 0; t < kTypes; ++t) {
            const int32_t frames = 2 + t % 3;
            const int32_t side = 32 + 8 * t;
            const fs::path file = m_directory / ("sprite" + std::to_string(t) + ".dds");
            std::ofstream(file, std::ios::binary) << ArgbDds(side * frames, side);
            auto type = std::make_unique<CSpriteType>(m_graphics.get());
            type->Read(*TextParser("name = \"GFX_bench" + std::to_string(t) + "\" textureFile = \"" +
                                   file.string() + "\" effectFile = \"" + effect +
                                   "\" noOfFrames = " + std::to_string(frames) + " }"));
            type->LoadIfPhase(*m_graphics, 0);
            m_types.push_back(std::move(type));
        }
        for (int32_t i = 0; i < kSprites; ++i) {
            CSpriteType& type = *m_types[static_cast<size_t>(i % kTypes)];
            std::unique_ptr<CSpriteObject> sprite(
                static_cast<CSpriteObject*>(type.CreateObject((uint32_t(kHeight) << 16) | uint32_t(kWidth))));
            sprite->SetPosition(CPoint((i * 37) % (kWidth - 96), (i * 53) % (kHeight - 96)));
            sprite->Show();
            const CPoint position((i * 37) % (kWidth - 96), (i * 53) % (kHeight - 96));
            sprite->SetPosition(position);
            // The world row as the 2D walk leaves it: the top-left corner in pixels as (x, -y).
            sprite->SetWorldMatrix(CMatrix44::Translation(static_cast<float>(position.m_x),
                                                          -static_cast<float>(position.m_y), -1.0f));
            sprite->SetFrame(static_cast<int16_t>(1 + i % 2));
            m_sprites.push_back(std::move(sprite));
        }
        m_effect = m_types.front()->GetEffect();
        BuildBareQuads();
    }
    ~CSpriteWorld() {
        m_sprites.clear();
        m_types.clear();
        if (m_bareQuads != nullptr) m_bareQuads->Release();
        m_graphics.reset();
        CSystem::ReleaseInstance();
        fs::remove_all(m_directory);
    }

    bool IsReady() const { return m_graphics != nullptr && m_graphics->HasDevice() && m_effect != nullptr; }

    // One frame of the sprites.
    void DrawSprites() {
        BeginFrame();
        for (const std::unique_ptr<CSpriteObject>& sprite : m_sprites) {
            sprite->Draw(m_graphics.get(), m_graphics->GetDevice(), sprite->GetWorldMatrix(), 0.0f, 1, 0);
        }
        EndFrame();
    }

    // One frame of the same quads without the sprite code.
    void DrawBare() {
        BeginFrame();
        CRenderDevice* device = m_graphics->GetDevice();
        device->SetFVF(FVF_XYZ | FVF_TEX1);
        device->SetStreamSource(0, m_bareQuads, 0, sizeof(CSpriteType::SVertex));
        for (int32_t i = 0; i < kSprites; ++i) {
            const CSpriteType& type = *m_types[static_cast<size_t>(i % kTypes)];
            const CMatrix44 matrix = m_sprites[static_cast<size_t>(i)]->GetLocalMatrix() * m_projection;
            m_effect->SetMatrix("WorldViewProjectionMatrix", matrix.Data());
            m_effect->SetTexture("tex0", type.GetTexture());
            m_effect->SetFloat("vXOffset", 0.0f);
            m_effect->CommitChanges();
            device->DrawPrimitive(PT_TRIANGLESTRIP, static_cast<uint32_t>(i * 4), 2);
        }
        EndFrame();
    }

private:
    void BeginFrame() {
        m_graphics->BeginScene(true);
        m_effect->SetTechnique("up");
        uint32_t passes = 0;
        m_effect->Begin(&passes, 0);
        m_effect->BeginPass(0);
    }
    void EndFrame() {
        m_effect->EndPass();
        m_effect->End();
        m_graphics->EndScene();
        m_graphics->Present();
    }
    // The sprites' first frames as quads in one buffer, four vertices each.
    void BuildBareQuads() {
        const float scale = 1.0f;
        MatrixOrthoRH(m_projection, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 1.0f);
        CRenderDevice* device = m_graphics->GetDevice();
        const uint32_t bytes = kSprites * 4 * sizeof(CSpriteType::SVertex);
        if (RenderFailed(device->CreateVertexBuffer(bytes, USAGE_WRITEONLY, FVF_XYZ | FVF_TEX1, POOL_MANAGED,
                                                    &m_bareQuads))) {
            m_bareQuads = nullptr;
            return;
        }
        void* data = nullptr;
        m_bareQuads->Lock(0, 0, &data, 0);
        auto* vertices = static_cast<CSpriteType::SVertex*>(data);
        for (int32_t i = 0; i < kSprites; ++i) {
            const CSpriteType& type = *m_types[static_cast<size_t>(i % kTypes)];
            const float w = static_cast<float>(type.GetTextureWidth()) / type.GetFrameCount() * scale;
            const float h = static_cast<float>(type.GetTextureHeight()) * scale;
            const float du = 1.0f / type.GetFrameCount();
            CSpriteType::SVertex* quad = vertices + i * 4;
            quad[0] = {-0.5f, -0.5f, 1.0f, 0.0f, 1.0f};
            quad[1] = {-0.5f, h - 0.5f, 1.0f, 0.0f, 0.0f};
            quad[2] = {w - 0.5f, -0.5f, 1.0f, du, 1.0f};
            quad[3] = {w - 0.5f, h - 0.5f, 1.0f, du, 0.0f};
        }
        m_bareQuads->Unlock();
    }

    fs::path m_directory;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::vector<std::unique_ptr<CSpriteType>> m_types;
    std::vector<std::unique_ptr<CSpriteObject>> m_sprites;
    CRenderEffect* m_effect = nullptr;
    CRenderVertexBuffer* m_bareQuads = nullptr;
    CMatrix44 m_projection;
};

// The display window of the OpenGL half; null (and the half skipped) without a display.
WindowHandle OpenWindow() { return benchwindow::Open("Sprite bench", kWidth, kHeight); }

void RunFrames(benchmark::State& state, bool openGl, bool bare) {
    WindowHandle window = nullptr;
    if (openGl) {
        window = OpenWindow();
        if (window == nullptr) {
            state.SkipWithError("no display: run under xvfb-run for the OpenGL figures");
            return;
        }
    }
    CErrorSink* sink = new CErrorSink;
    SetLogSink(sink);
    CSpriteWorld world(window);
    if (!world.IsReady()) {
        const std::string reason = "no device or no sprite effect: " + sink->m_errors;
        SetLogSink(nullptr);
        state.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : state) {
        if (bare) {
            world.DrawBare();
        } else {
            world.DrawSprites();
        }
    }
    SetLogSink(nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sprites"] = kSprites;
}

void BM_SpritesNull(benchmark::State& state) { RunFrames(state, false, false); }
void BM_BareQuadsNull(benchmark::State& state) { RunFrames(state, false, true); }
void BM_SpritesOpenGl(benchmark::State& state) { RunFrames(state, true, false); }
void BM_BareQuadsOpenGl(benchmark::State& state) { RunFrames(state, true, true); }

BENCHMARK(BM_SpritesNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuadsNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareQuadsOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
