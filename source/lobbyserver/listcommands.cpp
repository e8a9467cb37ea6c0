// The lobby server's lists and look-ups: the `request` lists (channels, announced games, users, stored
// games, games taken part in, the ladder), a named user's games, `finduser`, and the administrators'
// `banuser`. A game listed to anyone but its creator shows no password. Statements and their failures
// are logged in the "Metaserver" category.
#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobbyserver/lobbyrequests.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserveruser.h"

namespace {

// Answers clients' requests for lists and users, and carries out bans. Each handler takes one
// message, gathers its data from the application's live objects or through RunLobbyStatement,
// builds records from it and hands a new message to Answer. OnRequest and OnRequestUsersGames log
// a failed statement and send nothing, while OnFindUser still answers, with an empty record. Live
// games are copied before their passwords are hidden, so that the application's own objects stay
// as they are.
const char* const SOURCE = "listcommands";

// The caller passes its own __LINE__; taken in here, it would give this line for every message.
CLogStream MetaLog(int32_t line) { return Log(SOURCE, line, LOGCAT_METASERVER); }

using GameList = std::vector<std::unique_ptr<CMetaServerGame>>;

// The game as the viewer may see it: another's game shows that it is locked, not its password.
void ShowTo(CMetaServerGame& game, const std::string& viewer) {
    // A game without a password keeps the empty text, so it does not appear locked to others.
    if (game.GetCreator() != viewer && !game.GetPassword().empty())
        game.SetPassword(LOBBY_HIDDEN_GAME_PASSWORD);
}

// The answer is posted under the request's name. The handlers keep no pointer to the message they
// pass in.
void Answer(const CCommand& request, CCommand* answer) { PostLobbyAnswer(request.GetName(), answer); }

// The result owns its copies. Hiding a password in the live game instead would change the game
// itself for everybody.
GameList CopiesFor(const std::vector<CMetaServerGame*>& games, const std::string& viewer) {
    GameList copies;
    for (const CMetaServerGame* game : games) {
        copies.push_back(CopyLobbyGame(*game));
        ShowTo(*copies.back(), viewer);
    }
    return copies;
}

}  // namespace

