// CFrontEndScreenState: the menus on the application, and CFrontEndScreenHost, the application's and the
// game state's side of them.
#include "source/application/frontendscreen.h"

#include <ctime>
#include <ostream>
#include <utility>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/platform/process.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/bookmarklist.h"
#include "source/application/gamescreen.h"
#include "source/application/gamesetupcommands.h"
#include "source/application/gamestart.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/nudgescreen.h"
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/application/settingshost.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/guifrontendview.h"
#include "source/map/province.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconrules.h"
#include "source/mapgraphics/mapmodesubject.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/mapgraphics/provincecoloring.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "frontendscreen";

// Turns a plain id from the menus into a character. The dynamic_cast gives null for an object of
// another class, and callers still test IsValidCharacter where the character's own data is read.
CCharacter* FindCharacterById(int32_t id) {
    // Ids of zero and below mean no character. The test must come before the cast to unsigned,
    // where -1 would turn into 4294967295 and be looked up as a real number.
    if (id <= 0) return nullptr;
    return dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id))));
}

int32_t CharacterIdOf(const CNamedObjectRef& reference) {
    return static_cast<int32_t>(reference.GetId().GetId());
}

// The view is a snapshot for the menus: a later change to the player does not reach it, which is
// why the setup hooks build a fresh view for every change they report.
SPlayerView ViewOf(const CPlayerInfo& player) {
    SPlayerView view;
    view.name = player.GetName();
    view.machineId = player.GetMachineId();
    view.characterId = static_cast<int32_t>(player.GetCharacterId().GetId().GetId());
    return view;
}

SBookmarkView ViewOf(const CBookmarkRecord& bookmark) {
    SBookmarkView view;
    // A bookmark without a name text is listed under its key, so the list has no blank line.
    // FindBookmarkIndex accepts the same two names.
    view.name = bookmark.GetNameText().empty() ? bookmark.m_nameKey : bookmark.GetNameText();
    view.description = bookmark.GetDescription();
    view.date = bookmark.m_date;
    view.endDate = bookmark.m_endDate;
    for (const CNamedObjectRef& character : bookmark.GetCharacters())
        view.characters.push_back(CharacterIdOf(character));
    return view;
}

// How far short of a province's point the camera looks when it is centred on the province.
constexpr float PROVINCE_VIEW_SHORT = 20.0f;
// The lowest tier of a daimyo.
constexpr int32_t DAIMYO_TIER = 3;

uint8_t ColorByte(float component) {
    const float value = component * 255.0f;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // at 0. Casting NaN or a negative value to an unsigned byte would be undefined.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

// The daimyos view: a province takes the colour of its owner's primary title, or of his liege's when he
// is below a daimyo; white when that lord is nobody.
class CDaimyoViewColoring : public CMapModeSubject {
public:
    void ColorProvince(const CProvince& province, uint8_t* bgr) override {
        const CCharacter* lord = province.GetOwner();
        // The climb is a single step. An owner of tier 1 whose liege has tier 2 takes that liege's
        // colour, although the liege is below the daimyo tier as well.
        if (IsValidCharacter(lord) && lord->GetHighestTier() < DAIMYO_TIER) lord = lord->GetLiege();
        // Tested after the climb, so this catches both a province without a valid owner and a low
        // owner whose liege is not valid.
        if (!IsValidCharacter(lord)) {
            bgr[0] = bgr[1] = bgr[2] = 255;
            return;
        }
        const CColor& color = lord->GetDemesne().GetPrimaryTitle()->GetColor();
        // The destination is laid out blue, green, red, the reverse of the usual order of the
        // components.
        bgr[0] = ColorByte(color.GetBlue());
        bgr[1] = ColorByte(color.GetGreen());
        bgr[2] = ColorByte(color.GetRed());
    }
};

}  // namespace

// The bookmark of the list index, or null.
const CBookmarkRecord* BookmarkAt(int32_t index) {
    // Walks the list and compares before counting on, so index 0 is the first bookmark. A negative
    // index or one past the end matches nothing and gives null. The numbering is that of
    // GetBookmarks and FindBookmarkIndex, since all three follow the list's own order.
    int32_t at = 0;
    for (const CBookmarkRecord& bookmark : CBookmarkList::GetInstance()->GetBookmarks()) {
        if (at++ == index) return &bookmark;
    }
    return nullptr;
}

