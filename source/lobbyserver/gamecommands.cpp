// The lobby server's side of the game requests: announcing, withdrawing, joining and launching games,
// their stored data, their results and the ladder, the stored games fetched again and the change of a
// game's owner. Every request has passed VerifySender; what else each sender may do is checked here
// (a game is the creator's, or an administrator's to handle; its players report its result). Statements
// and their failures are logged in the "Metaserver" category.
#include <algorithm>
#include <ostream>
#include <set>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobbyserver/lobbypasswords.h"
#include "source/lobbyserver/lobbyrequests.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserveruser.h"

namespace {

const char* const SOURCE = "gamecommands";

// The port every announced game is hosted on.
constexpr int32_t LOBBY_GAME_PORT = 1638;

// The line number is a parameter because __LINE__ must be expanded where the message is written;
// expanded here, it would give this line for all messages.
CLogStream MetaLog(int32_t line) { return Log(SOURCE, line, LOGCAT_METASERVER); }

// For the word "ostrel" this gives created_ostrel_games, the same table that the main layout's own
// statements name outright. Another word gives that word's table, which has fewer columns.
std::string GamesTable() { return "created_" + LobbyGameWord() + "_games"; }

// Logs a refused request: what, from whom (peer and the user it named) and why.
void Refuse(int32_t line, const CMetaServerCommand& request, const std::string& what,
            const std::string& why) {
    // The user's name is escaped here, but `what` and `why` are written as they come. A caller
    // that puts a name from a request into either must pass it through EscapeForLog first, as the
    // callers below do.
    MetaLog(line) << what << " from " << LobbyPeerOf(request) << " by "
                  << EscapeForLog(request.GetVerifiedUser()) << " refused: " << why << std::endl;
}

// A game's creator and status from the created-games table; false when the statement failed (logged)
// or there is no such game.
struct SStoredGame {
    std::string creator;
    // The text of the row, not the number a live game holds: OnAnnounce writes "created", OnLaunch
    // writes "RUNNING_LOBBY" or "RUNNING" depending on the layout. Compare it with
    // GameStatusToText of a number.
    std::string status;
    bool ladder = false;
};
// Reads the database row instead of the live list, so owner checks built on it also work for a
// game that is no longer live. Both ways of failing are logged here, which is why callers just
// return on false.
bool FindStoredGame(const CMetaServerCommand& request, int32_t identity, SStoredGame& found) {
    const CLobbyStatement statement =
        CLobbyStatement("SELECT * FROM " + GamesTable() + " WHERE id = {0};").Number(identity);
    CDatabaseResult rows;
    std::string problem;
    if (!RunLobbyStatement(statement, &rows, &problem)) {
        MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << " failed: " << problem
                          << std::endl;
        return false;
    }
    if (rows.IsEmpty()) {
        Refuse(__LINE__, request, "Request for game " + std::to_string(identity), "no such game");
        return false;
    }
    // The fields are taken by position from SELECT *, so they depend on the column order used by
    // the inserts in OnAnnounce: id, name, creator, status. Column 4 is the ladder flag in the
    // main layout but the password in the prefixed one, hence the layout test before it is read as
    // a number.
    found.creator = rows.GetField(0, 2);
    found.status = rows.GetField(0, 3);
    found.ladder = IsMainLobbyLayout() && LobbyIntField(rows, 0, 4) != 0;
    return true;
}

// The user numbers and names of the players recorded for the game (at its launch); false when the
// statement failed (logged).
bool FindPlayers(int32_t identity, CDatabaseResult& players, const char* failure) {
    // Column 0 of the result is the user number and column 1 the name; IsPlayer and
    // ScoreFinishedGame rely on that order. A game without recorded players gives an empty table
    // and still returns true, so the caller's IsPlayer test then turns everybody away.
    const CLobbyStatement statement = CLobbyStatement(
                                          "SELECT id,username FROM users, users_in_ostrelgames WHERE "
                                          "users_in_ostrelgames.user = users.id AND "
                                          "users_in_ostrelgames.game = {0};")
                                          .Number(identity);
    std::string problem;
    if (RunLobbyStatement(statement, &players, &problem)) return true;
    MetaLog(__LINE__) << failure << std::endl;
    MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << std::endl;
    return false;
}

// Expects the table made by FindPlayers. The comparison is exact, so a name that differs in case
// is not a player.
bool IsPlayer(const CDatabaseResult& players, const std::string& name) {
    for (int row = 0; row < players.GetRowCount(); ++row) {
        if (players.GetField(row, 1) == name) return true;
    }
    return false;
}

}  // namespace

// ---- announce ----

