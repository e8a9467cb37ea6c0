// Tests of CPlayerLostHook: which session events reach it, and its leaving a session.
#include <gtest/gtest.h>

#include <memory>

#include "brennagardlib/session/session.h"
#include "source/application/playerlosthook.h"

namespace {

TEST(PlayerLostHookTest, HearsLostPlayersAndTheLostHostUntilDetached) {
    SSessionParameters parameters;
    parameters.name = "LostHook";
    CSession session(parameters);
    CPlayerLostHook hook(session);
    for (int32_t event : {SESSION_EVENT_MACHINE_JOINED, SESSION_EVENT_MACHINES_LOST, SESSION_EVENT_RUNNING,
                          SESSION_EVENT_SERVER_LOST, SESSION_EVENT_MACHINES_LOST})
        session.Notify(event);
    EXPECT_EQ(hook.GetPlayersLostCount(), 2);
    EXPECT_EQ(hook.GetHostLostCount(), 1);
    // Detached while its session is current, it stops listening.
    hook.Detach(&session);
    session.Notify(SESSION_EVENT_SERVER_LOST);
    session.Notify(SESSION_EVENT_MACHINES_LOST);
    EXPECT_EQ(hook.GetPlayersLostCount(), 2);
    EXPECT_EQ(hook.GetHostLostCount(), 1);
}

}  // namespace
