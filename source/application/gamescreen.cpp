// CGameScreenState: the in-game screen on the application, and CGameScreenHost, the application's and
// game state's side of it.
#include "source/application/gamescreen.h"
#include "source/application/lobbygamereport.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/console.h"
#include "source/application/consolewindow.h"
#include "source/application/eventcommands.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamegui.h"
#include "source/application/gamescreeninput.h"
#include "source/application/gamesetupcommands.h"
#include "source/application/gamestart.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/ingamelobbyhost.h"
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/application/settingshost.h"
#include "source/application/timecommands.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/characters/statisticsseries.h"
#include "source/frontend/guifrontendview.h"
#include "source/ingame/hint_manager.h"
#include "source/ingame/mappicture.h"
#include "source/ingame/playerlostwindow.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/selectable.h"
#include "source/map/selectionlist.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconframe.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "gamescreen";

// The screen whose event windows the event host opens: a screen going away takes its handler along only
// while the handler is still its own.
CGameScreenState* g_eventWindowScreen = nullptr;

// The node of the GUI's 2D tree the map's army and battle panels hang in: the first under the GUI root,
// so that every window of the screen (the top bar, the minimap, the views) draws over them. One node
// serves every game of the process: the panels of a screen left go with the GUI's next update, after
// the screen that placed them.
CSceneObject* MapPanelLayer(CGraphics* graphics) {
    static CGraphics* owner = nullptr;
    static CSceneObject2D* layer = nullptr;
    if (!graphics) return nullptr;
    if (owner != graphics || !graphics->IsListed(layer)) {
        layer = new CSceneObject2D(0);
        graphics->AddSpriteObject(layer);
        owner = graphics;
    }
    // Kept first: windows made later go after it.
    if (graphics->GetGuiRoot() && graphics->GetGuiRoot()->GetFirstChild() != layer)
        graphics->InsertBefore(layer, nullptr);
    layer->Show();
    return layer;
}

}  // namespace

// The map under the screen: the map view's camera and frame order; the screen's Render draws the GUI and
// its overlays into the same frame.
class CGameMapView : public CMapViewState {
public:
    CGameMapView(CGameGraphics& graphics, CGraphicalMap& map, CGui* gui) : CMapViewState(graphics, map) {
        SetGui(gui);
        SetGameStartedQuery([] {
            const CGameState* state = GetGameState();
            return state && state->IsGameStarted();
        });
    }
};

// The application's and game state's side of the screen.
class CGameScreenHost : public CGameIdlerHost {
public:
    explicit CGameScreenHost(CApplication& application) : m_application(application) {}

