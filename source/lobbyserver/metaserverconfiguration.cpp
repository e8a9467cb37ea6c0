// CMetaServerConfiguration: reading and writing the lobby server's settings.
#include "source/lobbyserver/metaserverconfiguration.h"

#include <filesystem>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/lobbystatement.h"
#include "source/lobbyserver/lobbytext.h"

namespace {
// Loads the lobby server's settings from a script file into one object shared by the process, and
// writes them back. ReadFile sets up the parser, which hands the keys it meets to ReadField; a
// setting whose key is absent keeps the value it had. The database user and password are read but
// not written, so a file made by WriteFields has to be given them again.
const char* const SOURCE = "metaserverconfiguration";
}

// Constructor and destructor are defined here because the header only declares CMetaServerChannel,
// and destroying the list of unique_ptr needs the complete type.
CMetaServerConfiguration::CMetaServerConfiguration() = default;
CMetaServerConfiguration::~CMetaServerConfiguration() = default;

CMetaServerConfiguration& GetLobbyConfiguration() {
    // Callers share this object by reference, so what ReadFile or SetGame changes is seen through
    // references taken earlier.
    static CMetaServerConfiguration configuration;
    return configuration;
}

void CMetaServerConfiguration::WriteFields(CWriter& writer) const {
    if (!m_channels.empty()) {
        writer.WriteKey(TOKEN_CHANNELLIST);
        writer.BeginBlock();
        for (const auto& channel : m_channels) writer.WriteObject(TOKEN_CHANNEL, *channel);
        writer.EndBlock();
    }
    writer.WriteString(TOKEN_NAME, m_name);
    writer.WriteString(TOKEN_ADDRESS, m_address);
    writer.WriteString(TOKEN_GAME, m_game);
    writer.WriteInt(TOKEN_PORT, m_port);
    writer.WriteString(TOKEN_VERSION, m_version);
}

void CMetaServerConfiguration::ReadField(CParser& parser, int keyId) {
    // Holds the game word until it is checked, so that a refused one never reaches m_game.
    std::string text;
    switch (keyId) {
        case TOKEN_CHANNELLIST:
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "read channel list " << std::endl;
            if (!parser.ExpectBlockValue()) return;
            while (!parser.AtBlockEnd()) {
                // Ends the loop when the input runs out before the block is closed.
                if (!parser.Next()) break;
                if (!parser.IsValueBlock()) {
                    parser.ReportUnexpected();
                    continue;
                }
                auto channel = std::make_unique<CMetaServerChannel>();
                // The channel is read to its end before it is judged, so a skipped one leaves the
                // parser at the next entry.
                parser.ReadObject(*channel);
                // Channels are appended to those already held, and the limit counts them all.
                if (!IsAcceptableLobbyName(channel->GetName()) || m_channels.size() >= LOBBY_MAX_CHANNELS) {
                    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                        << "Channel \"" << EscapeForLog(channel->GetName()) << "\" near line "
                        << parser.GetLineNumber() << " skipped: not a channel name, or too many channels"
                        << std::endl;
                    continue;
                }
                m_channels.push_back(std::move(channel));
            }
            // The closing mark must be taken here, or the next key would be looked for inside the
            // finished block.
            parser.ConsumeBlockEnd();
            return;
        case TOKEN_NAME:
            parser.ReadString(m_name);
            return;
        case TOKEN_ADDRESS:
            parser.ReadString(m_address);
            return;
        case TOKEN_GAME:
            if (!parser.ReadString(text)) return;
            // The word becomes part of table names, which are joined into the statements as plain
            // text, so its characters are restricted. With the default in place, "my-game" is
            // refused for its hyphen and "ostrel" stays.
            if (IsLobbyTableWord(text)) {
                m_game = text;
            } else {
                Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                    << "game \"" << EscapeForLog(text) << "\" near line " << parser.GetLineNumber()
                    << " is no table word (letters, digits, underscores); keeping " << m_game << std::endl;
            }
            return;
        case TOKEN_PORT:
            parser.ReadInt(m_port);
            return;
        case TOKEN_USER:
            parser.ReadString(m_user);
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                << "read db username " << EscapeForLog(m_user) << std::endl;
            return;
        case TOKEN_PASSWORD:
            parser.ReadString(m_password);
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "read db password" << std::endl;
            return;
        case TOKEN_VERSION:
            parser.ReadString(m_version);
            return;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

bool CMetaServerConfiguration::ReadFile(const std::string& path) {
    std::error_code problem;
    // With the error code argument a missing or unreachable path gives false instead of an
    // exception. A directory is refused too.
    if (!std::filesystem::is_regular_file(path, problem)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Cannot read the configuration " << path << std::endl;
        return false;
    }
    CParser parser(new CTextLexer(path), path, true);
    parser.ReadObject(*this);
    parser.LogErrors(path.c_str(), parser.GetLineNumber(), LOGCAT_KERNEL_RELEASE);
    // True means that the file was there to be read, not that every entry was accepted; refused
    // entries are logged and the rest still applies.
    return true;
}
