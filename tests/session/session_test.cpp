// Tests of CSession: posting and executing, validity, identities and history, recording, states and
// events, machines, ban list, messages and the sessions without an endpoint.
#include "brennagardlib/session/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/sessioninfo.h"
#include "tests/session/testcommands.h"
#include "tests/support/recordinglogsink.h"

using namespace sessiontest;

namespace {

// Records the events and message notices a session sends.
class CEventRecorder : public CSessionListener {
public:
    // Events are kept in arrival order, so a test can compare the whole sequence and notice an
    // extra or repeated event.
    void OnSessionEvent(int32_t event) override { m_events.push_back(event); }
    void OnApplicationMessage() override { ++m_messages; }
    std::vector<int32_t> m_events;
    int m_messages = 0;
};

// Callers that need another kind of session change the mode of the returned parameters before they
// construct it. The port 666 comes back in the session's game description.
SSessionParameters SinglePlayer(const std::string& name = "TestSession") {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "NoAdress";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    parameters.port = 666;
    parameters.peerLimit = 32;
    return parameters;
}

// A new test command with the flags of its registered type.
CTestCommand* Make(int32_t type, int32_t value) {
    // The third argument is true for RECORDED and NAMED, the fourth for NAMED alone. The caller
    // gets a raw owning pointer and must pass it on at once, to PostCommand or into an endpoint's
    // list of unique pointers.
    return new CTestCommand(type, value, type != ORDERED, type == NAMED);
}

// A targeted asynchronous command as an endpoint hands it over.
CTestCommand* MakeAsynchronous(int32_t type, int32_t value, uint32_t identity) {
    CTestCommand* command = Make(type, value);
    command->SetTargetAsynchronous(true);
    command->SetIdentity(identity);
    return command;
}

// Gives each test a clean command world, a captured log and a baseline of living commands. Tests
// compare LiveCommands() with that baseline at their end, which shows both leaks and commands
// deleted too often.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTestWorld();
        // The sink writes through the pointer to m_lines, so it must not stay installed longer
        // than the fixture lives.
        SetLogSink(new CLineSink(&m_lines));
        // Taken after the reset and before any session exists, so the count holds just the
        // commands that outlive a test.
        m_live = LiveCommands();
    }
    void TearDown() override {
        SetLogSink(nullptr);
        // A hook may capture locals of the test body by reference. They are gone by now, so the
        // hook must not survive into the next test.
        ExecuteHook() = nullptr;
    }

    // Counts the lines that contain the text, and checks on each match that it went to the
    // messaging category under the file name "session". A wrong category therefore fails the test
    // even when the count is right.
    int CountLines(const std::string& text) const {
        int count = 0;
        for (const SLogLine& line : m_lines) {
            if (line.m_text.find(text) != std::string::npos) {
                ++count;
                EXPECT_EQ(line.m_category, LOGCAT_MESSAGING_DEBUG) << line.m_text;
                EXPECT_EQ(line.m_file, "session") << line.m_text;
            }
        }
        return count;
    }

    std::vector<SLogLine> m_lines;
    int m_live = 0;
};

TEST_F(SessionTest, PostedCommandsExecuteOnceInOrderAtTheNextCall) {
    {
        // The inner block ends the session before the final live count, because a session holds on
        // to recorded commands such as the RECORDED one posted here.
        CSession session(SinglePlayer());
        ObservedSession() = &session;
        EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
        EXPECT_TRUE(session.IsHost());
        session.PostCommand(Make(ORDERED, 1));
        session.PostCommand(Make(RECORDED, 2));
        session.PostCommand(Make(ORDERED, 3));
        EXPECT_TRUE(Executions().empty());

        EXPECT_TRUE(session.ExecuteCommands());
        EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3}));
        for (size_t i = 0; i < Executions().size(); ++i) {
            // Identities are handed out in posting order starting at 1, so index 0 has identity 1
            // and index 2 has identity 3.
            EXPECT_EQ(Executions()[i].identity, i + 1);
            EXPECT_EQ(Executions()[i].tickstamp, 0);  // posted before the first update
            EXPECT_EQ(Executions()[i].name, "TestSession");
        }
        // A pass with nothing waiting still succeeds and still counts as an update, which is why
        // the next command is stamped 2 and not 1.
        EXPECT_TRUE(session.ExecuteCommands());
        EXPECT_EQ(Executions().size(), 3u);

        // Posted after two updates: stamped with tick 2.
        session.PostCommand(Make(ORDERED, 4));
        session.ExecuteCommands();
        ASSERT_EQ(Executions().size(), 4u);
        EXPECT_EQ(Executions()[3].tickstamp, 2);
        EXPECT_EQ(Executions()[3].identity, 4u);
        // The history lists identities, not values. The two agree here because the values were
        // posted as 1 to 4.
        EXPECT_EQ(session.GetExecutionHistory(), (std::deque<int32_t>{1, 2, 3, 4}));
    }
    // Every command was deleted: only the prototypes live on.
    EXPECT_EQ(LiveCommands(), m_live);
}

