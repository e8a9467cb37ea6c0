// The end of a game of the lobby: the machine's report to the lobby server.
#include "source/application/lobbygamereport.h"

#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/session/session.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/frontend/lobbyentries.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/loginmessages.h"

namespace {
// Speaks to the lobby server over the application's second session, and only while that session
// has a lobby game. During the game, repeated calls keep the login alive; at the end, the players
// whose characters still live are collected, turned into a winner or a list of drawers, and posted
// as the report. Both requests carry the lobby name and text held by the application.
const char* const SOURCE = "lobbygamereport";
// The lobby's status of a game that has ended.
constexpr int32_t STATUS_FINISHED = 2;
// The seconds between two keepalives (the server logs out a user silent for a minute).
constexpr double KEEPALIVE_SECONDS = 10.0;
}  // namespace

SLobbyGameOutcome DecideLobbyGameOutcome(const std::vector<std::string>& playersStillIn) {
    SLobbyGameOutcome outcome;
    if (playersStillIn.size() == 1) {
        outcome.winner = playersStillIn.front();
    } else {
        // An empty list also lands here: with nobody left there is neither a winner nor a drawer,
        // and the log then says 0 drew.
        outcome.drawers = playersStillIn;
    }
    return outcome;
}

bool KeepLobbyLoginAlive(CApplication& application, double now, double& lastSent) {
    CSession* lobby = application.GetSecondSession();
    // Without a lobby game lastSent is left alone. With a last send at 100.0, a call at 110.0
    // sends nothing, while one at 110.5 sends and starts the next interval.
    if (!GetLobbySessionGame(lobby) || now - lastSent <= KEEPALIVE_SECONDS) return false;
    lastSent = now;
    const SLobbyCredentials credentials{application.GetLobbyName(), application.GetLobbyText(), 0};
    PostLobbyRequest(lobby, new CKeepAliveMessage(credentials.name, std::string()), credentials);
    return true;
}

bool ReportLobbyGameRunOut(CApplication& application) {
    CSession* lobby = application.GetSecondSession();
    const CMetaServerGame* game = GetLobbySessionGame(lobby);
    const CGameState* state = GetGameState();
    if (!game || !state) return false;
    std::vector<std::string> stillIn;
    for (const CPlayerInfo& player : state->GetPlayers()) {
        const CId id(ID_TYPE_CHARACTER, player.GetCharacterId().GetId().GetId());
        const auto* character = dynamic_cast<const CCharacter*>(FindById(id));
        // The validity check comes first, so IsLiving is only called on a character that passed
        // it; a player whose id finds no valid character counts as out.
        const bool in = IsValidCharacter(character) && character->IsLiving();
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "Lobby game player " << player.GetName() << " plays "
                                           << id.GetId() << (in ? ", still in" : ", out") << std::endl;
        if (in) stillIn.push_back(player.GetName());
    }
    const SLobbyGameOutcome outcome = DecideLobbyGameOutcome(stillIn);
    const SLobbyCredentials credentials{application.GetLobbyName(), application.GetLobbyText(), 0};
    PostLobbyRequest(lobby,
                     new CUpdateGameStatusMessage(game->GetIdentity(), STATUS_FINISHED, outcome.winner,
                                                  outcome.drawers, credentials.name, std::string()),
                     credentials);
    // The report goes out at once: the machine may leave the game before its next frame.
    lobby->ExecuteCommands();
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Reported the end of lobby game " << game->GetIdentity() << " ("
        << (outcome.winner.empty() ? std::to_string(outcome.drawers.size()) + " drew"
                                   : outcome.winner + " won")
        << ")" << std::endl;
    return true;
}
