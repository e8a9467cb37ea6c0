// The King's plans: what the court, ninja and plot plans post on their step, the money they ask for,
// the plot join score's refusals; on a small drawn map of two clans at war, the defence plan's merging,
// targets, flight and step interval, the army plan's levies, the strength and wealth plan's reserve; and
// the plans' own saved fields.
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/characters/characterorder.h"
#include "source/characters/claimcommand.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/plotcommands.h"
#include "source/interactions/agent.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplancourt.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanninja.h"
#include "source/interactions/aiplanplot.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/interactions/characterai.h"
#include "source/interactions/hireninjacommand.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/buildingcommands.h"
#include "source/map/buildingdatabase.h"
#include "source/map/map.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/militarytypes.h"
#include "source/military/retinue.h"
#include "source/military/retinuecommands.h"
#include "source/military/retinuemanager.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unitcommands.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"
#include "tests/support/worldfixture.h"

namespace {

const char* const NINJAS =
    "ninja_clan = { name = \"Kage\" ability = 2 stealth = 3 }\n"
    "ninja_mission = { type = idle cost = 0 time = 50 }\n"
    "ninja_mission = { type = assasinate cost = 50 time = 100 }\n"
    "ninja_mission = { type = protect cost = 20 time = 30 }\n"
    "ninja_mission = { type = kidnap cost = 40 time = 100 }\n"
    "ninja_mission = { type = free_hostage cost = 30 time = 100 }\n"
    "ninja_mission = { type = weaken_defenses cost = 20 time = 100 }\n"
    "ninja_mission = { type = undermine_faction cost = 20 time = 100 }\n"
    "ninja_mission = { type = burn_manufactory cost = 20 time = 100 }\n"
    "ninja_mission = { type = undermine_honor cost = 10 time = 100 }\n";

// The claims of victory among the commands posted to the fake's session.
size_t CountClaims(const std::vector<std::unique_ptr<CCommand>>& posted) {
    size_t claims = 0;
    for (const auto& command : posted) {
        if (dynamic_cast<const CClaimCommand*>(command.get())) ++claims;
    }
    return claims;
}

class AIPlansTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_generator.Seed(11);
        SetAIGenerator(&m_generator);
        m_lord = AddCharacter(1, "Lord");
        m_clan = AddClan("e_lord", m_lord);
        m_lord->SetEmployer(m_lord);
        m_lord->SetHost(m_lord);
        m_lord->GetAIData().SetStatic(true);
    }
    void TearDown() override {
        m_king.reset();
        for (const auto& province : m_provinces) m_lord->GetDemesne().RemoveProvince(province.get());
        m_provinces.clear();
        CNinjaClanManager::DestroyInstance();
        CObjectiveDatabase::DestroyInstance();
        SetAIGenerator(nullptr);
        WorldTest::TearDown();
    }
    CAIKing& King() {
        if (!m_king) {
            m_king = std::make_unique<CAIKing>(m_lord);
            m_king->Init();
        }
        return *m_king;
    }
    // The lord's wealth becomes the King's free money (no plan asks for any).
    void Fund(int32_t wealth) {
        m_lord->SetWealth(CFixedPoint(wealth));
        for (CAIPlan* plan : King().GetFundedPlans()) plan->SetRequestedBudget(CFixedPoint());
        King().FundPlans();
        Posted().clear();
    }
    std::vector<std::unique_ptr<CCommand>>& Posted() { return CurrentWorld().GetServices().m_posted; }
    template <class T>
    std::vector<const T*> PostedOf() {
        std::vector<const T*> found;
        for (const auto& command : Posted()) {
            if (const T* typed = dynamic_cast<const T*>(command.get())) found.push_back(typed);
        }
        return found;
    }
    static std::string Text(const CPersistent& command) {
        return WriteText([&](CWriter& writer) { command.WriteFields(writer); });
    }
    void GiveProvinces(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            m_provinces.push_back(std::make_unique<CProvince>(static_cast<int32_t>(m_provinces.size()) + 1));
            m_lord->GetDemesne().AddProvince(m_provinces.back().get());
        }
    }

    CAIGenerator m_generator;
    CCharacter* m_lord = nullptr;
    CLandedTitle* m_clan = nullptr;
    std::unique_ptr<CAIKing> m_king;
    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// ---------------------------------------------------------------------------------------------------------
// Ninja plan

class NinjaPlanTest : public AIPlansTest {
protected:
    void SetUp() override {
        AIPlansTest::SetUp();
        CNinjaClanManager* manager = CNinjaClanManager::CreateInstance();
        manager->ReadDatabase(*TextParser(NINJAS, "ninjas.txt"));
        manager->CreateMissions();
    }
    static CNinjaMission& Record() { return *CNinjaClanManager::GetExisting()->GetMission(0); }
};

TEST_F(NinjaPlanTest, WaitingClanIsHiredWhenTheMoneyIsThereAndAsksForTheBudgetWhenNot) {
    // Clan Kage's base value is 1.2: protect costs 24, the cheapest other mission 12.
    struct SCase {
        bool built;
        int32_t daysSinceFoundOut;  // 0: never
        bool waiting;
        int32_t wealth;
        int32_t hiredMission;  // -1: no hire posted
        int32_t requested;
        int32_t flag;  // -1: no flag posted
    };
    // The cases that need no mission found out come first: the mark is only ever set.
    const SCase cases[] = {
        {false, 0, true, 1000, -1, 0, -1},             // the AI data was never built: nothing at all
        {true, 0, true, 5, -1, -1, -1},                // any mission too dear: its price is asked for
        {true, 0, false, 1000, -1, 0, 1},              // no clan waits but the money would pay for one
        {true, 10, true, 1000, NINJA_PROTECT, 0, -1},  // found out lately: the clan guards him first
        {true, 10, true, 5, -1, 24, -1},               // ... unless he cannot pay; the price is asked for
        {true, 10, false, 1000, -1, 0, 5},             // found out lately and no clan waits: flag 5
    };
    const CDate start = GetWorldDate();
    for (const SCase& c : cases) {
        m_lord->GetAIData().SetStatic(c.built);
        Record().SetEmployer(c.waiting ? m_lord : GetNullCharacter());
        if (c.daysSinceFoundOut) {
            m_state->SetDate(start);
            m_lord->OnNinjaDiscovered();
            m_state->SetDate(CDate(start.GetRaw() + c.daysSinceFoundOut * CDate::HOURS_PER_DAY));
        }
        Fund(c.wealth);
        CAIPlanNinja* plan = King().GetNinjaPlan();
        plan->SetRequestedBudget(CFixedPoint());
        plan->Step();
        const auto hires = PostedOf<CHireNinjaCommand>();
        if (c.hiredMission < 0) {
            EXPECT_TRUE(hires.empty()) << c.daysSinceFoundOut << " " << c.wealth;
        } else {
            ASSERT_EQ(hires.size(), 1u) << c.wealth;
            EXPECT_NE(Text(*hires[0]).find("ninja_mission=" + std::to_string(c.hiredMission)),
                      std::string::npos)
                << Text(*hires[0]);
            EXPECT_LT(King().GetFreeMoney(), CFixedPoint(c.wealth))
                << "the price is paid from the free money";
        }
        if (c.requested >= 0) {
            EXPECT_EQ(plan->GetRequestedBudget(), CFixedPoint(c.requested)) << c.wealth;
        } else {
            EXPECT_GT(plan->GetRequestedBudget(), CFixedPoint(5)) << "a mission's price is asked for";
        }
        const auto flags = PostedOf<CSetAIFlagCommand>();
        if (c.flag < 0) {
            EXPECT_TRUE(flags.empty()) << c.daysSinceFoundOut << " " << c.wealth;
        } else {
            ASSERT_EQ(flags.size(), 1u) << c.daysSinceFoundOut;
            EXPECT_NE(Text(*flags[0]).find("value=" + std::to_string(c.flag)), std::string::npos)
                << Text(*flags[0]);
        }
        m_king.reset();
        Posted().clear();
    }
}

