// CGameSetup: the game setup screen: bookmarks, the map views, the character choice and panel, the
// launch, and the saved-games tab.
#include "source/frontend/gamesetup.h"

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/network/largefiletransfer.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/characterstypes.h"
#include "source/characters/demesne.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/lobbyentries.h"
#include "source/frontend/networkmode.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// Runs the screen where a bookmark or save and a character are chosen before a game starts.
// Prepare resets the visit, Activate joins the local player to the session, Show lays out the
// windows, and Update then follows the date, the players and the save transfer each frame. Many
// clicks only post commands; their results come back through hooks such as SelectBookmark,
// PlayerAdded and PlayerChanged. While m_transferPending is set the tabs do not switch and CanPlay
// refuses the start. In multiplayer the host sends a chosen save to the other players and loads it
// once they are done.
const char* const SOURCE = "gamesetup";

// Element paths of the "lobby" window.
const std::string LOBBY = "lobby";
const std::string LEFT = LOBBY + "/left_window";
const std::string NEWGAME_TAB = LEFT + "/newgame_tab";
const std::string SAVEDGAME_TAB = LEFT + "/savedgame_tab";
const std::string DESCRIPTION = LEFT + "/scenario_description";
const std::string BOOKMARKS = LEFT + "/bookmarks";
const std::string BOOKMARKS_LIST = BOOKMARKS + "/bookmarks_list";
const std::string NO_PLAYER = BOOKMARKS + "/no_player";
const std::string BOOKMARK_CHARACTERS = NO_PLAYER + "/bookmark_characters";
const std::string SAVE_GAMES = LEFT + "/save_games";
const std::string SAVE_GAMES_LIST = SAVE_GAMES + "/save_games_list";
const std::string SAVE_CHARACTERS = SAVE_GAMES + "/save_characters";
const std::string YEAR_LABEL = LOBBY + "/banner/year_label";
const std::string PLAY_BUTTON = LOBBY + "/play_button";
const std::string BACK_BUTTON = LOBBY + "/back_button";
const std::string CHARACTER_BUTTON = LOBBY + "/character_button";
const std::string SINGLE = LOBBY + "/singleplayer";
const std::string MULTI = LOBBY + "/multiplayer";
const std::string CHATLOG = LOBBY + "/chatlog";
const std::string CHAT_EDIT = LOBBY + "/lobby_chat_edit";
const std::string PLAYER_LIST = MULTI + "/multiplayer_list";
const std::string TABS = LOBBY + "/multiplayer_tabs";
const std::string SELECT_TAB = TABS + "/select_tab";
const std::string LIST_TAB = TABS + "/list_tab";
// The notice that this machine was removed, and its button.
const std::string REMOVED_NOTICE = "DefaultInfoDialog";
const std::string REMOVED_NOTICE_OK = REMOVED_NOTICE + "/AgreeButton";
// The chat log's rows and the text box of a row.
const char* const CHAT_ROW = "lobby_chat_text";
const char* const CHAT_ROW_TEXT = "messagelogtext";

// The five map-view buttons and their views ("character_button" is the characters or the players view).
const std::pair<const char*, int32_t> MAP_VIEW_BUTTONS[] = {
    {"clan_button", MAP_VIEW_CLANS},           {"daimyo_button", MAP_VIEW_DAIMYOS},
    {"character_button", MAP_VIEW_CHARACTERS}, {"terrain_button", MAP_VIEW_TERRAIN},
    {"diplomacy_button", MAP_VIEW_DIPLOMACY},
};

// How each map view colours the map: the grouping, the colouring subject (1 daimyos, 2 players, 3 the
// chosen character), the province colouring (-1 none), the layers and rendering mode, and the map mode
// the front end reports for it.
struct SMapViewRow {
    int32_t view;
    int32_t mapMode;
    int32_t subject;
    int32_t provinceColors;
    uint32_t drawMask;
    int32_t renderMode;
    int32_t frontEndMode;
};
// The columns follow the fields of SMapViewRow. The clans row reads: mapMode 0, subject 0,
// province colouring 1, layers 0xFFBA, rendering mode 2, front-end mode 1. The players view has a
// row but no button of its own, because "character_button" stands for it in multiplayer.
constexpr SMapViewRow MAP_VIEW_ROWS[] = {
    {MAP_VIEW_CLANS, 0, 0, 1, 0xFFBA, 2, 1},       {MAP_VIEW_DAIMYOS, 1, 1, 18, 0xFFBA, 2, 3},
    {MAP_VIEW_CHARACTERS, 4, 0, 10, 0xFFBA, 2, 2}, {MAP_VIEW_TERRAIN, 4, 0, -1, 0xFFFF, 0, 0},
    {MAP_VIEW_DIPLOMACY, 4, 3, 4, 0xFFBA, 2, 4},   {MAP_VIEW_PLAYERS, 3, 2, 18, 0xFFBA, 2, 18},
};

const SMapViewRow* FindMapViewRow(int32_t view) {
    for (const SMapViewRow& row : MAP_VIEW_ROWS) {
        if (row.view == view) return &row;
    }
    return nullptr;
}

// The first tier of a daimyo's title: below it a holder is shown with his liege's colour.
constexpr int32_t DAIMYO_TIER = 3;
// Hours in a day and days in a year of the banner's year.
constexpr int32_t HOURS_PER_DAY = 24;
constexpr int32_t DAYS_PER_YEAR = 365;

// Ids of 0 and below stand for nobody and are refused before the cast, which would turn -1 into
// 4294967295. An object of another type or a character that fails the validity check also gives
// null.
CCharacter* FindCharacter(int32_t id) {
    if (id <= 0) return nullptr;
    auto* character = dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id))));
    return IsValidCharacter(character) ? character : nullptr;
}

int32_t IdOf(const CCharacter* character) {
    return character ? static_cast<int32_t>(character->GetId().GetId()) : 0;
}

std::string TitleNameOf(const CCharacter& character) {
    const CLandedTitle* title = character.GetPrimaryOrEmployerTitle();
    return title ? title->GetName() : std::string();
}

