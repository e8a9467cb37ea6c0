// Tests of CNetServer and CNetClient on loopback: joining, the host's order, kicks and bans, a take-over
// with rejoins, probes, and the refusal of hostile packets. Every machine has its own 127.0.0.x and
// every wait is bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/netserver.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"
#include "tests/session/testcommands.h"

using namespace sessiontest;

namespace {

// The tests build whole sessions in one process and step them by hand: a call to ExecuteCommands
// is one frame of one session. Calls that block a client, such as Connect, WaitForConnection or
// the LAN scan, go through WithHostRunning, which keeps the host's frames going on a second
// thread; everything else is pumped on the test's own thread by PumpUntil. What ran where is read
// from the shared Executions() list, sorted out by session name, and what was refused is read from
// the log sink. CRawPeer stands in for a client when a test needs packets or behaviour that a
// CNetClient would not produce.
constexpr uint32_t HOST_ADDRESS = 0x7F000002;  // 127.0.0.2

// A log sink that several threads may write to.
class CLockedSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string& text) override {
        // While a client blocks in Connect, its log lines and the host's come from two threads, so
        // the reading methods take the same lock as the writer.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
    }
    int Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        // Counts lines, not occurrences: a line holding the text twice still adds one.
        for (const std::string& line : m_lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    bool Has(const std::string& first, const std::string& second) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& line : m_lines) {
            if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Short service and sleep times keep the many hand-driven frames quick, while the limits in
// seconds stay long enough for a slow machine. Fields not set here keep the defaults of
// SNetLimits.
SNetLimits FastLimits() {
    SNetLimits limits;
    limits.serverServiceMs = 1;
    limits.clientServiceMs = 1;
    limits.probeServiceMs = 2;
    limits.connectSleepMs = 1;
    limits.joinSleepMs = 1;
    limits.connectSeconds = 3.0;
    limits.joinSeconds = 5.0;
    limits.probeFactor = 1.0;
    limits.probeCloseMs = 500;
    limits.searchRetrySeconds = 0.3;
    limits.scanServiceMs = 2;
    return limits;
}

// The limits belong to the endpoint, not to the session, so this has to be called again after each
// SetEndpoint. The cast that does not fit the endpoint yields null and is skipped, so one helper
// serves hosts and clients.
void SetLimits(CSession& session) {
    if (auto* server = dynamic_cast<CNetServer*>(session.GetEndpoint())) server->SetLimits(FastLimits());
    if (auto* client = dynamic_cast<CNetClient*>(session.GetEndpoint())) client->SetLimits(FastLimits());
}

// The address text is the same as HOST_ADDRESS, which the raw peer and the numeric client connect
// to. The name matters too: ExecutedBy finds the host's executions by it.
std::unique_ptr<CSession> MakeHost(int32_t port, const std::string& name = "Host") {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_SERVER;
    parameters.port = port;
    parameters.peerLimit = 32;
    auto session = std::make_unique<CSession>(parameters);
    SetLimits(*session);
    return session;
}

// A client session whose transport stands on its own loopback address.
std::unique_ptr<CSession> MakeClient(const std::string& name, const std::string& own, int32_t port) {
    // The variable counts for the whole process, so it is set just before the session is built and
    // put back right after. Left in place, it would give the next transport this client's address.
    setenv("BRENNAGARD_NET_BIND", own.c_str(), 1);
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_CLIENT;
    parameters.port = port;
    auto session = std::make_unique<CSession>(parameters);
    setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
    SetLimits(*session);
    return session;
}

// Runs `work` on this thread while another thread runs the host's frames (the client's Connect blocks).
template <class Work>
auto WithHostRunning(std::function<void()> hostFrame, Work work) -> decltype(work()) {
    // Written by this thread and read by the pump thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread pump([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) hostFrame();
    });
    // The result is kept in a variable until the pump has stopped, so `work` must return a value;
    // a caller with nothing to report returns a dummy 0. While it runs, `work` must leave the host
    // alone, because the other thread is using it.
    auto result = work();
    done = true;
    // Joining before the return means that the caller may touch the host again from its own
    // thread, with no frame still under way.
    pump.join();
    return result;
}

bool Join(CSession& host, CSession& client) {
    // True means that Connect got its answer, not that the client is in the game: a banned client
    // also returns true here. Callers that care must look at the state as well.
    const bool joined = WithHostRunning([&] { host.ExecuteCommands(); }, [&] { return client.Connect(0); });
    // A client that was sent a game state stops in SYNCHRONISING and needs this step to reach
    // RUNNING. A refused client is in another state and skips it.
    if (joined && client.GetState() == SESSION_STATE_SYNCHRONISING) client.Resynch();
    return joined;
}

// Frames of every session until the condition holds (at most 3000 frames or 10 seconds).
bool PumpUntil(const std::vector<CSession*>& sessions, const std::function<bool()>& condition) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 3000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
         ++frame) {
        // Tested before the frames, so a condition that already holds runs none. Conditions may
        // have side effects, such as servicing a raw peer, and these then happen once per round.
        if (condition()) return true;
        for (CSession* session : sessions) session->ExecuteCommands();
    }
    // One more look, since the last round of frames may be the one that fulfilled the condition.
    return condition();
}