    void ExecuteCommands() override {
        m_application.ExecuteSessionCommands();
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        KeepLobbyLoginAlive(m_application, now, m_lastLobbyKeepalive);
    }
    void OnGameRunOut() override { ReportLobbyGameRunOut(m_application); }
    void UpdateClock(float frameSeconds) override {
        if (CGameState* state = GetGameState()) {
            if (state->IsGameStarted()) state->UpdateClock(frameSeconds);
        }
    }
    void RunAIQueue(double /*seconds*/) override {
        // The game state keeps its own time slice.
        if (CGameState* state = GetGameState()) {
            if (state->IsGameStarted()) state->RunAIQueue();
        }
    }
    void PostPauseGame(const std::string& name, bool value, bool option) override {
        CGameState::PostCommand(new CPauseGameCommand(name, value, option));
    }
    void PostDecreaseSpeed() override { CGameState::PostCommand(new CDecreaseGameSpeedCommand()); }
    void PostAutosave() override { CGameState::PostCommand(new CDoAutosaveCommand(true)); }
    bool IsHost() const override {
        const CGameState* state = GetGameState();
        return !state || state->IsHost();
    }
    std::string GetLocalPlayerName() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetLocalPlayer().GetName() : std::string();
    }
    CCharacter* GetPlayerCharacter() const override {
        const CGameState* state = GetGameState();
        CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
        return IsValidCharacter(player) ? player : nullptr;
    }
    bool IsPlayerAtWar() const override {
        const CCharacter* player = GetPlayerCharacter();
        return player && player->IsAtWar();
    }
    bool HasPlayerDied() const override {
        const CGameState* state = GetGameState();
        const CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
        return player && player->GetDeathDate().GetYear() > 1 && !player->IsAlive();
    }
    int32_t GetMonth() const override {
        const CGameState* state = GetGameState();
        // The date counts months from 0.
        return state ? state->GetDate().GetMonth() + 1 : 1;
    }
    int32_t GetYear() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetDate().GetYear() : 1;
    }
    bool HasRunOut() const override { return IsPastEnd(); }
    CCharacter* GetVictor() const override {
        const CGameState* state = GetGameState();
        CCharacter* victor = state && state->IsVictory() ? state->GetClaimant() : nullptr;
        return IsValidCharacter(victor) ? victor : nullptr;
    }
    bool IsPastEnd() const override {
        const CGameState* state = GetGameState();
        return state && state->IsGameStarted() &&
               (state->GetEndDate() < state->GetDate() || state->IsVictory());
    }
    bool IsEnded() const override {
        const CGameState* state = GetGameState();
        return state && state->HasShownEndScreen();
    }
    void SetEnded() override {
        if (CGameState* state = GetGameState()) state->SetEndScreenShown(true);
    }
    int32_t GetAutosaveSetting() const override {
        const CGameSettings* settings = CGameSettings::GetInstance();
        return settings ? settings->GetAutosave() : 0;
    }
    bool IsMusicAudible() const override {
        const CGameSettings* settings = CGameSettings::GetInstance();
        return settings && settings->GetMusicVolume() > 0.0f && settings->GetMasterVolume() > 0.0f &&
               m_application.GetGraphics() != nullptr;
    }
    void RenderFrame() override {}
    CGraphics* GetGraphics() const override { return m_application.GetGraphics(); }
    CMapViewState* GetMapView() const override { return m_mapView; }
    void SetMapView(CMapViewState* view) { m_mapView = view; }
    SRenderSwitches GetRenderSwitches() const override {
        SRenderSwitches switches;
        const SConsoleSwitches& console = GetConsoleSwitches();
        switches.noGui = console.hideGui;
        switches.aiCharacter =
            IsValidCharacter(console.aiDebugCharacter) ? console.aiDebugCharacter : nullptr;
        if (const CGameSettings* settings = CGameSettings::GetInstance()) {
            const CMapRenderingOptions& options = settings->GetMapRenderingOptions();
            // The screen enables the low sixteen flags; the debug flag lies above them.
            switches.hud = (options.GetRenderFlags() & 0xFFFF & CMapRenderingOptions::RENDER_HUD) != 0;
            switches.debugInfo = (options.GetRenderFlags() & (1u << 25)) != 0;
            switches.masterVolume = settings->GetMasterVolume();
        }
        return switches;
    }
    void DisableSound() override {
        if (CSoundSystem* sounds = CSoundSystem::GetInstance()) sounds->SetEnabled(false);
    }
    void EnableSound() override {
        if (CSoundSystem* sounds = CSoundSystem::GetInstance()) sounds->SetEnabled(true);
    }
    int32_t GetGameSpeed() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetSpeed() : 0;
    }
    void PostIncreaseSpeed() override { CGameState::PostCommand(new CIncreaseGameSpeedCommand()); }
    void PostEventOption(const CEvent& event, const CEventScope& scope, int32_t option) override {
        CGameEventHost::GetInstance()->PostOptionOrder(event, scope, option);
    }
    void PostCommand(CCommand* command) override { CGameState::PostCommand(command); }
    const std::vector<std::unique_ptr<CStatisticsSeries>>* GetStatistics() const override {
        const CGameState* state = GetGameState();
        return state ? &state->GetStatistics() : nullptr;
    }
    int32_t GetStatisticsSampleCount() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetStatisticsSampleIndex() : 0;
    }
    void GetGameStartDate(CDate& date) const override {
        if (const CGameState* state = GetGameState()) date = state->GetGameStartDate();
    }
    CCharacter* GetTopRuler() const override {
        const CGameState* state = GetGameState();
        CCharacter* top = state ? state->GetStandingsLeader() : nullptr;
        return IsValidCharacter(top) ? top : nullptr;
    }
    bool IsAllWestern() const override {
        const CGameState* state = GetGameState();
        return state && state->IsWesternComplete();
    }
    bool IsFogOfWarOn() const override { return GetConsoleSwitches().fogOfWar; }
    std::vector<SPlayerRecord> GetPlayers() const override {
        std::vector<SPlayerRecord> players;
        const CGameState* state = GetGameState();
        if (!state) return players;
        for (const CPlayerInfo& player : state->GetPlayers()) {
            CCharacter* character = GetCharacterById(player.GetCharacterId().GetId());
            players.push_back({&player, player.GetName(), player.GetMachineId(),
                               IsValidCharacter(character) ? character : nullptr, player.GetChatFlag()});
        }
        return players;
    }
    bool IsShowingAllPlots() const override { return GetConsoleSwitches().showAllPlots; }
    // The map centres on the province's first army place (the go-to box, the home button and the
    // messages' go-to ask for it; it used to be left to the empty default, so they moved nothing).
    void CenterMapOnProvince(int32_t provinceId) override {
        if (!m_mapView || provinceId <= 0) return;
        const CProvinceMapIcons* icons = m_mapView->GetGraphicalMap().GetProvinceIcons(provinceId);
        if (!icons) return;
        const CVector3& at = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
        m_mapView->GetCameraControl().CenterOn(at.x, at.z);
    }
    CMinimap* CreateMinimap(CFixedWindow* window) override {
        auto* gui = dynamic_cast<CGameGui*>(m_application.GetGui());
        if (!gui || !m_mapView) return nullptr;
        return gui->CreateMinimap(window, &m_mapView->GetCameraControl(), CMap::GetCurrent());
    }
    void PlayInterfaceSound(const std::string& name) override {
        if (CSoundSystem* sounds = CSoundSystem::GetInstance()) sounds->PlayIfIdleByName(name);
    }
    void SetChatRecipient(size_t index, bool recipient) override {
        CGameState* state = GetGameState();
        if (!state) return;
        size_t at = 0;
        for (CPlayerInfo& record : state->GetPlayers()) {
            if (at++ == index) {
                record.SetChatFlag(recipient);
                return;
            }
        }
    }
    std::vector<std::string> TakeLostPlayers() override {
        std::vector<std::string> names;
        CSession* session = m_application.GetSession();
        CGameState* state = GetGameState();
        if (!session || !state) return names;
        std::vector<int32_t> departed;
        session->TakeDepartedMachines(departed);
        for (int32_t machine : departed) {
            const CPlayerInfo* record = nullptr;
            for (const CPlayerInfo& candidate : state->GetPlayers())
                if (!record && candidate.GetMachineId() == machine) record = &candidate;
            // A machine no record names has no seat to hand back (the default record would stand in
            // for it and hand the null character to the computer): a machine kicked from the lobby
            // goes so, its record removed first.
            if (!record) {
                Log(SOURCE, __LINE__, LOGCAT_GAME)
                    << "Lost machine " << machine << " plays no player of this game; skipped" << std::endl;
                continue;
            }
            names.push_back(record->GetName());
            // Every machine hears the loss; the host alone hands the seat back, once.
            if (!state->IsHost()) continue;
            auto* character = dynamic_cast<CIdHolder*>(FindById(record->GetCharacterId().GetId()));
            CGameState::PostCommand(new CAddPlayerCommand(record->GetName(), machine, false));
            CGameState::PostCommand(new CSetControllerCommand(CObjectRef(), CObjectRef(character), machine));
        }
        return names;
    }
    void ApplyMapMode(int32_t mode) override {
        if (CGraphicalMap* map = m_application.GetGraphicalMap()) map->RefreshProvinceColors(mode);
    }
    void SetMapModeColourer(CMapModeSubject* colourer) override {
        if (CGraphicalMap* map = m_application.GetGraphicalMap()) map->SetMapModeSubject(colourer);
    }
    void ShowTerrainMap() override {
        if (CGraphicalMap* map = m_application.GetGraphicalMap()) map->ShowTerrain();
    }
    void SetMapGrouping(int32_t grouping) override {
        if (CGraphicalMap* map = m_application.GetGraphicalMap()) map->SetMapMode(grouping);
    }
    void LeaveToFrontEnd(bool /*freshSession*/) override {
        // The world goes back to its start, a fresh local session replaces the game's, and the menus
        // follow the screen at the end of the frame; the menus time this load from here.
        m_application.StartLoadTiming();
        if (CGameState* state = GetGameState()) {
            state->SetGameStarted(false);
            state->SetInterfaceState(nullptr);
        }
        m_application.ResetWorld(true, true);
        ReplaceWithLocalSession(m_application, "InitialSession");
        m_application.SetNextIdler(NewFrontEndState(m_application));
    }
    void Quit(int32_t exitCode) override { platform::PostQuitMessage(exitCode); }
    void SaveSettings() override {
        if (CGameSettings* settings = CGameSettings::GetInstance()) settings->Save();
    }
    CGui* GetGui() const override { return m_application.GetGui(); }
    bool WriteGameSave(const std::string& path, std::string& error) override {
        CGameState* state = GetGameState();
        if (!state) {
            error = "no game";
            return false;
        }
        // As the named save does: between days the holders follow the playable characters first.
        if (state->GetAIQueue().empty()) state->SyncAIHolders();
        if (WriteSaveGameFile(*state, path)) return true;
        error = "could not write " + path;
        return false;
    }
    void PostAutosaveEnd() override { CGameState::PostCommand(new CDoAutosaveCommand(false)); }
    void GetDate(CDate& date) const override {
        if (const CGameState* state = GetGameState()) date = state->GetDate();
    }
    bool IsTutorialActive() const override { return GetTutorialRequest() > 0; }
    int32_t GetTutorialRequest() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetTutorialRequest() : 0;
    }
    SAutosaveSwitches GetAutosaveSwitches() const override {
        const SConsoleSwitches& console = GetConsoleSwitches();
        SAutosaveSwitches switches;
        switches.keepAll = console.keepAllAutosaves;
        switches.saveMap = console.saveMapOnAutosave;
        switches.mapMaxWidth = console.mapAutosaveMaxWidth;
        switches.mapMaxHeight = console.mapAutosaveMaxHeight;
        return switches;
    }
    std::string GetPlayerTitleName() const override {
        const CCharacter* player = GetPlayerCharacter();
        const CLandedTitle* title = player ? player->GetPrimaryOrEmployerTitle() : nullptr;
        return title ? title->GetName() : std::string();
    }
    bool SaveBackBuffer(const std::string& path, std::string& error) override {
        CGameGraphics* graphics = m_application.GetGraphics();
        if (!graphics) {
            error = "no graphics device";
            return false;
        }
        return SaveBackBufferFile(*graphics, path, error);
    }
    const CMap* GetMap() const override { return CMap::GetCurrent(); }
    bool IsLiveSelectable(const CSelectable* object) const override {
        const CGameState* state = GetGameState();
        if (!object || !state) return false;
        // Provinces live as long as the map; other objects are looked up among the map objects.
        for (int32_t id = 1; id < state->GetProvinceCount(); ++id) {
            if (static_cast<const CSelectable*>(state->GetProvince(id)) == object)
                return object->IsSelectable();
        }
        return false;
    }

    void OpenOptions(CGameIdler& screen) override {
        CGui* gui = m_application.GetGui();
        if (!gui) return;
        if (m_options) {
            m_options->Open();
            return;
        }
        m_optionsView = std::make_unique<CGuiFrontEndView>(*gui);
        m_optionsView->SetClickFunction([this](const std::string& path, int32_t /*userValue*/) {
            if (m_options) m_options->HandleClick(path);
        });
        m_options = std::make_unique<CInGameSettings>(*m_optionsView, m_settingsHost,
                                                      [&screen] { screen.CloseMenu(); });
    }
    void UpdateOptions() override {
        if (m_options) m_options->Update();
    }

