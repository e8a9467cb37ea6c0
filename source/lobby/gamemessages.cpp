// The game messages: their declarations, constructors, stream forms and execution.
#include "source/lobby/gamemessages.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/lobbywire.h"

// Carries the lobby's game traffic: announcing, joining, launching, updating, listing and fetching
// games. Requests take credentials and pass through RunVerified to a server hook; answers go to
// the client handler found for a role. CopyLobbyGame gives a message its own record, adding the
// users one by one after the copy constructor, so a change in what that constructor carries must
// be matched there. Launch, update and status messages hold two numbers under the one identity
// key, told apart by order alone: the base's first, the game's second.
std::unique_ptr<CMetaServerGame> CopyLobbyGame(const CMetaServerGame& game) {
    auto copy = std::make_unique<CMetaServerGame>(game);
    for (const std::string& user : game.GetUsers()) copy->AddUser(user);
    return copy;
}

namespace {

// The game record of a message, as a block under the key; a message without one writes nothing.
template <auto Member>
struct SGameRecordField {
    using Message = recordfield::Class<Member>;
    static void Read(CParser& parser, Message& message) {
        // A fresh record is filled and then replaces whatever the message held, so keys absent
        // from the block keep the record's defaults and not older values.
        auto game = std::make_shared<CMetaServerGame>();
        parser.ReadObject(*game);
        message.*Member = std::move(game);
    }
    static void Write(CWriter& writer, int key, const Message& message) {
        if (message.*Member) writer.WriteObject(key, *(message.*Member));
    }
    static void Fill(Message& message, const CId&) {
        auto game = std::make_shared<CMetaServerGame>(3, 0x0100007Fu, 1638, "Sekigahara", "Taro", true, "",
                                                      CMetaServerDateTime{1600, 10, 21, 8, 0});
        game->SetIdentity(17);
        game->AddUser("Taro");
        message.*Member = std::move(game);
    }
};

// The member pointer is a template argument, so the message type follows from it and one helper
// serves the messages that hold a game record.
template <auto Member>
constexpr SRecordField GameRecordField(int32_t key) {
    return RecordCustom<SGameRecordField<Member>>(key, RECORD_FORM_BLOCK);
}

// The game's identity of a message that carries it under the base identity's key, after the base's own:
// true when the key was the game's and is read.
bool ReadGameIdentity(CParser& parser, int keyId, bool& baseRead, int32_t& identity) {
    if (keyId != TOKEN_IDENTITY) return false;
    // With identity 5 and then identity 17 in the stream, the first sets the flag and answers
    // false, so the caller gives 5 to the base; the second stores 17 as the game's. The flag
    // belongs to the message and is not cleared here. A stream with a single identity gives it to
    // the base and leaves the game's untouched.
    if (!baseRead) {
        baseRead = true;
        return false;
    }
    // The answer is true even if no number could be read, so the key is not offered to the base a
    // second time.
    parser.ReadInt(identity);
    return true;
}

// Executes a verified request on the server: its hook after VerifySender; nothing on a client.
template <class Request>
void RunVerified(const Request& request, void (CLobbyServerHooks::*hook)(const Request&)) {
    CLobbyServerHooks* hooks = GetLobbyServerHooks();
    // The hook is a member pointer typed on the request, so a message can only be paired with a
    // hook that takes its own class.
    if (hooks && request.VerifySender()) (hooks->*hook)(request);
}

}  // namespace

// ---- announce ----

const SCommandDeclaration& CAnnounceMessage::Declaration() {
    // The record is written first and the flag after it; a message without a record writes the
    // flag alone.
    static constexpr SRecordField FIELDS[] = {
        GameRecordField<&CAnnounceMessage::m_game>(TOKEN_GAME),
        RecordField<&CAnnounceMessage::m_announce>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_ANNOUNCE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// The record is copied, so later changes to the caller's game do not reach a message still waiting
// to be sent.
CAnnounceMessage::CAnnounceMessage(const CMetaServerGame& game, const std::string& user,
                                   const std::string& plainPassword, bool announce)
    : m_game(CopyLobbyGame(game)), m_announce(announce) {
    SetCredentials(user, plainPassword);
}

void CAnnounceMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnAnnounce); }

