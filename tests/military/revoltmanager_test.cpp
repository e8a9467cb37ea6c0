// Revolts: the rebel count, the faction first and armies next, and the revolt roll on the shared
// generator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/revoltmanager.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "tests/map/mapfolder.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

class RevoltManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        SetLogSink(new CLineSink(&m_lines));
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("ashigaru = { type = infantry }\n"));
        CRebelTypeDatabase::GetInstance()->Load(
            *TextParser("ikki = { unit = ashigaru size = { factor = 2 } }\n"
                        "monks = { unit = ashigaru spawn_chance = { factor = 0 } }\n"));
        m_type = CRebelTypeDatabase::GetInstance()->FindType("ikki");
        m_factor = NDefines::NProvince::BASE_REBEL_FACTOR;
        m_character.CreateId(CId(ID_TYPE_CHARACTER, 90101));
        for (int32_t id = 1; id <= 24; ++id) {
            m_provinces.push_back(std::make_unique<CProvince>(id));
            m_character.GetDemesne().AddProvince(m_provinces.back().get());
        }
    }
    void TearDown() override {
        NDefines::NProvince::BASE_REBEL_FACTOR = m_factor;
        CRebelTypeDatabase::Destroy();
        CSubUnitTypeDatabase::Destroy();
        CCultureDatabase::DestroyInstance();
        SetLogSink(nullptr);
    }
    static void SeedSharedGenerator(int32_t seed) {
        SetGameRandomSeed(seed);
        ResetGameRandom();
    }
    // The provinces (by index) that the roll makes revolt, replayed on a generator of the same seed.
    static std::vector<size_t> ReplayRoll(int32_t seed, size_t count, int32_t h, int32_t d, int32_t* draws) {
        CRandom random;
        random.Seed(seed);
        std::vector<size_t> revolts;
        *draws = 0;
        for (size_t i = 0; i < count; ++i) {
            ++*draws;
            if (static_cast<int32_t>(random.NextUInt() % d) >= h) continue;
            ++*draws;
            if (random.NextUInt() % 12 != 0) continue;
            revolts.push_back(i);
            // The choice of the rising's type draws once per type (ikki and monks).
            random.NextUInt();
            random.NextUInt();
            *draws += 2;
        }
        return revolts;
    }
    std::vector<int32_t> ArmySizes(const CRebelFaction& faction) const {
        std::vector<int32_t> sizes;
        for (const CId& id : faction.GetArmies())
            sizes.push_back(dynamic_cast<CUnit*>(FindById(id))->GetRegimentCount());
        return sizes;
    }

    std::vector<SLogLine> m_lines;
    CCharacter m_character;
    std::vector<std::unique_ptr<CProvince>> m_provinces;
    // Last, so that it goes first and deletes the rebel armies while their provinces stand.
    CTestWorldServices m_context;
    const CRebelType* m_type = nullptr;
    int32_t m_factor = 0;
};

TEST_F(RevoltManagerTest, RebelCountIsTaxIncomeOverTheFactorTimesTheSizeAtLeastOne) {
    struct SCase {
        double tax;
        int32_t rebelFactor;
        double factor;
        int32_t expected;
    };
    const SCase cases[] = {
        // The type's size block doubles every count.
        {7.9, 4, 1.0, 2},
        {0.0, 4, 1.0, 1},
        {40.0, 4, 1.0, 20},
        {40.0, 4, 0.25, 5},
        {10.0, 4, 0.0, 1},
        // A factor of 0 or less in the defines counts as 1 instead of dividing by zero.
        {12.0, 0, 1.0, 24},
        {12.0, -3, 1.0, 24},
    };
    CProvince& province = *m_provinces[0];
    for (const SCase& c : cases) {
        NDefines::NProvince::BASE_REBEL_FACTOR = c.rebelFactor;
        province.SetBaseTax(CFixedPoint(c.tax));
        EXPECT_EQ(CRevoltManager::GetInstance()->GetRebelCount(province, CFixedPoint(c.factor), m_type),
                  c.expected)
            << "tax " << c.tax << " rebel factor " << c.rebelFactor << " factor " << c.factor;
    }
    int32_t logged = 0;
    for (const SLogLine& line : m_lines) logged += line.m_text.find("BASE_REBEL_FACTOR") != std::string::npos;
    EXPECT_LE(logged, 1);
}