void ReplaceWithLocalSession(CApplication& application, const std::string& name) {
    application.SetSession(CApplication::CreateLocalSession(name));
}

// Without a GUI the menus get the null view, so their logic can run with no windows. The caller
// takes ownership; CFrontEndScreenParts keeps the view in a unique_ptr.
CFrontEndView* MakeFrontEndView(CApplication& application) {
    if (CGui* gui = application.GetGui()) return new CGuiFrontEndView(*gui);
    return new CNullFrontEndView();
}

CFrontEndScreenState* NewFrontEndState(CApplication& application) {
    auto* state = new CFrontEndScreenState(application, MakeFrontEndView(application));
    // A given seed replaces the clock for the menus: GetClockSeconds then returns the same number
    // on every call, so whatever is derived from it repeats from run to run.
    if (application.HasNewGameSeed()) {
        const double seed = application.GetNewGameSeed();
        // Captured by value, because the function is stored in the host and called long after this
        // local variable is gone.
        state->SetClockSeconds([seed] { return seed; });
    }
    return state;
}

// Accepts either the key or the shown text, and the first bookmark that fits wins. The result -1
// means no match, and BookmarkAt turns that index into null.
int32_t FindBookmarkIndex(const std::string& name) {
    int32_t index = 0;
    for (const CBookmarkRecord& bookmark : CBookmarkList::GetInstance()->GetBookmarks()) {
        if (bookmark.m_nameKey == name || bookmark.GetNameText() == name) return index;
        ++index;
    }
    return -1;
}

// The setup hooks the commands call (addplayer, set_controller, resetgame), registered under the fixed
// id while the front end exists.
class CGameSetupHooks : public CIdHolder, public CGameSetupHandler {
public:
    // Keeps a reference to the front end, so the hooks must be gone before it is. The state's
    // destructor and Deactivate both drop them explicitly.
    explicit CGameSetupHooks(CFrontEnd& frontEnd) : CIdHolder(GAME_SETUP_ID), m_frontEnd(frontEnd) {}
    void OnReset(bool clear, CDate /*date*/) override {
        // The setup is asked for at every call instead of being stored, because it may be null, in
        // which case the command has nothing to tell the menus.
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->RevertLoadedSave(clear);
    }
    void OnPlayerAdded(const CPlayerInfo& player) override {
        // The setup first hears about the one player concerned, then Changed tells it that the
        // list as a whole is different. The removal and controller hooks keep the same order.
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->PlayerAdded(ViewOf(player));
        Changed();
    }
    void OnPlayerRemoved(const CPlayerInfo& player) override {
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->PlayerRemoved(ViewOf(player));
        Changed();
    }
    void OnControllerChanged(const CPlayerInfo& player) override {
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->PlayerChanged(ViewOf(player));
        Changed();
    }

private:
    void Changed() {
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->PlayersChanged();
    }
    CFrontEnd& m_frontEnd;
};

// The application's and game state's side of the menus.
class CFrontEndScreenHost : public CFrontEndHost {
public:
    explicit CFrontEndScreenHost(CApplication& application)
        : m_application(application), m_settingsHost(application) {}
    // The graphical map belongs to the application and was given the address of m_daimyoColoring,
    // a member of this host. It has to be taken back before the member is destroyed, even when
    // Deactivate was never called.
    ~CFrontEndScreenHost() override { ReleaseMapView(); }
    CSettingsHost& GetSettingsHost() override { return m_settingsHost; }
    bool StartNudgeTool() override {
        // The tool edits on the graphical map, so a run without one reports false and the menus
        // stay current.
        if (!m_application.GetGraphicalMap()) return false;
        m_application.SetNextIdler(new CNudgeScreenState(m_application));
        return true;
    }

    // Set after construction, because the host is made before the front end it points to.
    // UpdateMapCamera and LoadSave use the pointer.
    void SetFrontEnd(CFrontEndScreenState* frontEnd) { m_frontEnd = frontEnd; }
    // When set, this handler replaces the whole of LaunchGame: no world is started and no game
    // screen is made unless the handler does so.
    std::function<void(bool)> m_launch;
    // When empty, GetClockSeconds falls back to the system time in whole seconds.
    std::function<double()> m_clock;

