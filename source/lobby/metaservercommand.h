// The two bases of the lobby messages (verified requests carrying the sender's credentials, and the
// plain answers), the server's entry points that requests call when they execute, the handler roles
// through which answers reach the client's screens, and the posting of answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/session/order.h"

class CChatRecord;
class CMetaServerCommand;
class CRequestLoginMessage;
class CInGameLoginMessage;
class CLogoutMessage;
class CKeepAliveMessage;
class CRequestMessage;
class CFindUserMessage;
class CBanUserMessage;
class CJoinChannelMessage;
class CChatTextMessage;
class CMetaServerChannel;
class CMetaServerUserInfo;
class CMetaServerGame;
class CAnnounceMessage;
class CRemoveGameMessage;
class CJoinGameMessage;
class CLaunchMessage;
class CUpdateGameMessage;
class CUpdateGameStatusMessage;
class CRequestUsersGamesMessage;
class CRequestStartOwnMessage;
class CRequestGameMessage;
class CChangeOwnerMessage;

// A verified request: a lobby message sent by a logged-in client, with the user name and the digest
// of the password it logged in with. Every lobby message is targeted asynchronous, unstamped (0xFFFF)
// and without identity.
class CMetaServerCommand : public CCommand {
public:
    explicit CMetaServerCommand(int32_t typeId);
    CMetaServerCommand(const CMetaServerCommand& other) = default;

    // The base keys, then `verifieduser` and `verifiedpass` unless the type leaves them off the wire.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    // The server's check that the sender is the logged-in user it names, from the address and port it
    // logged in from, with the digest it logged in with. On success the user's idle count restarts; a
    // wrong digest is answered with `notconnected`; an unknown user gets nothing. False on the client.
    bool VerifySender() const;

    // Stores the user name and the MD5 digest of the plain password (never the password).
    void SetCredentials(const std::string& user, const std::string& plainPassword);
    // Stores the user name and a digest made before (the lobby windows keep the digest, never the
    // password).
    void SetCredentialDigest(const std::string& user, const std::string& digest);
    const std::string& GetVerifiedUser() const { return m_verifiedUser; }
    const std::string& GetVerifiedPass() const { return m_verifiedPass; }
    // The sender field as the lobby uses it: the client's IPv4 address.
    uint32_t GetSenderAddress() const;

protected:
    // False for the two requests that leave the credentials off the wire.
    virtual bool CarriesCredentials() const { return true; }

    std::string m_verifiedUser;
    std::string m_verifiedPass;
};

// A plain lobby message: a server answer, without credentials.
class CLobbyAnswer : public CCommand {
public:
    explicit CLobbyAnswer(int32_t typeId);
    CLobbyAnswer(const CLobbyAnswer& other) = default;
    // Addressed to the client at the IPv4 address and port.
    void SetRecipient(uint32_t address, uint16_t port);
};

// The lobby server's work for each request, installed by the server at start-up. A request that
// executes where none is installed (on a client) does nothing.
class CLobbyServerHooks {
public:
    virtual ~CLobbyServerHooks() = default;
    virtual bool VerifySender(const CMetaServerCommand& request) = 0;
    virtual void OnRequestLogin(const CRequestLoginMessage& request) = 0;
    virtual void OnInGameLogin(const CInGameLoginMessage& request) = 0;
    virtual void OnLogout(const CLogoutMessage& request) = 0;
    virtual void OnRequest(const CRequestMessage& request) = 0;
    virtual void OnJoinChannel(const CJoinChannelMessage& request) = 0;
    virtual void OnChatText(const CChatTextMessage& request) = 0;
    // The user look-up and the ban of the administrators' tools.
    virtual void OnFindUser(const CFindUserMessage& request) = 0;
    virtual void OnBanUser(const CBanUserMessage& request) = 0;
    // The games: announcing, withdrawing, joining, launching, storing and reporting them, the stored
    // games fetched again and their owner changed. Each is called after the sender passed VerifySender.
    virtual void OnAnnounce(const CAnnounceMessage& request) = 0;
    virtual void OnRemoveGame(const CRemoveGameMessage& request) = 0;
    virtual void OnJoinGame(const CJoinGameMessage& request) = 0;
    virtual void OnLaunch(const CLaunchMessage& request) = 0;
    virtual void OnUpdateGame(const CUpdateGameMessage& request) = 0;
    virtual void OnUpdateGameStatus(const CUpdateGameStatusMessage& request) = 0;
    virtual void OnRequestUsersGames(const CRequestUsersGamesMessage& request) = 0;
    virtual void OnRequestStartOwn(const CRequestStartOwnMessage& request) = 0;
    virtual void OnRequestGame(const CRequestGameMessage& request) = 0;
    virtual void OnChangeOwner(const CChangeOwnerMessage& request) = 0;
};
void SetLobbyServerHooks(CLobbyServerHooks* hooks);
CLobbyServerHooks* GetLobbyServerHooks();

