// Tests of CLocalHost: stamping, numbering, refusing and releasing a single player's commands.
#include "brennagardlib/network/localhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
            EXPECT_TRUE(endpoint->GetReadyCommands().empty());

            endpoint->Update(false);
            EXPECT_EQ(session.GetSessionTick(), c.tick + 1);
            ASSERT_EQ(endpoint->GetReadyCommands().size(), 1u);
            std::unique_ptr<CCommand> ready = std::move(endpoint->GetReadyCommands().front());
            endpoint->GetReadyCommands().clear();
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
    endpoint->Update(false);
    std::vector<int32_t> values;
    for (const std::unique_ptr<CCommand>& command : endpoint->GetReadyCommands())
        values.push_back(static_cast<CTestCommand*>(command.get())->GetValue());
    EXPECT_EQ(values, (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(LocalHostTest, ConnectAndDisconnectSetTheSessionState) {
    CSession session(SinglePlayer());
    session.Disconnect(3000);
    EXPECT_EQ(session.GetState(), SESSION_STATE_NOT_CONNECTED);
    EXPECT_TRUE(session.Connect(0));
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    // The local machine hosts: FindHost answers 3 at once.
    EXPECT_EQ(session.WaitForConnection(1.0), 3);
    EXPECT_EQ(session.GetMachineAddress(1), -1);
    EXPECT_EQ(session.GetAddressMachineId(0), 0xFFFF);
    EXPECT_FALSE(session.IsLanSearchRunning());
}

TEST_F(LocalHostTest, AnUpdateAdvancesTheTickWithOrWithoutCommandsAndReleasesInPostingOrder) {
    CSession session(SinglePlayer());
    CNetHost* endpoint = session.GetEndpoint();
    ASSERT_NE(endpoint, nullptr);
    endpoint->Update(false);
    endpoint->Update(true);  // holding changes nothing for a single player
    EXPECT_EQ(session.GetSessionTick(), 2);
    EXPECT_TRUE(endpoint->GetReadyCommands().empty());

    // Two posts of one frame run in the next pass, in posting order, with identities n and n+1.
    Executions().clear();
    session.PostCommand(new CTestCommand(ORDERED, 21));
    session.PostCommand(new CTestCommand(ORDERED, 22));
    EXPECT_TRUE(Executions().empty());
    session.ExecuteCommands();
    ASSERT_EQ(Executions().size(), 2u);
    EXPECT_EQ(Executions()[0].value, 21);
    EXPECT_EQ(Executions()[1].value, 22);
    EXPECT_EQ(Executions()[1].identity, Executions()[0].identity + 1);
    EXPECT_EQ(Executions()[0].tickstamp, 2);
    EXPECT_EQ(session.GetSessionTick(), 3);

    // ClearReadyCommands drops what was released and not yet taken.
    endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 23));
    endpoint->Update(false);
    ASSERT_EQ(endpoint->GetReadyCommands().size(), 1u);
    endpoint->ClearReadyCommands();
    EXPECT_TRUE(endpoint->GetReadyCommands().empty());

    // The questions of a networked endpoint have the answers of a machine without a network.
    EXPECT_EQ(endpoint->FindHost(30.0), 3);
    EXPECT_TRUE(endpoint->PollLocalGames().empty());
    EXPECT_FALSE(endpoint->IsSearching());
    EXPECT_EQ(endpoint->GetMachinePort(2), 0xFFFF);
    EXPECT_EQ(endpoint->GetPort(), 0);
    EXPECT_EQ(endpoint->GetHostAddress(), 0);
    EXPECT_TRUE(endpoint->HasSentBefore(0));
}

TEST_F(LocalHostTest, ThreadsPostingGetUniqueIdentitiesAndKeepTheirOwnOrder) {
    constexpr int THREADS = 8;
    constexpr int POSTS = 400;
    {
        CSession session(SinglePlayer());
        CNetHost* endpoint = session.GetEndpoint();
        ASSERT_NE(endpoint, nullptr);
        // The keyword table is built on first use, as the program does at start-up before any worker
        // posts; then the first identity the threads take is 2.
        endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, -1));
        endpoint->Update(false);
        endpoint->ClearReadyCommands();
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([endpoint, t] {
                for (int i = 0; i < POSTS; ++i)
                    endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, t * 10000 + i));
            });
        }
        for (std::thread& thread : threads) thread.join();
        endpoint->Update(false);

        CNetHost::CommandList& ready = endpoint->GetReadyCommands();
        ASSERT_EQ(ready.size(), static_cast<size_t>(THREADS * POSTS));
        std::vector<uint32_t> identities;
        std::map<int, std::pair<int, uint32_t>> lastOfThread;  // thread: last value and identity seen
        for (const std::unique_ptr<CCommand>& command : ready) {
            const int value = static_cast<CTestCommand*>(command.get())->GetValue();
            identities.push_back(command->GetIdentity());
            const auto last = lastOfThread.find(value / 10000);
            if (last != lastOfThread.end()) {
                // Each thread's commands arrive in its posting order, numbered upwards.
                EXPECT_EQ(value, last->second.first + 1);
                EXPECT_GT(command->GetIdentity(), last->second.second);
            }
            lastOfThread[value / 10000] = {value, command->GetIdentity()};
        }
        std::sort(identities.begin(), identities.end());
        for (size_t i = 0; i < identities.size(); ++i) ASSERT_EQ(identities[i], i + 2);
    }
    EXPECT_EQ(LiveCommands(), m_live);
}

TEST_F(LocalHostTest, APostReachesOnlyItsOwnSession) {
    // Two single-player sessions in one process (two games of a tool, or two tests side by side):
    // what one posts is executed by that one alone, and queued commands of a closed one are freed.
    SSessionParameters second = SinglePlayer();
    second.name = "LocalHostTestOther";
    {
        CSession first(SinglePlayer());
        CSession other(second);
        CNetHost* endpoint = first.GetEndpoint();
        CNetHost* otherEndpoint = other.GetEndpoint();
        endpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 31));
        otherEndpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 32));
        otherEndpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 33));
        endpoint->Update(false);
        ASSERT_EQ(endpoint->GetReadyCommands().size(), 1u);
        EXPECT_EQ(static_cast<CTestCommand*>(endpoint->GetReadyCommands().front().get())->GetValue(), 31);
        // Each endpoint numbers its own commands from 1.
        EXPECT_EQ(endpoint->GetReadyCommands().front()->GetIdentity(), 1u);
        otherEndpoint->Update(false);
        ASSERT_EQ(otherEndpoint->GetReadyCommands().size(), 2u);
        EXPECT_EQ(otherEndpoint->GetReadyCommands().back()->GetName(), "LocalHostTestOther");
        otherEndpoint->PostCommand(std::make_unique<CTestCommand>(ORDERED, 34));  // still queued at the end
    }
    EXPECT_EQ(LiveCommands(), m_live);
}

}  // namespace
