// The agents of the AI: timers, army control, plans' names and memberships, the King's funding and
// defence points, the decision day, the AI's generator and the saved AI state.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplan.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplancourt.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanninja.h"
#include "source/interactions/aiplanplot.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/aistate.h"
#include "source/interactions/characterai.h"
#include "source/military/army.h"
#include "source/military/unitagentevents.h"
#include "tests/interactions/fixedrecords.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace {

// An agent that counts its steps and the armies it lost.
class CCountingAgent : public CAgent {
public:
    explicit CCountingAgent(CCharacter* character) : CAgent(character) {}
    CAgent* GetParentAgent() const override { return m_parent; }
    void OnTimer() override { ++m_steps; }
    bool OfferUnit(CUnit* army) override {
        TakeUnit(army);
        return true;
    }
    void OnUnitLost(CUnit* army) override { m_lost.push_back(army); }
    int m_steps = 0;
    std::vector<CUnit*> m_lost;
};

// A plan of a given type.
class CTypedPlan : public CAIPlan {
public:
    CTypedPlan(CAgent* parent, int32_t type) : CAIPlan(parent), m_type(type) {}
    int32_t GetPlanType() const override { return m_type; }
    int32_t m_type;
};

class AgentTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallAgentEvents();
        m_generator.Seed(7);
        SetAIGenerator(&m_generator);
        m_lord = AddCharacter(1, "Lord");
        AddClan("e_lord", m_lord);
    }
    void TearDown() override {
        m_holder.reset();
        for (CArmy* army : m_armies) {
            m_lord->GetDemesne().RemoveUnit(army);
            delete army;
        }
        SetAIGenerator(nullptr);
        SetUnitAgentEvents(SUnitAgentEvents());
        WorldTest::TearDown();
    }
    CArmy* Army() {
        CArmy* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(100 + m_armies.size())));
        m_lord->GetDemesne().AddUnit(army);
        m_armies.push_back(army);
        return army;
    }
    std::vector<const CSetAIFlagCommand*> PostedFlags() {
        std::vector<const CSetAIFlagCommand*> flags;
        for (const auto& command : CurrentWorld().GetServices().m_posted) {
            if (auto* flag = dynamic_cast<const CSetAIFlagCommand*>(command.get())) flags.push_back(flag);
        }
        return flags;
    }

    CAIGenerator m_generator;
    CCharacter* m_lord = nullptr;
    std::vector<CArmy*> m_armies;
    std::unique_ptr<CCharacterAI> m_holder;
};

TEST_F(AgentTest, TimerStepsOnTheUpdateItRunsOutAndInactiveAgentsStillUpdateTheirChildren) {
    for (int32_t timer : {1, 3}) {
        CCountingAgent agent(m_lord);
        agent.Start();
        agent.SetTimer(timer);
        for (int32_t day = 1; day < timer; ++day) agent.Update();
        EXPECT_EQ(agent.m_steps, 0) << timer;
        agent.Update();
        EXPECT_EQ(agent.m_steps, 1) << timer;
    }
    auto* parent = new CCountingAgent(m_lord);
    auto* child = new CCountingAgent(m_lord);
    child->SetParent(parent);
    parent->AddChild(child);
    child->Start();
    child->SetTimer(1);
    parent->SetTimer(1);
    parent->Update();
    EXPECT_EQ(parent->m_steps, 0);
    EXPECT_EQ(child->m_steps, 1);
    EXPECT_EQ(parent->GetTimer(), 1);
    delete parent;
}

TEST_F(AgentTest, HandingAnArmyOnTellsTheFormerAgentAndAFailedAgentKeepsNoLink) {
    CArmy* army = Army();
    CCountingAgent first(m_lord);
    CCountingAgent second(m_lord);
    first.TakeUnit(army);
    EXPECT_EQ(army->GetAgent(), &first);
    second.TakeUnit(army);
    ASSERT_EQ(first.m_lost.size(), 1u);
    EXPECT_EQ(first.m_lost[0], army);
    EXPECT_EQ(army->GetAgent(), &second);

    CCountingAgent failed(m_lord);
    failed.Fail();
    failed.TakeUnit(army);
    EXPECT_EQ(army->GetAgent(), nullptr);
    EXPECT_EQ(second.m_lost.size(), 1u);
}

