// CFrontEnd: the menus' interface state.
#include "source/frontend/frontend.h"

#include <ostream>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitooltipbox.h"
#include "source/characters/character.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/creditspanel.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendsettings.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/mainmenupanel.h"
#include "source/frontend/menupanel.h"
#include "source/frontend/metaserverwindows.h"
#include "source/frontend/multiplayermenu.h"
#include "source/frontend/networkmode.h"
#include "source/map/province.h"

namespace {

const char* const SOURCE = "frontend";
// The front window and the lobby window belong to the state itself, not to a panel: BuildPanels
// creates both, DestroyPanels destroys both, and ResetCamera shows the first and hides the second.
const char* const FRONT_WINDOW = "country_selection_panel";
const char* const LOBBY_WINDOW = "lobby";

}  // namespace

CFrontEnd::CFrontEnd(CFrontEndHost& host, CFrontEndView& view) : m_host(host), m_view(view) {}

// The listener set in Init captures this object, so it must be gone before the object is. After a
// Deactivate both steps find nothing left to do.
CFrontEnd::~CFrontEnd() {
    if (m_listening) SetNetworkModeListener(nullptr);
    DestroyPanels();
}

// An index out of range and a slot without a panel both give null, so callers need only the one
// test.
CMenuPanel* CFrontEnd::GetPanel(int32_t index) const {
    return index >= 0 && index < PANEL_COUNT ? m_panels[static_cast<size_t>(index)].get() : nullptr;
}

// The cast is unchecked: it holds because BuildPanels puts nothing but a CGameSetup in this slot.
// The result is null before the panels are built and after they are destroyed.
CGameSetup* CFrontEnd::GetGameSetup() const {
    return static_cast<CGameSetup*>(m_panels[PANEL_GAME_SETUP].get());
}

void CFrontEnd::Init() {
    // The current state's multiplayer flag follows the network mode.
    SetNetworkModeListener([this](bool multiplayer) { m_multiplayer = multiplayer; });
    m_listening = true;
    m_host.ResetPlayers();
    // A lobby session left from a game of the lobby has served: the game it reported on is over.
    m_host.SetLobbySession(nullptr);
    BuildPanels();
    m_host.PlayMusic(THEME);
    m_view.SetCursor(CURSOR_NORMAL);
    // Logged after BuildPanels, so the figure includes the time spent building the windows and
    // panels.
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "\n\n\nTotal loadtime was " << m_host.GetLoadSeconds() << " seconds.\n\n\n"
        << std::endl;
    m_host.ResetCamera();
    SetTooltipBox(m_view.CreateTooltipBox(*this));
}

// Can be called repeatedly: resetting an empty slot does nothing, and m_built keeps the view from
// being asked twice to destroy the same windows.
void CFrontEnd::DestroyPanels() {
    for (auto& panel : m_panels) panel.reset();
    if (m_built) {
        m_view.DestroyWindow(LOBBY_WINDOW);
        m_view.DestroyWindow(FRONT_WINDOW);
        m_built = false;
    }
}

