// The lobby's game and user records, the date of games and the status and mode keywords.
#include "source/lobby/metaserverrecords.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbywire.h"

// Turns the lobby's game and user records into keyed text and back, with helpers for lists, dates
// and keywords. Each record's WriteFields puts out its fields under token keys, and its ReadField
// takes one key at a time, passing an unknown key to CPersistent. Fields may therefore arrive in
// any order, and one that is absent keeps the value the record already had. A game's date crosses
// as text through ToText and FromText, while status and type cross as numbers; the keyword
// functions serve callers that need those codes as words.
void WriteLobbyStringList(CWriter& writer, int keyId, const std::vector<std::string>& values) {
    // An empty list leaves out the key as well, so a reader sees no field and keeps its own list,
    // which is empty in a fresh record.
    if (values.empty()) return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (const std::string& value : values) {
        writer.WriteIndent();
        writer.WriteQuotedString(value);
    }
    writer.EndBlock();
}

// Reads nested records up to the end of the enclosing block. The callback supplies the object to
// fill, and its reference must stay valid only until ReadObject returns, so a caller may append to
// a container on each call.
void ReadLobbyRecordList(CParser& parser, const std::function<CPersistent&()>& next) {
    while (!parser.AtBlockEnd()) {
        // When the parser has nothing more to give, the loop ends here instead of waiting for a
        // block end that will not come.
        if (!parser.Next()) break;
        // This check comes before next() is called, so a value that is not a block is reported and
        // skipped without leaving an empty record in the caller's list.
        if (!parser.IsValueBlock()) {
            parser.ReportUnexpected();
            continue;
        }
        parser.ReadObject(next());
    }
    parser.ConsumeBlockEnd();
}

// Reads a one-digit code and gives 0 when no integer can be read. The range 0..9 lets
// CMetaServerUserInfo narrow the result to uint8_t without wrapping: 12 becomes 9 and -3 becomes
// 0, where a bare cast would turn -3 into 253.
int ReadLobbyDigit(CParser& parser) {
    int32_t value = 0;
    if (!parser.ReadInt(value)) return 0;
    long long clamped = value;
    parser.ClampToRange(clamped, 0, 9);
    return static_cast<int>(clamped);
}

// ---- Date ----

CMetaServerDateTime CMetaServerDateTime::GetUtcDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    CMetaServerDateTime date;
    // std::tm counts years from 1900 and months from 0, so March 2010 arrives as 110 and 2 and is
    // stored as 2010 and 3.
    date.year = parts.tm_year + 1900;
    date.month = parts.tm_mon + 1;
    date.day = parts.tm_mday;
    date.hour = parts.tm_hour;
    date.minute = parts.tm_min;
    return date;
}

std::string CMetaServerDateTime::ToText() const {
    // Five int32_t values of at most 11 characters, four separators and the final zero need 60
    // bytes, so even a date with fields out of range fits.
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return text;
}

// Finds the separators first and then reads the number behind each. In "2010-03-02 09:05" the
// dashes are at 4 and 7, the blank at 10 and the colon at 13, which gives 2010, 3, 2, 9 and 5.
// Seconds after a second colon are ignored, because only the first colon is looked up and atoi
// stops at the next one.
CMetaServerDateTime CMetaServerDateTime::FromText(const std::string& text) {
    CMetaServerDateTime date;
    // Each part is what follows its separator, read like atoi; a missing separator leaves 0.
    auto valueAfter = [&text](size_t position) {
        return position == std::string::npos ? 0 : std::atoi(text.c_str() + position);
    };
    date.year = std::atoi(text.c_str());
    const size_t firstDash = text.find('-');
    // Without a first dash the search for the second is skipped, as npos + 1 would wrap to 0 and
    // start again at the beginning of the text.
    const size_t secondDash = firstDash == std::string::npos ? firstDash : text.find('-', firstDash + 1);
    const size_t blank = text.find(' ');
    const size_t colon = text.find(':');
    // The + 1 steps over the separator and is applied only to a found position, so that npos
    // reaches valueAfter unchanged and yields 0. Stepping over the dash also keeps atoi from
    // taking it as a minus sign.
    date.month = valueAfter(firstDash == std::string::npos ? firstDash : firstDash + 1);
    date.day = valueAfter(secondDash == std::string::npos ? secondDash : secondDash + 1);
    date.hour = valueAfter(blank == std::string::npos ? blank : blank + 1);
    date.minute = valueAfter(colon == std::string::npos ? colon : colon + 1);
    // A part out of its range (a sign, a digit too many) is held to the range, so that the date's text
    // reads back as the same date.
    auto hold = [](int32_t& value, int32_t high) { value = value < 0 ? 0 : (value > high ? high : value); };
    hold(date.year, 9999);
    hold(date.month, 12);
    hold(date.day, 31);
    hold(date.hour, 23);
    hold(date.minute, 59);
    return date;
}