TEST_F(AgentTest, AnArmyLeavingItsOwnerIsLetGoAndADefencePlanHoldsItForDefence) {
    CAIKing king(m_lord);
    CAIPlanDefend plan(&king, 3);
    plan.Start();
    CArmy* army = Army();
    EXPECT_TRUE(plan.OfferUnit(army));
    EXPECT_TRUE(IsAgentHoldingForDefence(army->GetAgent()));
    EXPECT_EQ(plan.GetUnitList()->GetCount(), 1);
    m_lord->GetDemesne().RemoveUnit(army);
    EXPECT_EQ(army->GetAgent(), nullptr);
    EXPECT_EQ(plan.GetUnitList()->GetCount(), 0);
    EXPECT_FALSE(IsAgentHoldingForDefence(king.GetParentAgent()));
}

// An agent that notes the event lists' calls it hears, for armies of any agent or only its own.
class CListeningAgent : public CCountingAgent {
public:
    CListeningAgent(CCharacter* character, bool ownOnly, std::vector<std::string>& heard, std::string name)
        : CCountingAgent(character), m_ownOnly(ownOnly), m_heard(heard), m_name(std::move(name)) {}
    bool HearsOwnArmiesOnly(int32_t list) const override { return m_ownOnly && list == 0; }
    void OnAgentEvent(int32_t list, CUnit* army) override {
        if (m_ownOnly && army->GetAgent() != this) return;
        m_heard.push_back(m_name + std::to_string(list));
    }
    bool m_ownOnly;
    std::vector<std::string>& m_heard;
    std::string m_name;
};

TEST_F(AgentTest, AgentsThatHearOnlyTheirOwnArmiesAreCalledAsOftenAsTheListWouldCallThem) {
    std::vector<std::string> heard;
    CListeningAgent all(m_lord, false, heard, "all");
    CListeningAgent mine(m_lord, true, heard, "mine");
    CListeningAgent other(m_lord, true, heard, "other");
    CArmy* army = Army();
    CArmy* free = Army();
    mine.TakeUnit(army);
    // Subscribed twice, like an agent started twice: the controller's call and one per subscription.
    mine.SubscribeEvent(0, true);
    mine.SubscribeEvent(0, false);
    other.SubscribeEvent(0, true);
    all.SubscribeEvent(0, true);
    EXPECT_EQ(CountAgentEventSubscribers(0), 4);

    RaiseAgentEvent(0, army);
    EXPECT_EQ(heard, (std::vector<std::string>{"mine0", "mine0", "mine0", "all0"}));
    heard.clear();
    RaiseAgentEvent(0, free);
    EXPECT_EQ(heard, std::vector<std::string>{"all0"});
    heard.clear();
    // Other lists are heard as before: only as the controller, as nobody subscribed to them.
    RaiseAgentEvent(3, army);
    EXPECT_EQ(heard, std::vector<std::string>{"mine3"});

    heard.clear();
    mine.UnsubscribeEvent(0);
    EXPECT_EQ(CountAgentEventSubscribers(0), 2);
    RaiseAgentEvent(0, army);
    EXPECT_EQ(heard, (std::vector<std::string>{"mine0", "all0"}));

    // Cleared lists forget every subscription; a new one counts from there.
    heard.clear();
    mine.SubscribeEvent(0, true);
    ClearAgentEventLists();
    EXPECT_EQ(CountAgentEventSubscribers(0), 0);
    RaiseAgentEvent(0, army);
    EXPECT_EQ(heard, std::vector<std::string>{"mine0"});
    heard.clear();
    mine.SubscribeEvent(0, true);
    EXPECT_EQ(CountAgentEventSubscribers(0), 1);
    RaiseAgentEvent(0, army);
    EXPECT_EQ(heard, (std::vector<std::string>{"mine0", "mine0"}));
    other.UnsubscribeEvent(0);
    EXPECT_EQ(CountAgentEventSubscribers(0), 1);
    mine.UnsubscribeEvent(0);
    EXPECT_EQ(CountAgentEventSubscribers(0), 0);
}