// ---- announcedone ----

const SCommandDeclaration& CAnnounceDoneMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {GameRecordField<&CAnnounceDoneMessage::m_game>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_ANNOUNCEDONE, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CAnnounceDoneMessage::CAnnounceDoneMessage(const CMetaServerGame& game, uint32_t address, uint16_t port)
    : m_game(CopyLobbyGame(game)) {
    SetRecipient(address, port);
}

void CAnnounceDoneMessage::Execute() {
    auto* handler = FindLobbyHandler<CLobbyAnnouncedGameHandler>(LOBBY_ROLE_ANNOUNCED_GAME);
    // A message read without a game block holds no record and is ignored, as it is when no handler
    // is registered.
    if (handler && m_game) handler->OnGameAnnounced(*m_game);
}

// ---- removegame ----

const SCommandDeclaration& CRemoveGameMessage::Declaration() {
    // Here the game key holds a string, the creator's name, and not a record as in an
    // announcement: the game is named by who created it.
    static constexpr SRecordField FIELDS[] = {RecordField<&CRemoveGameMessage::m_creator>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REMOVEGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CRemoveGameMessage::CRemoveGameMessage(const std::string& creator, const std::string& user,
                                       const std::string& plainPassword)
    : m_creator(creator) {
    SetCredentials(user, plainPassword);
}

void CRemoveGameMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnRemoveGame); }

// ---- joingame ----

const SCommandDeclaration& CJoinGameMessage::Declaration() {
    // The game key again holds the creator's name. The password is the game's own; the user's goes
    // to SetCredentials. The type key holds the join flag.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CJoinGameMessage::m_creator>(TOKEN_GAME),
        RecordField<&CJoinGameMessage::m_password>(TOKEN_PASSWORD),
        RecordField<&CJoinGameMessage::m_join>(TOKEN_TYPE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_JOINGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CJoinGameMessage::CJoinGameMessage(const std::string& creator, const std::string& user, bool join,
                                   const std::string& gamePassword, const std::string& plainPassword)
    : m_creator(creator), m_password(gamePassword), m_join(join) {
    SetCredentials(user, plainPassword);
}

void CJoinGameMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnJoinGame); }

// ---- launch and updategame ----

template <class Derived>
TStoredGameMessage<Derived>::TStoredGameMessage(int32_t identity, CByteBuffer* savedGame,
                                                const std::string& user, const std::string& plainPassword)
    : m_gameIdentity(identity) {
    // The base depends on the template parameter, so the call needs this-> to be found.
    this->SetCredentials(user, plainPassword);
    // Without a saved game the data stays absent, which is not the same as present but empty.
    if (!savedGame) return;
    // A failed compression leaves the data empty, present all the same.
    m_data.emplace();
    CompressBuffer(*savedGame, *m_data);
    // The message takes the buffer over: it must come from new, and the caller may not use it
    // afterwards. It is freed only once its content has been compressed into the message.
    delete savedGame;
}

template <class Derived>
void TStoredGameMessage<Derived>::WriteFields(CWriter& writer) const {
    // The base keys and the data, then the game's identity after the base's own.
    TDeclaredCommand<Derived, CMetaServerCommand>::WriteFields(writer);
    // The order matters to the reader: ReadGameIdentity gives the first identity to the base and
    // the second to the game, so writing this one earlier would swap the two.
    writer.WriteInt(TOKEN_IDENTITY, m_gameIdentity);
}

template <class Derived>
void TStoredGameMessage<Derived>::ReadField(CParser& parser, int keyId) {
    // Only the second identity is taken here; the first one, the data and other keys go on to the
    // declared base.
    if (!ReadGameIdentity(parser, keyId, m_baseIdentityRead, m_gameIdentity))
        TDeclaredCommand<Derived, CMetaServerCommand>::ReadField(parser, keyId);
}

// The template's bodies are in this source file, so the two message classes that use it are
// instantiated here. Another class derived from it needs a line of its own, or its constructor and
// stream methods will not link.
template class TStoredGameMessage<CLaunchMessage>;
template class TStoredGameMessage<CUpdateGameMessage>;

const SCommandDeclaration& CLaunchMessage::Declaration() {
    // The table names the data alone. The game's identity is left out because it shares its key
    // with the base's and is handled by TStoredGameMessage.
    static constexpr SRecordField FIELDS[] = {RecordField<&CLaunchMessage::m_data>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_LAUNCH, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CLaunchMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnLaunch); }

const SCommandDeclaration& CUpdateGameMessage::Declaration() {
    // Same form as the launch message: the compressed game under the game key, the identity
    // handled by the shared base. The two differ in their keyword and in the hook they reach.
    static constexpr SRecordField FIELDS[] = {RecordField<&CUpdateGameMessage::m_data>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_UPDATEGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CUpdateGameMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnUpdateGame); }

// ---- gamelaunched ----

const SCommandDeclaration& CGameLaunchedMessage::Declaration() {
    // There is no field table: the message says all it has to say by arriving.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_GAMELAUNCHED, SENDER_ANYONE, COMMAND_RECORDED);
    return DECLARATION;
}

CGameLaunchedMessage::CGameLaunchedMessage(uint32_t address, uint16_t port) { SetRecipient(address, port); }

void CGameLaunchedMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyGameLaunchedHandler>(LOBBY_ROLE_GAME_LAUNCHED))
        handler->OnGameLaunched();
}

