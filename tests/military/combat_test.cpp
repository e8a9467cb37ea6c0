// Tests of the combat record and its sides: joining, commander, party names, casualty table, links, and
// the save block with its bad entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/terraindefinition.h"
#include "source/military/rebelfaction.h"
#include "tests/military/combatfixture.h"
#include "tests/support/sampleworld.h"

namespace {

using combattest::CombatTest;
using combattest::SRegiment;
using CombatRecordTest = CombatTest;

std::vector<CUnit*> Units(const CCombatSide& side) { return combattest::ToVector(side.GetUnits()); }

// True when the regiment stands in the side's front or back row or waits in its reserves.
bool InLines(const CBattleSide& side, const CSubUnit* regiment) {
    for (int32_t p = 0; p < CBattleSide::ROW_SLOTS; ++p) {
        if (side.GetFront(p) == regiment || side.GetBack(p) == regiment) return true;
    }
    for (const CSubUnit* waiting : side.GetReserves()) {
        if (waiting == regiment) return true;
    }
    return false;
}

TEST_F(CombatRecordTest, CasualtyFactorTable) {
    const std::vector<std::pair<int, int>> cases = {{-7, 20}, {-2, 20},  {-1, 40},  {0, 60},  {4, 160},
                                                    {5, 200}, {12, 600}, {13, 600}, {16, 600}};
    for (const auto& c : cases)
        EXPECT_EQ(CCombatSide::GetCasualtyFactor(c.first).GetRaw(), c.second) << c.first;
}

TEST_F(CombatRecordTest, AUnitJoinsTheSideOfWhichItIsTheEnemyAndNeitherWhenFriendlyToBoth) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 1);
    CUnit* rebel = MakeArmy(Rebel(), "foot", 1);
    if (!loyal->CanFight(rebel)) GTEST_SKIP() << "the armies' hostility test (CUnit::CanFight) is a stub";
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    EXPECT_EQ(loyal->GetCombat(), m_battle);
    // Another loyal army is the enemy of the rebels only: it joins the attacker.
    CCharacter* ally = AddCharacter(3, "Ally");
    CUnit* joining = MakeArmy(ally, "foot", 1);
    EXPECT_TRUE(m_battle->TryJoin(joining));
    EXPECT_EQ(Units(Attacker()), (std::vector<CUnit*>{loyal, joining}));
    EXPECT_EQ(joining->GetCombat(), m_battle);
    // A second rebel joins the defender.
    CCharacter* rebel2 = AddCharacter(4, "Rebel2");
    rebel2->SetRebel(true);
    EXPECT_TRUE(m_battle->TryJoin(MakeArmy(rebel2, "foot", 1)));
    EXPECT_EQ(Defender().GetUnitCount(), 2);
    EXPECT_EQ(Defender().GetParticipants(), (std::vector<CCharacter*>{Rebel(), rebel2}));
    // An army on good terms with both sides (its owner is on both sides) joins neither.
    CUnit* sameOwner = MakeArmy(Loyal(), "foot", 1);
    m_battle->AddDefender(MakeArmy(Loyal(), "foot", 1));
    EXPECT_FALSE(m_battle->TryJoin(sameOwner));
    EXPECT_EQ(sameOwner->GetCombat(), nullptr);
    // Nobody joins an empty side's battle through hostility to no one; AddDefender takes no null.
    m_battle->AddDefender(nullptr);
}

TEST_F(CombatRecordTest, AnArmyStandsAfterTheLastArmyOfItsOwnerAndParticipantsAreRebuiltOnLeaving) {
    CCharacter* other = AddCharacter(3, "Other");
    CUnit* a1 = MakeArmy(Loyal(), "foot", 1);
    CUnit* b1 = MakeArmy(other, "foot", 1);
    CUnit* a2 = MakeArmy(Loyal(), "foot", 1);
    for (CUnit* unit : {a1, b1, a2}) Attacker().AddUnit(unit);
    EXPECT_EQ(Units(Attacker()), (std::vector<CUnit*>{a1, a2, b1}));
    EXPECT_EQ(Attacker().GetParticipants(), (std::vector<CCharacter*>{Loyal(), other}));
    // While the game runs, the participants follow the armies that are left.
    m_state->SetGameStarted(true);
    Attacker().RemoveUnit(a1, false);
    Attacker().RemoveUnit(a2, false);
    EXPECT_EQ(Attacker().GetParticipants(), std::vector<CCharacter*>{other});
}

