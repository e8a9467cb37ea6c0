// CMetaServerUser: a logged-in user's channel, games, typed lines and its games' states at logout.
#include "source/lobbyserver/metaserveruser.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobby/metaserverrecords.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"

namespace {
// Acts for one logged-in user: moves it between channels and games, interprets the lines it types
// and settles its announced games when it goes. Say either passes a line to the current channel or
// carries out a join command, which may create the channel first. A user is in one channel at
// most, and m_channel is null while it is in none. The destructor does the cleaning up, so
// destroying the object is what takes the user out of its channel and its games out of the lobby.
const char* const SOURCE = "metaserveruser";

// Just these four spellings count. "/JOIN" is no command and is said in the channel like other
// text.
bool IsJoinCommand(const std::string& command) {
    return command == "join" || command == "Join" || command == "J" || command == "j";
}
}  // namespace

CMetaServerUser::CMetaServerUser(const std::string& name, const std::string& passwordDigest, int32_t userId,
                                 uint32_t sender, uint16_t machineId, const std::string& salt)
    : m_name(name),
      m_passwordDigest(passwordDigest),
      m_userId(userId),
      m_sender(sender),
      m_machineId(machineId),
      m_salt(salt) {}

CMetaServerUser::~CMetaServerUser() {
    // The channel was given a pointer to this object and must let go of it before the object is
    // gone.
    if (m_channel) m_channel->Leave(this);
    ResetCreatedGames();
}

void CMetaServerUser::Notice(const std::string& text) const {
    PostLobbyAnswer(LOBBY_SERVER_SESSION_NAME, new CDistributeChatMessage(text, m_sender, m_machineId, true));
}

bool CMetaServerUser::JoinChannel(CMetaServerChannel* channel, const std::string& password) {
    // The new channel is joined before the old one is left, so a wrong password leaves the user
    // where it was. Rejoining the current channel skips the leaving, which would otherwise undo
    // the join.
    if (!channel->Join(this, password)) {
        Notice("Bad password, very bad.");
        return false;
    }
    if (m_channel && m_channel != channel) m_channel->Leave(this);
    m_channel = channel;
    return true;
}

void CMetaServerUser::JoinGame(CMetaServerGame& game) {
    if (m_channel) {
        m_channel->Leave(this);
        // Cleared so that the destructor does not leave the channel a second time and lines typed
        // during the game go to no channel. The game is given the user's name, not a pointer.
        m_channel = nullptr;
    }
    game.AddUser(m_name);
}

void CMetaServerUser::LeaveGame(CMetaServerGame& game) { game.RemoveUser(m_name); }

void CMetaServerUser::Say(const std::string& text) {
    // Strips blanks and line ends from both ends; a line of nothing else becomes empty, since
    // substr may not start at npos.
    const size_t first = text.find_first_not_of("\n\r\t ");
    const std::string trimmed = first == std::string::npos
                                    ? std::string()
                                    : text.substr(first, text.find_last_not_of("\n\r\t ") - first + 1);
    if (trimmed.empty() || trimmed[0] != '/') {
        if (m_channel) m_channel->Say(this, trimmed);
        return;
    }
    // Splits at the first two spaces. In "/join Tavern old oak" they stand at 5 and 12, giving the
    // command "join", the argument "Tavern" and the rest "old oak", so a password may contain
    // spaces.
    const size_t commandEnd = trimmed.find(' ');
    const std::string command =
        trimmed.substr(1, commandEnd == std::string::npos ? std::string::npos : commandEnd - 1);
    std::string argument;
    std::string rest;
    if (commandEnd != std::string::npos) {
        const size_t argumentEnd = trimmed.find(' ', commandEnd + 1);
        argument =
            trimmed.substr(commandEnd + 1, argumentEnd == std::string::npos ? std::string::npos
                                                                            : argumentEnd - commandEnd - 1);
        if (argumentEnd != std::string::npos) rest = trimmed.substr(argumentEnd + 1);
    }
    Log(SOURCE, __LINE__, LOGCAT_METASERVER)
        << "Command: " << EscapeForLog(command) << " " << EscapeForLog(argument) << " " << EscapeForLog(rest)
        << std::endl;
    if (!IsJoinCommand(command)) {
        // An unknown command is said as typed, slash included.
        if (m_channel) m_channel->Say(this, trimmed);
        return;
    }
    CMetaServerApplication* application = FindLobbyServerApplication();
    if (!application) return;
    if (CMetaServerChannel* channel = application->FindChannel(argument)) {
        JoinChannel(channel, rest);
        return;
    }
    // A new channel needs a name the lobby takes, and room in the table.
    if (!IsAcceptableLobbyName(argument) || application->GetChannels().size() >= LOBBY_MAX_CHANNELS) {
        Log(SOURCE, __LINE__, LOGCAT_METASERVER)
            << "Channel \"" << EscapeForLog(argument) << "\" of " << EscapeForLog(m_name)
            << " not made: not a channel name, or too many channels" << std::endl;
        Notice("Illegal Command!");
        return;
    }
    // The application owns the new channel; the pointer it returns is used only for joining.
    CMetaServerChannel* channel = application->AddChannel(std::make_unique<CMetaServerChannel>(argument, 0));
    JoinChannel(channel, "");
}

void CMetaServerUser::ResetCreatedGames() {
    CDatabase* database = GetLobbyDatabase();
    if (!database) return;
    // Games still only "created" are deleted from both tables under the same id. The deletions
    // have a try block of their own, so the status updates below run even if one fails. Catching
    // the exception also matters because the destructor calls this, and an exception leaving a
    // destructor ends the process.
    try {
        const CDatabaseResult created = database->Query(
            CLobbyStatement(
                "SELECT * FROM created_ostrel_games WHERE creator = \"{0}\" AND status = \"created\";")
                .Text(m_name)
                .OrderedById());
        for (int row = 0; row < created.GetRowCount(); ++row) {
            const int64_t id = std::atoll(created.GetField(row, 0).c_str());
            database->Query(CLobbyStatement("DELETE FROM created_ostrel_games WHERE id = {0};").Number(id));
            database->Query(CLobbyStatement("DELETE FROM ostrel_stored_games WHERE id = {0};").Number(id));
        }
    } catch (const CDatabaseException& problem) {
        Log(SOURCE, __LINE__, LOGCAT_METASERVER)
            << "failed to remove the created games of " << EscapeForLog(m_name) << ": "
            << problem.GetDescription() << std::endl;
    }
    // The order matters. RUNNING becomes SAVED before RUNNING_LOBBY becomes RUNNING; the other way
    // round, a RUNNING_LOBBY game would pass through both updates and end as SAVED.
    const char* const updates[] = {
        "UPDATE created_ostrel_games set status=\"SAVED\" where creator =\"{0}\" AND status=\"RUNNING\";",
        "UPDATE created_ostrel_games set status=\"RUNNING\" where creator =\"{0}\" AND "
        "status=\"RUNNING_LOBBY\";",
        "UPDATE created_ostrel_games set status=\"SAVED\" where creator =\"{0}\" AND status=\"SAVED_LOBBY\";",
    };
    for (const char* update : updates) {
        try {
            database->Query(CLobbyStatement(update).Text(m_name));
        } catch (const CDatabaseException&) {
            Log(SOURCE, __LINE__, LOGCAT_METASERVER)
                << "failed to set games for user " << EscapeForLog(m_name) << std::endl;
        }
    }
}
