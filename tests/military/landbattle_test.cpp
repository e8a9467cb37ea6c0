// Tests of a land battle's day, its start and its end: the attack's figures, phases and dice, beaten
// sides, the war's record and score, the player's messages, and the battle result's block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/military/battleresult.h"
#include "source/military/war.h"
#include "tests/military/combatfixture.h"
#include "tests/support/testworldservices.h"

namespace {

using combattest::CombatTest;
using combattest::SRegiment;

// The armies the battle deletes are the fixture's: the context hands them back to it.
class CBattleContext : public CTestWorldServices {
public:
    explicit CBattleContext(std::vector<std::unique_ptr<CUnit>>& units) : m_owned(units) {}
    void DeleteUnit(CUnit* unit) override {
        ++m_deleted;
        for (auto& owned : m_owned) {
            if (owned.get() == unit) owned.reset();
        }
    }
    std::vector<std::unique_ptr<CUnit>>& m_owned;
};

class CCollectingReceiver : public CMessageReceiver {
public:
    CCollectingReceiver() { CMessageHandler::GetInstance()->SetReceiver(this); }
    ~CCollectingReceiver() override { CMessageHandler::GetInstance()->SetReceiver(nullptr); }
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
};

class LandBattleTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        m_context = std::make_unique<CBattleContext>(m_units);
        CMessageHandler* messages = CMessageHandler::GetInstance();
        for (const char* type : {"ATTACKTHEM", "ATTACKUS", "LANDBATTLEOVER"}) messages->AddMessageType(type);
    }
    void TearDown() override {
        m_context.reset();
        CombatTest::TearDown();
    }
    // The first front regiment of the side in centre-out order and its position.
    static int FirstFront(const CBattleSide& side) {
        for (int k = 0; k < 30; ++k) {
            if (side.GetFront(CBattleSide::GetCentreOutPosition(k)))
                return CBattleSide::GetCentreOutPosition(k);
        }
        return -1;
    }
    bool Alive(const CUnit* unit) const {
        return std::any_of(m_units.begin(), m_units.end(), [&](const auto& u) { return u.get() == unit; });
    }

    std::unique_ptr<CBattleContext> m_context;
};

// ---- The attack ----

TEST_F(LandBattleTest, TheAttackTruncatesInOrderAndArquebusiersFireTheFirstVolleyDoubleUntilWithdrawn) {
    // Retinue regiments take their owner's base attack (1.000 each); the kill factor is 1.000.
    struct SCase {
        const char* type;
        int32_t state;
        int32_t expectedKill;
        int32_t expectedMorale;
    };
    // die 4, no modifiers, fire phase. foot: factor(4) 0.160 -> kill 0.160 x 0.2 x 1.5 = 0.048; morale
    // 2.000 / 3 = 0.666 x 0.160 = 0.106 x 1.5 = 0.159. guns: fire 2 - 0 gives factor(6) 0.250, doubled on
    // the first volley.
    const std::vector<SCase> cases = {
        {"foot", CBattleSide::DEPLOYED, 48, 159},
        {"guns", CBattleSide::DEPLOYED, 150, 159},
        {"guns", CBattleSide::ARQUEBUSIERS_WITHDRAWN, 75, 159},
    };
    for (const SCase& c : cases) {
        auto battle = std::make_shared<CLandBattle>();
        battle->Init();
        CUnit* attacker = MakeArmy(Loyal(), c.type, 1);
        CUnit* defender = MakeArmy(Rebel(), "foot", 1);
        battle->AddAttacker(attacker);
        battle->AddDefender(defender);
        battle->OnStart();
        CBattleSide& a = *battle->GetAttackerSide();
        CBattleSide& d = *battle->GetDefenderSide();
        a.SetDie(4);
        a.SetState(c.state);
        const int position = FirstFront(a);
        ASSERT_GE(position, 0) << c.type;
        a.Attack(d, a.GetFront(position), position, 0, CLandBattle::GetKillFactor(), 0);
        CSubUnit* target = Regiments(defender)[0];
        EXPECT_EQ(target->GetPendingStrengthLoss().GetRaw(), c.expectedKill) << c.type << " " << c.state;
        EXPECT_EQ(target->GetPendingMoraleLoss().GetRaw(), c.expectedMorale) << c.type << " " << c.state;
        EXPECT_EQ(Regiments(attacker)[0]->GetTarget(), target->GetId());
        battle->ReleaseAll();
    }
}