TEST_F(SessionTest, AnInvalidReadyCommandIsDroppedAndTheRestOfThePassExecutes) {
    CSession session(SinglePlayer());
    // The values 5, 6 and 7 get the identities 1, 2 and 3. Validity is judged again at execution,
    // so being valid when posted is not enough.
    session.PostCommand(Make(ORDERED, 5));
    session.PostCommand(Make(ORDERED, 6));
    session.PostCommand(Make(ORDERED, 7));
    // The target of the middle command disappears between posting and execution.
    InvalidValues().insert(6);
    session.ExecuteCommands();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{5, 7}));
    // Identity 2 belonged to the dropped command. It leaves a gap, since just executed commands
    // enter the history.
    EXPECT_EQ(session.GetExecutionHistory(), (std::deque<int32_t>{1, 3}));
    // Without random logging the ready path drops it silently.
    EXPECT_EQ(CountLines("Atempted"), 0);

    // The same value runs once it is valid again, so the drop concerned that one command and left
    // no mark on later ones.
    InvalidValues().clear();
    session.PostCommand(Make(ORDERED, 6));
    session.ExecuteCommands();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{5, 7, 6}));
    EXPECT_EQ(LiveCommands(), m_live);
}

// Random logging cannot be turned off again, so it runs in a child process.
TEST_F(SessionTest, RandomLoggingTracesTheReadyPath) {
    // The child reports through its exit code: 0 if both expected lines appear once and nothing
    // else was logged. The lines are cleared after posting, so that output from construction and
    // posting does not spoil the total of two. The invalid command is traced by its token, the
    // executed one by its token and value.
    EXPECT_EXIT(
        {
            EnableRandomLog();
            CSession session(SinglePlayer());
            session.PostCommand(Make(ORDERED, 1));
            session.PostCommand(Make(RECORDED, 2));
            InvalidValues().insert(1);
            m_lines.clear();
            session.ExecuteCommands();
            const bool ok =
                CountLines("Atempted to execute invalid order with token increase_game_speed\n") == 1 &&
                CountLines("Executing command startgame 2\n") == 1 && m_lines.size() == 2;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Commands are put straight into the endpoint's lists here, because PostCommand would give them
// fresh identities and no repeat could arise.
TEST_F(SessionTest, OnlyAsynchronousCommandsAreCheckedForRepeatedIdentities) {
    CSession session(SinglePlayer());
    CNetHost* endpoint = session.GetEndpoint();
    // An assertion rather than an expectation, as the pointer is dereferenced right below.
    ASSERT_NE(endpoint, nullptr);

    // The ordered path executes a repeated identity.
    endpoint->GetReadyCommands().emplace_back(Make(ORDERED, 1));
    endpoint->GetReadyCommands().back()->SetIdentity(50);
    endpoint->GetReadyCommands().emplace_back(Make(ORDERED, 2));
    endpoint->GetReadyCommands().back()->SetIdentity(50);
    // The asynchronous path: 77 twice, 0 twice, and 50 which the ordered path executed.
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 3, 77));
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 4, 77));
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 5, 0));
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 6, 0));
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 7, 50));
    session.ExecuteCommands();
    // Values 1 and 2 share identity 50 and both run on the ordered path. Value 3 runs as 77 and 4
    // is skipped as its repeat. Values 5 and 6 both run, because identity 0 is exempt from the
    // check. Value 7 is skipped, since 50 is already in the history: ordered executions are
    // remembered too, although they are not checked themselves.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(CountLines("Command double! Skipping."), 2);
    EXPECT_TRUE(endpoint->GetEarlyTargetedCommands().empty());
    // The two skipped commands must be deleted just like the executed ones.
    EXPECT_EQ(LiveCommands(), m_live);
}

