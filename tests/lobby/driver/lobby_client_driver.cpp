// lobby_client_driver: a lobby client for the end-to-end tests. It joins the lobby server at
// server=ADDRESS port=N (from its own address when BRENNAGARD_NET_BIND is set), then runs its steps in
// order and prints one line for every answer the server sends:
//   login:NAME:PASSWORD        a login, waiting for its answer
//   loginas:NAME:DIGEST        a login with the digest as given (for malformed digests)
//   as:NAME:PASSWORD           the credentials later requests carry (login sets them too)
//   number:N                   the user number later requests carry (the login's by default)
//   keepalive  channels  logout
//   join:CHANNEL[:PASSWORD]    joinchannel with the number the login gave (number:N overrides it)
//   say:TEXT                   a chat line
//   flood:N                    N keepalives at once
//   big:N                      a user list of N records (a packet above the server's 16 KiB at 500)
//   wait:TEXT                  until a printed line holds TEXT (at most 10 s)
//   sleep:MS
// The game requests (ID is a game's identity, or "last" for the one the last announcedone gave):
//   announce:NAME[:PASSWORD]   a ladder game of the user's      forge:CREATOR:NAME  one naming another
//   enter:NAME                 announce with type false         removegame:CREATOR
//   joingame:CREATOR[:PASSWORD]  leavegame:CREATOR
//   launch:ID[:BYTES]          with BYTES bytes of saved game   bomb:ID  a saved game unpacking to 9 MiB
//   rawlaunch:ID:TEXT          a launch whose saved game is TEXT as written (not Base64, say)
//   update:ID:BYTES            status:ID:CODE[:WINNER[:DRAWER,DRAWER...]]
//   changeowner:ID:NAME        startown:ID   fetch:ID (requestgame)   usersgames:NAME
//   finduser:NAME:KIND         ban:NAME   unban:NAME   list:KIND (a request of that kind)
//   poll:KIND:TEXT             the request of KIND every 300 ms until a printed line holds TEXT (30 s)
// It exits 0 when every wait was met, 2 when one timed out, 1 when it could not join.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/metaserverchannel.h"

namespace {

std::vector<std::string> g_printed;

void Print(const std::string& line) {
    g_printed.push_back(line);
    std::cout << line << std::endl;
}

// Bytes above 0x7E shown as \xHH, so that the test reads them back whatever the terminal.
std::string Shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            static const char HEX[] = "0123456789ABCDEF";
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    return out;
}

struct SLogin : CLobbyLoginHandler {
    SLogin() : CLobbyLoginHandler(CId(28, 60)) {}
    void OnLoginResult(int32_t result, uint32_t userId, int32_t kind) override {
        number = userId;
        Print("loginresponce result=" + std::to_string(result) + " user=" + std::to_string(userId) +
              " kind=" + std::to_string(kind));
    }
    uint32_t number = 0;
};

struct SChat : CLobbyChatHandler {
    SChat() : CLobbyChatHandler(LOBBY_ROLE_CHAT) {}
    void OnChatLine(const CChatRecord& line, bool notice) override {
        Print(std::string("distributechat notice=") + (notice ? "yes" : "no") +
              " text=" + Shown(line.GetMessage()));
    }
};

struct SChannels : CLobbyChannelListHandler {
    SChannels() : CLobbyChannelListHandler(LOBBY_ROLE_CHANNEL_LIST) {}
    void OnChannelList(const std::vector<CMetaServerChannel*>& channels) override {
        std::string line = "channellistreply";
        for (const CMetaServerChannel* channel : channels)
            line += " " + Shown(channel->GetName()) + ":" + std::to_string(channel->GetType()) + ":" +
                    Shown(channel->GetPassword());
        Print(line);
    }
    void OnChannelJoined(const std::vector<std::string>& members, const std::string& channel) override {
        std::string line = "channeluserlist channel=" + Shown(channel) + " members=";
        for (size_t i = 0; i < members.size(); ++i) line += (i ? "," : "") + Shown(members[i]);
        Print(line);
    }
    void OnUserChange(const std::string& user, const std::string& channel, bool joined) override {
        Print("chatuserschange user=" + Shown(user) + " joined=" + (joined ? "yes" : "no") +
              " channel=" + Shown(channel));
    }
};

