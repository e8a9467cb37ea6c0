// CMetaServerWindows: the lobby panel of the front end (log in to a lobby server, chat, list, announce,
// host and join games), with the login in progress (CMetaServerLogin) and the two handlers of the
// server's announcements and notices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/sessionlistener.h"
#include "source/frontend/lobbyentries.h"
#include "source/frontend/menupanel.h"
#include "source/lobby/metaservercommand.h"

class CChannelHandler;
class CGameListHandler;
class CMetaServerGame;
class CMetaServerLogin;
class CMetaServerWindows;
class CSession;

// Told when a login has its result.
class CLobbyLoginListener {
public:
    virtual ~CLobbyLoginListener() = default;
    virtual void OnLoginResult(const CMetaServerLogin& login) = 0;
};

// A login to the lobby server, in progress or done. It takes the server's `loginresponce` under an id
// of its own (given when the request goes out) and keeps the name, the digest of the password (never
// the password) and the number the server gave.
class CMetaServerLogin : public CLobbyLoginHandler {
public:
    // The result of an offline login (no server asked).
    static constexpr int32_t RESULT_OFFLINE = 4;

    explicit CMetaServerLogin(CSession* lobbySession) : m_lobbySession(lobbySession) {}
    // Sends `requestlogin`, or, offline, gives the offline result at once without a message.
    void Login(const std::string& name, const std::string& password, bool offline);
    // Stores the result and tells every listener.
    void SetResult(int32_t code, uint32_t number, int32_t kind);
    void OnLoginResult(int32_t result, uint32_t userId, int32_t kind) override {
        SetResult(result, userId, kind);
    }
    void AddListener(CLobbyLoginListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CLobbyLoginListener* listener);
    void SetLobbySession(CSession* session) { m_lobbySession = session; }

    int32_t GetResult() const { return m_result; }
    int32_t GetKind() const { return m_kind; }
    const SLobbyCredentials& GetCredentials() const { return m_credentials; }

private:
    CSession* m_lobbySession;
    int32_t m_result = 0;
    int32_t m_kind = 0;
    SLobbyCredentials m_credentials;
    std::vector<CLobbyLoginListener*> m_listeners;
};

// `announcedone`: the server stored the game the player announced, which he now hosts.
class CLobbyAnnounceHandler : public CLobbyAnnouncedGameHandler {
public:
    CLobbyAnnounceHandler(CMetaServerWindows& windows, bool offline);
    void OnGameAnnounced(const CMetaServerGame& game) override;
    bool IsOffline() const { return m_offline; }

private:
    CMetaServerWindows& m_windows;
    bool m_offline = false;
};

// `notconnected` (the server refused the credentials) and the message of the day (which shows nothing).
class CLobbyNoticeHandler : public CLobbyNoticesHandler {
public:
    explicit CLobbyNoticeHandler(CMetaServerWindows& windows);
    void OnNotConnected() override;
    void OnMessageOfTheDay(const std::string& /*text*/) override {}

private:
    CMetaServerWindows& m_windows;
};