TEST_F(SessionTest, AnInvalidAsynchronousCommandIsLoggedAndLaterCommandsStillExecute) {
    CSession session(SinglePlayer());
    CNetHost* endpoint = session.GetEndpoint();
    CTestCommand* invalid = MakeAsynchronous(ORDERED, 9, 12);
    // The log line for a rejected asynchronous command names its tickstamp, so a distinctive
    // number ties the line to this command.
    invalid->SetTickstamp(321);
    InvalidValues().insert(9);
    endpoint->GetEarlyTargetedCommands().emplace_back(invalid);
    session.ExecuteCommands();
    EXPECT_TRUE(Executions().empty());
    EXPECT_EQ(CountLines("Atempted to execute invalid order with stamp 321"), 1);
    // The session must not stay marked as executing after a rejected command.
    EXPECT_FALSE(session.IsExecuting());
    EXPECT_TRUE(session.GetExecutionHistory().empty());

    // Not executed, so not remembered: the same identity executes once valid.
    InvalidValues().clear();
    endpoint->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(ORDERED, 9, 12));
    session.PostCommand(Make(ORDERED, 10));
    session.ExecuteCommands();
    // Value 9 was queued first but runs last: within a pass the ready commands go before the early
    // targeted ones.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{10, 9}));
}

TEST_F(SessionTest, TheHistoryKeepsTheLastHundredIdentities) {
    CSession session(SinglePlayer());
    // Value and identity are equal for these commands, 1 to 101. The 101st execution pushes
    // identity 1 out of the history, leaving 2 to 101.
    for (int i = 1; i <= 101; ++i) session.PostCommand(Make(ORDERED, i));
    session.ExecuteCommands();
    ASSERT_EQ(Executions().size(), 101u);
    ASSERT_EQ(session.GetExecutionHistory().size(), 100u);
    EXPECT_EQ(session.GetExecutionHistory().front(), 2);
    EXPECT_EQ(session.GetExecutionHistory().back(), 101);

    CNetHost* endpoint = session.GetEndpoint();
    // The order of these two matters. Identity 2 must be looked up while it is still the oldest
    // entry; had identity 1 run first, it would have pushed 2 out and both commands would execute.
    // The values 1000 and 1001 lie outside 1 to 101, so the result shows which one ran.
    endpoint->GetEarlyTargetedCommands().emplace_back(
        MakeAsynchronous(ORDERED, 1001, 2));  // still there: skipped
    endpoint->GetEarlyTargetedCommands().emplace_back(
        MakeAsynchronous(ORDERED, 1000, 1));  // fell out: executes
    session.ExecuteCommands();
    ASSERT_EQ(Executions().size(), 102u);
    EXPECT_EQ(Executions().back().value, 1000);
    EXPECT_EQ(CountLines("Command double! Skipping."), 1);
    // The asynchronous execution pushed identity 2 out in its turn.
    EXPECT_EQ(session.GetExecutionHistory().front(), 3);
    // The history now runs 3 to 101 and then 1: it is ordered by execution, not by number. The
    // skipped command added nothing, otherwise the front would be 4.
    EXPECT_EQ(session.GetExecutionHistory().back(), 1);
}

TEST_F(SessionTest, OnlyRecordedTypesOfTheOrderedPathAreRecorded) {
    CSession session(SinglePlayer("Recorder"));
    session.PostCommand(Make(ORDERED, 1));
    session.PostCommand(Make(RECORDED, 2));
    session.PostCommand(Make(NAMED, 3));
    // This command has a recorded type and does execute, but it takes the asynchronous path and so
    // must be absent from the recording.
    session.GetEndpoint()->GetEarlyTargetedCommands().emplace_back(MakeAsynchronous(RECORDED, 4, 0));
    InvalidValues().insert(5);
    session.GetEndpoint()->GetReadyCommands().emplace_back(
        Make(RECORDED, 5));  // invalid: neither run nor kept
    session.ExecuteCommands();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3, 4}));
    // The pointers belong to the session; the test reads them while the session lives and does not
    // delete them.
    const std::vector<CCommand*>& recorded = session.GetRecordedCommands();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(static_cast<CTestCommand*>(recorded[0])->GetValue(), 2);
    // The recorded command keeps the identity it executed with: it was the second one posted.
    EXPECT_EQ(recorded[0]->GetIdentity(), 2u);
    EXPECT_EQ(recorded[0]->GetName(), "");
    EXPECT_EQ(static_cast<CTestCommand*>(recorded[1])->GetValue(), 3);
    // The NAMED type is recorded together with the name of the session that executed it.
    EXPECT_EQ(recorded[1]->GetName(), "Recorder");
}

