// Tests of a character's modifier total: each source in its place (base values, traits, difficulty,
// spouses, the realm's religions and provinces, the clan's faction, penalties, attributes, the title's
// tier), timed modifiers, missing static modifiers and the rule of the parallel pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/characters/character.h"
#include "source/map/buildingdatabase.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifier.h"
#include "source/military/subunit.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"
#include "tests/support/worldfixture.h"

namespace {

// Every source writes its own modifier type, so that each value of the total names its source.
const char* const STATIC_MODIFIERS =
    "base_values = { health = 5 fertility = 0.1 }\n"
    "very_easy_player = { global_tax_modifier = 0.01 }\n"
    "easy_player = { global_tax_modifier = 0.02 }\n"
    "hard_player = { global_tax_modifier = 0.03 }\n"
    "very_hard_player = { global_tax_modifier = 0.04 }\n"
    "very_easy_ai = { global_tax_modifier = 0.11 }\n"
    "easy_ai = { global_tax_modifier = 0.12 }\n"
    "hard_ai = { global_tax_modifier = 0.13 }\n"
    "very_hard_ai = { global_tax_modifier = 0.14 }\n"
    "static_diplomacy_mod = { discipline = 0.01 }\n"
    "static_martial_mod = { land_morale = 0.01 }\n"
    "static_intrigue_mod = { ninja_recruitment_chance = 0.01 }\n"
    "war_exhaustion = { global_revolt_risk = 1 }\n"
    "COUNT_modifier = { monthly_character_honor = 0.1 }\n"
    "DUKE_modifier = { monthly_character_honor = 0.2 }\n"
    "KING_modifier = { monthly_character_honor = 0.3 }\n"
    "EMPEROR_modifier = { monthly_character_honor = 0.4 }\n"
    "shinto_ratio_modifier = { shinto_relation = 1 }\n"
    "buddhist_ratio_modifier = { buddhist_relation = 1 }\n"
    "christian_ratio_modifier = { christian_relation = 1 }\n"
    "shinto_temple_modifier = { leader_morale = 1 }\n"
    "buddhist_temple_modifier = { leader_shock = 1 }\n"
    "christian_temple_modifier = { leader_fire = 1 }\n"
    "shinto_bonus = { musket_value = 1 }\n"
    "buddhist_bonus = { musket_value = 2 }\n"
    "christian_bonus = { musket_value = 3 }\n"
    "shinto_leader = { mercenary_chance = 1 }\n"
    "buddhist_leader = { mercenary_chance = 2 }\n"
    "christian_leader = { mercenary_chance = 3 }\n"
    "demesne_limit_penalty = { maintenance_cost = 1 }\n"
    "retinue_limit_penalty = { maintenance_cost = 100 }\n"
    "negative_money_modifier = { attrition = 1 }\n"
    "cannot_afford_levy_modifier = { levy_reinforce_speed = 1 }\n"
    "clan_leader_peace = { retinue_reinforce_speed = 1 }\n"
    "feast = { leader_siege = 1 }\n"
    "wound = { leader_maneuver = 1 }\n";

// Temples of the three faiths; each adds one supply limit to its province.
const char* const BUILDINGS =
    "temple = {\n"
    "  shrine = { faction = shinto supply_limit = 1 }\n"
    "  pagoda = { faction = buddhist supply_limit = 1 }\n"
    "  church = { faction = christian supply_limit = 1 }\n"
    "  hall = { supply_limit = 1 }\n"
    "}\n";

// The traits are kept apart by effect: swift gives only a tactic and drilled only force limit,
// while strong and sickly pull health in opposite directions so that their sum can be checked.
const char* const TRAITS =
    "strong = { martial = 2 health = 1 combat = wedge }\n"
    "sickly = { health = -2 fertility = -0.3 }\n"
    "swift = { combat = rally }\n"
    "drilled = { force_limit = 2 }\n";

// The fixture gives each test a landless lord with all attributes at zero and the definitions
// above loaded. A test changes one source, calls RecalculateModifiers and reads the total through
// Value. The provinces belong to the fixture; the demesnes only hold pointers to them.
class CharacterModifiersTest : public worldtest::WorldTest {
protected:
    // The modifier types come first because traits, static modifiers and buildings name them by
    // key. The log is emptied last, so messages from loading are not counted by the tests.
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        GetTraitDatabase()->ReadTraitsFile(*TextParser(TRAITS));
        CStaticModifierManager::GetInstance()->Read(*TextParser(STATIC_MODIFIERS));
        CBuildingDatabase::GetInstance()->Read(*TextParser(BUILDINGS));
        // Level 2 adds no difficulty modifier for players or the AI, so the other tests see none
        // in their totals.
        CGameSettings::GetInstance()->SetDifficulty(2);
        m_lord = AddCharacter(1, "Nobunaga");
        SetMartial(m_lord, 0);
        m_log.clear();
    }
    // The order follows the pointers: the characters go before the provinces their demesnes point
    // to, the provinces before the buildings standing in their castles, and the modifier types
    // last. The difficulty is put back because the settings outlive a single test.
    void TearDown() override {
        CGameSettings::GetInstance()->SetDifficulty(2);
        WorldTest::TearDown();
        m_provinces.clear();
        CBuildingDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
    }

