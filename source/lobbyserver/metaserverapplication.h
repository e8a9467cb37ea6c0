// CMetaServerApplication: the lobby server's state in memory (the logged-in users, the channels, the
// announced games, the message of the day) and its serving of the lobby session: it decodes what the
// clients send, runs the requests and logs out the users who leave, fall idle or are left at shutdown.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brennagardlib/core/id.h"
#include "source/lobby/metaservercommand.h"
#include "source/lobby/metaserverrecords.h"
#include "source/lobbyserver/laddercalculator.h"

class CByteBuffer;
class CDatabase;
class CMetaServerChannel;
class CMetaServerUser;
class CSession;

// The lobby database of the process (null until the server's start-up sets it).
CDatabase* GetLobbyDatabase();
void SetLobbyDatabase(CDatabase* database);

// The result of a login check: the code and the user's number (0 unless logged in).
struct SLoginResult {
    int32_t result = 0;
    int32_t userId = 0;
};

class CMetaServerApplication : public CIdHolder, public CLobbyServerHooks {
public:
    // Seconds without a verified message after which a user is logged out (clients keep alive every 10).
    static constexpr int32_t IDLE_LOGOUT_SECONDS = 60;
    // Failed logins an address may make in a minute; the next are refused unchecked.
    static constexpr int32_t FAILED_LOGINS_PER_MINUTE = 5;
    // The time a frame gives the clients' requests before the network is serviced again.
    static constexpr int32_t SERVE_BUDGET_MS = 10;

    // Registers under its fixed id and installs itself as the lobby requests' server.
    CMetaServerApplication();
    // Logs every user out (as at shutdown) and uninstalls itself.
    ~CMetaServerApplication() override;

    // ---- Users ----
    // Keeps the user unless one of that name is logged in already (then the new object is destroyed).
    void AddUser(CMetaServerUser* user);
    CMetaServerUser* FindUserById(int32_t id) const;
    CMetaServerUser* FindUserByName(const std::string& name) const;
    // The user logged in from the address and port (the session a request without credentials came
    // from), or null.
    CMetaServerUser* FindUserByMachine(uint32_t address, uint16_t port) const;
    // True for a logged-in user of the administrator kind.
    bool IsAdministrator(const std::string& name) const;
    // Removes the user from both tables and destroys it.
    void RemoveUser(CMetaServerUser* user);
    // Clears the user's logged-in flag, says so, withdraws its game and removes it.
    void Logout(CMetaServerUser* user);
    void LogoutById(int32_t id);
    void LogoutAll();
    size_t GetUserCount() const { return m_usersById.size(); }

    // ---- Channels ----
    CMetaServerChannel* AddChannel(std::unique_ptr<CMetaServerChannel> channel);
    CMetaServerChannel* FindChannel(const std::string& name) const;
    std::vector<CMetaServerChannel*> GetChannels() const;

    // ---- Games ----
    // Replaces (and destroys) the creator's earlier game.
    void AddGame(std::unique_ptr<CMetaServerGame> game);
    CMetaServerGame* FindGame(const std::string& creator) const;
    // Deletes the creator's "created" rows, then the record.
    void RemoveGame(const std::string& creator);
    std::vector<CMetaServerGame*> GetGames() const;
    // The live game of the identity, or null.
    CMetaServerGame* FindGameById(int32_t identity) const;

    // ---- The ladder ----
    // Keeps the calculation (owned from then on) for ProcessLadderQueue.
    void QueueLadderCalculation(std::unique_ptr<CLadderCalculator> calculator);
    // Applies the queued calculations to the ladder scores in their order and empties the queue.
    void ProcessLadderQueue();
    size_t GetLadderQueueSize() const { return m_ladderQueue.size(); }

    const std::string& GetMessageOfTheDay() const { return m_messageOfTheDay; }
    void SetMessageOfTheDay(const std::string& text) { m_messageOfTheDay = text; }
    static CMetaServerDateTime GetUtcDateTime() { return CMetaServerDateTime::GetUtcDateTime(); }

    // ---- Serving ----
    // Runs the packets the session's endpoint received (decoded under its source name, its sender and
    // machine id the peer's) for at most SERVE_BUDGET_MS, at least one, leaving the rest for the next
    // frame; logs out the users whose machines left, and once a second counts the users' idle time.
    // Called once per frame after the session's ExecuteCommands.
    void Serve(CSession& session);

