// The lobby tests' databases: each back end fresh for a test (SQLite in a temporary file, PostgreSQL on
// the test server that tools/pg_test_server.sh runs, named by BRENNAGARD_LOBBY_PG_DIR), and a
// recording database that keeps the text of every statement and answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "source/lobbyserver/database.h"

namespace lobbytest {

// The directory of the PostgreSQL test server's socket, or empty when none runs.
inline std::string PostgresDirectory() {
    const char* dir = std::getenv("BRENNAGARD_LOBBY_PG_DIR");
    if (!dir || !*dir) return std::string();
    if (!std::filesystem::exists(std::filesystem::path(dir) / ".s.PGSQL.5432")) return std::string();
    return dir;
}

inline const char* PostgresSkipReason() {
    return "no PostgreSQL test server: run tools/test.sh, or tools/pg_test_server.sh start DIR and set "
           "BRENNAGARD_LOBBY_PG_DIR=DIR";
}

inline SPostgresSettings PostgresSettings(const std::string& database = "lobbytest") {
    SPostgresSettings settings;
    settings.host = PostgresDirectory();
    settings.port = 5432;
    settings.database = database;
    settings.user = "lobby";
    return settings;
}

// Every table the lobby makes, for the given word, dropped (for a database that a test shares).
inline void DropLobbyTables(CDatabase& database, const std::string& word) {
    std::string tables =
        "users, ostrel_users, created_ostrel_games, ostrel_stored_games, users_in_ostrelgames, "
        "ostrel_ladder";
    if (word != "ostrel") tables += ", " + word + "_users, created_" + word + "_games";
    database.Query(CLobbyStatement("DROP TABLE IF EXISTS " + tables));
}

// A fresh database of the back end ("sqlite" or "postgres") with the tables of the word; null when the
// back end is not available here.
inline std::unique_ptr<CDatabase> FreshDatabase(const std::string& kind, const std::string& word,
                                                const std::string& name) {
    std::unique_ptr<CDatabase> database;
    if (kind == "sqlite") {
        std::string file = "lobby_" + name + ".db";
        for (char& c : file) {
            if (c == '/') c = '_';
        }
        const std::filesystem::path path = std::filesystem::temp_directory_path() / file;
        std::filesystem::remove(path);
        database = OpenSqliteDatabase(path.string());
    } else {
        if (PostgresDirectory().empty()) return nullptr;
        // A database of the test's own: CTest runs the tests side by side on the one server.
        std::string own = "t_";
        for (char c : name) own += std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
        if (own.size() > 40)
            own = own.substr(0, 40) + "_" + std::to_string(std::hash<std::string>()(name) % 100000);
        {
            std::unique_ptr<CDatabase> server = OpenPostgresDatabase(PostgresSettings("postgres"));
            server->Query(CLobbyStatement("DROP DATABASE IF EXISTS " + own));
            server->Query(CLobbyStatement("CREATE DATABASE " + own));
        }
        database = OpenPostgresDatabase(PostgresSettings(own));
    }
    database->CreateTables(word);
    return database;
}

// Keeps the text of every statement; answers each with the next scripted result (empty when none is
// left), or fails the statements whose text contains a marked piece.
class CRecordingDatabase : public CDatabase {
public:
    CDatabaseResult Query(const CLobbyStatement& statement) override {
        m_texts.push_back(statement.GetText());
        for (const std::string& piece : m_failing) {
            if (m_texts.back().find(piece) != std::string::npos)
                throw CDatabaseException(__LINE__, "recordingdatabase", "scripted failure");
        }
        if (m_results.empty()) return CDatabaseResult();
        CDatabaseResult result = m_results.front();
        m_results.pop_front();
        return result;
    }
    void CreateTables(const std::string&) override {}
    std::string GetKind() const override { return "recording"; }

    std::vector<std::string> m_texts;
    std::deque<CDatabaseResult> m_results;
    std::vector<std::string> m_failing;
};

}  // namespace lobbytest