TEST_F(SessionTest, AnExecuteThatCallsBackIntoTheSessionRunsNothingTwice) {
    CSession session(SinglePlayer());
    int reentries = 0;
    // The hook is called from inside a command's execution, so each session call in it is a nested
    // one.
    ExecuteHook() = [&](const CTestCommand& command) {
        // Without this guard the commands 2 and 3 would also post and nest, and each 3 would bring
        // another 3.
        if (command.GetValue() != 1) return;
        // Posted during the pass, then released by the update of the nested call.
        session.PostCommand(Make(ORDERED, 3));
        ++reentries;
        // The nested call reports success and updates the endpoint, but leaves execution to the
        // pass already under way and logs that it skipped.
        EXPECT_TRUE(session.ExecuteCommands());
        session.Resynch();  // does nothing while a command executes
    };
    session.PostCommand(Make(ORDERED, 1));
    session.PostCommand(Make(ORDERED, 2));
    session.ExecuteCommands();
    EXPECT_EQ(reentries, 1);
    // Value 2 was still waiting when the nested call came. It runs once, in the outer pass, and
    // value 3 is held back for a later one.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(CountLines("Update within execution. Skipping."), 1);
    EXPECT_EQ(CountLines("REQUESTING SYNCH"), 0);
    // The command released during the pass is not lost: it runs in the next pass, once.
    session.ExecuteCommands();
    // The second of these passes finds nothing left, which proves that value 3 is not run again.
    session.ExecuteCommands();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(LiveCommands(), m_live);
}

// Each case sets its states in turn on a fresh session and lists the events expected in total. For
// example, 0, 4, 4 gives a single event 0: returning to running sends it and the repeated 4 adds
// nothing. State 8 differs from 13 in that setting it twice sends its event twice.
TEST_F(SessionTest, SetStateSendsEventsOnEnteringAState) {
    struct SCase {
        std::vector<int32_t> states;
        std::vector<int32_t> events;
    };
    const SCase cases[] = {
        {{4, 4}, {}},  // a single-player session is already running
        {{0, 4, 4}, {0}}, {{11, 11, 4}, {0, 0}}, {{6, 6, 5}, {8}},
        {{13, 13}, {13}}, {{8, 8}, {9, 9}},      {{5, 7, 9, 14, 0}, {}},
    };
    for (const SCase& c : cases) {
        CSession session(SinglePlayer(""));
        CEventRecorder recorder;
        // The listener joins after construction, so the recorder holds just what the SetState
        // calls below cause.
        session.AddListener(&recorder);
        for (int32_t state : c.states) session.SetState(state);
        EXPECT_EQ(recorder.m_events, c.events);
        // The state is stored even where no event goes out, as in the last case.
        EXPECT_EQ(session.GetState(), c.states.back());
    }
}

TEST_F(SessionTest, WhatExecuteCommandsDoesDependsOnTheState) {
    CSession session(SinglePlayer());
    CEventRecorder recorder;
    session.AddListener(&recorder);
    // This one command waits through all the states below and runs only at the end, so a state
    // that does not execute must not discard it either.
    session.PostCommand(Make(ORDERED, 1));

    session.SetState(SESSION_STATE_REFUSED);
    EXPECT_FALSE(session.ExecuteCommands());
    EXPECT_FALSE(session.ExecuteCommands());
    // Event 2 comes with every call in the refused state, not just with the first.
    EXPECT_EQ(recorder.m_events, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(session.GetSessionTick(), 0);

    session.SetState(SESSION_STATE_SUSPENDED_NOTICE);
    EXPECT_TRUE(session.ExecuteCommands());
    EXPECT_EQ(session.GetSessionTick(), 0);  // the endpoint is not serviced

    // Connected but not synchronised: serviced, nothing executed.
    session.SetState(SESSION_STATE_CONNECTED);
    EXPECT_TRUE(session.ExecuteCommands());
    // The tick shows whether the endpoint was updated: it stayed 0 in the two states before and
    // moves to 1 here.
    EXPECT_EQ(session.GetSessionTick(), 1);
    EXPECT_TRUE(Executions().empty());

    session.SetState(SESSION_STATE_RUNNING_NOTICE);
    EXPECT_TRUE(session.ExecuteCommands());
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1}));
}