    // ---- The session and the program ----
    void ExecuteCommands() override { m_application.ExecuteSessionCommands(); }
    bool IsHost() const override {
        const CGameState* state = GetGameState();
        // Without a game state there is no other machine to obey, so this one counts as the host.
        // GetMachineId answers 1 in the same spirit when there is no session.
        return !state || state->IsHost();
    }
    int32_t GetMachineId() const override {
        const CSession* session = m_application.GetSession();
        return session ? session->GetMachineId() : 1;
    }
    void ConnectSession() override {
        if (CSession* session = m_application.GetSession()) session->Connect(0);
    }
    void DisconnectSession() override {
        if (CSession* session = m_application.GetSession()) session->Disconnect(3000);
    }
    void ReplaceSession(const std::string& name) override { ReplaceWithLocalSession(m_application, name); }
    CSession* GetSession() const override { return m_application.GetSession(); }
    void SetSession(CSession* session) override { m_application.SetSession(session); }
    CChecksum GetChecksum() const override { return m_application.GetChecksum(); }
    bool HasLobbySession() const override { return m_application.GetSecondSession() != nullptr; }
    CSession* GetLobbySession() const override { return m_application.GetSecondSession(); }
    void SetLobbySession(CSession* session) override { m_application.SetSecondSession(session); }
    void SetLobbyUser(const std::string& name, const std::string& digest) override {
        m_application.SetLobbyName(name);
        m_application.SetLobbyText(digest);
    }
    std::string GetLobbyUserName() const override { return m_application.GetLobbyName(); }
    std::string GetLobbyUserDigest() const override { return m_application.GetLobbyText(); }
    bool IsLobbyOffline() const override { return m_application.IsLobbyOffline(); }
    void OnSessionConnected() override {
        const CSession* session = m_application.GetSession();
        // The game state holds its own copy of the role and machine id, so it has to be told once
        // the session knows them. LoadSave repeats this for the world it loads.
        if (session && GetGameState())
            GetGameState()->SetSessionRole(session->IsHost(), session->GetMachineId());
    }
    double GetClockSeconds() const override {
        return m_clock ? m_clock() : static_cast<double>(std::time(nullptr));
    }
    double GetLoadSeconds() const override { return m_application.GetLoadSeconds(); }
    void Quit() override { platform::PostQuitMessage(0); }
    void LaunchGame(bool multiplayer) override {
        if (m_launch) {
            m_launch(multiplayer);
            return;
        }
        CGameState* state = GetGameState();
        if (!state) return;
        SGameStartHooks hooks;
        hooks.payStartingTreasuries = true;
        // The world is started before the game screen is constructed, so the screen is made on a
        // running game and not on the setup's state.
        StartGameWorld(*state, hooks);
        m_application.SetNextIdler(new CGameScreenState(m_application, multiplayer));
    }
    void PlayMusic(const std::string& path) override {
        CMusicPlayer* music = CMusicPlayer::GetInstance();
        // A program without graphics stays silent even if a music player exists.
        if (!music || !m_application.GetGraphics()) return;
        music->Stop();
        music->PlayFile(path);
        music->Play();
    }
    void OpenLink(const std::string& address) override {
        // The addresses are the program's own constants; a failure to open one is ignored.
        platform::SpawnShellCommand("xdg-open '" + address + "' >/dev/null 2>&1");
    }
    void RenderFrame(bool drawMap) override {
        // The map is drawn only behind the game setup; the other menus stand on black.
        if (drawMap && m_mapView) m_mapView->UpdateMap(m_mapSeconds);
        // A frame that could not be drawn is not presented, so a lost device leaves the screen
        // alone.
        if (DrawFrame(drawMap)) CGraphics::GetInstance()->Present();
    }
    // The frame into the back buffer, not shown: the map (when asked), then the windows. False when
    // the device cannot draw.
    bool DrawFrame(bool drawMap) {
        CGraphics* graphics = CGraphics::GetInstance();
        // Asked before anything is drawn, since the caller uses the false result to skip
        // presenting.
        if (!graphics || !graphics->CheckDevice()) return false;
        if (drawMap && m_mapView) {
            // BeginScene is called directly only when the map is left out; the windows, the top
            // layer and EndScene follow in both cases. The map has to come first, or it would
            // cover the windows.
            m_mapView->DrawMap();
        } else {
            graphics->BeginScene(true);
        }
        graphics->RenderGui(false);
        // Over the windows: the tooltip box and what else is brought to the top.
        graphics->RenderTopLayer(false);
        graphics->EndScene();
        return true;
    }
    void ApplyMapView(const SMapViewSettings& settings) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        if (!map) return;
        // A negative mode means no change, so a caller can alter the subject or the colours while
        // keeping the current map mode.
        if (settings.mapMode >= 0) map->SetMapMode(settings.mapMode);
        // The subject and the reference character first: the recolouring below reads them.
        if (settings.subject == SUBJECT_DAIMYOS) map->SetMapModeSubject(&m_daimyoColoring);
        if (settings.subject == SUBJECT_CHOSEN_CHARACTER) {
            CCharacter* chosen = FindCharacterById(settings.subjectCharacter);
            // An unknown or invalid character becomes null, so the colouring never compares
            // against a leftover from an earlier choice.
            CProvinceColoring::SetReferenceCharacter(IsValidCharacter(chosen) ? chosen : nullptr);
        }
        // The terrain view recolours nothing: the plain terrain shows, the colours are kept.
        if (settings.provinceColors >= 0) {
            map->RefreshProvinceColors(settings.provinceColors);
        } else {
            map->ShowTerrain();
        }
        // The mask and render mode are written to the shared game settings, not to the map object,
        // so they stay in force until something else sets them.
        if (CGameSettings* options = CGameSettings::GetInstance()) {
            CMapRenderingOptions& rendering = options->GetMapRenderingOptions();
            rendering.SetMask(settings.drawMask);
            rendering.SetMode(settings.renderMode);
        }
    }

    // ---- The map behind the setup ----
    // Makes the map view on the application's graphical map (none without graphics) and hands the map
    // its camera; the menus' icon frame shows no armies.
    void CreateMapView(CMouseDevice* mouse, CKeyboardDevice* keyboard) {
        CGraphics* graphics = m_application.GetGraphics();
        CGraphicalMap* map = m_application.GetGraphicalMap();
        if (!graphics || !map) return;
        // The view is made once and reused when the menus are initialised again. The devices, its
        // Init and the icon frame are set every time, because ReleaseMapView deactivates the view
        // without deleting it.
        if (!m_mapView) {
            m_mapView = std::make_unique<CMapViewState>(*graphics, *map);
            m_mapView->SetGui(m_application.GetGui());
        }
        m_mouse = mouse;
        m_mapView->SetInputDevices(mouse, keyboard);
        m_mapView->Init();
        SMapIconFrame frame;
        frame.showArmies = false;
        map->SetIconFrame(frame);
        map->SetSelectedProvince(-1);
    }
    // Gives the map's camera back (the next screen takes the map over).
    // The colouring subject and the reference character are the menus' and go with them.
    void ReleaseMapView() {
        // Runs at Deactivate and once more from the destructor, so everything done here must
        // tolerate being repeated. The view object stays, which lets a later CreateMapView start
        // it again.
        if (m_mapView) {
            m_mapView->Deactivate();
            m_mapView->GetGraphicalMap().SetMapModeSubject(nullptr);
        }
        ForgetReferenceCharacter();
    }
    CMapViewState* GetMapView() const { return m_mapView.get(); }
    void UpdateMapCamera(const std::vector<CInputEvent>& input) override {
        if (!m_mapView) return;
        // Input reaches the map only while the setup panel is open; on the other panels a click or
        // wheel step must not move a map that is not drawn.
        if (m_frontEnd && m_frontEnd->GetCurrentPanel() == PANEL_GAME_SETUP) {
            for (const CInputEvent& record : input) m_mapView->QueueInputEvent(record);
            // The mouse's frame: its wheel steps last one frame.
            if (m_mouse) m_mouse->Update();
        }
        // Runs on every panel, so the time spent in other menus is taken up frame by frame instead
        // of arriving at once when the setup opens.
        m_mapSeconds = m_mapView->BeginFrame();
    }
    // The menus' view looks at the middle of the map from the camera's height.
    void ResetCamera() override {
        if (!m_mapView) return;
        const CGraphicalMap& map = m_mapView->GetGraphicalMap();
        CMapCameraControl& camera = m_mapView->GetCameraControl();
        // The player cannot move the camera from here on, until UnlockMapCamera lifts the lock.
        camera.SetInputLocked(true);
        // The map's height runs along z, and y keeps the camera's present height. A map of 2000 by
        // 1000 puts the view at x 1000 and z 500.
        camera.JumpTo(CVector3(static_cast<float>(map.GetMapWidth()) / 2.0f, camera.GetPosition().y,
                               static_cast<float>(map.GetMapHeight()) / 2.0f));
    }
    void UnlockMapCamera() override {
        if (m_mapView) m_mapView->GetCameraControl().SetInputLocked(false);
    }
    void CenterOnCharacter(int32_t characterId) override {
        const CCharacter* character = FindCharacterById(characterId);
        const CProvince* first =
            IsValidCharacter(character) ? character->GetDemesne().GetFirstProvince() : nullptr;
        // An unknown character, one without a province or a missing map view leaves the camera
        // where it was.
        if (!first || !m_mapView) return;
        const CProvinceMapIcons* icons = m_mapView->GetGraphicalMap().GetProvinceIcons(first->GetId());
        if (!icons) return;
        CMapCameraControl& camera = m_mapView->GetCameraControl();
        const CVector3& at = icons->GetSlotPosition(mapicons::FIRST_UNIT_SLOT);
        // The province's first unit slot stands for its position. With the slot at z 300 the
        // camera is centred on z 280, while its height is unchanged.
        camera.CenterOnPoint(CVector3(at.x, camera.GetPosition().y, at.z - PROVINCE_VIEW_SHORT));
    }
    CProvince* PickProvinceAtMouse() const override {
        if (!m_mapView || !m_mouse) return nullptr;
        const CPoint at = m_mouse->GetPosition();
        return m_mapView->GetGraphicalMap().GetProvinceAt(at.m_x, at.m_y);
    }
    std::string GetVersionText() const override { return m_application.GetChecksum().ToString(); }

    // ---- Commands ----
    void PostCommand(CCommand* command) override { CGameState::PostCommand(command); }
    void PostSetRandom(int32_t seed, int32_t count) override {
        CGameState::PostCommand(new CSetRandomCommand(seed, count));
    }
    void PostStartGame() override { CGameState::PostCommand(new CStartGameCommand()); }
    void PostSelectBookmark(int32_t index) override {
        // The command carries the bookmark record itself, not the index, so an index outside the
        // list posts nothing.
        if (const CBookmarkRecord* bookmark = BookmarkAt(index))
            CGameState::PostCommand(new CSelectBookmarkCommand(*bookmark));
    }
    void PostClearBookmark() override { CGameState::PostCommand(new CClearBookmarkCommand()); }
    void PostSetHistoricalDate(CDate date, CDate endDate) override {
        CGameState::PostCommand(new CSetHistoricalDateCommand(date, endDate));
    }
    void PostSetController(int32_t character, int32_t previous, int32_t machineId) override {
        CCharacter* chosen = FindCharacterById(character);
        // No character: the previous one is let go of (to the AI).
        if (!chosen && character != 0) return;
        // An unknown previous character does not stop the order; it goes out as an empty
        // reference.
        CCharacter* before = FindCharacterById(previous);
        CGameState::PostCommand(new CSetControllerCommand(chosen ? CObjectRef(chosen) : CObjectRef(),
                                                          before ? CObjectRef(before) : CObjectRef(),
                                                          machineId));
    }
    void PostAddPlayer(const std::string& name, int32_t machineId, bool add) override {
        CGameState::PostCommand(new CAddPlayerCommand(name, machineId, add));
    }
    void PostClearAllControllers() override { CGameState::PostCommand(new CClearAllControllersCommand()); }
    void PostResetGame(bool clear) override { CGameState::PostCommand(new CResetGameCommand(clear)); }

    // ---- The world ----
    std::vector<SBookmarkView> GetBookmarks() const override {
        std::vector<SBookmarkView> views;
        for (const CBookmarkRecord& bookmark : CBookmarkList::GetInstance()->GetBookmarks())
            views.push_back(ViewOf(bookmark));
        return views;
    }
    std::vector<SPlayerView> GetPlayers() const override {
        std::vector<SPlayerView> views;
        if (const CGameState* state = GetGameState()) {
            for (const CPlayerInfo& player : state->GetPlayers()) views.push_back(ViewOf(player));
        }
        return views;
    }
    SPlayerView GetLocalPlayer() const override {
        const CGameState* state = GetGameState();
        return state ? ViewOf(state->GetLocalPlayer()) : SPlayerView();
    }
    int32_t GetPlayerCharacterId() const override {
        const CGameState* state = GetGameState();
        const CCharacter* character = state ? state->GetPlayerCharacter() : nullptr;
        // Zero stands for no character, which FindCharacterById in turn reads as null, so the
        // result can be passed back to the host unchecked.
        return IsValidCharacter(character) ? static_cast<int32_t>(character->GetId().GetId()) : 0;
    }
    CDate GetDate() const override {
        const CGameState* state = GetGameState();
        return state ? state->GetDate() : CDate(0);
    }
    CDate GetStartDate() const override { return CDefines::GetInstance()->GetStartDate(); }
    CDate GetDefinesEndDate() const override { return CDefines::GetInstance()->GetEndDate(); }
    void ApplyStartDate(CDate date) override {
        CGameState* state = GetGameState();
        if (!state) return;
        // Choosing the date the world already has skips the costly reset, and just the realms are
        // brought up to date.
        if (state->GetDate() != date) {
            ForgetReferenceCharacter();
            // The date is set before the reset, so the game state already holds the new one while
            // the world is being reset.
            state->SetDate(date);
            m_application.ResetWorld(false, false);
        }
        state->UpdateRealms();
    }
    bool IsLoadedFromSave() const override {
        const CGameState* state = GetGameState();
        return state && state->IsLoadedFromSave();
    }
    int32_t GetSavedPlayerId() const override {
        const CGameState* state = GetGameState();
        if (!state) return 0;
        const CCharacter* saved = FindCharacterById(CharacterIdOf(state->GetSavedPlayer()));
        // The saved id is handed out only if it still names a valid character in the present
        // world; otherwise the menus are told there is none.
        return IsValidCharacter(saved) ? CharacterIdOf(state->GetSavedPlayer()) : 0;
    }
    void ResetGameState(bool clear) override {
        ForgetReferenceCharacter();
        m_application.ResetWorld(clear, true);
        if (CGameState* state = GetGameState()) {
            state->SetGameStarted(false);
            // Only a clearing reset drops the local player's character; otherwise the choice
            // survives the reset.
            if (clear) state->SetLocalPlayerCharacter(CObjectRef());
            state->UpdateRealms();
        }
    }
    void ResetPlayers() override {
        if (CGameState* state = GetGameState()) {
            state->ClearPlayers();
            state->SetLocalPlayerCharacter(CObjectRef());
        }
    }
    void UpdateRealms() override {
        if (CGameState* state = GetGameState()) state->UpdateRealms();
    }

    // ---- Saves ----
    std::string GetSaveFolder() const override {
        const std::string mod = CDirectorySettings::GetInstanceOrDefaults().GetActiveModName();
        // Each mod keeps its saves apart from those of the plain game: an active mod called demo
        // gives "mod/demo/save games".
        return mod.empty() ? std::string("save games") : "mod/" + mod + "/save games";
    }
    bool LoadSave(const std::string& path, std::string& error) override {
        if (CGameState* state = GetGameState()) state->ResetPlayerCharacters();
        // Done before the file is read, because the colouring holds a bare pointer to a character
        // of the old world.
        ForgetReferenceCharacter();
        const bool loaded = LoadSaveGameFile(path);
        // A load makes a fresh world the global one: the menus stay its interface state.
        if (CGameState* state = GetGameState()) {
            state->SetInterfaceState(m_frontEnd);
            // And this machine's world by the session (a save received from the host among them).
            if (const CSession* session = m_application.GetSession())
                state->SetSessionRole(session->IsHost(), session->GetMachineId());
        }
        // The error text is written only on failure; on success the caller's string is left as it
        // was.
        if (!loaded) error = "the save " + path + " could not be read (the log names the cause)";
        return loaded;
    }