void CFrontEnd::BuildPanels() {
    if (m_built) {
        // The current panel is hidden while all the panels and windows still exist, so that its
        // leaving steps run; after DestroyPanels there would be nothing left to call.
        if (CMenuPanel* current = GetPanel(m_currentPanel)) current->Hide();
    }
    DestroyPanels();
    if (!m_view.CreateWindow(FRONT_WINDOW))
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The interface has no window " << FRONT_WINDOW << "." << std::endl;
    m_view.SetText(std::string(FRONT_WINDOW) + "/version_label", m_host.GetVersionText());
    m_view.SetShown(FRONT_WINDOW, true);
    if (!m_view.CreateWindow(LOBBY_WINDOW))
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The interface has no window " << LOBBY_WINDOW << "." << std::endl;
    m_view.SetShown(LOBBY_WINDOW, false);
    m_built = true;
    // In the order the windows are stacked: the setup under the menus.
    m_panels[PANEL_GAME_SETUP] = std::make_unique<CGameSetup>(*this);
    m_panels[PANEL_GAME_SETUP]->Hide();
    m_panels[PANEL_MULTIPLAYER] = std::make_unique<CMultiplayerMenu>(*this);
    m_panels[PANEL_MULTIPLAYER]->Hide();
    m_panels[PANEL_MAIN_MENU] = std::make_unique<CMainMenuPanel>(*this);
    m_panels[PANEL_SETTINGS] = std::make_unique<CFrontEndSettingsMenu>(*this, m_host.GetSettingsHost());
    m_panels[PANEL_SETTINGS]->Hide();
    m_panels[PANEL_LOBBY] = std::make_unique<CMetaServerWindows>(*this);
    m_panels[PANEL_LOBBY]->Hide();
    m_panels[PANEL_CREDITS] = std::make_unique<CCreditsPanel>(*this);
    m_panels[PANEL_CREDITS]->Hide();
    m_view.SetText(std::string(CMainMenuPanel::WINDOW) + "/version_label", m_host.GetVersionText());
    // The next switch to the game setup counts as a new visit and, on the host, posts a new seed.
    m_randomSeeded = false;
    // Made current directly, because SwitchPanel would first hide whichever new panel sits at the
    // old index.
    m_currentPanel = PANEL_MAIN_MENU;
    m_panels[PANEL_MAIN_MENU]->Activate();
    m_panels[PANEL_MAIN_MENU]->Show();
}

// Hides the old panel, then activates and shows the new one. An index without a panel is logged
// and changes nothing. Switching to the panel that is already current hides it and runs Activate
// and Show again.
void CFrontEnd::SwitchPanel(int32_t index) {
    CMenuPanel* target = GetPanel(index);
    if (!target) {
        // Slots 1 and 6 hold no panel, and no control offers them.
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No menu panel " << index << " to switch to." << std::endl;
        return;
    }
    // Only the host seeds the game: a joining machine took the host's seed with the game's recorded
    // commands, and a seed of its own would set its generator apart from everyone else's.
    if (index == PANEL_GAME_SETUP && !m_randomSeeded && m_host.IsHost()) {
        // The fraction is dropped: a clock of 1234.9 seconds gives the seed 1234.
        const auto seed = static_cast<int32_t>(m_host.GetClockSeconds());
        SetGameRandomSeed(seed);
        SetGameRandomCount(0);
        // Posts the same pair that was just set locally, seed and count 0, so that every machine
        // executing the command starts its generator at the same point.
        m_host.PostSetRandom(seed, 0);
        // Switching from the setup to the setup again keeps the seed. Going by way of another
        // panel clears the flag, so setup, main menu, setup seeds twice.
        m_randomSeeded = true;
    } else if (index != PANEL_GAME_SETUP) {
        m_randomSeeded = false;
    }
    if (CMenuPanel* current = GetPanel(m_currentPanel)) current->Hide();
    // After the hide: leaving the setup puts the camera back and locks it.
    if (index == PANEL_GAME_SETUP) m_host.UnlockMapCamera();
    // Set before Activate and Show, so that anything they call which asks for the current panel
    // gets the new one.
    m_currentPanel = index;
    target->Activate();
    target->Show();
}

void CFrontEnd::PreparePanel(int32_t index) {
    if (CMenuPanel* panel = GetPanel(index)) panel->Prepare();
}

void CFrontEnd::SetConnectionInfo(const CConnectionInfo& info) {
    // The copy replaces the previous one, so a pointer obtained earlier from GetConnectionInfo
    // must not be used after this call.
    m_connectionInfo = std::make_unique<CConnectionInfo>(info);
}

void CFrontEnd::OnExit() {
    for (const char* button :
         {"exit_button", "settings_button", "single_player_button", "multi_player_button", "credits_button"})
        m_view.SetButtonState(std::string(CMainMenuPanel::WINDOW) + "/" + button, BUTTON_DISABLED);
    // From here on OnElementClicked drops every click, while Update goes on running frames until
    // the main loop ends.
    m_quitRequested = true;
    m_view.SetCursor(CURSOR_BUSY);
    m_host.Quit();
}

