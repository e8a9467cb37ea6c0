// Tests of the recorded-command list a host writes for a joining machine and of CSession::Resynch.
#include "brennagardlib/session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "tests/session/testcommands.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

using namespace sessiontest;

namespace {

// Keeps the session's event numbers in the order they arrive, so a test can compare the whole
// sequence; application messages are ignored.
class CEventRecorder : public CSessionListener {
public:
    void OnSessionEvent(int32_t event) override { m_events.push_back(event); }
    void OnApplicationMessage() override {}
    std::vector<int32_t> m_events;
};

SSessionParameters SinglePlayer(const std::string& name) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    return parameters;
}

// ORDERED sets neither flag, RECORDED sets the first and NAMED sets both. The caller gets a raw
// pointer and passes it on to a session or its endpoint, which then has to free it.
CTestCommand* Make(int32_t type, int32_t value) {
    return new CTestCommand(type, value, type != ORDERED, type == NAMED);
}

class ResynchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        SetLogSink(new CLineSink(&m_lines));
        // The number of live commands at the start is the baseline for the leak check, so commands
        // that already exist do not disturb it.
        m_live = LiveCommands();
    }
    void TearDown() override { SetLogSink(nullptr); }

    std::vector<std::string> SessionLines() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            // Lines logged by other sources, such as "order", are left out, so the expected lists
            // hold the session's own lines.
            if (line.m_file == "session") texts.push_back(line.m_text);
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    int m_live = 0;
};

TEST_F(ResynchTest, AJoiningSessionReplaysTheHostsRecordedCommandsThenTheHeldOnes) {
    {
        // The host executes twelve recorded commands among ordered ones.
        CSession host(SinglePlayer("Host"));
        // Values 4, 8 and 12 are NAMED and the other nine RECORDED. After 3, 6, 9 and 12 comes an
        // ORDERED command with the value 53, 56, 59 or 62. Sixteen commands are posted, but the
        // recorded list must hold just the twelve.
        for (int32_t value = 1; value <= 12; ++value) {
            host.PostCommand(Make(value % 4 == 0 ? NAMED : RECORDED, value));
            if (value % 3 == 0) host.PostCommand(Make(ORDERED, 50 + value));
        }
        host.ExecuteCommands();
        ASSERT_EQ(host.GetRecordedCommands().size(), 12u);
        CByteBuffer data;
        ASSERT_TRUE(host.WriteRecordedCommands(data));
        // The host's own executions are dropped here, so that what is checked later comes from the
        // client alone.
        Executions().clear();

        // The joining machine: synchronisation data arrived, two ordered commands were held before
        // it, and a command of its own waits in the endpoint.
        CSession client(SinglePlayer("Client"));
        ObservedSession() = &client;
        CEventRecorder recorder;
        client.AddListener(&recorder);
        client.SetState(SESSION_STATE_SYNCHRONISING);
        client.SetSynchronisationData(new CByteBuffer(data));
        CTestCommand* heldInvalid = Make(ORDERED, 101);
        // The stamp 44 is what identifies this command in the log line about the refused order.
        heldInvalid->SetTickstamp(44);
        client.GetEndpoint()->GetAsyncCommands().emplace_back(Make(ORDERED, 100));
        client.GetEndpoint()->GetAsyncCommands().emplace_back(heldInvalid);
        client.PostCommand(Make(ORDERED, 200));
        // Recorded commands replay without asking IsValid; held ones are asked.
        InvalidValues().insert(7);
        InvalidValues().insert(101);
        m_lines.clear();

        client.Resynch();

        EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 200}));
        // ExecuteCommands runs before the replay, after the 5th and 10th replayed command and after
        // the held ones; each run services the endpoint, which advances the tick.
        const std::vector<int32_t> ticks{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4};
        // Commands 1 to 5 see tick 1, 6 to 10 see tick 2, then 11, 12 and the held 100 see tick 3,
        // and the posted 200 sees tick 4. The second bound keeps the loop inside the list when too
        // few commands ran, since the check above does not end the test.
        for (size_t i = 0; i < ticks.size() && i < Executions().size(); ++i) {
            EXPECT_EQ(Executions()[i].sessionTick, ticks[i]) << i;
        }
        for (size_t i = 0; i < 12 && i < Executions().size(); ++i) {
            // Replayed commands carry the joining session's name although the host issued them,
            // but they keep the identity the host gave them.
            EXPECT_EQ(Executions()[i].name, "Client");
            EXPECT_EQ(Executions()[i].identity, host.GetRecordedCommands()[i]->GetIdentity());
        }
        EXPECT_EQ(SessionLines(),
                  (std::vector<std::string>{"REQUESTING SYNCH\n", "Executing 12 commands.\n",
                                            "Atempted to execute invalid order with stamp 44\n",
                                            "REQUESTING SYNCHED\n"}));
        EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
        EXPECT_EQ(recorder.m_events, (std::vector<int32_t>{8, 0}));

        // The host's commands in the host's order, then the held ones (the invalid one included).
        const std::vector<CCommand*>& recorded = client.GetRecordedCommands();
        // Twelve replayed and two held commands make 14. The posted 200 is executed but not
        // recorded, while 101 is recorded although its execution was refused.
        ASSERT_EQ(recorded.size(), 14u);
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(static_cast<CTestCommand*>(recorded[i])->GetValue(), static_cast<int32_t>(i + 1));
            EXPECT_EQ(recorded[i]->GetType(), host.GetRecordedCommands()[i]->GetType());
        }
        EXPECT_EQ(recorded[12], client.GetRecordedCommands()[12]);
        EXPECT_EQ(static_cast<CTestCommand*>(recorded[13])->GetValue(), 101);
        // The held commands belong to the session now.
        EXPECT_TRUE(client.GetEndpoint()->GetAsyncCommands().empty());
    }
    // Both sessions are gone at the end of the inner block, so an unchanged count means that the
    // host's, the replayed, the held and the posted commands were all freed.
    EXPECT_EQ(LiveCommands(), m_live);
}

