// The military plans of the AI on a small drawn map of two clans at war: the defence plan's merging,
// targets, flight and step interval, the army plan's levies, the strength and wealth plan's reserve and
// the plans' saved fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unitcommands.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"

namespace {

constexpr int32_t kProvinces = 9;

// Provinces 1..7 linked 1-2, 2-3, 3-4, 4-5, 5-6 and 1-7: Oda holds 1, 2, 3 and 7, Takeda 4, 5 and 6;
// their clans are at war unless a test makes peace.
class AIPlansTest : public gametest::GameWorldTest {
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
        CGameState::SetCommandPoster(&AIPlansTest::Post);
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
        auto* plan = new CAIPlanDefend(m_king.get(), province);
        plan->SetParent(m_king.get());
        plan->Start();
        m_king->AdoptDefencePlan(plan);
        return plan;
    }
    void KnowProvinces() { m_king->RefreshKnownProvinces(); }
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

std::vector<std::unique_ptr<CCommand>> AIPlansTest::s_posted;

// ---- The defence plan ----

TEST_F(AIPlansTest, TwoArmiesOfThePlanInOneProvinceAreMergedAndTheMergeEndsTheStep) {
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

TEST_F(AIPlansTest, TheLeadArmyMarchesOnAWeakerInvaderButNeverOnAStrongerOne) {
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

TEST_F(AIPlansTest, AStepSearchesTheMapOnceForItsArmyWhateverTheNumberOfCandidates) {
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

TEST_F(AIPlansTest, ALeadArmyFleesAMuchStrongerArmyMarchingOnItsProvince) {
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

TEST_F(AIPlansTest, ThePlanStepsEveryDayAtWarAndEveryTwoToFourDaysAtPeace) {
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

TEST_F(AIPlansTest, PlansKeepTheirOwnFieldsAndRefuseUnreadableOnes) {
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

TEST_F(AIPlansTest, ReligionIndicesFromDrawsAreNeverNegative) {
    for (uint32_t draw : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
        EXPECT_GE(DrawIndex(draw, 3), 0) << draw;
        EXPECT_LT(DrawIndex(draw, 3), 3) << draw;
    }
}

// ---- The army plan ----

TEST_F(AIPlansTest, ARichClanLeaderAtWarRaisesHisLeviesAndABrokeOneSendsThemHome) {
    // Takeda's levies (12) call for twice as many as Oda's 16.
    for (int32_t id : {1, 2, 3, 4, 5, 6, 7}) {
        CSettlementLevy& levy = P(id)->GetCastle().GetLevy();
        levy.SetMaximum(0, CFixedPoint(4));
        levy.SetCurrent(0, CFixedPoint(4));
        levy.SetFilled(true);
    }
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

// ---- The strength and wealth plan ----

TEST_F(AIPlansTest, TheReserveIsTheFullUpkeepAtWarHalfAtPeaceAndNothingForAnOrdinaryMember) {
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