    // All attributes are cleared before martial is set, so a call also wipes any other attribute
    // given earlier. A test that needs two of them sets them directly instead.
    static void SetMartial(CCharacter* character, int32_t martial) {
        for (int32_t a = 0; a < CAttributes::COUNT; ++a) character->SetAttribute(a, 0);
        character->SetAttribute(CAttributes::MARTIAL, martial);
    }
    static CTrait* Trait(const char* key) { return GetTraitDatabase()->GetTrait(key); }
    // A province of the holder's demesne with a temple of the building type (none for null).
    CProvince* AddProvince(CCharacter* holder, const char* temple) {
        // The number is taken from the size before the insertion, so provinces are numbered 1, 2,
        // 3 and so on across all holders of a test.
        m_provinces.push_back(std::make_unique<CProvince>(static_cast<int32_t>(m_provinces.size()) + 1));
        CProvince* province = m_provinces.back().get();
        if (temple)
            province->GetCastle().AddBuilding(CBuildingDatabase::GetInstance()->FindBuilding(temple), true,
                                              false);
        // The refresh comes after the building, so that the temple's supply limit is in the
        // province's modifiers when the holder's total is made.
        province->RefreshModifiers(m_state->GetDate());
        holder->GetDemesne().AddProvince(province);
        return province;
    }
    // Raw values are thousandths, so 60 reads as 0.06. A single division rounds to the same double
    // as the written literal, which is why the tests can compare with EXPECT_DOUBLE_EQ.
    static double Value(const CCharacter* character, int type) {
        return character->GetModifierTotal().GetValue(type).GetRaw() / 1000.0;
    }
    int CountLogged(const std::string& text) const { return CountLinesContaining(m_log, text); }

    CCharacter* m_lord = nullptr;
    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// The negative wealth and the wife with martial 9 are there to be ignored: each would change the
// result of a landed lord, but this one holds no title.
TEST_F(CharacterModifiersTest, ALandlessCharacterGetsHisOwnSourcesButNoRealmOnes) {
    m_lord->SetAttribute(CAttributes::MARTIAL, 4);
    m_lord->SetAttribute(CAttributes::DIPLOMACY, 2);
    m_lord->SetWealth(CFixedPoint(-5));
    m_lord->SetHealth(CFixedPoint(3));
    m_lord->AddTrait(Trait("strong"), false);
    m_lord->AddTrait(Trait("sickly"), true);
    CCharacter* wife = AddCharacter(2, "Nohime");
    SetMartial(wife, 9);
    m_lord->AddSpouse(wife);
    m_lord->RecalculateModifiers();

    EXPECT_FALSE(m_lord->AreModifiersDirty());
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_HEALTH), 4.0);        // 5 + 1 - 2
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MARTIAL), 2.0);       // the trait
    // His own 4 and the trait's 2 make 6, each worth 0.01. Half of the wife's 9 would have raised
    // this to 0.10.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LAND_MORALE), 0.06);  // effective martial 6
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_DISCIPLINE), 0.02);
    EXPECT_TRUE(m_lord->HasTactic(2));
    // The health set above is 3 and the total adds 4.
    EXPECT_EQ(m_lord->GetHealth(), CFixedPoint(7));
    // The base values give 0.1 and sickly takes 0.3, which leaves -0.2 on top of his base
    // fertility.
    EXPECT_EQ(m_lord->GetFertility(), m_lord->GetBaseFertility() + CFixedPoint(-0.2));
    // No spouse share, negative-money penalty or tier modifier without a landed title.
    EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint());
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_ATTRITION), 0.0);
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MONTHLY_CHARACTER_HONOR), 0.0);
    EXPECT_TRUE(m_lord->GetCouncillorsModifier().IsUnset());
}

