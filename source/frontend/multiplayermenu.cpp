// CMultiplayerMenu: hosting, joining by address or from the local network, and the connect procedure.
#include "source/frontend/multiplayermenu.h"

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/networkmode.h"

namespace {

// Runs the multiplayer menu by changing which session the front end's host holds. Clicks arrive in
// OnElementClicked; hosting builds a server session on the spot, while both ways of joining store
// a connection info on the owner and go through ConnectToGame. That method makes the menu a
// listener of the new session, and the running event comes back through OnSessionEvent, which
// opens the game setup. Sessions are replaced behind raw pointers, so listening has to stop before
// a session is swapped. Update polls a running network search and keeps m_entries in step with the
// rows of the view's list.
const char* const SOURCE = "multiplayermenu";
// The name by which the idle session is known.
const char* const IDLE_SESSION = "InitialSession";
// The name of the sessions the menu builds to host, search and join.
const char* const GAME_SESSION = "LobbySession";

const std::string MENU_PATH = CMultiplayerMenu::MENU;
const std::string CONNECT_PATH = CMultiplayerMenu::CONNECT;
const std::string NAMING_PATH = CMultiplayerMenu::NAMING;
// The paths below are built from the three window paths, so they have to stay after them: strings
// at namespace scope in one file are initialised in the order they are defined.
const std::string GAMES = MENU_PATH + "/games";
const std::string PLAYER_NAME = MENU_PATH + "/playername";
const std::string SCAN = MENU_PATH + "/scan";
const std::string JOIN = MENU_PATH + "/join";
const std::string INFO_LIST = CONNECT_PATH + "/info_list";
const std::string NAMING_EDIT = NAMING_PATH + "/edit";
const std::string NAMING_OK = NAMING_PATH + "/ok_host_button";

// The session statuses and basic types of the descriptions built here.
constexpr int32_t STATUS_OPEN = 1;
// Used for the searching and joining descriptions; ConnectToGame also forces it on a game picked
// from the list.
constexpr int32_t BASIC_TYPE_CLIENT = 0;
constexpr int32_t BASIC_TYPE_SERVER = 1;

}  // namespace

CMultiplayerMenu::CMultiplayerMenu(CFrontEnd& owner) : CMenuPanel(owner) {
    CFrontEndView& view = owner.GetView();
    // A window that cannot be created is only logged; the constructor goes on and binds the
    // buttons all the same.
    for (const std::string& window : {MENU_PATH, CONNECT_PATH, NAMING_PATH}) {
        if (!view.CreateWindow(window))
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "The interface has no window " << window << "." << std::endl;
        view.SetShown(window, false);
    }
    // These names and the paths compared in OnElementClicked have to agree: "host" becomes
    // "multiplayer_menu/host" in both places.
    for (const char* button : {"host", "join", "back", "metaserver", "scan", "join_direct"})
        view.BindClick(MENU_PATH + "/" + button);
    view.BindClick(CONNECT_PATH + "/back");
    view.BindClick(NAMING_OK);
    view.BindClick(NAMING_PATH + "/back_button");
    view.SetText(SCAN, LocalizeKey("SCAN"));
    m_found.clear();
}

CMultiplayerMenu::~CMultiplayerMenu() {
    // The session holds a pointer to this object as its listener, so it is taken back before the
    // object goes.
    Listen(nullptr);
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(NAMING_PATH, false);
    m_found.clear();
    for (const std::string& window : {NAMING_PATH, CONNECT_PATH, MENU_PATH}) view.DestroyWindow(window);
}

// Asked of the host each time rather than kept, because SetSession and ReplaceSession change the
// current session under the menu.
CSession* CMultiplayerMenu::GetSession() const { return m_owner.GetHost().GetSession(); }

std::string CMultiplayerMenu::GetPlayerName() const { return m_owner.GetView().GetText(PLAYER_NAME); }

// The old pointer is compared with the current session before it is dereferenced. Call this with
// nullptr before giving the host a new session: afterwards the old pointer no longer matches and
// the removal is skipped.
void CMultiplayerMenu::Listen(CSession* session) {
    // The session listened to may have been replaced (and deleted) since: only the current one is told.
    if (m_listened && m_listened == GetSession()) m_listened->RemoveListener(this);
    m_listened = session;
    if (m_listened) m_listened->AddListener(this);
}

