// CMetaServerHost on loopback: what lobby clients send is kept with each sender's own address and port,
// a targeted answer reaches only its client, an untargeted command every client and the server's own
// list, and clients that leave are recorded and told to the listeners once an update.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "brennagardlib/network/metaserverhost.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessionlistener.h"
#include "tests/session/testcommands.h"

using namespace sessiontest;

namespace {

std::unique_ptr<CSession> MakeLobbyHost(int32_t port) {
    SSessionParameters parameters;
    parameters.name = "METASESSION";
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_LOBBY_SERVER;
    parameters.port = port;
    parameters.peerLimit = 10000;
    return std::make_unique<CSession>(parameters);
}

// The client's own address comes from an environment variable, set only while the session is
// constructed. That setting is process-wide, so clients must be built one after another, with no
// other thread building a session meanwhile.
std::unique_ptr<CSession> MakeLobbyClient(const std::string& name, const std::string& own, int32_t port) {
    setenv("BRENNAGARD_NET_BIND", own.c_str(), 1);
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_CLIENT;
    parameters.port = port;
    auto session = std::make_unique<CSession>(parameters);
    unsetenv("BRENNAGARD_NET_BIND");
    SNetLimits limits;
    limits.clientServiceMs = 1;
    limits.connectSleepMs = 1;
    limits.joinSleepMs = 1;
    // Five seconds is less than the ten for which Join pumps the host, so a failing join ends
    // while the host is still running.
    limits.joinSeconds = 5.0;
    dynamic_cast<CNetClient*>(session->GetEndpoint())->SetLimits(limits);
    return session;
}

// Connect blocks the calling thread, so the host's frames run on a second thread until it returns.
// The caller must not use the host during the call.
bool Join(CSession& host, CSession& client) {
    std::atomic<bool> done{false};
    std::thread pump([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            host.ExecuteCommands();
    });
    const bool joined = client.Connect(0);
    done = true;
    // Joining the pump first means the host is no longer in use on another thread when the client
    // resynchronises and the test carries on.
    pump.join();
    if (joined && client.GetState() == SESSION_STATE_SYNCHRONISING) client.Resynch();
    return joined;
}

// Runs one frame of each session in turn, testing the condition before every round, until it holds
// or 2000 rounds or ten seconds have passed. The condition may count its own calls.
bool PumpUntil(const std::vector<CSession*>& sessions, const std::function<bool()>& condition) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 2000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
         ++frame) {
        if (condition()) return true;
        for (CSession* session : sessions) session->ExecuteCommands();
    }
    // Catches a condition that only the last round made true.
    return condition();
}

// The sender pointer carries an IPv4 address as a plain number and the machine id carries the
// port; this helper never dereferences the pointer. Clients leave both at 0, while the server
// fills in what a lobby record gave it.
CCommand* Targeted(int32_t value, uint32_t host = 0, uint16_t port = 0) {
    auto* command = new CTestCommand(ORDERED, value);
    command->SetTargetAsynchronous(true);
    command->SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(host)));
    command->SetMachineId(port);
    return command;
}

struct SCodeCounter : CSessionListener {
    void OnSessionEvent(int32_t event) override { codes.push_back(event); }
    void OnApplicationMessage() override {}
    std::vector<int32_t> codes;
};

class MetaServerHostTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        RegisterNetworkEndpoints();
        // A port of its own per test program run.
        m_port = 24000 + static_cast<int32_t>(getpid() % 4000);
    }
    // Lies between 24000 and 27999: process id 12345 gives 12345 % 4000 = 345, so port 24345. The
    // tests of one run share it, which works because each destroys its sessions on leaving.
    int32_t m_port = 0;
};

