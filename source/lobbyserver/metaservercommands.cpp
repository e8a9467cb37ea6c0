// The lobby server's side of the lobby requests: the credential check, logging in and out, the lists,
// joining channels and chat. Statements and their failures are logged in the "Metaserver" category.
#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netprotocol.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbypasswords.h"
#include "source/lobbyserver/lobbyrequests.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"
#include "source/lobbyserver/metaserveruser.h"

namespace {

// Checks who sent a lobby request, logs users in and out, and hands channel joins and chat lines
// to the sender's user object. A login passes a limit on failures per address, a check of its form
// and then the database; success leaves a CMetaServerUser in the application's tables.
// VerifySender matches requests against the address, machine id and digest kept in that object.
// Failed logins and failed verifications are counted in the same list per address, so both use up
// the attempts MayTryLogin allows.
const char* const SOURCE = "metaservercommands";

// The line number is a parameter because __LINE__ has to be expanded where the message is written;
// expanded in here it would name this line for every message.
CLogStream MetaLog(int32_t line) { return Log(SOURCE, line, LOGCAT_METASERVER); }

}  // namespace

// ---- The credential check ----

bool CMetaServerApplication::VerifySender(const CMetaServerCommand& request) {
    // The claimed name selects the user, and the request must then match what that user logged in
    // with. A name that is not logged in is dropped without an answer and without counting as a
    // failed login.
    CMetaServerUser* user = FindUserByName(request.GetVerifiedUser());
    if (!user) {
        MetaLog(__LINE__) << "Request from " << LobbyPeerOf(request) << " for \""
                          << EscapeForLog(request.GetVerifiedUser()) << "\", who is not logged in, dropped"
                          << std::endl;
        return false;
    }
    // The logged-in user's own machine, with the digest it logged in with.
    const bool sameMachine =
        user->GetSender() == LobbyAddressOf(request) && user->GetMachineId() == request.GetMachineId();
    const bool sameDigest = SameSecret(user->GetPasswordDigest(), request.GetVerifiedPass());
    if (sameMachine && sameDigest) {
        // Only a verified request resets the idle count, so packets that merely carry the user's
        // name do not keep it logged in.
        user->ResetIdleCount();
        return true;
    }
    // When both checks fail the log names the machine, because the password is blamed only if the
    // machine matched.
    MetaLog(__LINE__) << "Request from " << LobbyPeerOf(request) << " for " << EscapeForLog(user->GetName())
                      << " refused: " << (sameMachine ? "wrong password" : "not the user's machine")
                      << std::endl;
    // A mismatch counts like a failed login, so digests cannot be tried out through ordinary
    // requests past the limit that MayTryLogin sets. The refused sender is then told that it is
    // not connected.
    CountFailedLogin(LobbyAddressOf(request));
    PostLobbyAnswer(request.GetName(),
                    new CNotConnectedMessage(LobbyAddressOf(request), request.GetMachineId()));
    return false;
}

// ---- Logging in ----

bool CMetaServerApplication::MayTryLogin(uint32_t address, uint16_t port) {
    // Failures are appended in time order by CountFailedLogin, so the oldest is at the front and
    // trimming can stop at the first one younger than a minute. The steady clock keeps the window
    // right when the system time is changed.
    auto& failures = m_failedLogins[address];
    const auto now = std::chrono::steady_clock::now();
    while (!failures.empty() && now - failures.front() >= std::chrono::minutes(1)) failures.pop_front();
    // The window slides. With failures at 0, 10, 20, 30 and 40 seconds, a login at 50 is refused;
    // at 60 the first one has expired, four remain and the login is checked again.
    if (static_cast<int32_t>(failures.size()) < FAILED_LOGINS_PER_MINUTE) return true;
    MetaLog(__LINE__) << "Login from " << FormatPeer(address, port)
                      << " refused unchecked: " << FAILED_LOGINS_PER_MINUTE << " failed logins in a minute"
                      << std::endl;
    return false;
}

void CMetaServerApplication::CountFailedLogin(uint32_t address) {
    m_failedLogins[address].push_back(std::chrono::steady_clock::now());
}

