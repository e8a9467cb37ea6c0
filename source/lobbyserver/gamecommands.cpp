// The lobby server's side of the game requests: announcing, withdrawing, joining and launching games,
// their stored data, their results and the ladder, the stored-game and user-game lists and the change
// of a game's owner. Statements and their failures are logged in the "Metaserver" category.
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netprotocol.h"
#include "source/lobby/gamemessages.h"
#include "source/lobbyserver/metaserverapplication.h"

namespace {
const char* const SOURCE = "gamecommands";
CLogStream MetaLog(int32_t line) { return Log(SOURCE, line, LOGCAT_METASERVER); }
std::string PeerOf(const CCommand& command) {
    return FormatPeer(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command.GetSender())),
                      command.GetMachineId());
}
void NotServed(const CCommand& request, const char* what) {
    MetaLog(__LINE__) << what << " from " << PeerOf(request) << " is not served yet" << std::endl;
}
}  // namespace

void CMetaServerApplication::OnAnnounce(const CAnnounceMessage& request) { NotServed(request, "announce"); }
void CMetaServerApplication::OnRemoveGame(const CRemoveGameMessage& request) {
    NotServed(request, "removegame");
}
void CMetaServerApplication::OnJoinGame(const CJoinGameMessage& request) { NotServed(request, "joingame"); }
void CMetaServerApplication::OnLaunch(const CLaunchMessage& request) { NotServed(request, "launch"); }
void CMetaServerApplication::OnUpdateGame(const CUpdateGameMessage& request) {
    NotServed(request, "updategame");
}
void CMetaServerApplication::OnUpdateGameStatus(const CUpdateGameStatusMessage& request) {
    NotServed(request, "updategamestatus");
}
void CMetaServerApplication::OnRequestUsersGames(const CRequestUsersGamesMessage& request) {
    NotServed(request, "requestusersgames");
}
void CMetaServerApplication::OnRequestStartOwn(const CRequestStartOwnMessage& request) {
    NotServed(request, "requeststartown");
}
void CMetaServerApplication::OnRequestGame(const CRequestGameMessage& request) {
    NotServed(request, "requestgame");
}
void CMetaServerApplication::OnChangeOwner(const CChangeOwnerMessage& request) {
    NotServed(request, "changeowner");
}