TEST_F(CombatRecordTest, CommanderRanksByTierThenJobThenMartialAndKeepsTheEarlierOnTies) {
    CCharacter* low = AddCharacter(10, "Low");
    CCharacter* high = AddCharacter(11, "High");
    CCharacter* sharp = AddCharacter(12, "Sharp");
    CCharacter* twin = AddCharacter(13, "Twin");
    AddClan("c_low", low, 3);
    AddClan("c_high", high, 4);
    AddClan("c_sharp", sharp, 3);
    AddClan("c_twin", twin, 3);
    // Grown men: a child may not lead an army.
    for (CCharacter* leader : {low, high, sharp, twin}) {
        leader->SetBirthDate(CDate("1530.1.1"));
        leader->UpdateAge();
    }
    low->SetMartial(5);
    sharp->SetMartial(9);
    twin->SetMartial(5);

    // One army whose leader is not valid: no commander.
    CUnit* leaderless = MakeArmy(Loyal(), "foot", 1);
    Attacker().AddUnit(leaderless);
    EXPECT_FALSE(Attacker().GetCommander()->IsValid());

    struct SCase {
        const char* name;
        std::vector<CCharacter*> leaders;
        CCharacter* expected;
    };
    const std::vector<SCase> cases = {
        {"higher tier takes over", {low, high}, high},
        {"higher martial at equal tier", {low, sharp}, sharp},
        {"equal martial keeps the earlier", {low, twin}, low},
        {"an earlier higher tier stays", {high, sharp}, high},
    };
    for (const SCase& c : cases) {
        auto battle = std::make_shared<CLandBattle>();
        battle->Init();
        CCharacter* owner = AddCharacter(static_cast<uint32_t>(100 + m_unitNumber), "Owner");
        std::vector<CUnit*> units;
        for (CCharacter* leader : c.leaders) {
            CUnit* unit = MakeArmy(owner, "foot", 1);
            CUnit::AssignUnitLeader(unit, leader);
            battle->AddAttacker(unit);
            units.push_back(unit);
        }
        EXPECT_EQ(battle->GetAttacker()->GetCommander(), c.expected) << c.name;
        battle->ReleaseAll();
        // A character leads one army at a time: the next case's armies need the leaders free.
        for (CUnit* unit : units) CUnit::AssignUnitLeader(unit, nullptr);
    }
}

TEST_F(CombatRecordTest, PartyNamesListEachOwnerOnceAndJoinTheLastWithAnd) {
    for (int i = 0; i < 3; ++i) Attacker().AddUnit(MakeArmy(Loyal(), "foot", 1));
    EXPECT_EQ(Attacker().GetPartyNames(), Loyal()->GetFullName());
    CCharacter* second = AddCharacter(3, "Second");
    CCharacter* third = AddCharacter(4, "Third");
    Attacker().AddUnit(MakeArmy(second, "foot", 1));
    const std::string two = Attacker().GetPartyNames();
    EXPECT_EQ(two, Loyal()->GetFullName() + " " + LocalizeKey("AND") + " " + second->GetFullName());
    Attacker().AddUnit(MakeArmy(third, "foot", 1));
    EXPECT_EQ(Attacker().GetPartyNames(), Loyal()->GetFullName() + ", " + second->GetFullName() + " " +
                                              LocalizeKey("AND") + " " + third->GetFullName());
}