private:
    // A reset or a load may delete the character the diplomacy view compares against.
    static void ForgetReferenceCharacter() { CProvinceColoring::SetReferenceCharacter(nullptr); }
    // The subjects of SMapViewSettings.
    static constexpr int32_t SUBJECT_DAIMYOS = 1;
    static constexpr int32_t SUBJECT_CHOSEN_CHARACTER = 3;

    CApplication& m_application;
    CApplicationSettingsHost m_settingsHost;
    CFrontEndScreenState* m_frontEnd = nullptr;
    std::unique_ptr<CMapViewState> m_mapView;
    // Borrowed from the front end and null until CreateMapView has run, which PickProvinceAtMouse
    // and UpdateMapCamera allow for.
    CMouseDevice* m_mouse = nullptr;
    float m_mapSeconds = 0.0f;
    CDaimyoViewColoring m_daimyoColoring;
};

// The host and view sit in a base of their own so that they exist before CFrontEnd, which takes
// references to both. This base must therefore stay ahead of CFrontEnd in the class declaration.
// It takes ownership of the view passed in.
CFrontEndScreenParts::CFrontEndScreenParts(CApplication& application, CFrontEndView* view)
    : m_hostPart(std::make_unique<CFrontEndScreenHost>(application)), m_viewPart(view) {
    // A null argument is replaced, so the reference given to CFrontEnd always has an object behind
    // it.
    if (!m_viewPart) m_viewPart = std::make_unique<CNullFrontEndView>();
}

