// The list element of a window's list box: entries stacked and scrolled a whole item at a time by the
// bar and by the wheel, the bar shown only when there is something to scroll, the selection model
// through the list, and the entries' windows closed with the list.
#include "brennagardlib/gui/listboxelement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/scrollbar.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// A list 120 x 200 at (100, 100) with a bar, one without, and rows 100 x 30.
const char* const LISTS = R"(guitypes = {
    scrollbarType = {
        name = "list_bar"
        size = { x = 16 y = 100 }
        minValue = 0 maxValue = 1 stepSize = 0.01
        slider = "knob" track = "rail" leftButton = "up" rightButton = "down"
        guiButtonType = { name = "up" spriteType = "GFX_button" }
        guiButtonType = { name = "down" spriteType = "GFX_button" }
        guiButtonType = { name = "knob" spriteType = "GFX_button" }
        guiButtonType = { name = "rail" spriteType = "GFX_panel" }
    }
    windowType = {
        name = "row"
        size = { x = 100 y = 30 }
        background = "row_bg"
        guiButtonType = { name = "row_bg" spriteType = "GFX_panel" }
    }
    windowType = {
        name = "lists"
        size = { x = 1024 y = 768 }
        listBoxType = { name = "Choices" position = { x = 100 y = 100 } size = { x = 120 y = 200 } scrollbarType = "list_bar" }
        listBoxType = { name = "bare" position = { x = 400 y = 100 } size = { x = 120 y = 200 } }
        listBoxType = { name = "odd_bar" size = { x = 120 y = 200 } scrollbarType = "no_such_bar" }
        listBoxType = { name = "across" position = { x = 100 y = 400 } size = { x = 250 y = 30 } horizontal = yes }
    }
})";

class CChoiceCounter : public CChoiceListener {
public:
    void OnChoiceChanged(CChoice*) override { ++m_count; }
    int m_count = 0;
};

class ListBoxTest : public WindowTest {
protected:
    void Open() {
        ReadGui(LISTS);
        m_window = m_gui->CreateTopWindow("lists");
        ASSERT_NE(m_window, nullptr);
        m_list = m_window->GetListBox("choices");
        ASSERT_NE(m_list, nullptr);
        m_window->Show();
    }
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) m_list->AddItem(new CGuiEntry(m_gui.get(), "row"), true);
    }
    // The indices of the shown entries.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (size_t i = 0; i < m_list->GetItems().size(); ++i) {
            if (m_list->GetItems()[i]->IsShown()) shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
    // One wheel record of the notches with the cursor over the list.
    void Wheel(int32_t notches) {
        m_mouse.m_wheel = notches;
        m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL));
        Frame();
        m_mouse.m_wheel = 0;
    }

    CFixedWindow* m_window = nullptr;
    CListBoxElement* m_list = nullptr;
};

TEST_F(ListBoxTest, ItemModeShowsTheWholeItemsFromTheBarsValue) {
    Open();
    AddRows(10);
    EXPECT_EQ(m_list->GetFittingCount(), 6);
    CScrollbar* bar = m_list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetMaxValue(), 4.0f);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(Shown(), std::vector<int>({0, 1, 2, 3, 4, 5}));

    bar->SetValue(2.0f, true);
    EXPECT_EQ(Shown(), std::vector<int>({2, 3, 4, 5, 6, 7}));
    for (int i = 2; i <= 7; ++i)
        EXPECT_EQ(m_list->GetItems()[i]->GetPosition(), PackGuiPoint(0, 30 * (i - 2))) << i;
    // The rows hang under the list's node, which lies at the list's place.
    EXPECT_EQ(m_list->GetItems()[2]->GetParentNode(), m_list->GetSceneNode());
    EXPECT_EQ(m_list->GetPosition(), PackGuiPoint(100, 100));
}

TEST_F(ListBoxTest, ABarWithNothingToScrollStaysHidden) {
    Open();
    AddRows(6);
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetMaxValue(), 0.0f);
    EXPECT_FALSE(m_list->GetScrollbar()->IsShown());
    EXPECT_EQ(Shown().size(), 6u);
    m_list->Clear();
    EXPECT_EQ(m_list->GetItemCount(), 0u);
    EXPECT_FALSE(m_list->GetScrollbar()->IsShown());
}

