// CMetaServerApplication: its tables, logging out, and serving the lobby session.
#include "source/lobbyserver/metaserverapplication.h"

#include <iostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverconfiguration.h"
#include "source/lobbyserver/metaserveruser.h"

namespace {
// Holds the lobby's users, channels, games and queued ladder calculations in memory, and runs the
// server's work for each frame. Serve takes received records, decodes and executes them, then
// applies the ladder queue, logs out users whose machines left and counts idle time. Departure,
// idling and shutdown all end in Logout, which updates the database, drops the user's game and
// finally destroys the user. The database pointer is shared by the whole file and may be null, in
// which case the queries are skipped.
const char* const SOURCE = "metaserverapplication";
// Not owned here. It must stay valid, or be set to null, until the application is destroyed,
// because the destructor's logouts still use it.
CDatabase* g_database = nullptr;
}  // namespace

CDatabase* GetLobbyDatabase() { return g_database; }
void SetLobbyDatabase(CDatabase* database) { g_database = database; }

CMetaServerApplication* FindLobbyServerApplication() {
    // The cast gives null when the object under this id is of another type, so callers have to
    // check the result.
    return dynamic_cast<CMetaServerApplication*>(FindById(LOBBY_SERVER_APPLICATION_ID));
}

CMetaServerApplication::CMetaServerApplication() : CIdHolder(LOBBY_SERVER_APPLICATION_ID) {
    SetLobbyServerHooks(this);
}

CMetaServerApplication::~CMetaServerApplication() {
    // Runs while the tables and the hooks are still in place. The hooks are then cleared only if
    // they still point here, so those of another application survive.
    LogoutAll();
    if (GetLobbyServerHooks() == this) SetLobbyServerHooks(nullptr);
}

// ---- Users ----

void CMetaServerApplication::AddUser(CMetaServerUser* user) {
    // Ownership is taken at once: a user whose name is already in the table is deleted on return,
    // and the caller's pointer is then dead.
    std::unique_ptr<CMetaServerUser> owned(user);
    if (m_usersByName.count(user->GetName())) return;
    // The name table only points at the user; the id table owns it. Both entries must be added and
    // removed together.
    m_usersByName[user->GetName()] = user;
    m_usersById.emplace_back(user->GetUserId(), std::move(owned));
}

CMetaServerUser* CMetaServerApplication::FindUserById(int32_t id) const {
    for (const auto& entry : m_usersById) {
        if (entry.first == id) return entry.second.get();
    }
    return nullptr;
}

CMetaServerUser* CMetaServerApplication::FindUserByName(const std::string& name) const {
    const auto found = m_usersByName.find(name);
    return found == m_usersByName.end() ? nullptr : found->second;
}

CMetaServerUser* CMetaServerApplication::FindUserByMachine(uint32_t address, uint16_t port) const {
    for (const auto& entry : m_usersById) {
        // The same address and port pair that Serve stamps on each command, so a request can be
        // matched to its user.
        if (entry.second->GetSender() == address && entry.second->GetMachineId() == port)
            return entry.second.get();
    }
    return nullptr;
}

bool CMetaServerApplication::IsAdministrator(const std::string& name) const {
    const CMetaServerUser* user = FindUserByName(name);
    return user && user->GetKind() == LOBBY_USER_ADMINISTRATOR;
}

void CMetaServerApplication::RemoveUser(CMetaServerUser* user) {
    const auto named = m_usersByName.find(user->GetName());
    // The name may belong to another user object; only an entry pointing at this one is erased.
    if (named != m_usersByName.end() && named->second == user) m_usersByName.erase(named);
    // Searching from the back finds the user at the first step when LogoutAll removes the last
    // entry.
    for (auto entry = m_usersById.rbegin(); entry != m_usersById.rend(); ++entry) {
        if (entry->second.get() == user) {
            // The entry goes first: the user's destructor must find the tables without it.
            std::unique_ptr<CMetaServerUser> gone = std::move(entry->second);
            // Turns the reverse iterator into a forward one for the same element: with three
            // entries and the match at the last, next(entry).base() points at index 2.
            m_usersById.erase(std::next(entry).base());
            return;
        }
    }
}

void CMetaServerApplication::Logout(CMetaServerUser* user) {
    const std::string& word = GetLobbyConfiguration().GetGame();
    // The word "ostrel" uses the plain table "users"; any other word is a prefix, so "abc" gives
    // "abc_users".
    const std::string table = word == "ostrel" ? "users" : word + "_users";
    const std::string name = user->GetName();
    try {
        if (g_database)
            g_database->Query(
                CLobbyStatement("UPDATE " + table + " SET idletime = 0 WHERE username = \"{0}\"").Text(name));
    } catch (const CDatabaseException& problem) {
        // The user leaves the server all the same: a flag left set is cleared at the next start.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Could not clear the logged-in flag of " << EscapeForLog(name) << ": "
            << problem.GetDescription() << std::endl;
    }
    std::cout << "User " << EscapeForLog(name) << " logged out." << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_METASERVER) << "User " << EscapeForLog(name) << " logged out." << std::endl;
    // The game goes first, found by the user's name. RemoveUser comes last because it destroys the
    // user, so callers must not touch their pointer after Logout.
    RemoveGame(name);
    RemoveUser(user);
}

