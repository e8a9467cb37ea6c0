// The login and user messages: their declarations, constructors and execution.
#include "source/lobby/loginmessages.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/lobbywire.h"
#include "source/lobby/md5.h"

namespace {
// A field read as one decimal digit.
template <auto Member>
constexpr SRecordField DigitField(int32_t key) {
    // The range takes in all ten digits, so it does not vouch for the meaning: a kind of 5 passes
    // here, and the Execute methods that branch on a kind must still turn it down.
    return RecordField<Member>(key).Within(0, 9);
}
// The credentials every verified message is built with when the sender has none to give.
const char* const PLACEHOLDER_USER = "requestlogin";
}  // namespace

// ---- requestlogin ----

const SCommandDeclaration& CRequestLoginMessage::Declaration() {
    // The password field holds the digest, not the typed text. The login client travels along so
    // that the answer can name the object that waits for it.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CRequestLoginMessage::m_name>(TOKEN_NAME),
        RecordField<&CRequestLoginMessage::m_password>(TOKEN_PASSWORD),
        RecordField<&CRequestLoginMessage::m_loginClient>(TOKEN_LOGINCLIENT),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REQUESTLOGIN, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    // A reference is handed out, so the declaration must have static storage; a plain local would
    // be gone when the caller reads it.
    return DECLARATION;
}

// The placeholder pair stays inside the object: CarriesCredentials is false for this type, so the
// base class neither writes nor reads it.
CRequestLoginMessage::CRequestLoginMessage() { SetCredentials(PLACEHOLDER_USER, ""); }

// Hashes the password while constructing, so the plain text is never stored in the message. Pass
// the text as typed: a digest given here would be hashed a second time and no longer match.
CRequestLoginMessage::CRequestLoginMessage(const std::string& name, const std::string& plainPassword,
                                           CIdHolder* client)
    : m_name(name), m_password(MD5::HexOf(plainPassword)), m_loginClient(client) {
    SetCredentials(PLACEHOLDER_USER, "");
}

// Does not call VerifySender, because the sender has no established login to check yet. Without
// registered hooks the message has no effect.
void CRequestLoginMessage::Execute() {
    if (CLobbyServerHooks* hooks = GetLobbyServerHooks()) hooks->OnRequestLogin(*this);
}

// ---- loginresponce ----

const SCommandDeclaration& CLoginResponseMessage::Declaration() {
    // Result and kind are single digits on the wire, while the user number is not limited. The
    // constructor stores both digits unchecked, so its callers must keep them within 0 to 9.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CLoginResponseMessage::m_loginClient>(TOKEN_LOGINCLIENT),
        DigitField<&CLoginResponseMessage::m_result>(TOKEN_LOGINRESULT),
        RecordField<&CLoginResponseMessage::m_user>(TOKEN_USER),
        DigitField<&CLoginResponseMessage::m_kind>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LOGINRESPONCE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Address and port are not fields of the record; SetRecipient keeps them in the command itself.
// The client reference should be the one from the request, since Execute finds its handler through
// it.
CLoginResponseMessage::CLoginResponseMessage(int32_t result, const CNamedObjectRef& client, uint32_t user,
                                             int32_t kind, uint32_t address, uint16_t port)
    : m_loginClient(client), m_result(result), m_user(user), m_kind(kind) {
    SetRecipient(address, port);
}

// Looks the handler up by the id the request carried, not by a role as the other answers do, so
// the result reaches the very object that asked. If no handler is found, the answer is dropped.
void CLoginResponseMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyLoginHandler>(m_loginClient.GetId()))
        handler->OnLoginResult(m_result, m_user, m_kind);
}

// ---- ingamelogin ----