// The tactics follow the held traits at once, before any recalculation: a removed trait takes its own
// tactic away and leaves the others' tactics.
TEST_F(CharacterModifiersTest, TacticsFollowTheHeldTraitsWithoutARecalculation) {
    m_lord->AddTrait(Trait("strong"), false);
    m_lord->AddTrait(Trait("swift"), false);
    EXPECT_TRUE(m_lord->HasTactic(CTrait::COMBAT_WEDGE));
    EXPECT_TRUE(m_lord->HasTactic(CTrait::COMBAT_RALLY));
    m_lord->RemoveTrait(Trait("strong"), false);
    EXPECT_FALSE(m_lord->HasTactic(CTrait::COMBAT_WEDGE));
    EXPECT_TRUE(m_lord->HasTactic(CTrait::COMBAT_RALLY));
    // Numbers outside the range of tactics, below the first and at the end marker, are answered
    // with false.
    for (int32_t outside : {-1, static_cast<int32_t>(CTrait::COMBAT_NONE)})
        EXPECT_FALSE(m_lord->HasTactic(outside));
    // A recalculation must neither bring back the tactic of the removed trait nor lose the one
    // still held.
    m_lord->RecalculateModifiers();
    EXPECT_TRUE(m_lord->HasTactic(CTrait::COMBAT_RALLY));
    EXPECT_FALSE(m_lord->HasTactic(CTrait::COMBAT_WEDGE));
}

TEST_F(CharacterModifiersTest, DifficultyGivesPlayersAndTheAITheirOwnModifiers) {
    struct SCase {
        int32_t level;
        bool human;
        double tax;
    };
    // Every level has its own value for players and for the AI, so a wrong choice or a sum of two
    // shows at once: level 4 gives a player 0.04, not 0.18.
    const SCase cases[] = {{0, true, 0.01},  {1, true, 0.02},  {2, true, 0.0},   {3, true, 0.03},
                           {4, true, 0.04},  {0, false, 0.11}, {1, false, 0.12}, {2, false, 0.0},
                           {3, false, 0.13}, {4, false, 0.14}};
    for (const SCase& c : cases) {
        CGameSettings::GetInstance()->SetDifficulty(c.level);
        m_lord->SetHuman(c.human);
        // The same lord is used for all ten cases, so this also shows that the total is built anew
        // and keeps nothing of the previous level.
        m_lord->RecalculateModifiers();
        EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_GLOBAL_TAX_MODIFIER), c.tax) << c.level << " " << c.human;
    }
}

