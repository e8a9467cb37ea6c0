// The loading screen's windows.
#include "source/application/loadingscreen.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/textbox.h"
#include "source/mapgraphics/gamegraphics.h"

namespace {

// Keeps one set of loading windows for the whole program and draws loading frames through them.
// Creation stores the windows with the GUI that made them; drawing and the getters first check
// that this GUI is still the current one. The tip is stored apart from the windows, so it can be
// set before they exist.
struct SLoadingScreen {
    CGui* gui = nullptr;
    CFixedWindow* loading = nullptr;
    CFixedWindow* tip = nullptr;
    std::string tipText;
};

SLoadingScreen& State() {
    static SLoadingScreen state;
    return state;
}

// The windows belong to the GUI that made them; once another GUI is current they are gone.
bool WindowsAlive(const SLoadingScreen& state) {
    // Only addresses are compared, so a GUI already destroyed is not touched here. One window is
    // enough: if just one of the two was made this is still true, and the other pointer is null.
    return state.gui != nullptr && state.gui == CGui::GetGlobal() && (state.loading || state.tip);
}

void SetChildText(CFixedWindow* window, const char* name, const std::string& text) {
    if (window == nullptr) return;
    CGuiElement* child = window->FindChild(name);
    // A missing child gives null, which fails both casts, so nothing is set.
    if (auto* instant = dynamic_cast<CInstantTextBox*>(child)) {
        instant->SetText(text);
    } else if (auto* box = dynamic_cast<CTextBox*>(child)) {
        box->SetText(text);
    }
}

void ShowWindows(SLoadingScreen& state, bool show) {
    for (CFixedWindow* window : {state.loading, state.tip}) {
        if (window == nullptr) continue;
        if (show)
            window->Show();
        else
            window->Hide();
    }
}

}  // namespace

void CreateLoadingScreen(CGameGraphics& graphics, CGui& gui) {
    SLoadingScreen& state = State();
    if (WindowsAlive(state)) return;
    state.gui = &gui;
    state.loading = gui.CreateWindow("load_screen", nullptr);
    state.tip = gui.CreateWindow("loading_tip_screen", nullptr);
    ShowWindows(state, true);
    graphics.DrawLoadingScreen(std::string(), true, false);
    ShowWindows(state, false);
}

void ShowLoadingProgress(CGameGraphics& graphics, const std::string& text, bool advance) {
    SLoadingScreen& state = State();
    if (!WindowsAlive(state)) {
        graphics.DrawLoadingScreen(text, true, advance);
        return;
    }
    ShowWindows(state, true);
    SetChildText(state.loading, "text", text);
    SetChildText(state.tip, "tip", state.tipText);
    // The step text already stands in the window, so the picture itself gets an empty one.
    graphics.DrawLoadingScreen(std::string(), true, advance);
    ShowWindows(state, false);
}

void SetLoadingTip(const std::string& tip) { State().tipText = tip; }

// The tip text is kept, so windows made later show the same tip until it is replaced.
void ForgetLoadingScreen() {
    SLoadingScreen& state = State();
    state.gui = nullptr;
    state.loading = nullptr;
    state.tip = nullptr;
}

bool HasLoadingScreen() { return WindowsAlive(State()); }

CFixedWindow* GetLoadingWindow() { return WindowsAlive(State()) ? State().loading : nullptr; }

CFixedWindow* GetLoadingTipWindow() { return WindowsAlive(State()) ? State().tip : nullptr; }
