// Tests of CLocalHost: stamping, numbering, refusing and releasing a single player's commands.
#include "brennagardlib/network/localhost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "tests/session/testcommands.h"
#include "tests/support/recordinglogsink.h"

using namespace sessiontest;

namespace {

SSessionParameters SinglePlayer() {
    SSessionParameters parameters;
    parameters.name = "LocalHostTest";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    return parameters;
}

class LocalHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        SetLogSink(new CLineSink(&m_lines));
        m_live = LiveCommands();
    }
    void TearDown() override { SetLogSink(nullptr); }

    std::vector<SLogLine> m_lines;
    int m_live = 0;
};

TEST_F(LocalHostTest, CommandsAreStampedWithTheTickAndNumberedUnlessTargetedAsynchronous) {
    {
        CSession session(SinglePlayer());
        auto* endpoint = dynamic_cast<CLocalHost*>(session.GetEndpoint());
        ASSERT_NE(endpoint, nullptr);
        EXPECT_EQ(endpoint->GetSession(), &session);

        struct SCase {
            int32_t tick;
            bool asynchronous;
            uint32_t identity;  // given before posting
            uint16_t expectedStamp;
            uint32_t expectedIdentity;
        };
        const SCase cases[] = {
            {0, false, 0, 0, 1},
            {17, false, 999, 17, 2},  // an ordered command's own identity is replaced
            {17, true, 42, 17, 42},   // a targeted one keeps it and takes no number
            {0x7FFF, false, 0, 0x7FFF, 3},
            {0x8000, false, 0, 0, 4},  // ticks past 15 bits stamp 0
            {70000, true, 0, 0, 0},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.tick);
            session.SetSessionTick(c.tick);
            CTestCommand* command = new CTestCommand(ORDERED, 8);
            command->SetTargetAsynchronous(c.asynchronous);
            command->SetIdentity(c.identity);
            command->SetMachineId(6);
            endpoint->PostCommand(std::unique_ptr<CCommand>(command));
            ASSERT_EQ(endpoint->GetQueuedCount(), 1u);
            EXPECT_TRUE(endpoint->GetReadyList().empty());

            endpoint->Update(0);
            EXPECT_EQ(session.GetSessionTick(), c.tick + 1);
            ASSERT_EQ(endpoint->GetReadyList().size(), 1u);
            std::unique_ptr<CCommand> ready = std::move(endpoint->GetReadyList().front());
            endpoint->GetReadyList().clear();
            EXPECT_EQ(ready->GetTickstamp(), c.expectedStamp);
            EXPECT_EQ(ready->GetIdentity(), c.expectedIdentity);
            EXPECT_EQ(ready->IsTargetAsynchronous(), c.asynchronous);
            // The queued command is a copy read back from the stream form.
            EXPECT_EQ(ready->GetName(), "LocalHostTest");
            EXPECT_EQ(ready->GetMachineId(), 0);
            EXPECT_EQ(static_cast<CTestCommand*>(ready.get())->GetValue(), 8);
        }
        EXPECT_EQ(endpoint->GetNextIdentity(), 5u);
    }
    EXPECT_EQ(LiveCommands(), m_live);
}

TEST_F(LocalHostTest, InvalidAndUnknownCommandsAreNotQueued) {
    CSession session(SinglePlayer());
    auto* endpoint = dynamic_cast<CLocalHost*>(session.GetEndpoint());
    ASSERT_NE(endpoint, nullptr);
    InvalidValues().insert(3);
    endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 3));
    EXPECT_EQ(endpoint->GetQueuedCount(), 0u);
    EXPECT_EQ(endpoint->GetNextIdentity(), 1u);  // a refused command takes no number

    // A type without a prototype cannot be read back.
    endpoint->PostCommand(std::make_unique<CTestCommand>(TOKEN_SIZE, 1));
    EXPECT_EQ(endpoint->GetQueuedCount(), 0u);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].m_text, "Couldn't find command\n");
    EXPECT_EQ(LiveCommands(), m_live);

    // The queue keeps the posting order.
    for (int32_t value : {4, 5, 6}) endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, value));
    endpoint->Update(0);
    std::vector<int32_t> values;
    for (const std::unique_ptr<CCommand>& command : endpoint->GetReadyList())
        values.push_back(static_cast<CTestCommand*>(command.get())->GetValue());
    EXPECT_EQ(values, (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(LocalHostTest, ConnectAndDisconnectSetTheSessionState) {
    CSession session(SinglePlayer());
    session.Disconnect(3000);
    EXPECT_EQ(session.GetState(), SESSION_STATE_NOT_CONNECTED);
    EXPECT_TRUE(session.Connect(0));
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(session.WaitForConnection(1.0), SESSION_STATE_RUNNING);
    EXPECT_EQ(session.GetMachineAddress(1), -1);
    EXPECT_EQ(session.GetAddressMachineId(0), 0xFFFF);
    EXPECT_FALSE(session.IsLanSearchRunning());
}

}  // namespace
