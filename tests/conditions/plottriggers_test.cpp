// The conditions and scope keys on ambitions and plots, on a courtier who plots against his lord with
// the lord's son as his backer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "tests/conditions/conditionworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// SetUp loads one plot and one plain objective, starts the plot for the courtier against the lord
// and adds the son as its backer. The single test then asks the conditions from all three sides:
// the plotter, his target and the backer.
class PlotTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        std::unique_ptr<CParser> parser =
            TextParser("plot_oust = { type = clan_chief plot = yes }\nobj_calm = { }\n");
        CObjectiveDatabase::GetInstance()->Load(*parser);
        CObjective* plot = new CObjective();
        // ASSERT leaves SetUp here on failure, so the courtier is never given a plot that did not
        // start.
        ASSERT_TRUE(plot->InitAgainst(m_courtier, m_lord, "plot_oust"));
        m_courtier->SetAmbition(false, 0, plot);
        plot->AddBacker(m_son, CFixedPoint(0));
    }
    void TearDown() override {
        ConditionWorldTest::TearDown();
        // The objective database goes after the world, because the courtier's plot was started
        // from one of its entries.
        CObjectiveDatabase::DestroyInstance();
    }
};

TEST_F(PlotTriggersTest, TheAmbitionItsBackersTargetAndScopeKeysAnswer) {
    CEventScope lord = On(m_lord);
    CEventScope plotter = On(m_courtier);
    // The lord's scope only points at the plotter's, so both stay local to the whole test.
    lord.SetRoot(plotter);
    const struct {
        const char* text;
        bool plotter;  // asked of the plotter, else of the lord with the plotter as ROOT
        bool holds;
    } rows[] = {
        {"has_objective = yes", true, true},
        {"has_objective = no", true, false},
        {"has_objective = plot_oust", true, true},
        {"has_objective = obj_calm", true, false},
        {"has_objective = no", false, true},
        {"num_of_plot_backers = 1", true, true},
        {"num_of_plot_backers = 2", true, false},
        {"plot_months = 0", true, true},
        {"plot_months = 1", true, false},
        {"completed_objective = plot_oust", true, false},
        {"is_plot_target_of = ROOT", false, true},
        {"plot_target = { is_ruler = yes }", true, true},
        {"any_plot_backer = { is_ruler = no }", true, true},
        {"plot_target_char = { is_ruler = yes }", true, true},
        {"plot_oust = { is_ruler = yes }", true, true},
        {"plot_target_char = { is_ruler = yes }", false, false},
    };
    // The plot has just begun and has one backer, so 0 months and 1 backer hold while 1 month and
    // 2 backers do not. The plot's own key, plot_oust, works as a scope key and leads to its
    // target, the lord.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Holds(row.text, row.plotter ? plotter : lord), row.holds);
    }
    // The son has no objective himself; the walk takes him to the courtier he backs, whose plot
    // answers.
    CEventScope son = On(m_son);
    EXPECT_TRUE(Holds("any_backed_character = { has_objective = plot_oust }", son));
}

}  // namespace