TEST_F(AgentTest, PlansAreNamedByTheirTypeAndShareTheirRootsMemberships) {
    CCountingAgent king(m_lord);
    struct SCase {
        int32_t type;
        const char* name;
    };
    for (const SCase& entry : {SCase{-1, "_CAI_PLAN_UNDEFINED_"}, SCase{60, "_CAI_PLAN_UNDEFINED_"},
                               SCase{59, "_CAI_PLAN_AIR_IDLE_"}, SCase{12, "_CAI_PLAN_DEFEND_"},
                               SCase{0, "_CAI_PLAN_GATHERARMIES_"}}) {
        EXPECT_EQ(CTypedPlan(&king, entry.type).GetName(), entry.name) << entry.type;
    }
    CTypedPlan root(&king, 12);
    root.SetParent(&king);
    CTypedPlan below(&root, 12);
    below.SetParent(&root);
    EXPECT_EQ(below.GetRootPlan(), &root);
    below.RememberKey(42);
    EXPECT_TRUE(root.HasKey(42));
    EXPECT_TRUE(below.HasKey(42));
    root.ForgetKey(42);
    EXPECT_FALSE(below.HasKey(42));

    root.SetPriority(25.0f);
    below.SetPriority(1.0f);
    CTypedPlan other(&king, 12);
    other.SetParent(&king);
    other.SetPriority(10.0f);
    EXPECT_EQ(root.IsLowerPriority(below), 0.0f);
    EXPECT_EQ(below.IsLowerPriority(other), 1.0f);
    EXPECT_EQ(other.IsLowerPriority(below), 0.0f);
}