TEST_F(SessionTest, ALostServerIsReportedOnceWithEventsThreeAndEleven) {
    CSession session(SinglePlayer());
    CEventRecorder recorder;
    session.AddListener(&recorder);
    // Sets a mark that the next ExecuteCommands reports as events 3 and 11 and then clears. The
    // second call below therefore adds no further events.
    session.SetServerLost();
    session.ExecuteCommands();
    session.ExecuteCommands();
    EXPECT_EQ(recorder.m_events, (std::vector<int32_t>{3, 11}));
    EXPECT_FALSE(session.IsServerLost());

    session.SetState(SESSION_STATE_SYNCHRONISING);
    // Cleared after the state change, so that an event from SetState itself cannot mix with those
    // of the lost server.
    recorder.m_events.clear();
    session.SetServerLost();
    session.ExecuteCommands();
    EXPECT_EQ(recorder.m_events, (std::vector<int32_t>{3, 11}));
}

TEST_F(SessionTest, ModesWithoutAnEndpointInThisBuildAreRefused) {
    // The network library registers single player, server, client and the lobby server (3 and 4); a
    // mode without a registered endpoint is refused.
    for (int32_t mode : {5, 99}) {
        SCOPED_TRACE(mode);
        // The lines belong to the fixture and outlast one round of the loop. Without clearing, the
        // second mode would count two refusals.
        m_lines.clear();
        SSessionParameters parameters = SinglePlayer("");
        parameters.mode = mode;
        CSession session(parameters);
        EXPECT_EQ(session.GetEndpoint(), nullptr);
        EXPECT_EQ(session.GetState(), SESSION_STATE_REFUSED);
        EXPECT_EQ(CountLines("is not available in this build"), 1);
        // With no endpoint to take it, the command must still be deleted; the live count at the
        // end checks that.
        session.PostCommand(Make(ORDERED, 1));
        EXPECT_FALSE(session.ExecuteCommands());
        EXPECT_FALSE(session.Connect(0));
        // Without an endpoint the lookups return fixed values: -1 for an unknown address and
        // 0xFFFF for an unknown machine.
        EXPECT_EQ(session.GetMachineAddress(2), -1);
        EXPECT_EQ(session.GetAddressMachineId(5), 0xFFFF);
        // Forcing the running state does not create an endpoint. The call then succeeds but has
        // nothing to execute.
        session.SetState(SESSION_STATE_RUNNING);
        EXPECT_TRUE(session.ExecuteCommands());
        EXPECT_TRUE(Executions().empty());
    }
    EXPECT_EQ(LiveCommands(), m_live);
}

// An endpoint that keeps what is posted to it and releases it on Update, with a port to tell it apart.
class CKeepingHost : public CNetHost {
public:
    void PostCommand(std::unique_ptr<CCommand> command) override { m_kept.push_back(std::move(command)); }
    // Moves the kept commands to the ready list in posting order. The clear is needed because
    // moving leaves null pointers behind, which the next update would otherwise release as
    // commands.
    void Update(bool) override {
        for (std::unique_ptr<CCommand>& command : m_kept) m_ready.push_back(std::move(command));
        m_kept.clear();
    }
    int32_t FindHost(double) override { return 4; }
    void FlushCommands() override {}
    uint16_t GetPort() const override { return 4321; }
    std::vector<std::unique_ptr<CCommand>> m_kept;
};

// Has the signature RegisterFactory expects and passes ownership of the new endpoint to the
// session.
std::unique_ptr<CNetHost> MakeKeepingHost() { return std::make_unique<CKeepingHost>(); }

