// CDevViewState: the sample widgets the developer view shows on W (a row of overlapping cards, a
// multi-sprite button, a line strip in a 3D GUI rectangle, a radio group, a budget and a 3D button on
// the map), and F5, which reads the sample interface file again and rebuilds the sample windows.
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/lineobject.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/listbox.h"
#include "brennagardlib/gui/multispritebutton.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/radiobuttongroup.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbargroup.h"
#include "brennagardlib/gui/threedbutton.h"
#include "brennagardlib/gui/threedguielement.h"
#include "brennagardlib/gui/windowtype.h"
#include "source/application/devviewstate.h"
#include "source/application/gamestate.h"
#include "source/map/map.h"

namespace {

const char* const SOURCE = "devviewwidgets";

const char* const WIDGETS_WINDOW = "sample_widgets";
const char* const CARD_WINDOW = "sample_card";
const char* const RADIO_GROUP = "sample_radio";
const char* const BUDGET_GROUP = "sample_budget";
const char* const GATE_BUTTON = "sample_3d_button";
// The cards dealt into the row: more than fit side by side, so that they overlap.
constexpr int32_t CARD_COUNT = 10;
// The budget's bars, for showing and hiding them.
const char* const BUDGET_BARS[] = {"Budget_Tax", "Budget_Army", "Budget_Court"};
// The line strip's corners in the 3D GUI rectangle (180 x 128).
constexpr int32_t LINE_POINTS[][2] = {{8, 120}, {48, 16}, {88, 100}, {128, 24}, {172, 112}};
// The gate's height above the map's ground and its place in front of the view's first position.
constexpr float GATE_HEIGHT = 4.0f;

}  // namespace

// Asks the view to rebuild its sample windows when their file is read again.
class CDevViewState::CWindowsReload : public CReloadableGui {
public:
    CWindowsReload(const std::string& file, CDevViewState& view) : CReloadableGui(file), m_view(view) {}
    bool Rebuild() override { return m_view.RebuildWindows(); }

private:
    CDevViewState& m_view;
};

CDevViewState::~CDevViewState() {
    DestroySampleWidgets();
    m_reload.reset();
    // The world must not keep the interface state that goes with the view.
    CGameState* state = GetGameState();
    if (state && m_gameInterface && state->GetInterfaceState() == m_gameInterface.get())
        state->SetInterfaceState(nullptr);
}

void CDevViewState::CreateSampleWidgets() {
    if (!m_gui || m_widgets) return;
    if (!m_widgetScene) m_widgetScene = std::make_unique<CScene>();
    m_widgets = m_gui->CreateTopWindow(WIDGETS_WINDOW);
    if (!m_widgets) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No window type " << WIDGETS_WINDOW << ": W shows less." << std::endl;
    } else {
        if (COverlappingElementsBox* row = m_widgets->GetOverlappingElementsBox("Card_Row")) {
            for (int32_t card = 0; card < CARD_COUNT; ++card)
                row->AddItem(new CGuiEntry(m_gui, CARD_WINDOW), false);
        }
        if (CMultiSpriteButton* button = m_widgets->GetMultiSpriteButton("Multi_Button"))
            button->Configure({{"sprites", "GFX_sample_button;GFX_sample_button"}});
        if (C3DGuiElement* area = m_widgets->GetThreeDGui("Line_Area")) {
            m_line = m_graphics.CreateLineObject(area->GetSceneObject());
            m_line->SetWidth(3.0f);
            m_line->SetColor(CColor(1.0f, 0.85f, 0.1f, 1.0f));
            for (const auto& point : LINE_POINTS) m_line->AddPoint(point[0], point[1]);
            m_line->Show();
        }
        m_widgets->Hide();
    }
    m_radio = m_gui->CreateRadioButtonGroup(RADIO_GROUP);
    if (m_radio) m_radio->Select("Radio_Middle");
    m_budget = m_gui->CreateScrollbarGroup(BUDGET_GROUP);
    // The gate's object hangs under the widgets' scene's root without belonging to the scene: the button
    // destroys it, whichever of the two goes first.
    m_gate = m_gui->Create3DButton(GATE_BUTTON);
    if (m_gate && m_gate->GetObject()) m_gate->GetObject()->AttachTo(&m_widgetScene->GetRoot());
    PlaceGate();
    ShowSampleWidgets(false);
}