TEST_F(NinjaPlanTest, MissionsWithoutATargetPostNothing) {
    // With no enemy that holds a trade post or cares for a religion there is nobody to send them at.
    Record().SetEmployer(m_lord);
    CAIPlanNinja* plan = King().GetNinjaPlan();
    for (int32_t type : {NINJA_BURN_MANUFACTORY, NINJA_UNDERMINE_FACTION, NINJA_IDLE}) {
        plan->Hire(&Record(), type, nullptr, nullptr);
        EXPECT_TRUE(PostedOf<CHireNinjaCommand>().empty()) << type;
    }
    CCharacter* rival = AddCharacter(2, "Rival");
    AddClan("e_rival", rival);
    plan->Hire(&Record(), NINJA_UNDERMINE_HONOR, rival, nullptr);
    EXPECT_EQ(PostedOf<CHireNinjaCommand>().size(), 1u) << "a character target is enough";
}

// ---------------------------------------------------------------------------------------------------------
// Court plan

TEST_F(AIPlansTest, CourtClaimsVictoryOnlyAboveHalfTheLandAndOnlyOnce) {
    int32_t technology = 0;
    CCharacter* claimant = nullptr;
    CurrentWorld().GetServices().m_context.SetLandProvinceCount(100);
    CurrentWorld().GetServices().m_context.SetClaimSources(&technology, &claimant);
    // The claims go to the session.
    CurrentWorld().GetServices().m_commandSink = true;
    struct SCase {
        int32_t provinces;
        bool alreadyClaimant;
        bool claims;
    };
    for (const SCase& c : {SCase{50, false, false}, SCase{51, false, true}, SCase{60, true, false}}) {
        GiveProvinces(c.provinces - static_cast<int32_t>(m_provinces.size()));
        claimant = c.alreadyClaimant ? m_lord : nullptr;
        CurrentWorld().GetServices().m_posted.clear();
        CAIPlanCourt* court = King().GetCourtPlan();
        court->SetClaimCountdown(1);
        court->Step();
        EXPECT_EQ(CountClaims(CurrentWorld().GetServices().m_posted), c.claims ? 1u : 0u) << c.provinces;
        EXPECT_GE(court->GetClaimCountdown(), 5) << "the next review is 5 to 34 steps away";
        EXPECT_LE(court->GetClaimCountdown(), 34);
    }
    CurrentWorld().GetServices().m_context.SetClaimSources(nullptr, nullptr);
    CurrentWorld().GetServices().m_commandSink = false;
    CurrentWorld().GetServices().m_posted.clear();
}

TEST_F(AIPlansTest, CourtOfficeScoreTurnsAwayCourtiersWhoDoNotLiveAtTheirEmployersCourt) {
    CJobTitle office("job_test", 1);
    CCharacter* courtier = AddCharacter(3, "Courtier");
    courtier->SetEmployer(m_lord);
    courtier->SetHost(m_lord);
    CAIPlanCourt* court = King().GetCourtPlan();
    const int32_t present = court->ScoreForOffice(office, *courtier, {}, true);
    EXPECT_GT(present, 0);
    EXPECT_EQ(court->ScoreForOffice(office, *courtier, {courtier}, true), -1) << "already chosen this step";
    CCharacter* guest = AddCharacter(4, "Guest");
    courtier->SetHost(guest);
    EXPECT_EQ(court->ScoreForOffice(office, *courtier, {}, true), -1);
}

TEST_F(AIPlansTest, CourtFieldsComeBackFromTheSaveAndABadListLeavesThePlanAsItWas) {
    CAIPlanCourt* court = King().GetCourtPlan();
    court->AddReserve(2.5f);
    court->SetClaimCountdown(17);
    const std::vector<int> saved = court->GetSavedFields();
    m_king.reset();
    CAIPlanCourt* fresh = King().GetCourtPlan();
    fresh->RestoreSavedFields(saved);
    EXPECT_EQ(fresh->GetSavedFields(), saved);
    EXPECT_FLOAT_EQ(fresh->GetReserve(), 2.5f);
    std::vector<int> unknownBuilding = saved;
    unknownBuilding[10] = 999;
    fresh->RestoreSavedFields(unknownBuilding);
    EXPECT_EQ(fresh->GetChosenBuilding(), nullptr);
    EXPECT_TRUE(Logged("names building 999"));
    fresh->RestoreSavedFields({1, 2, 3});
    EXPECT_TRUE(Logged("has 3 fields"));
    EXPECT_EQ(fresh->GetClaimCountdown(), 17);
}

// ---------------------------------------------------------------------------------------------------------
// Plot plan and join score

class PlotPlanTest : public AIPlansTest {
protected:
    void SetUp() override {
        AIPlansTest::SetUp();
        CObjectiveDatabase::GetInstance()->Load(
            *TextParser("plot_attack_title = { type = attack_title plot = yes }\n", "objectives.txt"));
        m_target = AddCharacter(2, "Target");
        AddClan("e_target", m_target);
        for (uint32_t id = 10; id < 16; ++id) m_backers.push_back(AddCharacter(id, "Backer"));
    }
    CObjective* OwnPlot() {
        CObjective* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(m_lord, m_target, "plot_attack_title"));
        m_lord->SetAmbition(false, 0, plot);
        return m_lord->GetAmbition();
    }
    CCharacter* m_target = nullptr;
    std::vector<CCharacter*> m_backers;
};

TEST_F(PlotPlanTest, OwnPlotIsAbandonedOnlyWhenItHasLostMoreThanHalfItsBackers) {
    struct SCase {
        int32_t most;
        int32_t now;
        bool leaves;
    };
    for (const SCase& c : {SCase{6, 3, false}, SCase{6, 2, true}, SCase{1, 0, true}, SCase{2, 2, false}}) {
        m_lord->DropAmbitionAndPlots();
        CObjective* plot = OwnPlot();
        ASSERT_NE(plot, nullptr);
        for (int32_t i = 0; i < c.most; ++i)
            plot->AddBacker(m_backers[static_cast<size_t>(i)], CFixedPoint());
        m_king.reset();
        CAIPlanPlot* plan = King().GetPlotPlan();
        plan->ManageOwnPlot();
        EXPECT_EQ(plan->GetMostBackers(), c.most);
        for (int32_t i = c.now; i < c.most; ++i) plot->RemoveBacker(m_backers[static_cast<size_t>(i)]);
        Posted().clear();
        plan->ManageOwnPlot();
        const auto leaves = PostedOf<CLeavePlotCommand>();
        EXPECT_EQ(leaves.size(), c.leaves ? 1u : 0u) << c.most << " -> " << c.now;
        plot->DisbandBackers(false);
    }
}

TEST_F(PlotPlanTest, ThePlotOfAnotherClansManIsExposed) {
    CObjective* plot = new CObjective();
    ASSERT_TRUE(plot->InitAgainst(m_target, m_lord, "plot_attack_title"));
    m_target->SetAmbition(false, 0, plot);
    King().GetPlotPlan()->ReactToPlot(m_target->GetAmbition());
    EXPECT_EQ(PostedOf<CExposePlotCommand>().size(), 1u);
}

TEST_F(PlotPlanTest, JoinScoreGivesItsReasonWhenItRefuses) {
    std::string reasons;
    EXPECT_EQ(JoinPlotScore(m_backers[0], m_lord, false, 1000, &reasons), 0) << "no plot";
    EXPECT_TRUE(reasons.empty());
    OwnPlot();
    m_backers[0]->SetHonor(CFixedPoint(0));
    EXPECT_EQ(JoinPlotScore(m_backers[0], m_lord, false, 1000, &reasons), 0);
    EXPECT_NE(reasons.find("JOIN_PLOT_REASON_HONOR"), std::string::npos) << reasons;
    reasons.clear();
    m_backers[0]->SetHonor(CFixedPoint(100));
    EXPECT_EQ(JoinPlotScore(m_backers[0], m_lord, false, 1000, &reasons), 0);
    EXPECT_NE(reasons.find("JOIN_PLOT_REASON_NOT_MY_TARGET"), std::string::npos) << reasons;
}