TEST_F(SessionTest, ASessionMakesTheEndpointRegisteredForItsModeAndOwnsWhatIsPostedThere) {
    // Removes the registration however the test ends, so that other tests see mode 3 unregistered.
    struct SRegistration {
        SRegistration() { CNetHost::RegisterFactory(SESSION_MODE_LOBBY_SERVER, &MakeKeepingHost); }
        ~SRegistration() { CNetHost::RegisterFactory(SESSION_MODE_LOBBY_SERVER, nullptr); }
    };
    {
        // Declared before the session, so it is destroyed after it and the factory stays
        // registered for the session's whole life.
        SRegistration registration;
        SSessionParameters parameters = SinglePlayer("Lobby");
        parameters.mode = SESSION_MODE_LOBBY_SERVER;
        CSession session(parameters);
        // The cast succeeds only for the type the factory makes, which proves that the session
        // used the registration.
        auto* endpoint = dynamic_cast<CKeepingHost*>(session.GetEndpoint());
        ASSERT_NE(endpoint, nullptr);
        EXPECT_EQ(endpoint->GetSession(), &session);
        EXPECT_EQ(session.GetPort(), 4321);
        EXPECT_EQ(session.GetState(), SESSION_STATE_NOT_CONNECTED);
        EXPECT_EQ(CountLines("is not available in this build"), 0);
        session.PostCommand(Make(ORDERED, 1));
        session.PostCommand(Make(ORDERED, 2));
        EXPECT_EQ(endpoint->m_kept.size(), 2u);
        // Unlike a single-player session this one starts unconnected, so it must be set running
        // before anything executes.
        session.SetState(SESSION_STATE_RUNNING);
        session.ExecuteCommands();
        EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2}));
        // Left with the endpoint: deleted with the session.
        session.PostCommand(Make(ORDERED, 3));
        // Command 3 waits in m_kept and command 4 in the asynchronous list, so the destructor has
        // to free both places.
        endpoint->GetAsyncCommands().emplace_back(Make(ORDERED, 4));
    }
    EXPECT_EQ(LiveCommands(), m_live);

    // Removed again, the mode is refused as before.
    SSessionParameters parameters = SinglePlayer("");
    parameters.mode = SESSION_MODE_LOBBY_SERVER;
    CSession refused(parameters);
    EXPECT_EQ(refused.GetEndpoint(), nullptr);
    EXPECT_EQ(refused.GetState(), SESSION_STATE_REFUSED);
    // The first session logged no refusal, so the single line comes from this one and must name
    // mode 3.
    EXPECT_EQ(CountLines("The network endpoint of session mode 3 is not available in this build"), 1);
}