void CFrontEnd::ResetCamera() {
    m_view.SetShown(FRONT_WINDOW, true);
    m_view.SetShown(LOBBY_WINDOW, false);
    m_host.ResetCamera();
}

void CFrontEnd::HideFrontWindow() { m_view.SetShown(FRONT_WINDOW, false); }

void CFrontEnd::OnSelectBookmark(const SBookmarkView& bookmark) {
    CMenuPanel* setup = GetPanel(PANEL_GAME_SETUP);
    if (!setup) return;
    // Choosing the bookmark the setup already has, judged by name, leaves the cursor as it is.
    if (bookmark.name != setup->GetBookmarkName()) m_view.SetCursor(CURSOR_BUSY);
    setup->SelectBookmark(bookmark);
}

void CFrontEnd::OnClearBookmark() {
    if (CMenuPanel* setup = GetPanel(PANEL_GAME_SETUP)) setup->ClearBookmark();
}

void CFrontEnd::OnLoadGame() {
    if (CMenuPanel* setup = GetPanel(PANEL_GAME_SETUP)) setup->LoadGame();
}

void CFrontEnd::OnLoadGameStart() {
    if (CMenuPanel* setup = GetPanel(PANEL_GAME_SETUP)) setup->LoadGameStart();
}

void CFrontEnd::OnElementClicked(const std::string& path, int32_t userValue) {
    if (m_launchRequested || m_quitRequested) return;
    if (CMenuPanel* current = GetPanel(m_currentPanel)) current->OnElementClicked(path, userValue);
}

// Makes no check of its own; Update tests the province's owner before calling.
void CFrontEnd::OnProvinceClicked(int32_t provinceId) {
    if (CMenuPanel* current = GetPanel(m_currentPanel)) current->OnProvinceClicked(provinceId);
}

int32_t CFrontEnd::GetMapMode() const {
    const CMenuPanel* current = GetPanel(m_currentPanel);
    return current ? current->GetMapMode() : 0;
}

void CFrontEnd::Update(bool /*executeCommands*/) {
    if (m_launched) return;
    m_view.SetShown(std::string(CMainMenuPanel::WINDOW) + "/nudge_button", false);
    const double now = m_host.GetClockSeconds();
    m_frameDelta = m_lastFrameTime > 0.0 ? static_cast<float>(now - m_lastFrameTime) : 0.0f;
    m_lastFrameTime = now;
    // Runs before the windows and the current panel are updated, so both work on the state the
    // commands leave in this frame.
    m_host.ExecuteCommands();
    // Over the setup's map the camera reads the held arrow keys, unless an element (a focused edit
    // line) takes the record.
    if (m_currentPanel == PANEL_GAME_SETUP) m_input.emplace_back(CKeyInput());
    // The windows take the input; their clicks come back through OnElementClicked.
    m_view.Update(m_input, GetMouse(), GetKeyboard());
    UpdateTooltip();
    // Keys let go of are no longer held once the windows have had the frame's records.
    if (CKeyboardDevice* keyboard = GetKeyboard()) keyboard->Update();
    // When another screen takes over, the rest of the frame is skipped: no camera step, no map
    // clicks, no drawing. In an ordinary frame this call is also what updates the current panel.
    if (CheckLaunch()) {
        m_input.clear();
        return;
    }
    m_host.UpdateMapCamera(m_input);
    // Left clicks the windows did not take go to the map.
    for (const CInputEvent& event : m_input) {
        // Nothing called from this loop may queue an input event, since that would grow the vector
        // being walked.
        if (event.GetKind() != CInputEvent::KIND_BUTTON_DOWN || event.GetButton() != CInputEvent::BUTTON_LEFT)
            continue;
        const CProvince* province = m_host.PickProvinceAtMouse();
        if (province && IsValidCharacter(province->GetOwner())) OnProvinceClicked(province->GetId());
    }
    m_input.clear();
    Render();
}

