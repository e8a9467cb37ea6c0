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
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/channelmessages.h"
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
            const std::string text = "requestlogin={ name=\"" + parts[1] + "\" password=\"" + parts[2] +
                                     "\" loginclient={ id=60 type=28 } }";
            CParser parser(new CTextLexer(new CMemoryFile(
                                              new CByteBuffer(std::vector<uint8_t>(text.begin(), text.end())),
                                              false, CFile::MODE_TEXT, true),
                                          true),
                           "LOBBYCLIENT", true);
            auto* request = new CRequestLoginMessage();
            if (parser.Next()) parser.ReadObject(*request);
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
    // What was posted last goes out before the connection closes.
    for (int i = 0; i < 20; ++i) frame();
    session.Disconnect(200);
    return exitCode;
}