TEST_F(SessionTest, MachinesAreCountedAddedRemovedAndReportedAsDeparted) {
    CSession session(SinglePlayer());
    EXPECT_EQ(session.GetMachineId(), 1);
    // The session itself holds 1, so allocation starts at 2. Assigning an id changes the session's
    // own and has no part in the machine list below.
    EXPECT_EQ(session.AllocateMachineId(), 2);
    EXPECT_EQ(session.AllocateMachineId(), 3);
    session.AssignMachineId(7);
    EXPECT_EQ(session.GetMachineId(), 7);
    EXPECT_EQ(CountLines("Machine id 7 assigned"), 1);

    for (int32_t id : {1, 3, 5, 3}) session.AddMachine(id);
    // Removes both entries of machine 3. The result is 1 while 1 and 5 remain, then 5, and 0 once
    // the list is empty.
    EXPECT_EQ(session.RemoveMachine(3), 1);
    EXPECT_EQ(session.GetMachines(), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(session.RemoveMachine(1), 5);
    EXPECT_EQ(session.RemoveMachine(5), 0);
    // The 99 shows that departed machines are appended to the caller's vector, not written over
    // it. Machine 3 appears twice because two entries were removed.
    std::vector<int32_t> departed{99};
    session.TakeDepartedMachines(departed);
    EXPECT_EQ(departed, (std::vector<int32_t>{99, 3, 3, 1, 5}));
    departed.clear();
    // Taking the departed machines empties the session's own list, so each departure is reported
    // once.
    session.TakeDepartedMachines(departed);
    EXPECT_TRUE(departed.empty());
}

TEST_F(SessionTest, BanMessagesAndLobbyObject) {
    CSession session(SinglePlayer());
    // The single-player endpoint knows no address: nothing is banned.
    session.BanMachine(2);
    // -1 is the value for an unknown address. If it entered the ban list, every machine without a
    // known address would count as banned.
    EXPECT_FALSE(session.IsBanned(-1));

    CEventRecorder first;
    CEventRecorder second;
    session.AddListener(&first);
    session.AddListener(&second);
    session.AddApplicationMessage(new CByteBuffer(std::vector<uint8_t>{1, 2}));
    // The first listener heard one message and must hear no more, while the second hears both.
    // Removing a listener does not touch the stored messages, which stay in order of arrival.
    session.RemoveListener(&first);
    session.AddApplicationMessage(new CByteBuffer(std::vector<uint8_t>{3}));
    EXPECT_EQ(first.m_messages, 1);
    EXPECT_EQ(second.m_messages, 2);
    ASSERT_EQ(session.GetApplicationMessages().size(), 2u);
    EXPECT_EQ((*session.GetApplicationMessages()[1])[0], 3);

    struct CLobby : CSessionLobbyObject {
        explicit CLobby(int* deleted) : m_deleted(deleted) {}
        // Counts deletions, which makes the session's ownership of the object visible.
        ~CLobby() override { ++*m_deleted; }
        int* m_deleted;
    };
    int deleted = 0;
    session.SetLobbyObject(new CLobby(&deleted));
    // Replacing the object deletes the previous one, and the null below deletes the last. That
    // must happen before the test ends: the counter is declared after the session and goes out of
    // scope first, so a later deletion would write to a dead variable.
    session.SetLobbyObject(new CLobby(&deleted));
    EXPECT_EQ(deleted, 1);
    session.SetLobbyObject(nullptr);
    EXPECT_EQ(deleted, 2);
}

TEST_F(SessionTest, ASessionIsFoundByItsNameWhileItLives) {
    {
        CSession session(SinglePlayer("FindMe"));
        EXPECT_EQ(FindIdByName("FindMe"), &session);
        EXPECT_EQ(session.GetGameDescription().GetGameName(), "Default Game");
        EXPECT_EQ(session.GetGameDescription().GetPort(), 666);
        EXPECT_EQ(session.GetGameDescription().GetBasicType(), SESSION_MODE_SINGLE_PLAYER);
        CSession unnamed(SinglePlayer(""));
        EXPECT_EQ(FindIdByName(""), nullptr);
    }
    EXPECT_EQ(FindIdByName("FindMe"), nullptr);
}

TEST_F(SessionTest, DestroyingTheOlderOfTwoSessionsOfOneNameKeepsTheNewerOnesEntry) {
    auto older = std::make_unique<CSession>(SinglePlayer("Twice"));
    CSession newer(SinglePlayer("Twice"));
    // Both sessions registered the same name and the newer one holds the entry. A removal by name
    // alone would take that entry away, so the destructor has to check that it is its own.
    older.reset();
    // The name table must not keep the destroyed session or lose the living one.
    EXPECT_EQ(FindIdByName("Twice"), &newer);
}

TEST_F(SessionTest, ASessionMadeFromADescriptionCopiesIt) {
    CSessionInfo description("", 2000, SESSION_MODE_SINGLE_PLAYER);
    description.SetGameName("Evening Game");
    CSession session(description, "FromDescription");
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    // A description carries no peer limit, so the session falls back to 10000.
    EXPECT_EQ(session.GetPeerLimit(), 10000);
    EXPECT_EQ(session.GetGameDescription().GetGameName(), "Evening Game");

    CSessionInfo client("", 2000, SESSION_MODE_CLIENT);
    // The address is read from the highest byte down: 7F, 00, 01, 02 becomes 127.0.1.2.
    client.SetNumericAddress(0x7F000102);
    client.SetType(5);
    CSession joining(client);
    EXPECT_EQ(joining.GetAddress(), "127.0.1.2");
    EXPECT_EQ(joining.GetState(), SESSION_STATE_NOT_CONNECTED);
    // A game hosted from a description answers probes with the description's type.
    EXPECT_EQ(joining.GetSessionType(), 5);
    // The first description was given no type, so its session reports 0 although its mode is set:
    // type and mode are separate values.
    EXPECT_EQ(session.GetSessionType(), 0);
}

}  // namespace