void CMetaServerApplication::OnAnnounce(const CAnnounceMessage& request) {
    const CMetaServerGame* sent = request.GetGame();
    if (!sent) {
        Refuse(__LINE__, request, "announce", "it carries no game");
        return;
    }
    // Only the server enters a game without announcing it; a client announces its own games.
    if (!request.IsAnnouncement()) {
        Refuse(__LINE__, request, "announce", "a game is entered without announcing only by the server");
        return;
    }
    const std::string& creator = request.GetVerifiedUser();
    // The live game is later looked up by its creator's name, and the right to launch or remove it
    // hangs on that name. It therefore has to be the verified user, not just what the message
    // says.
    if (sent->GetCreator() != creator) {
        Refuse(__LINE__, request, "announce",
               "the game names \"" + EscapeForLog(sent->GetCreator()) + "\" as its creator, not the sender");
        return;
    }
    if (!IsAcceptableLobbyName(sent->GetName()) || !IsAcceptableLobbyName(sent->GetPassword(), true)) {
        Refuse(__LINE__, request, "announce",
               "the game's name or password is empty, longer than " + std::to_string(LOBBY_MAX_NAME_BYTES) +
                   " bytes or not printable");
        return;
    }
    // The record as the server keeps it: what the announcer chose, nothing it claims of the rest.
    auto game = std::make_unique<CMetaServerGame>(sent->GetMode(), LobbyAddressOf(request), LOBBY_GAME_PORT,
                                                  sent->GetName(), creator, sent->IsLadder(),
                                                  sent->GetPassword(), GetUtcDateTime());
    // The main layout's table has two columns more, the ladder flag and the mode. The values
    // belong to the placeholders in the order of the calls, so {2} is the ladder flag in the first
    // statement and the password in the second; a new column means changing the text and the calls
    // together.
    const bool main = IsMainLobbyLayout();
    const CLobbyStatement insert =
        main ? CLobbyStatement(
                   "INSERT INTO created_ostrel_games values "
                   "(0,\"{0}\",\"{1}\",\"created\",{2},\"{3}\",\"{4}\",\"{5}\");")
                   .Text(game->GetName())
                   .Text(creator)
                   .Number(game->IsLadder() ? 1 : 0)
                   .Text(game->GetPassword())
                   .Text(game->GetDateText())
                   .Text(GameModeToText(game->GetMode()))
             : CLobbyStatement("INSERT INTO " + GamesTable() +
                               " values (0,\"{0}\",\"{1}\",\"created\",\"{2}\",\"{3}\");")
                   .Text(game->GetName())
                   .Text(creator)
                   .Text(game->GetPassword())
                   .Text(game->GetDateText());
    const CLobbyStatement identity =
        CLobbyStatement("SELECT id FROM " + GamesTable() + " WHERE creator = \"{0}\";")
            .Text(creator)
            .OrderedById();
    // Stays empty until the second statement has run; the insert is run without a result table.
    CDatabaseResult ids;
    std::string problem;
    // The insert has to run first, because the select looks for the number the database gave to
    // the new row. If either fails, the game is not added to the live list and no answer is
    // posted.
    for (const CLobbyStatement* statement : {&insert, &identity}) {
        if (!RunLobbyStatement(*statement, statement == &identity ? &ids : nullptr, &problem)) {
            MetaLog(__LINE__) << "Failed to announce the game of " << EscapeForLog(creator) << ": " << problem
                              << std::endl;
            MetaLog(__LINE__) << "Query: " << EscapeForLog(statement->GetText()) << std::endl;
            return;
        }
    }
    // A creator may have rows of earlier games in the table, so the last of the ordered numbers is
    // taken: with 4, 9 and 12 the game becomes 12. The number must be set before the game is added
    // and answered, since launch and status requests name the game by it.
    game->SetIdentity(LobbyIntField(ids, ids.GetRowCount() - 1, 0));
    // The pointer is taken before ownership moves to AddGame; `game` must not be used after that,
    // so the remaining lines go through `kept`.
    CMetaServerGame* kept = game.get();
    AddGame(std::move(game));
    // The creator enters the game as its first player without passing OnJoinGame, so neither the
    // password nor the state is checked. If no such user is found, the game is kept without this
    // entry.
    if (CMetaServerUser* user = FindUserByName(creator)) user->JoinGame(*kept);
    PostLobbyAnswer(request.GetName(),
                    new CAnnounceDoneMessage(*kept, LobbyAddressOf(request), request.GetMachineId()));
    MetaLog(__LINE__) << EscapeForLog(creator) << " creates game " << EscapeForLog(kept->GetName())
                      << " with id " << kept->GetIdentity() << std::endl;
}

// ---- removegame and joingame ----