TEST_F(LandBattleTest, RollModifiersListTheDieAndTheAttackersTerrainAndTheTotalLeavesTheDieOut) {
    SetWidth(20);
    m_terrain->Read(*TextParser("defence = 2\n"));
    m_battle->AddAttacker(MakeArmy(Loyal(), "foot", 1));
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 1));
    Attacker().SetDie(7);
    Defender().SetDie(3);
    Attacker().ComputeRollModifiers(0, Defender());
    Defender().ComputeRollModifiers(0, Attacker());
    using M = CCombatSide::SRollModifier;
    EXPECT_EQ(Attacker().GetRollModifiers(), (std::vector<M>{{"dice", 7}, {"terrain", -2}}));
    EXPECT_EQ(Attacker().GetModifierTotal(), -2);
    // The defender fights on its own ground: no terrain entry.
    EXPECT_EQ(Defender().GetRollModifiers(), (std::vector<M>{{"dice", 3}}));
    EXPECT_EQ(Defender().GetModifierTotal(), 0);
}

// ---- The day ----

TEST_F(LandBattleTest, PhaseAndDiceChangeEveryThreeDaysStartingInTheFirePhase) {
    // Strong lines that no side breaks within ten days.
    m_battle->AddAttacker(MakeArmy(Loyal(), "lame", 20));
    m_battle->AddDefender(MakeArmy(Rebel(), "lame", 20));
    m_battle->OnStart();
    const int32_t before = GetGameRandomCount();
    std::vector<int32_t> phases;
    for (int day = 1; day <= 10; ++day) {
        ASSERT_FALSE(m_battle->DailyUpdate()) << day;
        phases.push_back(m_battle->GetPhase());
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(m_battle->GetDuration(), 10);
    // Two dice on days 1, 4, 7 and 10.
    EXPECT_EQ(GetGameRandomCount() - before, 8);
    // The first shock day withdrew the arquebusiers for good.
    EXPECT_EQ(Attacker().GetState(), CBattleSide::ARQUEBUSIERS_WITHDRAWN);
}

TEST_F(LandBattleTest, ABeatenSideRetreatsUnlessWeakerThanATenthOfTheWinner) {
    struct SCase {
        const char* name;
        int32_t regiments;
        int32_t strength;  // thousandths, each regiment
        bool wipedOut;
    };
    // The attacker's regiments have no morale: they never stand in the line, so the attacker is beaten
    // on the first day. The defender's 4.000 make a tenth of 0.400; one day's losses stay under 0.5.
    const std::vector<SCase> cases = {
        {"2.000 against 4.000 retreats", 2, 1000, false},
        {"0.050 against 4.000 is wiped out", 1, 50, true},
    };
    for (const SCase& c : cases) {
        auto battle = std::make_shared<CLandBattle>();
        battle->Init();
        CUnit* attacker =
            MakeArmy(Loyal(), std::vector<SRegiment>(c.regiments, SRegiment{"lame", c.strength, 0}));
        CUnit* defender = MakeArmy(Rebel(), "lame", 4);
        battle->AddAttacker(attacker);
        battle->AddDefender(defender);
        battle->OnStart();
        const int deletedBefore = m_context->m_deleted;
        EXPECT_TRUE(battle->DailyUpdate()) << c.name;
        EXPECT_TRUE(battle->IsEnded()) << c.name;
        EXPECT_EQ(battle->GetAttackerSide()->IsWipedOut(), c.wipedOut) << c.name;
        // Without a province to fall back to the retreating army is deleted too; the defender stays.
        EXPECT_EQ(m_context->m_deleted - deletedBefore, 1) << c.name;
        EXPECT_FALSE(Alive(attacker)) << c.name;
        EXPECT_TRUE(Alive(defender)) << c.name;
        if (c.wipedOut) {
            // Every man left counts as lost, once.
            EXPECT_EQ(battle->GetAttackerSide()->GetMenLost(REGIMENT_INFANTRY),
                      battle->GetAttackerSide()->GetMenAtStart(REGIMENT_INFANTRY))
                << c.name;
        }
        battle->ReleaseAll();
    }
}

TEST_F(LandBattleTest, WhenBothSidesAreBeatenTheAttackerLoses) {
    CUnit* attacker = MakeArmy(Loyal(), {{"lame", 1000, 0}});
    CUnit* defender = MakeArmy(Rebel(), {{"lame", 1000, 0}});
    m_battle->AddAttacker(attacker);
    m_battle->AddDefender(defender);
    m_battle->OnStart();
    CCollectingReceiver receiver;
    CTestLocalPlayer player(*m_context, Loyal());
    EXPECT_TRUE(m_battle->DailyUpdate());
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    EXPECT_EQ(receiver.m_messages[0]->GetParameters().Find("WINORLOSE"), LocalizeKey("YOU_LOST"));
    EXPECT_TRUE(Alive(defender));
}

// ---- The end ----

TEST_F(LandBattleTest, TheRecordNamesTheWarsAttackerAndTheScoreGoesToTheWarSideThatWon) {
    struct SCase {
        const char* name;
        bool battleAttackerIsWarAttacker;
        bool attackerLost;
        int32_t lostMen;  // of the battle's attacker, thousandths of a regiment
        bool recorded;
        bool recordResult;
        int32_t attackerScore;
        int32_t defenderScore;
    };
    // Both ways round: the war's attackers attack or are attacked, and win or lose.
    const std::vector<SCase> cases = {
        {"war attacker attacks and wins", true, false, 500, true, true, 1, 0},
        {"war attacker attacks and loses: the defenders score", true, true, 500, true, false, 0, 1},
        {"war defender attacks and wins: record swapped", false, false, 500, true, false, 0, 1},
        {"war defender attacks and loses: the attackers score", false, true, 500, true, true, 1, 0},
        {"under 2.5 % lost: scored, not recorded", true, false, 5, false, false, 1, 0},
    };
    int id = 100;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter* warAttacker = AddCharacter(static_cast<uint32_t>(++id), "North");
        CCharacter* warDefender = AddCharacter(static_cast<uint32_t>(++id), "South");
        CLandedTitle* north = AddClan("e_north" + std::to_string(id), warAttacker);
        CLandedTitle* south = AddClan("e_south" + std::to_string(id), warDefender);
        CWar* war = AddWar(c.name, {north}, {south});
        war->LinkRelations();
        ASSERT_EQ(warAttacker->GetWarWith(warDefender), war);
        CCharacter* battleAttacker = c.battleAttackerIsWarAttacker ? warAttacker : warDefender;
        CCharacter* battleDefender = c.battleAttackerIsWarAttacker ? warDefender : warAttacker;
        auto battle = std::make_shared<CLandBattle>();
        battle->Init();
        battle->AddAttacker(MakeArmy(battleAttacker, "foot", 2));
        battle->AddDefender(MakeArmy(battleDefender, "foot", 2));
        const CFixedPoint men =
            CFixedPoint::FromRaw(c.lostMen) * Regiments(m_units.back().get())[0]->GetMaxTroops();
        battle->GetAttackerSide()->AddMenLost(REGIMENT_INFANTRY, men);
        battle->EndBattle(c.attackerLost);
        battle->EndBattle(!c.attackerLost);  // a second end changes nothing
        EXPECT_EQ(war->GetAttackerScore(), c.attackerScore);
        EXPECT_EQ(war->GetDefenderScore(), c.defenderScore);

        // The scores go through the war's save block as they stand.
        const std::string text = WriteText([&](CWriter& w) { war->WriteFields(w); });
        CWar read;
        read.Read(*TextParser(text + " }"));
        EXPECT_EQ(read.GetAttackerScore(), c.attackerScore) << text;
        EXPECT_EQ(read.GetDefenderScore(), c.defenderScore) << text;

        ASSERT_EQ(war->GetBattleResults().size(), c.recorded ? 1u : 0u);
        battle->ReleaseAll();
        if (!c.recorded) continue;
        const CBattleResult& record = *war->GetBattleResults().front();
        EXPECT_EQ(record.GetResult(), c.recordResult);
        // The war's attacker's entry holds its own losses and leader-less start of 2 regiments.
        const CBattleSideResult& warAttackerEntry = record.GetAttacker();
        EXPECT_EQ(warAttackerEntry.GetStrength(REGIMENT_INFANTRY), 2000);
        EXPECT_EQ(warAttackerEntry.GetLosses(), c.battleAttackerIsWarAttacker ? 500 : 0);
    }
}