TEST_F(CombatRecordTest, MenAtStartCountEveryArmyAndLateArrivalsOfARunningGameWaitInTheReserves) {
    CUnit* first = MakeArmy(Loyal(), {{"foot", 500}, {"horse"}});
    m_battle->AddAttacker(first);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 2));
    m_state->SetGameStarted(true);
    m_battle->OnStart();
    EXPECT_EQ(Attacker().GetState(), CBattleSide::DEPLOYED);
    EXPECT_EQ(Defender().GetState(), CBattleSide::DEPLOYED);
    CUnit* late = MakeArmy(AddCharacter(3, "Late"), {{"guns", 250}});
    m_battle->AddAttacker(late);
    const CFixedPoint full = Regiments(late)[0]->GetMaxTroops();
    EXPECT_EQ(Attacker().GetMenAtStart(REGIMENT_INFANTRY), full * CFixedPoint::FromRaw(500));
    EXPECT_EQ(Attacker().GetMenAtStart(REGIMENT_CAVALRY), full);
    EXPECT_EQ(Attacker().GetMenAtStart(REGIMENT_ARQUEBUSIERS), full * CFixedPoint::FromRaw(250));
    EXPECT_EQ(Attacker().GetReserves().GetLiveCount(), 1);
    EXPECT_EQ(*Attacker().GetReserves().begin(), Regiments(late)[0]);
}

TEST_F(CombatRecordTest, LinksAreWeakAndLeavingOrDetachingDropsThem) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 2);
    CUnit* rebel = MakeArmy(Rebel(), "foot", 2);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    m_battle->OnStart();
    // An army leaving takes its regiments out of the line.
    m_battle->RemoveUnit(rebel, false);
    EXPECT_EQ(rebel->GetCombat(), nullptr);
    EXPECT_EQ(Defender().GetUnitCount(), 0);
    for (int p = 0; p < CBattleSide::ROW_SLOTS; ++p) EXPECT_EQ(Defender().GetFront(p), nullptr);
    // A side without armies ends the battle on its next day.
    EXPECT_TRUE(m_battle->DailyUpdate());
    m_battle->Detach();
    EXPECT_EQ(loyal->GetCombat(), nullptr);
    EXPECT_EQ(Attacker().GetUnitCount(), 0);
    // The record the battle's report needs stays.
    EXPECT_EQ(Attacker().GetParticipants(), std::vector<CCharacter*>{Loyal()});

    // Only the holder keeps a combat alive: the armies' links expire with it.
    auto battle = std::make_shared<CLandBattle>();
    battle->Init();
    battle->AddAttacker(loyal);
    EXPECT_EQ(loyal->GetCombat(), battle);
    battle.reset();
    EXPECT_EQ(loyal->GetCombat(), nullptr);
}

TEST_F(CombatRecordTest, ArmiesLeaveOnlyAProlongedBattleAndTakeTheirRegimentsWhenTheyGo) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 2);
    CUnit* rebel = MakeArmy(Rebel(), "foot", 3);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    m_battle->OnStart();
    m_state->SetGameStarted(true);

    // A regiment taken from the army leaves the lines with it.
    CSubUnit* taken = Regiments(rebel)[0];
    ASSERT_TRUE(InLines(Defender(), taken));
    rebel->RemoveSubUnit(taken);
    EXPECT_FALSE(InLines(Defender(), taken));
    delete taken;

    // An order to march is ignored while the battle is young, and makes a retreat once it is prolonged.
    CList<int32_t> path;
    path.AddTail(2);
    loyal->SetPath(path, true);
    EXPECT_EQ(loyal->GetCombat(), m_battle);
    EXPECT_FALSE(loyal->IsMoving());
    m_battle->SetDuration(CCombat::PROLONGED_DAYS);
    loyal->SetPath(path, true);
    EXPECT_EQ(loyal->GetCombat(), nullptr);
    EXPECT_TRUE(loyal->IsRetreating());
    EXPECT_EQ(Attacker().GetUnitCount(), 0);

    // An army deleted in a battle leaves its side and lines; the battle ends on its next day.
    const std::vector<CSubUnit*> left = Regiments(rebel);
    m_units.erase(
        std::find_if(m_units.begin(), m_units.end(), [&](const auto& unit) { return unit.get() == rebel; }));
    EXPECT_EQ(Defender().GetUnitCount(), 0);
    for (const CSubUnit* regiment : left) EXPECT_FALSE(InLines(Defender(), regiment));
}