TEST_F(PlotPlanTest, SavedRecordsOfPlotsHeNoLongerBacksAreLoggedAndSkipped) {
    CObjective* plot = new CObjective();
    ASSERT_TRUE(plot->InitAgainst(m_target, m_backers[0], "plot_attack_title"));
    m_target->SetAmbition(false, 0, plot);
    m_target->GetAmbition()->AddBacker(m_lord, CFixedPoint());
    CAIPlanPlot* plan = King().GetPlotPlan();
    plan->Step();
    ASSERT_EQ(plan->GetTrackedPlots().size(), 1u);
    const std::vector<int> saved = plan->GetSavedFields();
    m_king.reset();
    CAIPlanPlot* fresh = King().GetPlotPlan();
    fresh->RestoreSavedFields(saved);
    EXPECT_EQ(fresh->GetSavedFields(), saved);
    std::vector<int> unknown = saved;
    unknown[0] = 777;
    fresh->RestoreSavedFields(unknown);
    EXPECT_TRUE(fresh->GetTrackedPlots().empty());
    EXPECT_TRUE(Logged("plot of character 777"));
    m_target->GetAmbition()->DisbandBackers(false);
}

}  // namespace

namespace {

constexpr int32_t kProvinces = 9;

// Provinces 1..7 linked 1-2, 2-3, 3-4, 4-5, 5-6 and 1-7: Oda holds 1, 2, 3 and 7, Takeda 4, 5 and 6;
// their clans are at war unless a test makes peace.
class MilitaryPlansTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        m_folder = std::make_unique<maptest::CMapFolder>("aiplans");
        std::vector<std::string> rows(4, std::string(20, '#'));
        for (int32_t id = 1; id < kProvinces - 1; ++id) rows[1][static_cast<size_t>(2 * id)] = '0' + id;
        m_folder->DrawProvinces(rows, kProvinces);
        m_folder->SetCounts(kProvinces, kProvinces - 1);
        m_map.reset(m_folder->Load());
        SetLogSink(new CLineSink(&m_log));
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 7}}) {
            Link(a, b);
            Link(b, a);
        }
        m_state->SetProvinces(m_map->GetProvinces());
        m_oda = AddCharacter(1, "Oda");
        m_takeda = AddCharacter(2, "Takeda");
        m_odaClan = AddClan("e_oda", m_oda);
        m_takedaClan = AddClan("e_takeda", m_takeda);
        for (int32_t id : {1, 2, 3, 7}) County(id, m_oda);
        for (int32_t id : {4, 5, 6}) County(id, m_takeda);
        m_generator.Seed(11);
        SetAIGenerator(&m_generator);
        CGameState::SetCommandPoster(&MilitaryPlansTest::Post);
        s_posted.clear();
        m_log.clear();
    }
    void TearDown() override {
        m_king.reset();
        CGameState::SetCommandPoster(nullptr);
        s_posted.clear();
        SetAIGenerator(nullptr);
        ClearAgentEventLists();
        for (CProvince* province : m_map->GetProvinces()) {
            while (province && !province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        GameWorldTest::TearDown();
    }

    void Link(int32_t from, int32_t to) {
        CAdjacency record(CAdjacency::TYPE_LAND, to, 0);
        record.m_cost = CFixedPoint(1);
        m_map->GetProvinceTemplate(from)->AddAdjacency(record);
    }
    void County(int32_t province, CCharacter* holder) {
        CLandedTitle* title =
            GetTitleDatabase()->CreateLandedTitle("c_" + std::to_string(province), CLandedTitle::TIER_COUNT);
        P(province)->SetCountyTitle(title);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
    }
    void War() {
        AddWar("war", {m_odaClan}, {m_takedaClan})->LinkRelations();
        m_odaClan->RefreshEnemies();
        m_takedaClan->RefreshEnemies();
    }
    CProvince* P(int32_t id) const { return m_map->GetProvinces()[static_cast<size_t>(id)]; }

    // An army of the owner in the province with `count` regiments of full strength.
    CUnit* Army(CCharacter* owner, int32_t location, int32_t count) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(m_state->TakeNextUnitId())));
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        army->SetLocation(P(location));
        for (int32_t i = 0; i < count; ++i) {
            auto* regiment = new CSubUnit();
            regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(m_state->TakeNextRegimentId())));
            regiment->SetOwner(owner);
            regiment->SetHolder(owner);
            regiment->SetStrength(CFixedPoint(1));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
        }
        army->TakeSnapshot();
        return army;
    }
    // A King of Oda without standing plans and his defence plan of the province (the King's to free).
    CAIPlanDefend* DefencePlan(int32_t province) {
        m_king.reset();
        m_king = std::make_unique<CAIKing>(m_oda);
        m_king->CAgent::Start();
        return AddDefencePlan(*m_king, province);
    }
    // A started King of the character without standing plans.
    static std::unique_ptr<CAIKing> BareKing(CCharacter* character) {
        auto king = std::make_unique<CAIKing>(character);
        king->CAgent::Start();
        return king;
    }
    // A new defence plan of the King's for the province (the King's to free).
    static CAIPlanDefend* AddDefencePlan(CAIKing& king, int32_t province) {
        auto* plan = new CAIPlanDefend(&king, province);
        plan->SetParent(&king);
        plan->Start();
        king.AdoptDefencePlan(plan);
        return plan;
    }
    void KnowProvinces() { m_king->RefreshKnownProvinces(); }
    // A full levy of 4 regiments in every province of the map.
    void FillLevies() {
        for (int32_t id : {1, 2, 3, 4, 5, 6, 7}) {
            CSettlementLevy& levy = P(id)->GetCastle().GetLevy();
            levy.SetMaximum(0, CFixedPoint(4));
            levy.SetCurrent(0, CFixedPoint(4));
            levy.SetFilled(true);
        }
    }
    // The province's county passes from one holder to the other; the day's tables are gathered anew.
    void GiveCounty(int32_t province, CCharacter* from, CCharacter* to) {
        CLandedTitle* county = P(province)->GetCountyTitle();
        from->GetDemesne().RemoveTitle(county);
        county->AssignHolder(to);
        to->GetDemesne().AddTitle(county);
        CAIDayTables::Invalidate();
    }
    template <class T>
    std::vector<const T*> Posted() const {
        std::vector<const T*> found;
        for (const auto& command : s_posted) {
            if (auto* typed = dynamic_cast<const T*>(command.get())) found.push_back(typed);
        }
        return found;
    }

    static void Post(CCommand* command) { s_posted.emplace_back(command); }
    static std::vector<std::unique_ptr<CCommand>> s_posted;

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CAIGenerator m_generator;
    CCharacter* m_oda = nullptr;
    CCharacter* m_takeda = nullptr;
    CLandedTitle* m_odaClan = nullptr;
    CLandedTitle* m_takedaClan = nullptr;
    std::unique_ptr<CAIKing> m_king;
};

std::vector<std::unique_ptr<CCommand>> MilitaryPlansTest::s_posted;

// ---- The defence plan ----

TEST_F(MilitaryPlansTest, TwoArmiesOfThePlanInOneProvinceAreMergedAndTheMergeEndsTheStep) {
    War();
    CAIPlanDefend* plan = DefencePlan(1);
    CUnit* first = Army(m_oda, 1, 2);
    CUnit* second = Army(m_oda, 1, 2);
    plan->OfferUnit(first);
    plan->OfferUnit(second);
    Army(m_takeda, 3, 1);
    KnowProvinces();
    s_posted.clear();
    EXPECT_EQ(plan->Step(), 1);  // at war: every day
    ASSERT_EQ(Posted<CMergeUnitsCommand>().size(), 1u);
    EXPECT_TRUE(Posted<CMoveOrderCommand>().empty());
}

