// Objectives and plots: reading the types, the weighted choice, ambitions kept and ended, backers and
// their stakes, uncovering and exposure, the save form and the plot orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/characters/plotcommands.h"
#include "source/characters/plotmessages.h"
#include "source/titles/jobtitle.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"
#include "tests/support/worldfixture.h"

namespace {

// Objective types are loaded from this script text before each test, and plots and ambitions made
// from them are followed through their life: chosen or set, backed, uncovered, exposed, ended,
// saved. Most results are read from honour, because stakes and the effects below all move it by
// different amounts: success gives 5, abort costs the owner 4, leaving costs the backer 2,
// exposure costs 1. Tests that need other types load their own text, which replaces this one. The
// type database is a single shared instance, so it is destroyed after each test, once the
// characters are gone.
const char* const TYPES =
    "obj_rich = { chance = { factor = 2 } success = { wealth = 100 } effect = { honor = 5 } }\n"
    "obj_child = { type = children chance = { factor = 3 } allow = { NOT = { age = 16 } } }\n"
    "plot_chief = { type = clan_chief plot = yes chance = { factor = 0 }\n"
    "  abort_effect = { ROOT = { honor = -4 } } leave_effect = { honor = -2 } expose_effect = { honor = -1 } "
    "}\n"
    "attack_title = { type = attack_title plot = yes }\n";

class ObjectiveTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Load(TYPES);
        m_owner = AddCharacter(1, "Taro");
        m_target = AddCharacter(2, "Jiro");
        m_backer = AddCharacter(3, "Saburo");
        // The honour figures expected in the tests count from this 50.
        for (CCharacter* c : {m_owner, m_target, m_backer}) c->SetHonor(CFixedPoint(50));
    }
    void TearDown() override {
        // The characters let go of their plots before the types go.
        WorldTest::TearDown();
        CObjectiveDatabase::DestroyInstance();
    }
    static void Load(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "objectives.txt");
        CObjectiveDatabase::GetInstance()->Load(*parser);
    }
    // A plot of the owner against the target, not yet his ambition.
    CObjective* NewPlot() {
        // The plot is the caller's: a test either hands it to SetAmbition or keeps it in a
        // unique_ptr, whose end also ends the plot.
        CObjective* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(m_owner, m_target, "plot_chief"));
        return plot;
    }

    CCharacter* m_owner = nullptr;
    CCharacter* m_target = nullptr;
    CCharacter* m_backer = nullptr;
};

TEST_F(ObjectiveTest, LoadingListsTypesByKindAndLogsEachAndBadKeys) {
    Load(
        "a = { type = spouse }\nb = { plot = yes type = nonsense }\na = { type = siblings }\n"
        "c = { no_such_key = 3 }\nd = 5\n");
    const CObjectiveDatabase& db = *CObjectiveDatabase::GetInstance();
    // The five are the built-in no_objective, both blocks named a, then b and c. The types loaded
    // in SetUp are gone, and d is left out because it is not a block.
    ASSERT_EQ(db.GetAll().size(), 5u);
    EXPECT_EQ(db.GetAll()[0]->GetKey(), "no_objective");
    EXPECT_FALSE(db.GetAll()[0]->IsValid());
    // Both blocks named a count here along with c; no_objective appears in neither list by kind.
    EXPECT_EQ(db.GetAmbitions().size(), 3u);
    EXPECT_EQ(db.GetPlots().size(), 1u);
    // An unknown type word does not reject the block: b is still listed as a plot, with the kind
    // OBJECTIVE_SELF.
    EXPECT_EQ(db.GetPlots()[0]->GetKind(), OBJECTIVE_SELF);
    // The later of two blocks with one name is found.
    EXPECT_EQ(db.Find("a")->GetKind(), OBJECTIVE_SIBLINGS);
    EXPECT_EQ(db.Find("zzz"), nullptr);
    EXPECT_EQ(db.FindOrNull("zzz"), db.GetNullType());
    EXPECT_TRUE(Logged("Objective #0 tag = no_objective"));
    EXPECT_TRUE(Logged("Objective #4 tag = c"));
    EXPECT_TRUE(Logged("no_such_key"));
}