// Defaulted in this source file because the unique_ptr needs the complete CFrontEndScreenHost to
// delete it.
CFrontEndScreenParts::~CFrontEndScreenParts() = default;

CFrontEndScreenState::CFrontEndScreenState(CApplication& application, CFrontEndView* view)
    : CFrontEndScreenParts(application, view),
      CFrontEnd(*m_hostPart, *m_viewPart),
      m_application(application) {
    m_hostPart->SetFrontEnd(this);
    // Clicks come from the window view alone; with another view nothing is connected. The function
    // captures this state, which is sound because the state owns the view that stores it.
    if (auto* windows = dynamic_cast<CGuiFrontEndView*>(m_viewPart.get()))
        windows->SetClickFunction(
            [this](const std::string& path, int32_t value) { OnElementClicked(path, value); });
}

CFrontEndScreenState::~CFrontEndScreenState() {
    m_hooks.reset();
    CGameState* state = GetGameState();
    // Covers a state destroyed without Deactivate. The comparison keeps it from removing the
    // interface state of a screen that has already taken over.
    if (state && state->GetInterfaceState() == this) state->SetInterfaceState(nullptr);
}

void CFrontEndScreenState::SetLaunchHandler(std::function<void(bool)> launch) {
    m_hostPart->m_launch = std::move(launch);
}

