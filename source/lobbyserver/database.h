// The lobby server's one database interface (CDatabase), the result table of a statement
// (CDatabaseResult) and the exception a failed statement raises.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/script/persistent.h"
#include "source/lobbyserver/lobbystatement.h"

// A failed statement or connection raises CDatabaseException (core/exception.h), whose description
// says what failed.

// The rows of one statement's result, every field as text (NULL as the empty text).
class CDatabaseResult : public CPersistent {
public:
    typedef std::vector<std::string> Row;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // The field; the empty text when the row or the column does not exist (negative numbers too).
    std::string GetField(int row, int column) const;
    // The row; an empty row when it does not exist.
    Row GetRow(int row) const;
    void AddRow(Row row) { m_rows.push_back(std::move(row)); }

    // One `row` string list per row that has a field.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

private:
    std::vector<Row> m_rows;
};

// The lobby's records in SQL. Query runs one statement and returns its rows (none for a statement that
// changes rows); a failure raises CDatabaseException.
class CDatabase {
public:
    virtual ~CDatabase() = default;
    virtual CDatabaseResult Query(const CLobbyStatement& statement) = 0;
    // Makes the tables of both layouts (the main one and, for another word than "ostrel", the prefixed
    // one of that word) where they do not exist yet.
    virtual void CreateTables(const std::string& gameWord) = 0;
    // "sqlite" or "postgres", for the logs.
    virtual std::string GetKind() const = 0;
};

// Where the PostgreSQL back end connects: host (a directory for a local socket), port, database name,
// user, password (none when empty: the server's own authentication decides).
struct SPostgresSettings {
    std::string host;
    int port = 5432;
    std::string database;
    std::string user;
    std::string password;
};

// The SQLite back end on one file, created when missing; throws CDatabaseException when it cannot be
// opened.
std::unique_ptr<CDatabase> OpenSqliteDatabase(const std::string& path);
// The PostgreSQL back end; throws CDatabaseException when it cannot connect.
std::unique_ptr<CDatabase> OpenPostgresDatabase(const SPostgresSettings& settings);

// The statements that make the lobby's tables where they are missing, in the dialect of one back end:
// the main layout's users, counters, games, stored games, game members and ladder; for another word
// than "ostrel" also that word's user and game tables. The created-games tables give a row inserted
// with id 0 the next number.
std::vector<std::string> LobbyTableDefinitions(const std::string& gameWord, bool postgres);
