// Chat records: their fields, their keys and their display lines.
#include "brennagardlib/script/chatrecord.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// "§" (byte 0xA7) starts a colour code: "§Y" yellow, "§!" back to the normal colour.
const char* const USER_COLOUR = "\xA7Y";
const char* const NORMAL_COLOUR = "\xA7!";

}  // namespace

// ---- CChatRecord ----

void CChatRecord::WriteFields(CWriter& writer) const { writer.WriteString(TOKEN_MESSAGE, m_message); }

// Each class handles its own keys and hands the rest to its base, so a key no chat class knows
// ends in CPersistent::ReadField.
void CChatRecord::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_MESSAGE) {
        parser.ReadString(m_message);
    } else {
        CPersistent::ReadField(parser, keyId);
    }
}

int32_t CSystemMessage::GetType() const { return TOKEN_SYSTEMMESSAGE; }

// ---- CStandardChatMessage ----

int32_t CStandardChatMessage::GetType() const { return TOKEN_STANDARDCHATMESSAGE; }

// Only the name is coloured: user "Ann" with message "hi" gives "§YAnn§!: hi". Without a user the
// message stands alone, which is also how a system message that was read back is shown.
std::string CStandardChatMessage::GetText() const {
    if (m_user.empty()) return m_message;
    return USER_COLOUR + m_user + NORMAL_COLOUR + ": " + m_message;
}

// An empty user writes no key, so reading such a record leaves m_user as it was constructed.
void CStandardChatMessage::WriteFields(CWriter& writer) const {
    CChatRecord::WriteFields(writer);
    if (!m_user.empty()) writer.WriteString(TOKEN_USER, m_user);
}

void CStandardChatMessage::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_USER) {
        parser.ReadString(m_user);
    } else {
        CChatRecord::ReadField(parser, keyId);
    }
}

// ---- CPersonalMessage ----

CPersonalMessage::CPersonalMessage(const std::string& message, const std::string& user,
                                   const CStringList& recipients, bool toAll)
    : CChatRecord(message), m_toAll(toAll), m_user(user), m_recipients(recipients) {}

int32_t CPersonalMessage::GetType() const { return TOKEN_PERSONALMESSAGE; }

// The star marks a message to all: "Ann*> hi", against "Ann> hi" for chosen recipients.
std::string CPersonalMessage::GetText() const {
    if (m_user.empty()) return m_message;
    return m_user + (m_toAll ? "*> " : "> ") + m_message;
}

void CPersonalMessage::WriteFields(CWriter& writer) const {
    CChatRecord::WriteFields(writer);
    writer.WriteBool(TOKEN_ALLUSERLIST, m_toAll);
    if (!m_user.empty()) writer.WriteString(TOKEN_USER, m_user);
    // Writes one statement per recipient under the same key, in list order; an empty list writes
    // none. ReadField rebuilds the list from the repeated keys.
    for (const CStringList::Node* node = m_recipients.GetHead(); node; node = node->GetNext())
        writer.WriteString(TOKEN_USERSLIST, node->GetValue());
}

void CPersonalMessage::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_USER:
            parser.ReadString(m_user);
            break;
        case TOKEN_ALLUSERLIST:
            parser.ReadBool(m_toAll);
            break;
        case TOKEN_USERSLIST: {
            std::string recipient;
            // Appends, so order and duplicates are kept, and a string that could not be read adds
            // no recipient.
            if (parser.ReadString(recipient)) m_recipients.PushBack(recipient);
            break;
        }
        default:
            CChatRecord::ReadField(parser, keyId);
    }
}

// ---- CCountryChat ----

CCountryChat::CCountryChat(int32_t identity, const std::string& name, const std::string& message,
                           const std::string& user, const CStringList& recipients, bool toAll)
    : CPersonalMessage(message, user, recipients, toAll), m_identity(identity), m_name(name) {}

int32_t CCountryChat::GetType() const { return TOKEN_COUNTRYCHAT; }

std::string CCountryChat::GetText() const {
    if (m_name.empty()) return CPersonalMessage::GetText();
    // The star has the opposite sense to CPersonalMessage: "Ann(Name): hi" goes to all,
    // "Ann(Name)*: hi" does not.
    return m_user + "(" + m_name + ")" + (m_toAll ? ": " : "*: ") + m_message;
}

// The base fields come first; the identity and the name follow even when the name is empty, unlike
// the user.
void CCountryChat::WriteFields(CWriter& writer) const {
    CPersonalMessage::WriteFields(writer);
    writer.WriteInt(TOKEN_IDENTITY, m_identity);
    writer.WriteString(TOKEN_NAME, m_name);
}

void CCountryChat::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_IDENTITY:
            parser.ReadInt(m_identity);
            break;
        case TOKEN_NAME:
            parser.ReadString(m_name);
            break;
        default:
            CPersonalMessage::ReadField(parser, keyId);
    }
}

// Null means that the key names no chat record, which ReadChatRecordStatement relies on. A system
// message becomes a CStandardChatMessage, so after reading its GetType gives
// TOKEN_STANDARDCHATMESSAGE.
std::unique_ptr<CChatRecord> CreateChatRecord(int32_t keyId) {
    switch (keyId) {
        case TOKEN_STANDARDCHATMESSAGE:
        case TOKEN_SYSTEMMESSAGE:
            return std::make_unique<CStandardChatMessage>();
        case TOKEN_PERSONALMESSAGE:
            return std::make_unique<CPersonalMessage>();
        case TOKEN_COUNTRYCHAT:
            return std::make_unique<CCountryChat>();
        default:
            return nullptr;
    }
}

// The result tells whether the key belonged to a chat record, not whether reading went well: false
// leaves the statement to the caller, while a value that is no block is reported and still returns
// true. In both cases `line` keeps its old record.
bool ReadChatRecordStatement(CParser& parser, int32_t keyId, std::unique_ptr<CChatRecord>& line) {
    std::unique_ptr<CChatRecord> read = CreateChatRecord(keyId);
    if (!read) return false;
    if (!parser.IsValueBlock()) {
        parser.ReportUnexpected();
        return true;
    }
    // Reads into a fresh object, so fields and recipients of an earlier line cannot mix with the
    // new ones.
    parser.ReadObject(*read);
    // A second line replaces the first: a message carries one.
    line = std::move(read);
    return true;
}