// The values and identities of the test commands a session executed, in order.
std::vector<std::pair<int32_t, uint32_t>> ExecutedBy(const std::string& name) {
    std::vector<std::pair<int32_t, uint32_t>> executed;
    // All sessions of the process append to the same list, so the name is what tells the machines
    // apart. Two sessions of one name in a test would be mixed up here.
    for (const SExecution& execution : Executions()) {
        if (execution.name == name) executed.emplace_back(execution.value, execution.identity);
    }
    return executed;
}

// Returns a bare new object: the caller has to pass it on at once, to a session's PostCommand or
// wrapped in a unique_ptr for an endpoint's.
CCommand* Ordered(int32_t value) { return new CTestCommand(ORDERED, value); }

// A command whose validity check prepares it for its execution here, changing what it would write: as
// some game commands resolve and link what they refer to.
class CPreparedCommand : public CCommand {
public:
    // The token must be the one GetType returns, as the type in a packet decides which prototype
    // reads it.
    CPreparedCommand() : CCommand(TOKEN_DECREASE_GAME_SPEED) {}
    // Only the value is added to the base fields. m_prepared is not written, so a machine that
    // reads the packet starts unprepared and does its own preparing.
    void WriteFields(CWriter& writer) const override {
        CCommand::WriteFields(writer);
        writer.WriteInt(TOKEN_VALUE, m_value);
    }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_VALUE) {
            parser.ReadInt(m_value);
            return;
        }
        // Keys of the base class have to be passed on, or the fields that CCommand wrote would be
        // lost in reading.
        CCommand::ReadField(parser, keyId);
    }
    bool IsValidHere() const override {
        // The flag makes repeated checks harmless: 42 becomes 1042 at the first check and stays
        // there at the second. A result of 2042 therefore shows that an already prepared value was
        // sent on and prepared again.
        if (!m_prepared) m_value += 1000;
        m_prepared = true;
        return true;
    }
    void Execute() override {
        Executions().push_back({GetType(), m_value, m_identity, m_tickstamp, m_name, -1});
    }
    int32_t GetType() const override { return TOKEN_DECREASE_GAME_SPEED; }
    bool IsRecorded() const override { return false; }
    // The copy takes m_value and m_prepared as they are, so a clone made after the check holds
    // 1042 and will not add to it again.
    CCommand* Clone(const std::string&) const override { return new CPreparedCommand(*this); }
    // Mutable, because the const IsValidHere changes both fields.
    mutable int32_t m_value = 0;
    mutable bool m_prepared = false;
};

class NetEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        // Installed before a test builds its sessions. These are locals of the test body and are
        // gone before TearDown, so what they log while closing still reaches the sink.
        m_sink = new CLockedSink();
        SetLogSink(m_sink);
    }
    void TearDown() override {
        SetLogSink(nullptr);
        ResetTestWorld();
    }
    // Kept for reading the log; the fixture does not delete it. It must not be used once TearDown
    // has replaced the sink.
    CLockedSink* m_sink = nullptr;
};

TEST_F(NetEndpointsTest, JoiningMachinesGetIdsTheBackupHostAndTheRecordedGame) {
    // Each test here has a port of its own, so packets still under way from one test cannot reach
    // the host of the next.
    const int32_t port = 24110;
    auto host = MakeHost(port);
    // Posted and run before anyone has joined, so it cannot reach a client as a live command.
    host->PostCommand(new CTestCommand(RECORDED, 7, true));
    host->ExecuteCommands();
    ASSERT_EQ(ExecutedBy("Host").size(), 1u);

    auto first = MakeClient("First", "127.0.0.3", port);
    ASSERT_TRUE(Join(*host, *first));
    EXPECT_EQ(first->GetState(), SESSION_STATE_RUNNING);
    // The host is machine 1, so ids for those who join start at 2.
    EXPECT_EQ(first->GetMachineId(), 2);
    EXPECT_TRUE(first->IsBackup());
    // The first machine to join becomes the backup host, so the address announced is its own,
    // 127.0.0.3.
    EXPECT_EQ(first->GetBackupHostAddress(), 0x7F000003u);
    // The recorded command came with the game state and was replayed.
    EXPECT_EQ(ExecutedBy("First"), ExecutedBy("Host"));

    auto second = MakeClient("Second", "127.0.0.4", port);
    ASSERT_TRUE(Join(*host, *second));
    EXPECT_EQ(second->GetMachineId(), 3);
    EXPECT_FALSE(second->IsBackup());
    EXPECT_EQ(second->GetMachines(), (std::vector<int32_t>{1, 2, 3}));
    // One above the highest id given so far: machines 1, 2 and 3 make it 4.
    EXPECT_EQ(second->GetNextMachineId(), 4);
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    EXPECT_EQ(server->GetBackupMachineId(), 2);
    EXPECT_EQ(host->GetMachineAddress(3), 0x7F000004);
}

