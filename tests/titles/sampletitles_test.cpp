// The sample world's titles and laws read without an error: the realm of the Akitsu isles down to a
// county per settled land province, the clan-title templates with their names, the offices and ranks,
// and the two succession laws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/recordinglogsink.h"

namespace {

std::string DataPath(const std::string& name) { return std::string(BRENNAGARD_SOURCE_DIR) + "/data/" + name; }

class SampleTitlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
    }
    void TearDown() override {
        DestroyTitleDatabase();
        CCharacterActionDatabase::DestroyInstance();
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    void Read(const std::string& name, void (CTitleDatabase::*reader)(CParser&)) {
        CParser parser(new CTextLexer(DataPath(name)), "UNNAMED_SESSION", true);
        (GetTitleDatabase()->*reader)(parser);
    }
    std::vector<SLogLine> m_lines;
};

TEST_F(SampleTitlesTest, TheSampleWorldsTitlesAndLawsReadWithoutErrors) {
    CParser laws(new CTextLexer(DataPath("decisions/succession_laws.txt")), "UNNAMED_SESSION", true);
    CDecisionDatabase::GetInstance()->ReadFile(laws);
    // The job actions come before the job titles, whose `action` keys name them.
    CParser actions(new CTextLexer(DataPath("common/job_actions.txt")), "UNNAMED_SESSION", true);
    CCharacterActionDatabase::GetInstance()->Load(actions);
    Read("common/landed_titles.txt", &CTitleDatabase::ReadLandedTitles);
    Read("common/job_titles.txt", &CTitleDatabase::ReadJobTitles);
    Read("common/minor_titles.txt", &CTitleDatabase::ReadMinorTitles);
    EXPECT_TRUE(TextsOfCategory(m_lines, LOGCAT_ERROR).empty());
    // Every office's actions are actions of the table, and every action belongs to an office but the
    // three improvements a lord orders from a province's panel, which his councillors carry out whatever
    // their office offers.
    size_t offered = 0;
    for (const CJobTitle* job : GetTitleDatabase()->GetJobTitles()) {
        EXPECT_EQ(job->GetActions().size(), job->GetActionNames().size()) << job->GetTag();
        offered += job->GetActions().size();
    }
    for (const char* ordered : {"action_improve_castle", "action_improve_village", "action_improve_guilds"})
        EXPECT_TRUE(CCharacterActionDatabase::GetInstance()->Find(ordered)->IsValid()) << ordered;
    EXPECT_EQ(offered + 1 + 3, CCharacterActionDatabase::GetInstance()->GetAll().size());

    // A county for each of the 62 settled land provinces, each under the realm of the isles.
    int32_t counties = 0;
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        if (!title->IsValid() || title->GetTier() != CLandedTitle::TIER_COUNT) continue;
        ++counties;
        EXPECT_EQ(title->GetTopDeJureTitle()->GetTag(), "e_akitsu") << title->GetTag();
        EXPECT_TRUE(title->IsColorRead()) << title->GetTag();
    }
    EXPECT_EQ(counties, 62);
    for (const char* key : {"e_clanleader", "k_clanleader"}) {
        const CLandedTitle* clan = GetTitleDatabase()->GetLandedTitle(key);
        EXPECT_FALSE(clan->GetMaleNames().empty()) << key;
        EXPECT_FALSE(clan->GetFemaleNames().empty()) << key;
        for (const std::string& law : clan->GetHistoricalLaws())
            EXPECT_TRUE(CDecisionDatabase::GetInstance()->GetLaw(law)->IsSuccessionLaw()) << law;
    }
    EXPECT_EQ(GetTitleDatabase()->GetViceroyTitle()->GetTag(), "job_viceroy");
    EXPECT_EQ(GetTitleDatabase()->GetRegentTitle()->GetTag(), "title_regent");
}

}  // namespace
