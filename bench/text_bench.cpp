// Texts a frame: the layout and drawing of a bitmap font, and text sprites.
//
// On the null device (the CPU cost of the font code and the device interface): 100 texts of 100 glyphs
// laid out and drawn each frame with no cache hits (each frame moves them by a pixel, which changes their
// cache keys), and the same texts drawn from the cache (40 of them, the cache's size). On OpenGL on the
// display in DISPLAY (Mesa's software renderer under xvfb-run; skipped without a display): 200 text
// sprites of the sample world's font on its panel background drawn each frame. The font is the sample
// world's "akitsu_body" (data/gfx/fonts/). Run under a virtual display with
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/text_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchwindow.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/textspriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kTexts = 100;
constexpr int32_t kSprites = 200;

// Drops the engine's log lines.
class CQuietSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

// A text of 100 glyphs (no spaces wider than a line): words of the sample world.
std::string Text(int32_t i) {
    static const char* const WORDS[] = {"Akitsu", "harbour", "castle", "rice",
                                        "levy",   "clan",    "daimyo", "isle"};
    std::string text;
    while (text.size() < 110) text += std::string(WORDS[(i + text.size()) % 8]) + " ";
    return text.substr(0, 100);
}

// The graphics object in the data folder with the sample fonts and a text sprite type.
class CTextWorld {
public:
    explicit CTextWorld(WindowHandle window) {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        CSystem::SetInstance(new CWinSystem);
        m_settings.Read(*TextParser("size={ x=1280 y=1024 } fullScreen=no vsync=no"));
        CRenderSystem* system = window != nullptr ? CreateRenderSystem(ERenderBackend::OpenGl)
                                                  : static_cast<CRenderSystem*>(new CNullRenderSystem());
        if (system == nullptr) return;
        m_settings.DetectAdapter(system);
        m_graphics = std::make_unique<CGraphics>(window, m_settings, system);
        if (!m_graphics->HasDevice()) return;
        m_graphics->ReadGfxFile("interface/sample_sprites.gfx");
        m_graphics->ReadGfxFile("interface/sample_text.gfx");
        m_graphics->LoadAllTypes();
        m_font = dynamic_cast<CBitmapFont*>(m_graphics->GetFont("akitsu_body"));
    }
    ~CTextWorld() {
        m_sprites.clear();
        m_graphics.reset();
        CSystem::ReleaseInstance();
        std::filesystem::current_path(m_previous);
    }
    bool IsReady() const { return m_font != nullptr && m_font->GetGlyph('A') != nullptr; }

    // One frame of the texts, moved by the offset.
    void DrawTexts(int32_t count, int32_t offset) {
        m_graphics->BeginScene(true);
        m_graphics->Begin2D();
        for (int32_t i = 0; i < count; ++i) {
            STextDrawRequest request;
            request.text = m_texts[static_cast<size_t>(i)];
            request.x = 10 + offset;
            request.y = 7 * i;
            request.width = 1200;
            m_font->DrawText(request);
        }
        m_graphics->EndScene();
        m_graphics->Present();
    }
    void MakeSprites() {
        for (int32_t i = 0; i < kSprites; ++i) {
            CSceneObject2D* object =
                m_graphics->CreateSpriteObject("GFX_sample_text_panel", nullptr, false, std::string());
            auto* sprite = static_cast<CTextSpriteObject*>(object);
            sprite->Show();
            sprite->RenderTextBox(m_graphics.get(), "Castle " + std::to_string(i), "akitsu_body",
                                  std::string(), 0, 0, 6, 4, 2, false);
            sprite->SetPosition(CPoint((i * 61) % (kWidth - 128), (i * 29) % (kHeight - 40)));
            m_sprites.push_back(sprite);
        }
    }
    void DrawSprites() {
        m_graphics->RenderGui(true);
        m_graphics->Present();
    }
    std::vector<std::string> m_texts;

private:
    std::filesystem::path m_previous;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    CBitmapFont* m_font = nullptr;
    std::vector<CTextSpriteObject*> m_sprites;
};

WindowHandle OpenWindow() { return benchwindow::Open("Text bench", kWidth, kHeight); }

void RunTexts(benchmark::State& state, bool cached) {
    SetLogSink(new CQuietSink);
    CTextWorld world(nullptr);
    if (!world.IsReady()) {
        SetLogSink(nullptr);
        state.SkipWithError("the sample font did not load");
        return;
    }
    for (int32_t i = 0; i < kTexts; ++i) world.m_texts.push_back(Text(i));
    const int32_t count = cached ? CBitmapFont::CACHE_SIZE : kTexts;
    int32_t frame = 0;
    for (auto _ : state) world.DrawTexts(count, cached ? 0 : (frame++ % 500));
    SetLogSink(nullptr);
    state.counters["glyphs"] = static_cast<double>(count) * 100.0;
}

void BM_TextsNoCacheNull(benchmark::State& state) { RunTexts(state, false); }
void BM_TextsCachedNull(benchmark::State& state) { RunTexts(state, true); }

void BM_TextSpritesOpenGl(benchmark::State& state) {
    WindowHandle window = OpenWindow();
    if (window == nullptr) {
        state.SkipWithError("no display: run under xvfb-run for the OpenGL figures");
        return;
    }
    SetLogSink(new CQuietSink);
    CTextWorld world(window);
    if (!world.IsReady()) {
        SetLogSink(nullptr);
        state.SkipWithError("no device or no sample font");
        return;
    }
    world.MakeSprites();
    for (auto _ : state) world.DrawSprites();
    SetLogSink(nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sprites"] = kSprites;
}

BENCHMARK(BM_TextsNoCacheNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextsCachedNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSpritesOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
