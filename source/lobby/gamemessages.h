// The lobby's game messages: announcing, withdrawing, joining and launching a game, the running game's
// data and outcome, the lists of games and the stored games fetched again, and handing a game to
// another owner. Requests are verified (CMetaServerCommand); answers are plain (CLobbyAnswer).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/lobby/metaservercommand.h"
#include "source/lobby/metaserverrecords.h"

// A game record shared by a message and its copies (a copy refers to the same record).
using LobbyGamePtr = std::shared_ptr<CMetaServerGame>;

// A full copy of a game record, its users included (the record's own copy starts without them).
std::unique_ptr<CMetaServerGame> CopyLobbyGame(const CMetaServerGame& game);

// The largest saved game a `launch` or `updategame` may carry, compressed and uncompressed.
constexpr size_t LOBBY_MAX_STORED_GAME_BYTES = 8u << 20;

// `announce` (C→S): a game to announce (type true, as the lobby client sends it) or only to enter in
// the server's table (type false).
class CAnnounceMessage : public TDeclaredCommand<CAnnounceMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CAnnounceMessage() = default;
    // The message carries a copy of the record.
    CAnnounceMessage(const CMetaServerGame& game, const std::string& user, const std::string& plainPassword,
                     bool announce = true);
    void Execute() override;
    // Null when the message carried no game.
    CMetaServerGame* GetGame() const { return m_game.get(); }
    bool IsAnnouncement() const { return m_announce; }

private:
    LobbyGamePtr m_game;
    bool m_announce = true;
};

// `announcedone` (S→C): the game as the server stored it, with its identity, date, address and port.
class CAnnounceDoneMessage : public TDeclaredCommand<CAnnounceDoneMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CAnnounceDoneMessage() = default;
    // The message carries a copy of the record.
    CAnnounceDoneMessage(const CMetaServerGame& game, uint32_t address, uint16_t port);
    void Execute() override;
    CMetaServerGame* GetGame() const { return m_game.get(); }

private:
    LobbyGamePtr m_game;
};

// `removegame` (C→S): the creator's game is withdrawn.
class CRemoveGameMessage : public TDeclaredCommand<CRemoveGameMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRemoveGameMessage() = default;
    CRemoveGameMessage(const std::string& creator, const std::string& user, const std::string& plainPassword);
    void Execute() override;
    const std::string& GetCreator() const { return m_creator; }

private:
    std::string m_creator;
};

// `joingame` (C→S): the sender joins (true) or leaves (false) the creator's game, with the game
// password as typed; the server compares it with the game's.
class CJoinGameMessage : public TDeclaredCommand<CJoinGameMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CJoinGameMessage() = default;
    CJoinGameMessage(const std::string& creator, const std::string& user, bool join,
                     const std::string& gamePassword, const std::string& plainPassword);
    void Execute() override;
    const std::string& GetCreator() const { return m_creator; }
    const std::string& GetGamePassword() const { return m_password; }
    bool IsJoin() const { return m_join; }

private:
    std::string m_creator;
    std::string m_password;
    bool m_join = true;
};

// The base of `launch` and `updategame`: a game's identity and its saved data (bzip2-compressed; absent
// when the message carries none). The identity travels under the key of the command base's identity,
// after it: the first `identity` read is the base's, a later one the game's.
template <class Derived>
class TStoredGameMessage : public TDeclaredCommand<Derived, CMetaServerCommand> {
public:
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    int32_t GetGameIdentity() const { return m_gameIdentity; }
    // The compressed data; null when the message carries none.
    const CByteBuffer* GetData() const { return m_data ? &*m_data : nullptr; }
    // True when the message carried a saved game that is no Base64 text (then it carries no data).
    bool HasMalformedData() const { return m_malformedData; }

protected:
    TStoredGameMessage() = default;
    // Compresses the saved game (taking it over and deleting it) when one is given.
    TStoredGameMessage(int32_t identity, CByteBuffer* savedGame, const std::string& user,
                       const std::string& plainPassword);
    TStoredGameMessage(const TStoredGameMessage&) = default;

    struct SDataField;
    std::optional<CByteBuffer> m_data;
    int32_t m_gameIdentity = 0;
    bool m_baseIdentityRead = false;
    bool m_malformedData = false;
};

// `launch` (C→S): the creator starts the game; the server stores its data and counts the launch.
class CLaunchMessage : public TStoredGameMessage<CLaunchMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CLaunchMessage() = default;
    CLaunchMessage(int32_t identity, CByteBuffer* savedGame, const std::string& user,
                   const std::string& plainPassword)
        : TStoredGameMessage(identity, savedGame, user, plainPassword) {}
    void Execute() override;
};

// `updategame` (C→S): the running game's data stored again under its identity.
class CUpdateGameMessage : public TStoredGameMessage<CUpdateGameMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CUpdateGameMessage() = default;
    CUpdateGameMessage(int32_t identity, CByteBuffer* savedGame, const std::string& user,
                       const std::string& plainPassword)
        : TStoredGameMessage(identity, savedGame, user, plainPassword) {}
    void Execute() override;
};

// `gamelaunched` (S→C): the launch was stored; the host's setup starts the game.
class CGameLaunchedMessage : public TDeclaredCommand<CGameLaunchedMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CGameLaunchedMessage() = default;
    CGameLaunchedMessage(uint32_t address, uint16_t port);
    void Execute() override;
};

