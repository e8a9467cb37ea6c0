// Tests of the players and controllers of the game state, and of the AI holders it keeps for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "source/interactions/characterai.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

// The destroy hook captures nothing, so it records here. The pointers are dangling once recorded
// and may only be compared, never dereferenced.
std::vector<CCharacterAI*> g_destroyed;

class PlayersTest : public GameWorldTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the characters added below need its world.
        GameWorldTest::SetUp();
        g_destroyed.clear();
        SAIHolderHooks hooks;
        hooks.m_create = [](CCharacter* owner) { return new CCharacterAI(owner); };
        // Disabling only marks the holder, which stays allocated until the destroy hook deletes
        // it. Tests can therefore still inspect a released holder.
        hooks.m_disable = [](CCharacterAI* holder) { holder->SetDisabled(true); };
        hooks.m_destroy = [](CCharacterAI* holder) {
            g_destroyed.push_back(holder);
            delete holder;
        };
        CGameState::SetAIHolderHooks(hooks);
        m_taro = AddCharacter(1, "Taro");
        m_jiro = AddCharacter(2, "Jiro");
        m_taro->SetPlayable(true);
        m_jiro->SetPlayable(true);
    }

    void TearDown() override {
        // The base tear-down runs while the hooks are still installed, so a holder destroyed
        // during it can still reach the destroy hook. The hooks are static to CGameState and are
        // reset afterwards so that they don't carry over into other tests.
        GameWorldTest::TearDown();
        CGameState::SetAIHolderHooks(SAIHolderHooks());
    }

    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
};

TEST_F(PlayersTest, LookupsAnswerTheDefaultRecordWhenNothingMatches) {
    // The session is a client with machine id 3, and no player has been added yet, so the local
    // lookup has nothing to match.
    m_state->SetSessionRole(false, 3);
    EXPECT_EQ(m_state->GetLocalPlayer().GetMachineId(), -1);
    // The default record may have no character id at all, or one that leads to no valid character.
    // Either is accepted.
    EXPECT_FALSE(m_state->GetLocalPlayer().GetCharacterId().HasId() &&
                 GetCharacterById(m_state->GetLocalPlayer().GetCharacterId().GetId())->IsValid());
    m_state->AddPlayer(CPlayerInfo("Ann", 2));
    m_state->AddPlayer(CPlayerInfo("Ben", 3));
    // Two records now share machine id 3. Lookups return the one added first, so Ben is found and
    // not the twin.
    m_state->AddPlayer(CPlayerInfo("Ben's twin", 3));
    EXPECT_EQ(m_state->GetLocalPlayer().GetName(), "Ben");
    EXPECT_EQ(m_state->FindPlayerByMachineId(2).GetName(), "Ann");
    EXPECT_EQ(m_state->FindPlayerByMachineId(9).GetMachineId(), -1);
    // Taking the flag also resets it, so the second call returns false until something changes
    // again.
    EXPECT_TRUE(m_state->TakePlayersChanged());
    EXPECT_FALSE(m_state->TakePlayersChanged());

    // Removal matches on the machine id and ignores the name. It takes out only the first match,
    // so Ben goes and the twin stays.
    m_state->RemovePlayer(CPlayerInfo("anyone", 3));
    EXPECT_EQ(m_state->FindPlayerByMachineId(3).GetName(), "Ben's twin");
    m_state->RemovePlayer(CPlayerInfo("nobody", 7));
    // Id 7 matches nobody, so Ann and the twin remain.
    EXPECT_EQ(m_state->GetPlayers().GetCount(), 2);
    // Clearing sets the record's machine id to -1 but keeps the record. A search for 3 then falls
    // back to the default record, while a search for -1 finds the twin.
    m_state->ClearMachineId(3);
    EXPECT_EQ(m_state->FindPlayerByMachineId(3).GetMachineId(), -1);
    EXPECT_EQ(m_state->FindPlayerByMachineId(-1).GetName(), "Ben's twin");
}