TEST_F(CharacterModifiersTest, TheBestLivingSpouseGivesHalfHerPointsAndADirtySpouseIsBroughtUpToDate) {
    // The clan title makes him landed; without one there is no spouse share to test.
    AddClan("e_oda", m_lord);
    CCharacter* first = AddCharacter(2, "Nohime");
    CCharacter* second = AddCharacter(3, "Kitsuno");
    CCharacter* dead = AddCharacter(4, "Ikoma");
    SetMartial(first, 5);
    SetMartial(second, 4);
    // Half of 20 would be 10, far more than either living wife gives, so a dead spouse who was
    // counted could not go unnoticed.
    SetMartial(dead, 20);
    dead->SetDeathDate(CDate("1590.1.1"));
    for (CCharacter* spouse : {first, second, dead}) {
        // All spouses start up to date, so the only stale total later on is the one made by the
        // added trait.
        spouse->RecalculateModifiers();
        m_lord->AddSpouse(spouse);
    }
    // Her trait makes her martial 7, but only once her total is recalculated.
    first->AddTrait(Trait("strong"), false);
    ASSERT_TRUE(first->AreModifiersDirty());

    {
        // A task of the parallel pass writes no other character: it reads her stale total (5 points).
        const CParallelPassMark mark;
        m_lord->RecalculateModifiers();
    }
    EXPECT_TRUE(first->AreModifiersDirty());
    // Half of 5 is 2.5, and the share is cut to whole points.
    EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint(2));

    // The sequential step before the pass brings her up to date for a dirty husband.
    m_lord->MarkModifiersDirty();
    RecalculateDirtySpouses({m_lord});
    EXPECT_FALSE(first->AreModifiersDirty());
    m_lord->RecalculateModifiers();
    // With the trait she has 5 + 2 = 7, and half of that in whole points is 3.
    EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint(3));
    EXPECT_FALSE(m_lord->GetSpouseModifier().IsUnset());
    // The share is read by the effective attribute; the total keeps his own martial.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MARTIAL), 0.0);

    // On the main thread a dirty spouse is recalculated first.
    first->SetAttribute(CAttributes::MARTIAL, 9);
    first->MarkModifiersDirty();
    m_lord->RecalculateModifiers();
    EXPECT_FALSE(first->AreModifiersDirty());
    // Her new 9 and the trait's 2 make 11, so the share is 5. Her stale total was not used.
    EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint(5));
}

// The spouse share and the faiths of the realm are a landed character's: a lord who loses his lands loses
// them at his next recalculation, and has them again from the first one after he gains lands again.
TEST_F(CharacterModifiersTest, TheRealmSharesLeaveWithTheLandsAndComeBackWithThem) {
    CCharacter* wife = AddCharacter(2, "Nohime");
    SetMartial(wife, 6);
    wife->RecalculateModifiers();
    m_lord->AddSpouse(wife);
    m_lord->RecalculateModifiers();
    // A wife with 6 points would give 3, but he holds no title yet.
    EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint());
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_SHINTO_RELATION), 0.0);

    CLandedTitle* clan = AddClan("e_oda", m_lord);
    CProvince* province = AddProvince(m_lord, "shrine");
    // The second round starts from the cleared state the first one left, which shows that the
    // shares are filled again and not merely kept from the start.
    for (int32_t round = 0; round < 2; ++round) {
        const std::vector<CProvince*>& held = m_lord->GetDemesne().GetProvinces();
        // The province is added only if it is no longer in the demesne, since a second entry for
        // it could count the shrine twice.
        if (std::find(held.begin(), held.end(), province) == held.end())
            m_lord->GetDemesne().AddProvince(province);
        m_lord->RecalculateModifiers();
        EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint(3)) << round;
        EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_SHINTO_RELATION), 1.0) << round;
        EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_MORALE), 1.0) << round;

        m_lord->GetDemesne().RemoveTitle(clan);
        m_lord->RecalculateModifiers();
        // Both are checked: the set is marked as unset, and reading a value from it gives zero,
        // not the old 3.
        EXPECT_TRUE(m_lord->GetSpouseModifier().IsUnset()) << round;
        EXPECT_EQ(m_lord->GetSpouseModifier().GetValue(MODIFIER_MARTIAL), CFixedPoint()) << round;
        EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_SHINTO_RELATION), 0.0) << round;
        EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_MORALE), 0.0) << round;
        // Giving the title back makes him landed for the next round.
        m_lord->GetDemesne().AddTitle(clan);
    }
}

