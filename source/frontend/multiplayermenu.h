// CMultiplayerMenu: the multiplayer connect menu: host a game, join one by its address or from the
// games found on the local network, and the connection log of a join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/session/sessionlistener.h"
#include "source/frontend/localgameentry.h"
#include "source/frontend/menupanel.h"

class CSession;
class CSessionInfo;

// Panel 4 of the front end. Three windows of "interface\frontend.gui": the menu ("multiplayer_menu"),
// the connection log ("multiplayer_connect_menu") and the naming window ("naming_window", which asks
// for the hosted game's name or the address to join). While no game is chosen the front end runs on
// the idle local session "InitialSession"; the menu puts it back whenever an attempt ends without a
// game. Every way of joining ends in ConnectToGame, which builds the client session, probes the host,
// connects and, once the host's game state has arrived and the player's name is free, opens the game
// setup.
class CMultiplayerMenu : public CMenuPanel, public CSessionListener {
public:
    static constexpr const char* MENU = "multiplayer_menu";
    static constexpr const char* CONNECT = "multiplayer_connect_menu";
    static constexpr const char* NAMING = "naming_window";
    // The port games hosted from this menu listen on.
    static constexpr int32_t GAME_PORT = 1638;
    // The session type of games hosted from this menu or the lobby: the only type the search lists and
    // the probe joins.
    static constexpr int32_t HOSTED_GAME_TYPE = 6;
    // The type of the sessions that search and join.
    static constexpr int32_t JOINING_TYPE = 7;
    // How long the probe waits for the host's answer, in seconds.
    static constexpr double PROBE_SECONDS = 5.0;
    // How long a disconnect waits, in milliseconds.
    static constexpr int32_t DISCONNECT_MILLISECONDS = 3000;

    // Creates the three windows (hidden) and binds their buttons.
    explicit CMultiplayerMenu(CFrontEnd& owner);
    // Stops listening, hides the naming window and forgets the found games.
    ~CMultiplayerMenu() override;

    // ---- Panel operations ----
    void Activate() override {}
    // The menu window, the last player name, and, with a lobby session, the connect procedure at once.
    void Show() override;
    // Empties "games" and hides the windows.
    void Hide() override;
    // Lists the games the search found, and enables "join" while a game is chosen.
    void Update() override;
    bool OnElementClicked(const std::string& path, int32_t userValue) override;

    // ---- Buttons ----
    void OnHost();
    void OnJoinDirect();
    void OnHostConfirm();
    void OnJoinAddressConfirm();
    void OnJoinSelected();
    void OnScan();
    void OnBack();
    void OnLobby();
    void OnConnectBack();
    // A press of a found game's "game" button: chooses it, or lets it go when it was chosen.
    void OnGameEntryClicked(int32_t serial);

    // ---- The connect procedure ----
    // Builds the client session from the front end's connection info, probes the host, connects and
    // applies the host's game state; the log tells each step and why an attempt failed.
    void ConnectToGame();
    // Puts the idle local session back unless it is current already.
    void ResetToIdleSession();

    // ---- CSessionListener ----
    // Event 0 (the joined game's state has arrived): the game setup, unless the name is taken.
    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}

    // ---- Queries ----
    const std::vector<CLocalGameEntry>& GetGameEntries() const { return m_entries; }
    // The log's keys, oldest first, since the last connect.
    const std::vector<std::string>& GetLog() const { return m_log; }
    bool IsNamingForHost() const { return m_namingForHost; }

private:
    // The naming window for a host's name or an address to join.
    void OpenNamingWindow(bool host);
    void AddLogLine(const std::string& key);
    // Stops a running search; the idle session comes back.
    void StopSearch();
    // Starts listening to the session (forgetting any earlier one), or stops listening.
    void Listen(CSession* session);
    CSession* GetSession() const;
    std::string GetPlayerName() const;

    std::vector<CLocalGameEntry> m_entries;
    // The games the search found that "games" does not show yet.
    std::vector<CSessionInfo> m_found;
    std::vector<std::string> m_log;
    int32_t m_nextSerial = 1;
    bool m_namingForHost = true;
    CSession* m_listened = nullptr;
};