// ---- updategamestatus ----

struct CUpdateGameStatusMessage::SUsersField {
    static void Read(CParser& parser, CUpdateGameStatusMessage& message) {
        parser.ReadStringList(message.m_users);
    }
    static void Write(CWriter& writer, int key, const CUpdateGameStatusMessage& message) {
        // The names go out through the same helper whether called from here or from WriteFields
        // below.
        WriteLobbyStringList(writer, key, message.m_users);
    }
    static void Fill(CUpdateGameStatusMessage& message, const CId&) { message.m_users = {"Taro", "Hanako"}; }
};

const SCommandDeclaration& CUpdateGameStatusMessage::Declaration() {
    // Used for reading these keys, while WriteFields below spells the order out by hand. A new
    // field therefore has to be added in both places, or it will be read but not written.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CUpdateGameStatusMessage::m_status>(TOKEN_STATUS).Within(0, 9),
        RecordField<&CUpdateGameStatusMessage::m_winner>(TOKEN_WINNER),
        RecordCustom<SUsersField>(TOKEN_USERSLIST, RECORD_FORM_BLOCK),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_UPDATEGAMESTATUS, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

// The drawers become the message's user list. The identity is the game's, not the one the base
// carries.
CUpdateGameStatusMessage::CUpdateGameStatusMessage(int32_t identity, int32_t status,
                                                   const std::string& winner,
                                                   const std::vector<std::string>& drawers,
                                                   const std::string& user, const std::string& plainPassword)
    : m_status(status), m_gameIdentity(identity), m_winner(winner), m_users(drawers) {
    SetCredentials(user, plainPassword);
}

void CUpdateGameStatusMessage::WriteFields(CWriter& writer) const {
    // status, identity (after the base's own), winner, userslist.
    CMetaServerCommand::WriteFields(writer);
    writer.WriteInt(TOKEN_STATUS, m_status);
    writer.WriteInt(TOKEN_IDENTITY, m_gameIdentity);
    writer.WriteString(TOKEN_WINNER, m_winner);
    WriteLobbyStringList(writer, TOKEN_USERSLIST, m_users);
}

void CUpdateGameStatusMessage::ReadField(CParser& parser, int keyId) {
    // The first identity falls through to the base and the second is the game's, matching the
    // order WriteFields uses.
    if (!ReadGameIdentity(parser, keyId, m_baseIdentityRead, m_gameIdentity))
        TDeclaredCommand::ReadField(parser, keyId);
}

void CUpdateGameStatusMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnUpdateGameStatus); }