private:
    CApplication& m_application;
    // When the last keepalive of a game of the lobby went out (steady clock seconds).
    double m_lastLobbyKeepalive = 0.0;
    CMapViewState* m_mapView = nullptr;
    CApplicationSettingsHost m_settingsHost{m_application};
    // The options dialog's windows, then the dialog (which goes first).
    std::unique_ptr<CGuiFrontEndView> m_optionsView;
    std::unique_ptr<CInGameSettings> m_options;
};

CGameScreenParts::CGameScreenParts(CApplication& application, CClock* clock) : m_frameClock(clock) {
    m_hostPart = std::make_unique<CGameScreenHost>(application);
    if (!m_frameClock) {
        CSystem* system = CSystem::GetInstance();
        m_ownClock.reset(system ? system->CreateClock() : nullptr);
        if (!m_ownClock) m_ownClock = std::make_unique<CNullClock>();
        m_ownClock->Start();
        m_frameClock = m_ownClock.get();
    }
}

CGameScreenParts::~CGameScreenParts() = default;

const CId CGameScreenState::CHAT_BUFFER_ID(4702, 1);

CGameScreenState::CGameScreenState(CApplication& application, bool multiplayer, CClock* clock)
    : CGameScreenParts(application, clock),
      CGameIdler(*m_hostPart, *m_frameClock, multiplayer),
      m_application(application) {
    if (application.GetGraphics() && application.GetGraphicalMap()) {
        m_mapView = std::make_unique<CGameMapView>(*application.GetGraphics(), *application.GetGraphicalMap(),
                                                   application.GetGui());
    }
    m_hostPart->SetMapView(m_mapView.get());
    m_inputHost = std::make_unique<CGameScreenInput>(*this, m_mapView.get());
    SetInputHost(m_inputHost.get());
    SetGui(application.GetGui());
    ReadMusicLists("music");
}