TEST_F(LandBattleTest, WithoutAWarNothingIsRecordedAndTheOnActionsDrawOnceEach) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 1);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 1));
    const int32_t before = GetGameRandomCount();
    m_battle->EndBattle(false);
    m_battle->EndBattle(false);
    // One party a side, no valid commanders: two draws, once.
    EXPECT_EQ(GetGameRandomCount() - before, 2);
    EXPECT_TRUE(m_battle->IsEnded());
}

TEST_F(LandBattleTest, TheLastArmyOfASideLeavingARunningGameEndsTheBattleLostByThatSide) {
    for (bool started : {false, true}) {
        auto battle = std::make_shared<CLandBattle>();
        battle->Init();
        battle->AddAttacker(MakeArmy(Loyal(), "foot", 1));
        CUnit* defender = MakeArmy(Rebel(), "foot", 1);
        battle->AddDefender(defender);
        m_state->SetGameStarted(started);
        CCollectingReceiver receiver;
        CTestLocalPlayer player(*m_context, Rebel());
        battle->RemoveUnit(defender, false);
        EXPECT_EQ(battle->IsEnded(), started);
        ASSERT_EQ(receiver.m_messages.size(), started ? 1u : 0u);
        if (!started) continue;
        // The defending player lost.
        EXPECT_EQ(receiver.m_messages[0]->GetParameters().Find("WINORLOSE"), LocalizeKey("YOU_LOST"));
        battle->ReleaseAll();
    }
}

