// The messages of the in-game screen: the log's lines and trimming, the pop-up's stacks and tabs, the
// settings list and the per-type window.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/messagelog.h"
#include "source/ingame/messagesettings.h"
#include "source/ingame/messagewindow.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Messages are fed straight into the log, the pop-up and the settings windows, and frames are
// stepped by hand through Trim, EndFrame and Update, so no screen is needed. The message handler
// is one shared instance that supplies the types, and it is destroyed before and after each test
// so that types and priorities do not carry over. Make hands out each message as a unique_ptr,
// which the log or the pop-up then takes over.
class IngameMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        CMessageHandler::DestroyInstance();
    }
    // Runs after the test body's locals are destroyed, so logs and windows holding messages go
    // before the handler that supplied their types.
    void TearDown() override { CMessageHandler::DestroyInstance(); }

    // A message of a type of the priority; subject 1 stands for the player's family in these tests.
    std::unique_ptr<CMessageValue> Make(int32_t priority, bool family, int32_t province = 0) {
        // The priority sits on the type, not on the message, so each priority gets its own type
        // name: 3 gives "P3", -2 gives "P-2". With one shared name, a later call would change the
        // priority of earlier messages.
        CMessageType* type = CMessageHandler::GetInstance()->AddMessageType("P" + std::to_string(priority));
        type->SetPriority(priority);
        return std::make_unique<CMessageValue>(type, CTextParameterList(), CId(1, family ? 1 : 2), province,
                                               CId(), CId());
    }
};

// Compares the whole id, so the stranger Make builds, CId(1, 2), fails although its first part
// matches.
bool FamilyIsOne(const CMessageValue& message) { return message.GetFirstSubject() == CId(1, 1); }

// ---- The log ----