void CMetaServerApplication::OnRemoveGame(const CRemoveGameMessage& request) {
    const std::string& creator = request.GetCreator();
    // Live games are found by their creator, so the request needs no number. The lookup comes
    // before the check of rights, and a name without a game ends in a warning instead of a
    // refusal.
    CMetaServerGame* game = FindGame(creator);
    if (!game) {
        MetaLog(__LINE__) << "Warning: Tried to remove non existand game " << EscapeForLog(creator)
                          << std::endl;
        return;
    }
    if (creator != request.GetVerifiedUser() && !IsAdministrator(request.GetVerifiedUser())) {
        Refuse(__LINE__, request, "removegame", "the game is " + EscapeForLog(creator) + "'s");
        return;
    }
    // The creator is taken out while the game still exists; after RemoveGame the pointer must not
    // be used.
    game->RemoveUser(creator);
    RemoveGame(creator);
}

// One message serves for joining and leaving, told apart by IsJoin. The user who enters or leaves
// is the verified sender, while the creator's name in the message just picks the game.
void CMetaServerApplication::OnJoinGame(const CJoinGameMessage& request) {
    const std::string& creator = request.GetCreator();
    CMetaServerGame* game = FindGame(creator);
    if (!game) {
        MetaLog(__LINE__) << "Warning: Atempt to join non-existant game " << EscapeForLog(creator)
                          << std::endl;
        return;
    }
    CMetaServerUser* user = FindUserByName(request.GetVerifiedUser());
    if (!user) return;
    // Leaving is handled before the tests below, so a player can leave a closed, launched or
    // password-protected game without being refused.
    if (!request.IsJoin()) {
        user->LeaveGame(*game);
        return;
    }
    const std::vector<std::string>& users = game->GetUsers();
    // OnLaunch goes through this list and raises a counter for each name, so a name listed twice
    // would be counted twice. As this test precedes the one for closed games, a player who joins
    // again is told the nearer reason.
    if (std::find(users.begin(), users.end(), user->GetName()) != users.end()) {
        Refuse(__LINE__, request, "joingame", "already in the game of " + EscapeForLog(creator));
        return;
    }
    // Status 0 means not launched yet; OnLaunch sets 1 once the counters are written, and from
    // then on nobody can join.
    if (game->IsClosed() || game->GetStatus() != 0) {
        Refuse(__LINE__, request, "joingame",
               "the game of " + EscapeForLog(creator) + " is closed or launched");
        return;
    }
    // The game's password is the server's to check: the listings never show it.
    if (!game->GetPassword().empty() && !SameSecret(game->GetPassword(), request.GetGamePassword())) {
        Refuse(__LINE__, request, "joingame", "wrong password for the game of " + EscapeForLog(creator));
        return;
    }
    user->JoinGame(*game);
}

// ---- launch and updategame ----

bool CMetaServerApplication::IsAcceptableStoredGame(const CMetaServerCommand& request,
                                                    const CByteBuffer* data, int32_t identity) {
    // No data is acceptable, because a game may be launched without a saved one. A caller that
    // needs data must test the pointer itself, as OnUpdateGame does.
    if (!data || data->IsEmpty()) return true;
    CByteBuffer unpacked;
    // The limit holds twice: for the packed bytes, tested first so that an oversized buffer is not
    // unpacked at all, and for the unpacked size. The unpacked bytes are dropped afterwards; what
    // gets stored is the data as it was sent.
    if (data->GetSize() <= LOBBY_MAX_STORED_GAME_BYTES &&
        DecompressBuffer(*data, unpacked, LOBBY_MAX_STORED_GAME_BYTES))
        return true;
    Refuse(__LINE__, request, "Saved game of game " + std::to_string(identity),
           "it is no bzip2 stream or unpacks past " + std::to_string(LOBBY_MAX_STORED_GAME_BYTES) + " bytes");
    return false;
}