const SCommandDeclaration& CInGameLoginMessage::Declaration() {
    // Nothing in this class hashes: the password member is taken from the wire as it stands, so
    // the sender must already have put the digest there.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CInGameLoginMessage::m_name>(TOKEN_NAME),
        RecordField<&CInGameLoginMessage::m_password>(TOKEN_PASSWORD),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_INGAMELOGIN, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CInGameLoginMessage::Execute() {
    if (CLobbyServerHooks* hooks = GetLobbyServerHooks()) hooks->OnInGameLogin(*this);
}

// ---- logout ----

const SCommandDeclaration& CLogoutMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {RecordField<&CLogoutMessage::m_name>(TOKEN_NAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LOGOUT, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// The user name goes in twice, as the message's own field naming who logs out and as part of the
// credentials, where the password is hashed by SetCredentials.
CLogoutMessage::CLogoutMessage(const std::string& user, const std::string& plainPassword) : m_name(user) {
    SetCredentials(user, plainPassword);
}

void CLogoutMessage::Execute() {
    if (CLobbyServerHooks* hooks = GetLobbyServerHooks()) hooks->OnLogout(*this);
}

// ---- keepalive ----

const SCommandDeclaration& CKeepAliveMessage::Declaration() {
    // Declared without a field table: beyond what the base classes write, this message has no
    // content.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_KEEPALIVE, SENDER_ANYONE, COMMAND_RECORDED);
    return DECLARATION;
}

CKeepAliveMessage::CKeepAliveMessage(const std::string& user, const std::string& plainPassword) {
    SetCredentials(user, plainPassword);
}

// The call is made for its effect in the server's hook, so the returned bool is not used. With no
// hooks registered it does nothing.
void CKeepAliveMessage::Execute() { VerifySender(); }

// ---- notconnected ----

const SCommandDeclaration& CNotConnectedMessage::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_NOTCONNECTED, SENDER_ANYONE, COMMAND_RECORDED);
    return DECLARATION;
}

// The recipient is all there is to set; the message does not say which request was refused.
CNotConnectedMessage::CNotConnectedMessage(uint32_t address, uint16_t port) { SetRecipient(address, port); }

void CNotConnectedMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyNoticesHandler>(LOBBY_ROLE_NOTICES)) handler->OnNotConnected();
}

// ---- motd ----

struct CMotdMessage::STextField {
    // The second argument sets this read apart from an ordinary string field: it lets the text
    // keep its line breaks, which is why the message needs a custom field at all.
    static void Read(CParser& parser, CMotdMessage& message) { parser.ReadString(message.m_text, true); }
    static void Write(CWriter& writer, int key, const CMotdMessage& message) {
        writer.WriteString(key, message.m_text);
    }
    // The sample text contains a line break, the one case in which this field differs from a plain
    // string.
    static void Fill(CMotdMessage& message, const CId&) { message.m_text = "Welcome\nto the lobby"; }
};

const SCommandDeclaration& CMotdMessage::Declaration() {
    // The form must agree with what STextField reads and writes: a single value here, against the
    // block form used for the list in CAllUserListMessage.
    static constexpr SRecordField FIELDS[] = {RecordCustom<STextField>(TOKEN_CHATTEXT, RECORD_FORM_VALUE)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_MOTD, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CMotdMessage::CMotdMessage(const std::string& text, uint32_t address, uint16_t port) : m_text(text) {
    SetRecipient(address, port);
}

void CMotdMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyNoticesHandler>(LOBBY_ROLE_NOTICES))
        handler->OnMessageOfTheDay(m_text);
}

// ---- request ----