TEST_F(ResynchTest, AnEmptyHostListConnectsWithAnEmptyGameState) {
    CSession host(SinglePlayer("Host"));
    host.PostCommand(Make(ORDERED, 1));
    host.ExecuteCommands();
    CByteBuffer data;
    // An ORDERED command leaves nothing in the recorded list; writing that empty list returns
    // false and puts no bytes into the buffer.
    EXPECT_FALSE(host.WriteRecordedCommands(data));
    EXPECT_TRUE(data.IsEmpty());
    Executions().clear();

    CSession client(SinglePlayer("Client"));
    // No synchronisation data is set, which is how an empty host list looks to the client. The
    // state is still needed, because in the other states tested below Resynch does no more than
    // log.
    client.SetState(SESSION_STATE_SYNCHRONISING);
    CEventRecorder recorder;
    client.AddListener(&recorder);
    client.PostCommand(Make(ORDERED, 2));
    m_lines.clear();
    client.Resynch();
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(recorder.m_events, (std::vector<int32_t>{0}));
    // The client's own waiting command is executed even though there was nothing to replay.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{2}));
    EXPECT_EQ(SessionLines(), (std::vector<std::string>{"REQUESTING SYNCH\n",
                                                        "Connected with previously empty gamestate\n"}));
}

TEST_F(ResynchTest, OutsideSynchronisationResynchOnlyLogs) {
    CSession client(SinglePlayer("Client"));
    // Data is present on purpose: it is the state, not a lack of data, that must keep Resynch from
    // replaying.
    client.SetSynchronisationData(new CByteBuffer(std::vector<uint8_t>{1, 2, 3}));
    for (int32_t state : {SESSION_STATE_RUNNING, SESSION_STATE_CONNECTED}) {
        client.SetState(state);
        m_lines.clear();
        client.Resynch();
        EXPECT_EQ(SessionLines(), (std::vector<std::string>{"REQUESTING SYNCH\n"}));
        EXPECT_EQ(client.GetState(), state);
        EXPECT_TRUE(client.GetRecordedCommands().empty());
    }
}

TEST_F(ResynchTest, UnknownEntriesOfTheSynchronisationDataAreSkippedWhole) {
    // The list is built by hand in the binary form, because it needs an entry that is no command:
    // a "size" block hiding a command with the value 5, followed by a real one with the value 6.
    const CByteBuffer data = WriteToMemory(true, [](CWriter& writer) {
        writer.WriteKey(TOKEN_COMMANDLIST);
        writer.BeginBlock();
        writer.WriteKey(TOKEN_SIZE);
        writer.BeginBlock();
        CTestCommand hidden(RECORDED, 5);
        writer.WriteObject(RECORDED, hidden);
        writer.EndBlock();
        CTestCommand real(RECORDED, 6);
        writer.WriteObject(RECORDED, real);
        writer.EndBlock();
    });
    CSession client(SinglePlayer("Client"));
    client.SetState(SESSION_STATE_SYNCHRONISING);
    client.SetSynchronisationData(new CByteBuffer(data));
    client.Resynch();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{6}));
    int notFound = 0;
    // The whole log is searched here because SessionLines would drop this line, which is logged
    // under "order". One hit means the hidden command caused no line of its own.
    for (const SLogLine& line : m_lines) notFound += line.m_text == "Couldn't find command\n";
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
}

TEST_F(ResynchTest, GarbageSynchronisationDataReplaysNothingAndDoesNotCrash) {
    const std::vector<std::vector<uint8_t>> inputs = {
        {0xFF, 0xFF, 0xFF},
        {0x01, 0x00},
        {0xC7, 0x00, 0x01, 0x00, 0x03, 0x00},  // commandlist = { and the end of the data
    };
    for (const std::vector<uint8_t>& input : inputs) {
        // A new client for each input keeps one broken buffer from affecting the next.
        CSession client(SinglePlayer("Client"));
        client.SetState(SESSION_STATE_SYNCHRONISING);
        client.SetSynchronisationData(new CByteBuffer(input));
        client.Resynch();
        // Unreadable data does not hold the session back: it reaches the running state with
        // nothing executed.
        EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
        EXPECT_TRUE(Executions().empty());
    }
}

}  // namespace
