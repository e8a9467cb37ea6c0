// A decision's blocks: potential and allow read and asked, effect and revoke effect run, laws entering
// and leaving the title's list (a succession law never does), the description trimmed.
#include "source/effects/decision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "source/characters/eventscope.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/modifiertype.h"
#include "tests/support/englishtexts.h"
#include "tests/support/worldfixture.h"

namespace {

// Drives one small decision file against a test world: each test picks an entry by name, asks it
// or runs it on a scope, then looks at the global flags, the title's laws or the log. The entries
// live in the CDecisionDatabase singleton, so every test reads them afresh in SetUp and drops them
// in TearDown.
class DecisionTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        // Each effect here sets a flag with its own name, so a test can tell from the flags alone
        // which block ran. open_to_all has no blocks at all and covers the defaults.
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
            "decisions = {\n"
            "  hold_feast = { potential = { year = 1600 } allow = { has_global_flag = peace }\n"
            "                 effect = { set_global_flag = feast_held } }\n"
            "  open_to_all = { }\n"
            "}\n"
            "laws = { crown_charters = { effect = { set_global_flag = charters }\n"
            "                            revoke_effect = { clr_global_flag = charters }\n"
            "                            revoke_allowed = { always = no } } }\n"
            "succession_laws = { succ_gavelkind = { effect = { set_global_flag = gavelkind } } }\n"));
        m_ruler = AddCharacter(1, "Taro");
        m_title = AddClan("k_akitsu", m_ruler, 4);
        // Drops what building the world and reading the file logged, so the error checks in the
        // tests see only what the tests cause.
        m_log.clear();
    }
    // Undoes SetUp backwards: the decisions go before the modifier types that a law's values refer
    // to, and the world goes last.
    void TearDown() override {
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        WorldTest::TearDown();
    }
    // A scope that holds only the title, which is what a law needs to enter or leave that title's
    // list.
    CEventScope TitleScope() const {
        CEventScope scope;
        scope.SetTitle(m_title);
        return scope;
    }
    bool Flag(const char* name) { return m_state->GetFlags().IsSet(name); }

    CCharacter* m_ruler = nullptr;
    CLandedTitle* m_title = nullptr;
};

