// Tests of the game state's wars, victory race, western ratio, map objects, units and rebel factions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;

using WorldTest = GameWorldTest;

// Three wars cover the cases: both sides filled, no defender, no attacker. The cleanup must leave
// the first alone and strip the remaining parties from the other two before it files them as
// ended.
TEST_F(WorldTest, EndEmptyWarsMovesWarsWithAnEmptySideAndEnds) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    CCharacter* saburo = AddCharacter(3, "Saburo");
    CLandedTitle* oda = AddClan("e_oda", taro);
    CLandedTitle* takeda = AddClan("e_takeda", jiro);
    // A party whose holder's clan is not a party of the war (his clan is another title): removing the
    // clan leaves the side as it was, and the cleanup must still end.
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_kai", 2);
    county->AssignHolder(saburo);
    saburo->SetClan(takeda);
    // This title never gets a holder, so the cleanup also meets a party with no character behind
    // it, here in the last place of one side and the first of the other.
    CLandedTitle* orphan = GetTitleDatabase()->CreateLandedTitle("c_nobody", 2);

    CWar* whole = AddWar("Whole", {oda}, {takeda});
    CWar* noDefender = AddWar("No defender", {county, oda, orphan}, {});
    CWar* noAttacker = AddWar("No attacker", {}, {orphan, county});

    m_state->EndEmptyWars();
    ASSERT_EQ(m_state->GetWars().GetCount(), 1);
    EXPECT_EQ(m_state->GetWars().GetHead()->GetValue(), whole);
    ASSERT_EQ(m_state->GetEndedWars().GetCount(), 2);
    // Ended wars are appended in the order they are found: the one without a defender was added
    // first and is the head, the one without an attacker is the tail.
    EXPECT_EQ(m_state->GetEndedWars().GetHead()->GetValue(), noDefender);
    EXPECT_EQ(m_state->GetEndedWars().GetTail()->GetValue(), noAttacker);
    EXPECT_EQ(noDefender->GetAttackers().GetCount(), 0);
    EXPECT_EQ(noAttacker->GetDefenders().GetCount(), 0);

    // A war whose last defender left during the day ends at the next cleanup, its attackers removed.
    whole->RemoveDefender(takeda);
    m_state->EndEmptyWars();
    EXPECT_EQ(m_state->GetWars().GetCount(), 0);
    EXPECT_EQ(m_state->GetEndedWars().GetTail()->GetValue(), whole);
    EXPECT_EQ(whole->GetAttackers().GetCount(), 0);
    // An ended war still blocks its name, and names are compared whole: the prefix "Whol" does not
    // count as used.
    EXPECT_TRUE(m_state->IsWarNameUsed("Whole"));
    EXPECT_FALSE(m_state->IsWarNameUsed("Whol"));
}

