// CSqliteDatabase: the lobby's records in one SQLite file, every value bound.
#include <sqlite3.h>

#include <string>

#include "source/lobbyserver/database.h"

namespace {

// Keeps the lobby's records in a local SQLite file behind the CDatabase interface. The constructor
// opens or creates the file and sets the connection up, or throws. Query then takes each statement
// through SQLite's full cycle of prepare, bind, step and finalize, copying rows out as text as it
// goes. CreateTables runs the shared definitions directly, as they carry no values. Errors from
// statements and definitions reach the caller as CDatabaseException.
const char* const SOURCE = "sqlitedatabase";

class CSqliteDatabase : public CDatabase {
public:
    explicit CSqliteDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            // SQLite normally sets the handle even when opening fails, and that handle carries the
            // message; it stays null only when there was no memory for it. The text is copied
            // before the close, which must happen here because a throwing constructor gets no
            // destructor call.
            const std::string problem = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw CDatabaseException(__LINE__, SOURCE, "Cannot open " + path + ": " + problem);
        }
        // A double-quoted word is a name, never a text: a misspelt column then fails instead of
        // comparing with its own name.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // A statement that meets another connection's lock retries for up to 2000 milliseconds
        // before it fails as busy.
        sqlite3_busy_timeout(m_db, 2000);
        // A write-ahead log synchronised at its checkpoints: a login's statements do not wait for the
        // disc each, and a crash loses at most the last moments, never the file.
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~CSqliteDatabase() override { sqlite3_close(m_db); }

    CDatabaseResult Query(const CLobbyStatement& statement) override {
        const std::string sql = statement.GetSql(LOBBY_PLACEHOLDERS_QUESTION);
        sqlite3_stmt* prepared = nullptr;
        // A failed prepare leaves the statement pointer null, so this way out has nothing to
        // finalize.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr) !=
            SQLITE_OK) {
            throw CDatabaseException(__LINE__, SOURCE,
                                     std::string("Cannot prepare: ") + sqlite3_errmsg(m_db));
        }
        const std::vector<SLobbyValue>& values = statement.GetValues();
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1: values[0] goes to slot 1, values[1] to slot 2.
            const int slot = static_cast<int>(i) + 1;
            if (values[i].isText) {
                // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend
                // on the lifetime of the value's buffer.
                sqlite3_bind_text(prepared, slot, values[i].text.data(),
                                  static_cast<int>(values[i].text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(prepared, slot, values[i].number);
            }
        }
        CDatabaseResult result;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
            CDatabaseResult::Row row;
            const int columns = sqlite3_column_count(prepared);
            for (int column = 0; column < columns; ++column) {
                // The text is asked for before its size, because this call may convert the column:
                // an integer 42 becomes "42", and the size is then 2. The pointer is only good
                // until the next step, hence the copy. An SQL NULL gives a null pointer and is
                // stored as an empty string.
                const unsigned char* text = sqlite3_column_text(prepared, column);
                const int size = sqlite3_column_bytes(prepared, column);
                row.emplace_back(
                    text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                         : std::string());
            }
            result.AddRow(std::move(row));
        }
        // The loop ends on anything but a row; SQLITE_DONE is the one normal end, also for
        // statements that return no rows.
        if (step != SQLITE_DONE) {
            const std::string problem = sqlite3_errmsg(m_db);
            sqlite3_finalize(prepared);
            throw CDatabaseException(__LINE__, SOURCE, "Statement failed: " + problem);
        }
        sqlite3_finalize(prepared);
        return result;
    }

    void CreateTables(const std::string& gameWord) override {
        for (const std::string& definition : LobbyTableDefinitions(gameWord, false)) {
            char* problem = nullptr;
            if (sqlite3_exec(m_db, definition.c_str(), nullptr, nullptr, &problem) != SQLITE_OK) {
                // SQLite allocated this message, so it is copied and then released with
                // sqlite3_free before the throw.
                const std::string text = problem ? problem : "unknown";
                sqlite3_free(problem);
                throw CDatabaseException(__LINE__, SOURCE, "Cannot create the tables: " + text);
            }
        }
    }

    std::string GetKind() const override { return "sqlite"; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

std::unique_ptr<CDatabase> OpenSqliteDatabase(const std::string& path) {
    return std::make_unique<CSqliteDatabase>(path);
}