// The daily update marks, before the step, the characters that have something to do in it: the marked
// positions are taken, the others left.
TEST_F(CharacterModifiersTest, DirtySpousesAreRecalculatedForTheMarkedPositionsOnly) {
    AddClan("e_oda", m_lord);
    CCharacter* wife = AddCharacter(2, "Nohime");
    CCharacter* dead = AddCharacter(3, "Ikoma");
    dead->SetDeathDate(CDate("1590.1.1"));
    for (CCharacter* spouse : {wife, dead}) {
        spouse->RecalculateModifiers();
        m_lord->AddSpouse(spouse);
    }
    // The three flags say who is marked dirty before the question is asked. The expected answer is
    // true only when the husband and a living spouse are both dirty.
    struct SCase {
        const char* name;
        bool lordDirty, wifeDirty, deadDirty, hasDirtySpouse;
    };
    const SCase cases[] = {
        {"both dirty", true, true, false, true},
        {"husband clean", false, true, false, false},
        {"wife clean", true, false, false, false},
        {"only the dead spouse dirty", true, false, true, false},
    };
    for (const SCase& c : cases) {
        // This clears the marks of the case before: on the main thread his recalculation also
        // brings a dirty living wife up to date.
        m_lord->RecalculateModifiers();
        for (const auto& [character, dirty] :
             {std::pair{m_lord, c.lordDirty}, std::pair{wife, c.wifeDirty}, std::pair{dead, c.deadDirty}}) {
            if (dirty) character->MarkModifiersDirty();
        }
        EXPECT_EQ(m_lord->HasDirtySpouse(), c.hasDirtySpouse) << c.name;
    }

    m_lord->MarkModifiersDirty();
    wife->MarkModifiersDirty();
    // The marks are matched to the characters by position: the wife is at 0 and her husband at 1.
    const std::vector<CCharacter*> characters{wife, m_lord};
    const std::vector<uint8_t> none{0, 0};
    // Both are dirty, but with no position marked nobody is handled and she stays dirty.
    RecalculateDirtySpouses(characters, &none);
    EXPECT_TRUE(wife->AreModifiersDirty());
    // Only the husband is marked. His wife is recalculated because she is his spouse, not because
    // of her own position, which is still 0.
    const std::vector<uint8_t> lord{0, 1};
    RecalculateDirtySpouses(characters, &lord);
    EXPECT_FALSE(wife->AreModifiersDirty());
}

// The tasks of pass B recalculate many characters for the first time at once: the text entries of the
// sets' names, which the first lookup of a key the tables lack makes, are made before the pass.
TEST_F(CharacterModifiersTest, TheStepBeforePassBMakesTheTextEntriesOfTheSetsNames) {
    // A database without the keys (the tables of the sample world have them).
    CTextDatabase::SetInstance(new CTextDatabase());
    CTextDatabase* texts = CTextDatabase::GetInstance();
    // FindEntry only looks and makes nothing, so the entries found below must come from the step
    // itself.
    ASSERT_EQ(texts->FindEntry(CCharacter::COUNCILLORS_SET_KEY), nullptr);
    // An empty list is enough: the entries are made whether or not there is a spouse to
    // recalculate. Made inside the pass, they would be added to a shared table by several tasks at
    // once.
    RecalculateDirtySpouses({});
    EXPECT_NE(texts->FindEntry(CCharacter::COUNCILLORS_SET_KEY), nullptr);
    EXPECT_NE(texts->FindEntry(CCharacter::SPOUSE_SET_KEY), nullptr);
    // The nearly empty database is taken out again so that later tests do not look up their texts
    // in it.
    CTextDatabase::SetInstance(nullptr);
}

TEST_F(CharacterModifiersTest, TheRealmsFaithsCountByShareAndByProvince) {
    struct SCase {
        std::vector<const char*> own;
        std::vector<const char*> vassal;
        double shinto, buddhist, christian;  // the ratios
        double shrines, churches;            // the temple counts
        double supply;                       // the modifiers of his own provinces
    };
    // In the first case three shrines and one church among four provinces give 0.75 and 0.25,
    // while the supply of 2 comes from his own two alone. A hall has no faith, so the second case
    // has no ratios. Sixty shrines count as 50 for the temple modifier, but supply still reaches
    // 60. A third is cut to 0.333.
    const SCase cases[] = {
        {{"shrine", "shrine"}, {"shrine", "church"}, 0.75, 0.0, 0.25, 3, 1, 2},
        {{"hall", nullptr}, {}, 0.0, 0.0, 0.0, 0, 0, 1},
        {std::vector<const char*>(60, "shrine"), {}, 1.0, 0.0, 0.0, 50, 0, 60},
        {{"shrine", "pagoda", "church"}, {}, 0.333, 0.333, 0.333, 1, 1, 3},
    };
    int32_t id = 10;
    // Each case gets a new lord and vassal, so the provinces of earlier cases, which stay in the
    // fixture, belong to other realms and do not count here.
    for (const SCase& c : cases) {
        CCharacter* lord = AddCharacter(++id, "Lord");
        CCharacter* vassal = AddCharacter(++id, "Vassal");
        CLandedTitle* clan = AddClan("e_clan_" + std::to_string(id), lord);
        AddClan("c_county_" + std::to_string(id), vassal, 2);
        // The vassal is linked from both ends: through his clan, and through the list of vassals
        // in the lord's demesne.
        vassal->SetClan(clan);
        lord->GetDemesne().AddVassal(vassal);
        for (const char* temple : c.own) AddProvince(lord, temple);
        for (const char* temple : c.vassal) AddProvince(vassal, temple);
        lord->RecalculateModifiers();
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_SHINTO_RELATION), c.shinto) << id;
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_BUDDHIST_RELATION), c.buddhist) << id;
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_CHRISTIAN_RELATION), c.christian) << id;
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_LEADER_MORALE), c.shrines) << id;
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_LEADER_FIRE), c.churches) << id;
        // The modifiers of his own provinces, not of his vassal's.
        EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_SUPPLY_LIMIT), c.supply) << id;
    }
}

