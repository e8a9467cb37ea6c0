// The radio-button group and scrollbar group types: members listed in file order with empty names
// skipped, member definitions found through the parent group, the inherited priority, and members made
// as check buttons and scrollbars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/radiobuttongrouptype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbargrouptype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// The names in "choice" cover different lookups: "first" is defined in the group itself,
// "inherited_choice" only in "base_choice", and "missing" in neither. The slider, track and arrow
// names of the scrollbar match button definitions nested in the same scrollbarType.
const char* const GROUPS = R"(guitypes = {
    radioButtonGroupType = {
        name = "base_choice"
        priority = 7
        guiButtonType = { name = "inherited_choice" spriteType = "GFX_button" }
    }
    radioButtonGroupType = {
        name = "choice"
        parent = "base_choice"
        radioButton = "first"
        radioButton = ""
        radioButton = "inherited_choice"
        radioButton = "missing"
        guiButtonType = { name = "first" spriteType = "GFX_button" position = { x = 10 y = 20 } }
    }
    scrollbargroupType = {
        name = "bars"
        priority = 3
        radioScrollbar = "one"
        scrollbarType = {
            name = "one"
            size = { x = 100 y = 16 }
            horizontal = 1
            maxValue = 4 stepSize = 1
            slider = "k" track = "t" leftButton = "l" rightButton = "r"
            guiButtonType = { name = "k" spriteType = "GFX_button" }
            guiButtonType = { name = "t" spriteType = "GFX_panel" }
            guiButtonType = { name = "l" spriteType = "GFX_button" }
            guiButtonType = { name = "r" spriteType = "GFX_button" }
        }
    }
})";

TEST_F(WindowTest, GroupTypesListTheirMembersAndMakeThemFromTheirOwnOrTheirParentsDefinitions) {
    ReadGui(GROUPS);
    // The cast gives null for an absent type as well as for one of another class, so the assertion
    // below catches both.
    auto* choice = dynamic_cast<CRadioButtonGroupType*>(m_gui->GetType("choice"));
    ASSERT_NE(choice, nullptr);
    // Four radioButton entries give three names; "missing" stays listed because a name needs no
    // definition until its member is made.
    EXPECT_EQ(choice->GetMemberNames(), (std::vector<std::string>{"first", "inherited_choice", "missing"}));
    // "choice" sets no priority, so the 7 comes from "base_choice".
    EXPECT_EQ(choice->GetPriority(), 7);
    CButton* first = choice->CreateMember("first", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition(), PackGuiPoint(10, 20));
    EXPECT_NE(choice->CreateMember("inherited_choice", nullptr), nullptr);
    EXPECT_EQ(choice->CreateMember("missing", nullptr), nullptr);
    // The comparison adds 1 for each matching line. A total of 1 means the failed lookup is
    // reported once, not once for the group and again for its parent.
    int32_t missing = 0;
    for (const SLogLine& line : m_lines)
        missing += line.m_text.find("no member definition \"missing\"") != std::string::npos;
    EXPECT_EQ(missing, 1);

    auto* bars = dynamic_cast<CScrollbarGroupType*>(m_gui->GetType("bars"));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->GetPriority(), 3);
    CScrollbar* one = bars->CreateMember("one", nullptr);
    ASSERT_NE(one, nullptr);
    // With stepSize 1 and maxValue 4, 2.6 snaps to the nearest step, 3; truncation would give 2.
    one->SetValue(2.6f, false);
    EXPECT_FLOAT_EQ(one->GetValue(), 3.0f);
    // The log is not cleared in this test, so this covers reading the definitions as well as
    // making the members.
    for (const SLogLine& line : m_lines) EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos);
}

}  // namespace
}  // namespace windowtest