// ---- Keywords ----

namespace {
// The index is the status code, so the order is fixed: 0 is "NEW" and 5 is "PUBL_SAVED_LOBBY". The
// spelling matters too, since GameStatusFromText compares exactly. A new entry needs the bound 5
// raised in both functions below.
const char* const STATUS_TEXTS[] = {"NEW",   "RUNNING",     "FINNISHED",
                                    "SAVED", "SAVED_LOBBY", "PUBL_SAVED_LOBBY"};
}

std::string GameStatusToText(int32_t code) { return code >= 0 && code <= 5 ? STATUS_TEXTS[code] : ""; }

int32_t GameStatusFromText(const std::string& text) {
    // The search starts at 1 because 0 is the fallback: "NEW" and unknown text both end there.
    for (int32_t code = 1; code <= 5; ++code) {
        if (text == STATUS_TEXTS[code]) return code;
    }
    return 0;
}

// Only code 3 survives the way to text and back unchanged along with 1; a code 2 becomes
// "OSTREL_NORMAL" and returns as 1.
std::string GameModeToText(int32_t code) { return code == 3 ? "OSTREL_TOURNY" : "OSTREL_NORMAL"; }

int32_t GameModeFromText(const std::string& text) { return text == "OSTREL_TOURNY" ? 3 : 1; }

// ---- Game ----

CMetaServerGame::CMetaServerGame(int32_t mode, uint32_t address, int32_t port, const std::string& name,
                                 const std::string& creator, bool ladder, const std::string& password,
                                 const CMetaServerDateTime& date)
    : m_type(mode),
      m_address(address),
      m_port(port),
      m_name(name),
      m_creator(creator),
      m_ladder(ladder),
      m_password(password),
      m_date(date) {}

// The unique_ptr cannot be copied, so the buffer is duplicated and the two games can change or
// drop their data independently; a null buffer stays null. The closed flag goes along with the
// copy.
CMetaServerGame::CMetaServerGame(const CMetaServerGame& other)
    : CPersistent(other),
      m_data(other.m_data ? std::make_unique<CByteBuffer>(*other.m_data) : nullptr),
      m_type(other.m_type),
      m_status(other.m_status),
      m_address(other.m_address),
      m_port(other.m_port),
      m_name(other.m_name),
      m_creator(other.m_creator),
      m_closed(other.m_closed),
      m_identity(other.m_identity),
      m_ladder(other.m_ladder),
      m_password(other.m_password),
      m_date(other.m_date) {}

void CMetaServerGame::WriteFields(CWriter& writer) const {
    WriteLobbyStringList(writer, TOKEN_USERSLIST, m_users);
    // The key is written only when a buffer exists, so the receiver can tell a game without data
    // (GetData returns null) from one with an empty buffer. The closed flag is not written at all.
    if (m_data) writer.WriteLongString(TOKEN_GAME, *m_data);
    writer.WriteInt(TOKEN_STATUS, m_status);
    writer.WriteInt(TOKEN_TYPE, m_type);
    writer.WriteUnsigned(TOKEN_ADDRESS, m_address);
    writer.WriteInt(TOKEN_PORT, m_port);
    writer.WriteString(TOKEN_NAME, m_name);
    writer.WriteString(TOKEN_CREATOR, m_creator);
    writer.WriteInt(TOKEN_IDENTITY, m_identity);
    writer.WriteBool(TOKEN_LADDER, m_ladder);
    writer.WriteString(TOKEN_PASSWORD, m_password);
    writer.WriteString(TOKEN_DATETIME, m_date.ToText());
}