// The kind selects the list. Kinds 1 and 2 come from live objects, 3, 4 and 6 from table rows, and
// 5 uses rows to pick live games. The verified name of the sender, not a name from the request's
// contents, decides whose games are listed and which passwords show.
void CMetaServerApplication::OnRequest(const CRequestMessage& request) {
    const uint32_t address = LobbyAddressOf(request);
    const uint16_t port = request.GetMachineId();
    const std::string& sender = request.GetVerifiedUser();
    const bool main = IsMainLobbyLayout();
    CDatabaseResult rows;
    switch (request.GetKind()) {
        case 1:
            Answer(request, new CChannelListReplyMessage(address, port, GetChannels()));
            return;
        case 2:
            Answer(request,
                   new CGameListMessage(address, port, CopiesFor(GetGames(), sender), LOBBY_GAMES_LISTED));
            return;
        case 3: {
            const CLobbyStatement all =
                CLobbyStatement("SELECT * FROM " + LobbyUserTable() + ";").OrderedById();
            if (!RunLobbyStatement(all, &rows)) {
                MetaLog(__LINE__) << "Failed to get userlist" << std::endl;
                return;
            }
            std::vector<CMetaServerUserInfo> users;
            for (int row = 0; row < rows.GetRowCount(); ++row)
                users.push_back(LobbyUserFromRow(rows.GetRow(row), main));
            Answer(request, new CAllUserListMessage(address, port, users, 0));
            return;
        }
        case 4: {
            // The table follows the configured word, so the main layout reads created_ostrel_games
            // here.
            const std::string table = "created_" + LobbyGameWord() + "_games";
            const CLobbyStatement saved =
                CLobbyStatement("SELECT * FROM " + table + " WHERE creator = \"{0}\" AND status = \"SAVED\";")
                    .Text(sender)
                    .OrderedById();
            // FINNISHED is compared as it is spelt; rows stored with that text are found only
            // while both spellings agree.
            const CLobbyStatement tournaments = CLobbyStatement(
                                                    "SELECT * FROM created_ostrel_games WHERE creator = "
                                                    "\"{0}\" AND status = \"FINNISHED\" AND type = "
                                                    "\"OSTREL_TOURNY\";")
                                                    .Text(sender)
                                                    .OrderedById();
            GameList games;
            // Each statement goes with the status its games are given: 3 for the saved ones, 2 for
            // the finished tournaments. The status column of the row is not read for this.
            const std::pair<const CLobbyStatement*, int32_t> steps[] = {{&saved, 3}, {&tournaments, 2}};
            for (const auto& [statement, status] : steps) {
                // The tournament statement names a table of the main layout, so for other layouts
                // the loop ends after the saved games.
                if (statement == &tournaments && !main) break;
                if (!RunLobbyStatement(*statement, &rows)) {
                    MetaLog(__LINE__)
                        << "Failed own games request. Query " << EscapeForLog(saved.GetText()) << std::endl;
                    return;
                }
                // Saved games come first, then tournaments. ShowTo is not needed, because both
                // statements select only games the sender created.
                for (int row = 0; row < rows.GetRowCount(); ++row)
                    games.push_back(LobbyGameFromRow(rows.GetRow(row), main, status));
            }
            Answer(request, new CGameListMessage(address, port, std::move(games), LOBBY_GAMES_OWN));
            return;
        }
        case 5: {
            // The join below needs the sender's user number, which is taken from the user object
            // found here; without one there is no answer.
            const CMetaServerUser* user = FindUserByName(sender);
            if (!user) return;
            // Column 0 of the result is the game's creator and column 1 its number; the loop below
            // relies on that order.
            const CLobbyStatement played =
                CLobbyStatement(
                    "select creator,id from created_ostrel_games, users_in_ostrelgames where  "
                    "users_in_ostrelgames.game = created_ostrel_games.id AND users_in_ostrelgames.user = "
                    "{0};")
                    .Number(user->GetUserId());
            if (!RunLobbyStatement(played, &rows)) {
                MetaLog(__LINE__) << "Failed to find users games" << std::endl;
                return;
            }
            std::vector<CMetaServerGame*> live;
            for (int row = 0; row < rows.GetRowCount(); ++row) {
                // Live games are looked up by creator, so the number has to match as well. If a
                // creator's stored game 12 is over and game 15 is now running, the row for 12
                // finds game 15 and is passed over.
                CMetaServerGame* game = FindGame(rows.GetField(row, 0));
                if (game && game->GetIdentity() == LobbyIntField(rows, row, 1)) live.push_back(game);
            }
            Answer(request, new CGameListMessage(address, port, CopiesFor(live, sender), LOBBY_GAMES_OWN));
            return;
        }
        case 6: {
            // The joined row starts with the six columns of users, 0 to 5, so the fields read from
            // 7 onwards belong to ostrel_ladder.
            const CLobbyStatement ladder = CLobbyStatement(
                "SELECT * FROM users, ostrel_ladder WHERE users.id = ostrel_ladder.user ORDER BY "
                "ostrel_ladder.score "
                "DESC;");
            if (!RunLobbyStatement(ladder, &rows)) {
                MetaLog(__LINE__) << "Failed to get ladder" << std::endl;
                MetaLog(__LINE__) << "Query: " << EscapeForLog(ladder.GetText()) << std::endl;
                return;
            }
            std::vector<CMetaServerUserInfo> users;
            // At most the 20 best scores are sent. The place is the row number plus one, so two
            // players with equal scores still get different places.
            for (int row = 0; row < rows.GetRowCount() && row < 20; ++row) {
                // The main layout is fixed here because the statement reads the users table
                // whatever word is configured.
                CMetaServerUserInfo user = LobbyUserFromRow(rows.GetRow(row), true);
                // The score in column 12 is read as a decimal number and cut, not rounded: 1016.7
                // is shown as 1016.
                user.SetStatistics(LobbyIntField(rows, row, 7), LobbyIntField(rows, row, 8),
                                   LobbyIntField(rows, row, 9), LobbyIntField(rows, row, 10),
                                   LobbyIntField(rows, row, 11),
                                   static_cast<int32_t>(std::atof(rows.GetField(row, 12).c_str())), row + 1);
                users.push_back(user);
            }
            // The last argument is 1 for the ladder, where the plain user list of kind 3 sends 0.
            Answer(request, new CAllUserListMessage(address, port, users, 1));
            return;
        }
        default:
            MetaLog(__LINE__) << "Request of kind " << request.GetKind() << " from " << LobbyPeerOf(request)
                              << ": no such list" << std::endl;
            return;
    }
}