void CMetaServerApplication::LogoutById(int32_t id) {
    // An id that is not logged in is ignored.
    if (CMetaServerUser* user = FindUserById(id)) Logout(user);
}

// Ends because each Logout removes the entry it was given. A database exception is caught inside
// Logout, so a failing database does not stop the remaining users from being removed.
void CMetaServerApplication::LogoutAll() {
    while (!m_usersById.empty()) Logout(m_usersById.back().second.get());
}

// ---- Channels ----

CMetaServerChannel* CMetaServerApplication::AddChannel(std::unique_ptr<CMetaServerChannel> channel) {
    // Taken before the move, which leaves the unique_ptr empty. The application keeps ownership of
    // the returned channel.
    CMetaServerChannel* added = channel.get();
    m_channels.emplace_back(channel->GetName(), std::move(channel));
    return added;
}

CMetaServerChannel* CMetaServerApplication::FindChannel(const std::string& name) const {
    for (const auto& entry : m_channels) {
        // Names are not checked for duplicates when added; the earliest channel of that name is
        // found.
        if (entry.first == name) return entry.second.get();
    }
    return nullptr;
}

std::vector<CMetaServerChannel*> CMetaServerApplication::GetChannels() const {
    std::vector<CMetaServerChannel*> channels;
    for (const auto& entry : m_channels) channels.push_back(entry.second.get());
    return channels;
}

// ---- Games ----

void CMetaServerApplication::AddGame(std::unique_ptr<CMetaServerGame> game) {
    // A creator has at most one game here: a new one replaces the old and goes to the end of the
    // list. The loop stops right after the erase, which invalidates its iterator.
    for (auto entry = m_games.begin(); entry != m_games.end(); ++entry) {
        if (entry->first == game->GetCreator()) {
            m_games.erase(entry);
            break;
        }
    }
    const std::string creator = game->GetCreator();
    m_games.emplace_back(creator, std::move(game));
}

CMetaServerGame* CMetaServerApplication::FindGame(const std::string& creator) const {
    for (const auto& entry : m_games) {
        if (entry.first == creator) return entry.second.get();
    }
    return nullptr;
}

void CMetaServerApplication::RemoveGame(const std::string& creator) {
    // Logout calls this for every user, so one without a game costs no query.
    if (!FindGame(creator)) return;
    try {
        if (g_database) {
            // Only rows still in status "created" are deleted; the creator's rows in any other
            // status stay.
            g_database->Query(CLobbyStatement("delete from created_" + GetLobbyConfiguration().GetGame() +
                                              "_games where creator = \"{0}\" AND status=\"created\";")
                                  .Text(creator));
        }
    } catch (const CDatabaseException&) {
        Log(SOURCE, __LINE__, LOGCAT_METASERVER)
            << "Failed to remove games created by " << EscapeForLog(creator) << std::endl;
    }
    // Reached after a failed query too, so the game leaves memory either way. AddGame keeps one
    // game per creator, so the first match is the only one.
    for (auto entry = m_games.rbegin(); entry != m_games.rend(); ++entry) {
        if (entry->first == creator) {
            m_games.erase(std::next(entry).base());
            return;
        }
    }
}

std::vector<CMetaServerGame*> CMetaServerApplication::GetGames() const {
    std::vector<CMetaServerGame*> games;
    for (const auto& entry : m_games) games.push_back(entry.second.get());
    return games;
}

CMetaServerGame* CMetaServerApplication::FindGameById(int32_t identity) const {
    for (const auto& entry : m_games) {
        if (entry.second->GetIdentity() == identity) return entry.second.get();
    }
    return nullptr;
}

// ---- The ladder ----

void CMetaServerApplication::QueueLadderCalculation(std::unique_ptr<CLadderCalculator> calculator) {
    // Only stored here; Serve applies the queue after the frame's requests.
    m_ladderQueue.push_back(std::move(calculator));
}

void CMetaServerApplication::ProcessLadderQueue() {
    // The queue is moved out before the loop, so a calculation queued while another is applied
    // waits for the next call and cannot disturb the iteration.
    std::vector<std::unique_ptr<CLadderCalculator>> queue = std::move(m_ladderQueue);
    m_ladderQueue.clear();
    for (const auto& calculator : queue) {
        // Without a database the queued calculations are discarded, not kept for later.
        if (g_database) calculator->Apply(*g_database);
    }
}