TEST_F(ListBoxTest, OneWheelNotchIsOneStep) {
    Open();
    AddRows(10);
    MoveTo(150, 150);
    Wheel(-1);
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 1.0f);
    EXPECT_EQ(Shown(), std::vector<int>({1, 2, 3, 4, 5, 6}));
    // Past the end the value stops at the maximum; a notch back goes up one item.
    Wheel(-5);
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 4.0f);
    Wheel(1);
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 3.0f);
    m_list->ScrollToEnd();
    EXPECT_EQ(Shown(), std::vector<int>({4, 5, 6, 7, 8, 9}));
}

TEST_F(ListBoxTest, WheelRecordsTakenOnlyByListsWithABar) {
    Open();
    CListBoxElement* bare = m_window->GetListBox("BARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetScrollbar(), nullptr);
    CInputEvent wheel(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL);
    bare->HandleInput(wheel, &m_mouse);
    EXPECT_FALSE(wheel.IsConsumed());
    // A list with a bar but no items takes the record without scrolling.
    m_mouse.m_wheel = -1;
    m_list->HandleInput(wheel, &m_mouse);
    EXPECT_TRUE(wheel.IsConsumed());
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 0.0f);
    CInputEvent click(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    m_list->HandleInput(click, &m_mouse);
    EXPECT_FALSE(click.IsConsumed());
}

TEST_F(ListBoxTest, SingleChoiceThroughTheListAndRowsClosedWithTheWindow) {
    Open();
    const int32_t before = CGuiElement::GetLiveCount();
    AddRows(3);
    const int32_t perRow = (CGuiElement::GetLiveCount() - before) / 3;
    EXPECT_GT(perRow, 0);
    CChoiceCounter counter;
    m_list->AddListener(&counter);
    m_list->SetSingleChoice(true);
    m_list->GetItems()[0]->Select();
    m_list->GetItems()[2]->Select();
    EXPECT_EQ(counter.m_count, 2);
    EXPECT_EQ(m_list->GetSelected(), std::vector<CGuiEntry*>({m_list->GetItems()[2]}));

    // Removing the second row and every one after it leaves one, and the bar's range follows.
    m_list->RemoveItemsFrom(m_list->GetItems()[1]);
    EXPECT_EQ(m_list->GetItemCount(), 1u);
    Frame();
    EXPECT_EQ(CGuiElement::GetLiveCount(), before + perRow);

    m_window->CloseAll();
    Frame();
    EXPECT_EQ(CGuiElement::GetLiveCount(), 0);
}

TEST_F(ListBoxTest, UnknownBarAndRowNamesAreLoggedAndTheListGoesOn) {
    Open();
    CListBoxElement* odd = m_window->GetListBox("odd_bar");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetScrollbar(), nullptr);
    // Logged with the list box's line in the text.
    EXPECT_EQ(CountLinesContaining(m_lines, "names no scrollbar type \"no_such_bar\""), 1);
    EXPECT_EQ(CountLinesContaining(m_lines, "near line: 23; it has no bar."), 1);
    // A row of an unknown window type has no window; the list holds it and lays it out harmlessly.
    auto* row = new CGuiEntry(m_gui.get(), "no_such_row");
    EXPECT_EQ(row->GetWindow(), nullptr);
    EXPECT_EQ(CountLinesContaining(m_lines, "No window type of that name: no_such_row"), 1);
    AddRows(2);
    m_list->AddItem(row, true);
    EXPECT_EQ(m_list->GetItemCount(), 3u);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(ListBoxTest, AListThatRunsAcrossLaysItsItemsOutLeftToRightAsTheWidthHolds) {
    Open();
    CListBoxElement* across = m_window->GetListBox("across");
    ASSERT_NE(across, nullptr);
    across->Show();
    std::vector<CGuiEntry*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(new CGuiEntry(m_gui.get(), "row"));
        across->AddItem(rows.back(), true);
    }
    // Rows 100 wide in 250: two fit, side by side; the third waits.
    EXPECT_TRUE(rows[0]->IsShown());
    EXPECT_TRUE(rows[1]->IsShown());
    EXPECT_FALSE(rows[2]->IsShown());
    EXPECT_EQ(rows[0]->GetPosition(), PackGuiPoint(0, 0));
    EXPECT_EQ(rows[1]->GetPosition(), PackGuiPoint(100, 0));
}

}  // namespace
}  // namespace windowtest