TEST_F(MilitaryPlansTest, TheLeadArmyMarchesOnAWeakerInvaderButNeverOnAStrongerOne) {
    struct SCase {
        const char* name;
        int32_t invaders;
        bool attacked;
    };
    for (const SCase& c : {SCase{"weak", 1, true}, SCase{"strong", 12, false}}) {
        War();
        CAIPlanDefend* plan = DefencePlan(1);
        CUnit* lead = Army(m_oda, 1, 3);
        plan->OfferUnit(lead);
        CUnit* invader = Army(m_takeda, 3, c.invaders);
        KnowProvinces();
        s_posted.clear();
        plan->Step();
        const bool unsuitable = plan->EvaluateProvince(lead, P(3)) == CAIPlanDefend::UNSUITABLE;
        EXPECT_EQ(unsuitable, !c.attacked) << c.name;
        bool toThree = false;
        for (const CMoveOrderCommand* move : Posted<CMoveOrderCommand>())
            toThree = toThree || move->GetProvinceId() == 3;
        EXPECT_EQ(toThree, c.attacked) << c.name;
        EXPECT_EQ(lead->GetAITarget() == 3, c.attacked) << c.name;
        m_king.reset();
        m_state->DeleteUnit(lead);
        m_state->DeleteUnit(invader);
    }
}

TEST_F(MilitaryPlansTest, AStepSearchesTheMapOnceForItsArmyWhateverTheNumberOfCandidates) {
    War();
    CAIPlanDefend* plan = DefencePlan(1);
    CUnit* lead = Army(m_oda, 1, 6);
    plan->OfferUnit(lead);
    // Enemies on the move in three candidates: each asks when the lead army would get there.
    for (auto [at, to] : {std::pair{3, 4}, {4, 5}, {5, 6}}) {
        CUnit* enemy = Army(m_takeda, at, 1);
        CList<int32_t> path;
        path.AddTail(to);
        enemy->SetPath(path, true);
        enemy->SetNextArrivalDate(CDate(GetWorldDate().GetRaw() + 50 * CDate::HOURS_PER_DAY));
    }
    KnowProvinces();
    float fresh = 1000000.0f;
    const int32_t expected = plan->ChooseTarget(lead, fresh);
    const int64_t before = CArrivalDays::GetSearchCount();
    plan->Step();
    EXPECT_EQ(CArrivalDays::GetSearchCount() - before, 1);
    // The answer read from the one search is the answer of searches made afresh.
    EXPECT_NE(expected, 0);
    EXPECT_EQ(lead->GetAITarget(), expected);
}

TEST_F(MilitaryPlansTest, WhatSurroundsAProvinceIsSharedWithinOnePassOfTheKingOnly) {
    War();
    CAIPlanDefend* plan = DefencePlan(1);
    CUnit* lead = Army(m_oda, 1, 3);
    plan->OfferUnit(lead);
    m_king->Update();
    EXPECT_EQ(lead->GetAITarget(), 4);  // the enemy's empty province
    // Stopped there, it finds a strong army in 4 on the next pass, which the pass sees next to province
    // 3 as well: the lead army goes to guard 3, as a plan stepping outside any pass would have it.
    lead->SetAITarget(0);
    Army(m_takeda, 4, 12);
    const float alone = plan->EvaluateProvince(lead, P(3));
    m_king->Update();
    EXPECT_EQ(lead->GetAITarget(), 3);
    EXPECT_EQ(plan->EvaluateProvince(lead, P(3)), alone);
    EXPECT_LT(alone, 90000.0f);
}

// A King of the clan on the rebels' side steps first and sees Oda's army marching on Takeda's 4 as hostile;
// Oda's pass after it, on the same day's tables, reads 4's surroundings as his own side sees them and
// marches on 4. On the next gathering of the tables a strong Takeda army marches on 4: Oda's next pass sees
// it.
TEST_F(MilitaryPlansTest, APassSeesAnotherOwnersProvinceAsItsClanAndSideSeeItOnTheTablesOfTheRun) {
    War();
    CCharacter* kin = AddCharacter(4, "Kin");
    kin->SetClan(m_odaClan);
    kin->SetRebel(true);
    const std::unique_ptr<CAIKing> kinKing = BareKing(kin);
    CAIPlanDefend* kinPlan = AddDefencePlan(*kinKing, 7);
    kinPlan->OfferUnit(Army(kin, 7, 3));
    CAIPlanDefend* plan = DefencePlan(1);
    CUnit* lead = Army(m_oda, 1, 3);
    plan->OfferUnit(lead);
    const auto march = [this](CUnit* army, int32_t to) {
        CList<int32_t> path;
        path.AddTail(to);
        army->SetPath(path, true);
        army->SetNextArrivalDate(CDate(GetWorldDate().GetRaw() + 5 * CDate::HOURS_PER_DAY));
    };
    march(Army(m_oda, 3, 12), 4);
    CAIDayTables::Invalidate();
    // The target a plan stepping outside any pass chooses, against the one the lead is sent to in a pass.
    const auto check = [&](const char* when, bool kinFirst) {
        KnowProvinces();
        float best = 1000000.0f;
        const int32_t fresh = plan->ChooseTarget(lead, best);
        lead->SetAITarget(0);
        if (kinFirst) {
            kinPlan->SetTimer(1);
            kinKing->UpdateDefence();
        }
        plan->SetTimer(1);
        m_king->UpdateDefence();
        EXPECT_EQ(lead->GetAITarget(), fresh == 1 ? 0 : fresh) << when;
        return fresh;
    };
    EXPECT_EQ(check("Oda's own army marching", true), 4);
    march(Army(m_takeda, 5, 12), 4);
    CAIDayTables::Invalidate();
    EXPECT_NE(check("a strong enemy marching", false), 4);
}

// A rebel band stands in 2, next to Oda's 1 and 3: only their owner counts it (its band is no threat next
// to a province of the clan not his own). A King of the clan steps first and sees 1 and 3 without it; Oda's
// pass after his still sees his own provinces threatened and sends the lead from 7 to guard 1.
TEST_F(MilitaryPlansTest, AnOwnersPassSeesHisOwnProvinceAsHeSeesItAfterAClansmansPass) {
    CCharacter* kin = AddCharacter(4, "Kin");
    kin->SetClan(m_odaClan);
    const std::unique_ptr<CAIKing> kinKing = BareKing(kin);
    CAIPlanDefend* kinPlan = AddDefencePlan(*kinKing, 7);
    kinPlan->OfferUnit(Army(kin, 7, 1));
    CCharacter* rebel = AddCharacter(5, "Rebel");
    rebel->SetRebel(true);
    Army(rebel, 2, 12)->SetRebel(true);
    CAIPlanDefend* plan = DefencePlan(7);
    CUnit* lead = Army(m_oda, 7, 3);
    plan->OfferUnit(lead);
    CAIDayTables::Invalidate();
    KnowProvinces();
    float best = 1000000.0f;
    EXPECT_EQ(plan->ChooseTarget(lead, best), 1);
    kinPlan->SetTimer(1);
    kinKing->UpdateDefence();
    plan->SetTimer(1);
    m_king->UpdateDefence();
    EXPECT_EQ(lead->GetAITarget(), 1);
}

// The one search per step answers what a search of its own per candidate answered, whichever province
// is asked first and however far: a costly second road to 6 and a short horizon leave some unreachable.
TEST_F(MilitaryPlansTest, ArrivalDaysAskedInAnyOrderAreThoseOfASearchPerProvince) {
    CAdjacency shortcut(CAdjacency::TYPE_LAND, 6, 0);
    shortcut.m_cost = CFixedPoint(9);
    m_map->GetProvinceTemplate(7)->AddAdjacency(shortcut);
    CAIDayTables::InvalidateMap();
    CUnit* army = Army(m_oda, 1, 2);
    for (int32_t horizon : {CAIPlanDefend::SEARCH_HORIZON, 3}) {
        std::vector<int32_t> alone;
        for (int32_t id = 1; id < kProvinces - 1; ++id) {
            CArrivalDays own;
            own.Search(army, horizon);
            alone.push_back(own.Get(P(id)));
        }
        // Everything is reached in the long horizon, not all in the short one.
        EXPECT_EQ(std::count(alone.begin(), alone.end(), -1) > 0, horizon == 3);
        const std::vector<std::vector<int32_t>> orders = {
            {6, 5, 4, 3, 2, 1, 7}, {1, 2, 3, 4, 5, 6, 7}, {7, 3, 6, 1, 5, 2, 4}};
        for (const std::vector<int32_t>& order : orders) {
            CArrivalDays shared;
            shared.Search(army, horizon);
            for (int32_t id : order) {
                EXPECT_EQ(shared.Get(P(id)), alone[static_cast<size_t>(id - 1)])
                    << "province " << id << ", horizon " << horizon << ", first asked " << order.front();
            }
            // Asking only whether the army comes later than some day settles no more than that day,
            // and the full answers read afterwards are unchanged.
            CArrivalDays bounded;
            bounded.Search(army, horizon);
            for (int32_t days : {0, 2, 1, 5, 100000}) {
                for (int32_t id : order) {
                    const int32_t reach = alone[static_cast<size_t>(id - 1)];
                    EXPECT_EQ(bounded.ArrivesAfter(P(id), days), reach < 0 ? 100000 > days : reach > days)
                        << "province " << id << ", " << days << " days, horizon " << horizon;
                }
            }
            for (int32_t id : order) EXPECT_EQ(bounded.Get(P(id)), alone[static_cast<size_t>(id - 1)]);
        }
    }
}

