// The combat manager: who fights where (intercepts, joining, no second battle, seas), the daily pass
// (invalid and empty combats end, combats made during the pass wait), wars that change, and the save
// block with its order and its bad entries.
#include "source/military/combatmanager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/combatside.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/landbattle.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/war.h"
#include "source/world/worldlists.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"

namespace {

// Land provinces 1 to 4 and the sea province 5.
constexpr int32_t kMaxProvinces = 6;
constexpr int32_t kSea = 5;

class CombatManagerTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("foot = { type = infantry maneuver = 1 offensive_shock = 2 defensive_shock = 1 "
                        "offensive_fire = 1 defensive_fire = 1 }\n"
                        "horse = { type = cavalry maneuver = 2 offensive_shock = 3 defensive_shock = 1 }\n"));
        // The sample world's military values (the kill factor is the twelfth).
        CDefines::GetInstance()->Read(
            *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
        m_folder = std::make_unique<maptest::CMapFolder>("combatmanager");
        std::vector<std::string> rows(4, std::string(12, '#'));
        for (int32_t id = 1; id < kMaxProvinces; ++id)
            rows[1][static_cast<size_t>(2 * id)] = static_cast<char>('0' + id);
        m_folder->DrawProvinces(rows, kMaxProvinces);
        m_folder->SetCounts(kMaxProvinces, kSea);
        m_map.reset(m_folder->Load());
        SetLogSink(new CLineSink(&m_log));
        m_state->SetProvinces(m_map->GetProvinces());
        m_lord = AddCharacter(5, "Nobunaga");
        m_ally = AddCharacter(6, "Ieyasu");
        m_rebel = AddCharacter(7, "Ikki");
        m_rebel->SetRebel(true);
        m_log.clear();
    }
    void TearDown() override {
        TearDownArmies();
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        CSubUnitTypeDatabase::Destroy();
        CDefines::DestroyInstance();
        GameWorldTest::TearDown();
    }

    // Drops the combats and deletes every army.
    void TearDownArmies() {
        Manager().Clear();
        for (CProvince* province : m_map->GetProvinces()) {
            while (province && !province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
    }
    CCombatManager& Manager() { return m_state->GetCombatManager(); }
    CProvince* P(int32_t id) const { return m_map->GetProvinces()[static_cast<size_t>(id)]; }
    // An army of the owner with regiments of full strength, placed in the province without a check. With
    // `id` the army takes that id and its regiments 100 * id + 1 and on, every third one horse.
    CUnit* Army(CCharacter* owner, int32_t location, int32_t count = 2, uint32_t id = 0) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, id ? id : static_cast<uint32_t>(m_state->TakeNextUnitId())));
        army->SetName("Army " + std::to_string(army->GetId().GetId()));
        for (int32_t i = 0; i < count; ++i) {
            const char* type = id && i % 3 == 2 ? "horse" : "foot";
            auto* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(type));
            const uint32_t number = id ? 100 * id + static_cast<uint32_t>(i) + 1
                                       : static_cast<uint32_t>(m_state->TakeNextRegimentId());
            regiment->SetId(CId(ID_TYPE_REGIMENT, number));
            regiment->SetStrength(CFixedPoint(1));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
        }
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        army->SetLocation(P(location));
        return army;
    }
    // The same, then the army arrives there (told through the running world's context, as the armies'
    // own code tells it).
    CUnit* Arrive(CCharacter* owner, int32_t location, int32_t count = 2) {
        CUnit* army = Army(owner, location, count);
        GetWorldLists()->NewUnitArrived(army, P(location));
        return army;
    }
    static std::vector<CUnit*> Units(const CCombatSide* side) {
        std::vector<CUnit*> units;
        for (CUnit* unit : side->GetUnits()) units.push_back(unit);
        return units;
    }
    std::string SaveManager() {
        return WriteText([this](CWriter& writer) { writer.WriteObject(TOKEN_COMBAT, Manager()); });
    }
    // Replaces the list with the combats of the text (a "combat = { ... }" statement).
    void LoadManager(const std::string& text) {
        Manager().Clear();
        std::unique_ptr<CParser> parser = TextParser(text, "combats.txt");
        ASSERT_TRUE(parser->Next());
        parser->ReadObject(Manager());
    }
    // What a run of battles leaves: the generator's draw count and seed, and the world's save.
    struct SRunEnd {
        int32_t draws;
        int32_t seed;
        std::string save;
    };
    // A month of battles in provinces 1 to 4 on a fresh set of armies; with `reloadOn` the combats are
    // written on that day, dropped and read back before the day's pass.
    SRunEnd RunMonth(int32_t reloadOn) {
        TearDownArmies();
        SetGameRandomSeed(4242);
        ResetGameRandom();
        uint32_t id = 0;
        for (int32_t province = 1; province <= 4; ++province) {
            Army(m_rebel, province, 12 + 4 * province, ++id);
            if (province == 2) Army(m_rebel, province, 8, ++id);
            Manager().NewUnitArrived(Army(m_lord, province, 36 - 4 * province, ++id), P(province));
            if (province == 3) Manager().NewUnitArrived(Army(m_ally, province, 6, ++id), P(province));
        }
        for (int32_t day = 1; day <= 30; ++day) {
            if (day == reloadOn) LoadManager(SaveManager());
            Manager().DailyUpdate();
        }
        return {GetGameRandomCount(), GetGameRandomSeed(), gametest::SaveText(*m_state)};
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_lord = nullptr;
    CCharacter* m_ally = nullptr;
    CCharacter* m_rebel = nullptr;
};