// Looks only at the form of the two texts, without the database. The name is checked first.
bool CMetaServerApplication::IsWellFormedLogin(const std::string& name, const std::string& digest,
                                               uint32_t address, uint16_t port) const {
    if (!IsAcceptableLobbyName(name)) {
        MetaLog(__LINE__) << "Login from " << FormatPeer(address, port) << " refused: the name \""
                          << EscapeForLog(name) << "\" is empty, longer than " << LOBBY_MAX_NAME_BYTES
                          << " bytes or not printable" << std::endl;
        return false;
    }
    if (!IsLobbyDigest(digest)) {
        MetaLog(__LINE__) << "Login of " << EscapeForLog(name) << " from " << FormatPeer(address, port)
                          << " refused: the password is no digest of 32 lower-case hexadecimal characters"
                          << std::endl;
        return false;
    }
    return true;
}

SLoginResult CMetaServerApplication::LoginLobbyUser(const std::string& name, const std::string& digest,
                                                    uint32_t sender, uint16_t port) {
    SLoginResult login;
    CDatabase* database = GetLobbyDatabase();
    // Without a database, or when the lookup throws, the result goes back as it was constructed,
    // with code 0 and user number 0, and no user is added.
    if (!database) return login;
    // The two table layouts hold the same facts in different columns. The rows come from SELECT *,
    // so the numbers used below depend on the order of the table's columns: the name is column 1
    // or 5, the digest 2 or 6, the logged-in flag 3 or 9, the status 5 or 8. Changing a table
    // means changing these numbers too.
    const bool main = IsMainLobbyLayout();
    const CLobbyStatement lookup =
        main ? CLobbyStatement("SELECT * FROM users WHERE username = \"{0}\"").Text(name)
             : CLobbyStatement("SELECT * FROM " + LobbyUserTable() + " WHERE username = \"{0}\";").Text(name);
    CDatabaseResult found;
    try {
        found = database->Query(lookup);
    } catch (const CDatabaseException& problem) {
        MetaLog(__LINE__) << "Executing exception: " << problem.GetDescription() << std::endl;
        MetaLog(__LINE__) << "Query was: " << EscapeForLog(lookup.GetText()) << std::endl;
        return login;
    }
    login.result = LOGIN_UNKNOWN_USER;
    if (found.IsEmpty()) return login;
    const CDatabaseResult::Row row = found.GetRow(0);
    // A column beyond the end of the row reads as empty text instead of running past the vector.
    auto field = [&row](size_t column) { return column < row.size() ? row[column] : std::string(); };
    // The stored name must match exactly: a database comparing without regard to case finds more.
    if (field(main ? 1 : 5) != name) return login;
    // This test comes before the password, so a second login of a user marked as logged in is
    // refused whatever digest it brings.
    if (field(main ? 3 : 9) == "1") {
        login.result = LOGIN_ALREADY_LOGGED_IN;
        return login;
    }
    const bool passwordMatches = VerifyLobbyDigest(field(main ? 2 : 6), digest);
    const std::string status = field(main ? 5 : 8);
    if (!passwordMatches || status == "ban") {
        // A ban outranks a wrong password: a banned user is told of the ban in either case, and
        // OnRequestLogin does not count that as a failed login.
        login.result = status == "ban" ? LOGIN_BANNED : LOGIN_WRONG_PASSWORD;
        return login;
    }
    login.result = LOGIN_OK;
    try {
        database->Query(
            CLobbyStatement("UPDATE " + LobbyUserTable() + " SET idletime = 1 WHERE username = \"{0}\"")
                .Text(name));
        database->Query(
            CLobbyStatement("SELECT id FROM " + LobbyUserTable() + " WHERE username = \"{0}\"").Text(name));
    } catch (const CDatabaseException& problem) {
        MetaLog(__LINE__) << "Executing exception: " << problem.GetDescription() << std::endl;
        return login;
    }
    login.userId = std::atoi(field(0).c_str());
    // The application owns the object from here on and destroys it at once if the name is already
    // present, so no pointer to it is kept. The digest is stored because VerifySender compares
    // later requests with it.
    AddUser(new CMetaServerUser(name, digest, login.userId, sender, port, main ? std::string() : field(10)));
    MetaLog(__LINE__) << "User " << EscapeForLog(name) << " logged in." << std::endl;
    return login;
}

