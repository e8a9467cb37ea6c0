// The credits roll on a recording view: the file's lines with their bold mark, the start of the roll,
// the scrolling by the frame clock, the recycling of a slot that leaves the band, the wait above it once
// the file is used up, and long or few lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/frontend/creditspanel.h"
#include "source/frontend/frontend.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;

class CreditsPanelTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        m_panel = std::make_unique<CCreditsPanel>(*m_frontEnd);
    }
    void TearDown() override {
        m_panel.reset();
        m_frontEnd.reset();
        worldtest::WorldTest::TearDown();
    }
    // A roll of the lines "L0".."L<count - 1>" started at clock 0.
    void Roll(int32_t count) {
        std::vector<CCreditsPanel::SCreditLine> lines;
        for (int32_t i = 0; i < count; ++i) lines.push_back({"L" + std::to_string(i), i == 0});
        m_panel->SetLines(lines);
        m_host.clock = 0.0;
        m_panel->Update();
        m_panel->Show();
    }
    void Frame(double seconds) {
        m_host.clock += seconds;
        m_panel->Update();
    }

    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    std::unique_ptr<CCreditsPanel> m_panel;
};

TEST_F(CreditsPanelTest, TheFileGivesOneLinePerLineAndTheMarkMakesItBold) {
    const std::string longLine(130, 'x');
    const auto lines = CCreditsPanel::ParseLines("\xA7Title\r\nplain\n" + longLine + "\n", "credits.txt");
    ASSERT_EQ(lines.size(), 4u) << "a break at the end gives a last, empty line";
    EXPECT_EQ(lines[0].text, "Title");
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, "plain");
    EXPECT_FALSE(lines[1].bold);
    EXPECT_EQ(lines[2].text.size(), CCreditsPanel::MAX_LINE_BYTES);
    EXPECT_EQ(lines[3].text, "");
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 3 of credits.txt"), std::string::npos) << errors[0];
}

TEST_F(CreditsPanelTest, TheRollStartsBelowTheBandAndMovesUpTwentyPixelsASecond) {
    Roll(50);
    EXPECT_EQ(m_panel->GetNextLine(), CCreditsPanel::ELEMENTS);
    EXPECT_FLOAT_EQ(m_panel->GetSlotY(0), 240.0f);
    EXPECT_FLOAT_EQ(m_panel->GetSlotY(34), 240.0f + 34 * 20);
    EXPECT_EQ(m_view.texts["CreditsWindow/bold_0"], "L0");
    EXPECT_EQ(m_view.texts["CreditsWindow/line_1"], "L1");
    EXPECT_FALSE(m_panel->IsSlotShown(0));
    Frame(0.5);
    EXPECT_FLOAT_EQ(m_panel->GetSlotY(0), 230.0f);
    // Into the band: shown.
    Frame(2.0);
    EXPECT_TRUE(m_panel->IsSlotShown(0));
    EXPECT_TRUE(m_view.shown["CreditsWindow/bold_0"]);
    // About 18.8 seconds after the start the first line leaves the top and its slot takes line 35,
    // 700 pixels lower.
    for (int i = 0; i < 163; ++i) Frame(0.1);
    EXPECT_EQ(m_panel->GetSlotLine(0), 0);
    Frame(0.1);
    EXPECT_EQ(m_panel->GetSlotLine(0), 35);
    EXPECT_NEAR(m_panel->GetSlotY(0), 240.0f - 18.9f * 20 + 700, 0.1);
    EXPECT_FALSE(m_panel->IsSlotShown(0));
    EXPECT_EQ(m_view.texts["CreditsWindow/line_0"], "L35");
}

TEST_F(CreditsPanelTest, AUsedUpFileWaitsAboveTheBandAndAShortOneLeavesSlotsEmpty) {
    Roll(3);
    EXPECT_EQ(m_panel->GetSlotLine(2), 2);
    EXPECT_EQ(m_panel->GetSlotLine(3), -1);
    EXPECT_EQ(m_view.texts["CreditsWindow/line_3"], "");
    for (int i = 0; i < 400; ++i) Frame(0.25);
    for (int32_t slot = 0; slot < CCreditsPanel::ELEMENTS; ++slot) {
        EXPECT_FLOAT_EQ(m_panel->GetSlotY(slot), static_cast<float>(CCreditsPanel::TOP - 100)) << slot;
        EXPECT_FALSE(m_panel->IsSlotShown(slot)) << slot;
    }
    EXPECT_EQ(m_panel->GetNextLine(), 3);
}

TEST_F(CreditsPanelTest, BackReturnsToTheMainMenuAndAMissingFileRollsNothing) {
    m_frontEnd->SwitchPanel(PANEL_CREDITS);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_CREDITS);
    EXPECT_TRUE(m_view.shown["CreditsWindow"]);
    m_frontEnd->OnElementClicked("CreditsWindow/back_button", 0);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_FALSE(m_view.shown["CreditsWindow"]);
    // No file in the test's folder: no lines, nothing moves.
    m_panel->ReadFile();
    EXPECT_TRUE(m_panel->GetLines().empty());
    m_panel->Show();
    m_panel->Update();
    EXPECT_EQ(m_panel->GetSlotLine(0), -1);
}

}  // namespace