TEST_F(CombatManagerTest, AnArmyThatMeetsAnEnemyOnLandStartsABattleAsItsAttacker) {
    CUnit* rebels = Army(m_rebel, 2);
    CUnit* friends = Army(m_ally, 2);
    CUnit* lord = Arrive(m_lord, 2);
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::shared_ptr<CCombat> battle = Manager().GetCombats()[0];
    EXPECT_EQ(battle->GetType(), CCombat::TYPE_LAND_BATTLE);
    EXPECT_EQ(battle->GetLocation(), P(2));
    EXPECT_EQ(P(2)->GetBattle(), battle);
    // The arriving army attacks the first enemy; the province's other armies take the side of their
    // friends.
    EXPECT_EQ(Units(battle->GetAttacker()), (std::vector<CUnit*>{lord, friends}));
    EXPECT_EQ(Units(battle->GetDefender()), std::vector<CUnit*>{rebels});
    for (CUnit* unit : {lord, friends, rebels}) EXPECT_EQ(unit->GetCombat(), battle);
    EXPECT_TRUE(Manager().Contains(battle.get()));
    EXPECT_EQ(Manager().FindCombat(battle.get()), battle);
    EXPECT_EQ(Manager().FindCombat(nullptr), nullptr);
}

TEST_F(CombatManagerTest, NoBattleStartsWithoutAnEnemyOnLand) {
    struct SCase {
        const char* name;
        int32_t enemyAt;    // where a rebel army stands
        int32_t arriveAt;   // where the lord's army arrives (0: the null province's id)
        bool nullProvince;  // arrives in no province
    } cases[] = {
        {"a friend only", 0, 3, false},
        {"an enemy elsewhere", 1, 3, false},
        {"at sea the meeting falls to the siege test, which finds none", kSea, kSea, false},
        {"province 0", 0, 0, false},
        {"no province", 3, 3, true},
    };
    for (const SCase& c : cases) {
        if (c.enemyAt) Army(m_rebel, c.enemyAt);
        Army(m_ally, 3);
        CUnit* lord = Army(m_lord, c.arriveAt ? c.arriveAt : 1);
        Manager().NewUnitArrived(lord, c.nullProvince ? nullptr : P(c.arriveAt));
        EXPECT_EQ(Manager().GetCount(), 0) << c.name;
        EXPECT_FALSE(lord->IsInCombat()) << c.name;
        TearDownArmies();
    }
}

TEST_F(CombatManagerTest, AProvinceNeverGetsASecondBattleLaterArmiesJoinTheFirst) {
    CUnit* rebels = Army(m_rebel, 2);
    CUnit* lord = Arrive(m_lord, 2);
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::shared_ptr<CCombat> battle = Manager().GetCombats()[0];
    // Another enemy of the rebels joins the lord's side; another rebel the rebels'.
    CUnit* ally = Arrive(m_ally, 2);
    CCharacter* rebel2 = AddCharacter(8, "Ikki2");
    rebel2->SetRebel(true);
    CUnit* rebels2 = Arrive(rebel2, 2);
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_EQ(Units(battle->GetAttacker()), (std::vector<CUnit*>{lord, ally}));
    EXPECT_EQ(Units(battle->GetDefender()), (std::vector<CUnit*>{rebels, rebels2}));
    // An army that would start a fight where a battle runs gets the type, but nothing is created; an
    // army already in a battle picks none.
    EXPECT_EQ(Manager().PickFight(P(2), Army(m_lord, 2)), CCombat::TYPE_LAND_BATTLE);
    EXPECT_EQ(Manager().PickFight(P(2), lord), CCombat::TYPE_NONE);
    EXPECT_EQ(Manager().GetCount(), 1);
}

