// The AI's own proposals of peace, war and alliances by hostages, on a small drawn map of four clans
// whose war targets and threats a fixed record reader gives: when a lord gives up a stalled war, whom he
// declares war on and when not, and whom he asks for an exchange of hostages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/characterai.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/subunit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "tests/interactions/familyfixture.h"
#include "tests/interactions/fixedrecords.h"
#include "tests/map/mapfolder.h"

namespace {

// What the sections sent (the last one).
std::unique_ptr<CCharacterInteraction> g_sent;
bool RecordSent(const CCharacterInteraction& interaction) {
    g_sent.reset(interaction.Clone());
    return true;
}

// Eight provinces in two rows; Oda holds 1, Takeda 2, Hojo 6 and Uesugi 7, the rest is nobody's. So Oda
// borders Takeda, Takeda Oda and Hojo, Hojo Takeda and Uesugi, Uesugi Hojo alone. Oda's realm is of
// strength 20 over 20 regiments, the others of 4 over 4 each: Oda outweighs each of them (no war
// pressure on him) and each weighs on whoever of them fights him.
class CharacterAIInteractionsTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("ai_interactions");
        m_folder->DrawProvinces({"1234", "5678"}, 8);
        m_map.reset(m_folder->Load());
        m_state->SetProvinces(m_map->GetProvinces());
        m_state->SetRealmRebuildEnabled(true);
        m_oda = Lord(1, "Oda");
        m_takeda = Lord(2, "Takeda");
        m_hojo = Lord(3, "Hojo");
        m_uesugi = Lord(4, "Uesugi");
        County(1, m_oda);
        County(2, m_takeda);
        County(6, m_hojo);
        County(7, m_uesugi);
        for (CCharacter* lord : Lords()) lord->GetDemesne().UpdateNeighbours();
        Troops(m_oda, 20, 20);
        for (CCharacter* lord : {m_takeda, m_hojo, m_uesugi}) Troops(lord, 4, 4);

        using namespace NDefines;
        NAI::MINIMUM_WAR_MONTHS = 6;
        NAI::STALEMATE_WAR_MONTHS = 24;
        NAI::WAR_TREASURY_MONTHS = 12;
        NAI::INTERACTION_THRESHOLD_FOR_NO = 1;
        NAI::INTERACTION_THRESHOLD_FOR_YES = 10;
        NCharacter::LOW_HONOR = CFixedPoint(25);
        NCharacter::HIGH_HONOR = CFixedPoint(75);
        NCharacter::DEMAND_SEPPUKU_THRESHOLD = CFixedPoint(15);
        for (int kind = 0; kind < COST_KIND_COUNT; ++kind) {
            INTERACTION_COSTS[11][kind] = CFixedPoint();
            INTERACTION_COSTS[12][kind] = CFixedPoint();
        }
        INTERACTION_COSTS[11][COST_HONOR_BASE] = CFixedPoint(5);
        NDiplomacy::ATTACKING_MUCH_BIGGER_HONOR = CFixedPoint();
        NDiplomacy::ATTACKING_BIGGER_HONOR = CFixedPoint();
        NDiplomacy::ATTACKING_SMALLER_HONOR = CFixedPoint();
        NDiplomacy::ATTACKING_MUCH_SMALLER_HONOR = CFixedPoint();