TEST_F(NetEndpointsTest, EveryMachineRunsEveryCommandInTheHostsOrder) {
    const int32_t port = 24120;
    auto host = MakeHost(port);
    auto first = MakeClient("First", "127.0.0.3", port);
    auto second = MakeClient("Second", "127.0.0.4", port);
    ASSERT_TRUE(Join(*host, *first));
    ASSERT_TRUE(Join(*host, *second));
    // Drops whatever ran during the joins, so that the sizes compared below count this test's
    // commands alone.
    Executions().clear();

    // A client's own command runs there only once the host has sent it back.
    first->PostCommand(Ordered(200));
    // Only the sender's frames run here. The host is not stepped, so it cannot have sent the
    // command back, and an execution now could only be a local one.
    for (int frame = 0; frame < 20; ++frame) first->ExecuteCommands();
    EXPECT_TRUE(ExecutedBy("First").empty());

    host->PostCommand(Ordered(100));
    second->PostCommand(Ordered(300));
    const std::vector<CSession*> all = {host.get(), first.get(), second.get()};
    // Waits for all three lists to be full before comparing them; a machine that lags would
    // otherwise show a shorter list that says nothing about order.
    ASSERT_TRUE(PumpUntil(all, [] {
        return ExecutedBy("Host").size() == 3 && ExecutedBy("First").size() == 3 &&
               ExecutedBy("Second").size() == 3;
    }));
    // Which command comes first depends on arrival and is not checked. What counts is that the
    // clients' pairs of value and identity match the host's, whatever its order was.
    const auto order = ExecutedBy("Host");
    EXPECT_EQ(ExecutedBy("First"), order);
    EXPECT_EQ(ExecutedBy("Second"), order);
    // One counter numbers them all: the host's.
    std::vector<uint32_t> identities;
    for (const auto& entry : order) identities.push_back(entry.second);
    EXPECT_EQ(identities, (std::vector<uint32_t>{1, 2, 3}));
}

// The prepared command's prototype, registered once and kept for the process as every prototype is.
void RegisterTestPrototypes() {
    // The comma expression registers the prototype and then yields true, as part of the one-time
    // initialisation of the static. Further calls find it initialised and register nothing.
    static const bool registered = (RegisterPrototype(new CPreparedCommand()), true);
    (void)registered;
}

TEST_F(NetEndpointsTest, AClientsCommandIsRelayedAsItWasSentNotAsTheHostsCheckLeftIt) {
    // Has to come before the first packet of this type arrives, since a command of an unregistered
    // type cannot be decoded.
    RegisterTestPrototypes();
    const int32_t port = 24230;
    auto host = MakeHost(port);
    auto sender = MakeClient("Sender", "127.0.0.3", port);
    auto other = MakeClient("Other", "127.0.0.4", port);
    ASSERT_TRUE(Join(*host, *sender));
    ASSERT_TRUE(Join(*host, *other));
    Executions().clear();
    auto* command = new CPreparedCommand();
    // The sender writes 42 and each of the three machines adds 1000 to its own reading, giving
    // 1042. Had the host passed on its checked copy, the clients would have read 1042 and ended at
    // 2042.
    command->m_value = 42;
    sender->PostCommand(command);
    // Three executions in all, one for each machine: the sender gets its own command back from the
    // host like the others.
    ASSERT_TRUE(PumpUntil({host.get(), sender.get(), other.get()}, [] { return Executions().size() == 3; }));
    // Each machine checked (and so prepared) its own reading of what the sender wrote, once.
    for (const SExecution& execution : Executions()) EXPECT_EQ(execution.value, 1042) << execution.name;
}

