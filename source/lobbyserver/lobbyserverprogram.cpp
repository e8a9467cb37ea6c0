// kallobby's start-up, loop and shutdown, and the users file.
#include "source/lobbyserver/lobbyserverprogram.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/logrouter.h"
#include "brennagardlib/network/metaserverhost.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/md5.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"

namespace {

// Runs the lobby server from its command line to its shutdown. RunLobbyServer installs the logs,
// registers the message types, reads the configuration and opens the database, in that order,
// because the database settings and table names come from the configuration. ClearLoggedInFlags
// and ImportLobbyUsers then work on the tables before a client is served. The loop runs until a
// signal sets g_stop, after which the users are logged out while the session is still open. A
// failed start returns 1.
const char* const SOURCE = "lobbyserverprogram";

// A volatile sig_atomic_t is a type that a signal handler may write while the loop reads it.
volatile std::sig_atomic_t g_stop = 0;

// Only the flag is set here, since logging or sending is not allowed in a signal handler; the loop
// sees the flag and the shutdown follows in normal code.
void OnStopSignal(int) { g_stop = 1; }

CLogStream ErrorLog(int32_t line) { return Log(SOURCE, line, LOGCAT_BRENNAGARD_ERROR); }
// The threads that check the logins' hashes unless hashworkers= says otherwise.
constexpr int DEFAULT_HASH_WORKERS = 2;

CLogStream ServerLog(int32_t line) { return Log(SOURCE, line, LOGCAT_METASERVER); }

std::string ReadWholeText(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "key=value" arguments.
std::map<std::string, std::string> ReadArguments(int argc, char** argv) {
    std::map<std::string, std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            std::cerr << "kallobby: ignoring the argument \"" << argument << "\" (expected key=value)"
                      << std::endl;
            continue;
        }
        // The first equals sign divides the argument, so a value may contain more of them. If a
        // key is given twice, the last value stays.
        arguments[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
    return arguments;
}

void InstallLogs() {
    // The router has to be installed first, because the targets fetched below come from it.
    InstallLogRouter("", "");
    // The lobby's own lines and the endpoint's go to the system log beside the program's.
    CLogSink* system = CLogRouter::GetLogTarget(LOGCAT_KERNEL_RELEASE);
    CLogRouter::SetLogTarget(LOGCAT_METASERVER, system);
    CLogRouter::SetLogTarget(LOGCAT_MESSAGING_DEBUG, system);
    CLogRouter::SetLogTarget(LOGCAT_ERROR, CLogRouter::GetLogTarget(LOGCAT_BRENNAGARD_ERROR));
}

// The choice is "postgres", "postgres:NAME" or "sqlite:PATH". Anything else, the empty text
// included, opens the SQLite file lobby.db. The address and login settings of the configuration
// matter for PostgreSQL only.
std::unique_ptr<CDatabase> OpenDatabase(const std::string& choice,
                                        const CMetaServerConfiguration& configuration) {
    if (choice == "postgres" || choice.rfind("postgres:", 0) == 0) {
        SPostgresSettings settings;
        settings.host = configuration.GetAddress();
        settings.port = configuration.GetPort();
        // The database the game's word names, unless the command line names another ("postgres:NAME").
        const std::string named = choice.size() > 9 ? choice.substr(9) : std::string();
        // "postgres:" is nine characters long, so "postgres:test" names the database test, while
        // "postgres" and "postgres:" leave the name empty and take the game's word.
        settings.database = named.empty() ? configuration.GetGame() : named;
        settings.user = configuration.GetUser();
        settings.password = configuration.GetPassword();
        return OpenPostgresDatabase(settings);
    }
    const std::string path = choice.rfind("sqlite:", 0) == 0 ? choice.substr(7) : std::string("lobby.db");
    // "sqlite:" with nothing after it gives an empty path, which also means lobby.db.
    return OpenSqliteDatabase(path.empty() ? "lobby.db" : path);
}

}  // namespace

// An idletime of 1 marks a logged-in user. At start nobody is connected, so flags left by a server
// that ended without logging its users out are reset. A database exception goes on to the caller.
void ClearLoggedInFlags(CDatabase& database, const std::string& gameWord) {
    database.Query(CLobbyStatement(
        "UPDATE " + std::string(gameWord == "ostrel" ? "users" : gameWord + "_users") + " SET idletime = 0"));
}

// Adds the users of a text file, one per line, and returns how many were new. Users already in the
// table are not changed, so the same file can be given at every start. A bad line is skipped with
// a log entry, but a database exception ends the import and reaches the caller.
int ImportLobbyUsers(const std::string& path, CDatabase& database, const std::string& gameWord,
                     ELobbyHashCost cost) {
    std::ifstream file(path);
    if (!file) {
        ErrorLog(__LINE__) << "Cannot read the users file " << path << std::endl;
        return 0;
    }
    const bool main = gameWord == "ostrel";
    const std::string table = main ? "users" : gameWord + "_users";
    int added = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(file, line)) {
        ++lineNumber;
        const size_t comment = line.find('#');
        // The rest of the line goes wherever the sign stands, so neither a name nor a password in
        // this file can contain it.
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        std::string name, password, kind, status, extra;
        // Lines that are blank or hold only a comment end here without a log entry.
        if (!(words >> name)) continue;
        words >> password >> kind >> status;
        // The short form "admin", which LobbyKindOfText still reads from tables, is not accepted
        // in the file.
        const bool kindKnown = kind == "ordinary" || kind == "meridon" || kind == "administrator";
        // A line with too few words leaves the status empty and fails its test; a fifth word makes
        // the last condition true. Both are skipped.
        if (!IsAcceptableLobbyName(name) || password.empty() || !kindKnown ||
            (status != "normal" && status != "ban") || (words >> extra)) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                << path << ":" << lineNumber
                << ": expected: name password ordinary|meridon|administrator normal|ban; line skipped"
                << std::endl;
            continue;
        }
        // Looking for the name before hashing spares the slow hash for users who are already
        // there.
        if (!database
                 .Query(CLobbyStatement("SELECT id FROM " + table + " WHERE username = \"{0}\"").Text(name))
                 .IsEmpty())
            continue;
        // The hash is made from the MD5 hex text of the password, not from the password itself, so
        // a login has to present that same form to match.
        const std::string hash = HashLobbyDigest(MD5::HexOf(password), cost);
        if (hash.empty()) {
            ErrorLog(__LINE__) << path << ":" << lineNumber << ": could not hash the password; user skipped"
                               << std::endl;
            continue;
        }
        // The new number is one above the highest: 41 gives 42. Text without a number counts as 0,
        // so the first user gets 1.
        const int64_t id =
            std::atoll(
                database.Query(CLobbyStatement("SELECT MAX(id) FROM " + table)).GetField(0, 0).c_str()) +
            1;
        if (main) {
            database.Query(
                CLobbyStatement("INSERT INTO users (id, username, password, idletime, type, status) VALUES "
                                "({0}, \"{1}\", \"{2}\", 0, \"{3}\", \"{4}\")")
                    .Number(id)
                    .Text(name)
                    .Text(hash)
                    .Text(kind)
                    .Text(status));
            // The main layout keeps a second row for each user, in ostrel_users under the same
            // number.
            database.Query(CLobbyStatement("INSERT INTO ostrel_users (id) VALUES ({0})").Number(id));
        } else {
            database.Query(CLobbyStatement("INSERT INTO " + table +
                                           " (id, username, password, type, status, idletime) VALUES "
                                           "({0}, \"{1}\", \"{2}\", \"{3}\", \"{4}\", 0)")
                               .Number(id)
                               .Text(name)
                               .Text(hash)
                               .Text(kind)
                               .Text(status));
        }
        ++added;
    }
    return added;
}