TEST_F(WorldTest, ClanStandings) {
    struct Case {
        std::vector<int32_t> provinces;  // per clan leader
        int32_t land;
        int32_t leader;  // index of the leading clan, -1 for none
        bool victory;
    };
    // Each row gives the provinces per clan, the land total, the expected leader and whether
    // victory follows. With three clans, 50 against 30 names a leader but 40 against 35 names
    // nobody.
    const Case cases[] = {
        {{50, 30, 20}, 100, 0, false},
        {{40, 35, 25}, 100, -1, false},
        {{60, 40}, 100, -1, false},
        {{7}, 10, -1, true},  // the sole clan claims and wins; fewer than three lead nobody
        {{3, 9, 1, 4, 6, 2, 8}, 100, 1, false},  // the largest holds 9%: not above 25, he leads
        {{5, 5}, 0, -1, false},                  // no land provinces: no division by zero
    };
    for (const Case& c : cases) {
        // The framework has already set the fixture up once, so each case first tears that world
        // down and builds a new one. Character ids and clan tags can then repeat from case to
        // case, and the framework's own teardown meets the last world built.
        TearDown();
        SetUp();
        // The provinces below go only into the demesnes, not into the state's table, so the total
        // that the shares are divided by is set by hand.
        m_state->SetLandProvinceCount(c.land);
        std::vector<std::unique_ptr<CProvince>> provinces;
        std::vector<CCharacter*> leaders;
        for (size_t i = 0; i < c.provinces.size(); ++i) {
            CCharacter* leader = AddCharacter(static_cast<uint32_t>(i + 1), "Leader");
            AddClan("e_clan" + std::to_string(i), leader);
            for (int32_t p = 0; p < c.provinces[i]; ++p) {
                // Ids run on across the clans: with sizes 3 and 9 the first leader gets provinces
                // 1 to 3 and the second 4 to 12. The vector owns them, the demesnes get plain
                // pointers.
                provinces.push_back(std::make_unique<CProvince>(static_cast<int32_t>(provinces.size() + 1)));
                leader->GetDemesne().AddProvince(provinces.back().get());
            }
            leaders.push_back(leader);
        }
        // Neither a rebel nor a dead leader ranks.
        CCharacter* rebel = AddCharacter(90, "Rebel");
        AddClan("e_rebels", rebel);
        rebel->SetRebel(true);
        CCharacter* dead = AddCharacter(91, "Dead");
        AddClan("e_dead", dead);
        dead->SetDeathDate(CDate("1590.1.1"));

        m_state->UpdateClanStandings();
        const auto& standings = m_state->GetClanStandings();
        // The list is cut at five. With fewer clans the count also shows that the rebel and the
        // dead leader are left out: the first case must give 3 entries, not 5.
        EXPECT_EQ(standings.GetCount(), std::min<int32_t>(5, static_cast<int32_t>(c.provinces.size())));
        // The starting bound lies above a full share of 100, so the first entry passes. After it
        // no value may exceed the one before, while equal values, as two clans of 5 may give, are
        // allowed.
        int32_t previous = 1000;
        for (auto* node = standings.GetHead(); node; node = node->GetNext()) {
            EXPECT_LE(node->GetValue().m_value, previous);
            previous = node->GetValue().m_value;
        }
        // Having no leader is expressed by the null character object, not by a null pointer, so
        // the comparison is with that object.
        EXPECT_EQ(m_state->GetLeadingClan(), c.leader < 0 ? GetNullCharacter() : leaders[c.leader])
            << c.provinces.size() << " clans";
        EXPECT_EQ(m_state->IsVictory(), c.victory);
        if (c.victory) {
            EXPECT_EQ(m_state->GetClaimant(), leaders[0]);
        }
        // The provinces die at the end of this pass, but the characters live on until the next
        // teardown, so the demesnes must let go of them first. Each leader is asked in turn, also
        // those who never held the province.
        for (std::unique_ptr<CProvince>& province : provinces) {
            for (CCharacter* leader : leaders) leader->GetDemesne().RemoveProvince(province.get());
        }
    }
}

