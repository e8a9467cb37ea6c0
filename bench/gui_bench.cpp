// The GUI's cost with a big window: building a window of 500 buttons from its ".gui" text, and routing
// 100,000 mouse moves over it through the GUI's frame on the null device.
//
// Build: the window type is read from text, resolved and built with its background and buttons (each
// button its sprite, pick target and tooltip clock); the GUI is then deleted with everything in it. The
// aim is under 10 ms. Moves: the cursor walks over the 25 x 20 grid of buttons, one move a frame; each
// frame is the GUI's Update (deleting, picking, hover, the buttons' updates), with the GUI pass (which
// finds the nodes under the point the next pick uses) every frame or every 64th. The aim is under 2 s
// for the 100,000 moves.
//
// Texts, in the fixed-width test font (8 pixels a character): wrapping a 10,000-character text into a
// 320-pixel box (aim under 1 ms); typing 200 characters into a focused edit box, one character record a
// frame through the GUI's Update (aim under 5 ms); new texts in 1,000 instant text boxes of a window
// (aim under 2 ms).
//
// Lists: building a list box of 10,000 entries (each entry a window of two buttons); scrolling it one
// wheel notch (one entry) a frame through the GUI's Update, aim under 1 ms a frame. Measured on one
// core of a loaded 8-core machine: building 456 ms (30,000 elements); a scrolled frame 0.72 ms, 1.35 ms
// with the GUI pass every frame.
// Run with: build-bench/bench/gui_bench --benchmark_filter=. (one core).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/session/inputevent.h"
#include "tests/support/fixedwidthfont.h"
#include "tests/support/scriptmemoryio.h"

namespace {

constexpr int32_t kColumns = 25;
constexpr int32_t kRows = 20;
constexpr int32_t kCell = 40;
constexpr int32_t kMoves = 100000;

// A node hit inside its default size, drawing nothing (the cost measured is the GUI's, not the quads').
class CBenchNode : public CSceneObject2D {
public:
    CBenchNode(uint32_t reference, int16_t size) : CSceneObject2D(reference) { SetDefaultSize(size, size); }
    void Draw(CGraphics*, platform::CRenderDevice*, const CMatrix44&, float, int32_t, int32_t) override {}
};

class CBenchSpriteType : public CGfx2DType {
public:
    CBenchSpriteType(const std::string& name, int16_t size) : m_size(size) { SetName(name); }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    CSceneObject2D* CreateObject(uint32_t reference) override { return new CBenchNode(reference, m_size); }

private:
    int16_t m_size;
};

// Drops the log lines (the tooltip boxes' types are not defined).
class CQuietSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

class CBenchMouse : public CNullMouse {
public:
    CPoint GetPosition() override { return m_position; }
    int32_t GetWheelDelta() override { return m_wheel; }
    CPoint m_position;
    int32_t m_wheel = 0;
};

// The ".gui" text of a 1000 x 800 window of 500 buttons of 32 x 32 in a grid of 40-pixel cells.
std::string BigWindowText() {
    std::ostringstream text;
    text << "guitypes = { windowType = { name = \"big\" size = { x = 1000 y = 800 } background = \"bg\"\n"
         << "guiButtonType = { name = \"bg\" spriteType = \"GFX_bench_panel\" }\n";
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            text << "guiButtonType = { name = \"Button_" << row << "_" << column << "\" spriteType = "
                 << "\"GFX_bench_button\" position = { x = " << column * kCell << " y = " << row * kCell
                 << " } tooltip = \"tip\" tooltipText = \"TIP\" }\n";
        }
    }
    text << "} }";
    return text.str();
}

struct SBenchGui {
    SBenchGui() {
        settings.Read(*TextParser("size={ x=1024 y=1024 } fullScreen=no"));
        platform::CNullRenderSystem probed;
        settings.DetectAdapter(&probed);
        graphics = std::make_unique<CGraphics>(nullptr, settings, new platform::CNullRenderSystem());
        graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<CBenchSpriteType>("GFX_bench_button", 32));
        graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<CBenchSpriteType>("GFX_bench_panel", 1));
    }
    CGraphicsSettings settings;
    std::unique_ptr<CGraphics> graphics;
};

