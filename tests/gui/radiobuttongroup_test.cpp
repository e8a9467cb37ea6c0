// CRadioButtonGroup from a ".gui" group: pressing a member checks it and resets the others, silent
// selection, clearing, and listeners.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/grouplistener.h"
#include "brennagardlib/gui/radiobuttongroup.h"
#include "brennagardlib/gui/radiobuttongrouptype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// The tests build a group of two buttons from this text, send pointer presses at them, and compare
// the checked states, the selected member, the listener's count and the recorded sounds. SetUp
// finds both members by name, shows them and the group, attaches the listener and empties the
// sound journal last. What a test then counts or hears comes from its own actions.
const char* const CHOICE = R"(guitypes = {
    radioButtonGroupType = {
        name = "choice"
        priority = 5
        radioButton = "b_one"
        radioButton = "a_two"
        radioButton = "nothing"
        guiButtonType = { name = "b_one" spriteType = "GFX_button" position = { x = 10 y = 10 } clicksound = "tick" }
        guiButtonType = { name = "a_two" spriteType = "GFX_button" position = { x = 40 y = 10 } clicksound = "tick" }
    }
})";

// Keeps a running total rather than a flag, so two notices for one press would show as 2 instead
// of 1.
class CCountingListener : public CGroupListener {
public:
    void OnGroupChanged() override { ++m_count; }
    int32_t m_count = 0;
};

class RadioButtonGroupTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(CHOICE);
        auto* type = dynamic_cast<CRadioButtonGroupType*>(m_gui->GetType("choice"));
        // A fatal failure in SetUp also keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(type, nullptr);
        m_group = m_gui->AddElement(
            std::make_unique<CRadioButtonGroup>(type, m_graphics.get(), m_gui.get(), nullptr));
        m_one = m_group->FindMember("b_one");
        m_two = m_group->FindMember("a_two");
        ASSERT_NE(m_one, nullptr);
        ASSERT_NE(m_two, nullptr);
        m_one->Show();
        m_two->Show();
        m_group->Show();
        m_group->AddListener(&m_listener);
        m_sounds.clear();
    }
    // The pointer moves first because the press goes to what lies under it: (15, 15) is on b_one,
    // placed at (10, 10), and (45, 15) on a_two, placed at (40, 10).
    void Press(int32_t x, int32_t y) {
        MoveTo(x, y);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    }

    CRadioButtonGroup* m_group = nullptr;
    CButton* m_one = nullptr;
    CButton* m_two = nullptr;
    CCountingListener m_listener;
};

TEST_F(RadioButtonGroupTest, MembersComeFromTheTypeInNameOrderWithThePriorityAsDepth) {
    ASSERT_EQ(m_group->GetMembers().size(), 2u);
    // Members are keyed by name, so a_two leads although the type lists b_one first.
    EXPECT_EQ(m_group->GetMembers().begin()->first, "a_two");
    EXPECT_EQ(m_group->FindMember("nothing"), nullptr);
    EXPECT_FLOAT_EQ(m_group->GetDepth(), 5.0f);
}

TEST_F(RadioButtonGroupTest, PressingAMemberChecksItResetsTheOthersAndTellsTheListenersOnce) {
    Press(15, 15);
    EXPECT_TRUE(m_one->IsChecked());
    EXPECT_EQ(m_group->GetSelected(), m_one);
    EXPECT_EQ(m_listener.m_count, 1);
    // The whole journal is compared, so a second tick would fail as well as a missing one.
    EXPECT_EQ(m_sounds, CJournal{"sound tick"});

    Press(45, 15);
    EXPECT_TRUE(m_two->IsChecked());
    EXPECT_FALSE(m_one->IsChecked());
    EXPECT_EQ(m_group->GetSelected(), m_two);
    EXPECT_EQ(m_listener.m_count, 2);

    // The checked member stays checked and nothing is told.
    Press(45, 15);
    EXPECT_TRUE(m_two->IsChecked());
    EXPECT_EQ(m_listener.m_count, 2);
}

TEST_F(RadioButtonGroupTest, SelectIsSilentAndAnUnknownNameChecksNone) {
    m_group->Select("a_two");
    EXPECT_TRUE(m_two->IsChecked());
    EXPECT_EQ(m_group->GetSelected(), m_two);
    EXPECT_EQ(m_listener.m_count, 0);
    EXPECT_TRUE(m_sounds.empty());
    // Run while a_two is checked, this shows that an unmatched name drops the earlier selection
    // instead of keeping it.
    m_group->Select("missing");
    EXPECT_FALSE(m_two->IsChecked());
    EXPECT_EQ(m_group->GetSelected(), nullptr);
}

TEST_F(RadioButtonGroupTest, AfterClearAPressStillReachesTheGroupButResetsNoFormerMember) {
    m_group->Select("b_one");
    // Clear makes the group forget its members, but the buttons live on and b_one stays checked.
    // The press on a_two still reports to the group, which no longer knows b_one, so both end up
    // checked.
    m_group->Clear();
    Press(45, 15);
    EXPECT_EQ(m_group->GetSelected(), m_two);
    EXPECT_TRUE(m_two->IsChecked());
    EXPECT_TRUE(m_one->IsChecked());
    EXPECT_EQ(m_listener.m_count, 1);
}

}  // namespace
}  // namespace windowtest