// ---- Panel operations ----

void CMultiplayerMenu::Show() {
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(MENU_PATH, true);
    view.SetShown(CONNECT_PATH, false);
    const CGameSettings* settings = CGameSettings::GetInstance();
    // Without settings or a stored name the box keeps the text it has.
    if (settings && !settings->GetLastPlayer().empty()) view.SetText(PLAYER_NAME, settings->GetLastPlayer());
    view.RequestFocus(NAMING_EDIT);
    // The lobby windows stored the game to join before they handed over.
    if (m_owner.GetHost().HasLobbySession()) ConnectToGame();
}

void CMultiplayerMenu::Hide() {
    CFrontEndView& view = m_owner.GetView();
    // The list and m_entries are emptied together because a row's index is also its entry's index.
    // The session and the connection info are left alone, and m_nextSerial runs on, so later rows
    // get fresh serials.
    view.ClearList(GAMES);
    m_entries.clear();
    view.SetShown(MENU_PATH, false);
    view.SetShown(CONNECT_PATH, false);
    view.SetShown(NAMING_PATH, false);
}

void CMultiplayerMenu::Update() {
    CFrontEndView& view = m_owner.GetView();
    CSession* session = GetSession();
    if (session && session->IsLanSearchRunning()) {
        // From here m_found is a work list: games that already have a row are struck out and the
        // rest are new. With rows A, B, C and a search result B, D, D, B is struck out, rows 2 and
        // 0 are removed, and D is added once, leaving B, D.
        m_found.clear();
        session->GetLanGames(m_found);
        // Rows of games still found stay; the others go, last first so the indices hold.
        std::vector<size_t> gone;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            auto found = std::find(m_found.begin(), m_found.end(), m_entries[i].GetSessionInfo());
            if (found != m_found.end()) {
                // Strikes out one match only; a second copy of a listed game stays in m_found and
                // is caught by the check before adding.
                m_found.erase(found);
            } else {
                gone.push_back(i);
            }
        }
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            view.RemoveListEntry(GAMES, static_cast<int32_t>(*it));
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*it));
        }
        // A game found twice in one pass is listed once.
        for (const CSessionInfo& game : m_found) {
            const bool listed =
                std::any_of(m_entries.begin(), m_entries.end(),
                            [&game](const CLocalGameEntry& entry) { return entry.GetSessionInfo() == game; });
            if (listed) continue;
            // The serial stays with the entry while removals shift the indices, so a click can
            // still be matched to the right game.
            m_entries.emplace_back(game, m_nextSerial++);
            view.AddListEntry(GAMES, m_entries.back().MakeRow());
        }
        m_found.clear();
        if (!gone.empty() || !view.IsShown(GAMES)) view.SetShown(GAMES, true);
    }
    // Done outside the search branch, so "join" follows the choice after a search has stopped too,
    // and goes grey when the chosen game drops out of the list.
    const bool chosen = std::any_of(m_entries.begin(), m_entries.end(),
                                    [](const CLocalGameEntry& entry) { return entry.IsSelected(); });
    view.SetButtonState(JOIN, chosen ? BUTTON_NORMAL : BUTTON_DISABLED);
}

// Returns false for a path that is not this menu's. The user value matters only for a row's "game"
// button, where it is compared with the entries' serials.
bool CMultiplayerMenu::OnElementClicked(const std::string& path, int32_t userValue) {
    if (path == MENU_PATH + "/host") {
        OnHost();
    } else if (path == MENU_PATH + "/join") {
        OnJoinSelected();
    } else if (path == MENU_PATH + "/back") {
        OnBack();
    } else if (path == MENU_PATH + "/metaserver") {
        OnLobby();
    } else if (path == SCAN) {
        OnScan();
    } else if (path == MENU_PATH + "/join_direct") {
        OnJoinDirect();
    } else if (path == GAMES + "/game") {
        OnGameEntryClicked(userValue);
    } else if (path == CONNECT_PATH + "/back") {
        OnConnectBack();
    } else if (path == NAMING_OK) {
        m_namingForHost ? OnHostConfirm() : OnJoinAddressConfirm();
    } else if (path == NAMING_PATH + "/back_button") {
        // Opening the naming window builds no session, so going back only swaps the windows; a
        // running search carries on.
        m_owner.GetView().SetShown(NAMING_PATH, false);
        m_owner.GetView().SetShown(MENU_PATH, true);
    } else {
        return false;
    }
    return true;
}