TEST_F(RevoltManagerTest, ATypesFirstRisingCreatesItsFactionAndTheNextRaiseArmies) {
    CProvince* province = m_provinces[2].get();
    province->SetBaseTax(CFixedPoint(12));
    CRevoltManager* revolts = CRevoltManager::GetInstance();

    CRebelFaction* faction = revolts->SpawnRebels(province, 0);
    ASSERT_NE(faction, nullptr);
    EXPECT_EQ(faction->GetRebelType(), m_type);
    EXPECT_TRUE(faction->GetArmies().IsEmpty());
    EXPECT_TRUE(province->GetUnits().IsEmpty());

    EXPECT_EQ(revolts->SpawnRebels(province, 0), faction);
    EXPECT_EQ(revolts->SpawnRebels(province, -1), faction);
    EXPECT_EQ(revolts->SpawnRebelsOfType(province, m_type, -5), faction);
    // 12 / 4 = 3 regiments, doubled by the type's size; a negative size raises one.
    EXPECT_EQ(ArmySizes(*faction), std::vector<int32_t>({6, 1, 1}));
    EXPECT_EQ(province->GetUnits().GetCount(), 3);
    const CUnit* army = province->GetUnits().GetHead()->GetValue();
    EXPECT_EQ(army->GetLocation(), province);
    // The army is named by the type's army text (the key itself where no text is loaded).
    EXPECT_EQ(army->GetName(), "ikki_army");
    EXPECT_EQ(army->GetRegiments().GetHead()->GetValue()->GetType()->GetName(), "ashigaru");
    EXPECT_EQ(m_context.m_factions.size(), 1u);

    // Another type has its own faction.
    const CRebelType* monks = CRebelTypeDatabase::GetInstance()->FindType("monks");
    EXPECT_NE(revolts->SpawnRebelsOfType(province, monks, 2), faction);
    EXPECT_EQ(m_context.m_factions.size(), 2u);
}

TEST_F(RevoltManagerTest, TheRollDrawsTwiceOnlyPastTheFirstTestAndRaisesAtTheSecondRevolt) {
    for (auto& province : m_provinces) province->SetRevoltRisk(CFixedPoint(100));
    // A seed under which at least two of the 24 provinces revolt.
    int32_t seed = 1, draws = 0;
    std::vector<size_t> expected;
    for (; seed < 1000; ++seed) {
        expected = ReplayRoll(seed, m_provinces.size(), 1000, 1000, &draws);
        if (expected.size() >= 2) break;
    }
    ASSERT_GE(expected.size(), 2u);
    // h = 1000 and d = 1000: every province passes the first test and draws twice; every revolt draws
    // for the two types.
    EXPECT_EQ(draws, 48 + 2 * static_cast<int32_t>(expected.size()));

    SeedSharedGenerator(seed);
    CRevoltManager::GetInstance()->CheckProvinces(&m_character, 0);
    EXPECT_EQ(GetGameRandomCount(), draws);
    ASSERT_EQ(m_context.m_factions.size(), 1u);
    const CRebelFaction& faction = *m_context.m_factions[0];
    // The first revolt made the faction; every later one an army where it broke out.
    ASSERT_EQ(faction.GetArmies().GetCount(), static_cast<int32_t>(expected.size() - 1));
    size_t index = 1;
    for (const CId& id : faction.GetArmies()) {
        EXPECT_EQ(dynamic_cast<CUnit*>(FindById(id))->GetLocation(), m_provinces[expected[index++]].get());
    }
}