TEST_F(ObjectiveTest, ChoiceWeighsEveryQualifyingChildAndDrawsOnce) {
    std::vector<CCharacter*> children;
    for (uint32_t id = 10; id < 13; ++id) {
        CCharacter* child = AddCharacter(id, "Child");
        // Born in 1595, the children are about five years old at the start in 1600, so each passes
        // the allow block, which shuts out anyone of 16 or more.
        child->SetBirthDate(CDate("1595.1.1"));
        m_owner->InsertChildByBirthDate(child);
        children.push_back(child);
    }
    SetGameRandomSeed(77);
    ResetGameRandom();
    const int32_t before = GetGameRandomCount();
    CObjective objective;
    // The names in the list are left out of the choice, so obj_rich cannot win here although its
    // chance is above zero.
    objective.InitChosen(m_owner, {"obj_rich"}, 5);
    ASSERT_TRUE(objective.IsValid());
    EXPECT_EQ(objective.GetType().GetKey(), "obj_child");
    // Three children qualify, yet the random count rises by one: a single draw settles type and
    // target together. The check below accepts any of the three, so it does not depend on the
    // child that seed 77 picks.
    EXPECT_EQ(GetGameRandomCount(), before + 1);
    const CCharacter* chosen = objective.GetTargetScope().GetCharacterField();
    EXPECT_NE(std::find(children.begin(), children.end(), chosen), children.end());
    EXPECT_EQ(objective.GetOwner(), m_owner);
}

TEST_F(ObjectiveTest, ChoiceWithNothingAllowedYieldsNoObjective) {
    CObjective objective;
    objective.InitChosen(m_owner, {"obj_rich", "plot_chief"}, 0);
    EXPECT_FALSE(objective.IsValid());
    // Even when nothing could be chosen, the target scope is filled, with the owner himself.
    EXPECT_EQ(objective.GetTargetScope().GetCharacterField(), m_owner);
}

TEST_F(ObjectiveTest, SmallTotalWeightTakesTheFirstCandidateWithoutADraw) {
    // Both chances are zero, so there is no weight to draw from. The first type loaded is taken
    // and the random count must stay as it was.
    Load("tiny = { chance = { factor = 0 } }\nother = { chance = { factor = 0 } }\n");
    const int32_t before = GetGameRandomCount();
    CObjective objective;
    objective.InitChosen(m_owner, {}, 0);
    EXPECT_EQ(objective.GetType().GetKey(), "tiny");
    EXPECT_EQ(GetGameRandomCount(), before);
}

TEST_F(ObjectiveTest, BackersPayTheirStakeAndGetItBackWhenTheyLeaveOrThePlotGoes) {
    std::unique_ptr<CObjective> plot(NewPlot());
    plot->AddBacker(m_backer, CFixedPoint(5));
    plot->AddBacker(m_backer, CFixedPoint(5));
    // The second call for the same backer changes nothing: he is listed once and pays once, 50 - 5
    // = 45.
    EXPECT_EQ(plot->GetBackers().size(), 1u);
    EXPECT_EQ(m_backer->GetHonor(), CFixedPoint(45));
    EXPECT_EQ(m_backer->GetBackedPlots().size(), 1u);
    // A character who does not back the plot pays no leaving cost.
    plot->RemoveBacker(m_target);
    EXPECT_EQ(m_target->GetHonor(), CFixedPoint(50));
    // A backer gets his stake back and pays the leave effect.
    plot->RemoveBacker(m_backer);
    // 45 plus the returned stake of 5, less 2 for the leave effect, makes 48.
    EXPECT_EQ(m_backer->GetHonor(), CFixedPoint(48));
    EXPECT_TRUE(m_backer->GetBackedPlots().empty());
    plot->AddBacker(m_backer, CFixedPoint(10));
    // Destroying the plot returns the stake without the leave effect: 48 falls to 38 when he backs
    // it and comes back to 48. It also takes the plot off his list of backed plots, which would
    // otherwise point at a deleted object.
    plot.reset();
    EXPECT_EQ(m_backer->GetHonor(), CFixedPoint(48));
    EXPECT_TRUE(m_backer->GetBackedPlots().empty());
}

TEST_F(ObjectiveTest, AmbitionYoungerThanTheDefineIsKeptAndASuccessEndsADayLater) {
    CObjective* rich = new CObjective();
    rich->InitByName(m_owner, "obj_rich");
    m_owner->SetAmbition(false, 0, rich);
    ASSERT_EQ(m_owner->GetAmbition(), rich);
    CObjective* other = new CObjective();
    other->InitByName(m_owner, "obj_rich");
    m_owner->SetAmbition(false, 0, other);
    // Both objectives are of the same type, so only comparing the pointers shows that the older
    // one was kept.
    EXPECT_EQ(m_owner->GetAmbition(), rich);

    // Wealth of 150 passes the 100 that obj_rich asks for, so the next update runs its effect, 50
    // + 5 = 55, but leaves the ambition in place for that day.
    m_owner->AddWealth(CFixedPoint(150));
    m_owner->UpdateAmbition();
    EXPECT_EQ(m_owner->GetHonor(), CFixedPoint(55));
    ASSERT_NE(m_owner->GetAmbition(), nullptr);
    m_state->SetDate(CDate("1600.1.2"));
    m_owner->UpdateAmbition();
    EXPECT_EQ(m_owner->GetAmbition(), nullptr);
    // Still 55: the update that removes the fulfilled ambition does not pay the effect a second
    // time.
    EXPECT_EQ(m_owner->GetHonor(), CFixedPoint(55));
}