TEST_F(AgentTest, FundingGivesTheWeightedPlansTheirRequestsInTurnAndCountsTheShortfall) {
    // Personality 4, no enemies, ambition or claim: the army plan and the court plan weigh 1 each (the
    // army first on equal weights), the others 0.
    struct SCase {
        int32_t wealth, army, court, strength;
        int32_t armyGranted, courtGranted, strengthGranted, free, unfunded;
    };
    const SCase cases[] = {
        {100, 30, 50, 40, 30, 50, 0, 20, 0},
        {60, 30, 50, 0, 30, 30, 0, 0, 1},
        {10, 30, 5, 0, 10, 0, 0, 0, 2},
        // A debt is no money to hand out: nothing granted, nothing short.
        {-50, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        CurrentWorld().GetServices().m_posted.clear();
        m_lord->SetWealth(CFixedPoint(c.wealth));
        CAIKing king(m_lord);
        king.Init();
        king.GetArmyPlan()->SetRequestedBudget(CFixedPoint(c.army));
        king.GetCourtPlan()->SetRequestedBudget(CFixedPoint(c.court));
        king.GetStrengthWealthPlan()->SetRequestedBudget(CFixedPoint(c.strength));
        king.FundPlans();
        EXPECT_EQ(king.GetArmyPlan()->GetGrantedBudget(), CFixedPoint(c.armyGranted)) << c.wealth;
        EXPECT_EQ(king.GetCourtPlan()->GetGrantedBudget(), CFixedPoint(c.courtGranted)) << c.wealth;
        EXPECT_EQ(king.GetStrengthWealthPlan()->GetGrantedBudget(), CFixedPoint(c.strengthGranted))
            << c.wealth;
        EXPECT_EQ(king.GetFreeMoney(), CFixedPoint(c.free)) << c.wealth;
        EXPECT_EQ(PostedFlags().size(), c.unfunded ? 1u : 0u) << c.wealth;
        EXPECT_EQ(king.GetReportedUnfunded(), c.unfunded) << c.wealth;
        // The same shortfall again is not reported twice.
        king.FundPlans();
        EXPECT_EQ(PostedFlags().size(), c.unfunded ? 1u : 0u) << c.wealth;
    }
}

TEST_F(AgentTest, APretenderFundsStrengthAndWealthAloneAndWithoutTheClaimTheArmyAndTheCourt) {
    // The lord waits in the line of another's clan.
    CCharacter* leader = AddCharacter(2, "Leader");
    CLandedTitle* clan = AddClan("e_other", leader);
    m_lord->SetClan(clan);
    clan->AddCandidates({leader, m_lord});
    m_lord->SetWealth(CFixedPoint(100));
    CAIKing king(m_lord);
    king.Init();
    king.GetArmyPlan()->SetRequestedBudget(CFixedPoint(30));
    king.GetCourtPlan()->SetRequestedBudget(CFixedPoint(50));
    king.GetStrengthWealthPlan()->SetRequestedBudget(CFixedPoint(40));
    // A plan without weight keeps what it was granted before: each funding starts from nothing.
    const auto granted = [&king]() {
        for (CAIPlan* plan : king.GetFundedPlans()) plan->SetGrantedBudget(CFixedPoint());
        king.FundPlans();
        return std::vector<CFixedPoint>{king.GetArmyPlan()->GetGrantedBudget(),
                                        king.GetCourtPlan()->GetGrantedBudget(),
                                        king.GetStrengthWealthPlan()->GetGrantedBudget()};
    };
    const std::vector<CFixedPoint> pretender = {CFixedPoint(), CFixedPoint(), CFixedPoint(40)};
    const std::vector<CFixedPoint> noClaim = {CFixedPoint(30), CFixedPoint(50), CFixedPoint()};
    EXPECT_EQ(granted(), pretender);
    // The line changes: the next funding reads it again.
    clan->ClearCandidates();
    EXPECT_EQ(granted(), noClaim);
    clan->AddCandidates({leader, m_lord});
    EXPECT_EQ(granted(), pretender);
    // The plans' own steps change their requests: the next funding reads them again.
    clan->ClearCandidates();
    king.GetArmyPlan()->SetRequestedBudget(CFixedPoint(10));
    EXPECT_EQ(granted(), (std::vector<CFixedPoint>{CFixedPoint(10), CFixedPoint(50), CFixedPoint()}));
    EXPECT_EQ(king.GetFreeMoney(), CFixedPoint(40));
}

// At peace, without ambition or claim, the strength and wealth plan weighs a hundredth of the first war
// target's value, cut to whole numbers: from 200 it outweighs the army and court plans' 1 each and takes
// its 40 of the 60 first; 199 ties them and comes after them, when nothing is left.
TEST_F(AgentTest, TheFirstWarTargetsValueWeighsForStrengthAndWealth) {
    CFixedRecords records;
    CAIRecordView::SetReader(&records);
    CLandedTitle* target = AddClan("e_target", AddCharacter(2, "Target"));
    const struct {
        int32_t value;  // 0: no war target
        int32_t army, court, strength;
    } cases[] = {
        {0, 30, 30, 0},
        {99, 30, 30, 0},
        {199, 30, 30, 0},
        {200, 20, 0, 40},
    };
    for (const auto& c : cases) {
        records.m_warTargets[m_lord].clear();
        if (c.value) records.m_warTargets[m_lord] = {{target, c.value}};
        m_lord->SetWealth(CFixedPoint(60));
        CAIKing king(m_lord);
        king.Init();
        king.GetArmyPlan()->SetRequestedBudget(CFixedPoint(30));
        king.GetCourtPlan()->SetRequestedBudget(CFixedPoint(50));
        king.GetStrengthWealthPlan()->SetRequestedBudget(CFixedPoint(40));
        king.FundPlans();
        EXPECT_EQ(king.GetArmyPlan()->GetGrantedBudget(), CFixedPoint(c.army)) << c.value;
        EXPECT_EQ(king.GetCourtPlan()->GetGrantedBudget(), CFixedPoint(c.court)) << c.value;
        EXPECT_EQ(king.GetStrengthWealthPlan()->GetGrantedBudget(), CFixedPoint(c.strength)) << c.value;
    }
    CAIRecordView::SetReader(CAIRecordView::GetCharacterRecordReader());
}

TEST_F(AgentTest, ACharacterWithoutProvincesHasNoDefencePointsAndNoDefencePlans) {
    CAIKing king(m_lord);
    std::vector<int32_t> wanted = {5};
    king.ChooseDefencePoints(wanted, 100);
    EXPECT_TRUE(wanted.empty());
    king.Init();
    EXPECT_TRUE(king.GetDefencePlans().empty());
}

TEST_F(AgentTest, TheKingTakesTheArmiesOfItsCharacterAndReleasesThemWhenItEnds) {
    CArmy* first = Army();
    CArmy* second = Army();
    {
        CAIKing king(m_lord);
        king.Init();
        EXPECT_EQ(first->GetAgent(), &king);
        EXPECT_EQ(second->GetAgent(), &king);
        EXPECT_EQ(king.GetUnitList()->GetCount(), 2);
        EXPECT_EQ(king.GetChildren().GetCount(), 6);
    }
    EXPECT_EQ(first->GetAgent(), nullptr);
    EXPECT_EQ(second->GetAgent(), nullptr);
}

// The King's standing plans stepped in parts, as the queue's slices step them, are stepped as by one
// call: the same agents in the same order with the same draws, a child removed during the walk not at
// all and one added at its end too. Each part that steps ends with a child whose timer runs out.
TEST_F(AgentTest, TheKingsPlansSteppedInPartsStepAsInOneCall) {
    struct SRun {
        std::vector<int32_t> timers;
        int32_t draws = 0, lateSteps = 0, victimSteps = 0, parts = 0;
    };
    // A child that, on its step, takes its next sibling out of the walk and adds one at the walk's end.
    class CReshapingAgent : public CCountingAgent {
    public:
        using CCountingAgent::CCountingAgent;
        void OnTimer() override {
            CCountingAgent::OnTimer();
            m_parent->RemoveChild(m_victim);
            m_late->SetParent(m_parent);
            m_parent->AddChild(m_late);
        }
        CAgent* m_victim = nullptr;
        CCountingAgent* m_late = nullptr;
    };
    const auto run = [this](bool inParts) {
        m_generator.Seed(7);
        CAIKing king(m_lord);
        king.Init();
        // The army and ninja plans and the last child count down without stepping today.
        king.GetArmyPlan()->SetTimer(3);
        king.GetNinjaPlan()->SetTimer(2);
        auto* reshaping = new CReshapingAgent(m_lord);
        auto* victim = new CCountingAgent(m_lord);
        auto* late = new CCountingAgent(m_lord);
        auto* resting = new CCountingAgent(m_lord);
        reshaping->m_victim = victim;
        reshaping->m_late = late;
        for (CCountingAgent* agent : {static_cast<CCountingAgent*>(reshaping), victim, resting}) {
            agent->SetParent(&king);
            king.AddChild(agent);
        }
        for (CCountingAgent* agent : {static_cast<CCountingAgent*>(reshaping), victim, late, resting}) {
            agent->Start();
            agent->SetTimer(agent == resting ? 2 : 1);
        }
        SRun result;
        if (inParts) {
            EXPECT_TRUE(king.BeginPlans());
            while (king.StepPlans()) ++result.parts;
        } else {
            EXPECT_TRUE(king.UpdatePlans());
        }
        for (const CListNode<CAgent*>* node = king.GetChildren().GetHead(); node; node = node->GetNext())
            result.timers.push_back(node->GetValue()->GetTimer());
        result.draws = m_generator.GetCount();
        result.lateSteps = late->m_steps;
        result.victimSteps = victim->m_steps;
        delete victim;
        return result;
    };
    const SRun whole = run(false);
    const SRun parts = run(true);
    const auto fields = [](const SRun& r) { return std::tie(r.timers, r.draws, r.victimSteps, r.lateSteps); };
    EXPECT_EQ(fields(parts), fields(whole));
    EXPECT_GT(whole.draws, 0);
    EXPECT_EQ(std::pair(whole.victimSteps, whole.lateSteps), std::pair(0, 1));
    // Due today: the religion, court, plot and strength plans, the reshaping child and the late one.
    EXPECT_EQ(parts.parts, 6);
}

// The King keeps the countdowns of its children (at most six, active and without children of their own)
// on the days their timers do not run out, and steps each on the day it does: every child's timer, read
// after each day and between the parts of a day, a timer set and a child stepped from outside between
// days, the children's draws and the steps of a child that reshapes the King's children in the middle of
// a walk, as a walk of the list steps them. A seventh child, which never steps, keeps the other King to
// the walk of the list.
TEST_F(AgentTest, TheKingsCountedChildrenStepAsTheirOwnCountdownsWould) {
    // A child that, on its first step, takes its next sibling out of the walk and (with a late child)
    // adds one at its end.
    class CReshapingAgent : public CCountingAgent {
    public:
        using CCountingAgent::CCountingAgent;
        void OnTimer() override {
            CCountingAgent::OnTimer();
            SetTimer(4);
            if (m_steps > 1) return;
            m_parent->RemoveChild(m_victim);
            if (!m_late) return;
            m_late->SetParent(m_parent);
            m_parent->AddChild(m_late);
        }
        CAgent* m_victim = nullptr;
        CCountingAgent* m_late = nullptr;
    };
    enum EReshape { NONE, REMOVE, REMOVE_AND_ADD };
    struct SRun {
        // By day: the timers after each part, then the generator's draws.
        std::vector<std::vector<int32_t>> days;
        int32_t reshapingSteps = 0, victimSteps = 0, lateSteps = 0;
    };
    const auto run = [this](bool listed, EReshape reshape) {
        const bool reshaping = reshape != NONE;
        m_generator.Seed(7);
        CAIKing king(m_lord);
        king.Init();
        king.GetArmyPlan()->SetTimer(3);
        king.GetNinjaPlan()->SetTimer(2);
        // The reshaping child takes the plot plan's place, so that the counted King still has six.
        CAgent* plot = king.GetPlotPlan();
        CAgent* court = king.GetCourtPlan();
        auto* reshaper = new CReshapingAgent(m_lord);
        auto* late = new CCountingAgent(m_lord);
        auto* victim = new CCountingAgent(m_lord);
        if (reshaping) {
            king.RemoveChild(plot);
            reshaper->m_victim = victim;
            if (reshape == REMOVE_AND_ADD) reshaper->m_late = late;
            for (CCountingAgent* agent : {static_cast<CCountingAgent*>(reshaper), victim}) {
                agent->SetParent(&king);
                king.AddChild(agent);
                agent->Start();
            }
            king.RemoveChild(court);
            late->Start();
            late->SetTimer(2);
            reshaper->SetTimer(3);
            victim->SetTimer(5);
        }
        CCountingAgent idle(m_lord);
        if (listed) {
            idle.SetParent(&king);
            king.AddChild(&idle);
        }
        SRun result;
        const auto timers = [&king, &idle, &result] {
            std::vector<int32_t>& day = result.days.back();
            for (const CListNode<CAgent*>* node = king.GetChildren().GetHead(); node;
                 node = node->GetNext()) {
                if (!node->IsRemoved() && node->GetValue() != &idle)
                    day.push_back(node->GetValue()->GetTimer());
            }
        };
        for (int32_t day = 0; day < 24; ++day) {
            result.days.emplace_back();
            if (day == 9) king.GetReligionPlan()->SetTimer(2);
            if (day == 13) king.GetArmyPlan()->Update();
            EXPECT_TRUE(king.BeginPlans());
            while (king.StepPlans()) timers();
            timers();
            result.days.back().push_back(m_generator.GetCount());
        }
        if (listed) king.RemoveChild(&idle);
        result.reshapingSteps = reshaper->m_steps;
        result.victimSteps = victim->m_steps;
        result.lateSteps = late->m_steps;
        // The King deletes its children; the others are the test's.
        delete victim;
        if (reshaping) {
            delete plot;
            delete court;
        } else {
            delete reshaper;
        }
        if (reshape != REMOVE_AND_ADD) delete late;
        return result;
    };
    for (const EReshape reshaping : {NONE, REMOVE, REMOVE_AND_ADD}) {
        const SRun counted = run(false, reshaping);
        const SRun listed = run(true, reshaping);
        const auto fields = [](const SRun& r) {
            return std::tie(r.days, r.reshapingSteps, r.victimSteps, r.lateSteps);
        };
        EXPECT_EQ(fields(counted), fields(listed)) << reshaping;
        EXPECT_GT(counted.days.back().back(), 0);
        if (reshaping) {
            EXPECT_EQ(std::make_pair(counted.reshapingSteps, counted.victimSteps), std::make_pair(6, 0));
        }
    }
}

TEST_F(AgentTest, TheDecisionDayFollowsTheIdModuloTheMonthsLength) {
    struct SCase {
        uint32_t id;
        int32_t day, month;
        bool chooses;
    };
    const SCase cases[] = {
        {0, 0, 0, true},    {0, 1, 0, false}, {59, 28, 0, true}, {59, 29, 3, true},
        {59, 28, 3, false}, {59, 3, 1, true}, {56, 0, 1, true},  {4000000000u, 4000000000u % 31, 6, true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CCharacterAI::IsDecisionDay(c.id, c.day, c.month), c.chooses) << c.id << " " << c.day;
    }
}

TEST_F(AgentTest, TheAIsCalendarDayFollowsTheWorldDateAcrossMonthsAndYears) {
    // Asked twice a day, over the turn of two months and of the year.
    m_state->SetDate(CDate("1600.11.20"));
    for (int day = 0; day < 50; ++day) {
        for (int ask = 0; ask < 2; ++ask) {
            const SAICalendarDay today = GetAICalendarDay();
            ASSERT_EQ(today.m_day, GetWorldDate().GetDay()) << GetWorldDate().ToString();
            ASSERT_EQ(today.m_month, GetWorldDate().GetMonth()) << GetWorldDate().ToString();
        }
        m_state->SetDate(CDate(GetWorldDate().GetRaw() + CDate::HOURS_PER_DAY));
    }
}

TEST_F(AgentTest, TheGeneratorPutBackFromSeedAndCountDrawsOnWhereItStood) {
    CAIGenerator straight;
    straight.Seed(12345);
    for (int i = 0; i < 1000; ++i) straight.Draw();
    CAIGenerator restored;
    restored.Restore(straight.GetSeed(), straight.GetCount());
    for (int i = 0; i < 50; ++i) ASSERT_EQ(restored.Draw(), straight.Draw()) << i;
}

TEST_F(AgentTest, TheSavedAIStateComesBackIntoANewHolder) {
    CArmy* kept = Army();
    m_holder = std::make_unique<CCharacterAI>(m_lord);
    CAIKing* king = m_holder->GetKing();
    ASSERT_NE(king, nullptr);
    king->GetCourtPlan()->SetTimer(3);
    king->GetPlotPlan()->SetTimer(6);
    king->GetStrengthWealthPlan()->SetRequestedBudget(CFixedPoint(40));
    king->SetReportedUnfunded(2);
    m_holder->SetLastMarriageSearch(730123);
    for (int i = 0; i < 5; ++i) m_generator.Draw();
    const int32_t counter = GetAgentIdCounter();
    AIHolderTable holders = {{1, m_holder.get()}};
    std::string text = WriteText([&](CWriter& writer) { writer.WriteObject(CAIStateBlock(&holders)); });
    // The block's statements, without the braces the writer puts around a whole object.
    text = text.substr(text.find('{') + 1, text.rfind('}') - text.find('{') - 1);

    m_holder.reset();
    m_generator.Seed(99);
    m_holder = std::make_unique<CCharacterAI>(m_lord);
    holders[0].second = m_holder.get();
    CAIStateBlock read;
    TextParser(text + "\n77 = { value = 1 }\nbogus = 3\n")->ReadObject(read);
    read.Apply(holders);
    king = m_holder->GetKing();
    EXPECT_EQ(king->GetCourtPlan()->GetTimer(), 3);
    EXPECT_EQ(king->GetPlotPlan()->GetTimer(), 6);
    EXPECT_EQ(king->GetStrengthWealthPlan()->GetRequestedBudget(), CFixedPoint(40));
    EXPECT_EQ(king->GetReportedUnfunded(), 2);
    // The marriage search's 30 days run on from the day the saved game last searched.
    EXPECT_EQ(m_holder->GetLastMarriageSearch(), 730123);
    EXPECT_EQ(kept->GetAgent(), king);
    EXPECT_EQ(m_generator.GetSeed(), 7);
    EXPECT_EQ(m_generator.GetCount(), 5);
    EXPECT_EQ(GetAgentIdCounter(), counter);
    EXPECT_TRUE(Logged("77"));
    EXPECT_TRUE(Logged("bogus"));
}

TEST_F(AgentTest, ASavedAIStateNamingAnUnknownArmyOrProvinceIsLoggedWithFileAndLine) {
    CArmy* kept = Army();
    m_holder = std::make_unique<CCharacterAI>(m_lord);
    AIHolderTable holders = {{1, m_holder.get()}};
    const struct {
        const char* m_name;
        std::string m_block;
        std::vector<std::string> m_logged;
    } cases[] = {
        {"the King's own army", "1 = {\nvalue = 0\nunit = { 100 }\n}\n", {}},
        {"an army he does not own",
         "1 = {\nvalue = 0\nunit = { 1234 100 }\n}\n",
         {"Saved AI of character 1 names army 1234 it does not own, skipped, in file  : 3"}},
        {"a defence plan of no province",
         "1 = {\nvalue = 0\ndefence = {\nid = 5\nvalue = 0\nprovince = 999\nunit = { 100 }\n}\n}\n",
         {"Saved AI of character 1 defends province 999, which is none, dropped, in file  : 6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_log.clear();
        CAIStateBlock read;
        TextParser(c.m_block)->ReadObject(read);
        read.Apply(holders);
        const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
        ASSERT_EQ(errors.size(), c.m_logged.size()) << ::testing::PrintToString(errors);
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.m_logged[i]), std::string::npos) << errors[i];
        EXPECT_TRUE(m_holder->GetKing()->GetDefencePlans().empty());
    }
    (void)kept;
}

// A save the AI played, loaded with one of its characters taken by a player: his saved AI is passed
// over without an error; an entry naming a character neither a holder nor a player's stays an error.
TEST_F(AgentTest, TheSavedAIOfACharacterAPlayerTookIsPassedOverWithoutAnError) {
    const AIHolderTable none;
    const struct {
        const char* m_name;
        std::vector<int32_t> m_players;
        size_t m_errors;
    } cases[] = {{"taken by a player", {3, 1}, 0}, {"nobody's", {3}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_log.clear();
        CAIStateBlock read;
        TextParser("1 = {\nvalue = 0\n}\n")->ReadObject(read);
        read.Apply(none, c.m_players);
        EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), c.m_errors);
    }
}

}  // namespace
