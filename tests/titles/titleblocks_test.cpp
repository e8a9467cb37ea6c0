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
#include "source/titles/titledatabase.h"
#include "tests/support/gameworld.h"

namespace {

class TitleBlocksTest : public gametest::GameWorldTest {
protected:
    bool Logged(const std::string& part) const {
        for (const SLogLine& line : m_log)
            if (line.m_text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TitleBlocksTest, EveryKindReadsItsAllowAndEffectBlocks) {
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_a = { allow = { or = { } } gain_effect = { if = { } random = { } } lose_effect = { "
                    "hidden_tooltip = { } } }\n"
                    "job_b = { dignity = 5 }\n"));
    GetTitleDatabase()->ReadMinorTitles(*TextParser("title_a = { auto = yes allow = { not = { } } }\n"));
    GetTitleDatabase()->ReadLandedTitles(
        *TextParser("k_a = { allow = { and = { } or = { } } gain_effect = { } }\n"));

    const CJobTitle* jobA = GetTitleDatabase()->GetJobTitle("job_a");
    EXPECT_EQ(jobA->GetAllow().GetChildren().size(), 1u);
    EXPECT_EQ(jobA->GetGainEffect().GetChildren().size(), 2u);
    EXPECT_EQ(jobA->GetLoseEffect().GetChildren().size(), 1u);
    const CLandedTitle* kingdom = GetTitleDatabase()->GetLandedTitle("k_a");
    EXPECT_EQ(kingdom->GetAllow().GetChildren().size(), 2u);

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
    EXPECT_TRUE(jobA->GetAllow().GetChildren().empty());
    EXPECT_TRUE(jobA->GetGainEffect().GetChildren().empty());
    EXPECT_EQ(jobA->GetDignity(), 40);
    EXPECT_EQ(GetTitleDatabase()->GetJobTitle("job_b")->GetDignity(), 7);
    EXPECT_TRUE(Logged("Malformed")) << m_log.size();
}

}  // namespace