TEST_F(CharacterModifiersTest, ATempleBuiltInAVassalsProvinceMarksHisLiegeForRecalculation) {
    CCharacter* lord = AddCharacter(70, "Lord");
    CCharacter* vassal = AddCharacter(71, "Vassal");
    CLandedTitle* clan = AddClan("e_clan_70", lord);
    CLandedTitle* county = AddClan("c_county_71", vassal, 2);
    // The county is placed under the clan title so that the vassal's liege is the lord; the
    // assertion below checks this before anything depends on it.
    county->SetDeFactoLiege(clan);
    vassal->SetClan(clan);
    lord->GetDemesne().AddVassal(vassal);
    ASSERT_EQ(vassal->GetLiege(), lord);
    CProvince* province = AddProvince(vassal, nullptr);
    // This ties the province to the vassal's county, and through it to the liege who has to be
    // marked.
    province->SetCountyTitle(county);
    // Both are brought up to date, so the dirty flags seen afterwards can only come from the new
    // building.
    lord->RecalculateModifiers();
    vassal->RecalculateModifiers();
    EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_BUDDHIST_RELATION), 0.0);

    province->GetCastle().AddBuilding(CBuildingDatabase::GetInstance()->FindBuilding("pagoda"), true, false);
    EXPECT_TRUE(vassal->AreModifiersDirty());
    EXPECT_TRUE(lord->AreModifiersDirty());
    lord->RecalculateModifiers();
    // The lord has no province of his own; the only temple in his realm is the vassal's pagoda, so
    // its share is the whole.
    EXPECT_DOUBLE_EQ(Value(lord, MODIFIER_BUDDHIST_RELATION), 1.0);
}

TEST_F(CharacterModifiersTest, PenaltiesOfTheDemesneTheTreasuryAndABankruptClanLeader) {
    CLandedTitle* clan = AddClan("e_oda", m_lord);
    for (int i = 0; i < 30; ++i) AddProvince(m_lord, nullptr);  // 25 over the limit of 5
    m_lord->SetWealth(CFixedPoint(-10));
    // The income is set by reading it as a save would. The loss of 4.5 has four whole ducats, and
    // the one added step makes the 5 expected below.
    m_lord->Read(*TextParser("estimated_monthly_income = -4.5\n"));
    CCharacter* member = AddCharacter(2, "Katsuie");
    AddClan("c_shibata", member, 2);
    member->SetClan(clan);
    // The member's own treasury is positive, so his levy penalty can only come from the bankrupt
    // leader of his clan.
    member->SetWealth(CFixedPoint(1));
    CCharacter* courtier = AddCharacter(3, "Hideyoshi");
    // The courtier is in the clan but holds no title, and so stays free of the penalty.
    courtier->SetClan(clan);
    for (CCharacter* c : {m_lord, member, courtier}) c->RecalculateModifiers();

    // A step of the demesne penalty is worth 1 and a step of the retinue penalty 100, so 19.0 is
    // nineteen demesne steps and no retinue step.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MAINTENANCE_COST), 19.0);
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_ATTRITION), 1.0);
    // One step per whole ducat of monthly loss, plus one, for every landed member, the leader too.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEVY_REINFORCE_SPEED), 5.0);
    EXPECT_DOUBLE_EQ(Value(member, MODIFIER_LEVY_REINFORCE_SPEED), 5.0);
    EXPECT_DOUBLE_EQ(Value(courtier, MODIFIER_LEVY_REINFORCE_SPEED), 0.0);
    EXPECT_DOUBLE_EQ(Value(member, MODIFIER_ATTRITION), 0.0);
    EXPECT_DOUBLE_EQ(Value(member, MODIFIER_MAINTENANCE_COST), 0.0);
    // Peace for the clan leader alone.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_RETINUE_REINFORCE_SPEED), 1.0);
    EXPECT_DOUBLE_EQ(Value(member, MODIFIER_RETINUE_REINFORCE_SPEED), 0.0);
}