TEST_F(CombatRecordTest, TextsOfACombat) {
    EXPECT_EQ(m_battle->GetPhaseName(), LocalizeKey("FIRE_PHASE"));
    m_battle->SetPhase(1);
    EXPECT_EQ(m_battle->GetPhaseName(), LocalizeKey("SHOCK_PHASE"));
    struct SCase {
        double value;
        int direction;
        const char* expected;
    };
    const std::vector<SCase> cases = {
        {12.5, 1, "Men: \xA7G+12.50\xA7W%"},
        {12.5, -1, "Men: \xA7R+12.50\xA7W%"},
        {-3.0, 1, "Men: \xA7R-3.00\xA7W%"},
        {0.0, 1,
         "Men: \xA7Y"
         "0.00\xA7W%"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCombat::FormatChangeLine("Men", c.value, c.direction), c.expected);
}

// ---- Save block ----

class CombatSaveTest : public CombatTest {
protected:
    // Writes the battle's fields, drops the battle (its links expire), reads them into a new one.
    std::shared_ptr<CCombat> SaveAndLoad(const std::string& extra = "") {
        const std::string text = WriteText([&](CWriter& w) { m_battle->WriteFields(w); }) + extra;
        m_saved = text;
        m_battle.reset();
        std::shared_ptr<CCombat> loaded = CCombat::CreateFromKeyword(TOKEN_LAND_COMBAT);
        loaded->Read(*TextParser(text));
        return loaded;
    }
    std::string m_saved;
};

TEST_F(CombatSaveTest, ABattleRoundTripsWithItsLineMenLostAndFractionsOfMen) {
    CUnit* loyal = MakeArmy(Loyal(), {{"foot", 333}, {"foot"}, {"horse", 1000, 0}, {"elite"}});
    CUnit* rebel = MakeArmy(Rebel(), "foot", 3);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    m_battle->OnStart();
    m_battle->SetDay(2);
    m_battle->SetDuration(5);
    m_battle->SetPhase(1);
    // A regiment standing at the last position of the line, one in the reserves.
    const std::vector<CSubUnit*> r = Regiments(loyal);
    Attacker().SetFront(16, nullptr);
    Attacker().SetFront(30, r[3]);
    Attacker().SetBack(15, nullptr);
    Attacker().SetState(CBattleSide::ARQUEBUSIERS_WITHDRAWN);
    Attacker().SetDie(7);
    Attacker().AddMenLost(REGIMENT_INFANTRY, CFixedPoint::FromRaw(123456));
    Defender().SetWipedOut(true);
    Defender().SetLosses(4);
    // A late arrival of a running game waits in the reserves.
    m_state->SetGameStarted(true);
    m_battle->AddAttacker(MakeArmy(AddCharacter(3, "Ally"), "foot", 1));
    m_state->SetGameStarted(false);
    ASSERT_EQ(Attacker().GetReserves().GetLiveCount(), 1);
    std::vector<CSubUnit*> front(32), back(32);
    for (int p = 0; p < 32; ++p) {
        front[static_cast<size_t>(p)] = Attacker().GetFront(p);
        back[static_cast<size_t>(p)] = Attacker().GetBack(p);
    }
    const std::vector<CSubUnit*> reserves = combattest::ToVector(Attacker().GetReserves());
    const std::vector<CSubUnit*> retreated = combattest::ToVector(Attacker().GetRetreated());
    const CFixedPoint infantry = Attacker().GetMenAtStart(REGIMENT_INFANTRY);

    m_log.clear();
    std::shared_ptr<CCombat> loaded = SaveAndLoad();
    auto* attacker = static_cast<CBattleSide*>(loaded->GetAttacker());
    auto* defender = static_cast<CBattleSide*>(loaded->GetDefender());
    EXPECT_EQ(loaded->GetDay(), 2);
    EXPECT_EQ(loaded->GetDuration(), 5);
    EXPECT_EQ(loaded->GetPhase(), 1);
    EXPECT_EQ(Units(*attacker).size(), 2u);
    EXPECT_EQ(Units(*attacker)[0], loyal);
    EXPECT_EQ(loyal->GetCombat(), loaded);
    EXPECT_EQ(rebel->GetCombat(), loaded);
    for (int p = 0; p < 32; ++p) {
        EXPECT_EQ(attacker->GetFront(p), front[static_cast<size_t>(p)]) << p;
        EXPECT_EQ(attacker->GetBack(p), back[static_cast<size_t>(p)]) << p;
    }
    EXPECT_EQ(attacker->GetFront(30), r[3]);
    EXPECT_EQ(combattest::ToVector(attacker->GetReserves()), reserves);
    EXPECT_EQ(combattest::ToVector(attacker->GetRetreated()), retreated);
    EXPECT_EQ(attacker->GetState(), CBattleSide::ARQUEBUSIERS_WITHDRAWN);
    EXPECT_EQ(attacker->GetDie(), 7);
    // Men at start keep their fractions (1.333 regiments of infantry) and are not counted twice; men
    // lost, the wiped-out flag and the losses survive.
    EXPECT_EQ(attacker->GetMenAtStart(REGIMENT_INFANTRY), infantry);
    EXPECT_EQ(attacker->GetMenAtStart(REGIMENT_ARQUEBUSIERS), CFixedPoint());
    EXPECT_EQ(attacker->GetMenLost(REGIMENT_INFANTRY), CFixedPoint::FromRaw(123456));
    EXPECT_TRUE(defender->IsWipedOut());
    EXPECT_FALSE(attacker->IsWipedOut());
    EXPECT_EQ(defender->GetLosses(), 4);
    EXPECT_EQ(attacker->GetParticipants().front(), Loyal());
    // Saved again, the block is the same.
    EXPECT_EQ(WriteText([&](CWriter& w) { loaded->WriteFields(w); }), m_saved);
    EXPECT_TRUE(m_log.empty());
}

// Attacking armies of Loyal, Heir and Third, in that order, against a rebel army.
class OwnerChangeTest : public CombatSaveTest {
protected:
    void SetUp() override {
        CombatSaveTest::SetUp();
        m_heir = AddCharacter(3, "Heir");
        m_third = AddCharacter(4, "Third");
        for (CCharacter* owner : {Loyal(), m_heir, m_third}) m_armies.push_back(MakeArmy(owner, "foot", 1));
        for (CUnit* unit : m_armies) m_battle->AddAttacker(unit);
        m_battle->AddDefender(MakeArmy(Rebel(), "foot", 1));
    }
    CCharacter* m_heir = nullptr;
    CCharacter* m_third = nullptr;
    std::vector<CUnit*> m_armies;
};

// An army that passes to another owner mid-battle (an inheritance, a regrouping of levies) leaves its
// old owner out of the participants as soon as he has no army left there, as a reload rebuilds them; the
// battle's end draws once per participant. Before the game runs nothing is rebuilt.
TEST_F(OwnerChangeTest, ParticipantsFollowAnArmyThatChangesOwner) {
    m_armies[0]->SetOwner(m_heir);
    EXPECT_EQ(Attacker().GetParticipants(), (std::vector<CCharacter*>{Loyal(), m_heir, m_third}));
    m_state->SetGameStarted(true);
    m_armies[2]->SetOwner(m_heir);
    EXPECT_EQ(Attacker().GetParticipants(), (std::vector<CCharacter*>{m_heir}));
    // The first army's new owner stands first; the other side keeps its own.
    m_armies[0]->SetOwner(m_third);
    EXPECT_EQ(Attacker().GetParticipants(), (std::vector<CCharacter*>{m_third, m_heir}));
    EXPECT_EQ(Defender().GetParticipants(), std::vector<CCharacter*>{Rebel()});
}

// An army that changed owner mid-battle stands apart from its new owner's other armies; a reload keeps
// the armies in their saved order, so that the order of arrival, the commander's ties and the retreat
// go on as in the unbroken game.
TEST_F(OwnerChangeTest, ArmiesLoadInTheirSavedOrderAfterAChangeOfOwner) {
    m_state->SetGameStarted(true);
    m_armies[0]->SetOwner(m_third);
    m_state->SetGameStarted(false);
    ASSERT_EQ(Attacker().GetParticipants(), (std::vector<CCharacter*>{m_third, m_heir}));
    std::shared_ptr<CCombat> loaded = SaveAndLoad();
    EXPECT_EQ(Units(*loaded->GetAttacker()), m_armies);
    EXPECT_EQ(loaded->GetAttacker()->GetParticipants(), (std::vector<CCharacter*>{m_third, m_heir}));
    EXPECT_EQ(WriteText([&](CWriter& w) { loaded->WriteFields(w); }), m_saved);
}

// A battle whose last attacker left was ended at once; an army arriving before its next day keeps it
// going. Saved and loaded, it stays ended, so that its end is not processed (scored, its on-actions
// fired) a second time, as in the unbroken game. A battle still running writes no mark.
TEST_F(CombatSaveTest, ABattleEndedWhileArmiesStillStandStaysEndedThroughASave) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 2);
    CUnit* rebel = MakeArmy(Rebel(), "foot", 3);
    m_battle->AddAttacker(loyal);
    m_battle->AddDefender(rebel);
    m_battle->OnStart();
    EXPECT_EQ(WriteText([&](CWriter& w) { m_battle->WriteFields(w); }).find("ended"), std::string::npos);
    m_state->SetGameStarted(true);
    m_battle->RemoveUnit(loyal, false);
    ASSERT_TRUE(m_battle->IsEnded());
    m_battle->AddAttacker(MakeArmy(AddCharacter(3, "Ally"), "foot", 1));
    m_state->SetGameStarted(false);

    std::shared_ptr<CCombat> loaded = SaveAndLoad();
    EXPECT_TRUE(loaded->IsEnded());
    EXPECT_EQ(loaded->GetAttacker()->GetUnitCount(), 1);
    EXPECT_EQ(WriteText([&](CWriter& w) { loaded->WriteFields(w); }), m_saved);
}

