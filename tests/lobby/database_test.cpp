// The lobby's statements and both database back ends: the shown text and the bound form of a
// statement, values that would be SQL kept as values, the game ids and their order, the layouts'
// column positions, and failures raised as exceptions. The back-end cases run on SQLite and, when its
// test server runs, on PostgreSQL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/lobbyserver/database.h"
#include "tests/lobby/lobbydatabases.h"

namespace {

struct SStatementCase {
    const char* pattern;
    std::vector<std::string> texts;
    bool ordered;
    const char* shown;
    const char* sqlite;
    const char* postgres;
};

TEST(LobbyStatementTest, ShowsTheTextAsWrittenAndGivesDatabasesPlaceholdersAndQuotedConstants) {
    const SStatementCase cases[] = {
        {"SELECT * FROM users WHERE username = \"{0}\"",
         {"Taro"},
         false,
         "SELECT * FROM users WHERE username = \"Taro\"",
         "SELECT * FROM users WHERE username = ?1",
         "SELECT * FROM users WHERE username = $1"},
        // A value that is SQL stays a value: the shown text holds it, the bound form only a placeholder.
        {"SELECT id FROM users WHERE username = \"{0}\"",
         {"x\" OR \"1\"=\"1"},
         false,
         "SELECT id FROM users WHERE username = \"x\" OR \"1\"=\"1\"",
         "SELECT id FROM users WHERE username = ?1",
         "SELECT id FROM users WHERE username = $1"},
        {"delete from created_ostrel_games where creator = \"{0}\" AND status=\"created\";",
         {"Ko'ji"},
         false,
         "delete from created_ostrel_games where creator = \"Ko'ji\" AND status=\"created\";",
         "delete from created_ostrel_games where creator = ?1 AND status='created';",
         "delete from created_ostrel_games where creator = $1 AND status='created';"},
        {"SELECT * FROM created_ostrel_games WHERE creator = \"{0}\" AND status = \"created\";",
         {"Taro"},
         true,
         "SELECT * FROM created_ostrel_games WHERE creator = \"Taro\" AND status = \"created\";",
         "SELECT * FROM created_ostrel_games WHERE creator = ?1 AND status = 'created' ORDER BY id;",
         "SELECT * FROM created_ostrel_games WHERE creator = $1 AND status = 'created' ORDER BY id;"},
        // PostgreSQL reads a bare user as the role's name: the column is quoted there, and only there;
        // a constant or a longer word holding it stays as it is.
        {"SELECT * FROM users, ostrel_ladder x WHERE x.user = users.id AND user = \"user\" AND username = "
         "\"{0}\";",
         {"user"},
         false,
         "SELECT * FROM users, ostrel_ladder x WHERE x.user = users.id AND user = \"user\" AND username = "
         "\"user\";",
         "SELECT * FROM users, ostrel_ladder x WHERE x.user = users.id AND user = 'user' AND username = ?1;",
         "SELECT * FROM users, ostrel_ladder x WHERE x.\"user\" = users.id AND \"user\" = 'user' AND "
         "username = $1;"},
    };
    for (const SStatementCase& test : cases) {
        SCOPED_TRACE(test.pattern);
        CLobbyStatement statement(test.pattern);
        for (const std::string& text : test.texts) statement.Text(text);
        if (test.ordered) statement.OrderedById();
        EXPECT_EQ(statement.GetText(), test.shown);
        EXPECT_EQ(statement.GetSql(LOBBY_PLACEHOLDERS_QUESTION), test.sqlite);
        EXPECT_EQ(statement.GetSql(LOBBY_PLACEHOLDERS_DOLLAR), test.postgres);
    }
    EXPECT_EQ(CLobbyStatement("SELECT type FROM users WHERE id = {0};").Number(12).GetText(),
              "SELECT type FROM users WHERE id = 12;");
}

TEST(LobbyStatementTest, TableWordsAreLettersDigitsAndUnderscoresOnly) {
    EXPECT_TRUE(IsLobbyTableWord("ostrel"));
    EXPECT_TRUE(IsLobbyTableWord("kal_2"));
    for (const char* bad : {"", "a b", "x;DROP", "users\"", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        EXPECT_FALSE(IsLobbyTableWord(bad)) << bad;
    }
}

TEST(DatabaseResultTest, MissingFieldsAndRowsAreEmpty) {
    CDatabaseResult result;
    EXPECT_EQ(result.GetField(-1, 0), "");
    EXPECT_TRUE(result.GetRow(0).empty());
    result.AddRow({"1", "Taro"});
    EXPECT_EQ(result.GetField(0, 1), "Taro");
    EXPECT_EQ(result.GetField(0, 2), "");
    EXPECT_EQ(result.GetField(0, -1), "");
    EXPECT_EQ(result.GetRowCount(), 1);
}

// ---- Both back ends ----

class DatabaseBackEndTest : public testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<CDatabase> Fresh(const std::string& word = "ostrel") {
        try {
            return lobbytest::FreshDatabase(GetParam(), word,
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        } catch (const CDatabaseException& problem) {
            ADD_FAILURE() << problem.GetDescription();
            return nullptr;
        }
    }
};

#define LOBBY_BACK_END(database, word)                                               \
    std::unique_ptr<CDatabase> database = Fresh(word);                               \
    if (!database && !HasFailure()) GTEST_SKIP() << lobbytest::PostgresSkipReason(); \
    if (!database) return;

CDatabaseResult Users(CDatabase& database) {
    return database.Query(CLobbyStatement("SELECT * FROM users ORDER BY id"));
}

TEST_P(DatabaseBackEndTest, HostileTextsAreStoredAsValuesAndTheTablesStayWhole) {
    LOBBY_BACK_END(database, "ostrel");
    const std::vector<std::string> names = {"x\"; DROP TABLE users; --", "O'Brien", "a\\b", "\" OR \"1\"=\"1",
                                            "\xA7Y"};
    int id = 1;
    for (const std::string& name : names) {
        database->Query(
            CLobbyStatement("INSERT INTO users (id, username, password) VALUES ({0}, \"{1}\", \"h\")")
                .Number(id++)
                .Text(name));
    }
    const CDatabaseResult all = Users(*database);
    ASSERT_EQ(all.GetRowCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(all.GetField(static_cast<int>(i), 1), names[i]);
    // A look-up by a name that is SQL finds nothing rather than everything.
    const CDatabaseResult found = database->Query(
        CLobbyStatement("SELECT * FROM users WHERE username = \"{0}\"").Text("nobody\" OR \"1\"=\"1"));
    EXPECT_TRUE(found.IsEmpty());
    const CDatabaseResult exact =
        database->Query(CLobbyStatement("SELECT id FROM users WHERE username = \"{0}\"").Text("O'Brien"));
    EXPECT_EQ(exact.GetField(0, 0), "2");
}

TEST_P(DatabaseBackEndTest, AGameInsertedWithIdZeroTakesTheNextNumberAndGamesComeInIdOrder) {
    LOBBY_BACK_END(database, "ostrel");
    for (const char* name : {"First", "Second", "Third"}) {
        database->Query(CLobbyStatement("INSERT INTO created_ostrel_games VALUES (0, \"{0}\", \"Taro\", "
                                        "\"created\", 1, \"\", \"2010-03-02 09:05\", \"OSTREL_NORMAL\");")
                            .Text(name));
    }
    // An update moves a row in some databases' storage; the games still come in id order.
    database->Query(
        CLobbyStatement("UPDATE created_ostrel_games set status=\"SAVED\" where id = {0};").Number(1));
    const CDatabaseResult games =
        database->Query(CLobbyStatement("SELECT * FROM created_ostrel_games WHERE creator = \"{0}\";")
                            .Text("Taro")
                            .OrderedById());
    ASSERT_EQ(games.GetRowCount(), 3);
    EXPECT_EQ(games.GetField(0, 0), "1");
    EXPECT_EQ(games.GetField(0, 1), "First");
    EXPECT_EQ(games.GetField(0, 3), "SAVED");
    EXPECT_EQ(games.GetField(1, 0), "2");
    EXPECT_EQ(games.GetField(2, 0), "3");
    EXPECT_EQ(games.GetField(2, 7), "OSTREL_NORMAL");
}

TEST_P(DatabaseBackEndTest, TheLayoutsKeepTheirColumnPositions) {
    LOBBY_BACK_END(database, "kal");
    // Main layout: the join of users and the ladder has 6 + 7 fields.
    database->Query(
        CLobbyStatement("INSERT INTO users VALUES (7, \"Taro\", \"h\", 1, \"meridon\", \"normal\")"));
    database->Query(CLobbyStatement("INSERT INTO ostrel_ladder VALUES (7, 1, 0, 0, 0, 0, 1000)"));
    const CDatabaseResult joined = database->Query(
        CLobbyStatement("SELECT * FROM users, ostrel_ladder WHERE users.id = ostrel_ladder.user"));
    ASSERT_EQ(joined.GetRow(0).size(), 13u);
    EXPECT_EQ(joined.GetField(0, 3), "1");
    EXPECT_EQ(joined.GetField(0, 4), "meridon");
    // Prefixed layout: 5 name, 6 password, 7 kind, 8 status, 9 the logged-in flag, 10 salt.
    database->Query(
        CLobbyStatement("INSERT INTO kal_users (id, username, password, type, status, salt) VALUES "
                        "(3, \"{0}\", \"hash\", \"admin\", \"ban\", \"s\")")
            .Text("Hanako"));
    database->Query(
        CLobbyStatement("UPDATE kal_users SET idletime = 1 WHERE username = \"{0}\"").Text("Hanako"));
    const CDatabaseResult row =
        database->Query(CLobbyStatement("SELECT * FROM kal_users WHERE username = \"{0}\";").Text("Hanako"));
    EXPECT_EQ(row.GetField(0, 0), "3");
    EXPECT_EQ(row.GetField(0, 5), "Hanako");
    EXPECT_EQ(row.GetField(0, 6), "hash");
    EXPECT_EQ(row.GetField(0, 7), "admin");
    EXPECT_EQ(row.GetField(0, 8), "ban");
    EXPECT_EQ(row.GetField(0, 9), "1");
    EXPECT_EQ(row.GetField(0, 10), "s");
    database->Query(CLobbyStatement(
        "INSERT INTO created_kal_games VALUES (0, \"G\", \"Hanako\", \"created\", \"\", \"d\");"));
    EXPECT_EQ(database->Query(CLobbyStatement("SELECT id FROM created_kal_games;")).GetField(0, 0), "1");
}

TEST_P(DatabaseBackEndTest, AFailedStatementRaisesAndEarlierOnesStay) {
    LOBBY_BACK_END(database, "ostrel");
    database->Query(CLobbyStatement("INSERT INTO users (id, username) VALUES (1, \"Taro\")"));
    EXPECT_THROW(database->Query(CLobbyStatement("SELECT * FROM no_such_table")), CDatabaseException);
    // A double-quoted word that is no value would name a column: with SQLite's quirk off it fails too.
    EXPECT_THROW(database->Query(CLobbyStatement("SELECT * FROM users WHERE \"username\" = nosuchcolumn")),
                 CDatabaseException);
    EXPECT_THROW(database->Query(CLobbyStatement("INSERT INTO users (id, username) VALUES (1, \"Again\")")),
                 CDatabaseException);
    EXPECT_EQ(Users(*database).GetRowCount(), 1);
    // Making the tables again keeps what they hold.
    database->CreateTables("ostrel");
    EXPECT_EQ(Users(*database).GetField(0, 1), "Taro");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DatabaseBackEndTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