// Frames start at 1: a character without a title gets frame 1 and one whose title has tier 3 gets
// frame 4.
int32_t FrameOf(const CCharacter& character) {
    const CLandedTitle* title = character.GetPrimaryOrEmployerTitle();
    return (title ? title->GetTier() : 0) + 1;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending. With "oda.kdv" and ".kdv" it compares the 4 characters from position 3.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const CId CGameSetup::CHAT_BUFFER_ID(4701, 2);

// The setup as the owner of the transfers on its machine, registered under the owner's fixed id.
class CSetupTransferOwner : public CTransferOwner {
public:
    CSetupTransferOwner(CGameSetup& setup, CFrontEndHost& host) : m_setup(setup), m_host(host) {}
    void OnTransferProgress(int32_t machineId, float fraction, bool done) override {
        m_setup.OnTransferProgress(machineId, fraction, done);
    }
    // The setup becomes the owner of the transfer: OnSaveTransferStarted keeps it or deletes it.
    void OnTransferStarted(CLargeFileTransfer* transfer) override { m_setup.OnSaveTransferStarted(transfer); }
    // Asked from the host each time and not stored, because ReplaceSession can put another session
    // in its place.
    CSession* GetTransferSession() override { return m_host.GetSession(); }

private:
    CGameSetup& m_setup;
    CFrontEndHost& m_host;
};

// The lobby server stored the host's launch (`gamelaunched`): the game starts.
class CSetupLaunchHandler : public CLobbyGameLaunchedHandler {
public:
    explicit CSetupLaunchHandler(CGameSetup& setup)
        : CLobbyGameLaunchedHandler(LOBBY_ROLE_GAME_LAUNCHED), m_setup(setup) {}
    // The second half of OnPlayClicked in a lobby game: the click only sends the launch notice,
    // and the start is posted once the server's answer arrives here.
    void OnGameLaunched() override { m_setup.StartGame(); }

private:
    CGameSetup& m_setup;
};

CGameSetup::CGameSetup(CFrontEnd& owner)
    : CMenuPanel(owner),
      m_host(owner.GetHost()),
      m_transferOwner(new CSetupTransferOwner(*this, owner.GetHost())),
      m_launchHandler(new CSetupLaunchHandler(*this)),
      m_chatBuffer(new CChatBuffer(nullptr, CHAT_BUFFER_ID)) {
    m_chatBuffer->AddListener(this);
    m_startDate = m_host.GetStartDate();
    m_localPlayer.machineId = m_host.GetMachineId();
    CFrontEndView& view = owner.GetView();
    for (const std::string& path : {BACK_BUTTON, PLAY_BUTTON, NEWGAME_TAB, SAVEDGAME_TAB,
                                    SINGLE + "/player_shield", SINGLE + "/liege_portrait"})
        view.BindClick(path);
    for (const auto& button : MAP_VIEW_BUTTONS) view.BindClick(LOBBY + "/" + button.first);
    view.BindClick(SELECT_TAB);
    view.BindClick(LIST_TAB);
    view.BindEnter(CHAT_EDIT);
}

// The order matters: transfers go before the owner object they report to, and the session and chat
// buffer are told to forget this listener while it still exists. A listener left behind would be
// called after its destruction.
CGameSetup::~CGameSetup() {
    ClearSaveTransfer();
    if (m_holdsEndpoint) ReleaseSharedEndpoint();
    m_transferOwner.reset();
    ListenToSession(nullptr);
    m_chatBuffer->RemoveListener(this);
    m_owner.GetView().DestroyWindow(REMOVED_NOTICE);
}

bool CGameSetup::IsMultiplayerMode() const { return GetNetworkMode() != NETWORK_SINGLE_PLAYER; }

bool CGameSetup::IsClient() const { return GetNetworkMode() == NETWORK_CLIENT; }

// Shown on this machine only, unlike PostChatText, which posts a command. m_notices keeps the
// untranslated key, so it does not depend on the language.
void CGameSetup::AddNotice(const std::string& key) {
    m_notices.push_back(key);
    AddChatText(LocalizeKey(key));
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Game setup: " << key << std::endl;
}

void CGameSetup::AddNameNotice(const std::string& key, const std::string& name) {
    m_notices.push_back(key);
    AddChatText(LocalizeKeyWithArgs(key, "NAME", name, std::string(), std::string()));
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Game setup: " << key << " " << name << std::endl;
}

// ---- Visit: Prepare, Activate, Show, Hide ----

void CGameSetup::Prepare() {
    CFrontEndView& view = m_owner.GetView();
    m_bookmarkName.clear();
    if (IsMultiplayerMode()) {
        view.ClearList(PLAYER_LIST);
        view.SetShown(PLAYER_LIST, false);
        // The rows and the list control are cleared together, since a row's index in m_rows is
        // also its number in the control's element paths.
        m_rows.clear();
    }
    view.ClearList(CHATLOG);
    m_chatLines.clear();
    view.ClearList(BOOKMARKS_LIST);
    view.SetText(DESCRIPTION, std::string());
    m_bookmarks = m_host.GetBookmarks();
    for (size_t i = 0; i < m_bookmarks.size(); ++i) {
        SFrontEndListEntry entry;
        entry.type = "bookmark_entry";
        entry.texts.emplace_back("title", m_bookmarks[i].name);
        entry.texts.emplace_back("date",
                                 m_bookmarks[i].date.ToDisplayString(false, GetLocalizationContext()));
        entry.userValue = static_cast<int32_t>(i);
        view.AddListEntry(BOOKMARKS_LIST, entry);
        // Only the host and a single player choose bookmarks.
        if (IsClient())
            view.SetButtonState(BOOKMARKS_LIST + "/" + std::to_string(i) + "/bookmark", BUTTON_DISABLED);
    }
    view.SetShown(LOBBY, false);
    m_chosenSave.clear();
    ClearSaveTransfer();
    m_localChecksum = -1;
    m_saveLoaded = false;
    // Has to be set before ApplyStartDate, which applies whatever view m_mapView holds.
    m_mapView = MAP_VIEW_TERRAIN;
    ApplyStartDate();
}

void CGameSetup::ApplyStartDate() {
    m_shownDate = m_startDate;
    m_host.ApplyStartDate(m_shownDate);
    SetMapView(m_mapView);
}

void CGameSetup::Activate() {
    CFrontEndView& view = m_owner.GetView();
    m_bookmarkName.clear();
    view.SetText(MULTI + "/checksum", m_host.GetVersionText());
    UpdateYearLabel();
    m_localPlayer = SPlayerView();
    const CConnectionInfo* connection = m_owner.GetConnectionInfo();
    m_localPlayer.name = !IsMultiplayerMode() ? "MrHuman"
                         : connection         ? connection->GetPlayerName()
                                              : std::string();
    m_localPlayer.machineId = m_host.GetMachineId();
    // A single player connects his session here. In multiplayer the session is used as it stands,
    // and only then does the setup listen to its events.
    if (!IsMultiplayerMode()) m_host.ConnectSession();
    ListenToSession(IsMultiplayerMode() ? m_host.GetSession() : nullptr);
    // Emptied so that the next Update finds the count changed and writes the label again.
    m_playerCountText.clear();
    if (IsClient()) {
        view.SetButtonState(SAVEDGAME_TAB, BUTTON_DISABLED);
        JoinSetup();
    } else {
        JoinSetup();
        view.SetButtonState(SAVEDGAME_TAB, BUTTON_NORMAL);
    }
    view.ClearList(BOOKMARK_CHARACTERS);
    m_listedCharacters.clear();
    ClearSaveCharacters();
    view.SetCursor(CURSOR_NORMAL);
}

// The player is not added directly: the posted command leads to PlayerAdded, which makes the row.
// The character starts as 0, nobody, and m_connected lets the loss of the server be reported
// later.
void CGameSetup::JoinSetup() {
    m_host.PostAddPlayer(m_localPlayer.name, m_host.GetMachineId(), true);
    m_localPlayer.characterId = 0;
    AddNotice("CONNECTED");
    m_connected = true;
}

void CGameSetup::Show() {
    CFrontEndView& view = m_owner.GetView();
    m_owner.HideFrontWindow();
    view.SetShown(LOBBY, true);
    // Picks the new-game tab and, when the world still comes from a save, posts the commands that
    // reset it, so a visit begins with a plain new game.
    OnNewGameTabClicked();
    m_characterPanelShown = true;
    ApplyLayout();
    if (IsMultiplayerMode()) {
        if (IsClient()) view.SetShown(LEFT, false);
        view.SetText(CHARACTER_BUTTON, LocalizeKey("FE_PLAYERS"));
        view.SetUserValue(CHARACTER_BUTTON, MAP_VIEW_PLAYERS);
        for (const std::string& tab : {SELECT_TAB, LIST_TAB, LOBBY + "/right_sidepanel_top"})
            view.SetClosed(tab, false);
        view.SetShown(LOBBY + "/right_sidepanel_top", true);
        view.SetFrame(SELECT_TAB, TAB_FRAME_CHOSEN);
        view.SetFrame(LIST_TAB, TAB_FRAME_OTHER);
        view.SetShown(TABS, true);
    } else {
        view.SetText(CHARACTER_BUTTON, LocalizeKey("FE_CHARACTERS"));
        view.SetUserValue(CHARACTER_BUTTON, MAP_VIEW_CHARACTERS);
        view.SetClosed(LOBBY + "/multiplayer_tabs/select_tab", true);
        view.SetClosed(LOBBY + "/multiplayer_tabs/list_tab", true);
        view.SetClosed(LOBBY + "/right_sidepanel_top", true);
    }
}

// The character panel and the player list share the right side: m_characterPanelShown opens one
// and closes the other. Update calls this each frame, so a character gained or lost shows or hides
// the panel without a separate notice.
void CGameSetup::ApplyLayout() {
    CFrontEndView& view = m_owner.GetView();
    // The character panel describes the local player's character: without one it stays hidden.
    view.SetShown(SINGLE, m_characterPanelShown && FindCharacter(m_host.GetLocalPlayer().characterId));
    view.SetShown(MULTI, !m_characterPanelShown);
    view.SetClosed(LOBBY + "/right_sidepanel", !m_characterPanelShown);
    view.SetClosed(LOBBY + "/playerlist_sidepanel", m_characterPanelShown);
    const bool multiplayer = IsMultiplayerMode();
    view.SetShown(CHATLOG, multiplayer);
    view.SetShown(LOBBY + "/multiplayer_tabs", multiplayer);
    view.SetShown(LOBBY + "/lobby_chat_edit", multiplayer);
}

void CGameSetup::Hide() {
    m_owner.GetView().SetShown(LOBBY, false);
    m_owner.ResetCamera();
}

void CGameSetup::SetTabs(bool newGame) {
    CFrontEndView& view = m_owner.GetView();
    view.SetFrame(NEWGAME_TAB, newGame ? TAB_FRAME_CHOSEN : TAB_FRAME_OTHER);
    view.SetFrame(SAVEDGAME_TAB, newGame ? TAB_FRAME_OTHER : TAB_FRAME_CHOSEN);
    view.SetShown(BOOKMARKS, newGame);
    view.SetShown(SAVE_GAMES, !newGame);
}

void CGameSetup::OnNewGameTabClicked() {
    // A switch during a transfer is refused, because AdvanceSaveTransfer loads the save when it
    // ends and would put it over the new game.
    if (m_transferPending) return;
    SetTabs(true);
    // A world that did not come from a save is left alone. Otherwise the controllers are cleared
    // first, since the characters they point to belong to the world about to be reset.
    if (m_host.IsLoadedFromSave()) {
        m_host.PostClearAllControllers();
        m_host.PostResetGame(false);
    }
}

// ---- Clicks ----

bool CGameSetup::OnElementClicked(const std::string& path, int32_t userValue) {
    // Returns true for a path that belongs to the setup even when the click is refused, as for a
    // client on the saved-games tab. What userValue means depends on the element: an index for
    // bookmarks and saves, a machine id in the player list, a character id for portraits, frames
    // and shields in the character lists.
    if (path == BACK_BUTTON) {
        OnBackClicked();
    } else if (path == PLAY_BUTTON) {
        OnPlayClicked();
    } else if (path == NEWGAME_TAB) {
        OnNewGameTabClicked();
    } else if (path == SAVEDGAME_TAB) {
        if (!m_transferPending && !IsClient()) ShowSavedGames();
    } else if (path == BOOKMARKS_LIST + "/bookmark") {
        if (!IsClient()) OnBookmarkClicked(userValue);
    } else if (path == SAVE_GAMES_LIST + "/save_game") {
        OnSaveEntryClicked(userValue);
    } else if (path == SINGLE + "/player_shield") {
        OnOwnShieldClicked();
    } else if (path == SELECT_TAB || path == LIST_TAB) {
        // The character panel or the players.
        const bool select = path == SELECT_TAB;
        m_owner.GetView().SetFrame(SELECT_TAB, select ? TAB_FRAME_CHOSEN : TAB_FRAME_OTHER);
        m_owner.GetView().SetFrame(LIST_TAB, select ? TAB_FRAME_OTHER : TAB_FRAME_CHOSEN);
        m_characterPanelShown = select;
        ApplyLayout();
    } else if (path == PLAYER_LIST + "/button_kick") {
        OnKickClicked(userValue);
    } else if (path == PLAYER_LIST + "/button_ban") {
        OnBanClicked(userValue);
    } else if (path == PLAYER_LIST + "/player_shield") {
        const int32_t row = FindRow(userValue);
        if (row >= 0) {
            const CCharacter* character =
                FindCharacter(m_rows[static_cast<size_t>(row)].GetPlayer().characterId);
            if (character && character->GetDemesne().GetFirstProvince())
                m_host.CenterOnCharacter(IdOf(character));
        }
    } else if (path == CHAT_EDIT) {
        OnChatEntered();
    } else if (path == REMOVED_NOTICE_OK) {
        m_owner.GetView().DestroyWindow(REMOVED_NOTICE);
        OnBackClicked();
    } else if (path == BOOKMARK_CHARACTERS + "/portrait" || path == BOOKMARK_CHARACTERS + "/frame" ||
               path == BOOKMARK_CHARACTERS + "/shield" || path == SINGLE + "/liege_portrait" ||
               path == SINGLE + "/Vassals_List/portrait" || path == SINGLE + "/Vassals_List/frame" ||
               path == SAVE_CHARACTERS + "/portrait" || path == SAVE_CHARACTERS + "/frame" ||
               path == SAVE_CHARACTERS + "/shield") {
        OnCharacterClicked(userValue);
    } else {
        for (const auto& button : MAP_VIEW_BUTTONS) {
            if (path == LOBBY + "/" + button.first) {
                // "character_button" carries the players view in multiplayer.
                const bool players = button.second == MAP_VIEW_CHARACTERS && IsMultiplayerMode();
                SetMapView(players ? MAP_VIEW_PLAYERS : button.second);
                return true;
            }
        }
        return false;
    }
    return true;
}

// Only posts the choice. The screen changes in SelectBookmark, when the command has come round, so
// host and clients go through the same path.
void CGameSetup::OnBookmarkClicked(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_bookmarks.size())) return;
    m_host.PostSelectBookmark(index);
}

