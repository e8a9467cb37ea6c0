// Tests of the battle line: first placement, daily reorganisation, target search, arquebusier withdrawal
// and the line's tests.
#include <gtest/gtest.h>

#include <vector>

#include "tests/military/combatfixture.h"

namespace {

using combattest::SRegiment;
using combattest::WorldCombatTest;
using BattleFrontageTest = WorldCombatTest;

// The regiments of a row at the positions, null where empty.
std::vector<CSubUnit*> FrontAt(const CBattleSide& side, const std::vector<int>& positions) {
    std::vector<CSubUnit*> out;
    for (int p : positions) out.push_back(side.GetFront(p));
    return out;
}
std::vector<CSubUnit*> BackAt(const CBattleSide& side, const std::vector<int>& positions) {
    std::vector<CSubUnit*> out;
    for (int p : positions) out.push_back(side.GetBack(p));
    return out;
}
std::vector<CSubUnit*> Listed(const CList<CSubUnit*>& list) { return combattest::ToVector(list); }
int CountRow(const CBattleSide& side, bool front) {
    int count = 0;
    for (int p = 0; p < CBattleSide::ROW_SLOTS; ++p)
        count += (front ? side.GetFront(p) : side.GetBack(p)) != nullptr;
    return count;
}
// Positions of centre-out places k0 .. k1 - 1.
std::vector<int> Places(int k0, int k1) {
    std::vector<int> out;
    for (int k = k0; k < k1; ++k) out.push_back(CBattleSide::GetCentreOutPosition(k));
    return out;
}

TEST_F(BattleFrontageTest, CentreOutOrderStartsInTheMiddleAndAlternatesLeftFirst) {
    const std::vector<std::pair<int, int>> cases = {{0, 16}, {1, 15},  {2, 17}, {3, 14},
                                                    {4, 18}, {28, 30}, {29, 1}};
    for (const auto& c : cases) EXPECT_EQ(CBattleSide::GetCentreOutPosition(c.first), c.second) << c.first;
}

TEST_F(BattleFrontageTest, WideFieldOfInfantryKeepsFlanksForCavalryAndFillsTwoRanksOfTheCentre) {
    // Width 30, 40 infantry of decreasing morale (so decreasing value), an enemy of 50 regiments.
    std::vector<SRegiment> specs;
    for (int i = 0; i < 40; ++i) specs.push_back({"foot", 1000, 1000 - i * 10});
    CUnit* army = MakeArmy(Loyal(), specs);
    m_battle->AddAttacker(army);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 50));
    Attacker().Deploy(Defender());

    const std::vector<CSubUnit*> regiments = Regiments(army);
    // c = 7 flank places a side, a = 30 - 14 = 16: the 16 best at the centre's front (8..23).
    EXPECT_EQ(FrontAt(Attacker(), Places(0, 16)),
              std::vector<CSubUnit*>(regiments.begin(), regiments.begin() + 16));
    EXPECT_EQ(BackAt(Attacker(), Places(0, 16)),
              std::vector<CSubUnit*>(regiments.begin() + 16, regiments.begin() + 32));
    EXPECT_EQ(Listed(Attacker().GetReserves()),
              std::vector<CSubUnit*>(regiments.begin() + 32, regiments.end()));
    EXPECT_EQ(CountRow(Attacker(), true), 16);
    EXPECT_NE(Attacker().GetFront(8), nullptr);
    EXPECT_NE(Attacker().GetFront(23), nullptr);
    EXPECT_EQ(Attacker().GetFront(7), nullptr);
    EXPECT_EQ(Attacker().GetFront(24), nullptr);
    EXPECT_EQ(Attacker().GetState(), CBattleSide::DEPLOYED);
}