// A launch request goes before a nudge request, and the current panel is updated only when neither
// is pending.
bool CFrontEnd::CheckLaunch() {
    if (m_launchRequested) {
        m_view.SetCursor(CURSOR_BUSY);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << (m_multiplayer ? "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n"
                              : "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n")
            << (m_multiplayer ? std::string("\tServer: ") + (m_host.IsHost() ? "yes" : "no") + "\n"
                              : std::string())
            << "\tStart-date: " << m_host.GetDate().ToString() << "\n"
            << "\tCharacter: " << m_host.GetLocalPlayer().characterId << "\n\n"
            << std::endl;
        if (CMenuPanel* current = GetPanel(m_currentPanel)) current->Hide();
        // Set before LaunchGame, so that an Update reached from within it returns at once.
        m_launched = true;
        m_host.LaunchGame(m_multiplayer);
        return true;
    }
    if (m_nudgeRequested) {
        // Cleared before the attempt, so a failure is logged once and not again in each frame.
        m_nudgeRequested = false;
        if (m_host.StartNudgeTool()) {
            // The tool takes the screen over: the menus are not drawn again.
            if (CMenuPanel* current = GetPanel(m_currentPanel)) current->Hide();
            m_launched = true;
            return true;
        }
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The nudge tool is not available." << std::endl;
        return false;
    }
    if (CMenuPanel* current = GetPanel(m_currentPanel)) current->Update();
    return false;
}

void CFrontEnd::Render() {
    // A launch requested during this frame's panel update or map clicks leaves the frame undrawn;
    // the next frame's CheckLaunch carries it out.
    if (m_launchRequested) return;
    m_host.RenderFrame(m_currentPanel == PANEL_GAME_SETUP);
    ++m_renderedFrames;
}

void CFrontEnd::Deactivate() {
    if (m_listening) SetNetworkModeListener(nullptr);
    // Keeps the destructor from clearing the listener a second time, by when another state may
    // have set its own.
    m_listening = false;
    SetTooltipBox(nullptr);
    DestroyPanels();
}

// ---- Tooltips ----

CTooltip CMenuPanel::GetTooltip(const SFrontEndElement& /*element*/) const { return CTooltip(); }

double CFrontEnd::GetFrameClock() const { return m_host.GetClockSeconds(); }

CTooltip CFrontEnd::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const SFrontEndElement described = m_view.DescribeElement(element);
    if (m_currentPanel == PANEL_GAME_SETUP) {
        if (const CMenuPanel* setup = GetPanel(PANEL_GAME_SETUP)) tooltip = setup->GetTooltip(described);
    } else if (described.name == "difficulty_value") {
        // The difficulty entry is recognised by its name alone, whichever panel other than the
        // setup is current.
        if (const CMenuPanel* settings = GetPanel(PANEL_SETTINGS)) tooltip = settings->GetTooltip(described);
    }
    // The element's place replaces any anchor the panel gave.
    const uint32_t at = element->GetVisualPosition();
    int32_t y = GuiPointY(at);
    int32_t screenWidth = 0, screenHeight = 0;
    if (CTooltipBox* box = GetTooltipBox()) box->GetScreenSize(screenWidth, screenHeight);
    // An element in the lowest fifth of the screen keeps its own y and has the first flag cleared;
    // others get their tooltip 64 lower. With a height of 1000, y 801 stays 801 and y 800 becomes
    // 864. Without a tooltip box the height counts as 0, so any y above 0 is kept.
    if (y > 0.8 * screenHeight) {
        tooltip.SetFirstFlag(false);
    } else {
        y += 64;
    }
    tooltip.SetNumber(static_cast<int32_t>(PackGuiPoint(GuiPointX(at), y)));
    return tooltip;
}

// The mouse position is ignored, as GetTooltip places the tooltip by the element. The texts of the
// element's type are filled in only when the panels gave none.
CTooltip CFrontEnd::BuildTooltip(float /*x*/, float /*y*/, CGuiElement* element) {
    CTooltip tooltip;
    if (!element) return tooltip;
    tooltip = GetTooltip(element);
    if (tooltip.IsEmpty()) FillTooltipFromType(*element, tooltip);
    return tooltip;
}