void CGameSetup::OnBackClicked() {
    m_leavePending = false;
    // The lobby is told first, because TellLobby reads the game from the lobby session and the
    // next step takes it away. A host withdraws the whole game; a client only reports that he
    // left.
    if (IsMultiplayerMode())
        TellLobby(m_host.IsHost() ? LOBBY_GAME_REMOVED : LOBBY_PLAYER_LEFT, m_localPlayer.name);
    // The game of the lobby is left: the lobby session keeps it no longer.
    if (CSession* lobby = m_host.GetLobbySession()) lobby->SetLobbyObject(nullptr);
    m_host.PostAddPlayer(m_localPlayer.name, m_host.GetMachineId(), false);
    m_localPlayer.characterId = 0;
    // Called before the session is disconnected, so the removal posted above is carried out while
    // the session still exists.
    m_host.ExecuteCommands();
    // Taken off before DisconnectSession, so that the setup does not react to its own departure as
    // to a lost server.
    ListenToSession(nullptr);
    m_owner.GetView().ClearList(PLAYER_LIST);
    m_rows.clear();
    m_host.DisconnectSession();
    if (IsMultiplayerMode()) m_host.ReplaceSession("InitialSession");
    m_host.ResetGameState(true);
    m_connected = false;
    m_bookmarkCharacters.clear();
    m_listedCharacters.clear();
    ClearSaveCharacters();
    // A game of the lobby goes back to the lobby windows.
    m_owner.SwitchPanel(m_host.GetLobbySession() ? PANEL_LOBBY : PANEL_MAIN_MENU);
}

// ---- Bookmarks ----

void CGameSetup::SelectBookmark(const SBookmarkView& bookmark) {
    // Handles a bookmark that was chosen. Its characters cannot be listed yet, since the world may
    // stand at another date; they and the date are stored, and RefreshBookmarkCharacters lists
    // them when the date is reached.
    m_bookmarkName = bookmark.name;
    m_mapView = MAP_VIEW_CLANS;
    SetMapView(MAP_VIEW_CLANS);
    // The hook runs on every machine; the dates are the host's to give (everyone runs his command).
    const CDate definesEnd = m_host.GetDefinesEndDate();
    // The end date is the later of the two: with a general end in 1650 and a bookmark ending in
    // 1600, the game may run to 1650.
    if (m_host.IsHost())
        m_host.PostSetHistoricalDate(bookmark.date,
                                     definesEnd > bookmark.endDate ? definesEnd : bookmark.endDate);
    if (!IsMultiplayerMode()) m_owner.GetView().SetText(DESCRIPTION, bookmark.description);
    m_bookmarkCharacters = bookmark.characters;
    m_bookmarkDate = bookmark.date;
    // The chosen bookmark's row is highlighted on every machine.
    int32_t index = -1;
    // Name and date are compared together, so two bookmarks of one name at different dates are
    // told apart. Without a match the index stays -1, which leaves no row highlighted.
    for (size_t i = 0; i < m_bookmarks.size(); ++i) {
        if (m_bookmarks[i].name == bookmark.name && m_bookmarks[i].date == bookmark.date)
            index = static_cast<int32_t>(i);
    }
    m_owner.GetView().SelectListEntry(BOOKMARKS_LIST, index);
}

void CGameSetup::ClearBookmark() {
    m_bookmarkName.clear();
    m_owner.GetView().SelectListEntry(BOOKMARKS_LIST, -1);
    m_owner.GetView().SetText(DESCRIPTION, std::string());
    m_bookmarkCharacters.clear();
    m_listedCharacters.clear();
    m_owner.GetView().ClearList(BOOKMARK_CHARACTERS);
}

// Hours since year zero, divided down with whole numbers: 13665600 hours are 569400 days, and
// these are 1560 years of 365 days. The hours and days left over are cut off, so the year changes
// only when a full 365 days have passed.
int32_t CGameSetup::GetBannerYear(CDate date) {
    return (date.GetRaw() - CDate::YEAR_ZERO) / HOURS_PER_DAY / DAYS_PER_YEAR;
}

void CGameSetup::UpdateYearLabel() {
    const std::string text = LocalizeKeyWithArgs(
        "JAPAN_YEAR", "YEAR", std::to_string(GetBannerYear(m_shownDate)), std::string(), std::string());
    m_owner.GetView().SetText(YEAR_LABEL, text);
    m_yearChanged = true;
}

// Nothing happens while no list is awaited or the world has not reached the bookmark's date.
// Update has to refresh m_shownDate before this call, or the list would come a frame late.
void CGameSetup::RefreshBookmarkCharacters() {
    if (m_bookmarkDate.GetRaw() == 0 || m_bookmarkDate != m_shownDate) return;
    // The world stands at the bookmark's date: its characters can be listed.
    m_bookmarkDate = CDate(0);
    m_owner.GetView().SetShown(BOOKMARK_CHARACTERS, true);
    ListCharacters(BOOKMARK_CHARACTERS, m_bookmarkCharacters, "bookmark " + m_bookmarkName,
                   m_listedCharacters);
}

// Shared by the bookmark and save lists. Only ids that got a row go into listed, so an index there
// is also a row number: ids 7, 8 and 9 with 8 missing give rows for 7 and 9, and 9 is row 1. The
// vectors ids and listed must not be the same one, since listed is emptied before ids is read.
void CGameSetup::ListCharacters(const std::string& list, const std::vector<int32_t>& ids,
                                const std::string& source, std::vector<int32_t>& listed) {
    CFrontEndView& view = m_owner.GetView();
    view.ClearList(list);
    listed.clear();
    for (int32_t id : ids) {
        const CCharacter* character = FindCharacter(id);
        if (!character) {
            // The bookmark reader drops unknown characters; one that died or vanished since is skipped.
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "The " << source << " offers character " << id
                << ", who does not exist at its date; not listed." << std::endl;
            continue;
        }
        SFrontEndListEntry entry;
        entry.type = "character_list_entry";
        entry.texts.emplace_back("name", character->GetFullName());
        entry.userValue = id;
        entry.frame = FrameOf(*character);
        entry.characterId = id;
        view.AddListEntry(list, entry);
        listed.push_back(id);
    }
    HighlightChosenCharacter();
}

