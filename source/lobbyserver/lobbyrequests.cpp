// The request handlers' shared pieces.
#include "source/lobbyserver/lobbyrequests.h"

#include <cstdlib>

#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/session/order.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"

// Gives the request handlers a common way from messages and table rows to records. The configured
// game word decides the layout, and with it the table names and column positions. The row readers
// treat a missing column as empty text or 0, and RunLobbyStatement turns a database exception into
// false.
uint32_t LobbyAddressOf(const CCommand& request) {
    // The sender pointer holds the address as its value and is not followed here; the cast keeps
    // the low 32 bits.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(request.GetSender()));
}

std::string LobbyPeerOf(const CCommand& request) {
    return FormatPeer(LobbyAddressOf(request), request.GetMachineId());
}

const std::string& LobbyGameWord() { return GetLobbyConfiguration().GetGame(); }

bool IsMainLobbyLayout() { return LobbyGameWord() == "ostrel"; }

std::string LobbyUserTable() { return IsMainLobbyLayout() ? "users" : LobbyGameWord() + "_users"; }

int32_t LobbyKindOfText(const std::string& text) {
    // Administrators are stored as "administrator"; the shorter "admin" of older tables means the same.
    if (text == "administrator" || text == "admin") return LOBBY_USER_ADMINISTRATOR;
    if (text == "meridon") return LOBBY_USER_MERIDON;
    // Unknown or empty text falls back to the ordinary kind, so a damaged entry gives no extra
    // rights.
    return LOBBY_USER_ORDINARY;
}

namespace {
std::string Field(const CDatabaseResult::Row& row, size_t column) {
    return column < row.size() ? row[column] : std::string();
}
int32_t IntField(const CDatabaseResult::Row& row, size_t column) {
    return std::atoi(Field(row, column).c_str());
}
}  // namespace

CMetaServerUserInfo LobbyUserFromRow(const CDatabaseResult::Row& row, bool mainLayout) {
    const size_t name = mainLayout ? 1 : 5;
    const size_t kind = mainLayout ? 4 : 7;
    const size_t loggedIn = mainLayout ? 3 : 9;
    const size_t status = mainLayout ? 5 : 8;
    // The idletime column serves as the logged-in flag, and only the value 1 counts. A status
    // other than exactly "ban" means not banned.
    return CMetaServerUserInfo(IntField(row, 0), Field(row, name), LobbyKindOfText(Field(row, kind)),
                               IntField(row, loggedIn) == 1, Field(row, status) == "ban" ? 1 : 0);
}

std::unique_ptr<CMetaServerGame> LobbyGameFromRow(const CDatabaseResult::Row& row, bool mainLayout,
                                                  int32_t status) {
    // The prefixed games table has no ladder and no mode column: its password and date stand at 4 and 5.
    auto game = std::make_unique<CMetaServerGame>(
        mainLayout ? GameModeFromText(Field(row, 7)) : GameModeFromText(""), 0, 0, Field(row, 1),
        Field(row, 2), mainLayout && IntField(row, 4) != 0, Field(row, mainLayout ? 5 : 4),
        CMetaServerDateTime::FromText(Field(row, mainLayout ? 6 : 5)));
    game->SetIdentity(IntField(row, 0));
    // The status comes from the caller, since some lists fix it by their query and others read it
    // from the row.
    game->SetStatus(status);
    return game;
}

int32_t LobbyIntField(const CDatabaseResult& result, int row, int column) {
    return std::atoi(result.GetField(row, column).c_str());
}

bool RunLobbyStatement(const CLobbyStatement& statement, CDatabaseResult* result, std::string* problem) {
    CDatabase* database = GetLobbyDatabase();
    if (!database) {
        if (problem) *problem = "no database";
        return false;
    }
    try {
        CDatabaseResult rows = database->Query(statement);
        // The caller's result is replaced only after the query succeeded; on failure it keeps its
        // earlier rows, so a caller that reuses it has to clear it.
        if (result) *result = std::move(rows);
        return true;
    } catch (const CDatabaseException& failure) {
        if (problem) *problem = failure.GetDescription();
        return false;
    }
}
