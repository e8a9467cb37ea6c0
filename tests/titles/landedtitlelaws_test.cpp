// The laws of a landed title: changing the succession law, adding and removing laws, the laws given when
// a game starts, and the nominations in the title's save block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/worldfixture.h"

namespace {

class LandedTitleLawsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
            "succession_laws = { succ_primogeniture = { effect = { succession = primogeniture } }\n"
            "  succ_feudal_elective = { effect = { succession = feudal_elective } } succ_silent = { } }\n"
            "laws = { crown_charters = { } tax_law_0 = { effect = { set_hereditary_job = { title = "
            "job_treasurer "
            "status = yes } } } tax_law_1 = { } levy_law_0 = { } }\n"));
        m_title = GetTitleDatabase()->CreateLandedTitle("k_laws", 4);
    }
    void TearDown() override {
        CDecisionDatabase::DestroyInstance();
        WorldTest::TearDown();
    }
    static CDecision* Law(const std::string& name) { return CDecisionDatabase::GetInstance()->GetLaw(name); }
    // The keys of the title's laws in order.
    std::vector<std::string> Laws() const {
        std::vector<std::string> keys;
        for (const CLaw* law : m_title->GetLaws()) keys.push_back(law->GetKey());
        return keys;
    }

    CLandedTitle* m_title = nullptr;
};

using Keys = std::vector<std::string>;

TEST_F(LandedTitleLawsTest, SetSuccessionLawReplacesTheFirstSuccessionLawAtTheFront) {
    m_title->AddLaw(Law("crown_charters"));
    m_title->AddLaw(Law("succ_primogeniture"));
    m_title->SetSuccessionLaw(CLandedTitle::LAW_FEUDAL_ELECTIVE);
    EXPECT_EQ(m_title->GetSuccessionLaw(), CLandedTitle::LAW_FEUDAL_ELECTIVE);
    EXPECT_EQ(Laws(), (Keys{"succ_feudal_elective", "crown_charters"}));

    // A value without a law decision ("succ_silent") sets the value and leaves the list alone.
    m_title->SetSuccessionLaw(7);
    EXPECT_EQ(m_title->GetSuccessionLaw(), 7);
    EXPECT_EQ(Laws(), (Keys{"succ_feudal_elective", "crown_charters"}));
    EXPECT_EQ(GetSuccessionLawKeyword(7), std::string("none"));
    EXPECT_EQ(GetSuccessionLawKeyword(CLandedTitle::LAW_FEUDAL_ELECTIVE), std::string("feudal_elective"));
}

TEST_F(LandedTitleLawsTest, AddLawKeepsOneOfEachAndOneSuccessionLaw) {
    // Two succession laws, as a file or save can give them: adding a succession law leaves it alone.
    m_title->AppendLaw(Law("succ_primogeniture"));
    m_title->AppendLaw(Law("crown_charters"));
    m_title->AppendLaw(Law("succ_primogeniture"));
    m_title->AddLaw(Law("succ_feudal_elective"));
    EXPECT_EQ(Laws(), (Keys{"crown_charters", "succ_feudal_elective"}));

    // A law in force already changes nothing, a succession law included.
    m_title->AddLaw(Law("crown_charters"));
    m_title->AddLaw(Law("tax_law_0"));
    m_title->AddLaw(Law("succ_feudal_elective"));
    EXPECT_EQ(Laws(), (Keys{"crown_charters", "succ_feudal_elective", "tax_law_0"}));
    EXPECT_TRUE(m_title->HasLaw(Law("tax_law_0")));
    m_title->RemoveLaw(Law("crown_charters"));
    EXPECT_FALSE(m_title->HasLaw(Law("crown_charters")));
    EXPECT_EQ(Laws(), (Keys{"succ_feudal_elective", "tax_law_0"}));
}