// Marks the local player's character in whichever list offers him. A list without him gets -1, and
// a player who has no character yet, with id 0, gets -1 in both.
void CGameSetup::HighlightChosenCharacter() {
    const int32_t chosen = m_host.GetLocalPlayer().characterId;
    const auto indexOf = [chosen](const std::vector<int32_t>& ids) {
        const auto found = std::find(ids.begin(), ids.end(), chosen);
        return chosen > 0 && found != ids.end() ? static_cast<int32_t>(found - ids.begin()) : -1;
    };
    CFrontEndView& view = m_owner.GetView();
    view.SelectListEntry(BOOKMARK_CHARACTERS, indexOf(m_listedCharacters));
    view.SelectListEntry(SAVE_CHARACTERS, indexOf(m_saveCharacters));
}

// Offers the character of the save first, then the rulers by rank. With former player 5 and rulers
// 12 and 9 of tier 4 and 7 of tier 3, the result is 5, 9, 12, 7. An unknown former player is left
// out, and without a character manager the list holds him alone at most.
std::vector<int32_t> CGameSetup::CollectSaveCharacters(int32_t formerPlayer) {
    std::vector<int32_t> ids;
    if (FindCharacter(formerPlayer)) ids.push_back(formerPlayer);
    CWorldLists* world = GetWorldLists();
    const CCharacterManager* manager = world ? world->GetCharacterManager() : nullptr;
    if (!manager) return ids;
    // The rulers: the leaders of the clans and the holders of a daimyo's title or higher; any other lord
    // is chosen on the map.
    std::vector<const CCharacter*> rulers;
    for (const CCharacter* character : manager->GetLivingCharacters()) {
        if (!IsValidCharacter(character) || !character->IsPlayable()) continue;
        if (IdOf(character) == formerPlayer) continue;
        if (character->IsClanLeader() || character->GetHighestTier() >= DAIMYO_TIER)
            rulers.push_back(character);
    }
    // By rank, the highest titles first; by id within a rank, so the list is the same on every machine.
    std::sort(rulers.begin(), rulers.end(), [](const CCharacter* a, const CCharacter* b) {
        // Ids settle equal tiers, because std::sort does not keep the order of equal elements and
        // could differ between machines.
        const int32_t tierA = a->GetHighestTier(), tierB = b->GetHighestTier();
        return tierA != tierB ? tierA > tierB : IdOf(a) < IdOf(b);
    });
    for (const CCharacter* character : rulers) ids.push_back(IdOf(character));
    return ids;
}

void CGameSetup::ClearSaveCharacters() {
    m_saveCharacters.clear();
    m_owner.GetView().ClearList(SAVE_CHARACTERS);
    m_owner.GetView().SetShown(SAVE_CHARACTERS, false);
}

// ---- Characters ----

void CGameSetup::ChooseCharacter(CCharacter* character, bool checkTaken) {
    // The common end of the ways to pick a character. Nothing is stored as the player's character
    // here; PostSetController asks for the change, naming the new character, the present one and
    // the machine.
    if (!character) return;
    m_chosenCharacter = IdOf(character);
    bool taken = false;
    if (checkTaken && IsMultiplayerMode()) {
        // The local player is in this list too, so picking his own character again in multiplayer
        // posts nothing. The camera and the sound follow either way.
        for (const SPlayerView& player : m_host.GetPlayers()) {
            if (player.characterId == m_chosenCharacter) taken = true;
        }
    }
    if (!taken)
        m_host.PostSetController(m_chosenCharacter, m_host.GetPlayerCharacterId(), m_host.GetMachineId());
    m_host.CenterOnCharacter(m_chosenCharacter);
    m_host.PlaySound("country_select");
}

// Turns a province into a character by way of its county title. The clans view goes from the
// holder to his clan's title, the daimyos view from a holder below tier 3 to his liege's title; in
// the other views, and for a daimyo himself, the county's holder is taken. A tier 2 holder in the
// daimyos view thus stands for his liege.
void CGameSetup::OnProvinceClicked(int32_t provinceId) {
    const CProvince* province = FindWorldProvince(provinceId);
    if (!province) return;
    const CLandedTitle* title = province->GetCountyTitle();
    if (!title || !IsValidCharacter(title->GetHolder())) return;
    CCharacter* holder = title->GetHolder();
    if (m_mapView == MAP_VIEW_CLANS) {
        title = holder->GetClan();
    } else if (m_mapView == MAP_VIEW_DAIMYOS && holder->GetHighestTier() < DAIMYO_TIER) {
        CCharacter* liege = holder->GetLiege();
        title = IsValidCharacter(liege) ? liege->GetPrimaryOrEmployerTitle() : nullptr;
    }
    if (!title || !IsValidCharacter(title->GetHolder())) return;
    ChooseCharacter(title->GetHolder(), true);
}

void CGameSetup::OnCharacterClicked(int32_t characterId) {
    CCharacter* character = FindCharacter(characterId);
    if (!character) return;
    RecalculateIfDirty(character);
    ChooseCharacter(character, true);
}

// Chooses without asking whether another player has the character; LoadChosenSaveHere uses it for
// a single player. The map view is applied again because its diplomacy form carries the chosen
// character.
void CGameSetup::SelectCharacter(int32_t characterId) {
    ChooseCharacter(FindCharacter(characterId), false);
    SetMapView(m_mapView);
}

void CGameSetup::OnOwnShieldClicked() {
    const std::vector<SPlayerView> players = m_host.GetPlayers();
    if (players.empty()) return;
    const CCharacter* character = FindCharacter(players.front().characterId);
    if (character && character->GetDemesne().GetFirstProvince()) m_host.CenterOnCharacter(IdOf(character));
}

// Update calls this each frame, but the work is done only after a change of date or players; both
// marks are cleared before the early return for a player without a character, so that case does
// not repeat either.
void CGameSetup::RefreshCharacterPanel() {
    if (!m_yearChanged && !m_playersChanged) return;
    m_yearChanged = false;
    m_playersChanged = false;
    SetMapView(m_mapView);
    CFrontEndView& view = m_owner.GetView();
    // Closed first and opened one by one below. A player who moves from a vassal to an independent
    // lord would otherwise keep the old liege's portrait.
    for (const char* element : {"character_portrait", "character_portrait_frame", "liege_portrait",
                                "liege_portrait_frame", "liege_shield", "player_shield"})
        view.SetClosed(SINGLE + "/" + element, true);
    HighlightChosenCharacter();
    const CCharacter* character = FindCharacter(m_host.GetLocalPlayer().characterId);
    if (!character) {
        view.SetShown(SINGLE, false);
        view.SetShown(NO_PLAYER, true);
        for (const char* element :
             {"selected_nation_label", "selected_fog", "selected_ruler", "selected_nation_status_label"})
            view.SetText(SINGLE + "/" + element, std::string());
        view.SetBarValue(SINGLE + "/difficultybar", 50);
        return;
    }
    view.SetShield(SINGLE + "/player_shield", IdOf(character));
    view.SetClosed(SINGLE + "/player_shield", false);
    view.SetText(SINGLE + "/selected_nation_label", TitleNameOf(*character));
    view.SetPortrait(SINGLE + "/character_portrait", IdOf(character));
    view.SetFrame(SINGLE + "/character_portrait_frame", FrameOf(*character));
    view.SetClosed(SINGLE + "/character_portrait", false);
    view.SetClosed(SINGLE + "/character_portrait_frame", false);
    const CCharacter* liege = character->GetLiege();
    // A character who is his own liege (an independent lord) shows no liege beside him.
    if (!character->IsClanLeader() && IsValidCharacter(liege) && liege != character) {
        view.SetUserValue(SINGLE + "/liege_portrait", IdOf(liege));
        view.SetUserValue(SINGLE + "/liege_portrait_frame", IdOf(liege));
        view.SetFrame(SINGLE + "/liege_portrait_frame", FrameOf(*liege));
        view.SetPortrait(SINGLE + "/liege_portrait", IdOf(liege));
        view.SetShield(SINGLE + "/liege_shield", IdOf(liege));
        for (const char* element : {"liege_portrait", "liege_portrait_frame", "liege_shield"})
            view.SetClosed(SINGLE + "/" + element, false);
    }
    // False means that the liege is valid and another person, which is what allows *liege to be
    // read in the second branch.
    const bool independent = !IsValidCharacter(liege) || liege == character;
    view.SetText(SINGLE + "/selected_nation_status_label",
                 independent ? LocalizeKey("INDEPENDENT")
                             : LocalizeKeyWithArgs("VASSAL_SUBJECT", "LORD", TitleNameOf(*liege),
                                                   std::string(), std::string()));
    view.SetText(SINGLE + "/selected_ruler", character->GetFullName());
    // The attribute numbers do not follow the order of the labels: 1 is shown as martial, 0 as
    // diplomacy and 2 as intrigue.
    view.SetText(SINGLE + "/martial", std::to_string(character->GetEffectiveAttribute(1)));
    view.SetText(SINGLE + "/diplomacy", std::to_string(character->GetEffectiveAttribute(0)));
    view.SetText(SINGLE + "/intrigue", std::to_string(character->GetEffectiveAttribute(2)));
    view.SetText(SINGLE + "/wars_label", LocalizeKey(character->IsAtWar() ? "ATWAR" : "ATPEACE"));
    view.SetShown(SINGLE, true);
}

// ---- Map views ----