CGameScreenState::~CGameScreenState() {
    // The event windows were this screen's: later events of a headless run are only logged.
    if (g_eventWindowScreen == this) {
        CGameEventHost::SetWindowHandler(nullptr);
        g_eventWindowScreen = nullptr;
    }
    if (CPlayerLostWindow* lost = GetPlayerLostWindow()) lost->Detach(m_application.GetSession());
    CChatMessage::SetSenderNameQuery(nullptr);
    m_lobby.reset();
    SetChat(nullptr);
    SetInputHost(nullptr);
    CGameState* state = GetGameState();
    if (state && state->GetInterfaceState() == this) state->SetInterfaceState(nullptr);
}

void CGameScreenState::Init() {
    // The game's graphics take the place of the menus' before the screen makes its windows.
    if (CGraphics* graphics = m_application.GetGraphics()) {
        graphics->UnloadTypesOfPhase(GFX_LOAD_FRONTEND);
        graphics->LoadTypesOfPhase(GFX_LOAD_INGAME);
    }
    CGameIdler::Init();
    // The hint windows are built with the screen, so that the first view to open finds its hint.
    if (CGameState* game = GetGameState(); game && game->GetHintManager()) {
        game->GetHintManager()->SetScreen(this);
        SetHintManager(game->GetHintManager());
        game->GetHintManager()->OnGuiReload();
    }
    // A line from another machine speaks in the name of that machine's player only.
    CChatMessage::SetSenderNameQuery([](int32_t machine, std::string& name) {
        const CGameState* game = GetGameState();
        if (!game) return false;
        for (const CPlayerInfo& player : game->GetPlayers()) {
            if (player.GetMachineId() != machine) continue;
            name = player.GetName();
            return true;
        }
        return false;
    });
    // The game's chat, on every machine under the same id.
    if (!m_chatBuffer) m_chatBuffer = std::make_unique<CChatBuffer>(nullptr, CHAT_BUFFER_ID);
    SetChat(m_chatBuffer.get());
    if (IsMultiplayer() && m_application.GetSession())
        SetPlayerLostWindow(std::make_unique<CPlayerLostWindow>(*this, m_application.GetSession()));
    if (m_mapView) {
        m_mapView->SetInputDevices(GetMouse(), GetKeyboard());
        m_mapView->Init();
    }
    CGameState* state = GetGameState();
    if (!state) return;
    state->SetInterfaceState(this);
    // The player's events open their windows over this screen.
    g_eventWindowScreen = this;
    CGameEventHost::SetWindowHandler([this](const CEvent& event, const CEventScope& scope, bool direct) {
        OpenEventWindow(event, scope, direct);
    });
    // The top bar, the minimap and the game menu, for a new game and a loaded one alike.
    BindMainInterface();
    CreateConsole();
    ShowEndGameProgress();
    // The screen opens on the terrain map mode, whatever colouring the front end's map views left.
    PressMapModeButton(1);
    if (IsMultiplayer()) OpenLobby();
    if (state->IsGameStarted()) {
        // The front end started the game (a bookmark or a save): the screen's own start steps.
        PlaceCameraOverPlayer();
        CreateTabViews();
        CreateProvincePanels();
        CreateHudPanels();
        UpdateFogOfWar();
        return;
    }
    if (m_playCharacter < 0) return;
    auto* character =
        dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(m_playCharacter))));
    if (!IsValidCharacter(character)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No living character " << m_playCharacter << " to play; the game is not started." << std::endl;
        return;
    }
    state->SetLocalPlayerCharacter(CObjectRef(character));
    // A new game started here has had no setup to give it its end date: without one the game would be
    // over at its first frame (the end screen shown, the game paused).
    if (!(state->GetDate() < state->GetEndDate())) state->SetEndDate(CDefines::GetInstance()->GetEndDate());
    // As the front end's launch does: the generator's state, then the start, through the session.
    CGameState::PostCommand(new CSetRandomCommand(GetGameRandomSeed(), GetGameRandomCount()));
    CGameState::PostCommand(new CStartGameCommand());
    for (int pass = 0; pass < 4; ++pass) m_application.ExecuteSessionCommands();
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Playing character " << m_playCharacter
        << (state->IsGameStarted() ? "." : "; the game did not start.") << std::endl;
    // `tutorial=<n>`: the request of the started game, which the screen's next frame serves.
    if (m_tutorialNumber > 0 && state->IsGameStarted()) state->SetTutorialRequest(m_tutorialNumber);
}