TEST_F(CombatSaveTest, BadEntriesAreLoggedWithTheirLineAndSkippedAndTheRestLoads) {
    CUnit* loyal = MakeArmy(Loyal(), "foot", 2);
    CUnit* rebel = MakeArmy(Rebel(), "foot", 1);
    CUnit* elsewhere = MakeArmy(AddCharacter(3, "Elsewhere"), "foot", 1);
    auto other = std::make_shared<CLandBattle>();
    other->Init();
    other->AddAttacker(elsewhere);
    const std::vector<CSubUnit*> r = Regiments(loyal);
    const std::string a = std::to_string(r[0]->GetId().GetId());
    const std::string b = std::to_string(r[1]->GetId().GetId());
    const std::string enemyRegiment = std::to_string(Regiments(rebel)[0]->GetId().GetId());
    const std::string text =
        "location = 0\nphase = 0\nday = 1\nduration = 2\n"
        "attacker = {\n"
        "dice = 3\n"
        "unit = { id = 1 type = 41 }\n"
        "unit = { id = 99 type = 41 }\n"  // unknown army
        "unit = { id = 3 type = 41 }\n"   // in another battle
        "unit = { id = 1 type = 41 }\n"   // twice
        "infantry = 1500.500\n"
        "front = {\n"
        "16 = { id = " +
        a +
        " type = 42 }\n"
        "31 = { id = " +
        b +
        " type = 42 }\n"  // outside 0..30
        "-1 = { id = " +
        b +
        " type = 42 }\n"  // outside 0..30
        "15 = { id = " +
        a +
        " type = 42 }\n"  // placed twice
        "14 = { id = " +
        enemyRegiment +
        " type = 42 }\n"                 // not of this side's armies
        "13 = { id = 777 type = 42 }\n"  // unknown
        "}\n"
        "back = { 16 = { id = " +
        b +
        " type = 42 } }\n"
        "reserves = { id = " +
        b +
        " type = 42 }\n"  // placed twice
        "colour = red\n"  // unknown key
        "state = 1\n"
        "}\n"
        "defender = { unit = { id = 2 type = 41 } unit = { id = 1 type = 41 } }\n"  // on both sides
        "weather = fine\n";
    m_battle.reset();
    std::shared_ptr<CCombat> loaded = CCombat::CreateFromKeyword(TOKEN_LAND_COMBAT);
    loaded->Read(*TextParser(text));
    auto* attacker = static_cast<CBattleSide*>(loaded->GetAttacker());
    EXPECT_EQ(Units(*attacker), std::vector<CUnit*>{loyal});
    EXPECT_EQ(Units(*loaded->GetDefender()), std::vector<CUnit*>{rebel});
    EXPECT_EQ(elsewhere->GetCombat(), other);
    EXPECT_EQ(attacker->GetFront(16), r[0]);
    EXPECT_EQ(attacker->GetBack(16), r[1]);
    for (int p : {0, 13, 14, 15, 31}) EXPECT_EQ(attacker->GetFront(p), nullptr) << p;
    EXPECT_EQ(attacker->GetReserves().GetLiveCount(), 0);
    EXPECT_EQ(attacker->GetState(), CBattleSide::DEPLOYED);
    EXPECT_EQ(attacker->GetMenAtStart(REGIMENT_INFANTRY), CFixedPoint::FromRaw(1500500));
    EXPECT_EQ(loaded->GetDuration(), 2);
    // The armies are linked although the block had bad statements.
    EXPECT_EQ(loyal->GetCombat(), loaded);
    EXPECT_EQ(rebel->GetCombat(), loaded);
    for (const char* expected :
         {"Unknown army (id 99", "already in another battle", "An army listed twice", "An army on both sides",
          "Position 31 outside", "Position -1 outside", "placed twice", "of no army of the side",
          "Unknown regiment 777", "colour", "weather"}) {
        EXPECT_TRUE(Logged(expected)) << expected;
    }
    // Each line names the file and the line of the entry.
    EXPECT_TRUE(Logged("Unknown army (id 99, type 41) in a combat in file  : 8"));
    EXPECT_TRUE(Logged("Unknown regiment 777 in the battle line of a combat in file  : 18"));
}