// Works on the live game, found by number. A failing statement in steps 1 to 3 ends the launch
// without an answer, and since the live status is still 0 then, the launch can be requested again.
// Step 5 is for the main layout only.
void CMetaServerApplication::OnLaunch(const CLaunchMessage& request) {
    const int32_t identity = request.GetGameIdentity();
    const std::string& launcher = request.GetVerifiedUser();
    CMetaServerGame* game = FindGameById(identity);
    if (!game) {
        MetaLog(__LINE__) << "failed to find launched game " << identity << " (from " << LobbyPeerOf(request)
                          << ")" << std::endl;
        return;
    }
    if (game->GetCreator() != launcher && !IsAdministrator(launcher)) {
        Refuse(__LINE__, request, "launch",
               "game " + std::to_string(identity) + " is " + EscapeForLog(game->GetCreator()) + "'s");
        return;
    }
    // A game is launched once: its players' counters and rows are made then.
    if (game->GetStatus() != 0) {
        Refuse(__LINE__, request, "launch", "game " + std::to_string(identity) + " was launched already");
        return;
    }
    if (!IsAcceptableStoredGame(request, request.GetData(), identity)) return;
    // Absent data becomes the empty text, so the main layout gets a stored row either way.
    // ReadStoredGame later decodes this text as Base64.
    const std::string data = request.GetData() ? request.GetData()->ToString() : std::string();
    const bool main = IsMainLobbyLayout();
    const std::string word = LobbyGameWord();
    // Both messages carry the line numbers of this lambda, not of the caller, so the logged
    // statement is what shows which step failed.
    auto failed = [](const CLobbyStatement& statement, const std::string& problem) {
        MetaLog(__LINE__) << "Failed to store game, game not launched." << std::endl;
        MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << " (" << problem << ")"
                          << std::endl;
    };
    std::string problem;
    CDatabaseResult rows;
    // 1. The data.
    if (main) {
        // The row may exist already, for instance from a launch that stopped at a later step, so
        // the lookup decides between inserting and updating.
        const CLobbyStatement find =
            CLobbyStatement("SELECT * FROM ostrel_stored_games WHERE id={0};").Number(identity);
        if (!RunLobbyStatement(find, &rows, &problem)) return failed(find, problem);
        const CLobbyStatement store =
            rows.IsEmpty() ? CLobbyStatement("INSERT INTO ostrel_stored_games values ({0},\"{1}\");")
                                 .Number(identity)
                                 .Text(data)
                           : CLobbyStatement("UPDATE ostrel_stored_games set games = \"{0}\" WHERE id = {1};")
                                 .Text(data)
                                 .Number(identity);
        if (!RunLobbyStatement(store, nullptr, &problem)) return failed(store, problem);
    }
    // 2. The status.
    const CLobbyStatement running =
        main ? CLobbyStatement("UPDATE created_ostrel_games set status=\"RUNNING_LOBBY\" where id ={0};")
                   .Number(identity)
             : CLobbyStatement("UPDATE " + GamesTable() + " set status=\"RUNNING\" where id ={0};")
                   .Number(identity);
    if (!RunLobbyStatement(running, nullptr, &problem)) return failed(running, problem);
    // 3. The launch for the launcher, a join for every other player.
    std::vector<std::pair<std::string, int32_t>> players;
    // Builds the list that step 5 uses, so both steps treat the same players. A name that
    // FindUserByName no longer knows is skipped: it gets no counter and no player row, and so
    // cannot report the result later.
    for (const std::string& name : game->GetUsers()) {
        const CMetaServerUser* player = FindUserByName(name);
        if (!player) continue;
        players.emplace_back(name, player->GetUserId());
        // The launcher's own game counts as started, the others' as joined: with players A, B and
        // C and A launching, A's started_games goes from 7 to 8 while B and C each gain one in
        // joined_games. The column name is one of two fixed words, which is why it can be joined
        // into the statement's text.
        const std::string counter = name == launcher ? "started_games" : "joined_games";
        const CLobbyStatement read =
            CLobbyStatement("SELECT " + counter + " FROM " + word + "_users WHERE id = {0};")
                .Number(player->GetUserId());
        if (!RunLobbyStatement(read, &rows, &problem)) return failed(read, problem);
        // The old value is widened to 64 bits before 1 is added, so a counter of 2147483647
        // becomes 2147483648 instead of overflowing.
        const CLobbyStatement count =
            CLobbyStatement("UPDATE " + word + "_users SET " + counter + "={0} WHERE id = {1};")
                .Number(static_cast<int64_t>(LobbyIntField(rows, 0, 0)) + 1)
                .Number(player->GetUserId());
        if (!RunLobbyStatement(count, nullptr, &problem)) return failed(count, problem);
    }
    // The player and ladder tables are named for the main layout alone, so the prefixed one ends
    // here with its own answer. The game must not be touched after RemoveGame.
    if (!main) {
        // 4. The prefixed layout keeps no players: the game leaves the table.
        RemoveGame(game->GetCreator());
        PostLobbyAnswer(request.GetName(),
                        new CGameLaunchedMessage(LobbyAddressOf(request), request.GetMachineId()));
        return;
    }
    // From here OnJoinGame refuses newcomers and a second launch is refused above, so the list of
    // players collected in step 3 is final.
    game->SetStatus(1);
    // 5. The players and their ladder rows.
    const CLobbyStatement clear =
        CLobbyStatement("DELETE FROM users_in_ostrelgames WHERE game = {0};").Number(identity);
    // The old player rows go first so that the inserts below start from none. A failure is logged
    // and the launch goes on, unlike in steps 1 to 3.
    if (!RunLobbyStatement(clear)) {
        MetaLog(__LINE__) << "Failed to remove users from game." << std::endl;
        MetaLog(__LINE__) << EscapeForLog(clear.GetText()) << std::endl;
    }
    for (const auto& [name, number] : players) {
        const CLobbyStatement enter = CLobbyStatement("INSERT INTO users_in_ostrelgames values ({0},{1});")
                                          .Number(number)
                                          .Number(identity);
        // These rows are what FindPlayers reads later: a player whose row is missing can neither
        // report the result nor fetch the saved game. A failed insert still lets the ladder part
        // run for that player.
        if (!RunLobbyStatement(enter))
            MetaLog(__LINE__) << "Failed to store user in game. User allready in." << std::endl;
        if (!game->IsLadder()) continue;
        const CLobbyStatement find =
            CLobbyStatement("SELECT * FROM ostrel_ladder WHERE user = {0};").Number(number);
        if (!RunLobbyStatement(find, &rows)) {
            MetaLog(__LINE__) << "Failed to access ladder_table" << std::endl;
            MetaLog(__LINE__) << "Query: " << EscapeForLog(find.GetText()) << std::endl;
            return;
        }
        if (rows.IsEmpty()) {
            // The columns are user, started, finished, won, lost, draw and a last one set to 1000.
            // This game is the player's first, so started is 1 at once; ScoreFinishedGame reads
            // the middle columns by these positions.
            const CLobbyStatement open =
                CLobbyStatement("INSERT INTO ostrel_ladder VALUES ({0},1,0,0,0,0,1000);").Number(number);
            if (!RunLobbyStatement(open)) {
                MetaLog(__LINE__) << "Failed to access ladder_table" << std::endl;
                return;
            }
        } else {
            // Column 1 is the number of started ladder games: 3 becomes 4. The other columns wait
            // for the result.
            const CLobbyStatement started =
                CLobbyStatement("UPDATE ostrel_ladder SET started = {0} WHERE user = {1};")
                    .Number(static_cast<int64_t>(LobbyIntField(rows, 0, 1)) + 1)
                    .Number(number);
            if (!RunLobbyStatement(started)) {
                MetaLog(__LINE__) << "Failed to enter user " << EscapeForLog(name) << " in game " << identity
                                  << std::endl;
                return;
            }
        }
    }
    // 6.
    PostLobbyAnswer(request.GetName(),
                    new CGameLaunchedMessage(LobbyAddressOf(request), request.GetMachineId()));
}

