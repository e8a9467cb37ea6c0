// CGameListHandler: the lobby's announced games that can still be joined, the description of the one
// selected, and its join button.
#pragma once

#include <cstdint>
#include <vector>

#include "source/frontend/frontendtypes.h"
#include "source/frontend/lobbyentries.h"
#include "source/lobby/metaservercommand.h"

class CMetaServerWindows;
class CSession;

// Two windows: "GameListActionWindow" (the games in "ChannelListing", the refresh and join buttons) and
// "GamesInfowindow" (the selected game's creator and date in "GameInfoBox"). Registered under the
// game-list role's id, so that the server's `gamelist` of the announced games reaches it. The list
// keeps copies of the records: a refresh replaces them, and whoever asks for a join gets its own copy.
class CGameListHandler : public CLobbyGameListHandler {
public:
    static constexpr const char* WINDOW = "GameListActionWindow";
    static constexpr const char* INFO_WINDOW = "GamesInfowindow";

    CGameListHandler(CMetaServerWindows& windows, CFrontEnd& frontEnd, CSession* lobbySession,
                     const SLobbyCredentials& credentials, bool offline);
    ~CGameListHandler() override;

    void Show();
    void Hide();
    // Empties the list and asks the server for the announced games (offline: only empties it).
    void Refresh();
    // Hands the selected game to the lobby windows (offline: no game).
    void JoinSelected();
    // The announced games: new ones (status 0) and publicly saved lobby games (status 5) are listed.
    void OnGameList(const std::vector<CMetaServerGame*>& games) override;
    // The description of the selected game.
    void OnSelectionChanged();
    // True when the path was one of the two windows' elements.
    bool OnElementClicked(const std::string& path, int32_t userValue);

    const std::vector<CLobbyGameEntry>& GetEntries() const { return m_entries; }

private:
    void ClearEntries();

    CMetaServerWindows& m_windows;
    CFrontEnd& m_frontEnd;
    CSession* m_lobbySession;
    SLobbyCredentials m_credentials;
    bool m_offline = false;
    std::vector<CLobbyGameEntry> m_entries;
    int32_t m_nextSerial = 1;
};