// `updategamestatus` (C→S): a game's new status code, its winner and the players who drew.
class CUpdateGameStatusMessage : public TDeclaredCommand<CUpdateGameStatusMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CUpdateGameStatusMessage() = default;
    CUpdateGameStatusMessage(int32_t identity, int32_t status, const std::string& winner,
                             const std::vector<std::string>& drawers, const std::string& user,
                             const std::string& plainPassword);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetStatus() const { return m_status; }
    int32_t GetGameIdentity() const { return m_gameIdentity; }
    const std::string& GetWinner() const { return m_winner; }
    const std::vector<std::string>& GetUsers() const { return m_users; }

private:
    struct SUsersField;
    int32_t m_status = 0;
    int32_t m_gameIdentity = 0;
    bool m_baseIdentityRead = false;
    std::string m_winner;
    std::vector<std::string> m_users;
};

// Which client role a `gamelist` goes to.
enum ELobbyGameListKind : int32_t {
    LOBBY_GAMES_OWN = 0,
    LOBBY_GAMES_LISTED = 1,
    LOBBY_GAMES_LADDER = 2,
};

// `gamelist` (S→C): game records for the own games (0), the game list (1) or the ladder and statistics
// role (2). The records are the message's and its copies' (shared, never changed after building).
class CGameListMessage : public TDeclaredCommand<CGameListMessage, CLobbyAnswer> {
public:
    static const SCommandDeclaration& Declaration();
    CGameListMessage() = default;
    // Copies of the records (the server's live games stay the server's).
    CGameListMessage(uint32_t address, uint16_t port, const std::vector<CMetaServerGame*>& games,
                     int32_t kind);
    // Takes the records over.
    CGameListMessage(uint32_t address, uint16_t port, std::vector<std::unique_ptr<CMetaServerGame>> games,
                     int32_t kind);
    void Execute() override;
    std::vector<CMetaServerGame*> GetGames() const;
    int32_t GetKind() const { return m_kind; }

private:
    struct SGamesField;
    std::vector<LobbyGamePtr> m_games;
    int32_t m_kind = LOBBY_GAMES_LISTED;
};

// `requestusersgames` (C→S): the games created by the named user, answered as a ladder role list.
class CRequestUsersGamesMessage : public TDeclaredCommand<CRequestUsersGamesMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRequestUsersGamesMessage() = default;
    CRequestUsersGamesMessage(const std::string& ofUser, const std::string& user,
                              const std::string& plainPassword);
    void Execute() override;
    const std::string& GetUser() const { return m_user; }

private:
    std::string m_user;
};

// The base of `requeststartown` and `requestgame`: a game record whose identity names a stored game.
template <class Derived>
class TStoredGameRequest : public TDeclaredCommand<Derived, CMetaServerCommand> {
public:
    const CMetaServerGame& GetGame() const { return *m_game; }

protected:
    TStoredGameRequest() : m_game(std::make_shared<CMetaServerGame>()) {}
    TStoredGameRequest(const TStoredGameRequest&) = default;

    LobbyGamePtr m_game;
};

// `requeststartown` (C→S): the creator's stored game to start again, answered by `startown`.
class CRequestStartOwnMessage : public TStoredGameRequest<CRequestStartOwnMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CRequestStartOwnMessage() = default;
    CRequestStartOwnMessage(const CMetaServerGame& game, const std::string& user,
                            const std::string& plainPassword);
    void Execute() override;
};

// `requestgame` (C→S): a player's stored game, answered by `sendgame`.
class CRequestGameMessage : public TStoredGameRequest<CRequestGameMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CRequestGameMessage() = default;
    CRequestGameMessage(const CMetaServerGame& game, const std::string& user,
                        const std::string& plainPassword);
    void Execute() override;
};

// The base of `startown` and `sendgame`: a game record with the stored data.
template <class Derived>
class TStoredGameAnswer : public TDeclaredCommand<Derived, CLobbyAnswer> {
public:
    const CMetaServerGame& GetGame() const { return *m_game; }

protected:
    TStoredGameAnswer() : m_game(std::make_shared<CMetaServerGame>()) {}
    // The message carries a copy of the record.
    TStoredGameAnswer(const CMetaServerGame& game, uint32_t address, uint16_t port)
        : m_game(CopyLobbyGame(game)) {
        this->SetRecipient(address, port);
    }
    TStoredGameAnswer(const TStoredGameAnswer&) = default;

    LobbyGamePtr m_game;
};

// `startown` (S→C): the stored game to start, to the own games role.
class CStartOwnMessage : public TStoredGameAnswer<CStartOwnMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CStartOwnMessage() = default;
    CStartOwnMessage(const CMetaServerGame& game, uint32_t address, uint16_t port)
        : TStoredGameAnswer(game, address, port) {}
    void Execute() override;
};

// `sendgame` (S→C): a stored game, to the ladder and statistics role.
class CSendGameMessage : public TStoredGameAnswer<CSendGameMessage> {
public:
    static const SCommandDeclaration& Declaration();
    CSendGameMessage() = default;
    CSendGameMessage(const CMetaServerGame& game, uint32_t address, uint16_t port)
        : TStoredGameAnswer(game, address, port) {}
    void Execute() override;
};

// `changeowner` (C→S): the game of the identity gets the new owner as its creator.
class CChangeOwnerMessage : public TDeclaredCommand<CChangeOwnerMessage, CMetaServerCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CChangeOwnerMessage() = default;
    CChangeOwnerMessage(uint32_t identity, const std::string& newOwner, const std::string& user,
                        const std::string& plainPassword);
    void Execute() override;
    const std::string& GetNewOwner() const { return m_newOwner; }
    uint32_t GetGameIdentity() const { return m_game; }

private:
    std::string m_newOwner;
    uint32_t m_game = 0;
};