TEST_F(LandBattleTest, TheReportsOurKeysHoldThePlayersOwnSide) {
    CUnit* loyal = MakeArmy(Loyal(), {{"foot"}, {"foot"}, {"horse"}});
    CUnit* rebel = MakeArmy(Rebel(), {{"foot"}});
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    const CFixedPoint full = Regiments(loyal)[0]->GetMaxTroops();
    Attacker().AddMenLost(REGIMENT_INFANTRY, full);
    CCollectingReceiver receiver;
    {
        // A player among the defenders: the attacker lost, so he won; OUR is his one regiment.
        CTestLocalPlayer player(*m_context, Rebel());
        m_battle->EndBattle(true);
    }
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    const CTextParameterList& p = receiver.m_messages[0]->GetParameters();
    EXPECT_EQ(p.Find("WINORLOSE"), LocalizeKey("YOU_WON"));
    EXPECT_EQ(p.Find("OURINFSTART"), "1000");
    EXPECT_EQ(p.Find("OURCAVSTART"), "0");
    EXPECT_EQ(p.Find("ENEMYINFSTART"), "2000");
    EXPECT_EQ(p.Find("ENEMYINFLOST"), "-1000");
    EXPECT_EQ(p.Find("ENEMYINFEND"), "1000");
    EXPECT_EQ(p.Find("USNUM"), "1000");
    EXPECT_EQ(p.Find("THEIRNUM"), "3000");
    EXPECT_EQ(p.Find("THEIRLOST"), "1000");
    EXPECT_EQ(p.Find("RESULT"), LocalizeKey("RESULT_WON"));
    EXPECT_EQ(p.Find("OTHER"), Loyal()->GetFullName());
    EXPECT_EQ(receiver.m_messages[0]->GetSecondSubject(), Rebel()->GetId());
}

// ---- The start ----

TEST_F(LandBattleTest, TheStartFiresForValidPartiesOnlyAndTellsADefendingPlayer) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 1);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 1));
    CCollectingReceiver receiver;
    CTestLocalPlayer player(*m_context, Rebel());
    const int32_t before = GetGameRandomCount();
    m_battle->OnStart();
    // Both first parties are valid, no commander: two draws.
    EXPECT_EQ(GetGameRandomCount() - before, 2);
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    EXPECT_EQ(receiver.m_messages[0]->GetType()->GetName(), "ATTACKUS");
    EXPECT_EQ(receiver.m_messages[0]->GetFirstSubject(), Loyal()->GetId());
    EXPECT_EQ(receiver.m_messages[0]->GetParameters().Find("ATTACKER"), Loyal()->GetFullName());

    // An army of no valid owner fires nothing for its side and raises no message for a bystander.
    auto other = std::make_shared<CLandBattle>();
    other->Init();
    other->AddAttacker(MakeArmy(GetNullCharacter(), "foot", 1));
    other->AddDefender(MakeArmy(AddCharacter(7, "Bystander"), "foot", 1));
    const int32_t second = GetGameRandomCount();
    other->OnStart();
    EXPECT_EQ(GetGameRandomCount() - second, 1);
    EXPECT_EQ(receiver.m_messages.size(), 1u);
    other->ReleaseAll();
}