void CFrontEndScreenState::SetClockSeconds(std::function<double()> clock) {
    m_hostPart->m_clock = std::move(clock);
}

void CFrontEndScreenState::Init() {
    // The menus' graphics take the place of the game's before the first window is made: a window made
    // from a type whose phase is not loaded would draw nothing.
    if (CGraphics* graphics = m_application.GetGraphics()) {
        // The game's graphics are unloaded first, so both sets are not held in memory together.
        graphics->UnloadTypesOfPhase(GFX_LOAD_INGAME);
        graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
    }
    if (CGameState* state = GetGameState()) state->SetInterfaceState(this);
    // The setup's hooks answer the commands while the menus are current.
    if (!m_hooks) m_hooks = std::make_unique<CGameSetupHooks>(*this);
    // The map behind the setup, before the panels put its camera at the menus' view.
    m_hostPart->CreateMapView(GetMouse(), GetKeyboard());
    // Comes after the map view is made, because ResetCamera does nothing while there is none and
    // the setup would open on an unplaced camera.
    CFrontEnd::Init();
    if (m_application.IsNudgeAtStart()) {
        // Cleared before the request, so that coming back from the tool to the menus does not open
        // it again.
        m_application.SetNudgeAtStart(false);
        RequestNudgeTool();
    }
}

