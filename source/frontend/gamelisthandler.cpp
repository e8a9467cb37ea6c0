// CGameListHandler: the lobby's announced games.
#include "source/frontend/gamelisthandler.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/metaserverwindows.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"

namespace {

// Keeps the lobby's list of joinable games on screen and passes the player's choice on to the
// lobby windows. Refresh empties the list and asks the lobby server for its games; the answer
// arrives later in OnGameList, which copies the joinable ones into m_entries and adds a row for
// each. A click on a row marks its entry as selected, and both JoinSelected and the description
// box find the game by that mark. m_entries and the rows of the list control must stay in step, so
// ClearEntries empties both together.
const std::string LIST_WINDOW = CGameListHandler::WINDOW;
const std::string INFO = CGameListHandler::INFO_WINDOW;
// The paths are built from LIST_WINDOW, which must stay defined above them: constants of one file
// are initialised from top to bottom.
const std::string REFRESH = LIST_WINDOW + "/RefreshButton";
const std::string JOIN = LIST_WINDOW + "/JoinButton";
const std::string GAMES = LIST_WINDOW + "/ChannelListing";
const std::string INFO_BOX = INFO + "/GameInfoBox";

// The request kind of the announced games.
constexpr int32_t REQUEST_GAMES = 2;
// The statuses of the games that can be joined: new, and saved in the lobby for anyone.
constexpr int32_t STATUS_NEW = 0;
constexpr int32_t STATUS_PUBLIC_SAVED = 5;

std::string GameInfo(const std::string& creator, const std::string& date) {
    return LocalizeKeyWithArgs("METASERVER_GAME_INFO", "CREATOR", creator, "DATE", date);
}

}  // namespace

CGameListHandler::CGameListHandler(CMetaServerWindows& windows, CFrontEnd& frontEnd, CSession* lobbySession,
                                   const SLobbyCredentials& credentials, bool offline)
    : CLobbyGameListHandler(LOBBY_ROLE_GAME_LIST),
      m_windows(windows),
      m_frontEnd(frontEnd),
      m_lobbySession(lobbySession),
      m_credentials(credentials),
      m_offline(offline) {
    CFrontEndView& view = frontEnd.GetView();
    for (const std::string& window : {LIST_WINDOW, INFO}) {
        view.CreateWindow(window);
        view.SetShown(window, false);
    }
    view.BindClick(REFRESH);
    view.BindClick(JOIN);
    view.SetShown(GAMES, false);
    view.SetText(INFO_BOX, GameInfo(std::string(), std::string()));
}

// The list is emptied while its window still exists, because ClearEntries works on a control
// inside LIST_WINDOW.
CGameListHandler::~CGameListHandler() {
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(LIST_WINDOW, false);
    view.SetShown(INFO, false);
    ClearEntries();
    view.DestroyWindow(INFO);
    view.DestroyWindow(LIST_WINDOW);
}

void CGameListHandler::Show() {
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(LIST_WINDOW, true);
    view.SetShown(GAMES, true);
    view.SetShown(INFO, true);
}

void CGameListHandler::Hide() {
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(INFO, false);
    view.SetShown(LIST_WINDOW, false);
    view.SetShown(GAMES, false);
}

void CGameListHandler::ClearEntries() {
    m_entries.clear();
    m_frontEnd.GetView().ClearList(GAMES);
}

void CGameListHandler::Refresh() {
    ClearEntries();
    if (m_offline) return;
    PostLobbyRequest(m_lobbySession, new CRequestMessage(REQUEST_GAMES, m_credentials.name, std::string()),
                     m_credentials);
}

void CGameListHandler::JoinSelected() {
    if (m_offline) {
        m_windows.RequestJoin(nullptr);
        return;
    }
    auto selected = std::find_if(m_entries.begin(), m_entries.end(),
                                 [](const CLobbyGameEntry& entry) { return entry.IsSelected(); });
    // The pointer leads into m_entries and is valid until the next ClearEntries, so the receiver
    // has to copy what it keeps.
    if (selected != m_entries.end()) m_windows.RequestJoin(&selected->GetGame());
}

void CGameListHandler::OnGameList(const std::vector<CMetaServerGame*>& games) {
    ClearEntries();
    CFrontEndView& view = m_frontEnd.GetView();
    for (const CMetaServerGame* game : games) {
        if (!game || (game->GetStatus() != STATUS_NEW && game->GetStatus() != STATUS_PUBLIC_SAVED)) continue;
        // Serials run on across refreshes: after a first list of three games the next one starts
        // at 4, so a number is not used twice by this handler.
        m_entries.emplace_back(*game, m_nextSerial++);
        view.AddListEntry(GAMES, m_entries.back().MakeRow());
    }
}

void CGameListHandler::OnSelectionChanged() {
    auto selected = std::find_if(m_entries.begin(), m_entries.end(),
                                 [](const CLobbyGameEntry& entry) { return entry.IsSelected(); });
    if (selected == m_entries.end()) return;
    const CMetaServerGame& game = selected->GetGame();
    m_frontEnd.GetView().SetText(INFO_BOX, GameInfo(game.GetCreator(), game.GetDateText()));
}

bool CGameListHandler::OnElementClicked(const std::string& path, int32_t userValue) {
    if (path == REFRESH) {
        Refresh();
    } else if (path == JOIN) {
        JoinSelected();
    } else if (path == GAMES + "/" + CChannelEntry::BUTTON) {
        const int32_t index = SelectLobbyEntry(m_entries, userValue);
        // No entry answers to this value; the click still counts as handled, and the highlighted
        // row and the description stay as they were.
        if (index < 0) return true;
        m_frontEnd.GetView().SelectListEntry(GAMES, index);
        OnSelectionChanged();
    } else {
        return false;
    }
    return true;
}
