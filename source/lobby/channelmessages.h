// The lobby's channel and chat messages: the channel list, joining a channel, the members' comings and
// goings, a typed line and the lines delivered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobby/metaservercommand.h"

class CChatRecord;

// `channellistreply` (S→C): the server's channels (name and type; passwords stay on the server).
class CChannelListReplyMessage : public TDeclaredCommand<CChannelListReplyMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CChannelListReplyMessage() = default;
    // Copies the channels' records without their passwords.
    CChannelListReplyMessage(uint32_t address, uint16_t port,
                             const std::vector<CMetaServerChannel*>& channels);
    CChannelListReplyMessage(const CChannelListReplyMessage& other);
    void Execute() override;
    std::vector<CMetaServerChannel*> GetChannels() const;

private:
    struct SChannelsField;
    std::vector<std::unique_ptr<CMetaServerChannel>> m_channels;
};

// `joinchannel` (C→S): the user (by number) joins the named channel with its password.
class CJoinChannelMessage : public TDeclaredCommand<CJoinChannelMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CJoinChannelMessage() = default;
    CJoinChannelMessage(const std::string& channel, uint32_t user, const std::string& channelPassword,
                        const std::string& userName, const std::string& plainPassword, CIdHolder* handler);
    void Execute() override;
    uint32_t GetUser() const { return m_user; }
    const std::string& GetChannel() const { return m_channel; }
    const std::string& GetPassword() const { return m_password; }

private:
    uint32_t m_user = 0;
    std::string m_channel;
    CNamedObjectRef m_handler;
    std::string m_password;
};

// `channeluserlist` (S→C): the members of the channel just joined.
class CChannelUserListMessage : public TDeclaredCommand<CChannelUserListMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CChannelUserListMessage() = default;
    CChannelUserListMessage(const std::string& channel, uint32_t address, uint16_t port,
                            const std::vector<std::string>& members, const CId& handler);
    void Execute() override;
    const std::vector<std::string>& GetMembers() const { return m_members; }
    const std::string& GetChannel() const { return m_channel; }

private:
    struct SMembersField;
    CNamedObjectRef m_handler;
    std::vector<std::string> m_members;
    std::string m_channel;
};

// `chatuserschange` (S→C): a user joined (true) or left (false) the channel.
class CChatUsersChangeMessage : public TDeclaredCommand<CChatUsersChangeMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CChatUsersChangeMessage() = default;
    CChatUsersChangeMessage(bool joined, const std::string& user, const std::string& channel,
                            uint32_t address, uint16_t port);
    void Execute() override;
    const std::string& GetUser() const { return m_user; }
    bool HasJoined() const { return m_joined; }
    const std::string& GetChannel() const { return m_channel; }

private:
    std::string m_user;
    bool m_joined = false;
    std::string m_channel;
};

// `message` (C→S): a line the user typed, named by the user's number.
class CChatTextMessage : public TDeclaredCommand<CChatTextMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CChatTextMessage() = default;
    CChatTextMessage(const std::string& text, uint32_t user, const std::string& userName,
                     const std::string& plainPassword);
    void Execute() override;
    const std::string& GetText() const { return m_text; }
    uint32_t GetUser() const { return m_user; }

private:
    std::string m_text;
    uint32_t m_user = 0;
};

// `distributechat` (S→C): a chat line to show, a notice to this user alone (true) or a channel's line.
class CDistributeChatMessage : public TDeclaredCommand<CDistributeChatMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CDistributeChatMessage();
    CDistributeChatMessage(const std::string& text, uint32_t address, uint16_t port, bool notice);
    CDistributeChatMessage(const CDistributeChatMessage& other);
    ~CDistributeChatMessage() override;
    // The base keys and `type`, then the line under its kind's keyword.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    const CChatRecord* GetLine() const { return m_line.get(); }
    bool IsNotice() const { return m_notice; }

private:
    std::unique_ptr<CChatRecord> m_line;
    bool m_notice = false;
};