void BM_BuildWindowOf500Buttons(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    const std::string text = BigWindowText();
    for (auto _ : state) {
        CGui gui(bench.graphics.get());
        gui.GetTypeRegistry().ReadFile(*TextParser(text, "bench.gui"));
        gui.ResolveTypes();
        CFixedWindow* window = gui.CreateTopWindow("big");
        benchmark::DoNotOptimize(window);
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_BuildWindowOf500Buttons)->Unit(benchmark::kMillisecond);

void BM_RouteMouseMovesOverTheWindow(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    CGui gui(bench.graphics.get());
    gui.GetTypeRegistry().ReadFile(*TextParser(BigWindowText(), "bench.gui"));
    gui.ResolveTypes();
    CFixedWindow* window = gui.CreateTopWindow("big");
    window->Show();
    CBenchMouse mouse;
    CNullKeyboard keyboard;
    CGuiEventQueue queue;
    // Argument 1: every frame also runs the GUI pass; 0: the pass runs once every 64 frames, so that
    // the figure is the GUI's own dispatch.
    const int32_t renderEvery = state.range(0) ? 1 : 64;
    for (auto _ : state) {
        for (int32_t move = 0; move < kMoves; ++move) {
            mouse.m_position = CPoint((move * 7) % (kColumns * kCell), (move * 13) % (kRows * kCell));
            gui.Update(&mouse, &keyboard, queue);
            if (move % renderEvery == 0) bench.graphics->RenderGui(false);
        }
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_RouteMouseMovesOverTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A text of words of 1 to 9 letters, length characters long.
std::string WordText(int32_t length) {
    std::string text;
    for (int32_t word = 0; static_cast<int32_t>(text.size()) < length; ++word) {
        text.append(static_cast<size_t>(1 + word * 7 % 9), static_cast<char>('a' + word % 26));
        text += ' ';
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

void BM_WrapTenThousandCharactersInto320Pixels(benchmark::State& state) {
    const std::unique_ptr<CBitmapFont> font = fixedwidthfont::Make();
    std::string clipboard;
    CTextEdit edit(&clipboard, font.get());
    edit.SetLimits(320, 2000);
    const std::string text = WordText(10000);
    for (auto _ : state) {
        std::vector<CTextLine> lines = edit.Wrap(text);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_WrapTenThousandCharactersInto320Pixels)->Unit(benchmark::kMicrosecond);

void BM_Type200CharactersThroughTheFrame(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    bench.graphics->GetGfxTypes().GetBitmapFonts().Register(fixedwidthfont::Make("fixed"));
    CGui gui(bench.graphics.get());
    gui.GetTypeRegistry().ReadFile(
        *TextParser(R"(guitypes = { windowType = { name = "form" size = { x = 400 y = 100 }
        editBoxType = { name = "name" size = { x = 320 y = 120 } borderSize = { x = 4 y = 4 } font = "fixed" }
    } })",
                    "bench.gui"));
    gui.ResolveTypes();
    CFixedWindow* window = gui.CreateTopWindow("form");
    window->Show();
    CEditBox* box = window->GetEditBox("name");
    gui.SetFocus(box);
    CBenchMouse mouse;
    CNullKeyboard keyboard;
    CGuiEventQueue queue;
    for (auto _ : state) {
        state.PauseTiming();
        box->SetText(std::string());
        state.ResumeTiming();
        for (int32_t typed = 0; typed < 200; ++typed) {
            queue.Push(CInputEvent(CKeyInput('a' + typed % 26, CKeyInput::MESSAGE_CHARACTER)));
            gui.Update(&mouse, &keyboard, queue);
            queue.Clear();
        }
        benchmark::DoNotOptimize(box->GetText().size());
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_Type200CharactersThroughTheFrame)->Unit(benchmark::kMillisecond);

void BM_NewTextsIn1000InstantTextBoxes(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    bench.graphics->GetGfxTypes().GetBitmapFonts().Register(fixedwidthfont::Make("fixed"));
    std::ostringstream text;
    text << "guitypes = { windowType = { name = \"ledger\" size = { x = 1000 y = 1000 }\n";
    for (int32_t box = 0; box < 1000; ++box) {
        text << "instantTextBoxType = { name = \"Value_" << box
             << "\" font = \"fixed\" maxWidth = 80 maxHeight = 20"
             << " position = { x = " << box % 10 * 100 << " y = " << box / 10 * 10 << " } }\n";
    }
    text << "} }";
    CGui gui(bench.graphics.get());
    gui.GetTypeRegistry().ReadFile(*TextParser(text.str(), "bench.gui"));
    gui.ResolveTypes();
    CFixedWindow* window = gui.CreateTopWindow("ledger");
    window->Show();
    std::vector<CInstantTextBox*> boxes;
    for (int32_t box = 0; box < 1000; ++box)
        boxes.push_back(window->GetInstantTextBox("Value_" + std::to_string(box)));
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int32_t box = 0; box < 1000; ++box)
            boxes[box]->SetText(std::to_string(round * 1000 + box) + " koku");
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_NewTextsIn1000InstantTextBoxes)->Unit(benchmark::kMillisecond);

// ---- A list box of 10,000 entries ----

constexpr int32_t kListEntries = 10000;

// A 220 x 400 list with a bar at (100, 100) in a full-screen window, and its rows of 200 x 20 (twenty
// fit), each with a background and a button.
const char* const LIST_WINDOW = R"(guitypes = {
    scrollbarType = {
        name = "bench_bar" size = { x = 16 y = 100 } slider = "knob" track = "rail" leftButton = "up"
        rightButton = "down"
        guiButtonType = { name = "up" spriteType = "GFX_bench_button" }
        guiButtonType = { name = "down" spriteType = "GFX_bench_button" }
        guiButtonType = { name = "knob" spriteType = "GFX_bench_button" }
        guiButtonType = { name = "rail" spriteType = "GFX_bench_panel" }
    }
    windowType = {
        name = "bench_row" size = { x = 200 y = 20 } background = "row_bg"
        guiButtonType = { name = "row_bg" spriteType = "GFX_bench_panel" }
        guiButtonType = { name = "row_button" spriteType = "GFX_bench_button" position = { x = 160 y = 0 } }
    }
    windowType = {
        name = "bench_lists" size = { x = 1024 y = 1024 }
        listBoxType = {
            name = "entries" position = { x = 100 y = 100 } size = { x = 220 y = 400 } scrollbarType = "bench_bar"
        }
    }
})";

// The window with its list filled, shown.
CListBoxElement* BuildList(CGui& gui) {
    gui.GetTypeRegistry().ReadFile(*TextParser(LIST_WINDOW, "bench.gui"));
    gui.ResolveTypes();
    CFixedWindow* window = gui.CreateTopWindow("bench_lists");
    CListBoxElement* list = window->GetListBox("entries");
    window->Show();
    for (int32_t i = 0; i < kListEntries; ++i) list->AddItem(new CGuiEntry(&gui, "bench_row"), false);
    list->Relayout();
    return list;
}

// Building: the window, 10,000 entries (each a window of two buttons) added and laid out once.
void BM_BuildListOf10000Entries(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    for (auto _ : state) {
        CGui gui(bench.graphics.get());
        benchmark::DoNotOptimize(BuildList(gui));
    }
    SetLogSink(nullptr);
}
BENCHMARK(BM_BuildListOf10000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scrolling: one wheel notch over the list each frame through the GUI's Update (down to the end, then
// back up), the time per frame. Argument 1: every frame also runs the GUI pass; 0: once every 64.
void BM_ScrollListOf10000EntriesAStepAFrame(benchmark::State& state) {
    SetLogSink(new CQuietSink);
    SBenchGui bench;
    CGui gui(bench.graphics.get());
    CListBoxElement* list = BuildList(gui);
    CBenchMouse mouse;
    mouse.m_position = CPoint(150, 150);
    CNullKeyboard keyboard;
    CGuiEventQueue queue;
    bench.graphics->RenderGui(false);
    gui.Update(&mouse, &keyboard, queue);
    bench.graphics->RenderGui(false);
    const int32_t renderEvery = state.range(0) ? 1 : 64;
    int32_t frame = 0;
    mouse.m_wheel = -1;
    for (auto _ : state) {
        const float value = list->GetScrollbar()->GetValue();
        if (value >= list->GetScrollbar()->GetMaxValue()) mouse.m_wheel = 1;
        if (value <= 0.0f) mouse.m_wheel = -1;
        queue.Push(CInputEvent(&mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL));
        gui.Update(&mouse, &keyboard, queue);
        queue.Clear();
        if (++frame % renderEvery == 0) bench.graphics->RenderGui(false);
    }
    // The figure is only worth having when the frames scrolled.
    if (list->GetScrollbar()->GetValue() <= 0.0f) state.SkipWithError("the list did not scroll");
    SetLogSink(nullptr);
}
BENCHMARK(BM_ScrollListOf10000EntriesAStepAFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
