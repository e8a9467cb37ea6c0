// CApplication: construction, the sessions and the world reset of the game's application (the loading
// sequence is in applicationinit.cpp and applicationdatabases.cpp).
#include "source/application/qz_application.h"

#include "source/application/loadingscreen.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/inputhook.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/session.h"
#include "source/application/animationkit.h"
#include "source/application/bookmarklist.h"
#include "source/application/gamestate.h"
#include "source/history/historydatabase.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"

CApplication::CApplication(CSystem* system, CGameSettings* settings)
    : CBaseApplication(system, settings, "Kaldera", "Kaldera v1.04"), m_sessionChecksum("Kaldera v1.0.0") {
    StartLoadTiming();
    m_session = CreateLocalSession("InitialSession");
    m_clock = system->CreateClock();
    m_animationKit = new CAnimationKit(system);
    // The Lua defines are read once now; reloading "defines" reads them again.
    CDefines::ReadLua();
}

CSession* CApplication::CreateLocalSession(const std::string& name) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "NoAdress";
    parameters.mode = 2;
    parameters.port = 666;
    parameters.peerLimit = 32;
    parameters.incomingBandwidth = 0;
    parameters.outgoingBandwidth = 0;
    parameters.checksum = CChecksum("");
    return new CSession(parameters);
}

CApplication::~CApplication() {
    SetInputHook(nullptr);
    // The interface states were given the GUI, the map and the graphics object (the map view keeps its
    // cameras on the map): they go before all three.
    m_pendingIdler.reset();
    m_idler.reset();
    // The map's army and battle panels are the GUI's elements: the map closes them first.
    if (m_graphicalMap) m_graphicalMap->ReleasePanels();
    // The GUI's elements hold sprites of the graphics object: the GUI goes first.
    ForgetLoadingScreen();
    delete m_gui;
    m_gui = nullptr;
    // The map's scenes and buffers hold the device too.
    delete m_graphicalMap;
    m_graphicalMap = nullptr;
    // The device goes before the window it draws into.
    delete m_graphics;
    m_graphics = nullptr;
    delete m_secondSession;
    delete m_session;
    // The kit outlives the map's actors.
    delete m_animationKit;
    delete m_clock;
}

const CChecksum& CApplication::GetChecksum() const { return m_sessionChecksum; }

const std::vector<std::string>& CApplication::GetCursorFiles() {
    static const std::vector<std::string> files = {
        "/cursors/normal.cur",        "/cursors/busy.ani",
        "/cursors/cant_move.cur",     "/cursors/dragselect.ani",
        "/cursors/selected.cur",      "/cursors/no_move.ani",
        "/cursors/friendly_move.ani", "/cursors/attack_move.ani",
        "/cursors/embark.cur",        "/cursors/move_to_enemy_province.cur"};
    return files;
}

CApplication* CApplication::GetInstance() { return dynamic_cast<CApplication*>(GetApplication()); }

void CApplication::ExecuteSessionCommands() {
    if (m_session) m_session->ExecuteCommands();
    if (m_secondSession) m_secondSession->ExecuteCommands();
}

void CApplication::SetSecondSession(CSession* session) {
    if (session == m_secondSession) return;
    delete m_secondSession;
    m_secondSession = session;
}

void CApplication::SetSession(CSession* session) {
    // Deleting the session that is being installed would leave the application with a dead session.
    if (session == m_session) return;
    delete m_session;
    m_session = session;
    // The world follows the role of this machine in the new session.
    if (m_session && GetGameState())
        GetGameState()->SetSessionRole(m_session->IsHost(), m_session->GetMachineId());
}

void CApplication::ResetWorld(bool clearPlayers, bool resetDate) {
    CGameState* state = GetGameState();
    if (!state) return;
    state->Reset();
    state->CreateRebelFactions();
    if (clearPlayers) state->ClearPlayers();
    ResetGameCounters();
    state->ClearMapObjects();
    CHistoryDatabase* history = CHistoryDatabase::GetInstance();
    history->Reset();
    history->Load();
    if (resetDate) state->SetDate(CDefines::GetInstance()->GetStartDate());
    state->SetTechnology(0);
    history->ExecuteFromStart(state->GetDate());
    state->GetCharacterManager().ValidateAll();
    // The bookmarks' characters were those of the world before.
    CBookmarkList::GetInstance()->RefreshCharacters();
}

CGraphicsSettings& CApplication::GetGraphicsSettings() { return m_settings->GetGraphicsSettings(); }

CGuiSettings& CApplication::GetGuiSettings() { return m_settings->GetGuiSettings(); }

void CApplication::SetInputHook(CInputHook* hook) {
    if (hook == m_inputHook) return;
    delete m_inputHook;
    m_inputHook = hook;
    if (m_graphics) m_graphics->SetInputHook(hook);
}

bool CApplication::RouteToInputHook(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return CInputHook::RouteWindowMessage(m_inputHook, message, wParam, lParam);
}

bool CApplication::IsGraphicsDeviceUsable() const {
    // Without a graphics object there is no device to lose.
    return !m_graphics || m_graphics->IsDeviceUsable();
}

void CApplication::OnClientResized(int32_t width, int32_t height) {
    CBaseApplication::OnClientResized(width, height);
    if (m_graphics) m_graphics->ResizeBackBuffer(width, height);
}

void CApplication::StartLoadTiming(int64_t counter) { m_loadStart = counter; }

void CApplication::StartLoadTiming() {
    int64_t now = 0;
    if (platform::QueryCounter(now)) m_loadStart = now;
}

double CApplication::GetLoadSeconds() const {
    int64_t now = 0;
    int64_t frequency = 0;
    if (!platform::QueryCounter(now) || !platform::QueryCounterFrequency(frequency) || frequency <= 0)
        return 0.0;
    return static_cast<double>(now - m_loadStart) / static_cast<double>(frequency);
}
