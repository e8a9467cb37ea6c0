// CMetaServerWindows: logging in to the lobby server, the lobby's windows, hosting and joining its games.
#include "source/frontend/metaserverwindows.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"
#include "source/frontend/channelhandler.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendsettings.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/gamelisthandler.h"
#include "source/frontend/multiplayermenu.h"
#include "source/frontend/networkmode.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/md5.h"

namespace {

// Runs the lobby from login to game start. The login button opens a client session, probes and
// connects it, then hands the name and password to a login object, whose result comes back through
// OnLoginResult and opens the main window with chat and game list. Announcing a game only posts a
// message; hosting starts when the announce handler reports the server's answer. Joining goes
// through RequestJoin, with a password step where needed, and ends by switching to the multiplayer
// panel. The lobby session lives in the front end's host object, so each use fetches it again
// instead of relying on a stored pointer.
const char* const SOURCE = "metaserverwindows";

// The window names become std::string here so that element paths can be built from them with +.
const std::string W_LOGIN = CMetaServerWindows::LOGIN;
const std::string W_OUTER = CMetaServerWindows::OUTER_LOGIN;
const std::string W_MAIN = CMetaServerWindows::MAIN;
const std::string W_CREATE = CMetaServerWindows::CREATE;
const std::string W_PASSWORD = CMetaServerWindows::PASSWORD;
const std::string W_FAILED = CMetaServerWindows::CONNECTION_FAILED;
const std::string W_INFO = CMetaServerWindows::NETWORK_INFO;

// Element paths have the form window/element. They must stay below the W_ strings they are built
// from, since objects of one source file are initialised in the order of their definition.
const std::string LOGIN_NAME = W_LOGIN + "/LoginNameEditbox";
const std::string LOGIN_PASS = W_LOGIN + "/LoginPassEditbox";
const std::string LOGIN_RESULT = W_LOGIN + "/LoginResultText";
const std::string CREATE_NAME = W_CREATE + "/HostEditBox";
const std::string CREATE_PASS = W_CREATE + "/HostPassEditBox";
const std::string CREATE_USE_PASS = W_CREATE + "/UsePasswordCheckBox";
const std::string PASSWORD_EDIT = W_PASSWORD + "/HostEditBox";

// The game session a lobby game is hosted or joined on.
const char* const GAME_SESSION = "LobbySession";
constexpr int32_t STATUS_OPEN = 1;
// Of these three, joining a game uses the client type, hosting one the server type, and the
// offline login's dummy session the local type.
constexpr int32_t BASIC_TYPE_CLIENT = 0;
constexpr int32_t BASIC_TYPE_SERVER = 1;
constexpr int32_t BASIC_TYPE_LOCAL = 2;
// The mode of a game announced from these windows.
constexpr int32_t ANNOUNCED_GAME_MODE = 4;

// The lobby server's address and port from the settings' text: "ADDRESS" or "ADDRESS:PORT".
void SplitServerAddress(const std::string& text, std::string& address, int32_t& port) {
    // Trimming comes first, so blanks around the setting end up neither in the address nor behind
    // the port.
    address = TrimWhitespace(text);
    // The default port stands unless a usable one follows the colon.
    port = LOBBY_SERVER_PORT;
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos) return;
    const int32_t given = std::atoi(address.c_str() + colon + 1);
    // "host:1700" gives port 1700. "host:0", "host:abc" and "host:70000" keep the default port,
    // because atoi gives 0 for text without a number and 70000 is out of range.
    if (given > 0 && given < 65536) port = given;
    // The colon and what follows are cut even when the port was rejected, so "host:abc" still
    // leaves the address "host".
    address.erase(colon);
}

}  // namespace

// ---- CMetaServerLogin ----

void CMetaServerLogin::Login(const std::string& name, const std::string& password, bool offline) {
    // The credentials are filled before either path continues, because listeners read them from
    // this object. The number stays 0 until SetResult stores the server's.
    m_credentials = SLobbyCredentials{name, MD5::HexOf(password), 0};
    if (offline) {
        // Offline, the listeners are told inside this call, so they must be registered before
        // Login is called.
        SetResult(RESULT_OFFLINE, 0, 0);
        return;
    }
    // Without a session no request is sent and no listener hears of a result.
    if (!m_lobbySession) return;
    // The answer finds this login by the id the request carries.
    if (GetId().IsNull()) AssignNewId();
    m_lobbySession->PostCommand(new CRequestLoginMessage(name, password, this));
}