void CMetaServerApplication::OnUpdateGame(const CUpdateGameMessage& request) {
    const int32_t identity = request.GetGameIdentity();
    MetaLog(__LINE__) << "Storing update." << std::endl;
    SStoredGame stored;
    // The owner comes from the database, so the update also works when the game is not in the live
    // list.
    if (!FindStoredGame(request, identity, stored)) return;
    if (stored.creator != request.GetVerifiedUser() && !IsAdministrator(request.GetVerifiedUser())) {
        Refuse(__LINE__, request, "updategame",
               "game " + std::to_string(identity) + " is " + EscapeForLog(stored.creator) + "'s");
        return;
    }
    // This test has to stand before the next one, which accepts a null pointer, and before the
    // data is dereferenced for the statement.
    if (!request.GetData()) {
        Refuse(__LINE__, request, "updategame", "it carries no saved game");
        return;
    }
    if (!IsAcceptableStoredGame(request, request.GetData(), identity)) return;
    // Replaces the data of an existing row and makes none: the row is created in OnLaunch, and for
    // a number without one the statement changes nothing.
    const CLobbyStatement update =
        CLobbyStatement("UPDATE ostrel_stored_games SET games = \"{0}\" WHERE id = {1};")
            .Text(request.GetData()->ToString())
            .Number(identity);
    if (!RunLobbyStatement(update)) MetaLog(__LINE__) << "Failed to store game." << std::endl;
}

// ---- updategamestatus ----

bool CMetaServerApplication::StoreGameStatus(const CUpdateGameStatusMessage& request, int32_t status) {
    // Makes no check of rights itself; OnUpdateGameStatus and ReportFinishedGame do that before
    // they call it.
    const int32_t identity = request.GetGameIdentity();
    const CLobbyStatement update =
        CLobbyStatement("UPDATE " + GamesTable() + " set status=\"{0}\" where id ={1};")
            .Text(GameStatusToText(status))
            .Number(identity);
    const CLobbyStatement creator =
        CLobbyStatement("SELECT creator from " + GamesTable() + " where id = {0};").Number(identity);
    CDatabaseResult rows;
    // Both statements share one result table, so the select must come last for `rows` to hold the
    // creator afterwards.
    for (const CLobbyStatement* statement : {&update, &creator}) {
        if (!RunLobbyStatement(*statement, &rows)) {
            MetaLog(__LINE__) << "Failed to store game." << std::endl;
            MetaLog(__LINE__) << "Query: " << EscapeForLog(statement->GetText()) << std::endl;
            return false;
        }
    }
    CMetaServerGame* live = FindGame(rows.GetField(0, 0));
    // The live game is found by its creator, who may have a different one running by now. If game
    // 12 is changed while the creator's live game is 15, the numbers differ and the live one keeps
    // its status.
    if (live && live->GetIdentity() == identity) live->SetStatus(status);
    return true;
}