TEST_F(CombatManagerTest, CombatsAreListedNewestFirstAndUnknownTypesCreateNothing) {
    Army(m_rebel, 1);
    Arrive(m_lord, 1);
    Army(m_rebel, 3);
    Arrive(m_lord, 3);
    ASSERT_EQ(Manager().GetCount(), 2);
    EXPECT_EQ(Manager().GetCombats()[0]->GetLocation(), P(3));
    EXPECT_EQ(Manager().GetCombats()[1]->GetLocation(), P(1));
    EXPECT_EQ(Manager().CreateCombat(P(4), 7, Army(m_lord, 4), nullptr), nullptr);
    EXPECT_EQ(Manager().GetCount(), 2);
}

TEST_F(CombatManagerTest, EndingACombatDetachesItAndReexaminesTheArmiesOfItsProvince) {
    CUnit* rebels = Army(m_rebel, 2);
    CUnit* lord = Arrive(m_lord, 2);
    std::shared_ptr<CCombat> battle = Manager().GetCombats()[0];
    const std::weak_ptr<CCombat> watch = battle;
    // The rebels make peace; a new rebel band that came meanwhile is met as soon as the battle ends.
    m_rebel->SetRebel(false);
    CCharacter* band = AddCharacter(8, "Band");
    band->SetRebel(true);
    CUnit* newcomers = Army(band, 2);
    Manager().EndCombat(battle);
    battle.reset();
    EXPECT_TRUE(watch.expired());
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::shared_ptr<CCombat> next = Manager().GetCombats()[0];
    EXPECT_EQ(P(2)->GetBattle(), next);
    // The armies are re-examined in the province's order: the former rebels attack the band and the
    // lord, now their friend, joins them.
    EXPECT_EQ(Units(next->GetAttacker()), (std::vector<CUnit*>{rebels, lord}));
    EXPECT_EQ(Units(next->GetDefender()), std::vector<CUnit*>{newcomers});
}

TEST_F(CombatManagerTest, TheDailyPassEndsInvalidAndEmptyCombatsAndStepsNoneCreatedDuringIt) {
    CCharacter* band = AddCharacter(8, "Band");
    band->SetRebel(true);
    CUnit* bandAtTwo = Army(band, 2);
    Arrive(m_lord, 2);
    Army(m_rebel, 3);
    Arrive(m_lord, 3);
    ASSERT_EQ(Manager().GetCount(), 2);
    const std::shared_ptr<CCombat> atTwo = Manager().GetCombats()[1];
    const std::shared_ptr<CCombat> atThree = Manager().GetCombats()[0];
    // A side left without armies (the band's army gone elsewhere) ends its battle on the next day.
    atTwo->GetDefender()->ClearUnits();
    bandAtTwo->ClearCombat();
    bandAtTwo->SetLocation(P(4));
    // Both sides of province 3 become friends: no longer valid, ended without a day's fighting.
    const int32_t durationAtThree = atThree->GetDuration();
    m_rebel->SetRebel(false);
    // A band in province 3 meets the armies there once the old battle has ended: the new battle waits
    // for the next day.
    CUnit* newcomers = Army(band, 3);
    Manager().DailyUpdate();
    EXPECT_FALSE(Manager().Contains(atTwo.get()));
    EXPECT_FALSE(Manager().Contains(atThree.get()));
    EXPECT_EQ(atThree->GetDuration(), durationAtThree);
    EXPECT_EQ(P(2)->GetBattle(), nullptr);
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::shared_ptr<CCombat> fresh = Manager().GetCombats()[0];
    EXPECT_EQ(fresh->GetLocation(), P(3));
    EXPECT_EQ(newcomers->GetCombat(), fresh);
    EXPECT_EQ(fresh->GetDuration(), 0);
}