// ---- Buttons ----

void CMultiplayerMenu::OpenNamingWindow(bool host) {
    CFrontEndView& view = m_owner.GetView();
    view.SetText(NAMING_PATH + "/Title", LocalizeKey(host ? "HOST_TITLE" : "JOIN_IP_TITLE"));
    // The one confirm button serves both questions.
    m_namingForHost = host;
    view.SetText(NAMING_OK, LocalizeKey(host ? "HOST_BUTTON" : "JOIN_BUTTON"));
    // Only the address question is filled in, with the last address used; for hosting the box
    // keeps its text.
    if (!host) {
        const CGameSettings* settings = CGameSettings::GetInstance();
        view.SetText(NAMING_EDIT, settings ? settings->GetLastHost() : std::string());
    }
    view.RequestFocus(NAMING_EDIT);
    view.SetShown(NAMING_PATH, true);
    view.SetShown(MENU_PATH, false);
}

void CMultiplayerMenu::OnHost() { OpenNamingWindow(true); }

void CMultiplayerMenu::OnJoinDirect() { OpenNamingWindow(false); }

void CMultiplayerMenu::OnHostConfirm() {
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    const CSessionInfo game(GAME_SESSION, "localhost", GAME_PORT, view.GetText(NAMING_EDIT), 0,
                            HOSTED_GAME_TYPE, BASIC_TYPE_SERVER, STATUS_OPEN, host.GetChecksum(), false);
    // Stored before the session exists, with true marking this player as the host; both ways of
    // joining pass false.
    m_owner.SetConnectionInfo(CConnectionInfo(GetPlayerName(), game, true));
    auto* session = new CSession(game, GAME_SESSION);
    session->SetChecksum(host.GetChecksum());
    // The session is handed over before it connects, so that ResetToIdleSession finds it as the
    // current one if Connect fails. It is not deleted here.
    host.SetSession(session);
    // A server answers at once; one that cannot serve leaves the player in the menu, not in a setup
    // whose commands would go nowhere.
    if (!session->Connect(0)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The game could not be hosted on port " << GAME_PORT << "." << std::endl;
        view.SetShown(NAMING_PATH, false);
        view.SetShown(MENU_PATH, true);
        ResetToIdleSession();
        return;
    }
    host.OnSessionConnected();
    // Set only once the server is up, so a failed attempt to host leaves the mode as it was.
    SetNetworkMode(NETWORK_HOST);
    view.SetShown(NAMING_PATH, false);
    m_owner.PreparePanel(PANEL_GAME_SETUP);
    m_owner.SwitchPanel(PANEL_GAME_SETUP);
}

void CMultiplayerMenu::OnJoinAddressConfirm() {
    CFrontEndView& view = m_owner.GetView();
    const std::string address = TrimWhitespace(view.GetText(NAMING_EDIT));
    // Nothing but the address is known before the probe, so it also stands in for the game's name.
    const CSessionInfo game(GAME_SESSION, address, GAME_PORT, address, 0, JOINING_TYPE, BASIC_TYPE_CLIENT,
                            STATUS_OPEN, CChecksum(""), false);
    view.SetShown(NAMING_PATH, false);
    // Stored before the attempt, so the naming window offers the address again even if the game is
    // not found.
    if (CGameSettings* settings = CGameSettings::GetInstance()) settings->SetLastHost(address);
    m_owner.SetConnectionInfo(CConnectionInfo(GetPlayerName(), game, false));
    SetNetworkMode(NETWORK_CLIENT);
    ConnectToGame();
}