TEST_F(NetEndpointsTest, CommandsPostedWhileTheHostUpdatesAreRunThereAsWellAsSent) {
    // Commands posted from another thread while the host's frames run: each is executed by the host as
    // well as sent, in the same order as the client receives them.
    const int32_t port = 24130;
    auto host = MakeHost(port);
    auto client = MakeClient("Client", "127.0.0.3", port);
    ASSERT_TRUE(Join(*host, *client));
    Executions().clear();
    constexpr int COUNT = 2000;
    std::atomic<bool> posted{false};
    // The poster thread goes straight to the endpoint, so its PostCommand runs at the same time as
    // the host's frames on this thread. The host must outlive the thread, which is joined below.
    CNetHost* endpoint = host->GetEndpoint();
    std::thread poster([&] {
        for (int value = 1; value <= COUNT; ++value) {
            endpoint->PostCommand(std::unique_ptr<CCommand>(Ordered(value)));
            // 500 pauses of at least 50 microseconds spread the posting over 25 ms or more. Many
            // posts therefore fall into the middle of an update instead of all waiting for the
            // first one.
            if (value % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        posted = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!posted && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        host->ExecuteCommands();
        client->ExecuteCommands();
    }
    poster.join();
    // At least, not exactly: a command sent twice ends the wait as well and then fails the
    // comparison below, where it is easier to read than a timeout.
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [] { return ExecutedBy("Client").size() >= COUNT; }));
    // A few more frames for the host, so that a command it would run late or a second time is in
    // the list before it is counted.
    for (int frame = 0; frame < 5; ++frame) host->ExecuteCommands();
    EXPECT_EQ(ExecutedBy("Host").size(), static_cast<size_t>(COUNT));
    // The pairs include the identity, so this fails for a lost command, a doubled one and one that
    // the host ran in a different place from where it sent it.
    EXPECT_EQ(ExecutedBy("Host"), ExecutedBy("Client"));
}

TEST_F(NetEndpointsTest, AKickDropsThePeerAndABannedAddressIsRefused) {
    const int32_t port = 24140;
    auto host = MakeHost(port);
    auto client = MakeClient("Kicked", "127.0.0.3", port);
    ASSERT_TRUE(Join(*host, *client));
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    ASSERT_EQ(server->GetClientCount(), 1u);

    // The ban names a machine, not an address, and is placed while machine 2 is still connected.
    // The kick alone would not keep it from coming back.
    host->BanMachine(2);
    host->KickMachine(2);
    // Both sides are awaited: the client must have learned that it is out, and the host must have
    // let go of the connection.
    ASSERT_TRUE(PumpUntil({host.get(), client.get()}, [&] {
        return client->GetState() == SESSION_STATE_DROPPED && server->GetClientCount() == 0;
    }));
    // Dropped, it can no longer put commands into the game.
    Executions().clear();
    client->PostCommand(Ordered(5));
    for (int frame = 0; frame < 30; ++frame) {
        client->ExecuteCommands();
        host->ExecuteCommands();
    }
    EXPECT_TRUE(ExecutedBy("Host").empty());

    auto again = MakeClient("Again", "127.0.0.3", port);
    // True although the host refuses: an answer came. The refusal shows in the state alone.
    EXPECT_TRUE(Join(*host, *again));
    EXPECT_EQ(again->GetState(), SESSION_STATE_BANNED);
    // Exactly one line for the one attempt. The port follows the colon and varies, so it is left
    // out of the text.
    EXPECT_EQ(m_sink->Count("Banned client attempt from 127.0.0.3:"), 1);
    // The same host still admits a machine at another address, so the ban has not closed the game.
    auto other = MakeClient("Other", "127.0.0.4", port);
    EXPECT_TRUE(Join(*host, *other));
    EXPECT_EQ(other->GetState(), SESSION_STATE_RUNNING);
}

TEST_F(NetEndpointsTest, WhenTheBackupHostLeavesTheNextMachineBecomesIt) {
    const int32_t port = 24220;
    auto host = MakeHost(port);
    auto backup = MakeClient("Backup", "127.0.0.3", port);
    auto next = MakeClient("Next", "127.0.0.4", port);
    ASSERT_TRUE(Join(*host, *backup));
    ASSERT_TRUE(Join(*host, *next));
    // The second client has to know the first backup's address before that machine goes, or the
    // change to its own address below would prove nothing.
    ASSERT_TRUE(PumpUntil({host.get(), backup.get(), next.get()},
                          [&] { return next->GetBackupHostAddress() == 0x7F000003u; }));
    EXPECT_FALSE(next->IsBackup());

    backup->Disconnect(1000);
    // The session is destroyed, so from here on it must not be in the lists given to PumpUntil.
    backup.reset();
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    ASSERT_TRUE(PumpUntil({host.get(), next.get()}, [&] { return next->IsBackup(); }));
    EXPECT_EQ(server->GetBackupMachineId(), 3);
    EXPECT_EQ(host->GetBackupHostAddress(), 0x7F000004u);
    // Waited for separately, since being named backup and losing machine 2 from the list need not
    // reach the client in the same frame.
    ASSERT_TRUE(PumpUntil({host.get(), next.get()}, [&] {
        return next->GetMachines() == std::vector<int32_t>{1, 3};
    }));
    EXPECT_EQ(next->GetBackupHostAddress(), 0x7F000004u);
    // The departure is told to the host's listeners once.
    std::vector<int32_t> departed;
    // Id 2 must be there exactly once: an empty list would mean an untold departure, {2, 2} one
    // told twice.
    host->TakeDepartedMachines(departed);
    EXPECT_EQ(departed, (std::vector<int32_t>{2}));
}

TEST_F(NetEndpointsTest, ABackupHostTakesOverAndTheOtherMachineRejoinsUnderItsId) {
    const int32_t port = 24150;
    auto host = MakeHost(port);
    auto backup = MakeClient("Backup", "127.0.0.3", port);
    auto other = MakeClient("Other", "127.0.0.4", port);
    ASSERT_TRUE(Join(*host, *backup));
    ASSERT_TRUE(Join(*host, *other));
    ASSERT_TRUE(backup->IsBackup());
    // The backup must have the whole list before the host goes, because afterwards nobody is left
    // to tell it that machine 3 exists.
    ASSERT_TRUE(PumpUntil({host.get(), backup.get(), other.get()}, [&] {
        return backup->GetMachines() == std::vector<int32_t>{1, 2, 3};
    }));

    host->Disconnect(0);
    host.reset();
    int lost = 0;
    // Counts the loss of the server and ignores other events, so a repeated report can be told
    // from a single one.
    struct SLostCounter : CSessionListener {
        explicit SLostCounter(int* count) : m_count(count) {}
        void OnSessionEvent(int32_t event) override {
            *m_count += event == SESSION_EVENT_SERVER_LOST ? 1 : 0;
        }
        void OnApplicationMessage() override {}
        int* m_count;
    } counter(&lost);
    // Added before `other` runs its first frame without the host, so the event cannot have passed
    // unseen.
    other->AddListener(&counter);
    ASSERT_TRUE(PumpUntil({backup.get(), other.get()}, [&] { return lost > 0; }));
    // Ten frames beyond the first report, in which a second one would show.
    for (int frame = 0; frame < 10; ++frame) other->ExecuteCommands();
    EXPECT_EQ(lost, 1);
    // The counter is declared after `other` and so is destroyed before it. Left registered, it
    // would be a dangling pointer while the session closes.
    other->RemoveListener(&counter);

    // The backup hosts on the address the old host announced; the other machine comes back to it.
    const uint32_t backupAddress = other->GetBackupHostAddress();
    ASSERT_EQ(backupAddress, 0x7F000003u);
    // Replaces the client endpoint of a running session with a server. The new endpoint starts
    // with default limits, which is why SetLimits follows.
    backup->SetEndpoint(std::make_unique<CNetServer>(backupAddress), true);
    SetLimits(*backup);
    auto* takeover = dynamic_cast<CNetServer*>(backup->GetEndpoint());
    ASSERT_TRUE(takeover->IsOpen());
    // The new CNetClient is built outside MakeClient, so the bind address has to be set and
    // restored by hand.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.4", 1);
    other->SetEndpoint(std::make_unique<CNetClient>(backupAddress), false);
    setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
    SetLimits(*other);
    // The blocking Connect is called on the endpoint and not through the session, so Join cannot
    // be used. The pump updates the new server, since no old host is left to run.
    const bool rejoined = WithHostRunning([&] { takeover->Update(true); },
                                          [&] { return other->GetEndpoint()->Connect(true, 0); });
    ASSERT_TRUE(rejoined);
    EXPECT_EQ(other->GetState(), SESSION_STATE_RUNNING);
    // Still 3: a fresh join would have been given a new id.
    EXPECT_EQ(other->GetMachineId(), 3);
    EXPECT_EQ(takeover->GetRejoinedCount(), 1);

    Executions().clear();
    // A command from the rejoined machine has to make the round trip through the new host, which
    // shows that the session really goes on.
    other->PostCommand(Ordered(9));
    ASSERT_TRUE(PumpUntil({backup.get(), other.get()}, [] {
        return ExecutedBy("Backup").size() == 1 && ExecutedBy("Other").size() == 1;
    }));
    EXPECT_EQ(ExecutedBy("Backup"), ExecutedBy("Other"));
}

TEST_F(NetEndpointsTest, ProbesAnswerTheTypeAndFindADifferentVersion) {
    const int32_t port = 24160;
    // Hosted from a description: probes are answered with its type.
    CSessionInfo description("127.0.0.2", port, SESSION_MODE_SERVER);
    description.SetType(5);
    CSession host(description, "Described");
    SetLimits(host);
    auto client = MakeClient("Prober", "127.0.0.3", port);
    int32_t type =
        WithHostRunning([&] { host.ExecuteCommands(); }, [&] { return client->WaitForConnection(2); });
    EXPECT_EQ(type, 5);
    // Both sides still have the same checksum, so this first probe must raise no difference; it is
    // the counterpart to the second probe.
    EXPECT_NE(client->GetState(), SESSION_STATE_CHECKSUM_DIFFERS);

    CChecksum other("other");
    // Changes the client's checksum only. The probe still gives the type, so callers must read the
    // difference from the state and not from the return value.
    other.SetData(17);
    client->SetChecksum(other);
    type = WithHostRunning([&] { host.ExecuteCommands(); }, [&] { return client->WaitForConnection(2); });
    EXPECT_EQ(type, 5);
    EXPECT_EQ(client->GetState(), SESSION_STATE_CHECKSUM_DIFFERS);
    // One line from two probes: the one with equal checksums logged nothing.
    EXPECT_EQ(m_sink->Count("Bad bad version"), 1);

    // A client given only the numeric address probes that address.
    auto numeric = MakeClient("Numeric", "127.0.0.4", port);
    setenv("BRENNAGARD_NET_BIND", "127.0.0.4", 1);
    // Takes the place of the endpoint that MakeClient built from the address text, so that this
    // one has nothing but the number to go by.
    numeric->SetEndpoint(std::make_unique<CNetClient>(HOST_ADDRESS), false);
    setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
    SetLimits(*numeric);
    type = WithHostRunning([&] { host.ExecuteCommands(); }, [&] { return numeric->WaitForConnection(2); });
    EXPECT_EQ(type, 5);
}

// A raw transport that speaks the protocol badly, from 127.0.0.5.
class CRawPeer {
public:
    // Connect merely starts the connection. It is up once Service has seen the CONNECT event, so
    // tests call ConnectRaw before they send.
    explicit CRawPeer(int32_t port) {
        const uint32_t own = 0x7F000005;
        m_transport.Create(&own, 0, 1, 0, 0, NET_CLIENT_PACKET_CAP);
        m_peer = m_transport.Connect(HOST_ADDRESS, static_cast<uint16_t>(port));
    }
    void Send(uint8_t channel, const std::vector<uint8_t>& bytes) {
        m_transport.Send(m_peer, channel, bytes.data(), bytes.size());
        // Flushed at once, so the packet leaves without waiting for the next Service. The test
        // that leaves a join in the host's socket depends on this.
        m_transport.Flush();
    }
    // Services the raw peer once; the control kinds it received.
    std::vector<int32_t> Service() {
        std::vector<int32_t> kinds;
        SNetEvent event;
        // With a wait of 0 this takes what is already there and returns, so it can run between
        // host frames on the same thread.
        while (m_transport.Service(0, event) > 0) {
            if (event.type == SNetEvent::CONNECT) m_connected = true;
            if (event.type == SNetEvent::RECEIVE && event.channel == NET_CHANNEL_COMMANDS) ++m_commands;
            // A fresh header for each event, so a packet that cannot be read leaves nothing behind
            // from the one before.
            SNetControl control;
            if (event.type == SNetEvent::RECEIVE && event.channel == NET_CHANNEL_CONTROL &&
                ReadControlHeader(event.data.data(), event.data.size(), control)) {
                kinds.push_back(control.kind);
            }
        }
        return kinds;
    }
    bool IsConnected() const { return m_connected; }
    // Command packets received.
    int GetCommandCount() const { return m_commands; }

private:
    int m_commands = 0;
    CNetTransport m_transport;
    int32_t m_peer = -1;
    bool m_connected = false;
};

// Frames of the host, the raw peer serviced between them, until the condition holds.
bool PumpWithRaw(CSession& host, CRawPeer& raw, const std::function<bool()>& condition) {
    // The raw peer is serviced inside the condition, once per host frame. The control kinds it
    // receives are thrown away here; tests that need the answers collect them in a loop of their
    // own.
    return PumpUntil({&host}, [&] {
        raw.Service();
        return condition();
    });
}

// A raw peer connected to the host.
void ConnectRaw(CSession& host, CRawPeer& raw) {
    // ASSERT_TRUE needs a function that returns void. A failure leaves this helper, not the test
    // that called it.
    ASSERT_TRUE(PumpWithRaw(host, raw, [&] { return raw.IsConnected(); }));
}

std::vector<uint8_t> CommandBytes(const CCommand& command) {
    CByteBuffer packet;
    WriteCommandPacket(command, packet);
    // Copied out, since the buffer is gone when the function returns and tests change single bytes
    // of the result.
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetSize());
}