// Stores number, code and kind before the loop, so a listener that reads this object through its
// getters sees the complete result.
void CMetaServerLogin::SetResult(int32_t code, uint32_t number, int32_t kind) {
    m_credentials.number = number;
    m_result = code;
    m_kind = kind;
    // A listener may stop listening while it is told.
    const std::vector<CLobbyLoginListener*> listeners = m_listeners;
    for (CLobbyLoginListener* listener : listeners) listener->OnLoginResult(*this);
}

void CMetaServerLogin::RemoveListener(CLobbyLoginListener* listener) {
    // Erases every entry equal to the pointer, so a listener added twice is gone after one call,
    // and removing one that was never added changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// ---- The handlers ----

CLobbyAnnounceHandler::CLobbyAnnounceHandler(CMetaServerWindows& windows, bool offline)
    : CLobbyAnnouncedGameHandler(LOBBY_ROLE_ANNOUNCED_GAME), m_windows(windows), m_offline(offline) {}

// This is where hosting begins: OnStartGame only posts the announcement, and the game given here
// is the one that came back.
void CLobbyAnnounceHandler::OnGameAnnounced(const CMetaServerGame& game) { m_windows.HostLobbyGame(game); }

CLobbyNoticeHandler::CLobbyNoticeHandler(CMetaServerWindows& windows)
    : CLobbyNoticesHandler(LOBBY_ROLE_NOTICES), m_windows(windows) {}

void CLobbyNoticeHandler::OnNotConnected() { m_windows.OnNotConnected(); }

// ---- CMetaServerWindows ----

CMetaServerWindows::CMetaServerWindows(CFrontEnd& owner) : CMenuPanel(owner) {
    CFrontEndView& view = owner.GetView();
    // The outer login window is created before the login window that stands in front of it; the
    // destructor takes the windows down in the exact reverse order.
    for (const std::string& window : {W_OUTER, W_LOGIN, W_MAIN, W_CREATE, W_PASSWORD, W_FAILED, W_INFO}) {
        // A missing window is logged and the loop goes on, so an incomplete interface does not
        // stop the panel from being built.
        if (!view.CreateWindow(window))
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "The interface has no window " << window << "." << std::endl;
        view.SetShown(window, false);
    }
    for (const std::string& button :
         {W_OUTER + "/BackButton", W_LOGIN + "/LoginButton", W_LOGIN + "/BackButton", W_MAIN + "/Backbutton",
          W_MAIN + "/CreateGame", W_CREATE + "/StartGameButton", W_CREATE + "/BackButton",
          W_PASSWORD + "/BackButton", W_PASSWORD + "/JoinGameButton", W_FAILED + "/OK_Button",
          W_INFO + "/OK_Button"})
        view.BindClick(button);
    // Enter in the password box is reported with the box's own path, which OnElementClicked treats
    // like the login button.
    view.BindEnter(LOGIN_PASS);
    for (const std::string& box : {LOGIN_PASS, CREATE_PASS}) view.SetEditMask(box, "*");
    view.RequestFocus(LOGIN_NAME);
    view.SetShown(W_OUTER, true);
    view.SetShown(W_LOGIN, true);
    // Starts the keepalive interval at the present clock, since the member's initial 0.0 would
    // make the first interval look long past.
    m_lastKeepalive = owner.GetHost().GetClockSeconds();
}

CMetaServerWindows::~CMetaServerWindows() {
    // The lobby session stays the application's while it holds a game hosted or joined through the
    // lobby, which reports to it when it ends; any other goes with the windows.
    if (m_listened && m_listened == GetLobbySession()) m_listened->RemoveListener(this);
    if (!GetLobbySessionGame(GetLobbySession())) m_owner.GetHost().SetLobbySession(nullptr);
    // This panel is a listener of the login, so it takes itself off the list before the login is
    // destroyed below.
    if (m_login) m_login->RemoveListener(this);
    // The game list, notice and announce handlers were given a reference to this panel, so they
    // are destroyed while its members still exist.
    m_channels.reset();
    m_gameList.reset();
    m_notices.reset();
    m_announce.reset();
    m_login.reset();
    CFrontEndView& view = m_owner.GetView();
    for (const std::string& window : {W_INFO, W_FAILED, W_PASSWORD, W_CREATE, W_MAIN, W_LOGIN, W_OUTER}) {
        view.SetShown(window, false);
        view.DestroyWindow(window);
    }
}

CSession* CMetaServerWindows::GetLobbySession() const { return m_owner.GetHost().GetLobbySession(); }

// Puts another session, or none for null, in the lobby session's place. Callers that want events
// from the new one must add the listener and set m_listened themselves, as OnLoginButton does
// after connecting.
void CMetaServerWindows::ReplaceLobbySession(CSession* session) {
    // m_listened is only compared, not dereferenced, until it proves to be the current lobby
    // session. If the application has changed the session meanwhile, the old pointer may no longer
    // be valid.
    if (m_listened && m_listened == GetLobbySession()) m_listened->RemoveListener(this);
    m_listened = nullptr;
    m_owner.GetHost().SetLobbySession(session);
    // The login keeps its own pointer to the session, which has to follow the change or it would
    // still name the former one.
    if (m_login) m_login->SetLobbySession(session);
}

void CMetaServerWindows::ShowLoginResultText(const std::string& text) {
    m_owner.GetView().SetText(LOGIN_RESULT, text);
}

// ---- Panel operations ----

void CMetaServerWindows::Show() {
    // Everything is hidden first, so that only the windows chosen below are visible, whichever
    // were open before.
    HideAll();
    if (GetLobbySession() && m_login && m_login->GetResult() == LOGIN_OK) {
        ShowMain();
        return;
    }
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(W_OUTER, true);
    view.SetShown(W_LOGIN, true);
    const CGameSettings* settings = CGameSettings::GetInstance();
    // Without settings the name box is emptied rather than left with its old text.
    view.SetText(LOGIN_NAME, settings ? settings->GetLastPlayer() : std::string());
    ShowLoginResultText(std::string());
    view.RequestFocus(LOGIN_NAME);
}

void CMetaServerWindows::Update() {
    const double now = m_owner.GetHost().GetClockSeconds();
    CSession* session = GetLobbySession();
    // The comparison lets exactly ten seconds pass without a message: after a keepalive at 100.0
    // nothing goes out at 110.0, but one does at 110.1. Offline, or without a login or session,
    // there is nobody to send to.
    if (m_offline || !m_login || !session || now - m_lastKeepalive <= KEEPALIVE_SECONDS) return;
    PostLobbyRequest(session, new CKeepAliveMessage(m_login->GetCredentials().name, std::string()),
                     m_login->GetCredentials());
    // Moved only after a message was posted, so the interval counts from the last keepalive and
    // not from the last update.
    m_lastKeepalive = now;
}

// Compares the path with the panel's own buttons first, then offers it to the chat and after that
// to the game list. Those two calls do their work inside the condition, which is why their
// branches are empty.
bool CMetaServerWindows::OnElementClicked(const std::string& path, int32_t userValue) {
    if (path == W_LOGIN + "/LoginButton" || path == LOGIN_PASS) {
        OnLoginButton();
    } else if (path == W_OUTER + "/BackButton" || path == W_LOGIN + "/BackButton" ||
               path == W_MAIN + "/Backbutton" || path == W_INFO + "/OK_Button") {
        // Confirming the network notice leaves the lobby just as the back buttons do.
        OnLeave();
    } else if (path == W_MAIN + "/CreateGame") {
        OnCreateGame();
    } else if (path == W_CREATE + "/StartGameButton") {
        OnStartGame();
    } else if (path == W_CREATE + "/BackButton" || path == W_PASSWORD + "/BackButton") {
        OnCloseSubWindow();
    } else if (path == W_PASSWORD + "/JoinGameButton") {
        OnJoinPassword();
    } else if (path == W_FAILED + "/OK_Button") {
        m_owner.GetView().SetShown(W_FAILED, false);
    } else if (m_channels && m_channels->OnElementClicked(path, userValue)) {
    } else if (m_gameList && m_gameList->OnElementClicked(path, userValue)) {
    } else {
        // Reached when neither this panel nor the chat nor the game list took the click, so the
        // caller can tell that it was not handled.
        return false;
    }
    return true;
}

// The network notice is not in this list and stays as it is; OnLeave hides it separately.
void CMetaServerWindows::HideAll() {
    CFrontEndView& view = m_owner.GetView();
    for (const std::string& window : {W_OUTER, W_LOGIN, W_MAIN, W_CREATE, W_FAILED, W_PASSWORD})
        view.SetShown(window, false);
    if (m_channels) m_channels->Hide();
    if (m_gameList) m_gameList->Hide();
}

// Builds the chat and the game list on the first call and reuses them afterwards. They get the
// session, credentials and offline flag of that moment, so these must be set before the call, and
// DropLoggedInParts must run before the parts can be built for another login.
void CMetaServerWindows::ShowMain() {
    HideAll();
    m_owner.GetView().SetShown(W_MAIN, true);
    const SLobbyCredentials credentials = m_login ? m_login->GetCredentials() : SLobbyCredentials();
    // The chat first: the game list stands in front of its window.
    if (!m_channels)
        m_channels = std::make_unique<CChannelHandler>(m_owner, GetLobbySession(), credentials, m_offline);
    if (!m_gameList)
        m_gameList =
            std::make_unique<CGameListHandler>(*this, m_owner, GetLobbySession(), credentials, m_offline);
    m_channels->Show();
    m_gameList->Show();
}

void CMetaServerWindows::DropLoggedInParts() {
    m_channels.reset();
    m_gameList.reset();
    m_notices.reset();
}

// ---- Logging in and out ----

void CMetaServerWindows::OnLoginButton() {
    // Handles a login from the button or the Enter key: reads the boxes, remembers the name, opens
    // and checks a lobby session unless offline, then starts the login. The result arrives in
    // OnLoginResult.
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    // The early returns below restore the cursor themselves; once the login is under way,
    // OnLoginResult does it.
    view.SetCursor(CURSOR_BUSY);
    const std::string name = TrimWhitespace(view.GetText(LOGIN_NAME));
    const std::string password = TrimWhitespace(view.GetText(LOGIN_PASS));
    // The typed password is not kept: the login turns it into its digest at once.
    view.SetText(LOGIN_PASS, std::string());
    CGameSettings* settings = CGameSettings::GetInstance();
    if (settings) {
        settings->SetLastPlayer(name);
        try {
            host.GetSettingsHost().SaveSettings();
        } catch (const std::exception&) {
            // A settings file that cannot be written does not stop the login.
        }
    }
    const bool offline = host.IsLobbyOffline();
    if (!offline) {
        // The previous lobby session is let go, and this panel stops listening to it, before a new
        // one is built.
        ReplaceLobbySession(nullptr);
        SSessionParameters parameters;
        parameters.name = SESSION_NAME;
        SplitServerAddress(settings ? settings->GetServerAddress() : std::string(), parameters.address,
                           parameters.port);
        parameters.mode = SESSION_MODE_CLIENT;
        parameters.peerLimit = 1;
        parameters.checksum = host.GetLobbyChecksum();
        auto* session = new CSession(parameters);
        session->SetChecksum(host.GetLobbyChecksum());
        ReplaceLobbySession(session);
        m_notices = std::make_unique<CLobbyNoticeHandler>(*this);
        // The probe waits up to PROBE_SECONDS and accepts only a host that answers with the lobby
        // server's type, so another kind of session at the same address is refused before
        // connecting.
        if (session->FindHost(PROBE_SECONDS) != LOBBY_SERVER_TYPE) {
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "No lobby server answered at " << parameters.address << ":"
                                               << parameters.port << "." << std::endl;
            ShowLoginResultText(LocalizeKey("MS_CONNECTION_FAILED"));
            view.SetCursor(CURSOR_NORMAL);
            // The listener has not been added yet at this point, so only the session has to go.
            ReplaceLobbySession(nullptr);
            return;
        }
        const bool connected = session->Connect(0);
        session->AddListener(this);
        // Remembered so that ReplaceLobbySession and the destructor know which session to take the
        // listener from.
        m_listened = session;
        if (!connected || session->GetState() == SESSION_STATE_CHECKSUM_DIFFERS) {
            // A differing checksum gets its own message with the name of the server's checksum, so
            // the player can see which version is expected; other failures get the general text.
            if (session->GetState() == SESSION_STATE_CHECKSUM_DIFFERS) {
                ShowLoginResultText(LocalizeKey("MS_BAD_VERSION") + "\n" +
                                    session->GetRemoteChecksum().GetName());
            } else {
                ShowLoginResultText(LocalizeKey("MS_CONNECTION_FAILED"));
            }
            view.SetCursor(CURSOR_NORMAL);
            // Here the session stays in place with its listener. The next press of the login
            // button replaces both.
            return;
        }
        if (session->GetState() == SESSION_STATE_SYNCHRONISING) session->Resynch();
    }
    if (m_login) m_login->RemoveListener(this);
    m_login = std::make_unique<CMetaServerLogin>(GetLobbySession());
    // Must come before Login, because an offline login reports its result before that call
    // returns.
    m_login->AddListener(this);
    m_login->Login(name, password, offline);
}

void CMetaServerWindows::OnLoginResult(const CMetaServerLogin& login) {
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    // A reference into the login object, valid as long as m_login is not replaced.
    const SLobbyCredentials& credentials = login.GetCredentials();
    switch (login.GetResult()) {
        case LOGIN_OK:
            ShowLoginResultText(LocalizeKey("Login Successfull"));
            view.SetShown(W_LOGIN, false);
            view.SetShown(W_OUTER, false);
            view.SetShown(W_MAIN, true);
            ShowMain();
            m_userName = credentials.name;
            m_userDigest = credentials.digest;
            if (CGameSettings* settings = CGameSettings::GetInstance())
                settings->SetLastPlayer(credentials.name);
            m_announce = std::make_unique<CLobbyAnnounceHandler>(*this, false);
            // The interval starts anew at login, so the first keepalive follows more than ten
            // seconds later, however long the login window was open.
            m_lastKeepalive = host.GetClockSeconds();
            host.SetLobbyUser(credentials.name, credentials.digest);
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Logged in to the lobby as " << credentials.name
                                               << " (user " << credentials.number << ")." << std::endl;
            break;
        case CMetaServerLogin::RESULT_OFFLINE: {
            ShowLoginResultText(LocalizeKey("Login Successfull"));
            // The offline login still needs a session object to hand to the chat and the game
            // list. This one is made from a dummy description and is not connected here.
            const CSessionInfo dummy(OFFLINE_SESSION_NAME, std::string(), 0, std::string(), 0, 0,
                                     BASIC_TYPE_LOCAL, STATUS_OPEN, host.GetChecksum(), false);
            ReplaceLobbySession(new CSession(dummy, OFFLINE_SESSION_NAME));
            // Set before ShowMain, which passes the flag on to the chat and the game list when it
            // creates them.
            m_offline = true;
            view.SetShown(W_LOGIN, false);
            view.SetShown(W_OUTER, false);
            view.SetShown(W_MAIN, true);
            ShowMain();
            // Offline, the typed name is replaced by the fixed one, so a new game is then called
            // "TEST's Game".
            m_userName = OFFLINE_NAME;
            m_userDigest = OFFLINE_NAME;
            m_announce = std::make_unique<CLobbyAnnounceHandler>(*this, true);
            break;
        }
        case LOGIN_WRONG_PASSWORD:
            ShowLoginResultText(LocalizeKey("Bad password!"));
            break;
        case LOGIN_UNKNOWN_USER:
            ShowLoginResultText(LocalizeKey("Bad username!"));
            break;
        case LOGIN_BANNED:
            ShowLoginResultText(LocalizeKey("You have been banned!"));
            break;
        case LOGIN_ALREADY_LOGGED_IN:
            ShowLoginResultText(LocalizeKey("User allready logged in."));
            break;
        // Other codes leave the text in the window unchanged, but the cursor below is still
        // restored.
        default:
            break;
    }
    view.SetCursor(CURSOR_NORMAL);
}

// Logs out and returns to the multiplayer panel. The logout is posted only for an online login,
// while any session, the offline dummy included, is released.
void CMetaServerWindows::OnLeave() {
    HideAll();
    CSession* session = GetLobbySession();
    if (session && m_login && !m_offline)
        PostLobbyRequest(session, new CLogoutMessage(m_login->GetCredentials().name, std::string()),
                         m_login->GetCredentials());
    if (session) {
        // The logout goes out before the session goes.
        session->ExecuteCommands();
        ReplaceLobbySession(nullptr);
    }
    m_owner.GetView().SetShown(W_INFO, false);
    m_owner.SwitchPanel(PANEL_MULTIPLAYER);
    DropLoggedInParts();
}

// Used both when the server refuses the credentials and when the connection is lost. The login
// window returns with a message, and the lobby session is left for the next login to replace.
void CMetaServerWindows::OnNotConnected() {
    HideAll();
    DropLoggedInParts();
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(W_OUTER, true);
    view.SetShown(W_LOGIN, true);
    ShowLoginResultText(LocalizeKey("MS_CONNECTION_LOST"));
}

void CMetaServerWindows::OnSessionEvent(int32_t event) {
    // The panel reacts to this one event; other events of the lobby session pass without effect.
    if (event != SESSION_EVENT_SERVER_LOST_HANDLED) return;
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "The lobby server was lost." << std::endl;
    OnNotConnected();
}

// ---- Announcing and hosting ----

void CMetaServerWindows::OnCreateGame() {
    HideAll();
    if (m_channels) m_channels->Hide();
    if (m_gameList) m_gameList->Hide();
    CFrontEndView& view = m_owner.GetView();
    // Suggests a name built from the user's, such as "Anna's Game" for Anna, which the player can
    // change before starting.
    view.SetText(CREATE_NAME, m_userName + "'s Game");
    view.SetShown(W_CREATE, true);
    view.BringToFront(W_CREATE);
}

void CMetaServerWindows::OnStartGame() {
    CFrontEndView& view = m_owner.GetView();
    // Offline there is no server to announce to, so the button just closes the window.
    if (m_offline) {
        view.SetShown(W_CREATE, false);
        return;
    }
    CSession* session = GetLobbySession();
    if (!session) return;
    // The password box counts only while its check box is ticked; text left in it otherwise does
    // not lock the game.
    const std::string password = view.IsChecked(CREATE_USE_PASS) ? view.GetText(CREATE_PASS) : std::string();
    const CMetaServerGame game(ANNOUNCED_GAME_MODE, static_cast<uint32_t>(session->GetHostAddress()),
                               session->GetPort(), view.GetText(CREATE_NAME), m_userName, false, password,
                               CMetaServerDateTime());
    // Only the announcement goes out here. The game itself is opened in HostLobbyGame, once the
    // server has answered.
    PostLobbyRequest(session, new CAnnounceMessage(game, m_userName, std::string(), true),
                     m_login ? m_login->GetCredentials() : SLobbyCredentials());
    // Attaching the game to the lobby session also keeps that session alive when this panel is
    // destroyed, since the destructor releases only a session without a game.
    SetLobbySessionGame(*session, game);
}

void CMetaServerWindows::HostLobbyGame(const CMetaServerGame& game) {
    CFrontEndHost& host = m_owner.GetHost();
    CFrontEndView& view = m_owner.GetView();
    CSession* lobby = GetLobbySession();
    view.SetCursor(CURSOR_BUSY);
    HideAll();
    // Records the game again, this time as the server returned it, in place of the one OnStartGame
    // attached.
    if (lobby) SetLobbySessionGame(*lobby, game);
    // The name is read from the announcement window's edit box, which is hidden by now but still
    // exists.
    const CSessionInfo info(GAME_SESSION, "localhost", CMultiplayerMenu::GAME_PORT, view.GetText(CREATE_NAME),
                            0, CMultiplayerMenu::HOSTED_GAME_TYPE, BASIC_TYPE_SERVER, STATUS_OPEN,
                            host.GetChecksum(), false);
    // The last argument tells the two sides apart: true here for the hosting machine, false in
    // JoinLobbyGame.
    m_owner.SetConnectionInfo(CConnectionInfo(m_userName, info, true));
    auto* session = new CSession(info, GAME_SESSION);
    session->SetChecksum(host.GetChecksum());
    host.SetSession(session);
    if (session->Connect(0)) {
        host.OnSessionConnected();
    } else {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The lobby game could not be hosted on port "
                                            << CMultiplayerMenu::GAME_PORT << "." << std::endl;
    }
    // Set before the game setup is prepared and shown, so the panel finds the host mode already in
    // force.
    SetNetworkMode(NETWORK_HOST);
    m_owner.PreparePanel(PANEL_GAME_SETUP);
    m_owner.SwitchPanel(PANEL_GAME_SETUP);
    view.SetCursor(CURSOR_NORMAL);
    // Runs what is still queued on the lobby session, as OnLeave does for its logout.
    if (lobby) lobby->ExecuteCommands();
}

// ---- Joining ----

void CMetaServerWindows::RequestJoin(const CMetaServerGame* game) {
    // Takes one of three ways: offline or null only opens the password window, a game without a
    // password is joined at once, and a locked one is copied and waits for OnJoinPassword.
    CFrontEndView& view = m_owner.GetView();
    if (m_offline || !game) {
        // No game of the offline list waits for a password: the window's join does nothing.
        m_awaitingPassword.reset();
        view.SetShown(W_PASSWORD, true);
        view.BringToFront(W_PASSWORD);
        return;
    }
    if (game->GetPassword().empty()) {
        JoinLobbyGame(*game);
        return;
    }
    m_awaitingPassword = std::make_unique<CMetaServerGame>(*game);
    // Clears what an earlier attempt left in the box, be it a password or the refusal text.
    view.SetText(PASSWORD_EDIT, std::string());
    view.SetShown(W_PASSWORD, true);
    view.BringToFront(W_PASSWORD);
}

void CMetaServerWindows::OnJoinPassword() {
    // Covers the offline list, whose password window opens with no game waiting.
    if (!m_awaitingPassword) return;
    CFrontEndView& view = m_owner.GetView();
    const std::string typed = view.GetText(PASSWORD_EDIT);
    // A server that keeps game passwords to itself lists a locked game with the marker only: the typed
    // password then goes with the join, and the server checks it.
    const bool hidden = m_awaitingPassword->GetPassword() == LOBBY_HIDDEN_GAME_PASSWORD;
    // With a listed password "abc", typing "abd" is refused here. With the hidden marker any
    // non-empty text passes, because only the server can compare it.
    if (hidden ? typed.empty() : typed != m_awaitingPassword->GetPassword()) {
        // The refusal is written into the edit box itself. The window stays open and the game
        // keeps waiting, so the player can try again.
        view.SetText(PASSWORD_EDIT, LocalizeKey("BAD PASSWORD"));
        return;
    }
    // Moving the game into a local empties m_awaitingPassword, so a further press of the button
    // finds nothing to join.
    const std::unique_ptr<CMetaServerGame> game = std::move(m_awaitingPassword);
    // For a hidden password this replaces the marker with the typed text; otherwise both are equal
    // and nothing changes.
    game->SetPassword(typed);
    view.SetShown(W_PASSWORD, false);
    JoinLobbyGame(*game);
}

void CMetaServerWindows::JoinLobbyGame(const CMetaServerGame& game) {
    CFrontEndHost& host = m_owner.GetHost();
    m_owner.GetView().SetCursor(CURSOR_BUSY);
    HideAll();
    // The attached game carries the password, which the session info below does not contain, and
    // it keeps the lobby session alive if the panel goes.
    if (CSession* lobby = GetLobbySession()) SetLobbySessionGame(*lobby, game);
    // The host is given by the numeric address from the game list, so the address text stays
    // empty; HostLobbyGame does the opposite with "localhost" and 0.
    const CSessionInfo info(GAME_SESSION, std::string(), CMultiplayerMenu::GAME_PORT, game.GetName(),
                            game.GetAddress(), CMultiplayerMenu::JOINING_TYPE, BASIC_TYPE_CLIENT, STATUS_OPEN,
                            host.GetChecksum(), false);
    m_owner.SetConnectionInfo(CConnectionInfo(m_userName, info, false));
    // The client mode is in place before the switch, because the connect menu starts joining as
    // soon as it is shown.
    SetNetworkMode(NETWORK_CLIENT);
    // The connect menu finds the lobby session and joins the game at once.
    m_owner.SwitchPanel(PANEL_MULTIPLAYER);
}

// Serves the back buttons of both the announcement and the password window, so it closes both. It
// also forgets the waiting game and shows again what OnCreateGame hid: the main window, the chat
// and the game list.
void CMetaServerWindows::OnCloseSubWindow() {
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(W_CREATE, false);
    view.SetShown(W_PASSWORD, false);
    m_awaitingPassword.reset();
    view.SetShown(W_MAIN, true);
    if (m_channels) m_channels->Show();
    if (m_gameList) m_gameList->Show();
}