// The seven clans hold 3, 9, 1, 4, 6, 2 and 8 provinces, in neither rising nor falling order, so
// the ranking has to sort them and drop the two smallest.
TEST_F(WorldTest, StandingsKeepTheFiveLargestWithPercentages) {
    m_state->SetLandProvinceCount(40);
    std::vector<std::unique_ptr<CProvince>> provinces;
    const int32_t sizes[] = {3, 9, 1, 4, 6, 2, 8};
    for (uint32_t i = 0; i < 7; ++i) {
        CCharacter* leader = AddCharacter(i + 1, "Leader");
        AddClan("e_clan" + std::to_string(i), leader);
        for (int32_t p = 0; p < sizes[i]; ++p) {
            provinces.push_back(std::make_unique<CProvince>(static_cast<int32_t>(provinces.size() + 1)));
            leader->GetDemesne().AddProvince(provinces.back().get());
        }
        // Character 4 holds 4 of the 40 provinces, which gives the player share of 10 checked
        // below.
        if (i == 3) m_state->SetController(CObjectRef(leader), CONTROLLER_LOCAL_PLAYER);
    }
    m_state->UpdateClanStandings();
    std::vector<int32_t> values;
    for (auto* node = m_state->GetClanStandings().GetHead(); node; node = node->GetNext()) {
        values.push_back(node->GetValue().m_value);
    }
    // 9, 8, 6, 4, 3 provinces of 40.
    EXPECT_EQ(values, (std::vector<int32_t>{22, 20, 15, 10, 7}));
    EXPECT_EQ(m_state->GetStandingsLeader(), GetCharacterById(2u));
    EXPECT_EQ(m_state->GetLocalPlayerShare(), 10);
    // The day's update ranks them from what its realm pass noted of each (the world it leaves may differ):
    // as the ranking of that world from scratch does, the player's share with them.
    m_state->SetController(CObjectRef(GetCharacterById(5u)), CONTROLLER_LOCAL_PLAYER);
    m_state->DailyUpdate();
    // Copies characters and values out of the list, so that the day's ranking can still be
    // compared after the next call has filled the list anew.
    const auto ranked = [this] {
        std::vector<std::pair<const CCharacter*, int32_t>> entries;
        for (auto* node = m_state->GetClanStandings().GetHead(); node; node = node->GetNext()) {
            entries.emplace_back(node->GetValue().m_character, node->GetValue().m_value);
        }
        return entries;
    };
    const auto daily = ranked();
    const int32_t dailyShare = m_state->GetLocalPlayerShare();
    // Guards the comparison below against passing on two empty or single-entry rankings.
    ASSERT_GE(daily.size(), 2u);
    m_state->UpdateClanStandings();
    EXPECT_EQ(ranked(), daily);
    EXPECT_EQ(m_state->GetLocalPlayerShare(), dailyShare);
    for (std::unique_ptr<CProvince>& province : provinces) {
        // A day has been played since the land was dealt out, so each province is taken from
        // whichever living character has it, not just from its first holder.
        for (CCharacter* character : m_state->GetCharacterManager().GetLivingCharacters()) {
            character->GetDemesne().RemoveProvince(province.get());
        }
    }
}

TEST_F(WorldTest, ClaimStartsOnceAndFailsBelowTheShare) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    m_state->SetLandProvinceCount(100);
    std::vector<std::unique_ptr<CProvince>> provinces;
    for (int32_t p = 0; p < 49; ++p) {
        provinces.push_back(std::make_unique<CProvince>(p + 1));
        taro->GetDemesne().AddProvince(provinces.back().get());
    }
    // Starting a claim does not test the share: with 49 of 100 provinces it still becomes active.
    // The share is first looked at in UpdateClaim.
    m_state->StartClaim(taro);
    EXPECT_TRUE(m_state->IsClaimActive());
    EXPECT_EQ(m_state->GetClaimDate(), CDate("1603.1.1"));
    // A second claim while one is running changes nothing; the first claimant stays.
    m_state->StartClaim(jiro);
    EXPECT_EQ(m_state->GetClaimant(), taro);

    // 49% of the provinces: the claim fails at the next check.
    m_state->UpdateClaim();
    EXPECT_FALSE(m_state->IsClaimActive());
    // A failed claim leaves the null character as claimant, so callers may still dereference the
    // result and ask whether it is valid.
    EXPECT_FALSE(m_state->GetClaimant()->IsValid());

    // 50%, held until the claim date: victory.
    provinces.push_back(std::make_unique<CProvince>(50));
    // The fiftieth province brings the share to 50 * 100 / 100 = 50, which is just enough: the
    // limit itself holds the claim.
    taro->GetDemesne().AddProvince(provinces.back().get());
    m_state->StartClaim(taro);
    m_state->UpdateClaim();
    EXPECT_FALSE(m_state->IsVictory());
    // The date is set directly instead of playing the days up to it. Victory comes on the claim
    // date itself, not only after it.
    m_state->SetDate(CDate("1603.1.1"));
    m_state->UpdateClaim();
    EXPECT_TRUE(m_state->IsVictory());
    for (auto& province : provinces) taro->GetDemesne().RemoveProvince(province.get());

    // Without land provinces the share is 0, not a division by zero.
    m_state->SetLandProvinceCount(0);
    EXPECT_EQ(taro->GetRealmSharePercent(), 0);
}