void CGameScreenState::CreateConsole() {
    m_console = std::make_unique<CConsole>();
    m_console->SetMultiplayerQuery([this] { return IsMultiplayer(); });
    if (GetGui()) m_consoleWindow = std::make_unique<CConsoleWindow>(GetGui(), *m_console);
    m_inputHost->SetConsole(m_consoleWindow.get());
}

void CGameScreenState::PlaceCameraOverPlayer() {
    const CGameState* state = GetGameState();
    CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
    const CProvince* first = IsValidCharacter(player) ? player->GetDemesne().GetFirstProvince() : nullptr;
    if (!first || !m_mapView) return;
    CMapCameraControl& camera = m_mapView->GetCameraControl();
    if (const CProvinceMapIcons* icons = m_mapView->GetGraphicalMap().GetProvinceIcons(first->GetId())) {
        const CVector3& at = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
        camera.JumpTo(CVector3(at.x, camera.GetPosition().y, at.z));
    }
}

void CGameScreenState::OpenLobby() {
    CSession* session = m_application.GetSession();
    const CGameState* state = GetGameState();
    if (!session || !state || m_lobby) return;
    if (!m_chatBuffer) m_chatBuffer = std::make_unique<CChatBuffer>(nullptr, CHAT_BUFFER_ID);
    m_lobbyHost = std::make_unique<CGameLobbyHost>(m_application, [this] { RequestExitToMenu(); });
    m_lobby = std::make_unique<CInGameLobby>(*m_lobbyHost, GetGui(), state->GetLocalPlayer().GetName(),
                                             session->GetGameDescription(), m_chatBuffer.get());
    m_lobby->Show();
    m_inputHost->SetLobbyGameRunningQuery([this] { return IsLobbyGameRunning(); });
}