// ---- Serving ----

void CMetaServerApplication::Serve(CSession& session) {
    CNetHost* endpoint = session.GetEndpoint();
    if (!endpoint) return;
    std::deque<SLobbyRecord>& records = endpoint->GetReceivedLobbyRecords();
    // The requests of one frame take at most a few milliseconds (a login's hash check alone may take
    // tens): the rest wait for the next frame, so that the network is serviced between them and no
    // client's connection times out behind a queue of logins.
    const auto budgetEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(SERVE_BUDGET_MS);
    // The time is checked only between records: a request that has begun is finished even if it
    // overruns the budget.
    while (!records.empty() && std::chrono::steady_clock::now() < budgetEnd) {
        // Taken off the queue before it is handled, so a record that is dropped or fails is not
        // tried again.
        SLobbyRecord record = std::move(records.front());
        records.pop_front();
        const std::string peer = FormatPeer(record.host, record.port);
        std::string problem;
        std::unique_ptr<CCommand> command =
            ReadCommandPacket(record.data.data(), record.data.size(), record.sourceName, problem);
        if (!command) {
            Log(SOURCE, __LINE__, LOGCAT_METASERVER)
                << "Undecodable packet from " << peer << " dropped: " << problem << std::endl;
            continue;
        }
        // Only a client's requests are taken; an answer or a game command from a client is not.
        if (!dynamic_cast<CMetaServerCommand*>(command.get())) {
            Log(SOURCE, __LINE__, LOGCAT_METASERVER)
                << "Command " << GetTokenText(command->GetType()) << " from " << peer
                << " is no lobby request: dropped" << std::endl;
            continue;
        }
        // Who sent it is the peer the packet came from.
        command->SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(record.host)));
        command->SetMachineId(record.port);
        command->SetName(record.sourceName);
        // A database failure ends this request alone, and the loop goes on with the next record.
        try {
            command->Execute();
        } catch (const CDatabaseException& failure) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Request " << GetTokenText(command->GetType()) << " from " << peer
                << " failed: " << failure.GetDescription() << std::endl;
        }
    }
    ProcessLadderQueue();
    // Commands posted to every client are the server's own; it has nothing to run of them.
    endpoint->ClearReadyCommands();
    LogOutDeparted(session);
    if (std::chrono::steady_clock::now() - m_lastSecond >= std::chrono::seconds(1)) {
        // Advances by one second instead of jumping to the present, so late frames cause no drift:
        // with the last count at 10.0 and a frame at 11.3 the mark becomes 11.0, and the next
        // count is due at 12.0. A longer delay is caught up one second per call.
        m_lastSecond += std::chrono::seconds(1);
        CountIdleSeconds();
    }
}

void CMetaServerApplication::LogOutDeparted(CSession& session) {
    const std::vector<SDisconnectRecord>& departed = session.GetDisconnectRecords();
    // The index remembers how far the list has been handled: with 3 seen and 5 recorded, entries 3
    // and 4 are processed. This relies on records being appended and not removed.
    for (; m_seenDepartures < departed.size(); ++m_seenDepartures) {
        const SDisconnectRecord& record = departed[m_seenDepartures];
        // Collected first, because Logout erases from the table being walked.
        std::vector<CMetaServerUser*> leaving;
        for (const auto& entry : m_usersById) {
            if (entry.second->GetSender() == static_cast<uint32_t>(record.address) &&
                entry.second->GetMachineId() == static_cast<uint16_t>(record.port)) {
                leaving.push_back(entry.second.get());
            }
        }
        for (CMetaServerUser* user : leaving) {
            // Logged before Logout, which destroys the user whose name is read here.
            Log(SOURCE, __LINE__, LOGCAT_METASERVER)
                << "The machine of " << EscapeForLog(user->GetName()) << " at "
                << FormatPeer(static_cast<uint32_t>(record.address), static_cast<uint16_t>(record.port))
                << " left" << std::endl;
            Logout(user);
        }
    }
}

void CMetaServerApplication::CountIdleSeconds() {
    // As with departures, the users are gathered before any Logout changes the table.
    std::vector<CMetaServerUser*> idle;
    for (const auto& entry : m_usersById) {
        // Called once per user for each counted second, so this function must not run more often
        // than Serve's one-second mark allows.
        if (entry.second->CountIdleSecond() >= IDLE_LOGOUT_SECONDS) idle.push_back(entry.second.get());
    }
    for (CMetaServerUser* user : idle) {
        Log(SOURCE, __LINE__, LOGCAT_METASERVER)
            << "User " << EscapeForLog(user->GetName()) << " sent nothing for " << IDLE_LOGOUT_SECONDS
            << " seconds" << std::endl;
        Logout(user);
    }
}
