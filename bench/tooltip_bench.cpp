// The tooltips' cost per frame: the in-game screen's BuildTooltip over every element of the sample
// "main" and "menu" windows (the aim is a median under 20 us), its map tooltip for a picked object (under
// 100 us), and the display's frame for a tooltip that did not change (under 2 us), on the null back end
// at 1280 x 720 on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/session/tooltipbox.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/map/selectable.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Hands the screen its player and its graphics. Both pointers stay null until STipScreen sets
// them, and the host deletes neither.
class CTipHost : public CQuietGameIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    CGraphics* GetGraphics() const override { return graphics; }
    CCharacter* player = nullptr;
    CGraphics* graphics = nullptr;
};

// The tooltip is a fixed string, so BM_MapTooltip times the path to the text and not the making of
// a province's text.
class CPicked : public CSelectable {
public:
    int32_t GetSelectableKind() const override { return KIND_PROVINCE; }
    bool IsSelectable() const override { return true; }
    std::string GetTooltip(const STooltipContext&) const override { return "Hinokuni\nFort level: 2"; }
    void OnSelected(CSelectionList&) override {}
    std::string GetSelectableName() const override { return "Hinokuni"; }
};

class CMapInput : public CGameInputHost {
public:
    // Gives the same object for every coordinate, so the map tooltip has a target without a loaded
    // map and the figure holds no picking cost.
    CSelectable* PickObjectAt(int32_t, int32_t, const CSelectionList&) override { return &picked; }
    CPicked picked;
};

// A box that lays nothing out: the display's own work is measured.
class CQuietBox : public CTooltipBox {
public:
    explicit CQuietBox(CGuiElement* element) : m_element(element) {}
    // Pointer, element, box size and screen size are constants, so nothing the box reports differs
    // from one frame to the next.
    void GetPointer(int32_t& x, int32_t& y) const override {
        x = 244;
        y = 36;
    }
    CGuiElement* GetElementUnderPointer() const override { return m_element; }
    // Counts the calls instead of laying out text; the total is reported as the "layouts" counter.
    void ShowText(const std::string&) override { ++layouts; }
    void Hide() override {}
    void GetSize(int32_t& width, int32_t& height) const override {
        width = 320;
        height = 60;
    }
    void GetScreenSize(int32_t& width, int32_t& height) const override {
        width = 1280;
        height = 720;
    }
    void MoveTo(int32_t, int32_t) override {}
    int32_t layouts = 0;

private:
    CGuiElement* m_element;
};

// Walks the tree depth first and puts each parent before its children. A child that is no
// CFixedWindow casts to null, so its call returns at once and ends that branch.
void Collect(const CFixedWindow* window, std::vector<CGuiElement*>& out) {
    if (!window) return;
    for (const auto* children : {&window->GetDeclaredChildren(), &window->GetLaterChildren()}) {
        for (CGuiElement* child : *children) {
            out.push_back(child);
            Collect(dynamic_cast<const CFixedWindow*>(child), out);
        }
    }
}

// The screen bound to the sample interface on the null back end.
struct STipScreen {
    STipScreen() {
        settings.Read(*TextParser("size={ x=1280 y=720 } fullScreen=no"));
        // This system serves just the adapter detection; CGraphics is given a separate one.
        platform::CNullRenderSystem probed;
        settings.DetectAdapter(&probed);
        graphics = std::make_unique<CGraphics>(nullptr, settings, new platform::CNullRenderSystem());
        gui = std::make_unique<CGui>(graphics.get());
        gui->GetTypeRegistry().ReadFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/main.gui");
        gui->ResolveTypes();
        player.SetWealth(CFixedPoint::FromRaw(123456));
        // The host is filled before the screen is made from it, and the GUI and input host are set
        // before the interface is bound. The elements come last because the windows are read from
        // the bound interface.
        host.player = &player;
        host.graphics = graphics.get();
        screen = std::make_unique<CGameIdler>(host, clock, false);
        screen->SetGui(gui.get());
        screen->SetInputHost(&input);
        screen->BindMainInterface();
        Collect(screen->GetMainInterface()->GetMainWindow(), elements);
        Collect(screen->GetMainInterface()->GetMenuWindow(), elements);
    }
    // Runs before any member is destroyed, so the screen lets go of the input while both still
    // exist.
    ~STipScreen() { screen->SetInputHost(nullptr); }
    // Members are destroyed in reverse order: the screen goes before the input, clock, host,
    // player, GUI and graphics it was given. Keep it declared after them.
    CGraphicsSettings settings;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CGui> gui;
    CCharacter player{true};
    CTipHost host;
    CNullClock clock;
    CMapInput input;
    std::unique_ptr<CGameIdler> screen;
    // Borrowed pointers into the main and menu windows, in the order Collect found them.
    std::vector<CGuiElement*> elements;
};

// Built on the first call and shared by the three benchmarks and their repetitions. Each calls it
// before its loop, so the set-up is not timed.
STipScreen& Screen() {
    static STipScreen screen;
    return screen;
}

// Each iteration builds one tooltip and moves to the next element, wrapping at the end: with 3
// elements the order is 0, 1, 2, 0. The figure is thus an average over the elements, and the list
// must not be empty.
void BM_BuildTooltipOverTheInterface(benchmark::State& state) {
    STipScreen& s = Screen();
    size_t next = 0;
    size_t length = 0;
    for (auto _ : state) {
        CGuiElement* element = s.elements[next];
        next = (next + 1) % s.elements.size();
        // The summed title lengths give the calls a used result, so the compiler can't drop them.
        length += s.screen->BuildTooltip(100.0f, 100.0f, element).GetTitle().size();
    }
    benchmark::DoNotOptimize(length);
    state.counters["elements"] = static_cast<double>(s.elements.size());
}
// Five repetitions reported as aggregates give the median that the aim is set against.
BENCHMARK(BM_BuildTooltipOverTheInterface)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MapTooltip(benchmark::State& state) {
    STipScreen& s = Screen();
    size_t length = 0;
    // The null element stands for a pointer over no interface element; 640, 360 is the middle of
    // the 1280 x 720 screen.
    for (auto _ : state) length += s.screen->BuildTooltip(640.0f, 360.0f, nullptr).GetTitle().size();
    benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_MapTooltip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UnchangedTooltipFrame(benchmark::State& state) {
    STipScreen& s = Screen();
    CGuiElement* gold = s.screen->GetMainInterface()->Find({}, "icon_topbar_gold");
    auto box = std::make_unique<CQuietBox>(gold);
    // The screen takes ownership of the box below, so this plain pointer is kept to read the
    // count. It is valid until the box is replaced.
    CQuietBox* quiet = box.get();
    s.screen->SetTooltipBox(std::move(box));
    // The first update meets a new box and is kept out of the timing; the loop then repeats the
    // same frame.
    s.screen->UpdateTooltip();
    for (auto _ : state) s.screen->UpdateTooltip();
    state.counters["layouts"] = quiet->layouts;
    // Drops the box only after its count was read, and leaves the shared screen without one for
    // the next repetition.
    s.screen->SetTooltipBox(nullptr);
}
BENCHMARK(BM_UnchangedTooltipFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