bool CGameScreenState::IsLobbyGameRunning() const { return m_lobby && m_lobby->IsClosed(); }

void CGameScreenState::UpdateLobby() {
    if (!m_lobby) return;
    m_lobby->Update();
    if (!m_lobby->IsClosed() || m_lobbyHidden) return;
    m_lobby->Hide();
    m_lobbyHidden = true;
    m_inputHost->OpenChatWindow();
}

void CGameScreenState::OnStartGameCommand() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The host's start in the lobby: the world began at the launch already; the lobby closes.
    if (m_lobby && !m_lobby->IsClosed()) {
        m_lobby->Close();
        if (state->IsGameStarted()) return;
    }
    SGameStartHooks hooks;
    hooks.payStartingTreasuries = true;
    hooks.afterStart = [this](CGameState&) { PlaceCameraOverPlayer(); };
    StartGameWorld(*state, hooks);
    // The tab views are made for the game, none of them shown.
    CreateTabViews();
    CreateProvincePanels();
    CreateHudPanels();
    UpdateFogOfWar();
}

void CGameScreenState::Deactivate() {
    CChatMessage::SetSenderNameQuery(nullptr);
    if (CPlayerLostWindow* lost = GetPlayerLostWindow()) lost->Detach(m_application.GetSession());
    m_inputHost->SetConsole(nullptr);
    m_inputHost->SetLobbyGameRunningQuery(nullptr);
    m_consoleWindow.reset();
    m_lobby.reset();
    CGameIdler::Deactivate();
    if (m_mapView) m_mapView->Deactivate();
    CGameState* state = GetGameState();
    if (state && state->GetInterfaceState() == this) state->SetInterfaceState(nullptr);
}