        m_generator.Seed(3);
        SetAIGenerator(&m_generator);
        CAIRecordView::SetReader(&m_records);
        CCharacterInteraction::SetSender(&RecordSent);
        g_sent.reset();
    }
    void TearDown() override {
        g_sent.reset();
        CCharacterInteraction::SetSender(nullptr);
        CAIRecordView::SetReader(CAIRecordView::GetCharacterRecordReader());
        SetAIGenerator(nullptr);
        for (auto& [lord, army] : m_armies) {
            lord->GetDemesne().RemoveUnit(army.get());
        }
        m_armies.clear();
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        NDefines::ResetToInitialValues();
        FamilyTest::TearDown();
    }

    std::vector<CCharacter*> Lords() const { return {m_oda, m_takeda, m_hojo, m_uesugi}; }
    void County(int32_t province, CCharacter* holder) { FamilyTest::County(*m_map, province, holder); }
    // The lord's realm: `regiments` retinue regiments in one army (in place of the one he had), of the
    // realm strength given.
    void Troops(CCharacter* lord, int32_t regiments, int32_t strength) {
        for (auto it = m_armies.begin(); it != m_armies.end(); ++it) {
            if (it->first != lord) continue;
            lord->GetDemesne().RemoveUnit(it->second.get());
            m_armies.erase(it);
            break;
        }
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(100 + m_armies.size())));
        for (int32_t i = 0; i < regiments; ++i) army->AddSubUnit(new CSubUnit());
        lord->GetDemesne().AddUnit(army.get());
        m_armies.emplace_back(lord, std::move(army));
        lord->SetRealmStrength(CFixedPoint(strength));
    }
    // A war of the two lords' clans begun and last fought the months before today.
    CWar* War(CCharacter* attacker, CCharacter* defender, int32_t startedMonthsAgo, int32_t foughtMonthsAgo) {
        CWar* war = AddWar(attacker->GetName() + "-" + defender->GetName(), {attacker->GetClan()},
                           {defender->GetClan()});
        war->LinkRelations();
        CDate started = GetWorldDate();
        started.AddMonths(-startedMonthsAgo);
        CDate fought = GetWorldDate();
        fought.AddMonths(-foughtMonthsAgo);
        war->SetStartDate(started);
        war->SetActionDate(fought);
        RefreshEnemies();
        return war;
    }
    // The two lords make peace, and no truce is left between them for the next case.
    void EndWar(CWar* war, CCharacter* attacker, CCharacter* defender) {
        war->RemoveDefender(defender->GetClan());
        war->RemoveAttacker(attacker->GetClan());
        attacker->GetClan()->GetOrCreateRelationWith(defender->GetClan())->SetTruceDate(CDate());
        defender->GetClan()->GetOrCreateRelationWith(attacker->GetClan())->SetTruceDate(CDate());
        RefreshEnemies();
    }
    // The clans' lists of enemies, which the daily update keeps, after a war began or ended.
    static void RefreshEnemies() {
        for (CLandedTitle* clan : GetTitleDatabase()->GetLandedTitles()) clan->RefreshEnemies();
    }
    // The keyword and recipient of what was sent; "none" when nothing was.
    std::string Sent() const {
        if (!g_sent) return "none";
        const CCharacter* recipient = g_sent->GetRecipient();
        const char* name = recipient == m_takeda   ? "Takeda"
                           : recipient == m_hojo   ? "Hojo"
                           : recipient == m_uesugi ? "Uesugi"
                                                   : "another";
        const char* kind = g_sent->GetType() == TOKEN_OFFER_PEACE_INTERACTION      ? "peace"
                           : g_sent->GetType() == TOKEN_DECLARE_WAR_INTERACTION    ? "war"
                           : g_sent->GetType() == TOKEN_OFFER_ALLIANCE_INTERACTION ? "hostages"
                                                                                   : "other";
        return std::string(kind) + " to " + name;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CAIGenerator m_generator;
    CFixedRecords m_records;
    std::vector<std::pair<CCharacter*, std::unique_ptr<CArmy>>> m_armies;
    CCharacter* m_oda = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_hojo = nullptr;
    CCharacter* m_uesugi = nullptr;
};

TEST_F(CharacterAIInteractionsTest, TheMapMakesTheNeighboursTheSectionsWeigh) {
    EXPECT_TRUE(m_oda->GetDemesne().IsNeighbour(m_takeda));
    EXPECT_FALSE(m_oda->GetDemesne().IsNeighbour(m_uesugi));
    EXPECT_TRUE(m_takeda->GetDemesne().IsNeighbour(m_hojo));
    EXPECT_EQ(m_oda->CalcRealmTroops(), CFixedPoint(20));
}

