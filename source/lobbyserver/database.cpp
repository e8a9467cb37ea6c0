// The result table of a statement, and the table definitions both back ends share.
#include "source/lobbyserver/database.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbywire.h"

// Holds statement results as rows of text fields and builds the SQL that creates the lobby's
// tables. A result can be read by row and column or sent as a persistent object, with one string
// list per row. LobbyTableDefinitions returns statements for one of two SQL dialects, and
// AddGamesTable adds a games table with its numbering trigger. The statements must run in the
// order returned, since later ones refer to earlier ones.
std::string CDatabaseResult::GetField(int row, int column) const {
    // Negative numbers are refused before the casts to size_t, which would turn -1 into a huge
    // index. An absent field and an empty one both come back as empty text.
    if (row < 0 || row >= GetRowCount() || column < 0) return std::string();
    const Row& fields = m_rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < fields.size() ? fields[static_cast<size_t>(column)] : std::string();
}

CDatabaseResult::Row CDatabaseResult::GetRow(int row) const {
    if (row < 0 || row >= GetRowCount()) return Row();
    return m_rows[static_cast<size_t>(row)];
}

void CDatabaseResult::WriteFields(CWriter& writer) const {
    // A row without fields leaves no trace, because the list helper writes nothing for an empty
    // list.
    for (const Row& row : m_rows) WriteLobbyStringList(writer, TOKEN_ROW, row);
}

void CDatabaseResult::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_ROW) {
        CPersistent::ReadField(parser, keyId);
        return;
    }
    Row row;
    parser.ReadStringList(row);
    // Each key appends one row, so the order is kept, and reading into a filled result adds to it.
    m_rows.push_back(std::move(row));
}

namespace {
// The id column of a games table and what turns an inserted 0 into the next number.
void AddGamesTable(std::vector<std::string>& out, const std::string& table, const std::string& columns,
                   bool postgres) {
    out.push_back("CREATE TABLE IF NOT EXISTS " + table + " (id INTEGER PRIMARY KEY, " + columns + ")");
    if (postgres) {
        // The trigger runs before the insert, so the function can put the number into NEW.id and
        // the row is stored with it.
        out.push_back("CREATE OR REPLACE TRIGGER " + table + "_next_id BEFORE INSERT ON " + table +
                      " FOR EACH ROW EXECUTE FUNCTION lobby_next_id()");
    } else {
        // SQLite triggers cannot assign to NEW, so the row is stored with id 0 and then updated.
        // That row counts in MAX(id): in an empty table it gives 0 + 1 = 1, and after a largest id
        // of 7 it gives 8. An id other than 0 is kept.
        out.push_back("CREATE TRIGGER IF NOT EXISTS " + table + "_next_id AFTER INSERT ON " + table +
                      " WHEN NEW.id = 0 BEGIN UPDATE " + table + " SET id = (SELECT MAX(id) + 1 FROM " +
                      table + ") WHERE rowid = NEW.rowid; END");
    }
}
}  // namespace

std::vector<std::string> LobbyTableDefinitions(const std::string& gameWord, bool postgres) {
    std::vector<std::string> out;
    // The function goes first because the triggers of the games tables name it. Its COALESCE
    // covers the empty table, where MAX(id) is null before the insert, so numbering starts at 1.
    if (postgres) {
        // Postgres: the trigger function (the game tables' next id, from the table's own largest).
        out.push_back(
            "CREATE OR REPLACE FUNCTION lobby_next_id() RETURNS trigger AS $body$ BEGIN "
            "IF NEW.id = 0 THEN EXECUTE format('SELECT COALESCE(MAX(id), 0) + 1 FROM %I', TG_TABLE_NAME) "
            "INTO NEW.id; END IF; RETURN NEW; END $body$ LANGUAGE plpgsql");
    }
    // With these defaults an insert may leave columns out, and a field reads as empty text or 0
    // instead of null.
    const std::string text = "TEXT NOT NULL DEFAULT ''";
    const std::string count = "INTEGER NOT NULL DEFAULT 0";
    // users: id, username, password hash, idletime (1 while logged in), type, status.
    out.push_back(
        "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, username TEXT UNIQUE NOT NULL, "
        "password " +
        text + ", idletime " + count + ", type " + text + ", status TEXT NOT NULL DEFAULT 'normal')");
    out.push_back("CREATE TABLE IF NOT EXISTS ostrel_users (id INTEGER PRIMARY KEY, loggedin " + count +
                  ", started_games " + count + ", joined_games " + count + ")");
    AddGamesTable(out, "created_ostrel_games",
                  "name " + text + ", creator " + text + ", status " + text + ", ladder " + count +
                      ", password " + text + ", date " + text + ", type " + text,
                  postgres);
    // This table gets no numbering trigger, unlike the games tables, so an inserted 0 stays 0.
    out.push_back("CREATE TABLE IF NOT EXISTS ostrel_stored_games (id INTEGER PRIMARY KEY, games " + text +
                  ")");
    // The name user is quoted because it is a reserved word in Postgres. The table has no key, so
    // the same pair may be stored more than once.
    out.push_back(
        "CREATE TABLE IF NOT EXISTS users_in_ostrelgames (\"user\" INTEGER NOT NULL, game INTEGER NOT NULL)");
    // A row inserted without a score starts at 1000. The column is spelled finnished, and queries
    // must use that spelling.
    out.push_back("CREATE TABLE IF NOT EXISTS ostrel_ladder (\"user\" INTEGER PRIMARY KEY, started " + count +
                  ", finnished " + count + ", won " + count + ", lost " + count + ", draw " + count +
                  ", score REAL NOT NULL DEFAULT 1000)");
    // For "ostrel" the prefixed names would be ostrel_users and created_ostrel_games, which are
    // already defined above with other columns.
    if (gameWord != "ostrel") {
        // The prefixed user table: positions 0 id, 1-3 the counters, 4 e-mail, 5 user name, 6 password
        // hash, 7 kind, 8 status, 9 idletime (the logged-in flag), 10 salt.
        out.push_back("CREATE TABLE IF NOT EXISTS " + gameWord + "_users (id INTEGER PRIMARY KEY, loggedin " +
                      count + ", started_games " + count + ", joined_games " + count + ", email " + text +
                      ", username TEXT UNIQUE NOT NULL, password " + text + ", type " + text +
                      ", status TEXT NOT NULL DEFAULT 'normal', idletime " + count + ", salt " + text + ")");
        // This games table has no ladder or type column, so a statement written for
        // created_ostrel_games may not fit it.
        AddGamesTable(out, "created_" + gameWord + "_games",
                      "name " + text + ", creator " + text + ", status " + text + ", password " + text +
                          ", date " + text,
                      postgres);
    }
    return out;
}