TEST_F(CombatManagerTest, AChangeOfWarsEndsTheCharactersInvalidCombatsAndReexaminesHisArmies) {
    Army(m_rebel, 2);
    CUnit* lord = Arrive(m_lord, 2);
    ASSERT_EQ(Manager().GetCount(), 1);
    // While the world is cleared, and for no character, nothing happens.
    m_rebel->SetRebel(false);
    Manager().OnDiplomaticRelationChanged(nullptr);
    EXPECT_EQ(Manager().GetCount(), 1);
    // Peace: the battle ends. Then a band stands where the lord's other army waits: it attacks.
    CCharacter* band = AddCharacter(8, "Band");
    band->SetRebel(true);
    CUnit* waiting = Army(m_lord, 4);
    CUnit* bandArmy = Army(band, 4);
    Manager().OnDiplomaticRelationChanged(m_lord);
    EXPECT_FALSE(lord->IsInCombat());
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_EQ(Manager().GetCombats()[0]->GetLocation(), P(4));
    EXPECT_EQ(Units(Manager().GetCombats()[0]->GetAttacker()), std::vector<CUnit*>{waiting});
    EXPECT_EQ(Units(Manager().GetCombats()[0]->GetDefender()), std::vector<CUnit*>{bandArmy});
}

TEST_F(CombatManagerTest, AWarPartyWhoseHolderDiedLeavesOnTheBattlesDayWithATruceAndTheBattleEnds) {
    m_state->SetGameStarted(true);
    CLandedTitle* lords = AddClan("e_lords", m_lord);
    CLandedTitle* allies = AddClan("e_allies", m_ally);
    CWar* war = AddWar("war", {lords}, {allies});
    ASSERT_TRUE(m_lord->IsHostileTo(m_ally));
    Army(m_ally, 2);
    Arrive(m_lord, 2);
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::shared_ptr<CCombat> battle = Manager().GetCombats()[0];

    m_lord->SetDeathDate(m_state->GetDate());
    Manager().DailyUpdate();
    EXPECT_TRUE(war->GetAttackers().IsEmpty());
    EXPECT_TRUE(allies->GetRelationWith(lords)->HasTruce());
    EXPECT_EQ(war->GetActionDate(), m_state->GetDate());
    // The battle ended when its war ended for the two, and fought no day after.
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_EQ(battle->GetDuration(), 0);
    EXPECT_EQ(battle->GetAttacker()->GetUnitCount(), 0);
}

TEST_F(CombatManagerTest, TheGameStateDetachesItsCombatsWhenItIsClearedAndDropsAnArmyItDeletes) {
    CUnit* rebels = Army(m_rebel, 2);
    CUnit* lord = Arrive(m_lord, 2);
    CUnit* ally = Arrive(m_ally, 2);
    const std::shared_ptr<CCombat> battle = Manager().GetCombats()[0];
    m_state->DeleteUnit(ally);
    EXPECT_EQ(Units(battle->GetAttacker()), std::vector<CUnit*>{lord});
    Manager().Clear();
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_FALSE(lord->IsInCombat());
    EXPECT_FALSE(rebels->IsInCombat());
    EXPECT_EQ(P(2)->GetBattle(), nullptr);
}

TEST_F(CombatManagerTest, ALoadKeepsTheSavedOrderOfTheCombatsAndTheirLinks) {
    CUnit* rebelsAt1 = Army(m_rebel, 1);
    Arrive(m_lord, 1);
    Army(m_rebel, 3);
    CUnit* lordAt3 = Arrive(m_lord, 3);
    const std::string saved = SaveManager();
    ASSERT_NE(saved.find("land_combat"), std::string::npos);
    LoadManager(saved);
    ASSERT_EQ(Manager().GetCount(), 2);
    // Read in the saved order (each read combat once went to the front, reversing the list).
    EXPECT_EQ(Manager().GetCombats()[0]->GetLocation(), P(3));
    EXPECT_EQ(Manager().GetCombats()[1]->GetLocation(), P(1));
    EXPECT_EQ(P(3)->GetBattle(), Manager().GetCombats()[0]);
    EXPECT_EQ(lordAt3->GetCombat(), Manager().GetCombats()[0]);
    EXPECT_EQ(rebelsAt1->GetCombat(), Manager().GetCombats()[1]);
    EXPECT_EQ(SaveManager(), saved);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CombatManagerTest, TheGameStateSavesItsCombatsUnderCombatAndReadsThemBack) {
    // A world at peace writes no block.
    EXPECT_EQ(gametest::SaveText(*m_state).find("combat="), std::string::npos);
    Army(m_rebel, 2);
    CUnit* lord = Arrive(m_lord, 2);
    const std::string saved = gametest::SaveText(*m_state);
    const size_t at = saved.find("combat=");
    ASSERT_NE(at, std::string::npos);
    // The record's "combat" statement reaches the manager.
    Manager().Clear();
    std::unique_ptr<CParser> parser =
        TextParser("record = { " + saved.substr(at, saved.find("\n}\n", at) + 3 - at) + " }");
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(*m_state);
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_EQ(P(2)->GetBattle(), Manager().GetCombats()[0]);
    EXPECT_EQ(lord->GetCombat(), Manager().GetCombats()[0]);
    EXPECT_EQ(gametest::SaveText(*m_state), saved);
}