// Oda, not pressed by his war, seeks peace only for a stalled war he would give up for a better target:
// one no battle touched for STALEMATE_WAR_MONTHS (24 here), half of it against a neighbour and a quarter
// against another once his honour is above LOW_HONOR + 10. His enemy, pressed by him, takes a white peace.
TEST_F(CharacterAIInteractionsTest, ALordGivesUpAStalledWarForABetterTarget) {
    enum ETargets { HOJO_FIRST, ENEMY_FIRST, ENEMY_CLOSE, NO_TARGETS };
    const struct {
        const char* label;
        bool neighbour;  // the enemy is Takeda (a neighbour), else Uesugi
        int32_t honor;
        int32_t stalemate;
        int32_t started, fought;  // months ago
        ETargets targets;
        const char* sent;
    } cases[] = {
        {"neighbour, honourable, stalled 13 of 12", true, 60, 24, 14, 13, HOJO_FIRST, "peace to Takeda"},
        {"neighbour, honourable, stalled 11 of 12", true, 60, 24, 14, 11, HOJO_FIRST, "none"},
        {"other, honourable, stalled 7 of 6", false, 60, 24, 14, 7, HOJO_FIRST, "peace to Uesugi"},
        {"other, honourable, stalled 5 of 6", false, 60, 24, 14, 5, HOJO_FIRST, "none"},
        {"neighbour, low honour, stalled 13 of 24", true, 30, 24, 26, 13, HOJO_FIRST, "none"},
        {"neighbour, low honour, stalled 25 of 24", true, 30, 24, 26, 25, HOJO_FIRST, "peace to Takeda"},
        {"the enemy is the first target", true, 60, 24, 26, 25, ENEMY_FIRST, "none"},
        {"the better target not 100 better", true, 60, 24, 26, 25, ENEMY_CLOSE, "none"},
        {"stalled 5 of 2, but begun 5 months ago", true, 60, 4, 5, 5, HOJO_FIRST, "none"},
        {"stalled 7 of 2, begun 7 months ago", true, 60, 4, 7, 7, HOJO_FIRST, "peace to Takeda"},
        // A lord with no war target gives up a stalled war too (else it lasted for ever).
        {"no targets, stalled 25 of 24", true, 30, 24, 26, 25, NO_TARGETS, "peace to Takeda"},
        {"no targets, stalled 23 of 24", true, 30, 24, 26, 23, NO_TARGETS, "none"},
        {"no targets, stalled 5 of 2, but begun 5 months ago", true, 60, 4, 5, 5, NO_TARGETS, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CCharacter* enemy = c.neighbour ? m_takeda : m_uesugi;
        CWar* war = War(m_oda, enemy, c.started, c.fought);
        NDefines::NAI::STALEMATE_WAR_MONTHS = c.stalemate;
        m_oda->SetHonor(CFixedPoint(c.honor));
        std::vector<CAIRecordView::STitleEntry>& targets = m_records.m_warTargets[m_oda];
        switch (c.targets) {
            case HOJO_FIRST:
                targets = {{m_hojo->GetClan(), 300}, {enemy->GetClan(), 50}};
                break;
            case ENEMY_FIRST:
                targets = {{enemy->GetClan(), 300}, {m_hojo->GetClan(), 50}};
                break;
            case ENEMY_CLOSE:
                targets = {{m_hojo->GetClan(), 300}, {enemy->GetClan(), 250}};
                break;
            case NO_TARGETS:
                targets.clear();
                break;
        }
        ASSERT_EQ(CCharacterAI::GetWarPressure(m_oda), 0);
        g_sent.reset();
        CCharacterAI holder(m_oda);
        EXPECT_EQ(holder.SeekPeace(), std::string(c.sent) != "none");
        EXPECT_EQ(Sent(), c.sent);
        EndWar(war, m_oda, enemy);
    }
}

// How many wars a lord wants, by his personality and his strength per regiment, less those he fights;
// then the war is declared when his strength outweighs the target's and his honour keeps its reserve,
// or, short of honour, on a target at war elsewhere and of low honour. Each refusal records what it
// lacked.
TEST_F(CharacterAIInteractionsTest, ALordDeclaresWarWhenHeWantsOneAndCanAffordIt) {
    enum EWars { NO_WAR, ODA_FIGHTS_UESUGI, TAKEDA_FIGHTS_HOJO };
    const struct {
        const char* label;
        int32_t personality;
        int32_t regiments;  // Oda's strength is 20: 20 is 1.0 a regiment, 26 is 0.77, 37 is 0.54
        int32_t strength;
        EWars wars;
        int32_t honor;
        int32_t takedaHonor;
        const char* sent;
        int32_t strengthShortfall, honorShortfall;  // thousandths
    } cases[] = {
        {"one war wanted, none fought", 4, 20, 20, NO_WAR, 60, 50, "war to Takeda", 0, 0},
        {"personality 3 weakened wants one, fights one", 3, 26, 20, ODA_FIGHTS_UESUGI, 60, 50, "none", 0, 0},
        {"personality 0 weakened wants two, fights one", 0, 26, 20, ODA_FIGHTS_UESUGI, 60, 50,
         "war to Takeda", 0, 0},
        {"too weakened to want any", 4, 37, 20, NO_WAR, 60, 50, "none", 0, 0},
        // 3 against Takeda's 4, who is not at war: short of 1.0.
        {"weaker than the target", 4, 3, 3, NO_WAR, 60, 50, "none", 1000, 0},
        // A reserve of 15 + 10 with at most one vassal: 20 - 5 leaves 10 missing.
        {"short of honour", 4, 20, 20, NO_WAR, 20, 50, "none", 0, 10000},
        {"short of honour, the target at war elsewhere and dishonoured", 4, 20, 20, TAKEDA_FIGHTS_HOJO, 20,
         20, "war to Takeda", 0, 0},
        {"short of honour, the target at war elsewhere but honourable", 4, 20, 20, TAKEDA_FIGHTS_HOJO, 20, 50,
         "none", 0, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Troops(m_oda, c.regiments, c.strength);
        m_oda->GetAIData().SetPersonality(c.personality);
        m_oda->SetHonor(CFixedPoint(c.honor));
        m_takeda->SetHonor(CFixedPoint(c.takedaHonor));
        CWar* war = nullptr;
        if (c.wars == ODA_FIGHTS_UESUGI) war = War(m_oda, m_uesugi, 12, 1);
        if (c.wars == TAKEDA_FIGHTS_HOJO) war = War(m_takeda, m_hojo, 12, 1);
        m_records.m_warTargets[m_oda] = {{m_takeda->GetClan(), 100}};
        g_sent.reset();
        CCharacterAI holder(m_oda);
        EXPECT_EQ(holder.SeekWar(), std::string(c.sent) != "none");
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(holder.GetStrengthShortfall(), c.strengthShortfall);
        EXPECT_EQ(holder.GetHonorShortfall(), c.honorShortfall);
        if (c.wars == ODA_FIGHTS_UESUGI) EndWar(war, m_oda, m_uesugi);
        if (c.wars == TAKEDA_FIGHTS_HOJO) EndWar(war, m_takeda, m_hojo);
    }
}

// A lord seeks a hostage exchange when his war section fell short of strength, or when more than one
// threat looms and the first above 200; he asks the threat he fears most less what he would win from it
// as a war target, of those who would not refuse. Takeda and Hojo, with two neighbours each and no
// hostages, answer yes while they count Oda a threat of 600 and no when not at all.
TEST_F(CharacterAIInteractionsTest, ALordAsksTheThreatHeFearsMostForAnExchangeOfHostages) {
    const struct {
        const char* label;
        int32_t takedaThreat, hojoThreat;  // Oda's threat values of them; 0: not a threat
        int32_t takedaTarget;              // Oda's war target value of Takeda's clan
        int32_t hojoFears;                 // Hojo's threat value of Oda
        int32_t strengthShortfall;
        const char* sent;
    } cases[] = {
        {"one threat alone", 300, 0, 0, 600, 0, "none"},
        {"two threats, the first above 200", 300, 250, 0, 600, 0, "hostages to Takeda"},
        {"the first threat a war target worth 200", 300, 250, 200, 600, 0, "hostages to Hojo"},
        {"the better one would refuse", 300, 250, 200, 0, 0, "hostages to Takeda"},
        {"the first threat not above 200", 200, 150, 0, 600, 0, "none"},
        {"the first threat not above 200, short of strength", 200, 150, 0, 600, 1, "hostages to Takeda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<CAIRecordView::SCharacterEntry>& threats = m_records.m_threats[m_oda];
        threats.clear();
        if (c.takedaThreat) threats.push_back({m_takeda, c.takedaThreat});
        if (c.hojoThreat) threats.push_back({m_hojo, c.hojoThreat});
        m_records.m_warTargets[m_oda].clear();
        if (c.takedaTarget) m_records.m_warTargets[m_oda] = {{m_takeda->GetClan(), c.takedaTarget}};
        m_records.m_threats[m_takeda] = {{m_oda, 600}};
        m_records.m_threats[m_hojo].clear();
        if (c.hojoFears) m_records.m_threats[m_hojo] = {{m_oda, c.hojoFears}};
        g_sent.reset();
        CCharacterAI holder(m_oda);
        holder.SetShortfalls(c.strengthShortfall, 0);
        EXPECT_EQ(holder.SeekAlliance(), std::string(c.sent) != "none");
        EXPECT_EQ(Sent(), c.sent);
    }
}

}  // namespace