TEST_F(RevoltManagerTest, TheChanceFollowsRiskAndAIControl) {
    struct SCase {
        double risk;
        int32_t bonus;
        bool ai;
        int32_t h, d;
    };
    const SCase cases[] = {
        {0.0, 0, false, 0, 1000}, {-2.0, 0, false, 0, 1000}, {5.0, 0, false, 50, 1000},
        {5.0, 0, true, 50, 1500}, {5.0, 3, false, 80, 1000}, {60.0, 0, true, 600, 1500},
    };
    const int32_t seed = 4242;
    for (const SCase& c : cases) {
        for (auto& province : m_provinces) province->SetRevoltRisk(CFixedPoint(c.risk));
        m_context.m_ai.clear();
        if (c.ai) m_context.m_ai.insert(&m_character);
        int32_t draws = 0;
        ReplayRoll(seed, m_provinces.size(), c.h, c.d, &draws);
        SeedSharedGenerator(seed);
        CRevoltManager::GetInstance()->CheckProvinces(&m_character, c.bonus);
        EXPECT_EQ(GetGameRandomCount(), draws) << "risk " << c.risk << " ai " << c.ai;
        if (c.h <= 0) {
            EXPECT_EQ(draws, 24);
        }
    }
}

TEST_F(RevoltManagerTest, OnlyALivingNonRebelHolderOfALandedTitleRolls) {
    for (auto& province : m_provinces) province->SetRevoltRisk(CFixedPoint(5));
    CLandedTitle county("c_test", 1, 1);
    struct SCase {
        bool rebel, dead, titled;
        int32_t draws;
    };
    const SCase cases[] = {
        {false, false, true, 24}, {true, false, true, 0}, {false, true, true, 0}, {false, false, false, 0}};
    for (const SCase& c : cases) {
        m_character.SetRebel(c.rebel);
        // The world's date is year 1 here: the dead one is born later and died again.
        m_character.SetBirthDate(CDate(c.dead ? "1400.1.1" : "1.1.1"));
        m_character.SetDeathDate(CDate(c.dead ? "1450.1.1" : "1700.1.1"));
        if (c.titled) {
            m_character.GetDemesne().AddTitle(&county);
        } else {
            m_character.GetDemesne().RemoveTitle(&county);
        }
        SeedSharedGenerator(7);
        CRevoltManager::GetInstance()->CheckCharacter(&m_character);
        EXPECT_EQ(GetGameRandomCount() > 0, c.draws > 0) << c.rebel << c.dead << c.titled;
        EXPECT_GE(GetGameRandomCount(), c.draws);
    }
    m_character.GetDemesne().RemoveTitle(&county);
}