TEST_F(IngameMessagesTest, LogWrapsAtBlanksAndNewlinesKeepingEmptyPieces) {
    struct SCase {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    // "one two" is exactly 7 characters and still fits; the blank at the break is dropped. A word
    // without blanks is cut hard at the width, 4 + 4 + 2 for ten letters, and two newlines in a
    // row leave an empty line between them.
    const SCase CASES[] = {
        {"short", 10, {"short"}},
        {"one two three", 7, {"one two", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"a\n\nb", 10, {"a", "", "b"}},
    };
    for (const SCase& c : CASES) {
        const auto lines = CMessageLog::Wrap(c.text, c.width);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.text;
    }
}

TEST_F(IngameMessagesTest, EveryLineOfAMessageRunsItsActionAndTheLogTrimsOneLineAFrame) {
    // Lines wrap at 8 characters and 4 rows are in view. The limit counts lines, not messages; the
    // short messages below take one line each and so fill it exactly.
    CMessageLog log(8, 4);
    for (int32_t i = 0; i < CMessageLog::MAX_ENTRIES; ++i) log.Add(Make(3, false));
    ASSERT_EQ(log.GetCount(), 100);
    int32_t clicks = 0;
    // The text of a key the localisation lacks is the key: it wraps into several lines.
    const CMessageType* type = CMessageHandler::GetInstance()->AddMessageType("LONG_MESSAGE_OF_WORDS");
    const CMessageValue message(type, CTextParameterList(), CId(), 0, CId(), CId());
    log.Add(std::make_unique<CCallbackMessageValue>(message, [&clicks](CMessageValue&) { ++clicks; }));
    // The expected count comes from the same Wrap and width the log uses, so the test does not
    // depend on how the text happens to break.
    const int32_t lines = static_cast<int32_t>(CMessageLog::Wrap(message.GetLogText(), 8).size());
    // The three newest lines are clicked below, and all of them must belong to this message for
    // the click count to hold.
    ASSERT_GE(lines, 3);
    // One line trimmed at once, the rest over the next frames.
    EXPECT_EQ(log.GetCount(), 100 + lines - 1);
    for (int32_t i = 1; i <= 3; ++i) log.Click(log.GetCount() - i);
    EXPECT_EQ(clicks, 3);
    // After Add, lines - 1 are still over the limit, so this calls Trim three times more than
    // needed and shows that it stops at 100.
    for (int32_t frame = 0; frame < lines + 2; ++frame) log.Trim();
    EXPECT_EQ(log.GetCount(), 100);
    // At the end, the newest line is in view.
    EXPECT_EQ(log.GetScrollPosition(), log.GetCount() - log.GetRowsShown());
}

TEST_F(IngameMessagesTest, APlayerWhoScrolledUpKeepsHisPlace) {
    CMessageLog log(80, 4);
    for (int32_t i = 0; i < 10; ++i) log.Add(Make(3, false));
    EXPECT_EQ(log.GetScrollPosition(), 6);
    log.SetScrollPosition(2);
    log.Add(Make(3, false));
    EXPECT_EQ(log.GetScrollPosition(), 2);
    // With 11 lines and 4 rows, 7 is the end position. A view resting at the end follows new
    // lines, so the twelfth moves it to 12 - 4 = 8, while the view at 2 stayed put.
    log.SetScrollPosition(7);
    log.Add(Make(3, false));
    EXPECT_EQ(log.GetScrollPosition(), 8);
}

TEST_F(IngameMessagesTest, TwoTogglesInOneFrameToggleOnce) {
    CMessageLog log;
    // The log starts shown. The first toggle hides it and the second is ignored until EndFrame
    // allows toggling again.
    log.Toggle();
    log.Toggle();
    EXPECT_FALSE(log.IsShown());
    log.EndFrame();
    log.Toggle();
    EXPECT_TRUE(log.IsShown());
}

// ---- The pop-up ----

TEST_F(IngameMessagesTest, PopUpSortsByPriorityAndFamily) {
    struct SCase {
        int32_t priority;
        bool family;
        int32_t high;
        int32_t low;
        bool open;
    };
    // Family messages of priority 1 and 2 go to the high stack and 3 to the low one; strangers' 1
    // and 2 go to the low stack and their 3 is dropped. Only the high stack opens the panel by
    // itself.
    const SCase CASES[] = {
        {1, true, 1, 0, true},
        {2, true, 1, 0, true},
        {3, true, 0, 1, false},
        {4, true, 0, 0, false},
        {1, false, 0, 1, false},
        {2, false, 0, 1, false},
        {3, false, 0, 0, false},
        {4, false, 0, 0, false},
        // Below 1 counts as 1 for family and strangers alike.
        {0, true, 1, 0, true},
        {0, false, 0, 1, false},
        {-2, true, 1, 0, true},
    };
    for (const SCase& c : CASES) {
        // A fresh window for each case keeps counts, blink times and the open state from adding
        // up.
        CMessageWindow window;
        window.SetFamilyTest(&FamilyIsOne);
        window.AddMessage(Make(c.priority, c.family));
        EXPECT_EQ(window.GetCount(CMessageWindow::TAB_HIGH), c.high) << c.priority << c.family;
        EXPECT_EQ(window.GetCount(CMessageWindow::TAB_LOW), c.low) << c.priority << c.family;
        EXPECT_EQ(window.IsOpen(), c.open) << c.priority << c.family;
        EXPECT_EQ(window.GetBlinkTime(CMessageWindow::TAB_HIGH), c.high ? 4.0f : 0.0f);
        EXPECT_EQ(window.GetBlinkTime(CMessageWindow::TAB_LOW), c.low ? 3.0f : 0.0f);
    }
}

TEST_F(IngameMessagesTest, PopUpTabsNextAndDiscard) {
    CMessageWindow window;
    window.SetFamilyTest(&FamilyIsOne);
    window.AddMessage(Make(1, true, 5));
    window.AddMessage(Make(2, true, 6));
    // The newest message is shown first, so province 6 comes before 5. Next removes the shown
    // message, and the panel closes once the stack is empty.
    EXPECT_EQ(window.GetGotoProvince(), 6);
    EXPECT_FALSE(window.GetShownMessage()->GetDisplayText().empty());
    window.Next();
    EXPECT_EQ(window.GetGotoProvince(), 5);
    window.Next();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetShownMessage(), nullptr);

    // An empty tab does not open; clicking the shown tab closes.
    window.ClickTab(CMessageWindow::TAB_HIGH);
    EXPECT_FALSE(window.IsOpen());
    window.AddMessage(Make(1, true));
    window.AddMessage(Make(2, false));
    // The low message did not switch tabs, so the high tab is still the shown one and this click
    // closes the panel.
    window.ClickTab(CMessageWindow::TAB_HIGH);
    EXPECT_FALSE(window.IsOpen());
    window.ClickTab(CMessageWindow::TAB_LOW);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetCurrentTab(), CMessageWindow::TAB_LOW);
    window.ClickTab(CMessageWindow::TAB_HIGH);
    // Clearing the other tab leaves the panel open; discard while closed does nothing.
    window.ClearTab(CMessageWindow::TAB_LOW);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetCount(CMessageWindow::TAB_LOW), 0);
    // Closes the panel with its message still stacked, so that the discard below has something it
    // must leave alone.
    window.ClickTab(CMessageWindow::TAB_HIGH);
    window.DiscardAll();
    EXPECT_EQ(window.GetCount(CMessageWindow::TAB_HIGH), 1);
    window.ClickTab(CMessageWindow::TAB_HIGH);
    window.DiscardAll();
    EXPECT_EQ(window.GetCount(CMessageWindow::TAB_HIGH), 0);
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(IngameMessagesTest, PopUpSlidesInAtItsSpeedAndStopsAtItsPlace) {
    CMessageWindow window(100.0f, 300.0f);
    window.SetFamilyTest(&FamilyIsOne);
    // The resting place is 100 and the slide is 300 long, so the closed panel waits at 100 + 300 =
    // 400.
    EXPECT_EQ(window.GetCurrentX(), 400.0f);
    window.AddMessage(Make(1, true));
    // 0.5 s for 300 pixels: 600 pixels a second.
    window.Update(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(window.GetCurrentX(), 250.0f);
    EXPECT_TRUE(window.IsPanelShown());
    // 0.4 s would move it 240 pixels, from 250 to 10; it is held at 100.
    window.Update(0.4f, 0.5f);
    EXPECT_FLOAT_EQ(window.GetCurrentX(), 100.0f);
    // Removes the only message, which closes the panel and sends it back to 400.
    window.Next();
    window.Update(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(window.GetCurrentX(), 400.0f);
    window.Update(0.01f, 0.5f);
    EXPECT_FALSE(window.IsPanelShown());
}

TEST_F(IngameMessagesTest, CountersAbbreviateAboveAThousand) {
    CMessageWindow window;
    for (int32_t i = 0; i < 999; ++i) window.AddMessage(Make(2, false));
    EXPECT_EQ(window.GetCounterText(CMessageWindow::TAB_LOW), "999");
    // 999 + 235 = 1234 messages, shown in thousands with two decimals.
    for (int32_t i = 0; i < 235; ++i) window.AddMessage(Make(2, false));
    EXPECT_EQ(window.GetCounterText(CMessageWindow::TAB_LOW), "1.23K");
}

// ---- The settings ----

TEST_F(IngameMessagesTest, SettingsListFiltersByCategoryAndWritesOnClose) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->ReadMessageTypes(
        *TextParser("A = { category = \"cat_military\" }\n"
                    "B = { category = \"cat_dynasty\" }\n"
                    "C = { category = \"cat_military\" priority = 2 }\n"));
    CMessageSettingsList list;
    list.Rebuild();
    EXPECT_EQ(list.GetEntries().size(), 3u);
    // Filter 4 keeps the two military types, A and C; the refused filter 9 below leaves it in
    // force.
    list.SetFilter(4);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[1]->GetName(), "C");
    list.SetFilter(9);
    EXPECT_EQ(list.GetFilter(), 4);
    // The row counts within the filtered list, so row 1 is C, not B. Priority 4 is stored and 5,
    // out of range, is ignored.
    list.ClickPriority(1, 4);
    list.ClickPriority(1, 5);
    EXPECT_EQ(handler->FindMessageTypeNoLog("C")->GetPriority(), 4);
}

TEST_F(IngameMessagesTest, TypeWindowStoresOnlyOnOk) {
    // This type is made outside the handler; the window works on it by reference, so it must
    // outlive the window.
    CMessageType type("T");
    type.SetPriority(2);
    {
        CMessageSettingWindow window(type);
        EXPECT_EQ(window.GetPressedIcon(), 2);
        window.ClickIcon(4);
        window.Cancel();
        EXPECT_FALSE(window.IsOpen());
        EXPECT_EQ(type.GetPriority(), 2);
    }
    // A priority outside 1..4 shows no icon pressed; OK without a choice keeps it.
    type.SetPriority(7);
    CMessageSettingWindow window(type);
    EXPECT_EQ(window.GetPressedIcon(), 0);
    // Icon 0 does not exist, so the click makes no choice and Ok leaves the 7 as it is.
    window.ClickIcon(0);
    EXPECT_EQ(window.GetPressedIcon(), 0);
    window.Ok();
    EXPECT_EQ(type.GetPriority(), 7);
    // Removes the custom types file so that no stored priorities are left for later runs.
    platform::DeleteFile(CMessageHandler::CUSTOM_TYPES_FILE);
}

}  // namespace
