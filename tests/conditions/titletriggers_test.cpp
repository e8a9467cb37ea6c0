// The title, realm, war and ownership conditions on the small world of the condition families: lord P1
// holds c_one and c_two and the clan title, his vassal P7 holds c_three; the counties are de jure
// vassals of k_kuni, which nobody holds. A table per family: the condition, the scope, the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/characters/aiwishes.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/map/province.h"
#include "source/titles/titledatabase.h"
#include "tests/conditions/conditionworld.h"

namespace {

struct SRow {
    const char* m_text;
    CEventScope m_scope;
    bool m_truth;
};

class TitleTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        // holder is the real condition here.
        CTriggerFactory::GetTable().SetMaker(TOKEN_HOLDER, m_previous);
        m_log.clear();
    }
    static CEventScope OnTitle(CLandedTitle* title) {
        CEventScope scope;
        scope.SetTitle(title);
        return scope;
    }
    void ExpectRows(const std::vector<SRow>& rows) {
        for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_scope), row.m_truth) << row.m_text;
    }
};

TEST_F(TitleTriggersTest, HeldTitlesHoldersKeysAndTiers) {
    const CEventScope lord = On(m_lord);
    CEventScope countyFromLord = OnTitle(m_counties[0]);
    countyFromLord.SetFrom(lord);
    ExpectRows({
        {"has_landed_title = c_one", On(m_lord), true},
        {"has_landed_title = c_three", On(m_lord), false},
        {"has_landed_title = c_three", On(m_vassal), true},
        {"has_landed_title = c_one", OnTitle(m_counties[0]), false},  // no character
        {"has_claim = c_one", On(m_lord), false},                     // nobody has claims
        {"claimed_by = root", OnTitle(m_counties[0]), false},
        {"holder = from", countyFromLord, true},
        {"holder = from", OnTitle(m_counties[2]), false},
        {"title = c_one", OnTitle(m_counties[0]), true},
        {"title = c_two", OnTitle(m_counties[0]), false},
        {"tier = count", OnTitle(m_counties[0]), true},
        {"tier = duke", OnTitle(m_kuni), true},
        {"tier = count", On(m_lord), false},
        {"is_primary_type_title = no", OnTitle(m_counties[0]), true},
        {"is_feudal = yes", On(m_lord), true},
        {"is_feudal = no", OnProvince(1), false},
        {"is_republic = no", On(m_lord), true},
        {"is_theocracy = yes", On(m_lord), false},
    });
}

TEST_F(TitleTriggersTest, AnUnknownTitleKeyTargetsNobodyAndIsLogged) {
    // Mended: the key once stood for the empty title, which every scope without a title has.
    ExpectRows({
        {"title = c_typo", On(m_lord), false},
        {"title = c_typo", OnTitle(m_counties[0]), false},
        {"has_landed_title = c_typo", On(m_lord), false},
        {"de_facto_liege = c_typo", On(m_vassal), false},
        {"war_with = c_typo", On(m_lord), false},
        {"has_job_action = typo", On(m_lord), false},
        {"has_job_title = typo", On(m_lord), false},
    });
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[0], "Unknown title-type 'c_typo' in trigger in  : 1\n");
    EXPECT_EQ(errors[5], "Unknown job action-type 'typo' in trigger in  : 1\n");
}

TEST_F(TitleTriggersTest, AnUnknownLawIsFalseAndLoggedWithItsLine) {
    // Mended: the name was only ever looked up, never reported.
    EXPECT_FALSE(Holds("\n\nhas_law = crown_charterz", On(m_lord)));
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unknown law 'crown_charterz' in  : 3\n");
}

TEST_F(TitleTriggersTest, LiegeRelationsAndRealmSizes) {
    const CEventScope courtier = On(m_courtier);
    CEventScope lordFromCourtier = On(m_lord);
    lordFromCourtier.SetFrom(courtier);
    ExpectRows({
        {"de_facto_liege = c_one", On(m_courtier), true},  // a courtier's liege is his employer
        {"de_facto_liege = c_three", On(m_courtier), false},
        {"overlord_of = from", lordFromCourtier, true},
        {"vassal_of = c_one", On(m_courtier), true},
        {"vassal_of = c_one", On(m_lord), true},        // the top lord is his own liege
        {"vassal_of = k_kuni", On(m_courtier), false},  // nobody holds the kuni
        {"de_facto_liege = c_one", OnTitle(m_counties[1]), true},
        {"number_of_vassals = 1", On(m_lord), true},
        {"number_of_vassals = 2", On(m_lord), false},
        {"owned_provinces = 2", On(m_lord), true},
        {"owned_provinces = 3", On(m_lord), false},
        {"owned_provinces = 0", OnProvince(1), false},
        {"owned_provinces_over_max = -3", On(m_lord), true},  // 2 provinces, limit 5
        {"owned_provinces_over_max = -2", On(m_lord), false},
    });
}