TEST_F(RevoltManagerTest, ALandCountyOutsideATopTierClanRevoltsAndTheRebelLeaderTakesIt) {
    maptest::CMapFolder folder("county_revolt");
    folder.DrawProvinces({"1267", "1267"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    CProvince* land = map->GetProvince(2);
    CProvince* sea = map->GetProvince(6);
    ASSERT_TRUE(land->IsLand());
    ASSERT_FALSE(sea->IsLand());
    CLandedTitle county("c_kiri", 1, 1), clan("k_ito", 2, 5), lordship("d_ito", 3, 3);
    CCharacter holder, rebel;
    holder.CreateId(CId(ID_TYPE_CHARACTER, 90102));
    rebel.CreateId(CId(ID_TYPE_CHARACTER, 90103));
    county.AssignHolder(&holder);
    CRevoltManager* revolts = CRevoltManager::GetInstance();

    // A living holder in a top-tier clan keeps the county; a sea zone never revolts.
    holder.SetClan(&clan);
    EXPECT_FALSE(CRevoltManager::IsCountyRevoltDue(*land, county));
    EXPECT_FALSE(revolts->CheckCountyRevolt(*land, county));
    holder.SetClan(&lordship);
    EXPECT_FALSE(CRevoltManager::IsCountyRevoltDue(*sea, county));
    EXPECT_FALSE(revolts->CheckCountyRevolt(*sea, county));
    EXPECT_TRUE(m_context.m_factions.empty());

    // The first revolt makes the faction only; without a leader the county stays.
    EXPECT_TRUE(CRevoltManager::IsCountyRevoltDue(*land, county));
    EXPECT_TRUE(revolts->CheckCountyRevolt(*land, county));
    ASSERT_EQ(m_context.m_factions.size(), 1u);
    CRebelFaction& faction = *m_context.m_factions[0];
    EXPECT_TRUE(faction.GetArmies().IsEmpty());
    EXPECT_EQ(county.GetHolder(), &holder);

    // With a leader the county is taken from its living holder, not inherited: it is none of his old
    // holdings (and a lord who loses his last province so loses his realm with it).
    faction.SetLeader(&rebel);
    EXPECT_TRUE(revolts->CheckCountyRevolt(*land, county));
    EXPECT_EQ(county.GetHolder(), &rebel);
    EXPECT_FALSE(holder.GetDemesne().GetOldHoldings().Contains(&county));
    county.AssignHolder(&holder);
    rebel.GetDemesne().RemoveTitle(&county);

    // A dead holder's county revolts even in a top-tier clan: one regiment, and the leader takes it as
    // the dead man's inheritance.
    holder.SetClan(&clan);
    holder.SetBirthDate(CDate("1400.1.1"));
    holder.SetDeathDate(CDate("1450.1.1"));
    EXPECT_TRUE(CRevoltManager::IsCountyRevoltDue(*land, county));
    EXPECT_TRUE(revolts->CheckCountyRevolt(*land, county));
    EXPECT_EQ(ArmySizes(faction), std::vector<int32_t>({1, 1}));
    EXPECT_EQ(county.GetHolder(), &rebel);
    EXPECT_TRUE(holder.GetDemesne().GetOldHoldings().Contains(&county));
    EXPECT_EQ(land->GetUnits().GetCount(), 2);

    // The armies go before the map's provinces do.
    for (const CId& id : faction.GetArmies()) m_context.DeleteUnit(dynamic_cast<CUnit*>(FindById(id)));
}

TEST_F(RevoltManagerTest, TheProvincesDayChecksItsCountyAndTheCharactersMonthRollsForHisProvinces) {
    maptest::CMapFolder folder("county_revolt_day");
    folder.DrawProvinces({"1267", "1267"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    CProvince* land = map->GetProvince(2);
    CLandedTitle county("c_kiri", 1, 1), lordship("d_ito", 3, 3), clan("k_ito", 2, 5);
    CCharacter holder;
    holder.CreateId(CId(ID_TYPE_CHARACTER, 90104));
    county.AssignHolder(&holder);
    land->SetCountyTitle(&county);
    CRebelFaction* faction = m_context.CreateRebelFaction(m_type);

    // A holder in a top-tier clan keeps his county through the day; outside one it rises at once.
    holder.SetClan(&clan);
    land->DailyUpdate(CDate("1600.1.2"));
    EXPECT_TRUE(faction->GetArmies().IsEmpty());
    holder.SetClan(&lordship);
    land->DailyUpdate(CDate("1600.1.3"));
    EXPECT_EQ(ArmySizes(*faction), std::vector<int32_t>({1}));
    EXPECT_EQ(land->GetUnits().GetCount(), 1);
    for (const CId& id : faction->GetArmies()) m_context.DeleteUnit(dynamic_cast<CUnit*>(FindById(id)));
    land->SetCountyTitle(nullptr);

    // The character's monthly step takes the revolt roll: one draw or two per province of his, none
    // without a landed title.
    for (auto& province : m_provinces) province->SetRevoltRisk(CFixedPoint(5));
    SeedSharedGenerator(7);
    m_character.MonthlyUpdate();
    EXPECT_EQ(GetGameRandomCount(), 0);
    m_character.GetDemesne().AddTitle(&county);
    m_character.MonthlyUpdate();
    EXPECT_GE(GetGameRandomCount(), 24);
    m_character.GetDemesne().RemoveTitle(&county);
}

}  // namespace