SMapViewSettings CGameSetup::GetMapViewSettings(int32_t view, int32_t chosenCharacter) {
    // Builds the settings from the table without touching the setup's state. A view with no row
    // keeps the defaults of SMapViewSettings apart from the province colouring.
    SMapViewSettings settings;
    const SMapViewRow* row = FindMapViewRow(view);
    if (!row) {
        // Another value recolours the provinces and leaves the grouping and the subject.
        settings.provinceColors = 16;
        return settings;
    }
    settings.mapMode = row->mapMode;
    settings.subject = row->subject;
    settings.provinceColors = row->provinceColors;
    settings.drawMask = row->drawMask;
    settings.renderMode = row->renderMode;
    if (view == MAP_VIEW_DIPLOMACY) settings.subjectCharacter = chosenCharacter;
    return settings;
}

void CGameSetup::SetMapView(int32_t view) {
    m_mapView = view;
    m_host.ApplyMapView(GetMapViewSettings(view, m_chosenCharacter));
}

int32_t CGameSetup::GetMapMode() const {
    const SMapViewRow* row = FindMapViewRow(m_mapView);
    return row ? row->frontEndMode : 0;
}

// ---- Update and the start ----

void CGameSetup::Update() {
    // One frame of the setup. The leave request is handled first and ends the call, since
    // OnBackClicked gives up the session and switches the panel.
    if (m_leavePending) {
        // This machine was removed and no notice could be shown: back to the main menu.
        OnBackClicked();
        return;
    }
    if (IsMultiplayerMode()) {
        // Measured by the clock and not by frames, so the pace does not depend on the frame rate.
        // Without a lobby session TellLobby does nothing.
        if (m_host.GetClockSeconds() - m_lastKeepalive >= LOBBY_KEEPALIVE_SECONDS) {
            m_lastKeepalive = m_host.GetClockSeconds();
            TellLobby(LOBBY_KEEPALIVE, std::string());
        }
        // Written when it changes: a text box draws its text afresh on every write.
        const std::string count = std::to_string(m_rows.size()) + " " + LocalizeKey("FE_PLAYERS");
        if (count != m_playerCountText) m_owner.GetView().SetText(TABS + "/list_label", count);
        m_playerCountText = count;
    }
    const CDate date = m_host.GetDate();
    // The date must be taken over before the two refreshes below: the bookmark's list waits for
    // m_shownDate, and the character panel waits for the mark UpdateYearLabel sets.
    if (date != m_shownDate) {
        m_shownDate = date;
        UpdateYearLabel();
    }
    RefreshBookmarkCharacters();
    RefreshCharacterPanel();
    CFrontEndView& view = m_owner.GetView();
    // Shown again only when that changes: showing a list lays its rows out afresh, which would end a
    // press on one of them every frame.
    for (const auto& list : {std::make_pair(&BOOKMARK_CHARACTERS, !m_listedCharacters.empty()),
                             std::make_pair(&SAVE_CHARACTERS, !m_saveCharacters.empty())}) {
        if (view.IsShown(*list.first) != list.second) view.SetShown(*list.first, list.second);
    }
    ApplyLayout();
    // Ahead of CanPlay, so a transfer that ends in this frame no longer holds back the start.
    AdvanceSaveTransfer();
    const bool canPlay = CanPlay();
    view.SetButtonState(PLAY_BUTTON, canPlay && m_host.IsHost() ? BUTTON_NORMAL : BUTTON_DISABLED);
    // Runs on clients as well as the host: the button is the host's, but each machine launches by
    // itself once the start is confirmed.
    if (m_owner.IsStartConfirmed() && canPlay) Launch();
}

// The start needs no pending transfer, at least one player, a valid character for each, and no
// character shared between two machines. Multiplayer adds a second player and
// IsMultiplayerLaunchReady. The host's button, the click and the launch itself are all held back
// by this test.
bool CGameSetup::CanPlay() const {
    if (m_transferPending) return false;
    const std::vector<SPlayerView> players = m_host.GetPlayers();
    if (players.empty()) return false;
    for (const SPlayerView& player : players) {
        if (!FindCharacter(player.characterId)) return false;
    }
    // Compares each player with each other one; the machine ids keep a player from clashing with
    // himself. Machines 1 and 2 both holding character 40 refuse the start.
    for (const SPlayerView& a : players) {
        for (const SPlayerView& b : players) {
            if (a.machineId != b.machineId && a.characterId == b.characterId) return false;
        }
    }
    return !IsMultiplayerMode() || (players.size() >= 2 && IsMultiplayerLaunchReady());
}

// Words the reasons behind CanPlay for the play button's tooltip, one per line; a rule added there
// needs a line here to be explained to the player.
std::string CGameSetup::GetCanPlayText() const {
    std::string text;
    const std::vector<SPlayerView> players = m_host.GetPlayers();
    if (IsMultiplayerMode() && players.size() < 2) text += LocalizeKey("MP_FEW_PLAYERS") + "\n";
    if (IsMultiplayerMode() && !IsMultiplayerLaunchReady()) text += LocalizeKey("MP_LAUNCH_LATER") + "\n";
    if (std::any_of(players.begin(), players.end(),
                    [](const SPlayerView& player) { return !FindCharacter(player.characterId); }))
        text += LocalizeKey("NOT_SELECT") + "\n";
    for (const SPlayerView& p : players) {
        // Players without a character were covered by the line above. Left in, two of them would
        // share id 0 and be reported as having the same character.
        if (!FindCharacter(p.characterId)) continue;
        for (const SPlayerView& q : players) {
            if (q.machineId != p.machineId && q.characterId == p.characterId) {
                text += LocalizeKeyWithArgs("NOT_SAME_CHARACTER", "FIRST", p.name, "SECOND", q.name) + "\n";
                break;
            }
        }
    }
    return text;
}

CTooltip CGameSetup::GetTooltip(const SFrontEndElement& element) const {
    CTooltip tooltip;
    // Goes by the element's own name and not its full path, so portraits in the different lists
    // share one branch; they carry their character's id in userValue. An element not named here
    // gets an empty tooltip.
    const std::string& name = element.name;
    if (name == "play_button") {
        tooltip.GetTitle() = GetCanPlayText();
    } else if (name == "portrait" || name == "liege_portrait") {
        if (const CCharacter* character = FindCharacter(element.userValue))
            tooltip.GetTitle() = character->GetFullName();
    } else if (name == "selected_ruler" || name == "character_portrait") {
        if (const CCharacter* character = FindCharacter(m_host.GetLocalPlayer().characterId))
            tooltip.GetTitle() = character->GetFullName();
    }
    return tooltip;
}

// A game that has no seed yet gets one from the clock. It is posted ahead of the start command, so
// the other machines receive the same seed and count before they begin.
void CGameSetup::StartGame() {
    if (!m_owner.IsRandomSeeded()) {
        const auto seed = static_cast<int32_t>(m_host.GetClockSeconds());
        SetGameRandomSeed(seed);
        SetGameRandomCount(0);
        m_host.PostSetRandom(seed, 0);
    }
    m_host.PostStartGame();
}

void CGameSetup::OnPlayClicked() {
    if (!CanPlay() || !m_host.IsHost()) return;
    // A game of the lobby starts when the lobby server has stored its launch (its gamelaunched).
    if (IsMultiplayerMode() && m_host.GetLobbySession()) {
        TellLobby(LOBBY_LAUNCH, std::string());
        return;
    }
    StartGame();
}

void CGameSetup::Launch() {
    // No more session events are wanted from here, not even those that disconnecting below could
    // raise.
    ListenToSession(nullptr);
    // A multiplayer game goes on over the setup's session: its machines keep their ids and the order of
    // their commands, and meet again in the in-game lobby. Disconnected here, a client would enter the
    // game cut off from its host, and the host would wait in the lobby for him for ever.
    if (!IsMultiplayerMode()) {
        m_host.DisconnectSession();
        m_host.ReplaceSession("Launch");
    }
    m_owner.SetMultiplayer(IsMultiplayerMode());
    m_owner.RequestLaunch();
}

// ---- Saved games ----

CGameSetup::SSaveEntry CGameSetup::ReadSaveEntry(const std::string& folder, const std::string& fileName) {
    // Reads just enough of a save to list it. On a missing file or an unreadable date the entry is
    // returned with its title alone, so the save still appears in the list, without a date.
    SSaveEntry entry;
    entry.fileName = fileName;
    const size_t cut = fileName.find(".kdv");
    entry.title = cut == std::string::npos ? fileName : fileName.substr(0, cut);
    std::ifstream file(folder + "/" + fileName, std::ios::binary);
    if (!file) return entry;
    // The first statement of a save is its date: date="1560.1.1".
    char head[64] = {};
    // At most 63 bytes are read, which leaves the last one as zero. A shorter file makes the read
    // fail at its end, but gcount still tells how much arrived.
    file.read(head, sizeof(head) - 1);
    std::string text(head, static_cast<size_t>(file.gcount()));
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (text.compare(at, 4, "date") != 0) return entry;
    at = text.find('=', at + 4);
    if (at == std::string::npos) return entry;
    ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '"')) ++at;
    // For date="1560.1.1" the equals sign is at 4, at moves past it and the quote to 6, and end
    // stops at the closing quote, 14. The 8 characters between them are parsed.
    size_t end = at;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == '-'))
        ++end;
    CDate date(0);
    if (end > at && date.Parse(text.substr(at, end - at))) {
        entry.date = date;
        entry.hasDate = true;
    }
    return entry;
}