struct SNotices : CLobbyNoticesHandler {
    SNotices() : CLobbyNoticesHandler(LOBBY_ROLE_NOTICES) {}
    void OnNotConnected() override { Print("notconnected"); }
    void OnMessageOfTheDay(const std::string& text) override {
        Print("motd " + Shown(text.substr(0, text.find('\n'))));
    }
};

std::string GamesText(const std::vector<CMetaServerGame*>& games) {
    std::string text;
    for (size_t i = 0; i < games.size(); ++i) {
        const CMetaServerGame& game = *games[i];
        text += (i ? ";" : "") + Shown(game.GetCreator()) + ":" + std::to_string(game.GetIdentity()) + ":" +
                std::to_string(game.GetStatus()) + ":" + Shown(game.GetPassword()) + ":" +
                std::to_string(game.GetUsers().size());
    }
    return text;
}

std::string UsersText(const std::vector<CMetaServerUserInfo>& users) {
    std::string text;
    for (size_t i = 0; i < users.size(); ++i)
        text += (i ? "," : "") + Shown(users[i].GetName()) + ":" + std::to_string(users[i].GetScore());
    return text;
}

std::string UserText(const CMetaServerUserInfo& user) {
    return "name=" + Shown(user.GetName()) + " status=" + std::to_string(user.GetStatus()) +
           " score=" + std::to_string(user.GetScore());
}

size_t DataSize(const CMetaServerGame& game) { return game.GetData() ? game.GetData()->GetSize() : 0; }

int32_t g_lastIdentity = 0;
// A poll that never saw its line.
bool g_failed = false;

struct SAnnounced : CLobbyAnnouncedGameHandler {
    SAnnounced() : CLobbyAnnouncedGameHandler(LOBBY_ROLE_ANNOUNCED_GAME) {}
    void OnGameAnnounced(const CMetaServerGame& game) override {
        g_lastIdentity = game.GetIdentity();
        Print("announcedone id=" + std::to_string(game.GetIdentity()) +
              " creator=" + Shown(game.GetCreator()) + " port=" + std::to_string(game.GetPort()));
    }
};

struct SLaunched : CLobbyGameLaunchedHandler {
    SLaunched() : CLobbyGameLaunchedHandler(LOBBY_ROLE_GAME_LAUNCHED) {}
    void OnGameLaunched() override { Print("gamelaunched"); }
};

struct SGameList : CLobbyGameListHandler {
    SGameList() : CLobbyGameListHandler(LOBBY_ROLE_GAME_LIST) {}
    void OnGameList(const std::vector<CMetaServerGame*>& games) override {
        Print("gamelist kind=1 games=" + GamesText(games));
    }
};

struct SOwnGames : CLobbyOwnGamesHandler {
    SOwnGames() : CLobbyOwnGamesHandler(LOBBY_ROLE_OWN_GAMES) {}
    void OnOwnGames(const std::vector<CMetaServerGame*>& games) override {
        Print("gamelist kind=0 games=" + GamesText(games));
    }
    void OnStartOwn(const CMetaServerGame& game) override {
        Print("startown id=" + std::to_string(game.GetIdentity()) +
              " data=" + std::to_string(DataSize(game)));
    }
};

struct SLadder : CLobbyLadderHandler {
    SLadder() : CLobbyLadderHandler(LOBBY_ROLE_LADDER) {}
    void OnLadder(const std::vector<CMetaServerUserInfo>& users) override {
        Print("alluserlist kind=1 users=" + UsersText(users));
    }
    void OnUserPlace(const CMetaServerUserInfo& user) override {
        Print("finduserresponce kind=1 " + UserText(user));
    }
    void OnUsersGames(const std::vector<CMetaServerGame*>& games) override {
        Print("gamelist kind=2 games=" + GamesText(games));
    }
    void OnStoredGame(const CMetaServerGame& game) override {
        Print("sendgame id=" + std::to_string(game.GetIdentity()) +
              " data=" + std::to_string(DataSize(game)));
    }
};