void CFrontEndScreenState::Deactivate() {
    // The base goes first, while the map view and the hooks it may still call upon are in place;
    // they are then taken down in the reverse order of need.
    CFrontEnd::Deactivate();
    m_hostPart->ReleaseMapView();
    m_hooks.reset();
    CGameState* state = GetGameState();
    if (state && state->GetInterfaceState() == this) state->SetInterfaceState(nullptr);
}

CMapViewState* CFrontEndScreenState::GetMapView() const { return m_hostPart->GetMapView(); }

bool CFrontEndScreenState::DrawFrame() {
    // Draws without presenting and without advancing the map, so the result stays in the back
    // buffer for the caller. The map is included under the same condition as its input, the setup
    // panel being open.
    return m_hostPart->DrawFrame(GetCurrentPanel() == PANEL_GAME_SETUP);
}

void CFrontEndScreenState::OnSelectBookmark(const CBookmarkRecord& bookmark) {
    CFrontEnd::OnSelectBookmark(ViewOf(bookmark));
}

// Takes ownership of the buffer, so the caller must not use it afterwards. Null is allowed, as
// deleting it does nothing.
void CFrontEndScreenState::OnLoadGame(CByteBuffer* data) {
    // The save data of a multiplayer load is not used by the single-player setup.
    delete data;
    CFrontEnd::OnLoadGame();
}
