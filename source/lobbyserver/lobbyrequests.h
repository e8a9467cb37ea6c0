// What the lobby server's request handlers share: who sent a request, the configured table layout, the
// records built from table rows, and running one statement with its failure caught.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/lobby/metaserverrecords.h"
#include "source/lobbyserver/database.h"

class CCommand;

// The request's sender as "address:port", its IPv4 address and its port.
std::string LobbyPeerOf(const CCommand& request);
uint32_t LobbyAddressOf(const CCommand& request);

// The configured database name (the game word of the table names) and whether it is the main layout's.
const std::string& LobbyGameWord();
bool IsMainLobbyLayout();
// The user table of the configured layout: "users" or "{word}_users".
std::string LobbyUserTable();
// The user kind of a stored `type` text ("administrator", the older "admin", "meridon", else ordinary).
int32_t LobbyKindOfText(const std::string& text);

// A user record from a row of the layout's user table (main: id, username, password, idletime, type,
// status; prefixed: the user name at 5, kind 7, status 8, the logged-in flag 9).
CMetaServerUserInfo LobbyUserFromRow(const CDatabaseResult::Row& row, bool mainLayout);
// A game record from a row of a created-games table (main: id, name, creator, status, ladder, password,
// date, type; prefixed: id, name, creator, status, password, date), with the status given.
std::unique_ptr<CMetaServerGame> LobbyGameFromRow(const CDatabaseResult::Row& row, bool mainLayout,
                                                  int32_t status);
// The field read like atoi (0 for a missing or empty field).
int32_t LobbyIntField(const CDatabaseResult& result, int row, int column);

// Runs the statement on the lobby database: true with its rows in `result` (when given); false when it
// failed or there is no database, with the reason in `problem` (when given).
bool RunLobbyStatement(const CLobbyStatement& statement, CDatabaseResult* result = nullptr,
                       std::string* problem = nullptr);