void CMetaServerGame::ReadField(CParser& parser, int keyId) {
    std::string text;
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            return;
        case TOKEN_CREATOR:
            parser.ReadString(m_creator);
            return;
        case TOKEN_PASSWORD:
            parser.ReadString(m_password);
            return;
        case TOKEN_PORT:
            parser.ReadInt(m_port);
            return;
        case TOKEN_STATUS:
            parser.ReadInt(m_status);
            return;
        case TOKEN_TYPE:
            parser.ReadInt(m_type);
            return;
        case TOKEN_IDENTITY:
            parser.ReadInt(m_identity);
            return;
        case TOKEN_ADDRESS:
            parser.ReadUnsigned(m_address);
            return;
        case TOKEN_LADDER:
            parser.ReadBool(m_ladder);
            return;
        case TOKEN_USERSLIST:
            parser.ReadStringList(m_users);
            return;
        case TOKEN_GAME:
            // A new buffer replaces an earlier one, so a repeated key does not append to old data.
            // It is set before reading, which means GetData is non-null once this key was met,
            // whatever was read.
            m_data = std::make_unique<CByteBuffer>();
            parser.ReadLongString(*m_data);
            return;
        case TOKEN_DATETIME:
            // The date is replaced only after a successful read; otherwise the earlier date stays.
            if (parser.ReadString(text)) m_date = CMetaServerDateTime::FromText(text);
            return;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

void CMetaServerGame::AddUser(const std::string& name) { m_users.push_back(name); }

void CMetaServerGame::RemoveUser(const std::string& name) {
    // This stands before the search because the loop returns at the first match and a creator need
    // not be in the list. Nothing in the class clears the flag again.
    if (name == m_creator) m_closed = true;
    for (auto user = m_users.begin(); user != m_users.end(); ++user) {
        if (*user == name) {
            m_users.erase(user);
            // Returning at once is needed, as erase invalidates the iterator; a second entry of
            // the same name stays.
            return;
        }
    }
}

// ---- User ----

CMetaServerUserInfo::CMetaServerUserInfo(int32_t id, const std::string& name, int32_t kind, bool loggedIn,
                                         int32_t status)
    : m_name(name),
      m_kind(static_cast<uint8_t>(kind)),
      m_loggedIn(loggedIn),
      m_status(static_cast<uint8_t>(status)),
      m_id(id),
      m_started(0),
      m_finish(0),
      m_loss(0),
      m_win(0),
      m_draw(0),
      m_score(0),
      m_rank(0) {}

// The parameters take win before loss, while the class declares loss before win, so check the
// order at a call: all are int32_t and a swap would compile. Passing -1 as the score keeps the
// statistics off the wire.
void CMetaServerUserInfo::SetStatistics(int32_t started, int32_t finish, int32_t win, int32_t loss,
                                        int32_t draw, int32_t score, int32_t rank) {
    m_started = started;
    m_finish = finish;
    m_win = win;
    m_loss = loss;
    m_draw = draw;
    m_score = score;
    m_rank = rank;
}

void CMetaServerUserInfo::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_name);
    writer.WriteInt(TOKEN_TYPE, m_kind);
    writer.WriteBool(TOKEN_LOGGEDIN, m_loggedIn);
    writer.WriteInt(TOKEN_STATUS, m_status);
    // The receiver's default record has -1 in all the statistics, so leaving them out carries "no
    // ladder entry" across. A score of 0 is a real value and is written with the rest.
    if (m_score == -1) return;
    writer.WriteInt(TOKEN_STARTED, m_started);
    writer.WriteInt(TOKEN_FINISH, m_finish);
    writer.WriteInt(TOKEN_WIN, m_win);
    writer.WriteInt(TOKEN_LOSS, m_loss);
    writer.WriteInt(TOKEN_DRAW, m_draw);
    writer.WriteInt(TOKEN_SCORE, m_score);
    writer.WriteInt(TOKEN_RANK, m_rank);
}

void CMetaServerUserInfo::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            return;
        case TOKEN_TYPE:
            m_kind = static_cast<uint8_t>(ReadLobbyDigit(parser));
            return;
        case TOKEN_STATUS:
            m_status = static_cast<uint8_t>(ReadLobbyDigit(parser));
            return;
        case TOKEN_LOGGEDIN:
            parser.ReadBool(m_loggedIn);
            return;
        case TOKEN_STARTED:
            parser.ReadInt(m_started);
            return;
        case TOKEN_FINISH:
            parser.ReadInt(m_finish);
            return;
        case TOKEN_WIN:
            parser.ReadInt(m_win);
            return;
        case TOKEN_LOSS:
            parser.ReadInt(m_loss);
            return;
        case TOKEN_DRAW:
            parser.ReadInt(m_draw);
            return;
        case TOKEN_SCORE:
            parser.ReadInt(m_score);
            return;
        case TOKEN_RANK:
            parser.ReadInt(m_rank);
            return;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}
