// CPostgresDatabase: the lobby's records on a PostgreSQL server through libpq, every value bound.
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "source/lobbyserver/database.h"

namespace {

// Keeps the lobby's records on a PostgreSQL server behind the CDatabase interface. Constructing
// the object connects at once or throws, so a caller of OpenPostgresDatabase gets a database that
// was reachable at that moment. Query renders a statement with dollar placeholders, sends its
// values apart from the SQL and copies the answer into a CDatabaseResult, while CreateTables runs
// the shared table definitions one by one. Both work on the single connection held by the object,
// and both report failure by throwing CDatabaseException.
const char* const SOURCE = "postgresdatabase";

class CPostgresDatabase : public CDatabase {
public:
    explicit CPostgresDatabase(const SPostgresSettings& settings) : m_settings(settings) { Connect(); }
    ~CPostgresDatabase() override { PQfinish(m_connection); }

    CDatabaseResult Query(const CLobbyStatement& statement) override {
        // A connection the server dropped is made again once before the statement gives up.
        if (PQstatus(m_connection) != CONNECTION_OK) PQreset(m_connection);
        const std::string sql = statement.GetSql(LOBBY_PLACEHOLDERS_DOLLAR);
        std::vector<std::string> texts;
        for (const SLobbyValue& value : statement.GetValues()) texts.push_back(value.Show());
        // The pointers are taken in a second loop, once texts has its final size: growing that
        // vector can move its strings and would leave earlier pointers dangling.
        std::vector<const char*> values;
        for (const std::string& text : texts) values.push_back(text.c_str());
        // The null type list lets the server infer each parameter's type from the statement. The
        // final 0 asks for text results, so numbers come back as their digits.
        PGresult* answer = PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(answer);
        // A statement that returns rows ends in PGRES_TUPLES_OK even when it finds none; one that
        // returns no rows ends in PGRES_COMMAND_OK and yields an empty result below.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // The message belongs to the answer, so it is copied before PQclear frees it.
            const std::string problem = PQresultErrorMessage(answer);
            PQclear(answer);
            throw CDatabaseException(__LINE__, SOURCE, "Statement failed: " + problem);
        }
        CDatabaseResult result;
        const int rows = PQntuples(answer);
        const int columns = PQnfields(answer);
        for (int row = 0; row < rows; ++row) {
            CDatabaseResult::Row fields;
            for (int column = 0; column < columns; ++column) {
                // libpq gives an SQL NULL as an empty string of length 0, so the caller cannot
                // tell it from empty text.
                fields.emplace_back(PQgetvalue(answer, row, column),
                                    static_cast<size_t>(PQgetlength(answer, row, column)));
            }
            result.AddRow(std::move(fields));
        }
        PQclear(answer);
        return result;
    }

    void CreateTables(const std::string& gameWord) override {
        for (const std::string& definition : LobbyTableDefinitions(gameWord, true)) {
            PGresult* answer = PQexec(m_connection, definition.c_str());
            const bool ok = PQresultStatus(answer) == PGRES_COMMAND_OK;
            const std::string problem = ok ? std::string() : PQresultErrorMessage(answer);
            PQclear(answer);
            // The first failure ends the loop; definitions after it are not run.
            if (!ok) throw CDatabaseException(__LINE__, SOURCE, "Cannot create the tables: " + problem);
        }
    }

    std::string GetKind() const override { return "postgres"; }

private:
    void Connect() {
        const std::string port = std::to_string(m_settings.port);
        // The lobby's texts are single-byte Windows-1252 ("\xA7" colour codes, names): the server converts
        // them to and from its own encoding.
        std::vector<const char*> keys = {"host",           "port", "dbname", "user", "connect_timeout",
                                         "client_encoding"};
        // Each value stands at the same position as its key above. The pointers borrow from
        // m_settings and the local port string, which outlive the connect call.
        std::vector<const char*> values = {m_settings.host.c_str(), port.c_str(), m_settings.database.c_str(),
                                           m_settings.user.c_str(), "5",          "WIN1252"};
        // No password is sent unless one is configured.
        if (!m_settings.password.empty()) {
            keys.push_back("password");
            values.push_back(m_settings.password.c_str());
        }
        // libpq finds the end of the arrays by a null key, so this must come after the optional
        // password.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        m_connection = PQconnectdbParams(keys.data(), values.data(), 0);
        if (PQstatus(m_connection) != CONNECTION_OK) {
            const std::string problem = PQerrorMessage(m_connection);
            // libpq hands back an object even for a failed connection, and it must be finished
            // here: the constructor is about to throw, so the destructor will not run.
            PQfinish(m_connection);
            m_connection = nullptr;
            throw CDatabaseException(__LINE__, SOURCE,
                                     "Cannot connect to database " + m_settings.database + ": " + problem);
        }
        // Notices (a table that already exists) are not errors of ours.
        PQsetNoticeProcessor(
            m_connection, [](void*, const char*) {}, nullptr);
    }

    SPostgresSettings m_settings;
    PGconn* m_connection = nullptr;
};

}  // namespace

std::unique_ptr<CDatabase> OpenPostgresDatabase(const SPostgresSettings& settings) {
    return std::make_unique<CPostgresDatabase>(settings);
}