TEST_F(NetEndpointsTest, HostilePacketsAreLoggedWithTheirSenderAndDropped) {
    const int32_t port = 24170;
    auto host = MakeHost(port);
    CRawPeer raw(port);
    std::vector<int32_t> answers;
    // Unlike PumpWithRaw, this keeps the answers, in the order they came.
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            host->ExecuteCommands();
            for (int32_t kind : raw.Service()) answers.push_back(kind);
        }
    };
    ConnectRaw(*host, raw);

    CTestCommand valid(ORDERED, 1);
    CTestCommand invalid(ORDERED, 66);
    // Makes 66 fail the validity check, so that command is well formed and gets as far as the
    // host's own check before it is lost.
    InvalidValues().insert(66);
    CTestCommand targeted(ORDERED, 2);
    targeted.SetTargetAsynchronous(true);
    // Starts as a sound packet of which only the first two bytes are changed, so nothing but the
    // type can be the reason for its refusal.
    std::vector<uint8_t> unknownType = CommandBytes(valid);
    unknownType[0] = 0xFE;  // a keyword no command is registered under
    unknownType[1] = 0x0F;
    std::vector<uint8_t> kindSix = MakeControlPacket(6, 0);
    std::vector<uint8_t> strayPayload = MakeControlPacket(NETMSG_TYPE_REQUEST, 0, "abcd", 4);

    // One packet and the text it must leave in the log. `what` names the row in a failure message.
    struct SCase {
        const char* what;
        bool admitted;  // sent after the raw peer joined
        uint8_t channel;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The order matters: the peer joins at the first admitted row and stays joined, so rows for an
    // unadmitted peer must come first. The oversized row is the cap plus 10 bytes, and 65546 in
    // its text follows from a cap of 65536.
    const std::vector<SCase> cases = {
        {"a command before joining", false, 0, CommandBytes(valid), "Command from unadmitted peer"},
        {"a text before joining", false, 1, MakeControlPacket(NETMSG_CLIENT_TEXT, 0, "\x0f\x00", 2),
         "Text from unadmitted peer"},
        {"a short control packet", true, 1, {1, 2, 3}, "Short control packet of 3 bytes"},
        {"an oversized packet", true, 1, std::vector<uint8_t>(NET_SERVER_PACKET_CAP + 10, 0),
         "Oversized packet of 65546 bytes"},
        {"a payload where none belongs", true, 1, strayPayload, "Stray payload of 4 bytes"},
        {"an unknown kind", true, 1, MakeControlPacket(77, 0), "Unknown message received (kind 77)"},
        {"an unused kind", true, 1, kindSix, "Unknown message received (kind 6)"},
        {"bytes that are no command", true, 0, {0x01, 0x02, 0x03, 0x04, 0x05}, "Undecodable command"},
        {"a command of no known type", true, 0, unknownType, "Undecodable command"},
        {"a targeted command", true, 0, CommandBytes(targeted), "Targeted command"},
        {"a second join", true, 1, MakeControlPacket(NETMSG_JOIN, 0), "Repeated join"},
        {"an invalid command", true, 0, CommandBytes(invalid), "COMMAND LOST! "},
    };
    Executions().clear();
    bool joined = false;
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        // The join is sent once. A second one is a case of its own further down and would be
        // logged as repeated.
        if (row.admitted && !joined) {
            raw.Send(NET_CHANNEL_CONTROL, MakeControlPacket(NETMSG_JOIN, 0));
            frames(30);
            ASSERT_FALSE(answers.empty());
            // The first answer to a join is the machine's id; anything else the host sends comes
            // after it.
            EXPECT_EQ(answers.front(), NETMSG_MACHINE_ID);
            joined = true;
        }
        raw.Send(row.channel, row.bytes);
        // The log line must also name the raw peer's address. The wait goes row by row, so a
        // packet is dealt with before the next is sent and the connection has to survive them all.
        ASSERT_TRUE(PumpWithRaw(*host, raw, [&] { return m_sink->Has(row.logged, "127.0.0.5:"); }));
    }
    // Time for a packet that was logged but kept to be executed after all.
    frames(10);
    EXPECT_TRUE(ExecutedBy("Host").empty());

    // A rejoin to a host that is not waiting for one is refused.
    answers.clear();
    raw.Send(NET_CHANNEL_CONTROL, MakeControlPacket(NETMSG_REJOIN, 3));
    // Services the peer itself instead of using PumpWithRaw, which would throw away the answer
    // awaited here.
    ASSERT_TRUE(PumpUntil({host.get()}, [&] {
        for (int32_t kind : raw.Service()) answers.push_back(kind);
        return !answers.empty();
    }));
    EXPECT_EQ(answers.back(), NETMSG_REJOIN_REFUSED);

    // Still served: a sound command runs, with the sender and machine of the peer it came from.
    const CNetConnection* sender = nullptr;
    uint16_t machine = 0;
    // Looks at the command while it is being executed, because the list of executions does not
    // show its sender.
    ExecuteHook() = [&](const CTestCommand& command) {
        if (command.GetName() != "Host") return;
        sender = command.GetSender();
        machine = command.GetMachineId();
    };
    raw.Send(NET_CHANNEL_COMMANDS, CommandBytes(valid));
    ASSERT_TRUE(PumpWithRaw(*host, raw, [&] { return ExecutedBy("Host").size() == 1; }));
    EXPECT_NE(sender, nullptr);
    // The raw peer was the first to join, so the host gave it id 2.
    EXPECT_EQ(machine, 2);
}

