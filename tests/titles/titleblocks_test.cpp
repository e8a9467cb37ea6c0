// The condition and effect blocks of titles: read by the condition and effect readers for every kind,
// the allow block asked for a character, and blocks of the wrong form logged and skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titleblockmaker.h"
#include "source/titles/titledatabase.h"
#include "tests/support/worldfixture.h"

namespace {

class TitleBlocksTest : public worldtest::WorldTest {
protected:
    bool Logged(const std::string& part) const {
        for (const SLogLine& line : m_log)
            if (line.m_text.find(part) != std::string::npos) return true;
        return false;
    }
};

// The children of a block the titles' maker made (none for a block the file did not give).
size_t Conditions(const CPersistent* block) {
    return block ? static_cast<const CAndTrigger*>(block)->GetChildren().size() : 0;
}
size_t Effects(const CPersistent* block) {
    return block ? static_cast<const CEffect*>(block)->GetChildren().size() : 0;
}

TEST_F(TitleBlocksTest, EveryKindReadsItsAllowAndEffectBlocks) {
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_a = { allow = { or = { } } gain_effect = { if = { } random = { } } lose_effect = { "
                    "hidden_tooltip = { } } }\n"
                    "job_b = { dignity = 5 }\n"));
    GetTitleDatabase()->ReadMinorTitles(*TextParser("title_a = { auto = yes allow = { not = { } } }\n"));
    GetTitleDatabase()->ReadLandedTitles(
        *TextParser("k_a = { allow = { and = { } or = { } } gain_effect = { } }\n"));

    const CJobTitle* jobA = GetTitleDatabase()->GetJobTitle("job_a");
    EXPECT_EQ(Conditions(jobA->GetAllow()), 1u);
    EXPECT_EQ(Effects(jobA->GetGainEffect()), 2u);
    EXPECT_EQ(Effects(jobA->GetLoseEffect()), 1u);
    const CLandedTitle* kingdom = GetTitleDatabase()->GetLandedTitle("k_a");
    EXPECT_EQ(Conditions(kingdom->GetAllow()), 2u);

    CCharacter* person = AddCharacter(1, "Person");
    const struct {
        const CTitle* title;
        bool allowed;
    } cases[] = {
        {jobA, false},
        {GetTitleDatabase()->GetJobTitle("job_b"), true},
        {GetTitleDatabase()->GetMinorTitle("title_a"), true},
        {kingdom, false},
        {GetNullJobTitle(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.title->IsAllowedFor(person), c.allowed) << c.title->GetTag();
    EXPECT_FALSE(Logged("Unknown"));
}

TEST_F(TitleBlocksTest, AFailingAllowKeepsTheTitleFromTheCharacter) {
    GetTitleDatabase()->ReadMinorTitles(
        *TextParser("title_open = { auto = yes }\ntitle_shut = { auto = yes allow = { or = { } } }\n"));
    CCharacter* person = AddCharacter(1, "Person");
    person->UpdateMinorTitles();
    EXPECT_TRUE(person->HasMinorTitle(GetTitleDatabase()->GetMinorTitle("title_open")));
    EXPECT_FALSE(person->HasMinorTitle(GetTitleDatabase()->GetMinorTitle("title_shut")));
}

TEST_F(TitleBlocksTest, ABlockKeyWithAPlainValueIsLoggedAndTheTitleReadOn) {
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_a = {\n"
                    "  allow = yes\n"
                    "  gain_effect = 3\n"
                    "  dignity = 40\n"
                    "}\n"
                    "job_b = { dignity = 7 }\n"));
    const CJobTitle* jobA = GetTitleDatabase()->GetJobTitle("job_a");
    EXPECT_EQ(Conditions(jobA->GetAllow()), 0u);
    EXPECT_EQ(Effects(jobA->GetGainEffect()), 0u);
    EXPECT_EQ(jobA->GetDignity(), 40);
    EXPECT_EQ(GetTitleDatabase()->GetJobTitle("job_b")->GetDignity(), 7);
    EXPECT_TRUE(Logged("Malformed")) << m_log.size();
}

// Without the script readers' maker a title cannot hold its blocks: each is logged with its file and line
// and skipped whole, the title reads on, and its allow block does not keep it from anyone.
TEST_F(TitleBlocksTest, WithoutARegisteredMakerTheBlocksAreLoggedAndSkippedWhole) {
    const CTitleBlockMaker* registered = CTitleBlockMaker::Get();
    CTitleBlockMaker::Register(nullptr);
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_a = {\n  allow = { or = { } }\n  gain_effect = { if = { } }\n  dignity = "
                    "40\n}\njob_b = { dignity = 7 }\n"));
    CTitleBlockMaker::Register(registered);
    const CJobTitle* jobA = GetTitleDatabase()->GetJobTitle("job_a");
    EXPECT_EQ(jobA->GetAllow(), nullptr);
    EXPECT_EQ(jobA->GetGainEffect(), nullptr);
    EXPECT_EQ(jobA->GetDignity(), 40);
    EXPECT_EQ(GetTitleDatabase()->GetJobTitle("job_b")->GetDignity(), 7);
    EXPECT_TRUE(jobA->IsAllowedFor(AddCharacter(1, "Person")));
    EXPECT_TRUE(Logged("No reader of script blocks is registered for 'allow'"));
    EXPECT_TRUE(Logged(", line 2"));
    EXPECT_TRUE(Logged("for 'gain_effect'"));
}

// The gain and lose blocks run on the holder, FROM being the character who gives or takes the title.
TEST_F(TitleBlocksTest, GainAndLoseBlocksRunOnTheHolderWithTheActorAsFrom) {
    GetTitleDatabase()->ReadJobTitles(*TextParser(
        "job_a = { gain_effect = { honor = 3 from = { honor = 2 } } lose_effect = { honor = -1 } }\n"
        "job_b = { }\n"));
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* steward = AddCharacter(2, "Steward");
    const CJobTitle* job = GetTitleDatabase()->GetJobTitle("job_a");
    job->RunHolderEffect(true, lord, steward);
    EXPECT_EQ(steward->GetHonor().GetRaw(), 3000);
    EXPECT_EQ(lord->GetHonor().GetRaw(), 2000);
    job->RunHolderEffect(false, lord, steward);
    EXPECT_EQ(steward->GetHonor().GetRaw(), 2000);
    // A title without the block changes nobody.
    GetTitleDatabase()->GetJobTitle("job_b")->RunHolderEffect(true, lord, steward);
    EXPECT_EQ(steward->GetHonor().GetRaw(), 2000);
    EXPECT_EQ(lord->GetHonor().GetRaw(), 2000);
}

}  // namespace