void CGameScreenState::QueueInputEvent(const CInputEvent& event) { m_pendingInput.push_back(event); }

void CGameScreenState::DispatchInput() {
    std::vector<CInputEvent> records;
    records.swap(m_pendingInput);
    // The mouse's frame (its wheel steps last one frame), and the record that has the map's camera read
    // the held arrow keys: the camera pans while an arrow is held, unless an element (a focused edit
    // line) takes the record.
    if (CMouseDevice* mouse = GetMouse()) mouse->Update();
    records.emplace_back(CKeyInput());
    // A double click on a row of the shown ledger is the ledger's, whatever element lies under it.
    OfferInputToLedger(records);
    CGui* gui = GetGui();
    if (gui && GetMouse() && GetKeyboard()) {
        // Every frame, with or without records: the elements follow the hover and the held buttons.
        CGuiEventQueue queue;
        for (const CInputEvent& record : records) queue.Push(record);
        gui->Update(GetMouse(), GetKeyboard(), queue);
        records.clear();
        for (const CInputEvent& record : queue.GetRecords())
            if (!record.IsConsumed()) records.push_back(record);
    }
    for (const CInputEvent& event : records) {
        CGameIdler::QueueInputEvent(event);
        // On this screen the digit keys recall control groups; the map view would take them as map modes.
        const int32_t key = event.GetKeyInput().GetKey();
        if (event.IsKeyEvent() && !event.GetKeyInput().IsCharacter() && key >= '0' && key <= '9') continue;
        if (m_mapView) m_mapView->QueueInputEvent(event);
    }
}

CMapViewState* CGameScreenState::GetMapView() const { return m_mapView.get(); }

void CGameScreenState::FillMapIconFrame() {
    if (!m_mapView) return;
    CGraphicalMap& map = m_mapView->GetGraphicalMap();
    CGameState* state = GetGameState();
    SMapIconFrame frame;
    frame.player = m_hostPart->GetPlayerCharacter();
    frame.gameStarted = state && state->IsGameStarted();
    frame.gui = GetGui();
    frame.panelParent = frame.gui ? MapPanelLayer(m_application.GetGraphics()) : nullptr;
    frame.selectable = state ? &state->GetMapObjects() : nullptr;
    frame.combats = state ? &state->GetCombatManager() : nullptr;
    frame.openRelations = [this](CCharacter* owner) {
        if (IsValidCharacter(owner)) ShowDiplomacy(CNamedObjectRef(owner));
    };
    map.SetIconFrame(frame);
    const CSelectionList& selection = GetSelection();
    const auto* province =
        selection.GetCount() == 1 ? dynamic_cast<const CProvince*>(*selection.begin()) : nullptr;
    map.SetSelectedProvince(province ? province->GetId() : -1);
}

void CGameScreenState::Update(bool executeCommands) {
    DispatchInput();
    FillMapIconFrame();
    if (m_consoleWindow) m_consoleWindow->Update();
    UpdateLobby();
    if (m_shotBeforeEnd && m_frameLimit > 2 && GetFrameCount() + 2 == m_frameLimit) RequestScreenshot();
    CGameIdler::Update(executeCommands);
    if (m_frameLimit > 0 && GetFrameCount() == m_frameLimit) RequestQuit();
}
