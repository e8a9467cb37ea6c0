// The tooltip of carrying out a plot: by the plot's kind, the backers who join a clan and those who
// attack its target.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/effects/effect.h"
#include "source/effects/eventscope.h"
#include "tests/effects/effectdoubles.h"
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

}  // namespace
