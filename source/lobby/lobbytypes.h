// The lobby's shared constants: the fixed ids of the client's handler roles, the name of the lobby
// server's session, its port, the login result codes and the limits every lobby text is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/id.h"

class CMetaServerChannel;
class CMetaServerGame;
class CMetaServerUser;
class CMetaServerUserInfo;

// The fixed ids under which the client's screens register the objects that take the answers.
constexpr CId LOBBY_ROLE_CHAT(27, 28);
constexpr CId LOBBY_ROLE_CHANNEL_LIST(28, 29);
constexpr CId LOBBY_ROLE_GAME_LIST(28, 30);
constexpr CId LOBBY_ROLE_ANNOUNCED_GAME(28, 31);
constexpr CId LOBBY_ROLE_GAME_LAUNCHED(28, 32);
constexpr CId LOBBY_ROLE_USER_LIST(28, 33);
constexpr CId LOBBY_ROLE_NOTICES(28, 34);
constexpr CId LOBBY_ROLE_OWN_GAMES(28, 35);
constexpr CId LOBBY_ROLE_LADDER(28, 36);
// The lobby server application's own id (unique in the registry: no role uses it).
constexpr CId LOBBY_SERVER_APPLICATION_ID(28, 40);

// The registered name of the lobby server's session, and its default port.
constexpr const char* LOBBY_SERVER_SESSION_NAME = "METASESSION";
constexpr int32_t LOBBY_SERVER_PORT = 1640;

// Login result codes (the `loginresult` of a login answer).
enum ELoginResult : int32_t {
    LOGIN_LOOKUP_FAILED = 0,
    LOGIN_OK = 1,
    LOGIN_WRONG_PASSWORD = 2,
    LOGIN_UNKNOWN_USER = 3,
    LOGIN_BANNED = 5,
    LOGIN_ALREADY_LOGGED_IN = 6,
};

// User kinds (the `type` of a login answer and of a user record).
enum ELobbyUserKind : int32_t {
    LOBBY_USER_ORDINARY = 0,
    LOBBY_USER_MERIDON = 1,
    LOBBY_USER_ADMINISTRATOR = 2,
};

// What the server takes from a client: user and channel names of at most 32 printable bytes, password
// digests of exactly 32 lower-case hexadecimal characters, chat lines of at most 256 bytes.
constexpr size_t LOBBY_MAX_NAME_BYTES = 32;
constexpr size_t LOBBY_DIGEST_CHARS = 32;
constexpr size_t LOBBY_MAX_LINE_BYTES = 256;
// The channels a server keeps at most (those of its configuration and those the join command makes).
constexpr size_t LOBBY_MAX_CHANNELS = 256;

// What the server's game listings show for the password of a game with one, to every user but its
// creator: a client knows the game is locked, and sends the typed password in `joingame`, which the
// server compares with the game's own.
constexpr const char* LOBBY_HIDDEN_GAME_PASSWORD = "*";

// True for a name of 1 to 32 bytes, each printable (0x21..0x7E, the blank and the bytes from 0xA0).
bool IsAcceptableLobbyName(const std::string& name, bool allowEmpty = false);
// True for 32 lower-case hexadecimal characters.
bool IsLobbyDigest(const std::string& digest);
