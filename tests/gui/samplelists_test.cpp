// The sample lists on the null device with the sample sprites and fonts: a single- and a multiple-choice
// list of twenty rows scrolled by the wheel a row a notch, and the list window whose buttons stick out
// so that both its bars show.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// The lists window stands at (560, 120); its lists at (568, 160) and (768, 160), 160 x 192, rows 24 high.
class SampleListsTest : public SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        OpenSample("sample_settings.gui", "sample_lists");
        m_single = m_window->GetListBox("Single_List");
        m_multiple = m_window->GetListBox("Multiple_List");
        ASSERT_NE(m_single, nullptr);
        ASSERT_NE(m_multiple, nullptr);
        for (CListBoxElement* list : {m_single, m_multiple}) {
            for (int row = 1; row <= 20; ++row) {
                auto* entry = new CGuiEntry(m_gui.get(), "sample_list_row");
                ASSERT_NE(entry->GetWindow(), nullptr);
                entry->GetWindow()->GetInstantTextBox("Row_Label")->SetText("Row " + std::to_string(row));
                list->AddItem(entry, false);
            }
            list->Relayout();
        }
        m_single->SetSingleChoice(true);
        Frame();
    }
    CListBoxElement* m_single = nullptr;
    CListBoxElement* m_multiple = nullptr;
};

TEST_F(SampleListsTest, TwentyRowsScrollARowANotchAndTheChoiceFollowsTheMode) {
    for (const SLogLine& line : m_lines) {
        EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos) << line.m_text;
        EXPECT_EQ(line.m_text.find("no nested definition"), std::string::npos) << line.m_text;
    }
    EXPECT_EQ(m_single->GetFittingCount(), 8);
    EXPECT_FLOAT_EQ(m_single->GetScrollbar()->GetMaxValue(), 12.0f);
    EXPECT_TRUE(m_single->GetScrollbar()->IsShown());

    MoveTo(600, 200);
    m_mouse.m_wheel = -1;
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL));
    Frame();
    m_mouse.m_wheel = 0;
    EXPECT_FLOAT_EQ(m_single->GetScrollbar()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(m_multiple->GetScrollbar()->GetValue(), 0.0f);
    EXPECT_FALSE(m_single->GetItems()[0]->IsShown());
    EXPECT_TRUE(m_single->GetItems()[8]->IsShown());

    for (CListBoxElement* list : {m_single, m_multiple}) {
        list->GetItems()[3]->Select();
        list->GetItems()[5]->Select();
    }
    EXPECT_EQ(m_single->GetSelected().size(), 1u);
    EXPECT_EQ(m_multiple->GetSelected().size(), 2u);
}

TEST_F(SampleListsTest, TheListWindowShowsBothBars) {
    CListBox* box = m_gui->CreateListBox("sample_list_window");
    ASSERT_NE(box, nullptr);
    box->Show();
    Frame();
    EXPECT_TRUE(box->GetHorizontalScrollbar()->IsShown());
    EXPECT_TRUE(box->GetVerticalScrollbar()->IsShown());
    EXPECT_EQ(box->GetSize(), PackGuiPoint(240, 160));
    // The third button lies beyond both edges: clipped right and below.
    const CListBox::SClip clip = box->GetClip(box->FindChild("List_Button_C"));
    EXPECT_GT(clip.m_right, 0);
    EXPECT_GT(clip.m_bottom, 0);
}

}  // namespace
}  // namespace windowtest
