// The tooltip of carrying out a plot: by the plot's kind, the backers who join a clan and those who
// attack its target.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/eventscope.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/effects/effect.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace {

class PlotEffectsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CObjectiveDatabase::GetInstance()->Load(
            *TextParser("attack_title = { type = attack_title plot = yes }\n"
                        "form_clan = { type = form_clan plot = yes }\n"
                        "take_over_clan = { type = take_over_clan plot = yes }\n",
                        "objectives.txt"));
        m_owner = AddCharacter(1, "Taro");
        m_target = AddCharacter(2, "Jiro");
        AddClan("e_jiro", m_target);
        // A retainer of the target, a clan head of his own and a landless ronin.
        m_retainer = AddCharacter(3, "Saburo");
        m_retainer->SetEmployer(m_target);
        m_lord = AddCharacter(4, "Shiro");
        AddClan("e_shiro", m_lord);
        m_ronin = AddCharacter(5, "Goro");
    }
    void TearDown() override {
        WorldTest::TearDown();
        CObjectiveDatabase::DestroyInstance();
    }
    // The tooltip of execute_plot for the owner, his plot of the kind backed by all three.
    std::string Tooltip(const std::string& kind) {
        auto* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(m_owner, m_target, kind));
        m_owner->SetAmbition(false, 0, plot);
        for (CCharacter* backer : {m_retainer, m_lord, m_ronin}) plot->AddBacker(backer, CFixedPoint(0));
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser("execute_plot = yes"));
        CEventScope scope = effecttest::OnCharacter(m_owner);
        return block->GetTooltip(scope);
    }
    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    CCharacter* m_owner = nullptr;
    CCharacter* m_target = nullptr;
    CCharacter* m_retainer = nullptr;
    CCharacter* m_lord = nullptr;
    CCharacter* m_ronin = nullptr;
};

// The retainer joins; only the clan head attacks: the ronin, who would do nothing, gets no line.
TEST_F(PlotEffectsTest, OnlyBackersWhoActAreListedForEachKind) {
    struct SCase {
        const char* kind;
        const char* join;
        const char* header;
    };
    for (const SCase& c : {SCase{"attack_title", "PLOT_JOIN_EFFECT", ""},
                           SCase{"form_clan", "PLOT_JOIN_NEW_CLAN_EFFECT", "FORM_CLAN_PLOT_EFFECT"},
                           SCase{"take_over_clan", "PLOT_JOIN_NEW_CLAN_EFFECT", "USURP_CLAN_PLOT_EFFECT"}}) {
        SCOPED_TRACE(c.kind);
        const std::string tooltip = Tooltip(c.kind);
        EXPECT_EQ(Count(tooltip, c.join), 1) << tooltip;
        EXPECT_EQ(Count(tooltip, "PLOT_ATTACK_EFFECT"), 1) << tooltip;
        if (*c.header) {
            EXPECT_EQ(tooltip.find(c.header), 0u) << tooltip;
        }
        m_owner->RemoveAmbition(m_owner->GetAmbition(), false, false);
    }
    // Without a plot there is nothing to carry out.
    std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser("execute_plot = yes"));
    CEventScope scope = effecttest::OnCharacter(m_owner);
    EXPECT_EQ(block->GetTooltip(scope), "");
}

// ---- cancel_job_action ----

// Steward P2 of lord P1 carries out the job action "watch" abroad, in province 3, which nobody owns.
class CancelJobActionTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        gametest::UseEnglishTexts("CANCEL_JOB_DESC;$WHO$ comes back;x\n");
        CCharacterActionDatabase::GetInstance()->Load(
            *TextParser("watch = { abroad = yes }\n", "job_actions.txt"));
        m_lord = Person(1, "1550.1.1", nullptr);
        Give(Title("c_one", 2, 1), m_lord);
        m_steward = Member(2, m_lord, "1570.1.1");
        m_steward->StartJobAction(CCharacterActionDatabase::GetInstance()->Find("watch"),
                                  m_provinces[3].get());
    }
    void TearDown() override {
        for (CCharacter* character : {GetCharacterById(2), GetCharacterById(3)})
            if (character) character->EndJobAction();
        gametest::DropEnglishTexts();
        DemesneWorldTest::TearDown();
        CCharacterActionDatabase::DestroyInstance();
    }
    static std::string Run(const std::string& text, CCharacter* character) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        CEventScope scope = effecttest::OnCharacter(character);
        const std::string tooltip = block->GetTooltip(scope);
        block->Execute(scope);
        return tooltip;
    }
    static CDate DaysOn(CDate date, int32_t days) {
        return CDate(date.GetRaw() + days * CDate::HOURS_PER_DAY);
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_steward = nullptr;
};

// Mended: the effect acted on nothing. The call-back is kept through a save, and the daily check ends the
// action on the day he is back.
TEST_F(CancelJobActionTest, TheStewardComesBackAfterTheDaysOfAReturnAndASecondCallMovesNothing) {
    const CDate today = m_state->GetDate();
    const CDate back = DaysOn(today, NDefines::NCharacter::RETURN_FROM_ACTION_DAYS);
    EXPECT_EQ(Run("cancel_job_action = no", m_steward), "");
    EXPECT_EQ(m_steward->GetReturnDate().GetRaw(), 0);
    EXPECT_EQ(Run("cancel_job_action = yes", m_steward), m_steward->GetFullName() + " comes back\n");
    EXPECT_EQ(m_steward->GetReturnDate(), back);
    // Called back again ten days on: the day he is back stays; there is nothing to show.
    m_state->SetDate(DaysOn(today, 10));
    EXPECT_EQ(Run("cancel_job_action = yes", m_steward), "");
    EXPECT_EQ(m_steward->GetReturnDate(), back);
    // Nobody without an action is called back.
    EXPECT_EQ(Run("cancel_job_action = yes", m_lord), "");
    EXPECT_EQ(m_lord->GetReturnDate().GetRaw(), 0);

    ASSERT_TRUE(gametest::LoadText(*m_state, gametest::SaveText(*m_state)));
    CCharacter* steward = GetCharacterById(2);
    ASSERT_NE(steward, nullptr);
    ASSERT_TRUE(steward->HasJobAction());
    EXPECT_EQ(steward->GetReturnDate(), back);
    m_state->SetDate(DaysOn(back, -1));
    EXPECT_FALSE(steward->CheckJobAction());
    EXPECT_TRUE(steward->HasJobAction());
    m_state->SetDate(back);
    EXPECT_TRUE(steward->CheckJobAction());
    EXPECT_FALSE(steward->HasJobAction());
    EXPECT_EQ(steward->GetReturnDate().GetRaw(), 0);
}

}  // namespace