TEST_F(NetEndpointsTest, AKickedPeerThatStaysIsDroppedAndItsCommandsAreRefused) {
    // A machine that ignores being told it is removed: the host drops the connection itself.
    const int32_t port = 24200;
    auto host = MakeHost(port);
    CRawPeer raw(port);
    ConnectRaw(*host, raw);
    raw.Send(NET_CHANNEL_CONTROL, MakeControlPacket(NETMSG_JOIN, 0));
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    // Admission has to be complete before the kick, which needs machine 2 to exist.
    ASSERT_TRUE(PumpWithRaw(*host, raw, [&] { return server->GetClientCount() == 1; }));
    host->KickMachine(2);
    // The raw peer reads what it is sent but never closes the connection, so the count can fall to
    // 0 only through the host.
    ASSERT_TRUE(PumpWithRaw(*host, raw, [&] { return server->GetClientCount() == 0; }));
    Executions().clear();
    raw.Send(NET_CHANNEL_COMMANDS, CommandBytes(CTestCommand(ORDERED, 4)));
    // The peer is serviced as well, so a command still on its way has every chance to reach the
    // host in these 50 rounds.
    for (int frame = 0; frame < 50; ++frame) {
        raw.Service();
        host->ExecuteCommands();
    }
    EXPECT_TRUE(ExecutedBy("Host").empty());
}

