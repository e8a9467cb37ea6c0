// The channel and chat messages: their declarations, constructors and execution.
#include "source/lobby/channelmessages.h"

#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/lobbywire.h"

// ---- channellistreply ----

struct CChannelListReplyMessage::SChannelsField {
    // Carries the lobby's channel and chat traffic as declared commands: a static table ties
    // members to script keys, and Execute hands the message to its receiver. The requests, joining
    // and typing a line, take credentials and reach the server's hooks after VerifySender. The
    // answers take an address and port and look up a client handler, by role or by an id carried
    // in the message. Without a hook or handler a message has no effect. Lists and the delivered
    // chat line do not fit the plain field table and have reading and writing code of their own.
    static void Read(CParser& parser, CChannelListReplyMessage& message) {
        ReadLobbyRecordList(parser, [&message]() -> CPersistent& {
            // The record joins the list before its fields are read. The reference handed back
            // stays good as the vector grows, because the vector moves the pointers and not the
            // channels.
            message.m_channels.push_back(std::make_unique<CMetaServerChannel>());
            return *message.m_channels.back();
        });
    }
    static void Write(CWriter& writer, int key, const CChannelListReplyMessage& message) {
        // An empty list writes no key at all, so the reader meets no block and its list stays
        // empty.
        if (message.m_channels.empty()) return;
        writer.WriteKey(key);
        writer.BeginBlock();
        for (const auto& channel : message.m_channels) writer.WriteObject(TOKEN_CHANNEL, *channel);
        writer.EndBlock();
    }
    static void Fill(CChannelListReplyMessage& message, const CId&) {
        message.m_channels.push_back(std::make_unique<CMetaServerChannel>("GENERAL", 1));
    }
};

const SCommandDeclaration& CChannelListReplyMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordCustom<SChannelsField>(TOKEN_CHANNELLIST, RECORD_FORM_BLOCK)};
    // Handed out by reference, so it must be static and outlive the call.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHANNELLISTREPLY, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChannelListReplyMessage::CChannelListReplyMessage(uint32_t address, uint16_t port,
                                                   const std::vector<CMetaServerChannel*>& channels) {
    SetRecipient(address, port);
    for (const CMetaServerChannel* channel : channels) {
        // The password is cleared on this copy; the caller's channel keeps its own.
        auto record = std::make_unique<CMetaServerChannel>(*channel);
        // A locked channel's password is the server's alone.
        record->SetPassword("");
        m_channels.push_back(std::move(record));
    }
}

// The list holds unique pointers, which cannot be copied, so the records are duplicated one by
// one. The copy shares nothing with the original and either may be destroyed first.
CChannelListReplyMessage::CChannelListReplyMessage(const CChannelListReplyMessage& other)
    : TDeclaredCommand(other) {
    for (const auto& channel : other.m_channels)
        m_channels.push_back(std::make_unique<CMetaServerChannel>(*channel));
}

// The pointers still belong to the message and are good only while it lives. A handler that wants
// to keep a channel beyond OnChannelList has to copy it.
std::vector<CMetaServerChannel*> CChannelListReplyMessage::GetChannels() const {
    std::vector<CMetaServerChannel*> channels;
    for (const auto& channel : m_channels) channels.push_back(channel.get());
    return channels;
}

void CChannelListReplyMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyChannelListHandler>(LOBBY_ROLE_CHANNEL_LIST))
        handler->OnChannelList(GetChannels());
}

// ---- joinchannel ----

const SCommandDeclaration& CJoinChannelMessage::Declaration() {
    // The password here is the channel's. The user's own goes to SetCredentials in the constructor
    // and is no part of this table.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CJoinChannelMessage::m_user>(TOKEN_USER),
        RecordField<&CJoinChannelMessage::m_channel>(TOKEN_CHANNEL),
        RecordField<&CJoinChannelMessage::m_handler>(TOKEN_HANDLER),
        RecordField<&CJoinChannelMessage::m_password>(TOKEN_PASSWORD),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_JOINCHANNEL, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CJoinChannelMessage::CJoinChannelMessage(const std::string& channel, uint32_t user,
                                         const std::string& channelPassword, const std::string& userName,
                                         const std::string& plainPassword, CIdHolder* handler)
    : m_user(user), m_channel(channel), m_handler(handler), m_password(channelPassword) {
    SetCredentials(userName, plainPassword);
}

void CJoinChannelMessage::Execute() {
    CLobbyServerHooks* hooks = GetLobbyServerHooks();
    // The hooks are tested first, so where there are none the sender is not verified either.
    if (hooks && VerifySender()) hooks->OnJoinChannel(*this);
}

// ---- channeluserlist ----

struct CChannelUserListMessage::SMembersField {
    static void Read(CParser& parser, CChannelUserListMessage& message) {
        parser.ReadStringList(message.m_members);
    }
    static void Write(CWriter& writer, int key, const CChannelUserListMessage& message) {
        // The list goes through the shared helper, in the same form as the users of a game status
        // message.
        WriteLobbyStringList(writer, key, message.m_members);
    }
    static void Fill(CChannelUserListMessage& message, const CId&) { message.m_members = {"Taro", "Hanako"}; }
};

const SCommandDeclaration& CChannelUserListMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChannelUserListMessage::m_handler>(TOKEN_HANDLER),
        RecordCustom<SMembersField>(TOKEN_USERSLIST, RECORD_FORM_BLOCK),
        RecordField<&CChannelUserListMessage::m_channel>(TOKEN_CHANNEL),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHANNELUSERLIST, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChannelUserListMessage::CChannelUserListMessage(const std::string& channel, uint32_t address, uint16_t port,
                                                 const std::vector<std::string>& members, const CId& handler)
    : m_members(members), m_channel(channel) {
    SetRecipient(address, port);
    // This id decides who gets the answer: Execute looks the handler up by it, where the channel
    // list goes to a fixed role. A join request carries a handler reference too.
    m_handler.SetId(handler);
}

void CChannelUserListMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyChannelListHandler>(m_handler.GetId()))
        handler->OnChannelJoined(m_members, m_channel);
}