// Returns 0 after a normal stop and 1 when the logs, the configuration file, the database or the
// port could not be used.
int RunLobbyServer(int argc, char** argv) {
    std::map<std::string, std::string> arguments = ReadArguments(argc, argv);
    try {
        InstallLogs();
    } catch (const CException& problem) {
        // The logs are what failed here, so the message goes to the error stream.
        std::cerr << "kallobby: " << problem.GetDescription() << std::endl;
        return 1;
    }
    InitIdRegistry(1, 0);
    RegisterNetworkEndpoints();
    RegisterLobbyMessages();

    CMetaServerConfiguration& configuration = GetLobbyConfiguration();
    // Without a config argument the configuration keeps the values it starts with; a file that is
    // named but cannot be read ends the start.
    if (arguments.count("config") && !configuration.ReadFile(arguments["config"])) return 1;
    const std::string& word = configuration.GetGame();

    std::unique_ptr<CDatabase> database;
    try {
        // A missing db argument reads as an empty text, which OpenDatabase turns into lobby.db.
        database = OpenDatabase(arguments["db"], configuration);
        // The tables have to exist before the flags are cleared and users are added, as both run
        // statements on them.
        database->CreateTables(word);
        ClearLoggedInFlags(*database, word);
        if (arguments.count("users")) {
            const std::string& cost = arguments["hashcost"];
            // An absent or unknown hashcost value means the interactive cost.
            const ELobbyHashCost hashCost = cost == "minimum"    ? LOBBY_HASH_MINIMUM
                                            : cost == "moderate" ? LOBBY_HASH_MODERATE
                                                                 : LOBBY_HASH_INTERACTIVE;
            const int added = ImportLobbyUsers(arguments["users"], *database, word, hashCost);
            ServerLog(__LINE__) << added << " users added from " << arguments["users"] << std::endl;
        }
    } catch (const CDatabaseException& problem) {
        ErrorLog(__LINE__) << "The lobby database cannot be used: " << problem.GetDescription() << std::endl;
        return 1;
    }
    // The local pointer keeps ownership; this only lets RunLobbyStatement and others reach the
    // database.
    SetLobbyDatabase(database.get());

    int exitCode = 0;
    {
        // The block ends the session and the application before the database is withdrawn below,
        // so their destructors can still use it.
        CMetaServerApplication application;
        // The logins' hashes are checked beside the serving loop (hashworkers=0: on it).
        application.SetHashWorkers(arguments.count("hashworkers")
                                       ? std::atoi(arguments["hashworkers"].c_str())
                                       : DEFAULT_HASH_WORKERS);
        // The configuration keeps its own channels, and the application receives copies that it
        // owns.
        for (CMetaServerChannel* channel : [&configuration] {
                 std::vector<CMetaServerChannel*> channels;
                 for (const auto& entry : configuration.GetChannels()) channels.push_back(entry.get());
                 return channels;
             }()) {
            auto copy = std::make_unique<CMetaServerChannel>(*channel);
            copy->SetPassword(channel->GetPassword());
            application.AddChannel(std::move(copy));
        }
        if (arguments.count("motd")) application.SetMessageOfTheDay(ReadWholeText(arguments["motd"]));

        SSessionParameters parameters;
        parameters.name = LOBBY_SERVER_SESSION_NAME;
        parameters.address = "localhost";
        parameters.mode = SESSION_MODE_LOBBY_SERVER;
        parameters.port = arguments.count("port") ? std::atoi(arguments["port"].c_str()) : LOBBY_SERVER_PORT;
        parameters.peerLimit = 4095;
        // Opened after the channels and the message of the day are in place, so the first client
        // finds them complete.
        CSession session(parameters);
        session.SetSessionType(4);
        auto* host = dynamic_cast<CMetaServerHost*>(session.GetEndpoint());
        // The cast gives null when the session's endpoint is not a lobby host; a host that is not
        // open could not take the port.
        if (!host || !host->IsOpen()) {
            ErrorLog(__LINE__) << "The lobby server cannot listen on port " << parameters.port
                               << " (is another server using it?)" << std::endl;
            exitCode = 1;
        } else {
            ServerLog(__LINE__) << "Lobby server on port " << host->GetBoundPort() << " with the "
                                << database->GetKind() << " database; its traffic is not encrypted"
                                << std::endl;
            std::cout << "kallobby: serving on port " << host->GetBoundPort() << std::endl;
            // Until this point a stop signal ends the process in the default way, as there are no
            // users to log out yet.
            std::signal(SIGTERM, OnStopSignal);
            std::signal(SIGINT, OnStopSignal);
            while (!g_stop) {
                // With received records waiting the timeout is 0, so they are handled without
                // delay; otherwise the wait for traffic keeps the loop from spinning.
                host->SetServiceTimeout(host->GetReceivedLobbyRecords().empty() ? 15 : 0);
                session.ExecuteCommands();
                application.Serve(session);
            }
            ServerLog(__LINE__) << "Stopping: logging " << application.GetUserCount() << " users out"
                                << std::endl;
            // Done while the session still exists, because the notices to other users need it to
            // be sent.
            application.LogoutAll();
            // What the logouts told the other users goes out before the server does.
            session.ExecuteCommands();
        }
    }
    // Withdrawn before the local pointer destroys the database at the return, so no dangling
    // pointer stays behind.
    SetLobbyDatabase(nullptr);
    return exitCode;
}