TEST_F(WorldTest, WesternRatio) {
    struct Case {
        int32_t western;
        int32_t entries;
        bool complete;
    };
    // With a limit of 500 the ratio must be more than half: 6 of 10 passes, 5 of 10 is exactly
    // half and fails. Zero entries give false instead of a division by zero.
    const Case cases[] = {{6, 10, true}, {5, 10, false}, {0, 0, false}, {1, 1, true}, {0, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGameState::IsWesternRatioReached(c.western, c.entries, 500), c.complete)
            << c.western << " of " << c.entries;
    }
}

TEST_F(WorldTest, AllWesternSwitchCountsTheProvincesOwnFlags) {
    std::vector<std::unique_ptr<CProvince>> owned;
    std::vector<CProvince*> table;
    for (int32_t id = 0; id < 5; ++id) {
        owned.push_back(std::make_unique<CProvince>(id));
        table.push_back(owned.back().get());
    }
    // The table is indexed by province id, with the null province in slot 0, so four of the five
    // provinces count.
    m_state->SetProvinces(table);
    // The null province's flag does not count, and half is not more than half.
    m_state->SetProvinceWestern(table[0], true);
    m_state->SetProvinceWestern(table[1], true);
    m_state->SetProvinceWestern(table[2], true);
    EXPECT_FALSE(m_state->IsWesternComplete());
    // Three of the four counted provinces are now western, and the switch turns on at once,
    // without a daily update.
    m_state->SetProvinceWestern(table[3], true);
    EXPECT_TRUE(m_state->IsWesternComplete());
    // Under the switch every province answers western; its own flag still decides the count.
    EXPECT_TRUE(table[4]->IsWestern(m_state->IsWesternComplete()));
    // Back to two of four: the switch is not final and turns off when the count falls to half.
    m_state->SetProvinceWestern(table[1], false);
    EXPECT_FALSE(m_state->IsWesternComplete());
    // The state keeps plain pointers to these provinces, which are destroyed when the test body
    // ends, before the fixture's teardown; the table is emptied first.
    m_state->SetProvinces({});
}

TEST_F(WorldTest, MapObjectsNeedALocalPlayerAndAreListedOnce) {
    CArmy unit;
    m_state->AddMapObject(&unit);
    EXPECT_EQ(m_state->GetMapObjects().GetCount(), 0);
    CCharacter* taro = AddCharacter(1, "Taro");
    m_state->SetController(CObjectRef(taro), CONTROLLER_LOCAL_PLAYER);
    m_state->AddMapObject(&unit);
    m_state->AddMapObject(&unit);
    EXPECT_EQ(m_state->GetMapObjects().GetCount(), 1);
    // An army is listed under the unit kind. Removal only takes it off the list, since the army
    // here lives on the stack and is not the list's to delete.
    m_state->RemoveMapObjectsOfKind(MAP_OBJECT_UNIT);
    EXPECT_EQ(m_state->GetMapObjects().GetCount(), 0);
}