void CMetaServerApplication::OnUpdateGameStatus(const CUpdateGameStatusMessage& request) {
    MetaLog(__LINE__) << "Changing state..." << std::endl;
    const int32_t identity = request.GetGameIdentity();
    const int32_t status = request.GetStatus();
    // GameStatusToText gives the empty text for a number it does not know. Testing that first
    // keeps such a status out of the table.
    if (GameStatusToText(status).empty()) {
        MetaLog(__LINE__) << "Failed to store game. Gamewithout proper status. ID: " << identity << " (from "
                          << LobbyPeerOf(request) << ")" << std::endl;
        return;
    }
    SStoredGame stored;
    if (!FindStoredGame(request, identity, stored)) return;
    // A finished game's result is final.
    if (stored.status == GameStatusToText(2)) {
        Refuse(__LINE__, request, "updategamestatus", "game " + std::to_string(identity) + " is finished");
        return;
    }
    // Comes before the owner test because in the main layout any recorded player may report the
    // end, not just the creator. The prefixed layout records no players, so there status 2 is set
    // by the owner or an administrator like the other ones.
    if (status == 2 && IsMainLobbyLayout()) {
        ReportFinishedGame(request, stored.ladder);
        return;
    }
    const std::string& sender = request.GetVerifiedUser();
    if (sender != stored.creator && !IsAdministrator(sender)) {
        Refuse(__LINE__, request, "updategamestatus",
               "game " + std::to_string(identity) + " is " + EscapeForLog(stored.creator) + "'s");
        return;
    }
    StoreGameStatus(request, status);
}

// A result counts when all recorded players have sent the same one. The reports are gathered in
// m_gameReports under the game's number and the sender's name; until the last one is in, or while
// two differ, the method returns and the stored status stays as it is.
void CMetaServerApplication::ReportFinishedGame(const CUpdateGameStatusMessage& request, bool ladder) {
    const int32_t identity = request.GetGameIdentity();
    const std::string& sender = request.GetVerifiedUser();
    CDatabaseResult players;
    if (!FindPlayers(identity, players, "Failed find users.")) return;
    if (!IsPlayer(players, sender)) {
        Refuse(__LINE__, request, "Result of game " + std::to_string(identity), "the sender did not play it");
        return;
    }
    // The report names players only: the winner (or nobody), those who drew, each once and the winner
    // not among them.
    SGameReport report;
    report.winner = request.GetWinner();
    report.drawers = request.GetUsers();
    // Three things need this order: repeated names end up side by side for the test below, two
    // reports that list the same names in different order come out equal, and ScoreFinishedGame
    // searches the list by halves.
    std::sort(report.drawers.begin(), report.drawers.end());
    std::string fault;
    if (!report.winner.empty() && !IsPlayer(players, report.winner)) fault = "the winner did not play";
    // Stops at the first fault, and does not start if the winner was one already. With the sorted
    // names X, Y, Y the third equals the one before it and is reported as named twice.
    for (size_t i = 0; i < report.drawers.size() && fault.empty(); ++i) {
        if (!IsPlayer(players, report.drawers[i])) {
            fault = "\"" + EscapeForLog(report.drawers[i]) + "\" did not play";
        } else if (report.drawers[i] == report.winner) {
            fault = "the winner is named as drawn too";
        } else if (i > 0 && report.drawers[i] == report.drawers[i - 1]) {
            fault = "\"" + EscapeForLog(report.drawers[i]) + "\" is named twice";
        }
    }
    if (!fault.empty()) {
        Refuse(__LINE__, request, "Result of game " + std::to_string(identity), fault);
        return;
    }
    std::map<std::string, SGameReport>& reports = m_gameReports[identity];
    // A second report from the same player replaces the first, so a dispute can be settled by
    // sending a corrected one.
    reports[sender] = report;
    // Waits until each recorded player has an entry. Since senders are players, the logged count
    // is right: after two of three reports it says "2 of 3 players".
    for (int row = 0; row < players.GetRowCount(); ++row) {
        if (!reports.count(players.GetField(row, 1))) {
            MetaLog(__LINE__) << "Result of game " << identity << " reported by " << EscapeForLog(sender)
                              << ", " << reports.size() << " of " << players.GetRowCount() << " players"
                              << std::endl;
            return;
        }
    }
    // Comparing with the newest report is enough: if all equal this one, they equal each other. On
    // a difference the reports are kept, and the next one starts the comparison anew.
    for (const auto& entry : reports) {
        if (!(entry.second == report)) {
            MetaLog(__LINE__) << "Result of game " << identity << " disputed: " << EscapeForLog(entry.first)
                              << " and " << EscapeForLog(sender)
                              << " report different results; nothing changed" << std::endl;
            return;
        }
    }
    // The reference `reports` is dead after this, while `report` is a local copy and still usable
    // below. If storing the status then fails, the players have to report again.
    m_gameReports.erase(identity);
    // The status is stored before the scoring, so that further reports are already refused as
    // finished when the counters change.
    if (!StoreGameStatus(request, 2)) return;
    ScoreFinishedGame(identity, report, ladder);
}

