// Tests of what the endpoints make of single control messages, fed to detached endpoints (no socket).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/session/session.h"

namespace {

// Each case builds a session around a detached CNetClient, feeds it one hand-made control packet
// as if the server had sent it, and compares the session before and after. Feed wraps kind and
// value in a receive event and hands it to the client, which changes the session or logs a refusal
// that this sink keeps. It all runs on one thread, so the sink needs no lock. The session must be
// set up afresh for each case, since an accepted message changes what the next would be compared
// with.
class CLineSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string& text) override {
        lines.push_back(text);
    }
    bool Has(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

class NetFeedTest : public ::testing::Test {
protected:
    // The framework calls this once and the test again for each case, so it must cope with a
    // session that already exists. The old one goes first, while its sink is still installed.
    void SetUp() override {
        m_session.reset();
        m_sink = new CLineSink;
        SetLogSink(m_sink);
        SSessionParameters parameters;
        parameters.name = "Feed";
        m_session = std::make_unique<CSession>(parameters);
        auto client = std::make_unique<CNetClient>();
        // Detached before the session receives it, so no socket is opened for it.
        client->Detach();
        // Taken before the move. It stays valid as long as the session keeps this endpoint.
        m_client = client.get();
        m_session->SetEndpoint(std::move(client), false);
        // Accepting a machine id moves the session to CONNECTED, so starting from RUNNING makes
        // that change visible.
        m_session->SetState(SESSION_STATE_RUNNING);
    }
    void TearDown() override {
        // The session goes before the sink, so its closing lines still have somewhere to go.
        m_session.reset();
        SetLogSink(nullptr);
    }
    // A control message from the server (peer 0 of a detached client) at 127.0.0.2:1638.
    void Feed(int32_t kind, int32_t value) {
        SNetEvent event;
        event.type = SNetEvent::RECEIVE;
        event.peer = 0;
        event.channel = NET_CHANNEL_CONTROL;
        event.host = 0x7F000002;
        event.port = 1638;
        event.data = MakeControlPacket(kind, value);
        m_client->FeedEvent(event, 0);
    }

    CLineSink* m_sink = nullptr;
    std::unique_ptr<CSession> m_session;
    CNetClient* m_client = nullptr;
};

// Machine ids are 1 and up and fit the 16 bits commands carry them in; ticks start at 0. A server's
// message naming another is logged with its sender and changes nothing (the largest id once wrapped
// the next id a machine expects round to the lowest number).
TEST_F(NetFeedTest, MachineIdsAndTicksOutOfRangeAreDropped) {
    struct SCase {
        int32_t kind;
        int32_t value;
        bool taken;
    };
    // The largest id is taken and the one above it refused, which pins the limit from both sides.
    // 0x7FFFFFFF is the value whose successor does not fit an int32_t.
    const SCase cases[] = {
        {NETMSG_MACHINE_ID, 2, true},
        {NETMSG_MACHINE_ID, NET_MAX_MACHINE_ID, true},
        {NETMSG_MACHINE_ID, 0x7FFFFFFF, false},
        {NETMSG_MACHINE_ID, NET_MAX_MACHINE_ID + 1, false},
        {NETMSG_MACHINE_ID, 0, false},
        {NETMSG_MACHINE_ID, -3, false},
        {NETMSG_MACHINE_ADDED, 7, true},
        {NETMSG_MACHINE_ADDED, 0x7FFFFFFF, false},
        {NETMSG_MACHINE_ADDED, -1, false},
        {NETMSG_TICK_RESET, 40, true},
        {NETMSG_TICK_RESET, -1, false},
        {NETMSG_TICK_RESET, 0x7FFFFFFF, false},
        {NETMSG_TICK, 50, true},
        {NETMSG_TICK, 0x7FFFFFFF, false},
    };
    for (const SCase& test : cases) {
        SetUp();
        // Read after SetUp and before Feed, as the values a refused message must leave alone.
        const int32_t machineId = m_session->GetMachineId();
        const int32_t nextId = m_session->GetNextMachineId();
        const size_t machines = m_session->GetMachines().size();
        const int32_t tick = m_session->GetSessionTick();
        Feed(test.kind, test.value);
        const std::string label =
            "kind " + std::to_string(test.kind) + " value " + std::to_string(test.value);
        // Works both ways: a refused value must be logged, and an accepted one must not be.
        EXPECT_EQ(m_sink->Has("out of range from 127.0.0.2:1638 dropped"), !test.taken) << label;
        switch (test.kind) {
            case NETMSG_MACHINE_ID:
                EXPECT_EQ(m_session->GetMachineId(), test.taken ? test.value : machineId) << label;
                EXPECT_EQ(m_session->GetNextMachineId(), test.taken ? test.value + 1 : nextId) << label;
                EXPECT_EQ(m_session->GetState(), test.taken ? SESSION_STATE_CONNECTED : SESSION_STATE_RUNNING)
                    << label;
                break;
            case NETMSG_MACHINE_ADDED:
                EXPECT_EQ(m_session->GetMachines().size(), machines + (test.taken ? 1 : 0)) << label;
                // The next id only ever rises: machine 7 makes it 8 unless it was higher already.
                EXPECT_EQ(m_session->GetNextMachineId(),
                          test.taken ? std::max(nextId, test.value + 1) : nextId)
                    << label;
                break;
            // Both tick kinds end here; an accepted value becomes the session's tick as it is.
            default:
                EXPECT_EQ(m_session->GetSessionTick(), test.taken ? test.value : tick) << label;
                break;
        }
        TearDown();
    }
}

}  // namespace