// ---- The battle result ----

using BattleResultTest = CombatTest;

TEST_F(BattleResultTest, ResultValuesLeadersLossesAndStrengthsRoundTrip) {
    struct SCase {
        const char* text;
        bool result;
    };
    const std::vector<SCase> cases = {
        {"result = yes", true}, {"result = win", true}, {"result = no", false}, {"", false}};
    for (const SCase& c : cases) {
        CBattleResult result;
        result.Read(*TextParser(std::string("name = \"Kawa\" ") + c.text + " attacker = { losses = 7 }"));
        EXPECT_EQ(result.GetResult(), c.result) << c.text;
        EXPECT_EQ(result.GetAttacker().GetLosses(), 7) << c.text;
    }

    CBattleResult result;
    result.SetName("Kawa");
    result.SetLocation(4);
    result.SetResult(true);
    result.GetAttacker().SetStrength(REGIMENT_CAVALRY, 3000);
    result.GetAttacker().SetLosses(1200);
    result.GetDefender().SetLosses(300);
    const std::string text = WriteText([&](CWriter& w) { result.WriteFields(w); });
    // No valid leader: no leader key.
    EXPECT_EQ(text.find("leader"), std::string::npos) << text;
    CBattleResult loaded;
    loaded.Read(*TextParser(text));
    EXPECT_EQ(loaded.GetName(), "Kawa");
    EXPECT_EQ(loaded.GetLocation(), 4);
    EXPECT_TRUE(loaded.GetResult());
    EXPECT_EQ(loaded.GetAttacker().GetLosses(), 1200);
    EXPECT_EQ(loaded.GetDefender().GetLosses(), 300);
    // The strengths survive, and with them the loss ratio that decides whether a battle is recorded.
    EXPECT_EQ(loaded.GetAttacker().GetStrength(REGIMENT_CAVALRY), 3000);
    EXPECT_EQ(loaded.GetAttacker().GetLossRatio().GetRaw(), 400);
    EXPECT_FALSE(loaded.GetAttacker().GetLeader()->IsValid());

    // Swapping exchanges the sides and inverts the result.
    loaded.SwapSides();
    EXPECT_FALSE(loaded.GetResult());
    EXPECT_EQ(loaded.GetAttacker().GetLosses(), 300);
}

TEST_F(BattleResultTest, UnknownKeysAreLoggedAndBlocksInPlaceOfValuesSkippedWhole) {
    struct SCase {
        const char* text;
        int32_t attackerLosses;
        int32_t defenderInfantry;
        const char* logged;
    };
    const std::vector<SCase> cases = {
        {"weather = rain attacker = { losses = 7 }", 7, 0, "Unknown statement weather in battleresult."},
        {"attacker = { morale = 3 losses = 7 }", 7, 0, "Unknown statement morale in battleresult."},
        // The block's statements are not the record's own: the defender's losses stay 0 and its
        // cavalry is still its own.
        {"name = { result = yes } defender = { infantry = { losses = 5 } cavalry = 2 } attacker = { losses = "
         "7 }",
         7, 0, "Malformed"},
        {"attacker = 5 defender = { infantry = 900 }", 0, 900, "Malformed"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        m_log.clear();
        CBattleResult result;
        result.Read(*TextParser(c.text));
        EXPECT_EQ(result.GetName(), "");
        EXPECT_FALSE(result.GetResult());
        EXPECT_EQ(result.GetAttacker().GetLosses(), c.attackerLosses);
        EXPECT_EQ(result.GetDefender().GetLosses(), 0);
        EXPECT_EQ(result.GetDefender().GetStrength(REGIMENT_INFANTRY), c.defenderInfantry);
        EXPECT_TRUE(Logged(c.logged));
    }
}

TEST_F(BattleResultTest, LossRatioIsAFractionOfTheStartAndZeroWithoutMen) {
    CBattleSideResult side;
    side.SetLosses(50);
    EXPECT_EQ(side.GetLossRatio().GetRaw(), 0);
    side.SetStrength(REGIMENT_INFANTRY, 150);
    side.SetStrength(REGIMENT_ARQUEBUSIERS, 50);
    EXPECT_EQ(side.GetLossRatio().GetRaw(), 250);
}

}  // namespace