// Sorts the recorded players into winner, drawn and lost and writes each one's ladder counters.
// With players A, B and C, winner A and C drawn, B has lost, because whoever the report does not
// name counts as a loser. Expects the drawers sorted, as ReportFinishedGame leaves them.
void CMetaServerApplication::ScoreFinishedGame(int32_t identity, const SGameReport& report, bool ladder) {
    CDatabaseResult players;
    if (!FindPlayers(identity, players, "Failed find users.")) return;
    // Stays -1 when the report names no winner, and is handed to the calculator like that.
    int32_t winner = -1;
    std::vector<int32_t> losers;
    std::vector<int32_t> draws;
    for (int row = 0; row < players.GetRowCount(); ++row) {
        const int32_t number = LobbyIntField(players, row, 0);
        const std::string name = players.GetField(row, 1);
        CDatabaseResult rows;
        const CLobbyStatement read =
            CLobbyStatement("SELECT * FROM ostrel_ladder WHERE user = {0};").Number(number);
        if (!RunLobbyStatement(read, &rows)) {
            MetaLog(__LINE__) << "Failed to access ladder_table" << std::endl;
            return;
        }
        // The positions are those of the row opened in OnLaunch: 2 finished, 3 won, 4 lost, 5
        // draw. Finished rises for each player, and exactly one of the other three rises with it.
        const int64_t finished = LobbyIntField(rows, 0, 2) + 1;
        int64_t won = LobbyIntField(rows, 0, 3);
        int64_t lost = LobbyIntField(rows, 0, 4);
        int64_t draw = LobbyIntField(rows, 0, 5);
        if (name == report.winner) {
            ++won;
            winner = number;
        } else if (std::binary_search(report.drawers.begin(), report.drawers.end(), name)) {
            ++draw;
            draws.push_back(number);
        } else {
            ++lost;
            losers.push_back(number);
        }
        // The statement names draw before lost, the reverse of the table's columns, so the calls
        // must keep this order or the two counters change places. For a player without a ladder
        // row the update matches nothing and creates none.
        const CLobbyStatement update = CLobbyStatement(
                                           "UPDATE ostrel_ladder SET finnished = {0}, won = {1}, draw = {2}, "
                                           "lost = {3} WHERE user = {4};")
                                           .Number(finished)
                                           .Number(won)
                                           .Number(draw)
                                           .Number(lost)
                                           .Number(number);
        // A failure ends the scoring before the calculation is queued, so the scores are not moved
        // on the basis of half the players.
        if (!RunLobbyStatement(update)) {
            MetaLog(__LINE__) << "Failed to enter user " << EscapeForLog(name) << " in game " << identity
                              << std::endl;
            MetaLog(__LINE__) << "Query: " << EscapeForLog(update.GetText()) << std::endl;
            return;
        }
    }
    // Only a ladder game moves the scores.
    if (ladder) QueueLadderCalculation(std::make_unique<CLadderCalculator>(winner, losers, draws));
}

// ---- The stored games ----

bool CMetaServerApplication::ReadStoredGame(const CMetaServerCommand& request, CMetaServerGame& game,
                                            const char* failure) {
    // Does not ask who may see the game; both callers settle that first, one by ownership and one
    // by having played.
    const CLobbyStatement statement =
        CLobbyStatement("SELECT * FROM ostrel_stored_games WHERE id = {0};").Number(game.GetIdentity());
    CDatabaseResult rows;
    std::string problem;
    if (!RunLobbyStatement(statement, &rows, &problem)) {
        MetaLog(__LINE__) << "User " << EscapeForLog(request.GetVerifiedUser()) << failure
                          << game.GetIdentity() << std::endl;
        MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << std::endl;
        return false;
    }
    auto data = std::make_unique<CByteBuffer>();
    std::string error;
    // With no stored row the decoding is skipped and the game gets an empty buffer, which counts
    // as success. Text that cannot be decoded is a failure and leaves the game's data as it was.
    if (!rows.IsEmpty() && !data->AppendBase64(rows.GetField(0, 1), &error)) {
        MetaLog(__LINE__) << "User " << EscapeForLog(request.GetVerifiedUser()) << failure
                          << game.GetIdentity() << ": the stored data is no Base64 (" << error << ")"
                          << std::endl;
        return false;
    }
    game.SetData(std::move(data));
    return true;
}