TEST_F(CharacterModifiersTest, APersonalRetinueOverTheForceLimitPaysOneStepPerRegimentOver) {
    AddClan("e_oda", m_lord);
    AddProvince(m_lord, nullptr);
    m_lord->AddTrait(Trait("drilled"), false);
    CCharacter* ronin = AddCharacter(2, "Musashi");
    // Five of his own regiments and one he only leads: a retinue of 5 against a limit of 2.
    std::vector<std::unique_ptr<CSubUnit>> regiments;
    for (int i = 0; i < 6; ++i) {
        regiments.push_back(std::make_unique<CSubUnit>());
        // The first five belong to the lord and the sixth to the ronin, though the lord holds all
        // six.
        regiments.back()->SetOwner(i < 5 ? m_lord : ronin);
        regiments.back()->SetHolder(m_lord);
    }
    m_lord->RecalculateModifiers();
    EXPECT_EQ(m_lord->GetForceLimit(), 2);
    // Five of his own against a limit of 2 are three over, at 100 each. A single province is
    // within the demesne limit and adds nothing.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MAINTENANCE_COST), 300.0);

    // At the limit: no penalty.
    regiments[0]->SetHolder(ronin);
    regiments[1]->SetHolder(ronin);
    regiments[2]->SetHolder(ronin);
    m_lord->RecalculateModifiers();
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MAINTENANCE_COST), 0.0);
    // The regiments are destroyed at the end of this body, before the characters, so each is
    // released first and no holder keeps a pointer to a destroyed one.
    for (auto& regiment : regiments) regiment->SetHolder(nullptr);
}

// The monthly tick adds the honour of his total as his last recalculation left it: a title gained counts
// from his next recalculation on, and a reset of his record leaves none.
TEST_F(CharacterModifiersTest, TheMonthlyTickAddsTheHonourOfTheLastRecalculation) {
    CCharacter* holder = AddCharacter(20, "Holder");
    // Honour is set to zero before the tick, so the result is what one month adds and not a
    // running sum.
    const auto honourOfATick = [holder] {
        holder->SetHonor(CFixedPoint());
        holder->MonthlyTick();
        return holder->GetHonor();
    };
    holder->RecalculateModifiers();
    EXPECT_EQ(honourOfATick(), CFixedPoint());
    AddClan("d_honour", holder, 3);
    // Being dirty is not enough: the tick does not recalculate, so the title gained above still
    // adds nothing.
    holder->MarkModifiersDirty();
    EXPECT_EQ(honourOfATick(), CFixedPoint()) << "before the recalculation";
    holder->RecalculateModifiers();
    EXPECT_EQ(honourOfATick(), CFixedPoint(0.2));
    // A second month adds the same amount again; the tick reads the total without using it up.
    EXPECT_EQ(honourOfATick(), holder->GetModifierTotal().GetValue(MODIFIER_MONTHLY_CHARACTER_HONOR));
    holder->Reset();
    EXPECT_EQ(honourOfATick(), CFixedPoint());
}