// ---- gamelist ----

struct CGameListMessage::SGamesField {
    static void Read(CParser& parser, CGameListMessage& message) {
        ReadLobbyRecordList(parser, [&message]() -> CPersistent& {
            // The empty record is stored first and filled through the returned reference, which
            // stays good while the list grows because the list holds pointers.
            message.m_games.push_back(std::make_shared<CMetaServerGame>());
            return *message.m_games.back();
        });
    }
    static void Write(CWriter& writer, int key, const CGameListMessage& message) {
        // No games means no key, so the receiver's list simply stays empty; the kind is a separate
        // field and still tells it which list that is.
        if (message.m_games.empty()) return;
        writer.WriteKey(key);
        writer.BeginBlock();
        for (const LobbyGamePtr& game : message.m_games) writer.WriteObject(TOKEN_GAME, *game);
        writer.EndBlock();
    }
    static void Fill(CGameListMessage& message, const CId&) {
        message.m_games.push_back(std::make_shared<CMetaServerGame>(
            1, 0x0200007Fu, 1638, "Nagashino", "Hanako", false, "", CMetaServerDateTime{1575, 6, 28, 6, 0}));
    }
};

const SCommandDeclaration& CGameListMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordCustom<SGamesField>(TOKEN_GAMELIST, RECORD_FORM_BLOCK),
        RecordField<&CGameListMessage::m_kind>(TOKEN_TYPE).Within(0, 9),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_GAMELIST, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CGameListMessage::CGameListMessage(uint32_t address, uint16_t port,
                                   const std::vector<CMetaServerGame*>& games, int32_t kind)
    : m_kind(kind) {
    SetRecipient(address, port);
    // The records are copied and the caller keeps its own. The pointers are dereferenced without a
    // test, so none may be null.
    for (const CMetaServerGame* game : games) m_games.push_back(CopyLobbyGame(*game));
}

CGameListMessage::CGameListMessage(uint32_t address, uint16_t port,
                                   std::vector<std::unique_ptr<CMetaServerGame>> games, int32_t kind)
    : m_kind(kind) {
    SetRecipient(address, port);
    // Here the records are taken over instead of copied: each unique pointer turns into a shared
    // one and the caller's is left empty.
    for (auto& game : games) m_games.push_back(std::move(game));
}

// Plain pointers into the message's records, in list order. They do not keep the games alive, so a
// handler must copy what it needs after the message is gone.
std::vector<CMetaServerGame*> CGameListMessage::GetGames() const {
    std::vector<CMetaServerGame*> games;
    for (const LobbyGamePtr& game : m_games) games.push_back(game.get());
    return games;
}

void CGameListMessage::Execute() {
    // One message serves three lists, and the kind alone decides which role's handler receives the
    // games. The handler is called for an empty list too.
    switch (m_kind) {
        case LOBBY_GAMES_OWN:
            if (auto* handler = FindLobbyHandler<CLobbyOwnGamesHandler>(LOBBY_ROLE_OWN_GAMES))
                handler->OnOwnGames(GetGames());
            return;
        case LOBBY_GAMES_LISTED:
            if (auto* handler = FindLobbyHandler<CLobbyGameListHandler>(LOBBY_ROLE_GAME_LIST))
                handler->OnGameList(GetGames());
            return;
        case LOBBY_GAMES_LADDER:
            if (auto* handler = FindLobbyHandler<CLobbyLadderHandler>(LOBBY_ROLE_LADDER))
                handler->OnUsersGames(GetGames());
            return;
        // The field allows 0 to 9, more numbers than there are kinds here, so a number in range
        // can still match none of them; such a list is ignored.
        default:
            return;
    }
}