// Lists the games of the user named in the request, whatever their status. The table is the main
// layout's, hence the fixed true for the row reader below.
void CMetaServerApplication::OnRequestUsersGames(const CRequestUsersGamesMessage& request) {
    const CLobbyStatement statement =
        CLobbyStatement("SELECT * FROM created_ostrel_games WHERE creator = \"{0}\";")
            .Text(request.GetUser())
            .OrderedById();
    CDatabaseResult rows;
    if (!RunLobbyStatement(statement, &rows)) {
        MetaLog(__LINE__) << "User " << EscapeForLog(request.GetVerifiedUser()) << "failed get games of "
                          << EscapeForLog(request.GetUser()) << std::endl;
        MetaLog(__LINE__) << "Query: " << EscapeForLog(statement.GetText()) << std::endl;
        return;
    }
    // A user without stored games gets the asker no answer, not an empty list.
    if (rows.IsEmpty()) return;
    GameList games;
    // Walking the rows backwards reverses their order by id.
    for (int row = rows.GetRowCount() - 1; row >= 0; --row) {
        // Unlike the sender's own list in OnRequest, the status is taken from the row's column 3.
        games.push_back(LobbyGameFromRow(rows.GetRow(row), true, GameStatusFromText(rows.GetField(row, 3))));
        // The viewer is the one who asks, not the user named in the request, so passwords show
        // only to somebody listing their own games.
        ShowTo(*games.back(), request.GetVerifiedUser());
    }
    Answer(request, new CGameListMessage(LobbyAddressOf(request), request.GetMachineId(), std::move(games),
                                         LOBBY_GAMES_LADDER));
}

// Kind 1 looks for the user together with a ladder place, kind 0 in the configured layout's user
// table. With another kind no statement runs, and the answer carries an empty record.
void CMetaServerApplication::OnFindUser(const CFindUserMessage& request) {
    const std::string& name = request.GetUserName();
    const int32_t kind = request.GetKind();
    const bool main = IsMainLobbyLayout();
    CDatabaseResult rows;
    // RunLobbyStatement leaves the rows untouched on failure, so they are emptied here; a failed
    // look-up then counts as a user not found.
    auto look = [&rows](const CLobbyStatement& statement) {
        if (RunLobbyStatement(statement, &rows)) return;
        MetaLog(__LINE__) << "CFindUser Query: " << EscapeForLog(statement.GetText()) << " caused exception,"
                          << std::endl;
        rows = CDatabaseResult();
    };
    bool withPlace = false;
    if (kind == 1) {
        // The inner count gives the number of players with a higher score. With three ahead it is
        // 3 and the place sent is 4; players with equal scores share a place. The count follows
        // the columns of both tables, at 13.
        look(CLobbyStatement(
                 "SELECT *, (SELECT COUNT(score) AS position from ostrel_ladder WHERE score > x.score ) as "
                 "rank from users, ostrel_ladder x WHERE x.user = users.id AND users.username = \"{0}\";")
                 .Text(name));
        // This has to be settled before the next line: the second look-up fills the same rows with
        // a plain users row, which has no ladder columns.
        withPlace = !rows.IsEmpty();
        if (rows.IsEmpty()) look(CLobbyStatement("SELECT * FROM users WHERE username = \"{0}\";").Text(name));
    } else if (kind == 0) {
        look(CLobbyStatement("SELECT * FROM " + LobbyUserTable() + " WHERE username = \"{0}\";").Text(name));
    }
    CMetaServerUserInfo user;
    if (!rows.IsEmpty()) {
        // A kind-1 look-up reads the main user table whatever the layout.
        const bool mainRow = main || kind == 1;
        user = LobbyUserFromRow(rows.GetRow(0), mainRow);
        if (withPlace) {
            // Columns 7 to 12 are read as in the ladder list of OnRequest; column 13 holds the
            // number of players ahead.
            user.SetStatistics(LobbyIntField(rows, 0, 7), LobbyIntField(rows, 0, 8),
                               LobbyIntField(rows, 0, 9), LobbyIntField(rows, 0, 10),
                               LobbyIntField(rows, 0, 11),
                               static_cast<int32_t>(std::atof(rows.GetField(0, 12).c_str())),
                               LobbyIntField(rows, 0, 13) + 1);
        } else {
            // Somebody without a ladder row, or looked up with kind 0, is sent with zeros; place 0
            // cannot be mistaken for a real one, as those start at 1.
            user.SetStatistics(0, 0, 0, 0, 0, 0, 0);
        }
    }
    // The kind goes back with the answer, also when nobody was found.
    Answer(request,
           new CFindUserResponseMessage(user, LobbyAddressOf(request), request.GetMachineId(), kind));
}