TEST_F(PlayersTest, ControllerValues) {
    // A character for whom no controller was ever set counts as AI controlled.
    EXPECT_TRUE(m_state->IsAIControlled(m_taro));
    struct Case {
        int32_t controller;
        bool aiControlled;
        bool human;
        bool becomesLocalPlayer;
    };
    // The rows build on one another: Taro becomes the local player first, then Jiro goes from
    // remote player to AI. Jiro's rows thus also check that he does not become the player
    // character.
    const Case cases[] = {{1, false, true, true}, {2, false, true, false}, {0, true, false, false}};
    for (const Case& c : cases) {
        CCharacter* character = c.controller == 1 ? m_taro : m_jiro;
        m_state->SetController(CObjectRef(character), c.controller);
        EXPECT_EQ(m_state->IsAIControlled(character), c.aiControlled) << c.controller;
        EXPECT_EQ(character->IsHuman(), c.human) << c.controller;
        EXPECT_EQ(m_state->GetPlayerCharacter() == character, c.becomesLocalPlayer) << c.controller;
        // Taking the flag in each row resets it, so each SetController call has to raise it anew.
        EXPECT_TRUE(m_state->TakePlayersChanged());
    }
    m_state->ClearPlayers();
    EXPECT_TRUE(m_state->IsAIControlled(m_taro));
    // Without a local player the getter returns an invalid character rather than null, so callers
    // test IsValid.
    EXPECT_FALSE(m_state->GetPlayerCharacter()->IsValid());
}

TEST_F(PlayersTest, AIHoldersMoveOnlyOnTheHostOfARunningGame) {
    // Not yet running: a human takes a character without any holder being made or released.
    m_state->SetSessionRole(true, 1);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_AI);
    EXPECT_EQ(m_state->GetAIHolder(1), nullptr);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_LOCAL_PLAYER);
    EXPECT_EQ(m_state->GetReleasedAIHolders().GetCount(), 0);

    // Running: the AI takes a character back, and a human takes it again.
    m_state->SetGameStarted(true);
    m_state->SetController(CObjectRef(m_jiro), CONTROLLER_AI);
    CCharacterAI* holder = m_state->GetAIHolder(2);
    ASSERT_NE(holder, nullptr);
    // The holder also serves as the character's money ledger, so releasing it must clear that
    // pointer too, as checked below.
    EXPECT_EQ(m_jiro->GetMoneyLedger(), holder);
    // The holder is queued before its release so that the later destruction has a queue entry to
    // remove.
    m_state->QueueAIHolder(holder);
    m_state->SetController(CObjectRef(m_jiro), CONTROLLER_REMOTE_PLAYER);
    EXPECT_EQ(m_state->GetAIHolder(2), nullptr);
    // The holder has been detached from Jiro but not yet destroyed, so reading it is still valid
    // here. After DestroyReleasedAIHolders only its address may be used.
    EXPECT_TRUE(holder->IsDisabled());
    EXPECT_EQ(m_jiro->GetMoneyLedger(), nullptr);
    ASSERT_EQ(m_state->GetReleasedAIHolders().GetCount(), 1);

    // Destroying the released holders also takes them out of the work queue, so that it never runs one.
    m_state->DestroyReleasedAIHolders();
    EXPECT_EQ(g_destroyed, std::vector<CCharacterAI*>{holder});
    EXPECT_TRUE(m_state->GetAIQueue().empty());
    EXPECT_EQ(m_state->GetReleasedAIHolders().GetCount(), 0);

    // A client never makes holders.
    m_state->SetSessionRole(false, 2);
    m_state->SetController(CObjectRef(m_jiro), CONTROLLER_AI);
    EXPECT_EQ(m_state->GetAIHolder(2), nullptr);
}

TEST_F(PlayersTest, RemoveHumanControllerHandsTheHolderAway) {
    m_state->SetSessionRole(true, 1);
    m_state->SetGameStarted(true);
    m_state->SetController(CObjectRef(m_jiro), CONTROLLER_AI);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_LOCAL_PLAYER);
    // Taro was under human control and had no holder, so this call adds nothing to the released
    // list.
    m_state->RemoveHumanController(CObjectRef(m_taro));
    EXPECT_TRUE(m_state->IsAIControlled(m_taro));
    EXPECT_FALSE(m_taro->IsHuman());
    EXPECT_TRUE(Logged("RPC: Removing human status of a  1"));
    // Jiro is already run by the AI, yet the call still takes his holder away and puts it on the
    // released list.
    m_state->RemoveHumanController(CObjectRef(m_jiro));
    EXPECT_EQ(m_state->GetAIHolder(2), nullptr);
    EXPECT_EQ(m_state->GetReleasedAIHolders().GetCount(), 1);
}

