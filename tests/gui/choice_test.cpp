// The selection model and the entries it follows: single and multiple choice, who hears what, the
// single-choice check, and entries that have lost their window.
#include "brennagardlib/gui/choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/gui/guientry.h"

namespace {

// Records what reaches it: "+<n>" when an entry is selected, "-<n>" when deselected, "choice" for a
// choice notification.
class CRecorder : public CGuiEntryListener, public CChoiceListener {
public:
    void OnEntrySelected(CGuiEntry*) override { m_heard.push_back("+"); }
    void OnEntryDeselected(CGuiEntry*) override { m_heard.push_back("-"); }
    void OnChoiceChanged(CChoice*) override { m_heard.push_back("choice"); }
    std::vector<std::string> m_heard;
};

class ChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            m_entries.push_back(std::make_unique<CGuiEntry>(nullptr, "row"));
            m_choice.AddBack(m_entries.back().get());
        }
        m_choice.AddListener(&m_recorder);
    }
    CGuiEntry* Entry(int i) { return m_entries[static_cast<size_t>(i)].get(); }
    std::vector<std::unique_ptr<CGuiEntry>> m_entries;
    CChoice m_choice;
    CRecorder m_recorder;
};

TEST_F(ChoiceTest, SingleChoiceDeselectsTheOthersSilentlyAndTellsItsListenersOnce) {
    CRecorder second;
    Entry(1)->AddListener(&second);
    m_choice.SetSingleChoice(true);
    Entry(1)->Select();
    second.m_heard.clear();
    m_recorder.m_heard.clear();

    Entry(2)->Select();
    EXPECT_FALSE(Entry(1)->IsSelected());
    EXPECT_TRUE(Entry(2)->IsSelected());
    // The item deselected by the rule is not told; the choice's listener hears one notification.
    EXPECT_TRUE(second.m_heard.empty());
    EXPECT_EQ(m_recorder.m_heard, std::vector<std::string>({"choice"}));
    EXPECT_EQ(m_choice.GetSelected(), std::vector<CGuiEntry*>({Entry(2)}));
}

TEST_F(ChoiceTest, MultipleChoiceKeepsEverySelectionInListOrder) {
    Entry(3)->Select();
    Entry(0)->Select();
    Entry(3)->Deselect();
    Entry(2)->Select();
    EXPECT_EQ(m_choice.GetSelected(), std::vector<CGuiEntry*>({Entry(0), Entry(2)}));
    EXPECT_EQ(m_recorder.m_heard.size(), 4u);
}

TEST_F(ChoiceTest, SingleChoiceWhileTwoAreSelectedThrowsAndChangesNothing) {
    Entry(0)->Select();
    Entry(1)->Select();
    try {
        m_choice.SetSingleChoice(true);
        FAIL() << "no exception";
    } catch (const CChoiceException& error) {
        EXPECT_EQ(error.GetLine(), 250);
        EXPECT_EQ(error.GetFile(), "choice");
        EXPECT_EQ(error.GetDescriptionText(), "Error: Single Choice set while multiple choices selected.");
    }
    EXPECT_FALSE(m_choice.IsSingleChoice());
    // With one selected it succeeds.
    Entry(0)->Deselect();
    EXPECT_NO_THROW(m_choice.SetSingleChoice(true));
    EXPECT_TRUE(m_choice.IsSingleChoice());
}

TEST_F(ChoiceTest, EntriesTellTheirListenersOnSelectOnlyAndStopHearingTheChoiceWhenRemoved) {
    CRecorder own;
    Entry(0)->AddListener(&own);
    Entry(0)->SetSelected(true);
    EXPECT_TRUE(own.m_heard.empty());
    // Select tells even when the entry was selected already.
    Entry(0)->Select();
    EXPECT_EQ(own.m_heard, std::vector<std::string>({"+"}));

    m_recorder.m_heard.clear();
    m_choice.RemoveFrom(Entry(2));
    EXPECT_EQ(m_choice.GetItems(), std::vector<CGuiEntry*>({Entry(0), Entry(1)}));
    Entry(3)->Select();
    m_choice.Remove(Entry(1));
    Entry(1)->Select();
    EXPECT_TRUE(m_recorder.m_heard.empty());
}

TEST(GuiEntryTest, AnEntryWithoutAWindowAnswersZeroAndStillKeepsItsShownFlag) {
    CGuiEntry entry(nullptr, "row");
    entry.Close();
    EXPECT_EQ(entry.GetSize(), 0u);
    EXPECT_EQ(entry.GetPosition(), 0u);
    EXPECT_EQ(entry.GetParentNode(), nullptr);
    EXPECT_FALSE(entry.Contains(nullptr));
    entry.Show();
    EXPECT_TRUE(entry.IsShown());
    entry.Hide();
    EXPECT_FALSE(entry.IsShown());
}

}  // namespace