const SCommandDeclaration& CRequestMessage::Declaration() {
    // The kind is a plain integer field here, not a digit field, so no range is declared and the
    // hook must cope with an unknown kind.
    static constexpr SRecordField FIELDS[] = {RecordField<&CRequestMessage::m_kind>(TOKEN_TYPE)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REQUEST, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CRequestMessage::CRequestMessage(int32_t kind, const std::string& user, const std::string& plainPassword)
    : m_kind(kind) {
    SetCredentials(user, plainPassword);
}

// The order of the test matters: the hook pointer is checked first, then the credentials, and only
// a request that passes both reaches OnRequest. A refused one ends here without an answer from
// this method.
void CRequestMessage::Execute() {
    CLobbyServerHooks* hooks = GetLobbyServerHooks();
    if (hooks && VerifySender()) hooks->OnRequest(*this);
}

// ---- alluserlist ----

struct CAllUserListMessage::SUsersField {
    static void Read(CParser& parser, CAllUserListMessage& message) {
        // Every entry of the block, whatever its key, is one user record.
        ReadLobbyRecordList(parser, [&message]() -> CPersistent& {
            // The record is added first and then filled in place. The reference holds only until
            // the next emplace_back, which may move the vector's storage, so each record must be
            // read completely before the next is requested. Nothing clears the list beforehand:
            // records are appended to those already there.
            message.m_users.emplace_back();
            return message.m_users.back();
        });
    }
    static void Write(CWriter& writer, int key, const CAllUserListMessage& message) {
        // An empty list leaves out the key as well as the block. A freshly built message reading
        // that back simply keeps its empty vector, so both sides agree.
        if (message.m_users.empty()) return;
        writer.WriteKey(key);
        writer.BeginBlock();
        // Every record is written under the same key, which the reader does not depend on, as it
        // accepts a block under any key.
        for (const CMetaServerUserInfo& user : message.m_users) writer.WriteObject(TOKEN_USER, user);
        writer.EndBlock();
    }
    // Adds one record, so that Write produces a block instead of skipping the field as empty.
    static void Fill(CAllUserListMessage& message, const CId&) {
        message.m_users.emplace_back(3, "Hanako", 2, true, 0);
    }
};

const SCommandDeclaration& CAllUserListMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordCustom<SUsersField>(TOKEN_USERSLIST, RECORD_FORM_BLOCK),
        DigitField<&CAllUserListMessage::m_kind>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_ALLUSERLIST, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// The records are copied into the message, so the caller may change or destroy its own vector
// afterwards.
CAllUserListMessage::CAllUserListMessage(uint32_t address, uint16_t port,
                                         const std::vector<CMetaServerUserInfo>& users, int32_t kind)
    : m_users(users), m_kind(kind) {
    SetRecipient(address, port);
}

// The kind picks the receiver: 1 goes to the ladder, 0 to the user list. A kind of 2 to 9 fits the
// digit field but is dropped without notice. An empty list is still delivered, which lets a
// handler clear what it shows.
void CAllUserListMessage::Execute() {
    if (m_kind == 1) {
        if (auto* handler = FindLobbyHandler<CLobbyLadderHandler>(LOBBY_ROLE_LADDER))
            handler->OnLadder(m_users);
        return;
    }
    if (m_kind != 0) return;
    if (auto* handler = FindLobbyHandler<CLobbyUserListHandler>(LOBBY_ROLE_USER_LIST))
        handler->OnUserList(m_users);
}

// ---- finduser ----

const SCommandDeclaration& CFindUserMessage::Declaration() {
    // Under the user key this request carries only a name, whereas the response carries a whole
    // record under the same key; the two declarations are not interchangeable.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CFindUserMessage::m_user>(TOKEN_USER),
        DigitField<&CFindUserMessage::m_kind>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_FINDUSER, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CFindUserMessage::Execute() {
    // Only a logged-in user looks others up.
    CLobbyServerHooks* hooks = GetLobbyServerHooks();
    if (hooks && VerifySender()) hooks->OnFindUser(*this);
}

// ---- finduserresponce ----

const SCommandDeclaration& CFindUserResponseMessage::Declaration() {
    // RecordObject nests the complete user record as a block of its own, read and written by the
    // record's class.
    static constexpr SRecordField FIELDS[] = {
        RecordObject<&CFindUserResponseMessage::m_user>(TOKEN_USER),
        DigitField<&CFindUserResponseMessage::m_kind>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_FINDUSERRESPONCE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CFindUserResponseMessage::CFindUserResponseMessage(const CMetaServerUserInfo& user, uint32_t address,
                                                   uint16_t port, int32_t kind)
    : m_user(user), m_kind(kind) {
    SetRecipient(address, port);
}

// Splits by kind just as the user list does, so the answer must repeat the kind of the request to
// reach the window that asked. A record standing for "nobody found" is passed on like any other;
// telling them apart is up to the handler.
void CFindUserResponseMessage::Execute() {
    if (m_kind == 1) {
        if (auto* handler = FindLobbyHandler<CLobbyLadderHandler>(LOBBY_ROLE_LADDER))
            handler->OnUserPlace(m_user);
        return;
    }
    if (m_kind != 0) return;
    if (auto* handler = FindLobbyHandler<CLobbyUserListHandler>(LOBBY_ROLE_USER_LIST))
        handler->OnUserFound(m_user);
}

// ---- banuser ----

const SCommandDeclaration& CBanUserMessage::Declaration() {
    // The type key holds a bool in this message, not a kind: true bans the user and false lifts
    // the ban.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CBanUserMessage::m_user>(TOKEN_USER),
        RecordField<&CBanUserMessage::m_ban>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_BANUSER, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CBanUserMessage::Execute() {
    if (CLobbyServerHooks* hooks = GetLobbyServerHooks()) hooks->OnBanUser(*this);
}