TEST_F(BattleFrontageTest, DeploymentTable) {
    struct SCase {
        const char* name;
        int width;
        int infantry, cavalry, arquebusiers, enemy;
        // Expected: front places of infantry / cavalry / arquebusiers, back places, reserves.
        int frontCount, backCount, reserveCount;
        std::vector<int> cavalryFrontPlaces;
        std::vector<int> cavalryBackPlaces;
    };
    const std::vector<SCase> cases = {
        // c = 2 and a = 6: infantry front k0..5 and back k0, 1; cavalry front k6..9, the fifth back k6.
        {"narrow field with horse", 10, 8, 5, 0, 6, 10, 3, 0, {6, 7, 8, 9}, {6}},
        // An enemy of 5 caps the centre at 5: five in front, five behind, the rest in reserve.
        {"small enemy", 30, 12, 0, 0, 5, 5, 5, 2, {}, {}},
        // Width 1: one place, at position 16, and one behind it.
        {"width one", 1, 3, 0, 0, 10, 1, 1, 1, {}, {}},
        // Everything fits: all in front.
        {"everyone fits", 30, 4, 3, 2, 20, 9, 0, 0, {6, 7, 8}, {}},
    };
    for (const SCase& c : cases) {
        // A fresh world per case (the framework's own SetUp and TearDown frame the loop).
        TearDown();
        SetUp();
        SetWidth(c.width);
        CUnit* army = MakeArmy(Loyal(), "foot", c.infantry);
        CUnit* horse = MakeArmy(Loyal(), "horse", c.cavalry);
        MakeArmy(Loyal(), "guns", c.arquebusiers);
        for (auto& unit : m_units) m_battle->AddAttacker(unit.get());
        m_battle->AddDefender(MakeArmy(Rebel(), "foot", c.enemy));
        Attacker().Deploy(Defender());
        EXPECT_EQ(CountRow(Attacker(), true), c.frontCount) << c.name;
        EXPECT_EQ(CountRow(Attacker(), false), c.backCount) << c.name;
        EXPECT_EQ(Attacker().GetReserves().GetLiveCount(), c.reserveCount) << c.name;
        const std::vector<CSubUnit*> riders = Regiments(horse);
        for (size_t i = 0; i < c.cavalryFrontPlaces.size(); ++i) {
            EXPECT_EQ(Attacker().GetFront(CBattleSide::GetCentreOutPosition(c.cavalryFrontPlaces[i])),
                      riders[i])
                << c.name;
        }
        for (size_t i = 0; i < c.cavalryBackPlaces.size(); ++i) {
            EXPECT_EQ(Attacker().GetBack(CBattleSide::GetCentreOutPosition(c.cavalryBackPlaces[i])),
                      riders[c.cavalryFrontPlaces.size() + i])
                << c.name;
        }
        if (c.width == 1) {
            EXPECT_NE(Attacker().GetFront(16), nullptr);
        }
        if (c.arquebusiers == 0) {
            EXPECT_EQ(Attacker().GetFront(16), Regiments(army)[0]) << c.name;
        }
        // Positions 0 and 31 are never used by the first placement.
        EXPECT_EQ(Attacker().GetFront(0), nullptr) << c.name;
        EXPECT_EQ(Attacker().GetFront(31), nullptr) << c.name;
    }
}

TEST_F(BattleFrontageTest, ArquebusiersBeyondTheCentreFollowTheInfantryInTheSecondRank) {
    // Enemy of 3: a = 3. The three best guns in front; the infantry behind them; the fourth gun after.
    CUnit* guns = MakeArmy(
        Loyal(), {{"guns", 1000, 1000}, {"guns", 1000, 900}, {"guns", 1000, 800}, {"guns", 1000, 700}});
    CUnit* foot = MakeArmy(Loyal(), "foot", 2);
    m_battle->AddAttacker(guns);
    m_battle->AddAttacker(foot);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 3));
    Attacker().Deploy(Defender());
    const std::vector<CSubUnit*> g = Regiments(guns);
    const std::vector<CSubUnit*> f = Regiments(foot);
    EXPECT_EQ(FrontAt(Attacker(), Places(0, 3)), (std::vector<CSubUnit*>{g[0], g[1], g[2]}));
    EXPECT_EQ(BackAt(Attacker(), Places(0, 3)), (std::vector<CSubUnit*>{f[0], f[1], g[3]}));
}

TEST_F(BattleFrontageTest, DeploymentOrdersByValueKeepsArrivalOrderOnTiesAndSendsTheUnfitToRetreat) {
    // elite (8) above foot (2); two equal foot keep their order; a broken regiment cannot fight.
    CUnit* army = MakeArmy(Loyal(), {{"foot"}, {"elite"}, {"foot", 1000, 5}, {"foot"}});
    m_battle->AddAttacker(army);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 10));
    Attacker().Deploy(Defender());
    const std::vector<CSubUnit*> r = Regiments(army);
    EXPECT_EQ(FrontAt(Attacker(), Places(0, 3)), (std::vector<CSubUnit*>{r[1], r[0], r[3]}));
    EXPECT_EQ(Listed(Attacker().GetRetreated()), std::vector<CSubUnit*>{r[2]});
    // A second deployment changes nothing.
    Attacker().SetFront(16, nullptr);
    Attacker().Deploy(Defender());
    EXPECT_EQ(Attacker().GetFront(16), nullptr);
}