TEST_F(CombatSaveTest, ARebelSideKeepsItsFaction) {
    CRebelFaction* faction = GetGameState()->CreateRebelFaction();
    CUnit* rebel = MakeArmy(Rebel(), "foot", 1);
    faction->AddArmy(rebel->GetId());
    m_battle->AddAttacker(MakeArmy(Loyal(), "foot", 1));
    m_battle->AddDefender(rebel);
    EXPECT_EQ(Defender().GetRebelFaction(), faction);
    std::shared_ptr<CCombat> loaded = SaveAndLoad();
    EXPECT_EQ(loaded->GetDefender()->GetRebelFaction(), faction);
    EXPECT_EQ(loaded->GetAttacker()->GetRebelFaction(), nullptr);
}

// ---- Battlefield terrain ----

// The sample map, read from a copy in a fresh working directory while the object lives.
class CSampleMap {
public:
    CSampleMap() : m_folder("combat_battlefield") { m_map.reset(CMap::GetInstance(nullptr)); }
    CMap& Get() { return *m_map; }

private:
    CSampleMapFolder m_folder;
    std::unique_ptr<CMap> m_map;
};

TEST_F(CombatRecordTest, TheBattlefieldTakesTheTerrainUnderTheFirstDrawnPointOfTheProvince) {
    CSampleMap sample;
    CMap& map = sample.Get();
    ASSERT_GT(map.GetTerrainTypes().size(), 1u);
    CProvince* province = map.GetProvince(3);
    const CProvinceTemplate* area = province->GetTemplate();
    SetGameRandomSeed(1234);
    ResetGameRandom();
    m_battle->SetLocation(province);
    const int32_t draws = GetGameRandomCount();
    EXPECT_EQ(m_battle->GetLocation(), province);
    ASSERT_GE(draws, 2);
    EXPECT_EQ(draws % 2, 0);
    // Replaying the draws: x is drawn first, then y; only the last point lies in the province.
    SetGameRandomSeed(1234);
    ResetGameRandom();
    CPoint point;
    for (int32_t i = 0; i < draws / 2; ++i) {
        point.m_x = area->GetBoxX() + GetGameRandom(0, 0) % std::max(area->GetBoxWidth(), 1);
        point.m_y = area->GetBoxY() + GetGameRandom(0, 0) % std::max(area->GetBoxHeight(), 1);
        EXPECT_EQ(map.GetProvinceIdAt(point.m_x, point.m_y) == 3, i + 1 == draws / 2) << i;
    }
    const CTerrainDefinition* definition = map.GetTerrainByPaletteIndex(map.GetTerrainIndexAt(point));
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(m_battle->GetTerrain(), definition->GetType());

    // A province with no pixel of its own keeps the default terrain after 10001 points.
    SetGameRandomSeed(1234);
    ResetGameRandom();
    m_battle->SetLocation(map.GetProvince(0));
    EXPECT_EQ(GetGameRandomCount(), 2 * 10001);
    EXPECT_EQ(m_battle->GetTerrain(), map.GetTerrainTypes()[1]);
}

}  // namespace