void CMetaServerApplication::OnRequestStartOwn(const CRequestStartOwnMessage& request) {
    // The stored data is attached to a copy, since the request is const. The copy's number picks
    // the row, but the owner is read from the database and not from the game the client sent.
    auto game = CopyLobbyGame(request.GetGame());
    SStoredGame stored;
    if (!FindStoredGame(request, game->GetIdentity(), stored)) return;
    if (stored.creator != request.GetVerifiedUser() && !IsAdministrator(request.GetVerifiedUser())) {
        Refuse(__LINE__, request, "requeststartown",
               "game " + std::to_string(game->GetIdentity()) + " is " + EscapeForLog(stored.creator) + "'s");
        return;
    }
    if (!ReadStoredGame(request, *game, "Failed to start own game ")) return;
    PostLobbyAnswer(request.GetName(),
                    new CStartOwnMessage(*game, LobbyAddressOf(request), request.GetMachineId()));
}

void CMetaServerApplication::OnRequestGame(const CRequestGameMessage& request) {
    auto game = CopyLobbyGame(request.GetGame());
    CDatabaseResult players;
    if (!FindPlayers(game->GetIdentity(), players, "Failed find users.")) return;
    // Having played is what counts here, not owning the game, and there is no exception for
    // administrators. As the player rows are made at launch, nobody passes for a game that has not
    // been launched.
    if (!IsPlayer(players, request.GetVerifiedUser())) {
        Refuse(__LINE__, request, "requestgame",
               "the sender did not play game " + std::to_string(game->GetIdentity()));
        return;
    }
    if (!ReadStoredGame(request, *game, "Failed to collect game ")) return;
    PostLobbyAnswer(request.GetName(),
                    new CSendGameMessage(*game, LobbyAddressOf(request), request.GetMachineId()));
}

// ---- changeowner ----

void CMetaServerApplication::OnChangeOwner(const CChangeOwnerMessage& request) {
    const int32_t identity = static_cast<int32_t>(request.GetGameIdentity());
    const std::string& newOwner = request.GetNewOwner();
    SStoredGame stored;
    if (!FindStoredGame(request, identity, stored)) return;
    if (stored.creator != request.GetVerifiedUser() && !IsAdministrator(request.GetVerifiedUser())) {
        Refuse(__LINE__, request, "changeowner",
               "game " + std::to_string(identity) + " is " + EscapeForLog(stored.creator) + "'s");
        return;
    }
    auto failed = [&request, &newOwner](const CLobbyStatement& statement) {
        MetaLog(__LINE__) << "User " << EscapeForLog(request.GetVerifiedUser())
                          << "failed to set gameowner to " << EscapeForLog(newOwner) << std::endl;
        MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << std::endl;
    };
    CDatabaseResult rows;
    const CLobbyStatement number =
        CLobbyStatement("SELECT id FROM users WHERE username = \"{0}\";").Text(newOwner);
    if (!RunLobbyStatement(number, &rows)) return failed(number);
    // A name without an account ends the request quietly; nothing is logged and the owner stays.
    if (rows.IsEmpty()) return;
    // The user number is copied into the statement here, before the next query reuses `rows` for
    // its own result.
    const CLobbyStatement played =
        CLobbyStatement("SELECT * FROM users_in_ostrelgames WHERE game = {0} AND user = {1};")
            .Number(identity)
            .Number(LobbyIntField(rows, 0, 0));
    if (!RunLobbyStatement(played, &rows)) return failed(played);
    // There are two ways to qualify: having played the game, or having an account type that may
    // own others' games. The first answer is saved in `allowed` because the second query
    // overwrites `rows`; the account is looked up only if the first way fails.
    bool allowed = !rows.IsEmpty();
    if (!allowed) {
        const CLobbyStatement kind =
            CLobbyStatement("SELECT * FROM users WHERE username = \"{0}\";").Text(newOwner);
        if (!RunLobbyStatement(kind, &rows)) return failed(kind);
        const std::string type = rows.GetField(0, 4);
        allowed = type == "meridon" || type == "administrator";
    }
    if (!allowed) {
        Refuse(__LINE__, request, "changeowner",
               EscapeForLog(newOwner) + " neither played game " + std::to_string(identity) +
                   " nor may own others' games");
        return;
    }
    // The new name takes effect through FindStoredGame: the next update, status change, own start
    // or change of owner compares its sender with this column, and the former owner is then
    // refused unless an administrator.
    const CLobbyStatement update =
        CLobbyStatement("UPDATE created_ostrel_games set creator = \"{0}\" WHERE id = {1};")
            .Text(newOwner)
            .Number(identity);
    if (!RunLobbyStatement(update)) failed(update);
}
