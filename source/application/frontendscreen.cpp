// CFrontEndScreenState: the menus on the application, and CFrontEndScreenHost, the application's and the
// game state's side of them.
#include "source/application/frontendscreen.h"

#include <ctime>
#include <ostream>
#include <utility>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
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
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/guifrontendview.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalmap.h"

namespace {

const char* const SOURCE = "frontendscreen";

CCharacter* FindCharacterById(int32_t id) {
    if (id <= 0) return nullptr;
    return dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id))));
}

int32_t CharacterIdOf(const CNamedObjectRef& reference) {
    return static_cast<int32_t>(reference.GetId().GetId());
}

SPlayerView ViewOf(const CPlayerInfo& player) {
    SPlayerView view;
    view.name = player.GetName();
    view.machineId = player.GetMachineId();
    view.characterId = static_cast<int32_t>(player.GetCharacterId().GetId().GetId());
    return view;
}

SBookmarkView ViewOf(const CBookmarkRecord& bookmark) {
    SBookmarkView view;
    view.name = bookmark.GetNameText().empty() ? bookmark.m_nameKey : bookmark.GetNameText();
    view.description = bookmark.GetDescription();
    view.date = bookmark.m_date;
    view.endDate = bookmark.m_endDate;
    for (const CNamedObjectRef& character : bookmark.GetCharacters())
        view.characters.push_back(CharacterIdOf(character));
    return view;
}

}  // namespace

// The bookmark of the list index, or null.
const CBookmarkRecord* BookmarkAt(int32_t index) {
    int32_t at = 0;
    for (const CBookmarkRecord& bookmark : CBookmarkList::GetInstance()->GetBookmarks()) {
        if (at++ == index) return &bookmark;
    }
    return nullptr;
}

void ReplaceWithLocalSession(CApplication& application, const std::string& name) {
    application.SetSession(CApplication::CreateLocalSession(name));
}

CFrontEndView* MakeFrontEndView(CApplication& application) {
    if (CGui* gui = application.GetGui()) return new CGuiFrontEndView(*gui);
    return new CNullFrontEndView();
}