TEST_F(NetEndpointsTest, AMachineAdmittedInTheUpdateThatSentACommandStillGetsIt) {
    const int32_t port = 24210;
    auto host = MakeHost(port);
    CRawPeer raw(port);
    ConnectRaw(*host, raw);
    // The join waits in the host's socket while the host posts: one update sends the command (to
    // nobody yet) and then admits the machine.
    raw.Send(NET_CHANNEL_CONTROL, MakeControlPacket(NETMSG_JOIN, 0));
    // Gives the flushed join time to arrive. The host runs no frame meanwhile, so it cannot admit
    // the machine too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host->PostCommand(Ordered(8));
    // A single frame on purpose: with two, the join and the command could fall into different
    // updates and the case would not arise.
    host->ExecuteCommands();
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    // Checks that the one update did both things, admitting the machine and running the command,
    // before the delivery is judged.
    ASSERT_EQ(server->GetClientCount(), 1u);
    ASSERT_EQ(ExecutedBy("Host").size(), 1u);
    EXPECT_TRUE(PumpWithRaw(*host, raw, [&] { return raw.GetCommandCount() == 1; }));
}

TEST_F(NetEndpointsTest, TheLocalSearchListsAHostedGameOnceInBothForms) {
    // The searching machine stands on 127.0.0.9: its own network is 127.0.0.x, loopback only.
    const int32_t port = 24180;
    auto host = MakeHost(port);
    host->GetGameDescription().SetGameName("Akitsu Evening");
    auto searcher = MakeClient("Searcher", "127.0.0.9", port);
    // MakeClient has put the variable back, but the search and the later scan run after it
    // returns, so it is set again and stays set until the end of the test.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.9", 1);

    searcher->StartLanSearch(NET_SESSION_TYPE_GAME);
    ASSERT_TRUE(searcher->IsLanSearchRunning());
    std::vector<CSessionInfo> games;
    // Two passes over the 255 addresses, and the host found in the first.
    for (int poll = 0; poll < 600; ++poll) {
        // Emptied before each poll, so the size below is that of one answer and not a sum. The
        // loop does not stop at the first find, as the listing must still hold the game once after
        // the second pass.
        games.clear();
        searcher->GetLanGames(games);
        // A running search does not block, so host and searcher can take turns on this thread.
        host->ExecuteCommands();
    }
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].GetGameName(), "Akitsu Evening");
    EXPECT_EQ(games[0].GetAddress(), "127.0.0.2");
    EXPECT_EQ(games[0].GetNumericAddress(), HOST_ADDRESS);
    EXPECT_EQ(games[0].GetPort(), port);
    EXPECT_EQ(games[0].GetType(), NET_SESSION_TYPE_GAME);
    EXPECT_EQ(games[0].GetStatus(), 1);
    EXPECT_GE(m_sink->Count("Local games: Retry..."), 1);
    searcher->StopLanSearch();
    EXPECT_FALSE(searcher->IsLanSearchRunning());

    // Not searching: the blocking scan.
    games.clear();
    // Without a running search the same call blocks until its scan is done, so the host needs a
    // thread to answer from.
    WithHostRunning([&] { host->ExecuteCommands(); },
                    [&] {
                        searcher->GetLanGames(games);
                        // WithHostRunning stores a result, so the lambda has to return something.
                        return 0;
                    });
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].GetGameName(), "Akitsu Evening");
    setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
}