struct SUsers : CLobbyUserListHandler {
    SUsers() : CLobbyUserListHandler(LOBBY_ROLE_USER_LIST) {}
    void OnUserList(const std::vector<CMetaServerUserInfo>& users) override {
        Print("alluserlist kind=0 users=" + UsersText(users));
    }
    void OnUserFound(const CMetaServerUserInfo& user) override {
        Print("finduserresponce kind=0 " + UserText(user));
    }
};

// A launch whose saved game is written as the text given, Base64 or not.
class CRawLaunchMessage : public CLaunchMessage {
public:
    CRawLaunchMessage(int32_t identity, const std::string& text, const std::string& user,
                      const std::string& password)
        : CLaunchMessage(identity, nullptr, user, password), m_text(text) {}
    void WriteFields(CWriter& writer) const override {
        CMetaServerCommand::WriteFields(writer);
        writer.WriteKey(TOKEN_GAME);
        writer.BeginBlock();
        writer.WriteIndent();
        writer.WriteQuotedString(m_text);
        writer.EndBlock();
        writer.WriteInt(TOKEN_IDENTITY, GetGameIdentity());
    }
    CCommand* Clone(const std::string&) const override { return new CRawLaunchMessage(*this); }

private:
    std::string m_text;
};

// A message parsed from its text form (the fields a constructor does not take).
template <class Message>
Message* Parsed(const std::string& text) {
    CParser parser(
        new CTextLexer(new CMemoryFile(new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end())), false,
                                       CFile::MODE_TEXT, true),
                       true),
        "LOBBYCLIENT", true);
    auto* message = new Message();
    if (parser.Next()) parser.ReadObject(*message);
    return message;
}

