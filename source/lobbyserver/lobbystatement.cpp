// CLobbyStatement: the shown text and the bound form of a statement.
#include "source/lobbyserver/lobbystatement.h"

#include <cctype>
#include <utility>

// Builds one SQL statement from a pattern and an ordered list of values, and renders it in two
// ways. Text and Number append values, so the first value added fills {0}, the second {1}. Both
// renderings run through Walk, which splits the pattern into slots and plain pieces: GetText
// writes the values in, while GetSql writes placeholders and leaves the values to be bound
// separately. Values must therefore be added in slot order.
CLobbyStatement::CLobbyStatement(std::string pattern) : m_pattern(std::move(pattern)) {}

CLobbyStatement& CLobbyStatement::Text(const std::string& value) {
    SLobbyValue entry;
    entry.text = value;
    m_values.push_back(entry);
    return *this;
}

CLobbyStatement& CLobbyStatement::Number(int64_t value) {
    SLobbyValue entry;
    entry.isText = false;
    entry.number = value;
    m_values.push_back(entry);
    return *this;
}

CLobbyStatement& CLobbyStatement::OrderedById() {
    m_orderedById = true;
    return *this;
}

namespace {
// The slot index at `position` ("{12}"), its length in `length`; -1 when none stands there.
int SlotAt(const std::string& text, size_t position, size_t& length) {
    // For "{12}" at position 0 the digits give index 12 and the length is 4. "{}", "{a}" and an
    // unclosed brace give -1, and the caller then treats the brace as ordinary text.
    if (position >= text.size() || text[position] != '{') return -1;
    size_t end = position + 1;
    int index = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        index = index * 10 + (text[end] - '0');
        ++end;
    }
    if (end == position + 1 || end >= text.size() || text[end] != '}') return -1;
    length = end + 1 - position;
    return index;
}
}  // namespace

template <class Slot, class Piece>
void CLobbyStatement::Walk(Slot slot, Piece piece) const {
    const std::string& text = m_pattern;
    size_t position = 0;
    while (position < text.size()) {
        size_t length = 0;
        if (text[position] == '"') {
            // A quote with no partner falls through and is passed on as a plain byte.
            const size_t close = text.find('"', position + 1);
            if (close != std::string::npos) {
                const std::string inside = text.substr(position + 1, close - position - 1);
                const int index = SlotAt(inside, 0, length);
                // The slot must fill the quotes completely: "{0}" is a text slot, but "a{0}" is a
                // constant whose braces stay literal.
                if (index >= 0 && length == inside.size()) {
                    slot(index, true);
                } else {
                    piece(inside, true);
                }
                position = close + 1;
                continue;
            }
        }
        const int index = SlotAt(text, position, length);
        if (index >= 0) {
            slot(index, false);
            position += length;
            continue;
        }
        piece(std::string(1, text[position]), false);
        ++position;
    }
}

std::string CLobbyStatement::GetText() const {
    std::string out;
    Walk(
        [&](int index, bool quoted) {
            // A slot without a value shows as empty text instead of reading past the list.
            const std::string value =
                static_cast<size_t>(index) < m_values.size() ? m_values[index].Show() : std::string();
            out += quoted ? "\"" + value + "\"" : value;
        },
        [&](const std::string& piece, bool quoted) { out += quoted ? "\"" + piece + "\"" : piece; });
    return out;
}

namespace {
bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// PostgreSQL reads a bare `user` as the current role's name: the column of that name is quoted there.
std::string QuoteUserColumns(const std::string& sql) {
    // Runs after the double-quoted constants have become single-quoted, so the quotes it adds are
    // not mistaken for a constant. A doubled '' flips the state twice and leaves it unchanged. The
    // neighbour checks leave username and created_user alone.
    std::string out;
    bool inConstant = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'') inConstant = !inConstant;
        const bool word = !inConstant && sql.compare(i, 4, "user") == 0 &&
                          (i == 0 || !IsWordByte(sql[i - 1])) &&
                          (i + 4 >= sql.size() || !IsWordByte(sql[i + 4]));
        if (word) {
            out += "\"user\"";
            // Together with the loop's own step this passes the four letters of the word.
            i += 3;
            continue;
        }
        out += c;
    }
    return out;
}
}  // namespace

std::string CLobbyStatement::GetSql(ELobbyPlaceholders style) const {
    std::string out;
    Walk(
        [&](int index, bool) {
            // Slots count from 0 and placeholders from 1, so {0} becomes $1 or ?1. Quotes around a
            // slot are dropped, since a quoted placeholder would be a constant.
            out += style == LOBBY_PLACEHOLDERS_DOLLAR ? "$" : "?";
            out += std::to_string(index + 1);
        },
        [&](const std::string& piece, bool quoted) {
            if (!quoted) {
                out += piece;
                return;
            }
            // A constant: single-quoted, as SQL has it (a double-quoted word would name a column).
            out += '\'';
            for (const char c : piece) {
                if (c == '\'') out += '\'';
                out += c;
            }
            out += '\'';
        });
    if (m_orderedById) {
        // The order clause has to stand before a closing semicolon: "SELECT * FROM t; " is cut
        // back to "SELECT * FROM t" and becomes "SELECT * FROM t ORDER BY id;".
        size_t end = out.size();
        while (end > 0 && (out[end - 1] == ';' || std::isspace(static_cast<unsigned char>(out[end - 1]))))
            --end;
        const bool semicolon = out.find(';', end) != std::string::npos;
        out = out.substr(0, end) + " ORDER BY id" + (semicolon ? ";" : "");
    }
    return style == LOBBY_PLACEHOLDERS_DOLLAR ? QuoteUserColumns(out) : out;
}

bool IsLobbyTableWord(const std::string& word) {
    if (word.empty() || word.size() > 32) return false;
    for (const char c : word) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}