TEST_F(NetEndpointsTest, AListedGameWhoseHostGoesIsDroppedFromTheSearch) {
    const int32_t port = 24190;
    auto host = MakeHost(port);
    auto searcher = MakeClient("Searcher", "127.0.0.8", port);
    setenv("BRENNAGARD_NET_BIND", "127.0.0.8", 1);
    searcher->StartLanSearch(NET_SESSION_TYPE_GAME);
    std::vector<CSessionInfo> games;
    // Stops at the first find, with the game in the list; the second half of the test needs it
    // there.
    for (int poll = 0; poll < 300 && games.empty(); ++poll) {
        games.clear();
        searcher->GetLanGames(games);
        host->ExecuteCommands();
    }
    ASSERT_EQ(games.size(), 1u);
    host->Disconnect(0);
    host.reset();
    // Only the searcher runs now. The entry has to vanish within 50 polls, without the search
    // being started again.
    for (int poll = 0; poll < 50 && !games.empty(); ++poll) {
        games.clear();
        searcher->GetLanGames(games);
    }
    EXPECT_TRUE(games.empty());
    searcher->StopLanSearch();
    setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
}

// A client's host has the slots its session asks for (a lobby client's one server, with room for
// connections that time out), not the 255 whose look at every service made a process of many clients
// slow; a session that names no limit, or too large a one, keeps the fallback.
TEST(NetClientPeerSlotsTest, FollowTheSessionsPeerLimitWithinBounds) {
    // 0 and -3 name no limit, 1 is raised to the minimum, and 32 lies within the bounds and is
    // used as it is. 255 and 10000 both end at the fallback.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, NET_FALLBACK_PEERS},   {-3, NET_FALLBACK_PEERS},    {1, NET_CLIENT_MIN_PEERS}, {32, 32},
        {255, NET_FALLBACK_PEERS}, {10000, NET_FALLBACK_PEERS},
    };
    for (const auto& c : cases) EXPECT_EQ(ClientPeerSlots(c.first), c.second) << c.first;
}

}  // namespace