CFrontEndScreenState* NewFrontEndState(CApplication& application) {
    auto* state = new CFrontEndScreenState(application, MakeFrontEndView(application));
    if (application.HasNewGameSeed()) {
        const double seed = application.GetNewGameSeed();
        state->SetClockSeconds([seed] { return seed; });
    }
    return state;
}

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
    explicit CGameSetupHooks(CFrontEnd& frontEnd) : CIdHolder(GAME_SETUP_ID), m_frontEnd(frontEnd) {}
    void OnReset(bool clear, CDate /*date*/) override {
        if (CGameSetup* setup = m_frontEnd.GetGameSetup()) setup->RevertLoadedSave(clear);
    }
    void OnPlayerAdded(const CPlayerInfo& player) override {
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
    explicit CFrontEndScreenHost(CApplication& application) : m_application(application) {}

    void SetFrontEnd(CFrontEndScreenState* frontEnd) { m_frontEnd = frontEnd; }
    std::function<void(bool)> m_launch;
    std::function<double()> m_clock;

    // ---- The session and the program ----
    void ExecuteCommands() override { m_application.ExecuteSessionCommands(); }
    bool IsHost() const override {
        const CGameState* state = GetGameState();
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
    void OnSessionConnected() override {
        const CSession* session = m_application.GetSession();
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
        StartGameWorld(*state, hooks);
        m_application.SetNextIdler(new CGameScreenState(m_application, multiplayer));
    }
    void PlayMusic(const std::string& path) override {
        CMusicPlayer* music = CMusicPlayer::GetInstance();
        if (!music || !m_application.GetGraphics()) return;
        music->Stop();
        music->PlayFile(path);
        music->Play();
    }
    void OpenLink(const std::string& address) override {
        // The addresses are the program's own constants; a failure to open one is ignored.
        platform::SpawnShellCommand("xdg-open '" + address + "' >/dev/null 2>&1");
    }
    void RenderFrame(bool /*drawMap*/) override {
        CGraphics* graphics = CGraphics::GetInstance();
        if (!graphics || !graphics->CheckDevice()) return;
        graphics->BeginScene(true);
        graphics->RenderGui(false);
        graphics->EndScene();
        graphics->Present();
    }
    void ApplyMapView(const SMapViewSettings& settings) override {
        CGraphicalMap* map = m_application.GetGraphicalMap();
        if (!map) return;
        if (settings.mapMode >= 0) map->SetMapMode(settings.mapMode);
        if (settings.provinceColors >= 0) map->RefreshProvinceColors(settings.provinceColors);
    }
    std::string GetVersionText() const override { return m_application.GetChecksum().ToString(); }

    // ---- Commands ----
    void PostCommand(CCommand* command) override { CGameState::PostCommand(command); }
    void PostSetRandom(int32_t seed, int32_t count) override {
        CGameState::PostCommand(new CSetRandomCommand(seed, count));
    }
    void PostStartGame() override { CGameState::PostCommand(new CStartGameCommand()); }
    void PostSelectBookmark(int32_t index) override {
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
        if (state->GetDate() != date) {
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
        return IsValidCharacter(saved) ? CharacterIdOf(state->GetSavedPlayer()) : 0;
    }
    void ResetGameState(bool clear) override {
        m_application.ResetWorld(clear, true);
        if (CGameState* state = GetGameState()) {
            state->SetGameStarted(false);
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
        return mod.empty() ? std::string("save games") : "mod/" + mod + "/save games";
    }
    bool LoadSave(const std::string& path, std::string& error) override {
        if (CGameState* state = GetGameState()) state->ResetPlayerCharacters();
        const bool loaded = LoadSaveGameFile(path);
        // A load makes a fresh world the global one: the menus stay its interface state.
        if (CGameState* state = GetGameState()) state->SetInterfaceState(m_frontEnd);
        if (!loaded) error = "the save " + path + " could not be read (the log names the cause)";
        return loaded;
    }

private:
    CApplication& m_application;
    CFrontEndScreenState* m_frontEnd = nullptr;
};

CFrontEndScreenParts::CFrontEndScreenParts(CApplication& application, CFrontEndView* view)
    : m_hostPart(std::make_unique<CFrontEndScreenHost>(application)), m_viewPart(view) {
    if (!m_viewPart) m_viewPart = std::make_unique<CNullFrontEndView>();
}

CFrontEndScreenParts::~CFrontEndScreenParts() = default;

CFrontEndScreenState::CFrontEndScreenState(CApplication& application, CFrontEndView* view)
    : CFrontEndScreenParts(application, view),
      CFrontEnd(*m_hostPart, *m_viewPart),
      m_application(application) {
    m_hostPart->SetFrontEnd(this);
    if (auto* windows = dynamic_cast<CGuiFrontEndView*>(m_viewPart.get()))
        windows->SetClickFunction(
            [this](const std::string& path, int32_t value) { OnElementClicked(path, value); });
}

CFrontEndScreenState::~CFrontEndScreenState() {
    m_hooks.reset();
    CGameState* state = GetGameState();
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
        graphics->UnloadTypesOfPhase(GFX_LOAD_INGAME);
        graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
    }
    if (CGameState* state = GetGameState()) state->SetInterfaceState(this);
    // The setup's hooks answer the commands while the menus are current.
    if (!m_hooks) m_hooks = std::make_unique<CGameSetupHooks>(*this);
    CFrontEnd::Init();
}

void CFrontEndScreenState::Deactivate() {
    CFrontEnd::Deactivate();
    m_hooks.reset();
    CGameState* state = GetGameState();
    if (state && state->GetInterfaceState() == this) state->SetInterfaceState(nullptr);
}

void CFrontEndScreenState::OnSelectBookmark(const CBookmarkRecord& bookmark) {
    CFrontEnd::OnSelectBookmark(ViewOf(bookmark));
}

void CFrontEndScreenState::OnLoadGame(CByteBuffer* data) {
    // The save data of a multiplayer load is not used by the single-player setup.
    delete data;
    CFrontEnd::OnLoadGame();
}