TEST_F(DecisionTest, PotentialAndAllowAreTheirBlocksAndAnEmptyBlockAlwaysHolds) {
    const CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    const CDecision& feast = *database.GetDecision("hold_feast");
    CEventScope scope;
    scope.SetCharacter(m_ruler);
    // The potential block asks for year = 1600 against the state's date, so 1599.6.1 fails and
    // 1600.6.1 passes.
    m_state->SetDate(CDate("1599.6.1"));
    EXPECT_FALSE(feast.IsPotential(scope));
    m_state->SetDate(CDate("1600.6.1"));
    EXPECT_TRUE(feast.IsPotential(scope));
    // Potential and allow are asked separately: the feast is potential by now, but its allow block
    // still waits for the peace flag.
    EXPECT_FALSE(feast.IsAllowed(scope));
    m_state->GetFlags().FindOrCreateMarked("peace");
    EXPECT_TRUE(feast.IsAllowed(scope));
    const CDecision& open = *database.GetDecision("open_to_all");
    EXPECT_TRUE(open.IsPotential(scope));
    EXPECT_TRUE(open.IsAllowed(scope));
    EXPECT_TRUE(open.IsRevokeAllowed(scope));
    // This law has a revoke_allowed block of always = no, unlike open_to_all, where the missing
    // block counts as holding.
    EXPECT_FALSE(database.GetLaw("crown_charters")->IsRevokeAllowed(scope));
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

TEST_F(DecisionTest, ALawEntersAndLeavesTheTitlesListAndASuccessionLawOnlyRunsItsEffect) {
    const CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    CDecision* charters = database.GetLaw("crown_charters");
    CEventScope scope = TitleScope();
    charters->Execute(scope);
    EXPECT_TRUE(Flag("charters"));
    EXPECT_TRUE(m_title->HasLaw(charters));
    // Revoke must undo both halves of Execute: its block clears the flag and the law leaves the
    // title's list.
    charters->Revoke(scope);
    EXPECT_FALSE(Flag("charters"));
    EXPECT_FALSE(m_title->HasLaw(charters));

    CDecision* gavelkind = database.GetLaw("succ_gavelkind");
    // The count is taken before the run, so the check below notices any law added to the title,
    // not just this one.
    const size_t laws = m_title->GetLaws().size();
    gavelkind->Execute(scope);
    EXPECT_TRUE(Flag("gavelkind"));
    EXPECT_EQ(m_title->GetLaws().size(), laws);
    EXPECT_FALSE(m_title->HasLaw(gavelkind));

    // A decision in a character scope changes no title.
    CEventScope character;
    character.SetCharacter(m_ruler);
    database.GetDecision("hold_feast")->Execute(character);
    EXPECT_TRUE(Flag("feast_held"));
    EXPECT_EQ(m_title->GetLaws().size(), laws);
}

TEST_F(DecisionTest, TheAIWeightsAreTheirBlocksValueInThousandths) {
    CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
        "decisions = {\n"
        "  unweighted = { }\n"
        "  thrice = { ai_will_do = { factor = 3 } }\n"
        "  quarter = { ai_will_do = { factor = 0.25 } }\n"
        "  peaceful = { ai_will_do = { factor = 10 modifier = { factor = 0.5 has_global_flag = peace }\n"
        "                                          modifier = { factor = 0.5 has_global_flag = peace } } }\n"
        "}\n"
        "laws = { sticky = { ai_will_do = { factor = 2 } ai_will_revoke = { factor = 0 } } }\n"));
    const CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    CEventScope scope;
    scope.SetCharacter(m_ruler);
    struct SCase {
        const CDecision* entry;
        // Asks for the peace flag to be set before the weight is read. The flag is not cleared
        // again, so a case that needs it unset has to stand before the first one that sets it, as
        // the two peaceful cases do: 10 without peace, then 10 * 0.5 * 0.5 = 2.5 with it.
        bool peace;
        float weight;
    };
    const SCase cases[] = {
        {database.GetDecision("unweighted"), false, 1.0f},  // no block: the base of 1
        {database.GetDecision("thrice"), false, 3.0f},
        {database.GetDecision("quarter"), false, 0.0f},  // the factor is a whole number
        {database.GetDecision("peaceful"), false, 10.0f},
        {database.GetDecision("peaceful"), true, 2.5f},  // each holding modifier halves it
        {database.GetLaw("sticky"), false, 2.0f},
    };
    for (const SCase& c : cases) {
        if (c.peace) m_state->GetFlags().FindOrCreateMarked("peace");
        EXPECT_FLOAT_EQ(c.entry->GetAIWeight(scope), c.weight) << c.entry->GetKey() << " " << c.peace;
    }
    // A written factor of 0 gives 0, while an entry without ai_will_revoke gets the base of 1, as
    // the next line shows.
    EXPECT_FLOAT_EQ(database.GetLaw("sticky")->GetAIRevokeWeight(scope), 0.0f);
    EXPECT_FLOAT_EQ(database.GetDecision("thrice")->GetAIRevokeWeight(scope), 1.0f);
    // Only the fraction of quarter's factor is logged.
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    // Stops the test here on a wrong count, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("0.25"), std::string::npos) << errors[0];
}

TEST_F(DecisionTest, TheDescriptionAndTooltipAreTrimmed) {
    gametest::UseEnglishTexts(
        "hold_feast_desc; \t A feast for the court.\t ;x\nhold_feast_title;Hold a feast;x\n");
    // Reads hold_feast again without an effect block. The later entry of a name replaces the
    // earlier one, which is why the effect tooltip below is empty.
    CDecisionDatabase::GetInstance()->ReadFile(*TextParser("decisions = { hold_feast = { } }"));
    const CDecision& feast = *CDecisionDatabase::GetInstance()->GetDecision("hold_feast");
    CEventScope scope;
    // Spaces and tabs go from both ends, while the spaces between the words stay.
    EXPECT_EQ(feast.GetDescription(scope), "A feast for the court.");
    EXPECT_EQ(feast.GetName(), "Hold a feast");
    EXPECT_EQ(feast.GetEffectTooltip(scope), "");
    // The checks above are all EXPECT, so a failure still reaches this line. An ASSERT would
    // return early and leave the texts installed for the next test.
    gametest::DropEnglishTexts();
}

}  // namespace