// ---- requestusersgames ----

const SCommandDeclaration& CRequestUsersGamesMessage::Declaration() {
    // This is the user whose games are asked for. The one asking is named by the credentials, and
    // the two may differ.
    static constexpr SRecordField FIELDS[] = {RecordField<&CRequestUsersGamesMessage::m_user>(TOKEN_USER)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REQUESTUSERSGAMES, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CRequestUsersGamesMessage::CRequestUsersGamesMessage(const std::string& ofUser, const std::string& user,
                                                     const std::string& plainPassword)
    : m_user(ofUser) {
    SetCredentials(user, plainPassword);
}

void CRequestUsersGamesMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnRequestUsersGames); }

// ---- requeststartown and requestgame ----

const SCommandDeclaration& CRequestStartOwnMessage::Declaration() {
    static constexpr SRecordField FIELDS[] = {GameRecordField<&CRequestStartOwnMessage::m_game>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REQUESTSTARTOWN, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CRequestStartOwnMessage::CRequestStartOwnMessage(const CMetaServerGame& game, const std::string& user,
                                                 const std::string& plainPassword) {
    // The request keeps its own copy, users included, so the caller's game may change or go away
    // before it is sent.
    m_game = CopyLobbyGame(game);
    SetCredentials(user, plainPassword);
}

void CRequestStartOwnMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnRequestStartOwn); }

const SCommandDeclaration& CRequestGameMessage::Declaration() {
    // The request sends a game record and not just a number, the same form as the request to start
    // an own game; the keyword and the hook set them apart.
    static constexpr SRecordField FIELDS[] = {GameRecordField<&CRequestGameMessage::m_game>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_REQUESTGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CRequestGameMessage::CRequestGameMessage(const CMetaServerGame& game, const std::string& user,
                                         const std::string& plainPassword) {
    m_game = CopyLobbyGame(game);
    SetCredentials(user, plainPassword);
}

void CRequestGameMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnRequestGame); }

// ---- startown and sendgame ----

const SCommandDeclaration& CStartOwnMessage::Declaration() {
    // The answer brings a game record under the same key as the request, and goes to the handler
    // that also receives the list of own games.
    static constexpr SRecordField FIELDS[] = {GameRecordField<&CStartOwnMessage::m_game>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_STARTOWN, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CStartOwnMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyOwnGamesHandler>(LOBBY_ROLE_OWN_GAMES))
        handler->OnStartOwn(*m_game);
}

const SCommandDeclaration& CSendGameMessage::Declaration() {
    // Same form as the message above, but for the ladder role's handler, which also receives the
    // games of a chosen user.
    static constexpr SRecordField FIELDS[] = {GameRecordField<&CSendGameMessage::m_game>(TOKEN_GAME)};
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SENDGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

void CSendGameMessage::Execute() {
    if (auto* handler = FindLobbyHandler<CLobbyLadderHandler>(LOBBY_ROLE_LADDER))
        handler->OnStoredGame(*m_game);
}

// ---- changeowner ----

const SCommandDeclaration& CChangeOwnerMessage::Declaration() {
    // The game key holds a number here, the game's identity: no record as in an announcement and
    // no creator's name as in a join request. Having a key of its own, it needs none of the
    // counting that ReadGameIdentity does.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChangeOwnerMessage::m_newOwner>(TOKEN_NEWOWNER),
        RecordField<&CChangeOwnerMessage::m_game>(TOKEN_GAME),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHANGEOWNER, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

CChangeOwnerMessage::CChangeOwnerMessage(uint32_t identity, const std::string& newOwner,
                                         const std::string& user, const std::string& plainPassword)
    : m_newOwner(newOwner), m_game(identity) {
    // The credentials are those of the user who asks for the change; the new owner is only named
    // and signs nothing.
    SetCredentials(user, plainPassword);
}

void CChangeOwnerMessage::Execute() { RunVerified(*this, &CLobbyServerHooks::OnChangeOwner); }