TEST_F(CharacterModifiersTest, TheTierOfThePrimaryTitleAndTheClansFaction) {
    // Indexed by tier - 1. The lowest tier has no modifier of its own, hence the leading zero.
    const double honour[] = {0.0, 0.1, 0.2, 0.3, 0.4};
    for (int32_t tier = 1; tier <= 5; ++tier) {
        CCharacter* holder = AddCharacter(10 + static_cast<uint32_t>(tier), "Holder");
        AddClan("t_" + std::to_string(tier), holder, tier);
        holder->RecalculateModifiers();
        EXPECT_DOUBLE_EQ(Value(holder, MODIFIER_MONTHLY_CHARACTER_HONOR), honour[tier - 1]) << tier;
    }

    CLandedTitle* clan = AddClan("e_oda", m_lord);
    m_lord->RecalculateModifiers();
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MUSKET_VALUE), 0.0);
    // The table has to exist before the faction can be set through it. Without one the clan gave
    // no faction bonus, as the check above shows.
    clan->EnsureRelationTable();
    clan->GetRelationTable()->SetFaction(2);
    m_lord->RecalculateModifiers();
    // Each faith's bonus has its own value, and 3 is the christian one, which belongs to faction
    // 2.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MUSKET_VALUE), 3.0);
    // The faction of the clan and the lord's own are separate sources: setting the first leaves
    // the leader modifier at zero until he is given a faction himself.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MERCENARY_CHANCE), 0.0);
    m_lord->SetReligiousFaction(2);
    m_lord->RecalculateModifiers();
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_MERCENARY_CHANCE), 3.0);
}

TEST_F(CharacterModifiersTest, TimedModifiersApplyAtOnceAndLeaveOnceExpired) {
    // A duration of -1 has no end: the modifier is still in force at the check in 1700.
    m_lord->AddTimedModifier("feast", -1, false, false);
    // With a duration of 0 the day it is added is also its last day.
    m_lord->AddTimedModifier("wound", 0, true, true);
    m_lord->AddTimedModifier("no_such_modifier", 10, false, false);
    EXPECT_TRUE(Logged("Unknown timed modifier 'no_such_modifier'"));
    // The unknown name is logged but not added, so three calls leave two entries.
    ASSERT_EQ(m_lord->GetTimedModifiers().GetCount(), 2u);
    EXPECT_TRUE(m_lord->GetTimedModifiers().GetEntries()[1]->IsInherited());
    // No recalculation is called between adding and reading; AddTimedModifier updates the total
    // itself.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_SIEGE), 1.0);
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_MANEUVER), 1.0);

    // Still in force on its last day; gone from the list and the total the day after.
    m_lord->RecalculateModifiers();
    EXPECT_EQ(m_lord->GetTimedModifiers().GetCount(), 2u);
    m_state->SetDate(CDate("1600.1.2"));
    m_lord->RecalculateModifiers();
    // The expired entry is dropped by the recalculation, not by the change of date alone.
    EXPECT_EQ(m_lord->GetTimedModifiers().GetCount(), 1u);
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_MANEUVER), 0.0);
    m_state->SetDate(CDate("1700.1.1"));
    m_lord->RecalculateModifiers();
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_SIEGE), 1.0);

    const CNamedModifier* feast = CStaticModifierManager::GetInstance()->FindModifier("feast");
    m_lord->RemoveTimedModifier(feast);
    EXPECT_TRUE(m_lord->GetTimedModifiers().IsEmpty());
    // Removing works like adding: the total is already right without a further call.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LEADER_SIEGE), 0.0);
}

TEST_F(CharacterModifiersTest, AMissingStaticModifierIsLoggedOnceAndSkipped) {
    // The full set read in SetUp is thrown away and one with a single definition takes its place,
    // so nearly every static modifier the recalculation asks for is missing.
    CStaticModifierManager::DestroyInstance();
    CStaticModifierManager::GetInstance()->Read(*TextParser("static_martial_mod = { land_morale = 0.01 }\n"));
    m_lord->SetAttribute(CAttributes::MARTIAL, 3);
    CCharacter* other = AddCharacter(2, "Other");
    m_lord->RecalculateModifiers();
    other->RecalculateModifiers();
    m_lord->RecalculateModifiers();
    // Three recalculations of two characters leave one line: the message is given once per missing
    // name, not once per character or per call.
    EXPECT_EQ(CountLogged("Static modifier 'base_values' is not defined"), 1);
    EXPECT_EQ(CountLogged("Static modifier 'static_diplomacy_mod' is not defined"), 1);
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_HEALTH), 0.0);
    // The one defined modifier still applies, 3 times 0.01, although others before it were
    // missing.
    EXPECT_DOUBLE_EQ(Value(m_lord, MODIFIER_LAND_MORALE), 0.03);
}

}  // namespace