// Checks the sender, changes the stored status, logs a banned user out, then reads the row again
// and answers with it. The order lets the answer show what the table holds after the change.
void CMetaServerApplication::OnBanUser(const CBanUserMessage& request) {
    const std::string& name = request.GetUserName();
    // The request carries no credentials: it is an administrator's when it comes from one's session.
    const CMetaServerUser* sender = FindUserByMachine(LobbyAddressOf(request), request.GetMachineId());
    // The session is found by address and port, so an administrator's request from a connection
    // without a login is refused too.
    if (!sender || sender->GetKind() != LOBBY_USER_ADMINISTRATOR) {
        MetaLog(__LINE__) << "banuser of \"" << EscapeForLog(name) << "\" from " << LobbyPeerOf(request)
                          << " refused: "
                          << (sender ? EscapeForLog(sender->GetName()) + " is no administrator"
                                     : std::string("nobody is logged in from there"))
                          << std::endl;
        return;
    }
    if (!IsAcceptableLobbyName(name)) {
        MetaLog(__LINE__) << "banuser of \"" << EscapeForLog(name) << "\" from " << LobbyPeerOf(request)
                          << " refused: no user name" << std::endl;
        return;
    }
    const std::string table = LobbyUserTable();
    // The status is one of two fixed words and can be joined into the statement; the name comes
    // from the request and goes in through Text.
    const CLobbyStatement change =
        CLobbyStatement("UPDATE " + table + " SET status = \"" + (request.IsBan() ? "ban" : "normal") +
                        "\" WHERE username = \"{0}\";")
            .Text(name);
    // A failed update does not end the request. The row read back below then shows the
    // administrator the status that is really stored.
    if (!RunLobbyStatement(change))
        MetaLog(__LINE__) << "Failed to ban user " << EscapeForLog(name) << std::endl;
    // A banned user who is logged in leaves at once.
    if (request.IsBan()) {
        if (CMetaServerUser* banned = FindUserByName(name)) Logout(banned);
    }
    const CLobbyStatement read =
        CLobbyStatement("SELECT * FROM " + table + " WHERE username = \"{0}\";").Text(name);
    CDatabaseResult rows;
    if (!RunLobbyStatement(read, &rows)) {
        MetaLog(__LINE__) << "Query " << EscapeForLog(read.GetText()) << " cause exception" << std::endl;
        return;
    }
    // The update changes nothing for an unknown name, and the missing row ends the request here
    // without an answer.
    if (rows.IsEmpty()) return;
    CMetaServerUserInfo user = LobbyUserFromRow(rows.GetRow(0), IsMainLobbyLayout());
    user.SetStatistics(0, 0, 0, 0, 0, 0, 0);
    // The answer has the form of a finduser reply of kind 0, with all statistics zero.
    Answer(request, new CFindUserResponseMessage(user, LobbyAddressOf(request), request.GetMachineId(), 0));
}