TEST_F(PlayersTest, TransferPlayerCharacter) {
    m_state->SetSessionRole(true, 1);
    CPlayerInfo me("Me", 1);
    // The record has the session's machine id, 1, so it is the local player's. Its character id
    // must follow the transfer from Taro to the heir.
    me.SetCharacter(m_taro);
    m_state->AddPlayer(me);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_LOCAL_PLAYER);
    CCharacter* heir = AddCharacter(3, "Heir");

    m_state->TransferPlayerCharacter(CObjectRef(heir), m_taro->GetId());
    EXPECT_EQ(m_state->GetPlayerCharacter(), heir);
    EXPECT_EQ(m_state->GetController(3), CONTROLLER_LOCAL_PLAYER);
    EXPECT_TRUE(heir->IsHuman());
    EXPECT_EQ(m_state->GetLocalPlayer().GetCharacterId().GetId(), heir->GetId());

    // Another machine's heir.
    CCharacter* other = AddCharacter(4, "Other");
    // Jiro is not the local player's character, so his heir goes to a remote player.
    m_state->TransferPlayerCharacter(CObjectRef(other), m_jiro->GetId());
    EXPECT_EQ(m_state->GetController(4), CONTROLLER_REMOTE_PLAYER);

    // Old id 0: the heir goes to the AI, on the host with a holder.
    CCharacter* orphan = AddCharacter(5, "Orphan");
    m_state->TransferPlayerCharacter(CObjectRef(orphan), CId(ID_TYPE_CHARACTER, 0));
    EXPECT_TRUE(m_state->IsAIControlled(orphan));
    EXPECT_FALSE(orphan->IsHuman());
    // The holder is made although the game was never marked as started, unlike with SetController,
    // which makes none before the start.
    EXPECT_NE(m_state->GetAIHolder(5), nullptr);
}

TEST_F(PlayersTest, ReleaseOrphanControllersKeepsListedPlayers) {
    CPlayerInfo me("Me", 1);
    // Taro is named by a listed player and keeps his controller. Jiro gets a remote controller
    // below without any record naming him, which makes him the orphan.
    me.SetCharacter(m_taro);
    m_state->AddPlayer(me);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_LOCAL_PLAYER);
    m_state->SetController(CObjectRef(m_jiro), CONTROLLER_REMOTE_PLAYER);
    // The log is cleared so that the count below covers only lines written by the release itself.
    m_log.clear();
    m_state->ReleaseOrphanControllers();
    EXPECT_FALSE(m_state->IsAIControlled(m_taro));
    EXPECT_TRUE(m_state->IsAIControlled(m_jiro));
    EXPECT_FALSE(m_jiro->IsHuman());
    int released = 0;
    // A find result of 0 means the line starts with the prefix, so each such line adds one.
    for (const SLogLine& line : m_log) released += line.m_text.find("Controller set for ") == 0;
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(Logged("Controller set for Jiro, human does not exist. AI takes over"));
}

TEST_F(PlayersTest, StartAI) {
    // A client does nothing.
    m_state->SetSessionRole(false, 2);
    m_state->StartAI();
    EXPECT_FALSE(Logged("Starting AI"));
    EXPECT_EQ(m_state->GetAIHolder(1), nullptr);

    m_state->SetSessionRole(true, 1);
    m_state->SetController(CObjectRef(m_taro), CONTROLLER_LOCAL_PLAYER);
    m_state->StartAI();
    EXPECT_TRUE(Logged("Starting AI"));
    EXPECT_TRUE(Logged("Human takes control of Taro"));
    EXPECT_TRUE(Logged("AI takes control of Jiro"));
    // Taro has a human controller, so starting the AI gives a holder to Jiro but not to him.
    EXPECT_EQ(m_state->GetAIHolder(1), nullptr);
    CCharacterAI* holder = m_state->GetAIHolder(2);
    ASSERT_NE(holder, nullptr);

    // A second start rebuilds the holders, and the destroyed ones leave the work queue.
    m_state->QueueAIHolder(holder);
    m_state->StartAI();
    // The second start destroys the old holder itself, without a call to DestroyReleasedAIHolders.
    EXPECT_EQ(g_destroyed, std::vector<CCharacterAI*>{holder});
    EXPECT_TRUE(m_state->GetAIQueue().empty());
    // The new holder is only checked for existence, since a fresh allocation may reuse the old
    // address and a comparison with it would prove nothing.
    EXPECT_NE(m_state->GetAIHolder(2), nullptr);
}

}  // namespace
