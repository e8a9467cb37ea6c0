// CScrollbarGroup from a ".gui" group: members start at even shares of half their ranges and a member
// moved by its user moves the others the other way.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbargroup.h"
#include "brennagardlib/gui/scrollbargrouptype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Text of one bar from 0 to 100 without a start value, so any value it begins with comes from the
// group. Its parts are just named here; the buttons k, t, l and r stand outside the group, and
// every bar shares them.
std::string Bar(const std::string& name) {
    return "scrollbarType = { name = \"" + name +
           "\" size = { x = 100 y = 16 } horizontal = 1 maxValue = 100 stepSize = 1"
           " slider = \"k\" track = \"t\" leftButton = \"l\" rightButton = \"r\" }\n";
}

class ScrollbarGroupTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(
            "guitypes = {\n"
            "guiButtonType = { name = \"k\" spriteType = \"GFX_button\" }\n"
            "guiButtonType = { name = \"t\" spriteType = \"GFX_panel\" }\n"
            "guiButtonType = { name = \"l\" spriteType = \"GFX_button\" }\n"
            "guiButtonType = { name = \"r\" spriteType = \"GFX_button\" }\n"
            "scrollbargroupType = { name = \"budget\" priority = 2\n"
            "radioScrollbar = \"tax\" radioScrollbar = \"army\" radioScrollbar = \"unknown\""
            " radioScrollbar = \"court\"\n" +
            Bar("tax") + Bar("army") + Bar("court") + "}\n}");
        // The lookup gives a general type; the cast yields null both for a missing name and for
        // another kind, so one ASSERT covers both.
        auto* type = dynamic_cast<CScrollbarGroupType*>(m_gui->GetType("budget"));
        ASSERT_NE(type, nullptr);
        // Ownership of the group goes to the gui; m_group is a borrowed pointer.
        m_group = m_gui->AddElement(
            std::make_unique<CScrollbarGroup>(type, m_graphics.get(), m_gui.get(), nullptr));
    }
    float Value(const std::string& name) const { return m_group->GetMemberValue(name); }

    CScrollbarGroup* m_group = nullptr;
};

TEST_F(ScrollbarGroupTest, MembersStartAtEvenSharesOfHalfTheirRanges) {
    ASSERT_NE(m_group->FindMember("court"), nullptr);
    EXPECT_EQ(m_group->FindMember("unknown"), nullptr);
    // "court" is the fourth name in the list but gets 2, counted from 0: the name without a bar
    // takes no number.
    EXPECT_EQ(m_group->FindMember("court")->GetCallerValue(), 2);
    // Three members at half of 100 make 150, in thousandths 150000. The unknown name adds nothing.
    EXPECT_EQ(m_group->GetDistributor().GetTotal().GetRaw(), 150000);
    EXPECT_FLOAT_EQ(Value("tax"), 50.0f);
    EXPECT_FLOAT_EQ(Value("army"), 50.0f);
    EXPECT_FLOAT_EQ(Value("court"), 50.0f);
    EXPECT_FLOAT_EQ(m_group->GetDepth(), 2.0f);
}

TEST_F(ScrollbarGroupTest, RaisingOneMemberLowersTheOthersAndKeepsTheTotal) {
    // The 10 that "tax" gains is taken from the other two in equal parts, 5 each, so the three
    // still make 150.
    m_group->FindMember("tax")->SetValue(60.0f, true);
    EXPECT_FLOAT_EQ(Value("tax"), 60.0f);
    EXPECT_FLOAT_EQ(Value("army"), 45.0f);
    EXPECT_FLOAT_EQ(Value("court"), 45.0f);
    m_group->FindMember("court")->SetValue(0.0f, true);
    // The sum is checked, not the split: half of the 45 set free is 22.5, which does not fit bars
    // that step by 1.
    EXPECT_FLOAT_EQ(Value("tax") + Value("army") + Value("court"), 150.0f);
    EXPECT_FLOAT_EQ(Value("court"), 0.0f);
}

}  // namespace
}  // namespace windowtest