// Posts the answer to the session registered under the name (the request's source name); an answer
// with no such session is dropped.
void PostLobbyAnswer(const std::string& sessionName, CCommand* answer);

// ---- Handler roles of the client ----
// A screen that serves a role registers an object of the role's class under the role's fixed id
// (lobbytypes.h); an answer finds it with FindById and calls nothing when there is none.

class CLobbyLoginHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    virtual void OnLoginResult(int32_t result, uint32_t userId, int32_t kind) = 0;
};

class CLobbyChatHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    virtual void OnChatLine(const CChatRecord& line, bool notice) = 0;
};

class CLobbyChannelListHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    virtual void OnChannelList(const std::vector<CMetaServerChannel*>& channels) = 0;
    virtual void OnChannelJoined(const std::vector<std::string>& members, const std::string& channel) = 0;
    virtual void OnUserChange(const std::string& user, const std::string& channel, bool joined) = 0;
};

class CLobbyNoticesHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    virtual void OnNotConnected() = 0;
    virtual void OnMessageOfTheDay(const std::string& text) = 0;
};

class CLobbyUserListHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    virtual void OnUserList(const std::vector<CMetaServerUserInfo>& users) = 0;
    virtual void OnUserFound(const CMetaServerUserInfo& user) = 0;
};

class CLobbyGameListHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    // The announced games (a `gamelist` of kind 1); the records stay the message's.
    virtual void OnGameList(const std::vector<CMetaServerGame*>& games) = 0;
};

class CLobbyAnnouncedGameHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    // The server stored the game announced (`announcedone`): the client hosts it.
    virtual void OnGameAnnounced(const CMetaServerGame& game) = 0;
};

class CLobbyGameLaunchedHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    // The launch was stored (`gamelaunched`): the host's setup starts the game.
    virtual void OnGameLaunched() = 0;
};

class CLobbyOwnGamesHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    // The user's stored games or the live games it takes part in (`gamelist` of kind 0).
    virtual void OnOwnGames(const std::vector<CMetaServerGame*>& games) = 0;
    // A stored game to start again, with its data (`startown`).
    virtual void OnStartOwn(const CMetaServerGame& game) = 0;
};

class CLobbyLadderHandler : public CIdHolder {
public:
    using CIdHolder::CIdHolder;
    // The ladder's first users with their statistics (`alluserlist` of kind 1).
    virtual void OnLadder(const std::vector<CMetaServerUserInfo>& users) = 0;
    // A user with its ladder place (`finduserresponce` of kind 1).
    virtual void OnUserPlace(const CMetaServerUserInfo& user) = 0;
    // A user's games (`gamelist` of kind 2).
    virtual void OnUsersGames(const std::vector<CMetaServerGame*>& games) = 0;
    // A stored game with its data (`sendgame`).
    virtual void OnStoredGame(const CMetaServerGame& game) = 0;
};

// The holder registered under the id when it serves the role's class, else null.
template <class Handler>
Handler* FindLobbyHandler(const CId& id) {
    return dynamic_cast<Handler*>(FindById(id));
}