TEST_F(BattleFrontageTest, FindTargetPreferenceTable) {
    CUnit* enemyArmy = MakeArmy(Rebel(), {{"foot"}, {"foot"}, {"foot", 1000, 0}, {"foot", 1000, 0}});
    const std::vector<CSubUnit*> e = Regiments(enemyArmy);
    m_battle->AddAttacker(MakeArmy(Loyal(), "foot", 1));
    m_battle->AddDefender(enemyArmy);
    // Fit regiments at 14 and 18, broken ones at 16 and 17.
    Defender().SetFront(14, e[0]);
    Defender().SetFront(18, e[1]);
    Defender().SetFront(16, e[2]);
    Defender().SetFront(17, e[3]);
    struct SCase {
        int position, range;
        CSubUnit* expected;
    };
    const std::vector<SCase> cases = {
        {18, 0, e[1]},     // a fit regiment at the same position
        {16, 2, e[0]},     // a fit regiment in range beats a broken one in front, left first
        {17, 1, e[1]},     // in range, ascending
        {16, 1, e[2]},     // none fit in range: the broken one at the position
        {15, 2, e[0]},     // fit at 14 within 13..17
        {20, 1, nullptr},  // nothing in reach while the enemy has front troops
        {31, 1, nullptr},  // outside the line; 30..32 holds nothing
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Attacker().FindTarget(Defender(), c.position, c.range), c.expected)
            << c.position << " range " << c.range;
    }
    // Without front troops the enemy is attacked through the reserves, else the retreated.
    for (int p : {14, 16, 17, 18}) Defender().SetFront(p, nullptr);
    EXPECT_EQ(Attacker().FindTarget(Defender(), 5, 0), nullptr);
}

TEST_F(BattleFrontageTest, ReserveTargetAndFrontTroops) {
    CUnit* army = MakeArmy(Loyal(), {{"foot", 0}, {"foot", 0}, {"foot"}});
    m_battle->AddAttacker(army);
    m_battle->AddDefender(MakeArmy(Rebel(), "foot", 4));
    const std::vector<CSubUnit*> r = Regiments(army);
    EXPECT_EQ(Attacker().GetReserveTarget(), nullptr);
    EXPECT_FALSE(Attacker().HasFrontTroops());
    // A front regiment without strength is no front troop; position 31 (place k = 30) never counts.
    Attacker().SetFront(16, r[0]);
    Attacker().SetFront(31, r[2]);
    EXPECT_FALSE(Attacker().HasFrontTroops());
    Attacker().SetFront(1, r[2]);
    EXPECT_TRUE(Attacker().HasFrontTroops());
    Attacker().SetFront(1, nullptr);
    Attacker().SetFront(16, nullptr);
    Attacker().SetFront(31, nullptr);

    // Deploy moves the two without strength into the retreated list (they cannot fight).
    Attacker().Deploy(Defender());
    EXPECT_EQ(Listed(Attacker().GetRetreated()), (std::vector<CSubUnit*>{r[0], r[1]}));
    Attacker().SetFront(16, nullptr);
    // With an empty front the enemy attacks the retreated: the first of them when none has strength.
    EXPECT_EQ(Defender().FindTarget(Attacker(), 16, 0), r[0]);
}

TEST_F(BattleFrontageTest, ReorganiseSendsOneIdleRegimentADayToTheReservesAndBringsItBackFacingTheEnemy) {
    CUnit* army = MakeArmy(Loyal(), "foot", 2);
    CUnit* enemyArmy = MakeArmy(Rebel(), "foot", 1);
    m_battle->AddAttacker(army);
    m_battle->AddDefender(enemyArmy);
    const std::vector<CSubUnit*> r = Regiments(army);
    Defender().SetFront(16, Regiments(enemyArmy)[0]);
    // foot reaches one place to either side: nothing near 5 or 25.
    Attacker().SetFront(5, r[0]);
    Attacker().SetFront(25, r[1]);
    Attacker().SetState(CBattleSide::DEPLOYED);
    Attacker().Reorganise(Defender());
    // Position 25 (place k = 18) comes before 5 (k = 21): it goes, and only it; the filling pass puts
    // it behind the place that faces the enemy.
    EXPECT_EQ(Attacker().GetFront(25), nullptr);
    EXPECT_EQ(Attacker().GetBack(16), r[1]);
    EXPECT_EQ(Attacker().GetReserves().GetLiveCount(), 0);
    // Compaction slides the left wing to the middle in one pass (it walks left to right).
    EXPECT_EQ(Attacker().GetFront(14), r[0]);
    // The next day it steps into the empty front place, and the compaction pulls it on to 15, the
    // middle of a line of 30 (positions 1..30). The regiment at 14, now out of reach, goes to the
    // reserves and comes back behind it.
    Attacker().Reorganise(Defender());
    EXPECT_EQ(Attacker().GetFront(15), r[1]);
    EXPECT_EQ(Attacker().GetFront(16), nullptr);
    EXPECT_EQ(Attacker().GetBack(16), nullptr);
    EXPECT_EQ(Attacker().GetBack(15), r[0]);
}