void CMultiplayerMenu::OnJoinSelected() {
    auto chosen = std::find_if(m_entries.begin(), m_entries.end(),
                               [](const CLocalGameEntry& entry) { return entry.IsSelected(); });
    // Without a chosen row nothing changes: the connection info and the network mode keep their
    // values.
    if (chosen == m_entries.end()) return;
    m_owner.SetConnectionInfo(CConnectionInfo(GetPlayerName(), chosen->GetSessionInfo(), false));
    SetNetworkMode(NETWORK_CLIENT);
    ConnectToGame();
}

// Visits each entry, so the earlier choice is dropped in the same pass. With serials 4, 7, 9 and 7
// chosen, a press of 9 clears 7 and gives index 2; a second press of 9 leaves the index at -1. A
// serial no longer listed also clears the choice.
void CMultiplayerMenu::OnGameEntryClicked(int32_t serial) {
    int32_t index = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        CLocalGameEntry& entry = m_entries[i];
        // One game at a time; a second press lets the chosen one go.
        const bool chosen = entry.GetSerial() == serial && !entry.IsSelected();
        entry.SetSelected(chosen);
        if (chosen) index = static_cast<int32_t>(i);
    }
    m_owner.GetView().SelectListEntry(GAMES, index);
}

void CMultiplayerMenu::OnScan() {
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    CSession* current = GetSession();
    // The same button starts and stops: while a search runs, a press ends it and goes no further.
    if (current && current->IsLanSearchRunning()) {
        StopSearch();
        return;
    }
    view.ClearList(GAMES);
    m_entries.clear();
    const CSessionInfo search(GAME_SESSION, " ", GAME_PORT, "scaning_session", 0, JOINING_TYPE,
                              BASIC_TYPE_CLIENT, STATUS_OPEN, host.GetChecksum(), false);
    // The session that searches replaces the current one (a hosted game's too).
    Listen(nullptr);
    auto* session = new CSession(search, GAME_SESSION);
    session->StartLanSearch(HOSTED_GAME_TYPE);
    m_found.clear();
    // Update reaches the search through GetSession, so games are listed only once the host holds
    // this session.
    host.SetSession(session);
    view.SetText(SCAN, LocalizeKey("STOP_SCAN"));
}

// Puts the idle session back whether or not a search was running, where ResetToIdleSession leaves
// a session already idle in place.
void CMultiplayerMenu::StopSearch() {
    m_owner.GetView().SetText(SCAN, LocalizeKey("SCAN"));
    if (CSession* session = GetSession()) {
        if (session->IsLanSearchRunning()) session->StopLanSearch();
    }
    // Has to come before ReplaceSession, while the pointer listened to is still the current
    // session.
    Listen(nullptr);
    m_owner.GetHost().ReplaceSession(IDLE_SESSION);
}

void CMultiplayerMenu::OnBack() {
    // Whatever the menu left current (a search, a search's session that found no network) gives way to
    // the idle session: the other panels play on it.
    StopSearch();
    m_owner.SwitchPanel(PANEL_MAIN_MENU);
}

void CMultiplayerMenu::OnLobby() {
    StopSearch();
    m_owner.SwitchPanel(PANEL_LOBBY);
}

void CMultiplayerMenu::OnConnectBack() {
    // A game that came from the lobby leads back there, with the session left as it is.
    if (m_owner.GetHost().HasLobbySession()) {
        m_owner.SwitchPanel(PANEL_LOBBY);
        return;
    }
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(MENU_PATH, true);
    view.SetShown(CONNECT_PATH, false);
    m_owner.GetHost().ResetGameState(true);
    // After "NAME_TAKEN" the disconnected session is still current; without a lobby session, this
    // is where the idle one replaces it.
    ResetToIdleSession();
}

// ---- The connect procedure ----

void CMultiplayerMenu::AddLogLine(const std::string& key) {
    // m_log and the log file get the bare key, which does not change with the language; only the
    // row in the window is translated.
    m_log.push_back(key);
    SFrontEndListEntry entry;
    entry.type = "connection_log_text";
    entry.texts.emplace_back("text", LocalizeKey(key));
    m_owner.GetView().AddListEntry(INFO_LIST, entry);
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Multiplayer: " << key << std::endl;
}