// Runs the checks from cheapest to dearest and answers in every case, refused or not. The message
// of the day follows only a successful login.
void CMetaServerApplication::OnRequestLogin(const CRequestLoginMessage& request) {
    const uint32_t address = LobbyAddressOf(request);
    const uint16_t port = request.GetMachineId();
    const std::string& name = request.GetUserName();
    SLoginResult login;
    if (!MayTryLogin(address, port)) {
        // An attempt over the limit is not itself counted, so a client that keeps trying does not
        // prolong its own wait.
        login.result = LOGIN_LOOKUP_FAILED;
    } else if (!IsWellFormedLogin(name, request.GetPasswordDigest(), address, port)) {
        // A malformed login gets the code its faulty part would earn: an unacceptable name is an
        // unknown user, an acceptable name with a malformed digest is a wrong password. Either
        // counts as a failure.
        login.result = IsAcceptableLobbyName(name) ? LOGIN_WRONG_PASSWORD : LOGIN_UNKNOWN_USER;
        CountFailedLogin(address);
    } else {
        login = LoginLobbyUser(name, request.GetPasswordDigest(), address, port);
        // Only these two results suggest guessing. A ban or a user already logged in is not held
        // against the address.
        if (login.result == LOGIN_WRONG_PASSWORD || login.result == LOGIN_UNKNOWN_USER) {
            MetaLog(__LINE__) << "Login of " << EscapeForLog(name) << " from " << FormatPeer(address, port)
                              << " refused with " << login.result << std::endl;
            CountFailedLogin(address);
        }
    }
    CDatabase* database = GetLobbyDatabase();
    // The kind stays ordinary unless the database says otherwise, so a failed query cannot give a
    // user more rights.
    int32_t kind = LOBBY_USER_ORDINARY;
    if (database && login.result != LOGIN_LOOKUP_FAILED) {
        try {
            const CDatabaseResult type =
                database->Query(CLobbyStatement("SELECT type FROM " + LobbyUserTable() + " WHERE id = {0};")
                                    .Number(login.userId));
            kind = LobbyKindOfText(type.GetField(0, 0));
        } catch (const CDatabaseException&) {
            MetaLog(__LINE__) << "Error: failed to get usertype for user id: " << login.userId << std::endl;
        }
    }
    if (login.result == LOGIN_OK) {
        // The kind goes into the kept user object as well as into the answer, since the server's
        // own checks look at the object and not at what the client was told.
        if (CMetaServerUser* user = FindUserById(login.userId)) user->SetKind(kind);
        const std::string counters = LobbyGameWord() + "_users";
        // LoginLobbyUser assigns LOGIN_OK only after its own test of the database pointer, and
        // this block relies on that. A failure here is logged and the login stands, because the
        // counter is only a statistic.
        try {
            const CDatabaseResult count =
                database->Query(CLobbyStatement("SELECT loggedin FROM " + counters + " WHERE id = {0};")
                                    .Number(login.userId));
            // The counter is read, raised by one and written back, so a stored 41 becomes 42. A
            // user without a row in this table is not counted, and no row is made.
            if (!count.IsEmpty()) {
                database->Query(CLobbyStatement("UPDATE " + counters + " SET loggedin={0} WHERE id = {1};")
                                    .Number(std::atoll(count.GetField(0, 0).c_str()) + 1)
                                    .Number(login.userId));
            }
        } catch (const CDatabaseException& problem) {
            MetaLog(__LINE__) << "Could not count the login of " << EscapeForLog(name) << ": "
                              << problem.GetDescription() << std::endl;
        }
    }
    PostLobbyAnswer(request.GetName(),
                    new CLoginResponseMessage(login.result, request.GetLoginClient(),
                                              static_cast<uint32_t>(login.userId), kind, address, port));
    if (login.result == LOGIN_OK)
        PostLobbyAnswer(request.GetName(), new CMotdMessage(GetMessageOfTheDay(), address, port));
}