TEST_F(WorldTest, DeleteUnitLeavesNoReferenceBehind) {
    CCharacter* taro = AddCharacter(1, "Taro");
    m_state->SetController(CObjectRef(taro), CONTROLLER_LOCAL_PLAYER);
    // Allocated with new and not deleted here, because DeleteUnit ends its life.
    CUnit* unit = new CArmy();
    unit->SetId(CId(ID_TYPE_UNIT, 3));
    unit->SetOwner(taro);
    taro->GetDemesne().AddUnit(unit);
    m_state->AddMapObject(unit);
    // Its leader's reference goes with it: a save writes only references that resolve, so one left
    // behind would be had by the straight game and not by a game loaded from its save.
    CCharacter* jiro = AddCharacter(2, "Jiro");
    jiro->UpdateAge(CDate("1590.1.1"));
    CUnit::AssignUnitLeader(unit, jiro);
    ASSERT_TRUE(jiro->HasUnitReference());
    // Marking only records the unit's id as pending; the unit itself stays until DeleteUnit is
    // called.
    m_state->MarkUnitForDeletion(unit);
    EXPECT_TRUE(m_state->GetPendingUnitDeletions().Contains(CId(ID_TYPE_UNIT, 3)));
    m_state->DeleteUnit(unit);
    EXPECT_EQ(taro->GetDemesne().GetUnits().GetCount(), 0);
    EXPECT_EQ(m_state->GetMapObjects().GetCount(), 0);
    // From here on the pointer must not be used: the checks go through the owner, the map list,
    // the id lookup and the leader, each of which knew the unit.
    EXPECT_EQ(FindById(CId(ID_TYPE_UNIT, 3)), nullptr);
    EXPECT_FALSE(jiro->HasUnitReference());
    EXPECT_TRUE(jiro->CanLeadArmy());
    EXPECT_FALSE(m_state->IsDeletingUnit());
}

TEST_F(WorldTest, RebelFactionsTakeIdsInTurnAndAreFound) {
    CRebelFaction* first = m_state->CreateRebelFaction();
    CRebelFaction* second = m_state->CreateRebelFaction();
    EXPECT_EQ(first->GetId(), CId(ID_TYPE_REBEL_FACTION, 1));
    EXPECT_EQ(second->GetId(), CId(ID_TYPE_REBEL_FACTION, 2));
    EXPECT_EQ(GetNextRebelFactionId(), 3);

    CProvince kai(4);
    CProvince shinano(5);
    // Declared after the provinces, so it is destroyed before the one it stands in.
    CArmy army;
    army.SetId(CId(ID_TYPE_UNIT, 8));
    army.SetLocation(&shinano);
    second->AddArmy(army.GetId());
    first->TakeProvince(4);
    EXPECT_EQ(m_state->FindRebelFactionOfUnit(&army), second);
    EXPECT_EQ(m_state->FindRebelFactionOfProvince(&kai), first);
    // The second faction has taken no province: it is found here because its army stands in this
    // one. The first is found for province 4 by the id it took, with no army there.
    EXPECT_EQ(m_state->FindRebelFactionOfProvince(&shinano), second);
    CProvince elsewhere(6);
    EXPECT_EQ(m_state->FindRebelFactionOfProvince(&elsewhere), nullptr);
}

TEST_F(WorldTest, ResetEmptiesTheWorldButKeepsThePlayers) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CLandedTitle* oda = AddClan("e_oda", taro);
    AddWar("War", {oda}, {});
    m_state->CreateRebelFaction();
    m_state->AddPlayer(CPlayerInfo("Me", 1));
    m_state->SetController(CObjectRef(taro), CONTROLLER_LOCAL_PLAYER);
    m_state->Reset();
    EXPECT_EQ(m_state->GetWars().GetCount(), 0);
    EXPECT_TRUE(m_state->GetRebelFactions().empty());
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 0);
    // The title object outlives the reset and only loses its holder, so the pointer taken before
    // is still good.
    EXPECT_FALSE(oda->GetHolder()->IsValid());
    EXPECT_EQ(m_state->GetSpeed(), 0);
    EXPECT_NE(m_state->GetSpareWar(), nullptr);
    EXPECT_EQ(m_state->GetPlayers().GetCount(), 1);
    // The controller is kept by character id, so it still answers for id 1 although that character
    // is gone.
    EXPECT_EQ(m_state->GetController(1), CONTROLLER_LOCAL_PLAYER);
}

}  // namespace