// Panel 5 of the front end. Its windows come from the interface files: the login ("MetaserverLoginWindow"
// in front of "MetaseverMainLoginWindow"), the main window ("MetaseverMainWindow") under which the chat
// and the game list stand, the announcement ("CreateMetaGameWindow"), the game password
// ("JoinGamePassword"), and two notices ("ConnectionFailedWindow", "NetworkInfoWindow").
//
// The lobby session (a client session to the lobby server, port 1640 at the settings' `serveradress`;
// "ADDRESS:PORT" names another port) belongs to the application: it outlives the menus when a game
// is hosted or joined through the lobby, so that the game setup and the end of the game can report to
// the server. While logged in the windows send a keepalive every ten seconds. `kalgame lobby=offline`
// logs in without any server: nothing is sent, the member list shows placeholders, and joining asks
// for a password of no game and goes nowhere.
class CMetaServerWindows : public CMenuPanel, public CSessionListener, public CLobbyLoginListener {
public:
    static constexpr const char* LOGIN = "MetaserverLoginWindow";
    static constexpr const char* OUTER_LOGIN = "MetaseverMainLoginWindow";
    static constexpr const char* MAIN = "MetaseverMainWindow";
    static constexpr const char* CREATE = "CreateMetaGameWindow";
    static constexpr const char* PASSWORD = "JoinGamePassword";
    static constexpr const char* CONNECTION_FAILED = "ConnectionFailedWindow";
    static constexpr const char* NETWORK_INFO = "NetworkInfoWindow";
    // The lobby session's name, and the name of the offline one.
    static constexpr const char* SESSION_NAME = "METASERVER_CLIENTSESSION";
    static constexpr const char* OFFLINE_SESSION_NAME = "MetaDummy";
    // The seconds between two keepalives (strictly more must have passed).
    static constexpr double KEEPALIVE_SECONDS = 10.0;
    // How long the probe of the lobby server waits.
    static constexpr double PROBE_SECONDS = 5.0;
    // The session type a lobby server answers a probe with.
    static constexpr int32_t LOBBY_SERVER_TYPE = 4;
    // The name the offline login shows.
    static constexpr const char* OFFLINE_NAME = "TEST";

    explicit CMetaServerWindows(CFrontEnd& owner);
    ~CMetaServerWindows() override;

    // ---- Panel operations ----
    void Activate() override {}
    // The main window when logged in, else the login window with the last player's name.
    void Show() override;
    void Hide() override { HideAll(); }
    // The keepalive.
    void Update() override;
    bool OnElementClicked(const std::string& path, int32_t userValue) override;

    // ---- Buttons ----
    void OnLoginButton();
    void OnLeave();
    void OnCreateGame();
    void OnStartGame();
    void OnJoinPassword();
    void OnCloseSubWindow();

    // ---- Used by the chat and the game list ----
    // A game of the list to join (null: the offline list's join): asks its password first when it has one.
    void RequestJoin(const CMetaServerGame* game);
    void HideAll();
    void ShowMain();

    // ---- The server's answers ----
    void OnLoginResult(const CMetaServerLogin& login) override;
    // The server refused the credentials: back to the login window.
    void OnNotConnected();
    // The server has the announced game: this machine hosts it and opens the game setup.
    void HostLobbyGame(const CMetaServerGame& game);
    // Hands the game to the connect menu, which joins it.
    void JoinLobbyGame(const CMetaServerGame& game);

    // ---- CSessionListener ----
    // Event 11 (the lobby session lost its server): as OnNotConnected.
    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}

    // ---- Queries ----
    CMetaServerLogin* GetLogin() const { return m_login.get(); }
    CChannelHandler* GetChannelHandler() const { return m_channels.get(); }
    CGameListHandler* GetGameListHandler() const { return m_gameList.get(); }
    bool IsOffline() const { return m_offline; }
    const CMetaServerGame* GetGameAwaitingPassword() const { return m_awaitingPassword.get(); }
    const std::string& GetUserName() const { return m_userName; }
    const std::string& GetUserDigest() const { return m_userDigest; }

private:
    CSession* GetLobbySession() const;
    // Makes the session (owned by the application) the lobby session; this panel stops listening to
    // the one before.
    void ReplaceLobbySession(CSession* session);
    // The chat, the game list and the notice handler go (leaving, a refusal, a lost connection).
    void DropLoggedInParts();
    void ShowLoginResultText(const std::string& text);

    double m_lastKeepalive = 0.0;
    bool m_offline = false;
    std::unique_ptr<CMetaServerLogin> m_login;
    std::unique_ptr<CChannelHandler> m_channels;
    std::unique_ptr<CGameListHandler> m_gameList;
    std::unique_ptr<CLobbyAnnounceHandler> m_announce;
    std::unique_ptr<CLobbyNoticeHandler> m_notices;
    // A copy of the game whose password the password window asks for: a refresh of the list does not
    // take it away.
    std::unique_ptr<CMetaServerGame> m_awaitingPassword;
    std::string m_userName;
    std::string m_userDigest;
    CSession* m_listened = nullptr;
};
