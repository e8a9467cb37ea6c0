// The faction, civil-war, ambition and mission conditions on the small world of the condition
// families: the lord's clan title has sided with a faith, may be at civil war and has a line of
// succession; nobody has an ambition or a mission yet. A table per family: the condition, the scope,
// the answer; the lines under not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/titles/titlerelations.h"
#include "tests/conditions/conditionworld.h"

namespace {

struct SRow {
    const char* m_text;
    CEventScope m_scope;
    bool m_truth;
};

class PlotTriggersTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        gametest::UseEnglishTexts(
            "HAS_MISSION;charged with;x\nHAS_NO_MISSION;not charged with;x\nescort_bride;the escort;x\n"
            "HAS_OBJECTIVE;pursues;x\nHAS_NOT_OBJECTIVE;does not pursue;x\nseize_castle_title;the castle;x\n"
            "HAS_AN_OBJECTIVE;an ambition;x\nHAS_NO_OBJECTIVE;no ambition;x\n"
            "HAS_COMPLETED_OBJECTIVE;achieved;x\nHAS_NOT_COMPLETED_OBJECTIVE;not achieved;x\n");
        m_son->SetClan(m_clan);
        m_lord->SetClan(m_clan);
        m_log.clear();
    }
    void ExpectRows(const std::vector<SRow>& rows) {
        for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_scope), row.m_truth) << row.m_text;
    }
    // The title's scope with ROOT the character's (kept by the test: scopes point at it).
    CEventScope OnTitle(CCharacter* character, CLandedTitle* title) {
        m_roots.push_back(std::make_unique<CEventScope>(On(character)));
        CEventScope scope;
        scope.SetTitle(title);
        scope.SetRoot(*m_roots.back());
        return scope;
    }

    std::vector<std::unique_ptr<CEventScope>> m_roots;
};

TEST_F(PlotTriggersTest, FactionsOfTheClanAndItsLeader) {
    m_clan->EnsureRelationTable();
    m_clan->GetRelationTable()->SetFaction(1);
    m_lord->SetReligiousFaction(0);
    ExpectRows({
        {"has_sided_with_faction = shinto", On(m_lord), true},
        {"has_sided_with_faction = buddhist", On(m_lord), false},
        {"has_sided_with_faction = none", On(m_lord), false},
        {"has_sided_with_faction = shinto", On(m_son), false},  // no clan title of his own
        {"is_faction_leader = buddhist", On(m_lord), true},
        {"is_faction_leader = shinto", On(m_lord), false},
        {"is_faction_leader = none", On(m_son), false},  // leads no clan
    });
    m_clan->GetRelationTable()->SetFaction(3);
    EXPECT_TRUE(Holds("has_sided_with_faction = kami_worship", On(m_lord)));
}

TEST_F(PlotTriggersTest, CivilWarsPretendersAndTheirPower) {
    m_clan->AddCandidates({m_son});
    m_counties[0]->AddCandidates({m_son, m_courtier, m_vassal, m_dead});
    ExpectRows({
        {"civil_war = no", On(m_lord), true},
        {"civil_war = no", OnProvince(1), true},  // the null character's clan is at peace
        {"civil_war = yes", On(m_lord), false},
        {"civil_war_pretender = yes", On(m_son), true},
        {"civil_war_pretender = yes", On(m_lord), false},  // he leads the clan
        {"civil_war_pretender = no", OnProvince(1), false},
        {"is_pretender = yes", OnTitle(m_son, m_counties[0]), false},  // the heir
        {"is_pretender = yes", OnTitle(m_courtier, m_counties[0]), true},
        {"is_pretender = yes", OnTitle(m_vassal, m_counties[0]), true},
        {"is_pretender = yes", OnTitle(m_dead, m_counties[0]), false},  // fourth
        {"is_pretender = no", OnTitle(m_dead, m_counties[0]), true},
        // Nobody has troops: the clan leader's are 0, so any threshold holds for the living.
        {"civil_war_power = 5", On(m_son), true},
        {"civil_war_power = 5", On(m_dead), false},
        {"ai_want_civil_war = no", On(m_son), true},
        {"ai_want_civil_war = yes", On(m_son), false},
        {"ai_want_civil_war = no", OnProvince(1), false},
    });
    m_clan->SetCivilWarOpponent(m_kuni);
    EXPECT_TRUE(Holds("civil_war = yes", On(m_son)));
    m_clan->SetCivilWarOpponent(nullptr);
    // Described where no character is: no line, logged.
    EXPECT_EQ(Lines("civil_war = no", OnProvince(1)), "");
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 1u);
}

TEST_F(PlotTriggersTest, WithoutAmbitionsOrMissionsOnlyTheAbsenceHolds) {
    CEventScope lord = On(m_lord);
    CEventScope sonFromLord = On(m_son);
    sonFromLord.SetFrom(lord);
    ExpectRows({
        {"has_objective = no", On(m_son), true},
        {"has_objective = yes", On(m_son), false},
        {"has_objective = seize_castle", On(m_son), false},
        {"has_objective = from", sonFromLord, false},
        {"has_objective = no", OnProvince(1), false},
        {"completed_objective = seize_castle", On(m_son), false},
        {"has_mission = escort_bride", On(m_son), false},
        {"is_plot_target_of = from", sonFromLord, false},
        {"num_of_plot_backers = 0", On(m_son), false},
        {"plot_months = 0", On(m_son), false},
        {"plot_power = 0", On(m_son), false},
    });
}

TEST_F(PlotTriggersTest, MissionAndObjectiveLinesSayTheOppositeUnderNot) {
    const CEventScope son = On(m_son);
    const struct {
        const char* text;
        const char* line;
        const char* negated;
    } rows[] = {
        {"has_mission = escort_bride", "charged with: '\xA7Ythe escort\xA7W'\n",
         "not charged with: '\xA7Ythe escort\xA7W'\n"},
        {"has_objective = seize_castle", "pursues the castle\n", "does not pursue the castle\n"},
        {"has_objective = yes", "an ambition\n", "no ambition\n"},
        {"has_objective = no", "no ambition\n", "an ambition\n"},
        {"completed_objective = seize_castle", "achieved '\xA7Ythe castle\xA7W'\n",
         "not achieved '\xA7Ythe castle\xA7W'\n"},
    };
    for (const auto& row : rows) {
        std::unique_ptr<CAndTrigger> block = Read(row.text);
        EXPECT_EQ(block->GetChildren().at(0)->Describe(son, false, 0), row.line) << row.text;
        EXPECT_EQ(block->GetChildren().at(0)->Describe(son, true, 0), row.negated) << row.text;
    }
}

}  // namespace
