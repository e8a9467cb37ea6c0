// CLobbyStatement: one SQL statement of the lobby server, its text with slots and the values that fill
// them. The text with the values written in is what the logs show; a database is given the statement
// with placeholders and the values bound, so no value is ever read as SQL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One value of a statement.
struct SLobbyValue {
    bool isText = true;
    std::string text;
    int64_t number = 0;
    // The value as the statement's text shows it.
    std::string Show() const { return isText ? text : std::to_string(number); }
};

// How a back end names its placeholders: ?1, ?2 ... or $1, $2 ...
enum ELobbyPlaceholders { LOBBY_PLACEHOLDERS_QUESTION, LOBBY_PLACEHOLDERS_DOLLAR };

class CLobbyStatement {
public:
    // The statement's text with the slots {0}, {1}, ... for its values, in the order the values are
    // added: "{0}" between double quotes is a text value, a bare {0} a number. Table names are put in
    // before (LobbyTableName).
    explicit CLobbyStatement(std::string pattern);

    CLobbyStatement& Text(const std::string& value);
    CLobbyStatement& Number(int64_t value);
    // The back end's form lists the rows by ascending id (where a table's rows must come in id order
    // and the database does not keep them so by itself).
    CLobbyStatement& OrderedById();

    // The statement with its values written in, byte for byte as the lobby has always sent it: for the
    // logs and the tests' recording database only, never for a database.
    std::string GetText() const;
    // The statement for a database: every slot a placeholder numbered by its value, every other text
    // between double quotes a single-quoted constant, the id order added when asked for.
    std::string GetSql(ELobbyPlaceholders style) const;
    const std::vector<SLobbyValue>& GetValues() const { return m_values; }
    const std::string& GetPattern() const { return m_pattern; }

private:
    // Calls slot(index) for a slot and text(piece, quoted) for everything else.
    template <class Slot, class Piece>
    void Walk(Slot slot, Piece piece) const;

    std::string m_pattern;
    std::vector<SLobbyValue> m_values;
    bool m_orderedById = false;
};

// True for a table-name word the server may build its table names from: 1 to 32 letters, digits and
// underscores (it stands in statements as a name, not as a value).
bool IsLobbyTableWord(const std::string& word);
