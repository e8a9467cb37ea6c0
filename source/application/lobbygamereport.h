// The end of a game of the lobby: this machine tells the lobby server how the game ended.
#pragma once

#include <string>
#include <vector>

class CApplication;

// How a game that ran out ended: one player still in wins it; several draw.
struct SLobbyGameOutcome {
    std::string winner;
    std::vector<std::string> drawers;
};
// The outcome from the names of the players whose characters still live, in player order.
SLobbyGameOutcome DecideLobbyGameOutcome(const std::vector<std::string>& playersStillIn);

// While a game of the lobby runs, the login stays alive: a `keepalive` to the lobby session when more
// than ten seconds passed since the last (`lastSent`, in seconds of `now`'s clock, is updated). True
// when one was sent.
bool KeepLobbyLoginAlive(CApplication& application, double now, double& lastSent);

// When the game was hosted or joined through the lobby: posts `updategamestatus` (finished, the winner
// or those who drew) to the lobby session as this machine's report; otherwise nothing. True when sent.
bool ReportLobbyGameRunOut(CApplication& application);