void CMultiplayerMenu::ResetToIdleSession() {
    CSession* session = GetSession();
    // The idle session is recognised by its name. With no session at all the method goes on and
    // still asks for the idle one.
    if (session && session->GetName() == IDLE_SESSION) return;
    // Done before Disconnect, so that nothing the closing session reports reaches OnSessionEvent.
    Listen(nullptr);
    if (session) session->Disconnect(DISCONNECT_MILLISECONDS);
    m_owner.GetHost().ReplaceSession(IDLE_SESSION);
}

// Needs a connection info stored by one of the join buttons or the lobby. Each failure after that
// adds a log line and falls through to the reset at the end; only a successful connect returns
// early and keeps its session.
void CMultiplayerMenu::ConnectToGame() {
    const CConnectionInfo* info = m_owner.GetConnectionInfo();
    if (!info) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "No game was chosen to join." << std::endl;
        return;
    }
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    host.PlaySound("connecting");
    view.SetShown(MENU_PATH, false);
    view.SetShown(CONNECT_PATH, true);
    Listen(nullptr);
    // Whatever described the game, this machine joins it as a client.
    CSessionInfo game(info->GetSessionInfo());
    // Changed on a copy, so the stored connection info keeps its own basic type.
    game.SetBasicType(BASIC_TYPE_CLIENT);
    auto* session = new CSession(game, game.GetSessionName());
    host.SetSession(session);
    // Set before the probe, because the session's state is read for a checksum mismatch right
    // after FindHost.
    session->SetChecksum(host.GetChecksum());
    // Shown before the probe, which may wait up to PROBE_SECONDS. A failure restores the cursor
    // below, a success in OnSessionEvent.
    view.SetCursor(CURSOR_BUSY);
    const int32_t found = session->FindHost(PROBE_SECONDS);
    view.ClearList(INFO_LIST);
    m_log.clear();
    AddLogLine("CONNECTING");
    // The probe answers with a session type; anything other than 6 counts as no game.
    if (found != HOSTED_GAME_TYPE) {
        AddLogLine("GAME_NOT_FOUND");
    } else if (session->GetState() == SESSION_STATE_CHECKSUM_DIFFERS) {
        AddLogLine("BAD_VERSION");
    } else {
        m_owner.PreparePanel(PANEL_GAME_SETUP);
        // The menu has to listen before Connect and Resynch, or it could miss the running event
        // that opens the setup.
        Listen(session);
        // Connect can succeed while the state says banned, so both are tested.
        if (session->Connect(0) && session->GetState() != SESSION_STATE_BANNED) {
            host.OnSessionConnected();
            // Entering the running state tells OnSessionEvent, which goes on.
            session->Resynch();
            return;
        }
        // The state is read here, before ResetToIdleSession replaces the session.
        AddLogLine(session->GetState() == SESSION_STATE_BANNED ? "BANNED" : "CONNECTION_FAILED");
    }
    ResetToIdleSession();
    view.SetCursor(CURSOR_NORMAL);
}

void CMultiplayerMenu::OnSessionEvent(int32_t event) {
    // The joined game's later state changes belong to the game setup once it is current.
    if (event != SESSION_EVENT_RUNNING || m_owner.GetCurrentPanel() != PANEL_MULTIPLAYER) return;
    const CConnectionInfo* info = m_owner.GetConnectionInfo();
    const std::string name = info ? info->GetPlayerName() : std::string();
    CFrontEndHost& host = m_owner.GetHost();
    const std::vector<SPlayerView> players = host.GetPlayers();
    // Compares the stored name with the players of the game state that has just arrived; only an
    // exact match counts as taken.
    const bool taken = std::any_of(players.begin(), players.end(),
                                   [&name](const SPlayerView& player) { return player.name == name; });
    m_owner.GetView().SetCursor(CURSOR_NORMAL);
    CSession* session = GetSession();
    // The menu's part ends with this one event, so it stops listening before it disconnects or
    // switches panels.
    Listen(nullptr);
    if (taken) {
        AddLogLine("NAME_TAKEN");
        if (session) {
            session->Disconnect(DISCONNECT_MILLISECONDS);
            session->ExecuteCommands();
        }
        // The connect window stays open so that the player can read the reason; its back button
        // does the rest.
        return;
    }
    m_owner.SwitchPanel(PANEL_GAME_SETUP);
}