TEST_F(MetaServerHostTest, RequestsKeepTheirSendersAndAnswersReachTheirClientOrAll) {
    auto host = MakeLobbyHost(m_port);
    auto* endpoint = dynamic_cast<CMetaServerHost*>(host->GetEndpoint());
    ASSERT_NE(endpoint, nullptr);
    ASSERT_TRUE(endpoint->IsOpen());
    // A single-player endpoint answers 3 here.
    EXPECT_EQ(host->FindHost(0), 4);
    auto a = MakeLobbyClient("A", "127.0.0.3", m_port);
    auto b = MakeLobbyClient("B", "127.0.0.4", m_port);
    ASSERT_TRUE(Join(*host, *a));
    ASSERT_TRUE(Join(*host, *b));
    EXPECT_EQ(endpoint->GetClientCount(), 2u);

    a->PostCommand(Targeted(1));
    b->PostCommand(Targeted(2));
    // A reference, so the condition below sees records as the host's frames add them.
    std::deque<SLobbyRecord>& records = endpoint->GetReceivedLobbyRecords();
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get()}, [&] { return records.size() == 2; }));
    // Indexed by the command's value, 1 for A and 2 for B, because the two requests may arrive in
    // either order. Slot 0 stays unused.
    uint32_t hostOf[3] = {};
    uint16_t portOf[3] = {};
    for (const SLobbyRecord& record : records) {
        std::string problem;
        auto command = ReadCommandPacket(record.data.data(), record.data.size(), record.sourceName, problem);
        ASSERT_TRUE(command) << problem;
        const int32_t value = static_cast<CTestCommand&>(*command).GetValue();
        ASSERT_TRUE(value == 1 || value == 2);
        hostOf[value] = record.host;
        portOf[value] = record.port;
        // The name is that of the receiving server's session, not of the client that sent the
        // command.
        EXPECT_EQ(record.sourceName, "METASESSION");
    }
    EXPECT_EQ(hostOf[1], 0x7F000003u);
    EXPECT_EQ(hostOf[2], 0x7F000004u);
    EXPECT_NE(portOf[1], 0);

    // An answer to A reaches A alone and is not run by the server; an untargeted command reaches both.
    host->PostCommand(Targeted(10, hostOf[1], portOf[1]));
    host->PostCommand(new CTestCommand(ORDERED, 20));
    // A runs 10 and 20 and B runs 20, which makes three; the server's own 20 can be a fourth, so
    // one may still be outstanding here.
    ASSERT_TRUE(PumpUntil({host.get(), a.get(), b.get()}, [&] { return ExecutedValues().size() >= 3; }));
    // A few more frames, in which nothing more may arrive.
    int frames = 0;
    // The condition is false for its first 20 calls, so exactly 20 rounds run unless time runs
    // out.
    PumpUntil({host.get(), a.get(), b.get()}, [&frames] { return ++frames > 20; });
    std::vector<int32_t> byA, byB;
    // All sessions of the process log into one list, and the session name tells them apart.
    for (const SExecution& execution : Executions()) {
        if (execution.name == "A") byA.push_back(execution.value);
        if (execution.name == "B") byB.push_back(execution.value);
    }
    EXPECT_EQ(byA, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(byB, (std::vector<int32_t>{20}));
}

TEST_F(MetaServerHostTest, ClientsThatLeaveAreRecordedAndToldOnceAnUpdate) {
    auto host = MakeLobbyHost(m_port);
    SCodeCounter counter;
    host->AddListener(&counter);
    auto a = MakeLobbyClient("A", "127.0.0.3", m_port);
    auto b = MakeLobbyClient("B", "127.0.0.4", m_port);
    ASSERT_TRUE(Join(*host, *a));
    ASSERT_TRUE(Join(*host, *b));
    // Each leaves with a notice, while the host runs its frames.
    std::atomic<bool> done{false};
    // Listener calls made in these frames happen on this thread, so the codes are read only after
    // it is joined.
    std::thread pump([&] {
        while (!done) host->ExecuteCommands();
    });
    a->Disconnect(500);
    b->Disconnect(500);
    done = true;
    pump.join();
    a.reset();
    b.reset();
    const auto start = std::chrono::steady_clock::now();
    while (host->GetDisconnectRecords().size() < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        host->ExecuteCommands();
    ASSERT_EQ(host->GetDisconnectRecords().size(), 2u);
    // The shift drops the last octet, so 0x7F000003 and 0x7F000004 both give 0x7F0000 and either
    // client may be recorded first.
    EXPECT_EQ(static_cast<uint32_t>(host->GetDisconnectRecords()[0].address) >> 8, 0x7F0000u);
    int lost = 0;
    for (int32_t code : counter.codes) lost += code == SESSION_EVENT_MACHINES_LOST;
    // Both departures in one update give a single event, departures in separate updates give two.
    EXPECT_GE(lost, 1);
    EXPECT_LE(lost, 2);
    // The counter is destroyed before the host, being declared after it, so it has to be removed
    // first.
    host->RemoveListener(&counter);
}

TEST_F(MetaServerHostTest, ATakenPortLeavesTheSecondHostClosed) {
    auto first = MakeLobbyHost(m_port);
    // The first host must still be alive here, since it is what holds the port. Construction
    // succeeds all the same, and only IsOpen shows the failure.
    auto second = MakeLobbyHost(m_port);
    EXPECT_TRUE(dynamic_cast<CMetaServerHost*>(first->GetEndpoint())->IsOpen());
    EXPECT_FALSE(dynamic_cast<CMetaServerHost*>(second->GetEndpoint())->IsOpen());
}

}  // namespace