// Logs a further user in at the sender's own address and port. Unlike OnRequestLogin it posts no
// answer, sets no kind and leaves the login counter alone.
void CMetaServerApplication::OnInGameLogin(const CInGameLoginMessage& request) {
    // Only a logged-in user may log another in, and guesses count as any login's.
    if (!VerifySender(request)) return;
    const uint32_t address = LobbyAddressOf(request);
    const uint16_t port = request.GetMachineId();
    if (!MayTryLogin(address, port) ||
        !IsWellFormedLogin(request.GetUserName(), request.GetPasswordDigest(), address, port))
        return;
    const SLoginResult login =
        LoginLobbyUser(request.GetUserName(), request.GetPasswordDigest(), address, port);
    if (login.result == LOGIN_WRONG_PASSWORD || login.result == LOGIN_UNKNOWN_USER) CountFailedLogin(address);
}

void CMetaServerApplication::OnLogout(const CLogoutMessage& request) {
    if (!VerifySender(request)) return;
    // A user logs out only itself.
    if (request.GetUserName() != request.GetVerifiedUser()) {
        MetaLog(__LINE__) << "Logout of \"" << EscapeForLog(request.GetUserName()) << "\" by "
                          << EscapeForLog(request.GetVerifiedUser()) << " from " << LobbyPeerOf(request)
                          << " refused" << std::endl;
        return;
    }
    CDatabase* database = GetLobbyDatabase();
    const CDatabaseResult id =
        database->Query(CLobbyStatement("SELECT id FROM " + LobbyUserTable() + " WHERE username = \"{0}\"")
                            .Text(request.GetUserName()));
    // The user object may be destroyed by this call, so a pointer to the user must not be used
    // after it.
    LogoutById(std::atoi(id.GetField(0, 0).c_str()));
}

// ---- Channels and chat ----

namespace {
// The logged-in sender of a verified request, when it speaks for itself by its number; else null, logged.
CMetaServerUser* SpeakingUser(CMetaServerApplication& application, const CMetaServerCommand& request,
                              uint32_t number, const char* what) {
    CMetaServerUser* user = application.FindUserByName(request.GetVerifiedUser());
    // The digest is not compared here; the request has to be verified already. This check stops a
    // sender from acting under another number: user 7 sending number 9 is refused. The stored
    // number is signed and the message's is unsigned, hence the cast.
    if (!user || static_cast<uint32_t>(user->GetUserId()) != number) {
        MetaLog(__LINE__) << what << " from " << LobbyPeerOf(request) << " for user number " << number
                          << ", not the sender's, refused" << std::endl;
        return nullptr;
    }
    return user;
}
}  // namespace

void CMetaServerApplication::OnJoinChannel(const CJoinChannelMessage& request) {
    CMetaServerUser* user = SpeakingUser(*this, request, request.GetUser(), "joinchannel");
    if (!user) return;
    CMetaServerChannel* channel = FindChannel(request.GetChannel());
    // An unknown channel is ignored. Making a new one is left to the join command that
    // CMetaServerUser::Say handles.
    if (!channel) return;
    user->JoinChannel(channel, request.GetPassword());
}

void CMetaServerApplication::OnChatText(const CChatTextMessage& request) {
    CMetaServerUser* user = SpeakingUser(*this, request, request.GetUser(), "message");
    if (!user) return;
    // The size is that of the line as sent, before Say trims it. A line of exactly the limit
    // passes; a longer one is dropped whole, not cut.
    if (request.GetText().size() > LOBBY_MAX_LINE_BYTES) {
        MetaLog(__LINE__) << "Line of " << request.GetText().size() << " bytes from "
                          << EscapeForLog(user->GetName()) << " at " << LobbyPeerOf(request)
                          << " refused: longer than " << LOBBY_MAX_LINE_BYTES << std::endl;
        return;
    }
    user->Say(request.GetText());
}