TEST_F(ObjectiveTest, ExposedPlotEndsAtTheFirstMonthlyStepAfterTheExposeDate) {
    m_owner->SetAmbition(false, 0, NewPlot());
    CObjective* plot = m_owner->GetAmbition();
    plot->TryUncover(true);
    CExposePlotCommand expose(m_target, m_owner);
    ASSERT_TRUE(expose.IsValid());
    expose.Execute();
    // Once exposed, the same plot cannot be exposed again.
    EXPECT_FALSE(expose.IsValid());
    // The expose date lies three months after the start on 1600.1.1. The order itself costs the
    // owner only the 1 honour of the expose effect, and the plot goes on.
    EXPECT_EQ(plot->GetExposeDate(), CDate("1600.4.1"));
    EXPECT_EQ(m_owner->GetHonor(), CFixedPoint(49));
    m_state->SetDate(CDate("1600.4.1"));
    m_owner->UpdatePlotMonthly();
    // The date has to be passed, not just reached: on 1600.4.1 the plot still stands, and a day
    // later the monthly step ends it.
    EXPECT_NE(m_owner->GetAmbition(), nullptr);
    m_state->SetDate(CDate("1600.4.2"));
    m_owner->UpdatePlotMonthly();
    EXPECT_EQ(m_owner->GetAmbition(), nullptr);
    // The abort effect takes 4 from the 49 left after the exposure.
    EXPECT_EQ(m_owner->GetHonor(), CFixedPoint(45));
    EXPECT_TRUE(m_target->GetKnownPlots().empty());
    EXPECT_TRUE(m_owner->GetFlags().IsSet("PLOT_IN_MOTION"));
}

TEST_F(ObjectiveTest, ForcedUncoverMakesThePlotKnownToItsTarget) {
    m_owner->SetAmbition(false, 0, NewPlot());
    CObjective* plot = m_owner->GetAmbition();
    EXPECT_FALSE(plot->IsKnown());
    plot->TryUncover(true);
    EXPECT_TRUE(plot->IsKnown());
    ASSERT_EQ(m_target->GetKnownPlots().size(), 1u);
    // All three start as false, so a true in the first can only have come from the call.
    bool against = false, shared = false, noPlot = false;
    m_owner->GetPlotStatus(m_target, against, shared, noPlot);
    EXPECT_TRUE(against);
}

// The target's player hears of an uncovered plot with the plotter's post; the owner's player hears of a
// backer leaving; nobody else hears of either.
TEST_F(ObjectiveTest, PlotMessagesReachOnlyThePlayerTheyConcern) {
    AddClan("d_kaga", m_owner, 3);
    m_owner->SetAmbition(false, 0, NewPlot());
    CObjective* plot = m_owner->GetAmbition();
    plot->AddBacker(m_backer, CFixedPoint(5));
    {
        // Saburo is neither the target of the plot nor its owner, so with him as the local player
        // neither the uncovering nor his own leaving may send a message.
        CTestLocalPlayer player(m_state->GetServices(), m_backer);
        plot->TryUncover(true);
        plot->RemoveBacker(m_backer);
    }
    EXPECT_FALSE(Logged("Message PLOT_"));
    plot->AddBacker(m_backer, CFixedPoint(5));

    CTestLocalPlayer player(m_state->GetServices(), m_target);
    // The first plot is already known by now, so a new one is uncovered to bring out the message
    // for Jiro.
    std::unique_ptr<CObjective> second(NewPlot());
    second->TryUncover(true);
    EXPECT_TRUE(Logged("Message PLOT_UNCOVERED:"));
    EXPECT_TRUE(Logged("PLOTTER=Taro"));
    EXPECT_TRUE(Logged("PLOTTERJOB=" + GetPlotterJobText(m_owner)));
    // This has to be checked before the backer leaves below, since the log keeps growing through
    // the test.
    EXPECT_FALSE(Logged("Message PLOT_BACKER_LEAVES"));

    CTestLocalPlayer owner(m_state->GetServices(), m_owner);
    plot->RemoveBacker(m_backer);
    EXPECT_TRUE(Logged("Message PLOT_BACKER_LEAVES: "));
    // In this message the PLOTTER tag carries the backer who leaves, not the leader of the plot.
    EXPECT_TRUE(Logged("PLOTTER=Saburo"));
}

