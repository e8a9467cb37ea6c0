// The plots view's rules without a window: the action button's status table, the objectives offered on
// the available tab, the active tab's rows, and the ring's timing around a portrait.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/ingame/characterinteractionwindow.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/plotview.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

const char* const TYPES =
    "obj_self = { }\n"
    "obj_rivals = { type = rivals plot = yes }\n"
    "obj_children = { type = children }\n"
    "plot_rulers = { type = independent_rulers plot = yes }\n";

class CPlayerHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    void PostCommand(CCommand* command) override { posted.emplace_back(command); }
    CCharacter* player = nullptr;
    std::vector<std::unique_ptr<CCommand>> posted;
};

class PlotViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        m_world = std::make_unique<CTestWorld>();
        m_world->SetDate(CDate("1560.1.1"));
        std::unique_ptr<CParser> parser = TextParser(TYPES, "objectives.txt");
        CObjectiveDatabase::GetInstance()->Load(*parser);
        m_player = Add(1);
        m_other = Add(2);
        m_host.player = m_player;
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->CreateTabViews();
    }
    void TearDown() override {
        m_idler.reset();
        m_world.reset();
        CObjectiveDatabase::DestroyInstance();
    }
    CCharacter* Add(uint32_t id) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName("Lord" + std::to_string(id));
        character->SetBirthDate(CDate("1520.1.1"));
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    // An objective of the type led by the owner (aimed at the target, or at himself).
    static std::unique_ptr<CObjective> Objective(CCharacter* owner, const std::string& type,
                                                 CCharacter* target = nullptr) {
        auto objective = std::make_unique<CObjective>();
        if (target) {
            objective->InitAgainst(owner, target, type);
        } else {
            objective->InitByName(owner, type);
        }
        return objective;
    }

    std::unique_ptr<CTestWorld> m_world;
    CPlayerHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    CCharacter* m_player = nullptr;
    CCharacter* m_other = nullptr;
};

TEST_F(PlotViewTest, TheActionButtonFollowsTheFirstRuleOfTheStatusTable) {
    EXPECT_EQ(GetPlotStatusFor(nullptr, m_player), PLOT_STATUS_NONE);
    // A candidate he leads: activate, or not while he has an ambition.
    auto candidate = Objective(m_player, "obj_self");
    ASSERT_TRUE(candidate->IsValid());
    EXPECT_EQ(GetPlotStatusFor(candidate.get(), m_player), PLOT_STATUS_ACTIVATE);
    m_player->SetAmbition(false, 0, Objective(m_player, "obj_self").release());
    ASSERT_NE(m_player->GetAmbition(), nullptr);
    EXPECT_EQ(GetPlotStatusFor(candidate.get(), m_player), PLOT_STATUS_CANNOT_ACTIVATE);
    // His own ambition: cancel.
    EXPECT_EQ(GetPlotStatusFor(m_player->GetAmbition(), m_player), PLOT_STATUS_CANCEL);
    // Another's plot: leave when he backs it, nothing otherwise.
    m_other->SetAmbition(false, 0, Objective(m_other, "plot_rulers", m_player).release());
    CObjective* plot = m_other->GetAmbition();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(GetPlotStatusFor(plot, m_player), PLOT_STATUS_NONE);
    plot->AddBacker(m_player, CFixedPoint(0));
    EXPECT_EQ(GetPlotStatusFor(plot, m_player), PLOT_STATUS_LEAVE);
}

TEST_F(PlotViewTest, TheAvailableTabOffersNoKinKindsAndEveryOtherRulerOnce) {
    Add(3);
    const std::vector<std::unique_ptr<CObjective>> offered = CollectAvailablePlots(m_player);
    std::vector<std::string> names;
    for (const auto& objective : offered) {
        EXPECT_EQ(objective->GetOwner(), m_player);
        names.push_back(objective->GetType().GetKey());
    }
    // Rivals and children are never offered; the self kind once; rulers only those who hold their own
    // clan (none here).
    EXPECT_EQ(names, std::vector<std::string>{"obj_self"});
    // With his own ambition of that type, the self kind is not offered again.
    m_player->SetAmbition(false, 0, Objective(m_player, "obj_self").release());
    EXPECT_TRUE(CollectAvailablePlots(m_player).empty());
}

TEST_F(PlotViewTest, TheActiveTabListsRunningPlotsAndAGoneLeaderRebuildsIt) {
    m_player->SetAmbition(false, 0, Objective(m_player, "obj_self").release());
    m_other->SetAmbition(false, 0, Objective(m_other, "plot_rulers", m_player).release());
    m_other->GetAmbition()->AddBacker(m_player, CFixedPoint(0));
    EXPECT_EQ(CollectActivePlotLeaders(m_player), (std::vector<CCharacter*>{m_player, m_other}));

    CPlotView* view = static_cast<CPlotView*>(m_idler->GetView(CGameIdler::VIEW_PLOTS));
    m_idler->OpenView(CGameIdler::VIEW_PLOTS);
    EXPECT_FALSE(view->IsAvailableMode());
    ASSERT_EQ(view->GetActiveLeaders().size(), 2u);
    // The first frame selects his own plot: cancel and invite.
    view->Update();
    EXPECT_EQ(view->GetSelectedPlot(), m_player->GetAmbition());
    EXPECT_EQ(view->GetActionKey(), "CANCEL_PLOT");
    EXPECT_TRUE(view->IsInviteShown());
    // Cancelling posts leave_plot for himself.
    view->OnActivate();
    ASSERT_EQ(m_host.posted.size(), 1u);
    // The other leader's plot ends: the next frame lists him no more.
    m_other->RemoveAmbition(m_other->GetAmbition(), false, false);
    view->Update();
    EXPECT_EQ(view->GetActiveLeaders().size(), 1u);
}

TEST_F(PlotViewTest, TheRingGrowsFadesAndCloses) {
    CCharacterInteractionWindow ring(*m_idler);
    ring.Open(m_other, 150, 0, true);
    EXPECT_TRUE(ring.IsOpen());
    EXPECT_EQ(ring.GetCharacter(), m_other);
    ring.Step(0.1f);
    EXPECT_FLOAT_EQ(ring.GetRadius(), 22.0f);
    EXPECT_FLOAT_EQ(ring.GetOpacity(), 22.0f / 40.0f);
    ring.Step(1.0f);
    EXPECT_FLOAT_EQ(ring.GetRadius(), 40.0f);
    // In the last half second the opacity falls with the time left.
    ring.Step(ring.GetTimeLeft() - 0.25f);
    EXPECT_NEAR(ring.GetOpacity(), 0.5f, 1e-4f);
    ring.RestartCountdown();
    EXPECT_FLOAT_EQ(ring.GetTimeLeft(), 3.0f);
    // The same character again closes it; a click leaves half a second that hovering does not extend.
    ring.Toggle(m_other, 150, 0, true);
    EXPECT_FALSE(ring.IsOpen());
    ring.Toggle(m_other, 50, 0, true);
    EXPECT_TRUE(ring.IsOpen());
    ring.OnButton(CCharacterInteractionWindow::MESSAGES);
    EXPECT_FLOAT_EQ(ring.GetTimeLeft(), 0.5f);
    ring.RestartCountdown();
    EXPECT_FLOAT_EQ(ring.GetTimeLeft(), 0.5f);
    ring.Step(0.6f);
    EXPECT_FALSE(ring.IsOpen());
}

}  // namespace