TEST_F(BattleFrontageTest, ReorganiseMovesTheBackRankSidewaysAndRetreatsTheUnfitOfAProlongedBattle) {
    CUnit* army = MakeArmy(Loyal(), {{"foot"}, {"foot"}, {"foot", 1000, 0}, {"foot"}});
    CUnit* enemyArmy = MakeArmy(Rebel(), "foot", 3);
    m_battle->AddAttacker(army);
    m_battle->AddDefender(enemyArmy);
    const std::vector<CSubUnit*> r = Regiments(army);
    const std::vector<CSubUnit*> e = Regiments(enemyArmy);
    for (int p : {15, 16, 17}) Defender().SetFront(p, e[static_cast<size_t>(p - 15)]);
    Attacker().SetFront(16, r[0]);
    Attacker().SetBack(16, r[1]);
    Attacker().SetFront(17, r[3]);
    Attacker().SetFront(14, r[2]);
    Attacker().Reorganise(Defender());
    // Not yet prolonged: the broken regiment stays. The back regiment at 16 finds 16 and 17 taken and
    // steps left into 15.
    EXPECT_EQ(Attacker().GetFront(14), r[2]);
    EXPECT_EQ(Attacker().GetFront(15), r[1]);
    EXPECT_EQ(Attacker().GetBack(16), nullptr);
    EXPECT_EQ(FrontAt(Attacker(), {16, 17}), (std::vector<CSubUnit*>{r[0], r[3]}));
    m_battle->SetDuration(12);
    Attacker().Reorganise(Defender());
    EXPECT_EQ(Listed(Attacker().GetRetreated()), std::vector<CSubUnit*>{r[2]});
    EXPECT_EQ(Attacker().GetFront(14), nullptr);
}

TEST_F(BattleFrontageTest, WithdrawingArquebusiersSwapsThemWithOtherTroopsBehind) {
    CUnit* army = MakeArmy(Loyal(), {{"guns"}, {"foot"}, {"guns"}, {"guns"}});
    m_battle->AddAttacker(army);
    const std::vector<CSubUnit*> r = Regiments(army);
    Attacker().SetFront(16, r[0]);
    Attacker().SetBack(16, r[1]);
    Attacker().SetFront(15, r[2]);
    Attacker().SetBack(15, r[3]);  // guns behind guns stay
    Attacker().WithdrawArquebusiers();
    EXPECT_EQ(Attacker().GetFront(16), r[1]);
    EXPECT_EQ(Attacker().GetBack(16), r[0]);
    EXPECT_EQ(Attacker().GetFront(15), r[2]);
}

TEST_F(BattleFrontageTest, MoraleOfTheLine) {
    CUnit* army = MakeArmy(Loyal(), {{"foot", 1000, 600}, {"foot", 1000, 200}, {"foot", 1000, 0}});
    CUnit* enemyArmy = MakeArmy(Rebel(), "foot", 1);
    m_battle->AddAttacker(army);
    m_battle->AddDefender(enemyArmy);
    const std::vector<CSubUnit*> r = Regiments(army);
    EXPECT_TRUE(Attacker().IsMoraleBroken());  // no front regiment
    Defender().SetFront(16, Regiments(enemyArmy)[0]);
    Attacker().SetFront(16, r[0]);
    Attacker().SetFront(25, r[1]);  // out of reach: no target, not counted in the average
    EXPECT_EQ(Attacker().GetAverageMorale(), CFixedPoint::FromRaw(600));
    EXPECT_FALSE(Attacker().IsMoraleBroken());
    // The line's morale is broken at 0.010 or less, counting the retreated.
    r[0]->SetMorale(CFixedPoint::FromRaw(10));
    r[1]->SetMorale(CFixedPoint::FromRaw(10));
    EXPECT_TRUE(Attacker().IsMoraleBroken());
    r[1]->SetMorale(CFixedPoint::FromRaw(12));
    EXPECT_FALSE(Attacker().IsMoraleBroken());
}

}  // namespace
