// A decision's row: its button follows allow, its click posts the order for its scope, its tooltips
// explain the decision and describe the same random draw every time.
#include "source/ingame/decisionentry.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/effects/decision.h"
#include "source/effects/decisioncommands.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/modifiertype.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

const char* const kGui = R"(guitypes = {
    windowType = {
        name = "decision_entry"
        size = { x = 300 y = 30 }
        instantTextBoxType = { name = "name" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        guiButtonType = { name = "select_button" position = { x = 220 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "info_icon" position = { x = 250 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "spare" position = { x = 270 y = 0 } spriteType = "GFX_button" }
    }
    windowType = { name = "bare_entry" size = { x = 300 y = 30 } }
})";

class DecisionEntryTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        CModifierType::CreateAll();
        // The allow block fails until the flag "peace" is set, so each test chooses whether the
        // decision is open. The effect has a 50 percent chance, which makes its description depend
        // on the scope's random draws.
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
            "decisions = {\n"
            "  hold_feast = { allow = { has_global_flag = peace }\n"
            "                 effect = { random = { chance = 50 set_global_flag = feast_held } } }\n"
            "}\n"));
        // The description is written with leading spaces and a line break at its end; the tooltip
        // test expects the text without them.
        gametest::UseEnglishTexts(
            "hold_feast;Hold a feast;x\n"
            "hold_feast_title;Hold a feast;x\n"
            "hold_feast_desc;  The lords gather.\n;x\n"
            "MODIFIERS;Modifiers;x\n");
        MakeScreen(kGui);
        m_ruler = AddCharacter(1, "Taro");
        m_host.player = m_ruler;
        m_scope.SetCharacter(m_ruler);
    }
    // The idler goes before the decisions and modifiers that its rows were built from.
    void TearDown() override {
        m_idler.reset();
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        RealmViewTest::TearDown();
    }
    CDecision* Feast() const { return CDecisionDatabase::GetInstance()->GetDecision("hold_feast"); }
    static CWindowButton* Select(const CDecisionEntry& entry) {
        return entry.GetWindow()->GetButton("select_button");
    }

    CCharacter* m_ruler = nullptr;
    // Built from the same number for each test, so the random state is the same at every start and
    // can be compared.
    CEventScope m_scope{1234};
};

TEST_F(DecisionEntryTest, TheButtonFollowsAllowAndTheClickPostsTheOrderForTheScope) {
    // Built while "peace" is unset. The flag is set only after this row has been checked, and a
    // second row is then built to show the same decision allowed.
    CDecisionEntry refused(*m_idler, Feast(), m_scope, "decision_entry");
    EXPECT_TRUE(refused.IsSelectDisabled());
    EXPECT_TRUE(Select(refused)->IsDisabled());

    m_state->GetFlags().FindOrCreateMarked("peace");
    CDecisionEntry allowed(*m_idler, Feast(), m_scope, "decision_entry");
    EXPECT_FALSE(allowed.IsSelectDisabled());
    realmviewtest::CClickAccess::Click(Select(allowed));
    const auto orders = Posted<CExecuteDecisionCommand>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->GetDecisionName(), "hold_feast");
    EXPECT_EQ(orders[0]->GetScope().GetCharacter(), m_ruler);
    // Taking it changes nothing by itself: the order does, when it runs.
    EXPECT_FALSE(m_state->GetFlags().IsSet("feast_held"));
}

TEST_F(DecisionEntryTest, TooltipsRewindTheScopesDrawsAndAnswerOnlyForTheRow) {
    // A copy that is two draws further on, while m_scope keeps the starting state to compare with.
    CEventScope drawn = m_scope;
    drawn.Random();
    drawn.Random();
    CDecisionEntry entry(*m_idler, Feast(), drawn, "decision_entry");
    CFixedWindow* window = entry.GetWindow();

    CTooltip first;
    ASSERT_TRUE(entry.GetTooltip(window->FindChild("select_button"), first));
    // The tooltip has taken the entry's scope back to its state before the two draws. Each
    // description therefore begins from the same draw, and the second tooltip reads like the
    // first.
    EXPECT_EQ(entry.GetScope().GetRandomState(), m_scope.GetRandomState());
    CTooltip second;
    ASSERT_TRUE(entry.GetTooltip(window->FindChild("select_button"), second));
    EXPECT_EQ(first.GetTitle(), second.GetTitle());

    CTooltip name;
    ASSERT_TRUE(entry.GetTooltip(window->FindChild("name"), name));
    EXPECT_EQ(name.GetTitle(), "The lords gather.");
    // The allow block names its failing condition.
    CTooltip info;
    ASSERT_TRUE(entry.GetTooltip(window->FindChild("info_icon"), info));
    EXPECT_FALSE(info.GetTitle().empty());
    CTooltip spare;
    // Filled beforehand to show that the row clears the title for an element of its own that it
    // has nothing to say about, and still answers true.
    spare.GetTitle() = "kept?";
    ASSERT_TRUE(entry.GetTooltip(window->FindChild("spare"), spare));
    EXPECT_EQ(spare.GetTitle(), "");

    // An element of another window is not the row's: the tooltip is untouched.
    CDecisionEntry other(*m_idler, Feast(), m_scope, "decision_entry");
    CTooltip untouched;
    untouched.GetTitle() = "other";
    // Both windows have an element called "name", so the row must go by the element itself and not
    // by its name.
    EXPECT_FALSE(entry.GetTooltip(other.GetWindow()->FindChild("name"), untouched));
    EXPECT_EQ(untouched.GetTitle(), "other");
}

TEST_F(DecisionEntryTest, ARowWithoutItsElementsIsLoggedOnceWithTheFileAndWorks) {
    CDecisionEntry first(*m_idler, Feast(), m_scope, "bare_entry");
    CDecisionEntry second(*m_idler, Feast(), m_scope, "bare_entry");
    // "peace" is not set here, so allow refuses, and the row knows it even without a button to
    // disable.
    EXPECT_TRUE(first.IsSelectDisabled());
    int32_t lines = 0;
    for (const std::string& line : TextsOfCategory(m_log, LOGCAT_ERROR)) {
        // Only lines about this one element are counted, so messages about the other missing
        // elements do not matter. Two rows of the type must give one line.
        if (line.find("\"select_button\"") != std::string::npos) {
            ++lines;
            // The line where the type's block begins in the file.
            EXPECT_NE(line.find(":10: the window type \"bare_entry\""), std::string::npos) << line;
        }
    }
    EXPECT_EQ(lines, 1);
    // The order is posted without the button and although allow refuses: OnSelect does not test
    // the condition again.
    first.OnSelect();
    EXPECT_EQ(Posted<CExecuteDecisionCommand>().size(), 1u);
}

}  // namespace
