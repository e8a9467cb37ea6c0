// The lobby server program's start-up, serving loop and shutdown (kallobby).
#pragma once

#include <string>

#include "source/lobbyserver/lobbypasswords.h"

class CDatabase;

// Runs the server with the program's arguments (see main.cpp); the exit code.
int RunLobbyServer(int argc, char** argv);

// Clears every user's logged-in flag in the word's user table: a server that stopped without logging
// its users out (a crash) left them set, and a set flag refuses the user's every login.
void ClearLoggedInFlags(CDatabase& database, const std::string& gameWord);

// Adds the users of a users file (one a line: name, password, kind "ordinary", "meridon" or
// "administrator", status "normal" or "ban"; "#" starts a comment) that the user table of the word's
// layout does not hold yet, each password stored as the hash of its digest. A bad line is logged with
// the file and line and skipped. The number of users added.
int ImportLobbyUsers(const std::string& path, CDatabase& database, const std::string& gameWord,
                     ELobbyHashCost cost);