// The plotter's post: the rank and name of a lord's primary title, an office holder's office and his
// host's realm, nothing for anyone else.
TEST_F(ObjectiveTest, PlotterJobNamesTheLordsRealmOrTheOfficeAndItsCourt) {
    EXPECT_EQ(GetPlotterJobText(m_owner), "");
    CLandedTitle* kaga = AddClan("d_kaga", m_owner, 3);
    // The text brings its own leading and trailing commas, so it can follow a name inside a
    // sentence, and is empty when there is no post to name.
    EXPECT_EQ(GetPlotterJobText(m_owner), ", THE duke OF " + kaga->GetLocalizedName() + ",");
    EXPECT_EQ(GetPlotterJobText(GetNullCharacter()), "");

    GetTitleDatabase()->ReadJobTitles(*TextParser("job_spymaster = { attribute = intrigue }\n"));
    m_backer->SetEmployer(m_owner);
    // Saburo holds no title himself: the office comes from his job title and the realm from his
    // host, Taro, whose title is named.
    m_backer->SetHost(m_owner);
    m_backer->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_spymaster"));
    EXPECT_EQ(GetPlotterJobText(m_backer), ", THE " + m_backer->GetJobTitle()->GetLocalizedName() + " OF " +
                                               kaga->GetLocalizedName() + ",");
}

TEST_F(ObjectiveTest, LeavePlotByTheLeaderEndsItAndByABackerOnlyRemovesHim) {
    m_owner->SetAmbition(false, 0, NewPlot());
    m_owner->GetAmbition()->AddBacker(m_backer, CFixedPoint(5));
    // The first argument is the one who leaves, the second the owner of the plot; when both are
    // the same man, as further down, the plot ends.
    CLeavePlotCommand(m_backer, m_owner).Execute();
    ASSERT_NE(m_owner->GetAmbition(), nullptr);
    EXPECT_TRUE(m_owner->GetAmbition()->GetBackers().empty());
    m_owner->GetAmbition()->AddBacker(m_backer, CFixedPoint(5));
    CLeavePlotCommand(m_owner, m_owner).Execute();
    EXPECT_EQ(m_owner->GetAmbition(), nullptr);
    // The abort effect ran; the backer has his stake back (he paid for leaving once).
    EXPECT_EQ(m_owner->GetHonor(), CFixedPoint(46));
    EXPECT_EQ(m_backer->GetHonor(), CFixedPoint(48));
}

TEST_F(ObjectiveTest, AssassinationAndSmearOrdersAreRefused) {
    CAssassinateCharacterCommand assassinate;
    CSmearCharacterCommand smear;
    EXPECT_FALSE(assassinate.IsValid());
    EXPECT_FALSE(smear.IsValid());
    // Neither order is executed here: the refusal is logged by the time its validity has been
    // asked.
    EXPECT_TRUE(Logged("nothing carries this order out"));
}

TEST_F(ObjectiveTest, SaveFormLeavesOutDeadBackersAndDropsUnknownOnes) {
    std::unique_ptr<CObjective> plot(NewPlot());
    plot->AddBacker(m_backer, CFixedPoint(3));
    CCharacter* dead = AddCharacter(4, "Shiro");
    plot->AddBacker(dead, CFixedPoint(2));
    // He dies only after backing the plot, so he is still among its backers when it is written and
    // the writer has to pass over him.
    dead->SetDeathDate(CDate("1599.1.1"));
    plot->TryUncover(true);
    std::string text = WriteText([&plot](CWriter& w) { w.WriteObject("active_objective", *plot); });
    EXPECT_EQ(text.find("id=4"), std::string::npos);
    EXPECT_NE(text.find("id=3"), std::string::npos);
    // The extra backer and his stake go in before the last brace, inside the object, as two fields
    // in a row. No character has the id 99, so the reader must drop him and log it.
    text.insert(text.rfind('}'), "backer={ id=99 type=45 } honor=7.000\n");
    std::unique_ptr<CParser> parser = TextParser(text, "save.txt");
    CObjective read;
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(read);
    EXPECT_EQ(read.GetType().GetKey(), "plot_chief");
    EXPECT_EQ(read.GetOwner(), m_owner);
    EXPECT_EQ(read.GetTargetCharacter(), m_target);
    // Of the three, Saburo alone is left: the dead man was not written and the unknown one was
    // dropped. Stakes go by the backer's position, so the first is his 3.
    ASSERT_EQ(read.GetBackers().size(), 1u);
    EXPECT_EQ(read.GetStakes()[0], CFixedPoint(3));
    EXPECT_TRUE(read.IsKnown());
    EXPECT_TRUE(Logged("plot backer 99 names no character"));
    // Reading also enters the plot with its backer, so Saburo now backs both the original and the
    // copy.
    EXPECT_EQ(m_backer->GetBackedPlots().size(), 2u);
}

}  // namespace