std::vector<std::string> Split(const std::string& text, size_t parts) {
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() + 1 < parts) {
        const size_t colon = text.find(':', start);
        if (colon == std::string::npos) break;
        out.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// The game steps; false for a step of another verb.
template <class Frame, class Wait>
bool RunGameStep(CSession& session, const std::string& step, const std::string& user,
                 const std::string& password, Frame& frame, Wait& waitFor) {
    const std::vector<std::string> parts = Split(step, 5);
    const std::string& verb = parts[0];
    auto part = [&parts](size_t index) { return index < parts.size() ? parts[index] : std::string(); };
    auto identity = [&part](size_t index) {
        return part(index) == "last" ? g_lastIdentity : std::atoi(part(index).c_str());
    };
    auto game = [](const std::string& name, const std::string& creator, const std::string& password) {
        return CMetaServerGame(1, 0, 0, name, creator, true, password, CMetaServerDateTime());
    };
    auto savedGame = [](size_t bytes) { return new CByteBuffer(std::vector<uint8_t>(bytes, 'k')); };
    if (verb == "announce") {
        session.PostCommand(new CAnnounceMessage(game(part(1), user, part(2)), user, password));
    } else if (verb == "forge") {
        session.PostCommand(new CAnnounceMessage(game(part(2), part(1), ""), user, password));
    } else if (verb == "enter") {
        session.PostCommand(new CAnnounceMessage(game(part(1), user, ""), user, password, false));
    } else if (verb == "removegame") {
        session.PostCommand(new CRemoveGameMessage(part(1), user, password));
    } else if (verb == "joingame" || verb == "leavegame") {
        session.PostCommand(new CJoinGameMessage(part(1), user, verb == "joingame", part(2), password));
    } else if (verb == "launch") {
        CByteBuffer* data = part(2).empty() ? nullptr : savedGame(std::strtoul(part(2).c_str(), nullptr, 10));
        session.PostCommand(new CLaunchMessage(identity(1), data, user, password));
    } else if (verb == "bomb") {
        session.PostCommand(new CLaunchMessage(
            identity(1), new CByteBuffer(std::vector<uint8_t>(9u << 20, 0)), user, password));
    } else if (verb == "rawlaunch") {
        session.PostCommand(
            new CRawLaunchMessage(identity(1), step.substr(step.find(':', 10) + 1), user, password));
    } else if (verb == "update") {
        session.PostCommand(new CUpdateGameMessage(
            identity(1), savedGame(std::strtoul(part(2).c_str(), nullptr, 10)), user, password));
    } else if (verb == "status") {
        std::vector<std::string> drawers;
        for (std::string rest = part(4); !rest.empty();) {
            const size_t comma = rest.find(',');
            drawers.push_back(rest.substr(0, comma));
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        }
        session.PostCommand(new CUpdateGameStatusMessage(identity(1), std::atoi(part(2).c_str()), part(3),
                                                         drawers, user, password));
    } else if (verb == "changeowner") {
        session.PostCommand(
            new CChangeOwnerMessage(static_cast<uint32_t>(identity(1)), part(2), user, password));
    } else if (verb == "startown" || verb == "fetch") {
        CMetaServerGame stored = game("", user, "");
        stored.SetIdentity(identity(1));
        if (verb == "startown") {
            session.PostCommand(new CRequestStartOwnMessage(stored, user, password));
        } else {
            session.PostCommand(new CRequestGameMessage(stored, user, password));
        }
    } else if (verb == "usersgames") {
        session.PostCommand(new CRequestUsersGamesMessage(part(1), user, password));
    } else if (verb == "finduser") {
        auto* request =
            Parsed<CFindUserMessage>("finduser={ user=\"" + part(1) + "\" type=" + part(2) + " }");
        request->SetCredentials(user, password);
        session.PostCommand(request);
    } else if (verb == "ban" || verb == "unban") {
        session.PostCommand(Parsed<CBanUserMessage>("banuser={ user=\"" + part(1) +
                                                    "\" type=" + (verb == "ban" ? "yes" : "no") + " }"));
    } else if (verb == "list") {
        session.PostCommand(new CRequestMessage(std::atoi(part(1).c_str()), user, password));
    } else if (verb == "poll") {
        const std::string text = step.substr(step.find(':', 5) + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            session.PostCommand(new CRequestMessage(std::atoi(part(1).c_str()), user, password));
            for (int i = 0; i < 60; ++i) frame();
            for (const std::string& line : g_printed) {
                if (line.find(text) == std::string::npos) continue;
                waitFor(text);
                return true;
            }
        }
        std::cerr << "lobby_client_driver: no line with \"" << text << "\"" << std::endl;
        g_failed = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "127.0.0.1";
    int port = LOBBY_SERVER_PORT;
    std::vector<std::string> steps;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("server=", 0) == 0) {
            server = argument.substr(7);
        } else if (argument.rfind("port=", 0) == 0) {
            port = std::atoi(argument.c_str() + 5);
        } else {
            steps.push_back(argument);
        }
    }
    InitIdRegistry(1, 0);
    RegisterNetworkEndpoints();
    RegisterLobbyMessages();
    SLogin login;
    SChat chat;
    SChannels channels;
    SNotices notices;
    SAnnounced announced;
    SLaunched launched;
    SGameList gameList;
    SOwnGames ownGames;
    SLadder ladder;
    SUsers users;

    SSessionParameters parameters;
    parameters.name = "LOBBYCLIENT";
    parameters.address = server;
    parameters.mode = SESSION_MODE_CLIENT;
    parameters.port = port;
    CSession session(parameters);
    if (!session.Connect(0)) {
        std::cerr << "lobby_client_driver: could not join " << server << ":" << port << std::endl;
        return 1;
    }
    if (session.GetState() == SESSION_STATE_SYNCHRONISING) session.Resynch();

    auto frame = [&session]() {
        session.ExecuteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // A wait takes the first line holding the text that no wait took before, wherever it stands (the
    // two clients' lines interleave as the network has them); a login waits for an answer printed after
    // it was sent.
    std::vector<bool> taken;
    auto waitFrom = [&](const std::string& text, size_t from) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            taken.resize(g_printed.size(), false);
            for (size_t line = from; line < g_printed.size(); ++line) {
                if (!taken[line] && g_printed[line].find(text) != std::string::npos) {
                    taken[line] = true;
                    return true;
                }
            }
            frame();
        }
        return false;
    };
    auto waitFor = [&](const std::string& text) { return waitFrom(text, 0); };
    std::string user;
    std::string password;
    int64_t numberOverride = -1;
    int exitCode = 0;
    for (const std::string& step : steps) {
        const std::vector<std::string> parts = Split(step, 3);
        const std::string& verb = parts[0];
        const uint32_t number = numberOverride >= 0 ? static_cast<uint32_t>(numberOverride) : login.number;
        if (verb == "login" && parts.size() == 3) {
            user = parts[1];
            password = parts[2];
            const size_t from = g_printed.size();
            session.PostCommand(new CRequestLoginMessage(user, password, &login));
            if (!waitFrom("loginresponce", from)) exitCode = 2;
        } else if (verb == "loginas" && parts.size() == 3) {
            auto* request =
                Parsed<CRequestLoginMessage>("requestlogin={ name=\"" + parts[1] + "\" password=\"" +
                                             parts[2] + "\" loginclient={ id=60 type=28 } }");
            const size_t from = g_printed.size();
            session.PostCommand(request);
            if (!waitFrom("loginresponce", from)) exitCode = 2;
        } else if (verb == "as" && parts.size() == 3) {
            user = parts[1];
            password = parts[2];
        } else if (verb == "number" && parts.size() == 2) {
            numberOverride = std::atoll(parts[1].c_str());
        } else if (verb == "keepalive") {
            session.PostCommand(new CKeepAliveMessage(user, password));
        } else if (verb == "flood" && parts.size() == 2) {
            for (int i = 0; i < std::atoi(parts[1].c_str()); ++i)
                session.PostCommand(new CKeepAliveMessage(user, password));
        } else if (verb == "big" && parts.size() == 2) {
            std::vector<CMetaServerUserInfo> users;
            for (int i = 0; i < std::atoi(parts[1].c_str()); ++i)
                users.emplace_back(i, "user" + std::to_string(i), 0, true, 0);
            session.PostCommand(new CAllUserListMessage(0, 0, users, 0));
        } else if (verb == "channels") {
            session.PostCommand(new CRequestMessage(1, user, password));
        } else if (verb == "logout") {
            session.PostCommand(new CLogoutMessage(user, password));
        } else if (verb == "join" && parts.size() >= 2) {
            session.PostCommand(new CJoinChannelMessage(parts[1], number, parts.size() == 3 ? parts[2] : "",
                                                        user, password, &channels));
        } else if (verb == "say" && parts.size() >= 2) {
            session.PostCommand(new CChatTextMessage(step.substr(4), number, user, password));
        } else if (RunGameStep(session, step, user, password, frame, waitFor)) {
        } else if (verb == "wait" && parts.size() >= 2) {
            if (!waitFor(step.substr(5))) {
                std::cerr << "lobby_client_driver: no line with \"" << step.substr(5) << "\"" << std::endl;
                exitCode = 2;
            }
        } else if (verb == "sleep" && parts.size() == 2) {
            const auto end =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(parts[1].c_str()));
            while (std::chrono::steady_clock::now() < end) frame();
        } else {
            std::cerr << "lobby_client_driver: unknown step \"" << step << "\"" << std::endl;
            exitCode = 2;
        }
        frame();
    }
    if (g_failed) exitCode = 2;
    // What was posted last goes out before the connection closes.
    for (int i = 0; i < 20; ++i) frame();
    session.Disconnect(200);
    return exitCode;
}