void CGameSetup::ShowSavedGames() {
    if (m_transferPending) return;
    SetTabs(false);
    CFrontEndView& view = m_owner.GetView();
    view.ClearList(SAVE_GAMES_LIST);
    m_saveEntries.clear();
    const std::string folder = m_host.GetSaveFolder();
    // The folder is read anew each time the tab opens, so saves made in the meantime appear. A
    // folder that cannot be opened simply gives an empty list.
    if (DIR* directory = opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* item = readdir(directory)) {
            const std::string name = item->d_name;
            if (EndsWith(name, ".kdv")) names.push_back(name);
        }
        closedir(directory);
        // Sorted, so the list is the same on every file system.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) m_saveEntries.push_back(ReadSaveEntry(folder, name));
    }
    for (size_t i = 0; i < m_saveEntries.size(); ++i) {
        SFrontEndListEntry entry;
        entry.type = "savegameentry";
        entry.texts.emplace_back("title", m_saveEntries[i].title);
        entry.texts.emplace_back("date", m_saveEntries[i].hasDate ? m_saveEntries[i].date.ToDisplayString(
                                                                        false, GetLocalizationContext())
                                                                  : std::string());
        entry.userValue = static_cast<int32_t>(i);
        view.AddListEntry(SAVE_GAMES_LIST, entry);
    }
    view.SetShown(SAVE_GAMES, true);
}

void CGameSetup::OnSaveEntryClicked(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_saveEntries.size())) return;
    m_host.PostClearAllControllers();
    m_host.PostClearBookmark();
    m_owner.GetView().ClearList(BOOKMARK_CHARACTERS);
    m_listedCharacters.clear();
    ClearSaveCharacters();
    m_chosenSave.clear();
    for (size_t i = 0; i < m_saveEntries.size(); ++i)
        m_saveEntries[i].selected = static_cast<int32_t>(i) == index;
    m_chosenSave = m_saveEntries[static_cast<size_t>(index)].fileName;
    m_owner.GetView().SelectListEntry(SAVE_GAMES_LIST, index);
    LoadSelectedSave();
}

// A single player loads at once. A host in multiplayer only packs and sends the save here; his own
// load waits in AdvanceSaveTransfer until the transfers to the other machines are complete.
void CGameSetup::LoadSelectedSave() {
    if (m_chosenSave.empty()) return;
    if (!IsMultiplayerMode()) {
        LoadChosenSaveHere();
        return;
    }
    // Only the host gets here: a client's saved-games tab is disabled.
    if (!m_host.IsHost()) return;
    HoldSharedEndpoint();
    // Remembers that ReleaseSharedEndpoint is owed, by RevertLoadedSave or else by the destructor.
    m_holdsEndpoint = true;
    CFrontEndView& view = m_owner.GetView();
    view.SetCursor(CURSOR_BUSY);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::string path = m_host.GetSaveFolder() + "/" + m_chosenSave;
    std::vector<uint8_t> bytes;
    const platform::EReadResult read = platform::ReadWholeFile(
        platform::DiscPath(path), static_cast<uint64_t>(TRANSFER_MAX_FILE_SIZE), bytes);
    auto file = std::make_unique<CByteBuffer>(bytes);
    auto compressed = std::make_unique<CByteBuffer>();
    // The tests run from left to right, so compression is tried only on a file that was read and
    // is not empty. On failure the buffers kept for sending are not touched.
    if (read != platform::EReadResult::Read || file->IsEmpty() || !CompressBuffer(*file, *compressed)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The save " << path << " could not be read and packed for sending" << std::endl;
        view.SetCursor(CURSOR_NORMAL);
        AddNotice("COMPRESS_ERROR");
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG) << "File save loaded in " << seconds() << std::endl;
    // The second size is that of base64 text: groups of 3 bytes, rounded up, become 4 characters
    // each, so 10 bytes give 4 groups and 16 characters.
    Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
        << "File compressed in " << seconds() << " to size " << compressed->GetSize() << " and base64 size "
        << (compressed->GetSize() + 2) / 3 * 4 << std::endl;
    // Taken from the file itself and not from the packed bytes, so a receiver can compare it with
    // his own copy of the save.
    m_localChecksum = CChecksum::ComputeFileChecksum(path);
    Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
        << "Sending " << m_chosenSave << " with chksum " << m_localChecksum << std::endl;
    AddNotice("TRANSERING_SAVE");
    // Both buffers stay in members after the sending starts: PlayerAdded looks at
    // m_compressedBuffer to send the save to someone who joins later.
    m_fileBuffer = std::move(file);
    m_compressedBuffer = std::move(compressed);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].GetMachineId() != m_host.GetMachineId()) SendSaveToRow(row);
    }
    // Set even when nobody else is in the list. AdvanceSaveTransfer then finds nothing to wait for
    // at the next Update and goes on at once.
    m_transferPending = true;
    view.SetCursor(CURSOR_NORMAL);
}

// Used by a single player, by a host whose transfers are done and by a client who received the
// save. m_chosenSave must name a file in the save folder. A failed load is reported and returned
// as false, and m_saveLoaded is left as it was.
bool CGameSetup::LoadChosenSaveHere() {
    CFrontEndView& view = m_owner.GetView();
    view.SetCursor(CURSOR_BUSY);
    std::string error;
    const bool loaded = m_host.LoadSave(m_host.GetSaveFolder() + "/" + m_chosenSave, error);
    if (!loaded) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Error loading savegame: " << error << std::endl;
    }
    view.SetCursor(CURSOR_NORMAL);
    m_host.UpdateRealms();
    SetMapView(m_mapView);
    if (loaded) {
        m_saveLoaded = true;
        // The date of the save shows at the next frame. Its characters are offered as a bookmark's are,
        // the one it was played with first (a save that names him also has him chosen by set_controller).
        ListCharacters(SAVE_CHARACTERS, CollectSaveCharacters(m_host.GetSavedPlayerId()),
                       "save " + m_chosenSave, m_saveCharacters);
        view.SetShown(SAVE_CHARACTERS, !m_saveCharacters.empty());
        std::string offered;
        for (int32_t id : m_saveCharacters) offered += " " + std::to_string(id);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Game setup: the save " << m_chosenSave << " offers the characters" << offered << std::endl;
        AddNotice("SAVE_LOADED");
        // The character the save was played with is chosen again: the game goes on as it was left, and
        // another choice is one click away. (In multiplayer every player chooses his own.)
        if (!IsMultiplayerMode()) {
            if (const int32_t saved = m_host.GetSavedPlayerId()) SelectCharacter(saved);
        }
    } else {
        AddNotice("LOAD_GAME_FAILED");
    }
    return loaded;
}

// ---- The save transfer ----

void CGameSetup::SendSaveToRow(size_t row) {
    // Starts one transfer of the packed save. The row takes ownership before the transfer starts,
    // so the plain pointer is used afterwards and is good as long as the row keeps it.
    if (!m_compressedBuffer || row >= m_rows.size()) return;
    auto job = std::make_unique<CTcpFileTransfer>(CId(), m_rows[row].GetMachineId());
    CTcpFileTransfer* transfer = job.get();
    ShowEntrySaveProgress(row, std::move(job));
    transfer->Start(m_host.GetSession());
    // Name and checksum go in before the data, as the receiver compares the checksum with his own
    // file and may not need the data.
    transfer->SetName(m_chosenSave, m_localChecksum);
    transfer->Send(*m_compressedBuffer);
    // Only the first chunk is pushed from here; each report of progress then sends another from
    // OnTransferProgress.
    transfer->SendNextChunk();
    ReportTransferError(*transfer);
}

void CGameSetup::ShowEntrySaveProgress(size_t row, std::unique_ptr<CLargeFileTransfer> transfer) {
    if (row >= m_rows.size()) return;
    // Read before the move below, which leaves the parameter empty.
    const float progress = transfer ? transfer->GetProgress() : 0.0f;
    m_rows[row].SetTransfer(std::move(transfer));
    m_owner.GetView().SetText(PLAYER_LIST + "/" + std::to_string(row) + "/save_progress",
                              CSetupPlayerEntry::ProgressText(progress, false));
}

// A report from a receiver moves the sending on: the row's text is updated, a finished job is
// marked complete for AdvanceSaveTransfer, and the host sends the next chunk. The row is found by
// machine id, because its index changes when a player above it leaves.
void CGameSetup::OnTransferProgress(int32_t machineId, float fraction, bool done) {
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].GetMachineId() != machineId) continue;
        m_owner.GetView().SetText(PLAYER_LIST + "/" + std::to_string(row) + "/save_progress",
                                  CSetupPlayerEntry::ProgressText(fraction, done));
        CLargeFileTransfer* job = m_rows[row].GetTransfer();
        if (!job) continue;
        if (done) job->MarkComplete();
        if (m_host.IsHost()) job->SendNextChunk();
    }
}