TEST_F(CombatManagerTest, AMonthOfBattlesIsTheSameRunStraightAndWithTheCombatsSavedAndReadMidway) {
    const SRunEnd straight = RunMonth(0);
    // Four battles drew their terrain and their dice every third day until they ended.
    ASSERT_GT(straight.draws, 40);
    for (int32_t reloadOn : {2, 5, 9}) {
        const SRunEnd reloaded = RunMonth(reloadOn);
        EXPECT_EQ(reloaded.draws, straight.draws) << reloadOn;
        EXPECT_EQ(reloaded.seed, straight.seed) << reloadOn;
        EXPECT_EQ(reloaded.save, straight.save) << reloadOn;
    }
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(CombatManagerTest, BadSavedCombatsAreLoggedAndSkippedAndTheRestLoads) {
    CUnit* rebels = Army(m_rebel, 1);
    CUnit* lord = Arrive(m_lord, 1);
    const std::string good = SaveManager();
    const std::string body = good.substr(good.find('{') + 1, good.rfind('}') - good.find('{') - 1);
    Manager().Clear();
    struct SCase {
        const char* name;
        std::string text;
        int32_t combats;
        std::vector<std::string> errors;
    } cases[] = {
        {"an unknown key",
         "combat = { sea_combat = { a = 1 } " + body + " }",
         1,
         {"Combat key sea_combat unknown"}},
        {"a combat without a block", "combat = { land_combat = 3 " + body + " }", 1, {"without a block"}},
        {"a second battle in one province (its armies are in the first already)",
         "combat = { " + body + body + " }",
         1,
         {"An army already in another battle", "An army already in another battle",
          "A second combat in province 1"}},
        {"a combat without a location",
         "combat = { land_combat = { phase = 1 } " + body + " }",
         1,
         {"A combat without a location"}},
    };
    for (const SCase& c : cases) {
        m_log.clear();
        LoadManager(c.text);
        EXPECT_EQ(Manager().GetCount(), c.combats) << c.name;
        // The expected lines in order (the sides log their own skipped entries between them), each with
        // its file and line.
        const std::vector<std::string> errors = Errors();
        size_t next = 0;
        for (const std::string& expected : c.errors) {
            while (next < errors.size() && errors[next].find(expected) == std::string::npos) ++next;
            ASSERT_LT(next, errors.size())
                << c.name << ": " << expected << " in " << ::testing::PrintToString(errors);
            EXPECT_NE(errors[next].find("in file "), std::string::npos) << c.name << ": " << errors[next];
            ++next;
        }
        EXPECT_EQ(lord->GetCombat(), Manager().GetCombats().back()) << c.name;
        EXPECT_EQ(P(1)->GetBattle(), Manager().GetCombats().back()) << c.name;
    }
    // A battle read with a side whose armies are all unknown ends on its first day.
    m_log.clear();
    std::string emptied = good;
    const std::string rebelsId = "id=" + std::to_string(rebels->GetId().GetId());
    const size_t at = emptied.find(rebelsId, emptied.find("defender"));
    ASSERT_NE(at, std::string::npos) << emptied;
    ASSERT_FALSE(std::isdigit(static_cast<unsigned char>(emptied[at + rebelsId.size()]))) << emptied;
    emptied.replace(at, rebelsId.size(), "id=99999");
    LoadManager(emptied);
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_FALSE(rebels->IsInCombat());
    // Gone elsewhere, so that the end's re-examination finds no enemy in the province.
    rebels->SetLocation(P(4));
    Manager().DailyUpdate();
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_FALSE(lord->IsInCombat());
}

}  // namespace