TEST_F(LandedTitleLawsTest, HistoricalLawsThenASuccessionLawThenTheFirstLevelOfEachFamily) {
    m_title->AddHistoricalLaw("crown_charters");
    m_title->AddHistoricalLaw("no_such_law");
    m_title->AddHistoricalLaw("tax_law_1");
    m_title->ApplyHistoricalLaws();
    EXPECT_TRUE(Logged("k_laws has unknown law'no_such_law'"));
    // Both succession laws are possible: primogeniture is taken. Of the first levels, tax_law_0 is
    // another name than the held tax_law_1 and joins too.
    EXPECT_EQ(m_title->GetSuccessionLaw(), CLandedTitle::LAW_PRIMOGENITURE);
    EXPECT_EQ(Laws(), (Keys{"succ_primogeniture", "crown_charters", "tax_law_1", "tax_law_0", "levy_law_0"}));
    // The first level's effect block ran on the title.
    EXPECT_EQ(m_title->GetHereditary(), Keys{"job_treasurer"});

    // A succession law from the history stays; a first level held already is not added again.
    CLandedTitle* elective = GetTitleDatabase()->CreateLandedTitle("e_elective", 5);
    elective->SetSuccessionLawValue(CLandedTitle::LAW_PRIMOGENITURE);
    elective->AddHistoricalLaw("succ_feudal_elective");
    elective->AddHistoricalLaw("levy_law_0");
    GetTitleDatabase()->ApplyHistoricalLaws();
    EXPECT_EQ(elective->GetSuccessionLaw(), CLandedTitle::LAW_FEUDAL_ELECTIVE);
    std::vector<std::string> keys;
    for (const CLaw* law : elective->GetLaws()) keys.push_back(law->GetKey());
    EXPECT_EQ(keys, (Keys{"succ_feudal_elective", "levy_law_0", "tax_law_0"}));
}

TEST_F(LandedTitleLawsTest, NominationsAreSavedWithTheTitleAndClearedByReset) {
    CCharacter* lord = AddCharacter(1, "Nobu");
    CCharacter* son = AddCharacter(2, "Hide");
    AddCharacter(3, "Kan");
    m_title->AssignHolder(lord);
    m_title->SetNomination(lord, son);
    const std::string block = WriteText([this](CWriter& writer) { m_title->WriteFields(writer); });
    EXPECT_NE(block.find("nomination=\n{\nvoter=\n{\n\tid=1\n\ttype=45\n}\nnominee=\n{\n\tid=2\n"),
              std::string::npos)
        << block;

    m_title->Reset();
    EXPECT_TRUE(m_title->GetNominations().empty());
    // Read back; a second nomination of the same voter and one naming nobody known are dropped.
    TextParser(block +
               "nomination = { voter = { id = 1 type = 45 } nominee = { id = 3 type = 45 } }\n"
               "nomination = { voter = { id = 3 type = 45 } nominee = { id = 99 type = 45 } }\n")
        ->ReadObject(*m_title);
    ASSERT_EQ(m_title->GetNominations().size(), 1u);
    EXPECT_EQ(m_title->GetNomineeOf(lord), son);
    EXPECT_TRUE(m_title->IsNominee(son));
    EXPECT_EQ(WriteText([this](CWriter& writer) { m_title->WriteFields(writer); }), block);
}

TEST_F(LandedTitleLawsTest, TheLawsPotentialAndAllowBlocksAreAskedOnTheTitle) {
    CDecisionDatabase::GetInstance()->Clear();
    CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
        "succession_laws = {\n"
        "  succ_primogeniture = { allow = { tier = emperor } effect = { succession = primogeniture } }\n"
        "  succ_feudal_elective = { potential = { tier = king } effect = { succession = feudal_elective } }\n"
        "}\n"
        "laws = { court_law_0 = { potential = { tier = emperor } } guard_law_0 = { potential = { "
        "tier = king } } }\n"));
    m_title->ApplyHistoricalLaws();
    // A kingdom: primogeniture is not allowed, election is; only the first level meant for kings joins.
    EXPECT_EQ(m_title->GetSuccessionLaw(), CLandedTitle::LAW_FEUDAL_ELECTIVE);
    EXPECT_EQ(Laws(), (Keys{"succ_feudal_elective", "guard_law_0"}));
}

// A law takes effect through its effect block: a succession law whose block sets no succession leaves the
// title's succession and its list as they were.
TEST_F(LandedTitleLawsTest, AnEnactedLawRunsItsEffectBlock) {
    m_title->SetSuccessionLawValue(CLandedTitle::LAW_FEUDAL_ELECTIVE);
    m_title->AddHistoricalLaw("succ_silent");
    m_title->AddHistoricalLaw("succ_primogeniture");
    m_title->ApplyHistoricalLaws();
    EXPECT_EQ(m_title->GetSuccessionLaw(), CLandedTitle::LAW_PRIMOGENITURE);
    EXPECT_EQ(Laws(), (Keys{"succ_primogeniture", "tax_law_0", "levy_law_0"}));
}

}  // namespace