void CGameSetup::OnSaveTransferStarted(CLargeFileTransfer* transfer) {
    // Takes ownership of a transfer it does not know yet. The two tests up front catch one already
    // owned by m_incoming or a row; wrapping it a second time would delete it twice.
    if (!transfer || transfer == m_incoming.get()) return;
    for (const CSetupPlayerEntry& row : m_rows) {
        if (row.GetTransfer() == transfer) return;
    }
    std::unique_ptr<CLargeFileTransfer> job(transfer);
    if (!IsClient()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Game setup: a save announced to a machine that does not receive one; dropped" << std::endl;
        return;
    }
    if (!job->IsOk()) {
        // A refused announcement: the error once, nothing else changes.
        ReportTransferError(*job);
        return;
    }
    // A new save replaces one under way (whose connection goes with it).
    m_incoming = std::move(job);
    m_chosenSave = m_incoming->GetName();
    // The local file of the same name is measured first. If its checksum equals the announced one,
    // the transfer is marked complete without any data and AdvanceIncomingSave loads the local
    // copy.
    m_localChecksum = CChecksum::ComputeFileChecksum(m_host.GetSaveFolder() + "/" + m_chosenSave);
    if (m_incoming->GetDataValue() == m_localChecksum) {
        Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
            << "Game setup: " << m_chosenSave << " is here already with chksum " << m_localChecksum
            << "; nothing is sent" << std::endl;
        m_incoming->SetSession(m_host.GetSession());
        m_incoming->MarkComplete();
        m_incoming->AnnounceDone();
        AddNotice("LOADING_LOCAL_SAVE");
    } else {
        m_incoming->Start(m_host.GetSession());
        AddNotice("TRANSERING_SAVE");
    }
    // Set in both cases, because the loading itself is left to AdvanceIncomingSave in the next
    // Update.
    m_transferPending = true;
}

void CGameSetup::ReportTransferError(CLargeFileTransfer& transfer) {
    // A broken transfer is looked at again in later frames; TakeErrorNotice keeps its text from
    // entering the chat log more than once.
    if (!transfer.IsOk() && !transfer.TakeErrorNotice()) AddChatText(transfer.GetErrorText());
}

void CGameSetup::AdvanceSaveTransfer() {
    if (!m_transferPending) return;
    if (!m_host.IsHost()) {
        AdvanceIncomingSave();
        return;
    }
    bool all = true;
    for (CSetupPlayerEntry& row : m_rows) {
        CLargeFileTransfer* job = row.GetTransfer();
        if (!job || row.GetMachineId() == m_host.GetMachineId() || job->IsComplete()) continue;
        job->Update();
        ReportTransferError(*job);
        all = false;
    }
    if (!all) return;
    if (m_saveLoaded) {
        m_transferPending = false;
        return;
    }
    // Posted commands are carried out before the load, so that they act on the world they were
    // posted for.
    m_host.ExecuteCommands();
    AddNotice("SAVE_TRANSFER_DONE");
    m_transferPending = false;
    LoadChosenSaveHere();
}

void CGameSetup::AdvanceIncomingSave() {
    if (!m_incoming) {
        m_transferPending = false;
        return;
    }
    if (!m_incoming->IsComplete()) m_incoming->Update();
    ReportTransferError(*m_incoming);
    if (!m_incoming->IsOk()) {
        // Nothing of a broken transfer is used: the setup stays as it was before the announcement.
        m_incoming.reset();
        m_transferPending = false;
        m_chosenSave.clear();
        m_localChecksum = -1;
        return;
    }
    if (!m_incoming->IsComplete()) return;
    CFrontEndView& view = m_owner.GetView();
    view.SetCursor(CURSOR_BUSY);
    bool loaded = false;
    // The same comparison as in OnSaveTransferStarted. Different checksums mean that data was
    // received and has to be unpacked and stored; equal ones mean that the file was here from the
    // start.
    if (m_incoming->GetDataValue() != m_localChecksum) {
        CByteBuffer unpacked;
        if (m_incoming->Unpack(unpacked)) {
            Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
                << "Received " << (m_incoming->GetData() ? m_incoming->GetData()->GetSize() : 0) << std::endl;
            // For a folder "home/game/saves" the loop makes "home" and "home/game", and the call
            // after it makes the last level; a directory can be made only inside one that exists.
            const std::string folder = m_host.GetSaveFolder();
            // The folder and those above it, as far as they are missing.
            for (size_t slash = folder.find('/'); slash != std::string::npos;
                 slash = folder.find('/', slash + 1))
                platform::MakeDirectory(folder.substr(0, slash));
            platform::MakeDirectory(folder);
            std::string reason;
            if (StoreReceivedFile(folder, m_chosenSave, unpacked, m_incoming->DescribePeer(), reason)) {
                loaded = LoadChosenSaveHere();
            } else {
                Log(SOURCE, __LINE__, LOGCAT_MESSAGING_DEBUG)
                    << "failed to store game locally: " << reason << std::endl;
                AddChatText(reason);
                AddNotice("LOAD_GAME_FAILED");
            }
            if (loaded) {
                // Announced after the save is stored and loaded, not as soon as its bytes are in.
                m_incoming->AnnounceDone();
                AddNotice("SAVE_TRANSFER_DONE");
            }
        } else {
            ReportTransferError(*m_incoming);
        }
    } else {
        // The identical file is here: its own copy is loaded.
        loaded = LoadChosenSaveHere();
    }
    m_transferPending = false;
    m_saveLoaded = loaded;
    if (!loaded) {
        m_chosenSave.clear();
        m_localChecksum = -1;
    }
    m_incoming.reset();
    view.SetCursor(CURSOR_NORMAL);
}

void CGameSetup::ClearSaveTransfer() {
    // Ends sending and receiving alike and lifts the block on the tabs and the start. The chosen
    // save's name, its checksum and the shared endpoint are left to the caller.
    m_fileBuffer.reset();
    m_compressedBuffer.reset();
    m_incoming.reset();
    for (CSetupPlayerEntry& row : m_rows) row.SetTransfer(nullptr);
    m_transferPending = false;
}

void CGameSetup::RevertLoadedSave(bool clear) {
    CFrontEndView& view = m_owner.GetView();
    view.SetCursor(CURSOR_BUSY);
    m_host.ResetGameState(clear);
    view.SetCursor(CURSOR_NORMAL);
    // The packed save goes too: a player who joins after this gets none.
    ClearSaveTransfer();
    if (m_holdsEndpoint) {
        ReleaseSharedEndpoint();
        m_holdsEndpoint = false;
    }
    m_chosenSave.clear();
    m_localChecksum = -1;
    m_saveLoaded = false;
    ClearSaveCharacters();
    for (SSaveEntry& entry : m_saveEntries) entry.selected = false;
    view.SelectListEntry(SAVE_GAMES_LIST, -1);
    m_host.UpdateRealms();
    SetMapView(m_mapView);
    AddNotice("REVERT_SAVE_CAL");
}

// ---- Players, chat and session events ----

void CGameSetup::ListenToSession(CSession* session) {
    // A session replaced since (and deleted) is not told.
    if (m_listened && m_listened == m_host.GetSession()) m_listened->RemoveListener(this);
    // The old session is left first, so calling this twice with one session does not register the
    // setup twice. The set of unknown events is emptied because they are logged once for each
    // session.
    m_listened = session;
    m_unhandledEvents.clear();
    if (m_listened) m_listened->AddListener(this);
}

int32_t CGameSetup::FindRow(int32_t machineId) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].GetMachineId() == machineId) return static_cast<int32_t>(i);
    }
    return -1;
}

void CGameSetup::PlayerAdded(const SPlayerView& player) {
    // Hook for a new player record. The row goes to the end of m_rows and of the list control
    // alike, so size minus one is its number in both.
    if (!IsMultiplayerMode()) return;
    CFrontEndView& view = m_owner.GetView();
    const bool own = player.machineId == m_host.GetMachineId();
    // Only the host has kick and ban buttons, and never on his own row.
    m_rows.emplace_back(player, GetNetworkMode() == NETWORK_HOST && !own);
    view.AddListEntry(PLAYER_LIST, m_rows.back().MakeRow(player.name));
    view.SetShield(PLAYER_LIST + "/" + std::to_string(m_rows.size() - 1) + "/player_shield", 0);
    if (!view.IsShown(PLAYER_LIST)) view.SetShown(PLAYER_LIST, true);
    AddNameNotice("PLR_CONNECT", player.name);
    if (own && !m_host.IsHost()) TellLobby(LOBBY_PLAYER_JOINED, player.name);
    if (own && m_connected) {
        const CGameSettings* settings = CGameSettings::GetInstance();
        const int32_t difficulty = settings ? settings->GetDifficulty() : 0;
        AddChatText(LocalizeKey("FE_DIFFICULTY") + " " + LocalizeKey(DifficultyToText(difficulty)));
    }
    // A player who arrives while a save is chosen gets it too.
    if (!own && m_host.IsHost() && m_compressedBuffer) {
        HoldSharedEndpoint();
        m_holdsEndpoint = true;
        SendSaveToRow(m_rows.size() - 1);
        AddNotice("TRANSERING_SAVE");
        // Blocks the start again until the newcomer has the save; if the host has loaded it
        // already, AdvanceSaveTransfer lifts the block without a second load.
        m_transferPending = true;
    }
}

void CGameSetup::PlayerRemoved(const SPlayerView& player) {
    if (!IsMultiplayerMode()) return;
    const int32_t row = FindRow(player.machineId);
    if (row < 0) return;
    m_owner.GetView().RemoveListEntry(PLAYER_LIST, row);
    // The same index leaves both lists, which keeps them matched. The row takes its transfer with
    // it, so the host stops waiting for a player who is gone.
    m_rows.erase(m_rows.begin() + row);
    AddNameNotice("PLR_DISC", player.name);
}