    // ---- The requests (CLobbyServerHooks) ----
    bool VerifySender(const CMetaServerCommand& request) override;
    void OnRequestLogin(const CRequestLoginMessage& request) override;
    void OnInGameLogin(const CInGameLoginMessage& request) override;
    void OnLogout(const CLogoutMessage& request) override;
    void OnRequest(const CRequestMessage& request) override;
    void OnJoinChannel(const CJoinChannelMessage& request) override;
    void OnChatText(const CChatTextMessage& request) override;
    void OnFindUser(const CFindUserMessage& request) override;
    void OnBanUser(const CBanUserMessage& request) override;
    void OnAnnounce(const CAnnounceMessage& request) override;
    void OnRemoveGame(const CRemoveGameMessage& request) override;
    void OnJoinGame(const CJoinGameMessage& request) override;
    void OnLaunch(const CLaunchMessage& request) override;
    void OnUpdateGame(const CUpdateGameMessage& request) override;
    void OnUpdateGameStatus(const CUpdateGameStatusMessage& request) override;
    void OnRequestUsersGames(const CRequestUsersGamesMessage& request) override;
    void OnRequestStartOwn(const CRequestStartOwnMessage& request) override;
    void OnRequestGame(const CRequestGameMessage& request) override;
    void OnChangeOwner(const CChangeOwnerMessage& request) override;

    // The login check: looks the user up, refuses unknown and logged-in users, wrong passwords and
    // bans, marks the user logged in and keeps its object.
    SLoginResult LoginLobbyUser(const std::string& name, const std::string& digest, uint32_t sender,
                                uint16_t port);

    // One more second for every user; those idle for IDLE_LOGOUT_SECONDS are logged out (Serve calls it
    // once a second).
    void CountIdleSeconds();

private:
    // One player's report of a finished game: the winner (empty for none) and the players who drew,
    // sorted.
    struct SGameReport {
        std::string winner;
        std::vector<std::string> drawers;
        bool operator==(const SGameReport& other) const {
            return winner == other.winner && drawers == other.drawers;
        }
    };
    // A finished game's report from one of its players: kept until every player has reported; when the
    // reports agree the game is finished and scored once, when they differ it is disputed.
    void ReportFinishedGame(const CUpdateGameStatusMessage& request, bool ladder);
    // The status of a game of the created-games table set (the table and the live record).
    bool StoreGameStatus(const CUpdateGameStatusMessage& request, int32_t status);
    // The players' counters and the ladder calculation of a game all players reported alike.
    void ScoreFinishedGame(int32_t identity, const SGameReport& report, bool ladder);
    // False (logged) when the saved game the request carries is no bzip2 stream or unpacks past the
    // limit.
    bool IsAcceptableStoredGame(const CMetaServerCommand& request, const CByteBuffer* data, int32_t identity);
    // A stored game's data for `startown` or `sendgame`; false (logged) when it cannot be read.
    bool ReadStoredGame(const CMetaServerCommand& request, CMetaServerGame& game, const char* failure);

    // False (logged) when the address has failed its share of logins this minute.
    bool MayTryLogin(uint32_t address, uint16_t port);
    void CountFailedLogin(uint32_t address);
    // The login's checks of the sent name and digest before the database sees them; false (logged).
    bool IsWellFormedLogin(const std::string& name, const std::string& digest, uint32_t address,
                           uint16_t port) const;
    void LogOutDeparted(CSession& session);

    std::vector<std::pair<int32_t, std::unique_ptr<CMetaServerUser>>> m_usersById;
    std::unordered_map<std::string, CMetaServerUser*> m_usersByName;
    std::vector<std::pair<std::string, std::unique_ptr<CMetaServerChannel>>> m_channels;
    std::vector<std::pair<std::string, std::unique_ptr<CMetaServerGame>>> m_games;
    std::string m_messageOfTheDay;
    std::map<uint32_t, std::deque<std::chrono::steady_clock::time_point>> m_failedLogins;
    size_t m_seenDepartures = 0;
    std::vector<std::unique_ptr<CLadderCalculator>> m_ladderQueue;
    // The reports of finished games not yet agreed, by game identity and reporting player.
    std::map<int32_t, std::map<std::string, SGameReport>> m_gameReports;
    std::chrono::steady_clock::time_point m_lastSecond = std::chrono::steady_clock::now();
};

// The application registered under its fixed id, or null.
CMetaServerApplication* FindLobbyServerApplication();