// The AI's tables are gathered once for the day: an owner changed within the day shows after they are
// dropped (as each run of the AI queue does) or on the next day.
TEST_F(MilitaryPlansTest, TheDayTablesFollowOwnersByTheDay) {
    CAIDayTables::InvalidateMap();
    auto ids = [](const std::vector<CProvince*>& provinces) {
        std::vector<int32_t> out;
        for (const CProvince* province : provinces) out.push_back(province->GetId());
        return out;
    };
    const CAIDayTables& tables = CAIDayTables::Current();
    EXPECT_EQ(ids(tables.GetClanProvinces(m_odaClan)), (std::vector<int32_t>{1, 2, 3, 7}));
    EXPECT_EQ(tables.GetOwnerClan(P(4)), m_takedaClan);
    EXPECT_EQ(tables.GetOwner(P(4)), m_takeda);
    EXPECT_EQ(tables.GetOwner(nullptr), nullptr);
    std::vector<int32_t> around;
    for (const SAINeighbour& neighbour : tables.GetLandNeighbours(P(1)))
        around.push_back(neighbour.m_province->GetId());
    EXPECT_EQ(around, (std::vector<int32_t>{2, 7}));

    const int64_t builds = CAIDayTables::GetBuildCount();
    P(3)->GetCountyTitle()->AssignHolder(m_takeda);
    EXPECT_EQ(ids(CAIDayTables::Current().GetClanProvinces(m_odaClan)), (std::vector<int32_t>{1, 2, 3, 7}));
    EXPECT_EQ(CAIDayTables::GetBuildCount(), builds);
    EXPECT_EQ(CAIDayTables::Current().GetOwner(P(3)), m_oda);  // the owner of the run, until it ends
    CAIDayTables::Invalidate();
    EXPECT_EQ(CAIDayTables::Current().GetOwner(P(3)), m_takeda);
    EXPECT_EQ(ids(CAIDayTables::Current().GetClanProvinces(m_odaClan)), (std::vector<int32_t>{1, 2, 7}));
    EXPECT_EQ(ids(CAIDayTables::Current().GetClanProvinces(m_takedaClan)),
              (std::vector<int32_t>{3, 4, 5, 6}));

    P(2)->GetCountyTitle()->AssignHolder(m_takeda);
    m_state->SetDate(CDate(GetWorldDate().GetRaw() + CDate::HOURS_PER_DAY));
    EXPECT_EQ(ids(CAIDayTables::Current().GetClanProvinces(m_odaClan)), (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(CAIDayTables::Current().GetOwnerClan(P(2)), m_takedaClan);
}

// A world installed where the last one stood, at its very address and on the same day, is gathered anew:
// the tables never answer with the owners (or the provinces) of a world that has gone.
TEST_F(MilitaryPlansTest, TheDayTablesOfAWorldInstalledAtTheAddressOfTheLastAreItsOwn) {
    alignas(CTestWorldServices) unsigned char storage[sizeof(CTestWorldServices)];
    CTestWorldServices* first = new (storage) CTestWorldServices();
    EXPECT_EQ(CAIDayTables::Current().GetOwner(P(3)), m_oda);
    first->~CTestWorldServices();
    P(3)->GetCountyTitle()->AssignHolder(m_takeda);
    CTestWorldServices* second = new (storage) CTestWorldServices();
    ASSERT_EQ(static_cast<CWorldLists*>(second), static_cast<CWorldLists*>(first));
    EXPECT_EQ(CAIDayTables::Current().GetOwner(P(3)), m_takeda);
    second->~CTestWorldServices();
}

TEST_F(MilitaryPlansTest, ALeadArmyFleesAMuchStrongerArmyMarchingOnItsProvince) {
    War();
    CAIPlanDefend* plan = DefencePlan(1);
    CUnit* lead = Army(m_oda, 1, 2);
    plan->OfferUnit(lead);
    CUnit* attacker = Army(m_takeda, 2, 12);
    CList<int32_t> path;
    path.AddTail(1);
    attacker->SetPath(path, true);
    attacker->SetNextArrivalDate(CDate(GetWorldDate().GetRaw() + 30 * CDate::HOURS_PER_DAY));
    KnowProvinces();
    s_posted.clear();
    EXPECT_TRUE(plan->Evade(lead));
    EXPECT_TRUE(plan->IsEvading());
    ASSERT_EQ(Posted<CMoveOrderCommand>().size(), 1u);
    EXPECT_EQ(Posted<CMoveOrderCommand>()[0]->GetProvinceId(), 7);

    // The same army standing still threatens nothing.
    CAIPlanDefend* calm = DefencePlan(1);
    attacker->SetPath(CList<int32_t>(), true);
    CUnit* other = Army(m_oda, 1, 2);
    calm->OfferUnit(other);
    EXPECT_FALSE(calm->Evade(other));
}

TEST_F(MilitaryPlansTest, ThePlanStepsEveryDayAtWarAndEveryTwoToFourDaysAtPeace) {
    CAIPlanDefend* plan = DefencePlan(1);
    plan->OfferUnit(Army(m_oda, 1, 1));
    for (int i = 0; i < 20; ++i) {
        const int32_t days = plan->Step();
        EXPECT_GE(days, 2);
        EXPECT_LE(days, 4);
    }
    War();
    EXPECT_EQ(plan->Step(), 1);
}

TEST_F(MilitaryPlansTest, PlansKeepTheirOwnFieldsAndRefuseUnreadableOnes) {
    CAIPlanDefend* plan = DefencePlan(1);
    plan->RestoreSavedFields({1});
    EXPECT_TRUE(plan->IsEvading());
    EXPECT_EQ(plan->GetSavedFields(), std::vector<int>{1});
    plan->RestoreSavedFields({7});
    EXPECT_TRUE(plan->IsEvading());
    EXPECT_TRUE(Logged("unreadable"));

    CAIPlanReligion religion(m_king.get());
    religion.RestoreSavedFields({1, 1});
    EXPECT_EQ(religion.GetChosenReligion(), 1);
    EXPECT_TRUE(religion.IsDecided());
    religion.RestoreSavedFields({-1, 0});
    EXPECT_EQ(religion.GetChosenReligion(), 1);
}

TEST_F(MilitaryPlansTest, ReligionIndicesFromDrawsAreNeverNegative) {
    for (uint32_t draw : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
        EXPECT_GE(DrawIndex(draw, 3), 0) << draw;
        EXPECT_LT(DrawIndex(draw, 3), 3) << draw;
    }
}

// ---- The religion plan's temples ----

// The temples of the three religions; the church only in western provinces.
const char* const TEMPLES =
    "temple = {\n"
    "  shinto_shrine = { faction = shinto build_cost = 70 build_time = 200 }\n"
    "  buddhist_temple = { faction = buddhist build_cost = 70 build_time = 200 }\n"
    "  christian_church = { faction = christian build_cost = 90 build_time = 240 technology = 1 }\n"
    "}\n";

class ReligionTemplesTest : public MilitaryPlansTest {
protected:
    void SetUp() override {
        MilitaryPlansTest::SetUp();
        CBuildingDatabase::GetInstance()->Read(*TextParser(TEMPLES));
        // The building orders posted are noted and dropped.
        CGameState::SetCommandPoster([](CCommand* command) {
            if (const auto* order = dynamic_cast<const CConstructBuildingCommand*>(command))
                s_built.push_back({order->GetBuilding()->GetKey(), order->GetProvinceId()});
            delete command;
        });
        s_built.clear();
        m_king = std::make_unique<CAIKing>(m_oda);
        m_plan = std::make_unique<CAIPlanReligion>(m_king.get());
    }
    void TearDown() override {
        m_plan.reset();
        CGameState::SetCommandPoster(nullptr);
        s_built.clear();
        CBuildingDatabase::DestroyInstance();
        MilitaryPlansTest::TearDown();
    }
    static CBuilding* Temple(const std::string& key) {
        return CBuildingDatabase::GetInstance()->FindBuilding(key);
    }
    // The King's free money becomes the amount, and Oda's treasury holds it.
    void GiveKing(int32_t money) {
        m_king->SpendFreeMoney(m_king->GetFreeMoney() - CFixedPoint(money));
        m_oda->SetWealth(CFixedPoint(money));
    }
    void Choose(int32_t religion) { m_plan->RestoreSavedFields({religion, 1}); }

    static std::vector<std::pair<std::string, int32_t>> s_built;
    std::unique_ptr<CAIPlanReligion> m_plan;
};

std::vector<std::pair<std::string, int32_t>> ReligionTemplesTest::s_built;

TEST_F(ReligionTemplesTest, TheTempleGoesToTheBestFreeProvinceAndTheKingPaysWhatTheGrantLeaves) {
    // Oda's provinces 1, 2, 3 and 7: 7 has one neighbour, of his clan (1 - 2 + 110); 1 and 2 have two of his
    // clan (2 - 4 + 110); 3 borders Takeda (1 - 4 + 110).
    GiveKing(100);
    m_plan->SetGrantedBudget(CFixedPoint(20));
    Choose(1);
    m_plan->FundBuilding();
    ASSERT_EQ(s_built.size(), 1u);
    EXPECT_EQ(s_built[0], (std::pair<std::string, int32_t>{"shinto_shrine", 7}));
    // 70 paid: 20 of the grant, 50 of the free money; with no income nothing is asked for.
    EXPECT_EQ(m_king->GetFreeMoney(), CFixedPoint(50));
    EXPECT_EQ(m_plan->GetGrantedBudget(), CFixedPoint());
    EXPECT_EQ(m_plan->GetRequestedBudget(), CFixedPoint());

    // A province with a temple of any religion has no room; the first of equals wins.
    P(7)->GetCastle().AddBuilding(Temple("buddhist_temple"), false, false);
    s_built.clear();
    GiveKing(100);
    m_plan->FundBuilding();
    ASSERT_EQ(s_built.size(), 1u);
    EXPECT_EQ(s_built[0].second, 1);
}

// The budget is a share of what the treasury held when the King last handed money out; the order is paid
// from the treasury as it is now.
TEST_F(ReligionTemplesTest, TheReligionAndCourtPlansBuildOnlyWhatTheTreasuryHoldsWhateverTheBudget) {
    struct SCase {
        int32_t wealth;
        bool built;
    };
    const SCase cases[] = {{70, true}, {69, false}, {0, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.wealth);
        // The religion plan's shrine: 70 of a budget of 100.
        s_built.clear();
        GiveKing(100);
        m_oda->SetWealth(CFixedPoint(c.wealth));
        Choose(1);
        m_plan->FundBuilding();
        EXPECT_EQ(s_built.size(), c.built ? 1u : 0u);
        // Refused, it costs the budget nothing.
        EXPECT_EQ(m_king->GetFreeMoney(), CFixedPoint(c.built ? 30 : 100));

        // The court plan's chosen building (the same shrine, index 1) where a trade post has room.
        s_built.clear();
        GiveKing(100);
        m_oda->SetWealth(CFixedPoint(c.wealth));
        for (int32_t id : {1, 2, 3, 7}) P(id)->GetCastle().SetTradePostSlots(1);
        CAIPlanCourt court(m_king.get());
        court.RestoreSavedFields({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
        ASSERT_EQ(court.GetChosenBuilding(), Temple("shinto_shrine"));
        court.OrderBuilding();
        EXPECT_EQ(s_built.size(), c.built ? 1u : 0u);
        EXPECT_EQ(m_king->GetFreeMoney(), CFixedPoint(c.built ? 30 : 100));
    }
}

TEST_F(ReligionTemplesTest, ATempleTooDearIsOnlyAskedForWhenItCostsLessThanTwoYearsOfIncome) {
    GiveKing(60);
    Choose(0);
    m_oda->SetEstimatedYearlyIncome(CFixedPoint(36));
    m_plan->FundBuilding();
    EXPECT_TRUE(s_built.empty());
    EXPECT_EQ(m_king->GetFreeMoney(), CFixedPoint(60));
    EXPECT_EQ(m_plan->GetRequestedBudget(), CFixedPoint(70));
    // Two years of income at or below the cost: nothing asked.
    m_plan->SetRequestedBudget(CFixedPoint());
    m_oda->SetEstimatedYearlyIncome(CFixedPoint(35));
    m_plan->FundBuilding();
    EXPECT_EQ(m_plan->GetRequestedBudget(), CFixedPoint());
}

TEST_F(ReligionTemplesTest, WithoutAChoiceTheTempleIsOfAnotherReligionThanTheRealmsMostCommonOne) {
    // Provinces 1 and 2 are shinto: every draw gives a buddhist temple or the church.
    P(1)->GetCastle().AddBuilding(Temple("shinto_shrine"), true, false);
    P(2)->GetCastle().AddBuilding(Temple("shinto_shrine"), true, false);
    Choose(CAIPlanReligion::NO_RELIGION);
    // The temples built over ten seeds, by key; every church is in province 3.
    const auto buildOverSeeds = [this]() {
        std::map<std::string, int32_t> counts;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            m_generator.Seed(seed);
            GiveKing(1000);
            s_built.clear();
            m_plan->FundBuilding();
            for (const auto& built : s_built) {
                ++counts[built.first];
                if (built.first == "christian_church") {
                    EXPECT_EQ(built.second, 3);
                }
            }
        }
        return counts;
    };
    // No western province: the church finds no place, so only buddhist temples are built.
    std::map<std::string, int32_t> built = buildOverSeeds();
    EXPECT_GT(built["buddhist_temple"], 0);
    EXPECT_EQ(built.count("christian_church"), 0u);
    EXPECT_EQ(built.count("shinto_shrine"), 0u);
    // A western province takes the church.
    P(3)->SetWesternFlag(true);
    built = buildOverSeeds();
    EXPECT_GT(built["christian_church"], 0);
    EXPECT_EQ(built.count("shinto_shrine"), 0u);
}

TEST_F(MilitaryPlansTest, TheKnownProvincesAreListedOnceAndALookUpAgreesWithTheListAfterEveryRefresh) {
    War();
    DefencePlan(1);
    const auto check = [this](const char* when) {
        const std::vector<CProvince*>& known = m_king->GetKnownProvinces();
        for (int32_t id = 0; id < kProvinces; ++id) {
            const CProvince* province = P(id);
            const auto count = std::count(known.begin(), known.end(), province);
            EXPECT_LE(count, 1) << when << ": province " << id;
            EXPECT_EQ(m_king->IsKnownProvince(province), count == 1) << when << ": province " << id;
        }
    };
    KnowProvinces();
    check("at war");
    EXPECT_TRUE(m_king->IsKnownProvince(P(1)));
    // A province of the same id that is not the map's is not known; nor is nothing.
    const CProvince stranger(1);
    EXPECT_FALSE(m_king->IsKnownProvince(&stranger));
    EXPECT_FALSE(m_king->IsKnownProvince(nullptr));
    // 7 leaves both clans: the next refresh forgets it.
    GiveCounty(7, m_oda, AddCharacter(4, "Ronin"));
    KnowProvinces();
    check("7 given away");
    EXPECT_FALSE(m_king->IsKnownProvince(P(7)));
    // Without defence plans the step forgets them all.
    m_king->DropDefencePlans();
    m_king->UpdateDefence();
    EXPECT_TRUE(m_king->GetKnownProvinces().empty());
    check("no defence plans");
}

// The Kings of one clan and side, with defence plans or without, know the same provinces on one day's
// tables: a clansman who looks first, of the other side or without defence plans, leaves Oda knowing what
// a look of his own on fresh tables finds (at peace the rebel clansman borders Oda's own land, a hostile
// border; at war one with defence plans knows only the Takeda provinces next to the clan's).
TEST_F(MilitaryPlansTest, AClansmanLookingFirstLeavesAKingTheKnownProvincesOfHisOwnLook) {
    struct SCase {
        const char* name;
        bool war;
        bool kinRebel;
        bool kinPlans;
    };
    CCharacter* kin = AddCharacter(4, "Kin");
    kin->SetClan(m_odaClan);
    DefencePlan(1);
    for (const SCase& c :
         {SCase{"rebel at peace", false, true, true}, SCase{"rebel at war", true, true, true},
          SCase{"without plans at war", true, false, false}, SCase{"alike at war", true, false, true}}) {
        if (c.war && m_odaClan->GetRelationTable()->GetEnemies().empty()) War();
        kin->SetRebel(c.kinRebel);
        const std::unique_ptr<CAIKing> kinKing = BareKing(kin);
        if (c.kinPlans) AddDefencePlan(*kinKing, 7);
        CAIDayTables::Invalidate();
        KnowProvinces();
        const std::vector<CProvince*> fresh = m_king->GetKnownProvinces();
        const bool hostile = m_king->HasHostileBorder();
        CAIDayTables::Invalidate();
        kinKing->RefreshKnownProvinces();
        KnowProvinces();
        EXPECT_EQ(m_king->GetKnownProvinces(), fresh) << c.name;
        EXPECT_EQ(m_king->HasHostileBorder(), hostile) << c.name;
        if (!c.kinRebel && c.kinPlans) {
            EXPECT_EQ(kinKing->GetKnownProvinces(), fresh) << c.name;
        }
    }
}

TEST_F(MilitaryPlansTest, TheDefenceStepGathersTheKnownProvincesOnlyOnTheDaysADefencePlanSteps) {
    War();
    CAIPlanDefend* plan = DefencePlan(1);
    KnowProvinces();
    ASSERT_TRUE(m_king->IsKnownProvince(P(7)));
    // 7 leaves both clans while the plan waits: the lists stay as they were, nothing reads them today.
    GiveCounty(7, m_oda, AddCharacter(4, "Ronin"));
    plan->SetTimer(3);
    m_king->UpdateDefence();
    EXPECT_EQ(plan->GetTimer(), 2);
    EXPECT_TRUE(m_king->IsKnownProvince(P(7)));
    // An inactive plan never steps, whatever its timer.
    plan->SetTimer(1);
    plan->Fail();
    ASSERT_FALSE(plan->IsActive());
    EXPECT_FALSE(m_king->IsDefencePlanDue());
    // The day a plan steps, its step reads the provinces as they stand.
    CAIPlanDefend* second = DefencePlan(1);
    GiveCounty(6, m_oda, AddCharacter(5, "Ronin2"));
    second->SetTimer(2);
    EXPECT_FALSE(m_king->IsDefencePlanDue());
    second->SetTimer(1);
    EXPECT_TRUE(m_king->IsDefencePlanDue());
    m_king->UpdateDefence();
    EXPECT_FALSE(m_king->IsKnownProvince(P(7)));
    EXPECT_FALSE(m_king->IsKnownProvince(P(6)));
    EXPECT_TRUE(m_king->IsKnownProvince(P(1)));
}

// The queue runs a holder's defence on its calling thread only when a defence plan steps in it (else with
// the King's slice, as the holder's own); the part that reads the world alone (the known provinces) runs
// before, with the King's slice, every day afresh.
TEST_F(MilitaryPlansTest, AHoldersDefenceRunsAloneOnlyWhenAPlanStepsAndKnowsTheProvincesOfItsDay) {
    War();
    m_oda->SetPlayable(true);
    CCharacterAI holder(m_oda);
    CAIKing* king = holder.GetKing();
    ASSERT_NE(king, nullptr);
    ASSERT_FALSE(CAIKing::IsDefenceRebuildDay());
    king->DropDefencePlans();
    auto* plan = new CAIPlanDefend(king, 1);
    plan->SetParent(king);
    plan->Start();
    king->AdoptDefencePlan(plan);
    // One day's King slice and defence slice; whether the defence ran alone, and the province 7 was
    // known while it ran.
    const auto day = [&](int32_t timer) {
        plan->SetTimer(timer);
        EXPECT_TRUE(holder.UpdateSlice());
        while (holder.GetNextSlice() == CCharacterAI::SLICE_KING_PLANS) EXPECT_TRUE(holder.UpdateSlice());
        EXPECT_EQ(holder.GetNextSlice(), CCharacterAI::SLICE_KING_DEFENCE);
        const bool alone = holder.IsSharedDefenceNext();
        // A defence in which no plan steps is the holder's own business: it may run with his King's slice.
        EXPECT_EQ(holder.IsNextSliceOwn(), !alone);
        EXPECT_TRUE(holder.UpdateSlice());
        EXPECT_EQ(holder.GetNextSlice(), CCharacterAI::SLICE_DECISION);
        EXPECT_FALSE(holder.IsSharedDefenceNext());
        const bool known = king->IsKnownProvince(P(7));
        while (holder.UpdateSlice()) {
        }
        return std::pair{alone, known};
    };
    EXPECT_EQ(day(3), std::pair(false, false));
    EXPECT_EQ(plan->GetTimer(), 2);
    EXPECT_EQ(day(1), std::pair(true, true));
    // 7 leaves both clans: the next day a plan steps knows it no more; a day none steps leaves the list.
    GiveCounty(7, m_oda, AddCharacter(4, "Ronin"));
    EXPECT_EQ(day(3), std::pair(false, true));
    EXPECT_EQ(day(1), std::pair(true, false));
}

// The defence points after the seat come greedily, each the province of the best score: its need and
// borders, and the farther its nearest chosen point lies (up to 500), the more. Each new point makes the
// provinces near it less wanted: with no foreign border in the way, 7 (far from the seat) comes before 2
// and 3, and once 3 (on the Takeda border) is chosen, 2 between 1 and 3 comes last. With 4 and 5 his too, 5
// on the border comes first, and then 3 and 7, whose nearest points lie as far, before 4 next to 5 (7,
// far from the seat, would come before 3 if 5 did not count). Troops for fewer provinces stop the
// choice early.
TEST_F(MilitaryPlansTest, EachDefencePointMakesTheProvincesNearItLessWanted) {
    m_king = std::make_unique<CAIKing>(m_oda);
    std::vector<int32_t> wanted;
    m_king->ChooseDefencePoints(wanted, 100000);
    EXPECT_EQ(wanted, (std::vector<int32_t>{1, 3, 7, 2}));
    GiveCounty(4, m_takeda, m_oda);
    GiveCounty(5, m_takeda, m_oda);
    m_king->ChooseDefencePoints(wanted, 100000);
    EXPECT_EQ(wanted, (std::vector<int32_t>{1, 5, 3, 7, 2, 4}));
    // Troops for the seat and 5 and one regiment more: 3 is chosen with them, and the choice ends.
    const int32_t troops = GetDefenceNeed(P(1)).ToInt() + GetDefenceNeed(P(5)).ToInt() + 1;
    m_king->ChooseDefencePoints(wanted, troops);
    EXPECT_EQ(wanted, (std::vector<int32_t>{1, 5, 3}));
}

// ---- The army plan ----

TEST_F(MilitaryPlansTest, ARichClanLeaderAtWarRaisesHisLeviesAndABrokeOneSendsThemHome) {
    // Takeda's levies (12) call for twice as many as Oda's 16.
    FillLevies();
    War();
    m_oda->GetAIData().SetStatic(true);
    m_oda->SetWealth(CFixedPoint(500));
    m_oda->SetEstimatedMonthlyIncome(CFixedPoint(20));
    m_king = std::make_unique<CAIKing>(m_oda);
    CAIPlanArmy plan(m_king.get());
    plan.SetParent(m_king.get());
    plan.Start();
    plan.OnTimer();
    EXPECT_TRUE(plan.IsRich());
    EXPECT_GE(plan.GetLevyAim(), 15);
    EXPECT_FALSE(Posted<CRaiseAllLeviesCommand>().empty());

    // Broke: everything raised goes home.
    ASSERT_NE(P(1)->GetCastle().RaiseLevy(), nullptr);
    s_posted.clear();
    m_oda->SetWealth(CFixedPoint(-100));
    plan.OnTimer();
    EXPECT_TRUE(plan.IsBroke());
    EXPECT_EQ(plan.GetLevyAim(), -1);
    EXPECT_TRUE(Posted<CRaiseAllLeviesCommand>().empty());
    ASSERT_EQ(Posted<CDisbandLevyCommand>().size(), 1u);
    EXPECT_EQ(Posted<CDisbandLevyCommand>()[0]->GetProvinceIds(), std::vector<int32_t>{1});
}

TEST_F(MilitaryPlansTest, ALevySumCountsHisOwnProvincesAndALeaderHisClansWithOrWithoutAClan) {
    FillLevies();
    // Hojo, of Oda's clan, holds 7; a clanless ronin holds 6.
    CCharacter* hojo = AddCharacter(3, "Hojo");
    hojo->SetClan(m_odaClan);
    hojo->SetPlayable(true);
    CCharacter* ronin = AddCharacter(4, "Ronin");
    ronin->SetPlayable(true);
    GiveCounty(7, m_oda, hojo);
    GiveCounty(6, m_takeda, ronin);
    ASSERT_TRUE(m_oda->IsClanLeader());
    ASSERT_FALSE(hojo->IsClanLeader());
    ASSERT_FALSE(ronin->GetClan()->IsValid());
    struct SCase {
        const char* name;
        const CCharacter* character;
        bool halfVassals;
        int32_t sum;
    } cases[] = {
        {"leader: his three and his clansman's", m_oda, false, 16},
        {"leader, the clansman's at half", m_oda, true, 14},
        {"a clansman: his own only", hojo, false, 4},
        {"another clan's leader", m_takeda, false, 8},
        {"clanless: his own", ronin, false, 4},
        {"nobody", nullptr, false, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CAIPlanArmy::GetLevySum(c.character, c.halfVassals), c.sum) << c.name;
}

// ---- Recruiting retinue ----

// The recruit orders the army plan gave: character, band index, cavalry, infantry, arquebus.
struct SRecruitOrder {
    const CCharacter* m_character;
    int32_t m_band, m_cavalry, m_infantry, m_arquebus;
};
std::vector<SRecruitOrder> g_recruitOrders;

TEST_F(MilitaryPlansTest, ARichLordHiresTheLargestBandInHisLandThatFitsElseQueuesARegiment) {
    // The recruit orders posted are noted and dropped.
    CGameState::SetCommandPoster([](CCommand* command) {
        if (const auto* order = dynamic_cast<const CRecruitCommand*>(command)) {
            g_recruitOrders.push_back({ResolveCharacterRef(order->GetCharacter()), order->GetRetinue(),
                                       order->GetCavalry(), order->GetInfantry(), order->GetArquebus()});
        }
        delete command;
    });
    struct SBand {
        int32_t province, infantry, cavalry;
    };
    struct SCase {
        const char* name;
        std::vector<SBand> bands;
        int32_t forceLimit;
        int32_t budget;  // granted to the plan; the King has no free money
        bool pending;    // a recruitment of his waits already
        int32_t band;    // the band index hired, -1 for a regiment queued, -2 for nothing
    } cases[] = {
        // Takeda's land (4) is abroad; the band of 6 does not fit under a limit of 5.
        {"largest band at home that fits", {{4, 4, 0}, {2, 1, 1}, {1, 2, 1}, {3, 5, 1}}, 5, 100, false, 2},
        {"equal bands: the first", {{1, 2, 0}, {2, 1, 1}}, 5, 100, false, 0},
        {"no band at home: a regiment", {{4, 3, 0}, {5, 1, 1}}, 5, 100, false, -1},
        {"bands too dear: a regiment", {{1, 3, 2}}, 5, 10, false, -1},
        {"nothing to pay with", {{1, 2, 0}}, 5, 0, false, -2},
        {"a recruitment pending", {{1, 2, 0}}, 5, 100, true, -2},
        {"at the force limit", {{1, 2, 0}}, 0, 100, false, -2},
    };
    CRetinueManager& manager = m_state->GetRetinueManager();
    uint32_t nextRonin = 100;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager.Clear();
        g_recruitOrders.clear();
        for (const SBand& band : c.bands) {
            CCharacter* ronin = AddCharacter(nextRonin++, "Ronin");
            manager.AddRetinue(ronin, P(band.province), band.infantry, band.cavalry, 0, nullptr);
        }
        if (c.pending) manager.QueueRegiment(REGIMENT_INFANTRY, m_oda);
        m_oda->GetAIData().SetStatic(true);
        m_oda->SetWealth(CFixedPoint(200));
        m_oda->SetEstimatedMonthlyIncome(CFixedPoint(20));
        const_cast<CModifier&>(m_oda->GetModifierTotal())
            .SetValue(MODIFIER_FORCE_LIMIT, CFixedPoint(c.forceLimit));
        m_king = std::make_unique<CAIKing>(m_oda);
        CAIPlanArmy plan(m_king.get());
        plan.SetParent(m_king.get());
        plan.Start();
        plan.SetGrantedBudget(CFixedPoint(c.budget));
        plan.OnTimer();
        ASSERT_TRUE(plan.IsRich());
        if (c.band == -2) {
            EXPECT_TRUE(g_recruitOrders.empty());
            continue;
        }
        ASSERT_EQ(g_recruitOrders.size(), 1u);
        const SRecruitOrder& order = g_recruitOrders[0];
        EXPECT_EQ(order.m_character, m_oda);
        EXPECT_EQ(order.m_band, c.band);
        // A regiment queued is infantry while he has no foot to balance with horse.
        EXPECT_EQ(order.m_infantry, c.band == -1 ? 1 : 0);
        EXPECT_EQ(order.m_cavalry + order.m_arquebus, 0);
        // The price comes out of the plan's budget.
        EXPECT_EQ(plan.GetGrantedBudget(), CFixedPoint());
    }
    manager.Clear();
    CGameState::SetCommandPoster(nullptr);
}

// ---- The strength and wealth plan ----

TEST_F(MilitaryPlansTest, TheReserveIsTheFullUpkeepAtWarHalfAtPeaceAndNothingForAnOrdinaryMember) {
    for (int32_t id : {1, 2, 3, 7}) {
        CSettlementLevy& levy = P(id)->GetCastle().GetLevy();
        levy.SetMaximum(0, CFixedPoint(6));
        levy.SetCurrent(0, CFixedPoint(6));
        levy.SetFilled(true);
    }
    m_king = std::make_unique<CAIKing>(m_oda);
    const CFixedPoint cost = CalcArmyUpkeep(m_oda, false);
    ASSERT_GT(cost, CFixedPoint());
    CAIPlanStrengthWealth plan(m_king.get());
    plan.ComputeReserve();
    EXPECT_EQ(plan.GetRequestedBudget().GetRaw(), cost.GetRaw() / 2);
    War();
    plan.ComputeReserve();
    EXPECT_EQ(plan.GetRequestedBudget(), cost);

    CCharacter* member = AddCharacter(3, "Shibata");
    member->SetClan(m_odaClan);
    CAIKing memberKing(member);
    CAIPlanStrengthWealth own(&memberKing);
    own.SetRequestedBudget(CFixedPoint(5));
    own.ComputeReserve();
    EXPECT_EQ(own.GetRequestedBudget(), CFixedPoint());
}

}  // namespace