void CDevViewState::PlaceGate() {
    const CMap* map = CMap::GetCurrent();
    if (!m_gate || !map) return;
    // The gate stands on the middle of the map, where the view opens.
    m_gate->SetPosition3D(0.5f * static_cast<float>(map->GetBitmapWidth()), GATE_HEIGHT,
                          0.5f * static_cast<float>(map->GetBitmapHeight()));
}

void CDevViewState::DestroySampleWidgets() {
    if (m_line) {
        m_graphics.DestroySpriteObject(m_line, false);
        m_line = nullptr;
    }
    if (m_gate) {
        m_gate->Close();
        m_gate = nullptr;
    }
    for (CGuiElement* element : {static_cast<CGuiElement*>(m_widgets), static_cast<CGuiElement*>(m_radio),
                                 static_cast<CGuiElement*>(m_budget)}) {
        if (element) element->Close();
    }
    if (m_radio) {
        for (const auto& member : m_radio->GetMembers()) member.second->Close();
    }
    if (m_budget) {
        for (const char* name : BUDGET_BARS) {
            if (CScrollbar* bar = m_budget->FindMember(name)) bar->Close();
        }
    }
    m_widgets = nullptr;
    m_radio = nullptr;
    m_budget = nullptr;
}

void CDevViewState::ShowSampleWidgets(bool show) {
    m_widgetsShown = show;
    auto apply = [show](CGuiElement* element) {
        if (element) show ? element->Show() : element->Hide();
    };
    apply(m_widgets);
    apply(m_radio);
    apply(m_budget);
    apply(m_gate);
    if (m_radio) {
        for (const auto& member : m_radio->GetMembers()) apply(member.second);
    }
    if (m_budget) {
        for (const char* name : BUDGET_BARS) apply(m_budget->FindMember(name));
    }
}

bool CDevViewState::ToggleSampleWidgets() {
    if (!m_widgets && !m_radio && !m_budget && !m_gate) return false;
    ShowSampleWidgets(!m_widgetsShown);
    return true;
}

void CDevViewState::RenderWidgetScene() {
    if (!m_widgetScene || !m_gate || !m_gate->IsShown() || !m_gate->GetObject()) return;
    m_widgetScene->ClearQueue();
    m_widgetScene->Enqueue(m_gate->GetObject());
    m_widgetScene->Update();
    m_graphics.RenderScene(&GetView(), m_widgetScene.get(), false);
}

// ---- Reloading ----

void CDevViewState::RegisterForReload() {
    if (m_reload || !m_settings) return;
    m_reload = std::make_unique<CWindowsReload>(m_settings->GetWindowType().GetSourceFile(), *this);
}

bool CDevViewState::ReloadSampleInterface() {
    if (!m_reload) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No sample window to reload." << std::endl;
        return false;
    }
    const bool rebuilt = ReloadInterface(m_reload->GetReloadFileName());
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << (rebuilt ? "The interface was read again and its windows rebuilt."
                    : "The interface was read again but a window could not be rebuilt.")
        << std::endl;
    return rebuilt;
}

bool CDevViewState::RebuildWindows() {
    if (!m_gui) return false;
    // Each window comes back as it was: shown or hidden.
    const bool settingsShown = m_settings && m_settings->IsShown();
    const bool listsShown = (m_lists && m_lists->IsShown()) || (m_listWindow && m_listWindow->IsShown());
    const bool widgetsShown = m_widgetsShown;
    if (m_settings) m_settings->Close();
    if (m_lists) m_lists->Close();
    if (m_listWindow) m_listWindow->Close();
    m_settings = nullptr;
    m_lists = nullptr;
    m_listWindow = nullptr;
    DestroySampleWidgets();

    m_settings = m_gui->CreateTopWindow(SETTINGS_WINDOW);
    if (m_settings) settingsShown ? m_settings->Show() : m_settings->Hide();
    CreateSampleLists();
    if (listsShown) ToggleSampleLists();
    CreateSampleWidgets();
    ShowSampleWidgets(widgetsShown);
    return m_settings && m_lists && m_listWindow && m_widgets;
}