void CGameSetup::PlayerChanged(const SPlayerView& player) {
    if (!IsMultiplayerMode()) return;
    CFrontEndView& view = m_owner.GetView();
    // Null after a player gives up his character, and the row then shows the bare name. With one
    // chosen it reads like "Anna (Oda Jiro)".
    const CCharacter* character = FindCharacter(player.characterId);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].GetMachineId() != player.machineId) continue;
        const std::string row = PLAYER_LIST + "/" + std::to_string(i);
        view.SetShield(row + "/player_shield", player.characterId);
        m_rows[i].SetCharacter(player.characterId);
        view.SetText(row + "/name",
                     character ? player.name + " (" + character->GetFullName() + ")" : player.name);
    }
}

void CGameSetup::OnKickClicked(int32_t machineId) {
    const int32_t row = FindRow(machineId);
    if (row >= 0 && m_rows[static_cast<size_t>(row)].IsServerRow() && m_host.IsHost())
        KickPlayer(m_rows[static_cast<size_t>(row)].GetPlayer());
}

void CGameSetup::OnBanClicked(int32_t machineId) {
    const int32_t row = FindRow(machineId);
    if (row >= 0 && m_rows[static_cast<size_t>(row)].IsServerRow() && m_host.IsHost())
        BanPlayer(m_rows[static_cast<size_t>(row)].GetPlayer());
}

void CGameSetup::KickPlayer(const SPlayerView& player) {
    // A copy: the posts may change the rows.
    const SPlayerView kicked = player;
    // Character 0 in place of his present one releases it for others. Then the session drops the
    // machine, and the posted removal leads to PlayerRemoved, which takes out the row.
    if (FindCharacter(kicked.characterId)) m_host.PostSetController(0, kicked.characterId, kicked.machineId);
    if (CSession* session = m_host.GetSession()) session->KickMachine(kicked.machineId);
    m_host.PostAddPlayer(kicked.name, kicked.machineId, false);
    PostChatText(LocalizeKeyWithArgs("PLAYER_KICKED", "NAME", kicked.name, std::string(), std::string()));
}

void CGameSetup::BanPlayer(const SPlayerView& player) {
    const SPlayerView banned = player;
    if (CSession* session = m_host.GetSession()) {
        // Banned before it is dropped, so the ban already stands if the machine tries to come back
        // at once.
        session->BanMachine(banned.machineId);
        session->KickMachine(banned.machineId);
    }
    m_host.PostAddPlayer(banned.name, banned.machineId, false);
    PostChatText(LocalizeKeyWithArgs("PLAYER_BANNED", "NAME", banned.name, std::string(), std::string()));
}

void CGameSetup::TellLobby(ELobbyNotice notice, const std::string& playerName) {
    CSession* lobby = m_host.GetLobbySession();
    // Callers need not check for a lobby: without a lobby session the notice is passed over in
    // silence.
    if (!lobby) return;
    const CMetaServerGame* game = GetLobbySessionGame(lobby);
    const SLobbyCredentials credentials{m_host.GetLobbyUserName(), m_host.GetLobbyUserDigest(), 0};
    // Handled before the game is asked for, since a sign of life needs no game.
    if (notice == LOBBY_KEEPALIVE) {
        PostLobbyRequest(lobby, new CKeepAliveMessage(credentials.name, std::string()), credentials);
        return;
    }
    if (!game) {
        // The lobby windows hand over a game before the setup opens; without one there is nothing to tell.
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The lobby session holds no game to report on (notice " << notice
            << (playerName.empty() ? std::string() : ", " + playerName) << ")" << std::endl;
        return;
    }
    // The messages identify the player by the lobby credentials; playerName appears only in the
    // log. Joining and leaving share one message and differ in its flag.
    switch (notice) {
        case LOBBY_PLAYER_JOINED:
        case LOBBY_PLAYER_LEFT:
            PostLobbyRequest(
                lobby,
                new CJoinGameMessage(game->GetCreator(), credentials.name, notice == LOBBY_PLAYER_JOINED,
                                     game->GetPassword(), std::string()),
                credentials);
            break;
        case LOBBY_GAME_REMOVED:
            PostLobbyRequest(lobby,
                             new CRemoveGameMessage(game->GetCreator(), credentials.name, std::string()),
                             credentials);
            break;
        case LOBBY_LAUNCH:
            PostLobbyRequest(
                lobby, new CLaunchMessage(game->GetIdentity(), nullptr, credentials.name, std::string()),
                credentials);
            break;
        default:
            break;
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Game setup: told the lobby server (notice " << notice
        << (playerName.empty() ? std::string() : ", " + playerName) << ")" << std::endl;
}

void CGameSetup::PostChatText(const std::string& text) {
    // Goes out as a command, so the line reaches the other machines too and returns to this one's
    // log through the chat buffer and OnChatLine.
    m_host.PostCommand(new CChatMessage(CSystemMessage(text), m_chatBuffer.get()));
}

void CGameSetup::OnChatEntered() {
    CFrontEndView& view = m_owner.GetView();
    const std::string text = TrimWhitespace(view.GetText(CHAT_EDIT));
    if (text.empty()) return;
    m_host.PostCommand(new CChatMessage(CStandardChatMessage(text, m_localPlayer.name), m_chatBuffer.get()));
    view.SetText(CHAT_EDIT, std::string());
}

void CGameSetup::OnChatLine(const CChatRecord& line) { AddChatText(line.GetText()); }

void CGameSetup::AddChatText(const std::string& text) {
    CFrontEndView& view = m_owner.GetView();
    for (const std::string& line : view.WrapText(CHAT_ROW, CHAT_ROW_TEXT, text)) {
        const int32_t first = view.GetListScroll(CHATLOG);
        SFrontEndListEntry entry;
        entry.type = CHAT_ROW;
        entry.texts.emplace_back(CHAT_ROW_TEXT, line);
        view.AddListEntry(CHATLOG, entry);
        m_chatLines.push_back(line);
        // The log keeps as many rows as a chat buffer's element keeps lines: the oldest go.
        int32_t count = view.GetListSize(CHATLOG);
        if (count > CChatBuffer::LINE_LIMIT) {
            view.RemoveListEntry(CHATLOG, 0);
            --count;
        }
        // A reader who scrolled up keeps his place; at the end, the log follows.
        const int32_t shown = view.GetListVisibleRows(CHATLOG);
        // With 50 rows after the addition and 10 visible, a reader at row 20 sees up to 30, less
        // than 49, and keeps his place. One at row 39 had reached the old end, 49, and is taken to
        // the new one.
        if (shown < count && shown + first < count - 1) {
            view.SetListScroll(CHATLOG, first);
        } else {
            view.ScrollListToEnd(CHATLOG);
        }
    }
    const bool shown = view.IsShown(LOBBY) && IsMultiplayerMode();
    if (view.IsShown(CHATLOG) != shown) view.SetShown(CHATLOG, shown);
}

void CGameSetup::OnSessionEvent(int32_t event) {
    switch (event) {
        case SESSION_EVENT_RUNNING:
        // A joining machine's row comes by the player handler's hooks, and the session's own word
        // after the host was lost follows the host-lost event below: neither asks for more here.
        case SESSION_EVENT_MACHINE_JOINED:
        case SESSION_EVENT_SERVER_LOST_HANDLED:
            break;
        case SESSION_EVENT_MACHINES_LOST: {
            std::vector<int32_t> lost;
            if (CSession* session = m_host.GetSession()) session->TakeDepartedMachines(lost);
            const std::vector<SPlayerView> players = m_host.GetPlayers();
            for (int32_t id : lost) {
                const auto player =
                    std::find_if(players.begin(), players.end(),
                                 [id](const SPlayerView& view) { return view.machineId == id; });
                // A machine no player record holds is skipped.
                if (player == players.end() || player->machineId == -1) continue;
                m_host.PostAddPlayer(player->name, id, false);
                PostChatText(LocalizeKey("LOST_PLR") + " " + player->name);
            }
            break;
        }
        case SESSION_EVENT_DROPPED: {
            AddNotice("YOUKICKED");
            m_connected = false;
            TellLobby(LOBBY_PLAYER_LEFT, m_localPlayer.name);
            const CSession* session = m_host.GetSession();
            const bool banned = session && session->GetState() == SESSION_STATE_BANNED;
            // The way back is the back button's, taken once the player has read the notice (or, without
            // windows to show it in, at the next frame: never inside the session's own update).
            if (!m_owner.GetView().ShowNotice(REMOVED_NOTICE, std::string(),
                                              LocalizeKey(banned ? "BANNED" : "YOUKICKED"),
                                              REMOVED_NOTICE_OK))
                m_leavePending = true;
            break;
        }
        case SESSION_EVENT_SERVER_LOST:
            // m_connected is cleared by the first loss, so a removed player does not get a second
            // message about the lost server, nor does the lobby hear twice that he left.
            if (!m_connected) break;
            AddNotice("SERVER_LOST");
            m_connected = false;
            TellLobby(LOBBY_PLAYER_LEFT, m_localPlayer.name);
            break;
        default:
            // Said once a session: some come every frame.
            if (m_unhandledEvents.insert(event).second)
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Unhandled network notification " << event << std::endl;
            break;
    }
}