TEST_F(TitleTriggersTest, WarsAndOwnership) {
    const CEventScope provinceOne = OnProvince(1);
    CEventScope lordFromOne = On(m_lord);
    lordFromOne.SetFrom(provinceOne);
    const CEventScope lord = On(m_lord);
    CEventScope threeFromLord = OnProvince(3);
    threeFromLord.SetFrom(lord);
    ExpectRows({
        {"war = no", On(m_lord), true},
        {"war = no", OnProvince(1), false},
        {"war_with = c_three", On(m_lord), false},
        {"alliance_with = c_three", On(m_lord), false},
        {"war_exhaustion = 0", On(m_lord), true},
        {"war_exhaustion = 0", OnProvince(1), true},  // the owner's realm
        {"war_exhaustion = 0", OnTitle(m_counties[0]), false},
        {"owns = 1", On(m_lord), true},
        {"owns = 3", On(m_lord), false},
        {"owns = from", lordFromOne, true},
        {"controls = 2", On(m_lord), true},
        {"controls = from", lordFromOne, false},  // controls reads no scope word
        {"owned_by = 1", OnProvince(1), true},
        {"owned_by = 1", OnProvince(3), false},
        {"owned_by = from", threeFromLord, false},
        {"owned_by = 1", On(m_lord), false},  // no province
        {"controlled_by = owner", OnProvince(4), true},
        {"controlled_by = owner", On(m_lord), false},
        {"controlled_by = 7", OnProvince(3), true},
    });
}

// Mended: the condition saw no action and was false for everyone.
TEST_F(TitleTriggersTest, AJobActionIsTheOneTheCharacterCarriesOut) {
    gametest::UseEnglishTexts("HAS_ACTION;busy with ;x\nimprove;Improving;x\n");
    CCharacterActionDatabase::GetInstance()->Load(
        *TextParser("improve = { demesne = yes }\nsow = { abroad = yes }\nunoffered = { demesne = yes }\n",
                    "job_actions.txt"));
    GetTitleDatabase()->ReadJobTitles(*TextParser("job_steward = { action = improve action = sow }\n"));
    const CCharacterActionDatabase& actions = *CCharacterActionDatabase::GetInstance();
    m_son->StartJobAction(actions.Find("improve"), m_provinces[1].get());
    m_courtier->StartJobAction(actions.Find("unoffered"), m_provinces[2].get());
    m_log.clear();
    ExpectRows({
        {"has_job_action = improve", On(m_son), true},
        {"has_job_action = sow", On(m_son), false},
        {"has_job_action = improve", On(m_lord), false},
        {"has_job_action = improve", OnProvince(1), false},
        // The action no office offers is no job action; an unknown key, which stands for the null action
        // that everyone without an action reports, holds for nobody.
        {"has_job_action = unoffered", On(m_courtier), false},
        {"has_job_action = typo", On(m_lord), false},
        {"has_job_action = NO_TITLE", On(m_lord), false},
    });
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 3u);
    EXPECT_NE(Lines("has_job_action = improve", On(m_son)).find("busy with Improving\n"), std::string::npos);
    m_son->EndJobAction();
    m_courtier->EndJobAction();
    EXPECT_FALSE(Holds("has_job_action = improve", On(m_son)));
    GetTitleDatabase()->ReadJobTitles(*TextParser(""));
    CCharacterActionDatabase::DestroyInstance();
}

TEST_F(TitleTriggersTest, AHolderWishIsTheAgentsOwnForTheTitleHeLacks) {
    CAIWishes agent(m_son);
    const CEventScope son = On(m_son);
    CEventScope county = OnTitle(m_counties[0]);
    county.SetFrom(son);
    Read("holder = from")->CollectAIGoals(agent, county, false, 30);
    Read("holder = from")->CollectAIGoals(agent, county, true, 30);  // negated: nothing
    EXPECT_EQ(agent.GetTitleWish(m_counties[0]), 30);
    CAIWishes lordsAgent(m_lord);
    Read("holder = from")->CollectAIGoals(lordsAgent, county, false, 30);  // not his own wish
    EXPECT_TRUE(lordsAgent.GetTitleWishes().empty());
}

}  // namespace