// ---- chatuserschange ----

const SCommandDeclaration& CChatUsersChangeMessage::Declaration() {
    // The joined flag travels under the type key: true for a user who came, false for one who
    // left.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChatUsersChangeMessage::m_user>(TOKEN_USER),
        RecordField<&CChatUsersChangeMessage::m_joined>(TOKEN_TYPE),
        RecordField<&CChatUsersChangeMessage::m_channel>(TOKEN_CHANNEL),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHATUSERSCHANGE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChatUsersChangeMessage::CChatUsersChangeMessage(bool joined, const std::string& user,
                                                 const std::string& channel, uint32_t address, uint16_t port)
    : m_user(user), m_joined(joined), m_channel(channel) {
    SetRecipient(address, port);
}

void CChatUsersChangeMessage::Execute() {
    // Comings and goings go to the handler of the channel list role, found by role since the
    // message carries no handler id.
    if (auto* handler = FindLobbyHandler<CLobbyChannelListHandler>(LOBBY_ROLE_CHANNEL_LIST))
        handler->OnUserChange(m_user, m_channel, m_joined);
}

// ---- message ----

const SCommandDeclaration& CChatTextMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChatTextMessage::m_text>(TOKEN_CHATTEXT),
        RecordField<&CChatTextMessage::m_user>(TOKEN_USER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_MESSAGE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChatTextMessage::CChatTextMessage(const std::string& text, uint32_t user, const std::string& userName,
                                   const std::string& plainPassword)
    : m_text(text), m_user(user) {
    // The name and password given here are what VerifySender has to go by in Execute; the user
    // number is a separate field.
    SetCredentials(userName, plainPassword);
}

void CChatTextMessage::Execute() {
    // Who speaks is checked like every other request: the number alone would let anyone speak for
    // anyone.
    CLobbyServerHooks* hooks = GetLobbyServerHooks();
    if (hooks && VerifySender()) hooks->OnChatText(*this);
}

// ---- distributechat ----

const SCommandDeclaration& CDistributeChatMessage::Declaration() {
    // Only the flag is in the table. The line's key changes with its kind, so WriteFields and
    // ReadField deal with it by hand.
    static constexpr SRecordField FIELDS[] = {RecordField<&CDistributeChatMessage::m_notice>(TOKEN_TYPE)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DISTRIBUTECHAT, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// Defined here and not in the header, where CChatRecord is only declared: the unique pointer needs
// the full type to destroy a line. The same holds for the destructor below.
CDistributeChatMessage::CDistributeChatMessage() = default;

CDistributeChatMessage::CDistributeChatMessage(const std::string& text, uint32_t address, uint16_t port,
                                               bool notice)
    : m_line(std::make_unique<CStandardChatMessage>(text, "")), m_notice(notice) {
    SetRecipient(address, port);
}

// Clone keeps the line's actual kind, which copying through the base type would lose. A message
// without a line gives a copy without one.
CDistributeChatMessage::CDistributeChatMessage(const CDistributeChatMessage& other)
    : TDeclaredCommand(other),
      m_line(other.m_line ? other.m_line->Clone() : nullptr),
      m_notice(other.m_notice) {}

CDistributeChatMessage::~CDistributeChatMessage() = default;

void CDistributeChatMessage::WriteFields(CWriter& writer) const {
    // The line first, as the answer has always carried it, then the flag.
    CCommand::WriteFields(writer);
    // The line's own type is its key, which tells the reader what kind of record to build.
    if (m_line) writer.WriteObject(m_line->GetType(), *m_line);
    writer.WriteBool(TOKEN_TYPE, m_notice);
}

void CDistributeChatMessage::ReadField(CParser& parser, int keyId) {
    // A key that names a chat record fills the line; any other goes to the declared fields, among
    // them the flag.
    if (!ReadChatRecordStatement(parser, keyId, m_line)) TDeclaredCommand::ReadField(parser, keyId);
}

void CDistributeChatMessage::Execute() {
    auto* handler = FindLobbyHandler<CLobbyChatHandler>(LOBBY_ROLE_CHAT);
    // A message that was read without a line is ignored, even when a handler is there.
    if (handler && m_line) handler->OnChatLine(*m_line, m_notice);
}
