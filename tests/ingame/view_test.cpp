// The tab views' base on a GUI of the null back end: the close button, the owner tag, the rebuild, and
// what the in-game screen does with its views every frame, every day and for tooltips.
#include "source/ingame/view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/ingame/gameidler.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"

namespace windowtest {
namespace {

// Two tab view windows: one with a close button in its corner and a marker button, one bare.
const char* const VIEWS = R"(guitypes = {
    windowType = { name = "tested_view" position = { x = 0 y = 72 } size = { x = 200 y = 300 } moveable = 0
        guiButtonType = { name = "button_close" position = { x = 180 y = 4 } spriteType = "GFX_button" }
        guiButtonType = { name = "marker" position = { x = 20 y = 40 } spriteType = "GFX_button" } }
    windowType = { name = "bare_view" position = { x = 0 y = 72 } size = { x = 200 y = 300 } }
})";

class CHost : public CStubIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    CGui* gui = nullptr;
};

// A view that writes every call of the screen's protocol into a journal and answers a tooltip of its
// own for the marker.
class CRecordingView : public CView {
public:
    CRecordingView(CGameIdler& screen, const std::string& type, const std::string& tag, CJournal* journal,
                   const std::string& answer)
        : CView(type, screen, tag), m_journal(journal), m_answer(answer) {}
    void Show() override {
        m_journal->push_back(m_answer + " show");
        CView::Show();
    }
    void Hide() override {
        m_journal->push_back(m_answer + " hide");
        CView::Hide();
    }
    void OnClose() override { m_journal->push_back(m_answer + " close"); }
    void Update() override {
        m_journal->push_back(m_answer + (IsRefreshRequested() ? " update refresh" : " update"));
        SetRefreshRequested(false);
    }
    void DailyUpdate() override { m_journal->push_back(m_answer + " daily"); }
    CTooltip GetTooltip(const CGuiElement*) const override {
        CTooltip tooltip;
        tooltip.GetTitle() = m_answer;
        return tooltip;
    }
    std::string GetName() const override { return "TESTED"; }

private:
    CJournal* m_journal;
    std::string m_answer;
};

class ViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(VIEWS);
        m_host.gui = m_gui.get();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->CreateTabViews();
    }
    void TearDown() override {
        m_idler.reset();
        WindowTest::TearDown();
    }
    // Puts a recording view at the index and answers it.
    CRecordingView* Place(int32_t index, const std::string& type, const std::string& tag,
                          const std::string& answer) {
        auto view = std::make_unique<CRecordingView>(*m_idler, type, tag, &m_journal, answer);
        CRecordingView* placed = view.get();
        m_idler->ReplaceTabView(index, std::move(view));
        return placed;
    }
    // A click at the point (both frames of the move, the press and the release).
    void ClickAt(int32_t x, int32_t y) {
        MoveTo(x, y);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    }

    CHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
};

TEST_F(ViewTest, TheCloseButtonHidesTheViewWithoutTheCloseHookAlsoAfterARebuild) {
    CRecordingView* view = Place(CGameIdler::VIEW_DIPLOMACY, "tested_view", "tested", "A");
    ASSERT_NE(view->GetWindow(), nullptr);
    EXPECT_FALSE(view->GetWindow()->IsShown());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
        ASSERT_TRUE(view->IsShown());
        m_journal.clear();
        // The close button lies at (180, 4) in the window at (0, 72).
        ClickAt(184, 80);
        EXPECT_FALSE(view->IsShown());
        EXPECT_FALSE(view->GetWindow()->IsShown());
        EXPECT_EQ(m_journal, CJournal({"A hide"}));
        // The owner tag is on every child of the (new) window.
        EXPECT_EQ(view->GetWindow()->GetButton("marker")->GetOwnerTag(), "tested");
        EXPECT_EQ(view->GetWindow()->GetButton("button_close")->GetOwnerTag(), "tested");
        // A reload of the file: hidden, a new window, bound again.
        view->Rebuild();
        Frame();
        EXPECT_FALSE(view->IsShown());
    }
}

TEST_F(ViewTest, RefreshFlagsAndRequestsReachOnlyWhatTheyAreFor) {
    Place(CGameIdler::VIEW_MILITARY, "bare_view", "military_test", "M");
    CRecordingView* diplomacy = Place(CGameIdler::VIEW_DIPLOMACY, "bare_view", "diplomacy_test", "D");
    // A hidden view's flag stays clear.
    m_idler->SetViewRefreshRequested(CGameIdler::VIEW_DIPLOMACY);
    EXPECT_FALSE(diplomacy->IsRefreshRequested());
    m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
    m_idler->SetViewRefreshRequested(CGameIdler::VIEW_DIPLOMACY);
    m_idler->SetViewRefreshRequested(CGameIdler::VIEW_MILITARY);
    m_journal.clear();
    // Every frame the shown views update; the flag is the view's to clear.
    m_idler->UpdateTabViews();
    m_idler->UpdateTabViews();
    EXPECT_EQ(m_journal, CJournal({"D update refresh", "D update"}));

    // A refresh request closes, hides and shows the current view once, in the next frame.
    m_journal.clear();
    m_idler->RequestViewRefresh();
    m_idler->UpdateTabViews();
    m_idler->UpdateTabViews();
    EXPECT_EQ(m_journal, CJournal({"D close", "D hide", "D show", "D update", "D update"}));
    EXPECT_FALSE(m_idler->IsViewRefreshRequested());
    // ... also when the current view was closed meanwhile: it comes back.
    m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
    EXPECT_FALSE(diplomacy->IsShown());
    m_journal.clear();
    m_idler->RequestViewRefresh();
    m_idler->UpdateTabViews();
    EXPECT_EQ(m_journal, CJournal({"D close", "D hide", "D show", "D update"}));
}

TEST_F(ViewTest, TheDailyHookReachesTheCurrentViewShownOrNot) {
    Place(CGameIdler::VIEW_MILITARY, "bare_view", "military_test", "M");
    Place(CGameIdler::VIEW_DIPLOMACY, "bare_view", "diplomacy_test", "D");
    m_idler->OpenView(CGameIdler::VIEW_MILITARY);
    m_idler->OpenView(CGameIdler::VIEW_MILITARY);
    m_journal.clear();
    m_idler->ShowEndGameProgress();
    EXPECT_EQ(m_journal, CJournal({"M daily"}));
    m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
    m_journal.clear();
    m_idler->ShowEndGameProgress();
    EXPECT_EQ(m_journal, CJournal({"D daily"}));
}

TEST_F(ViewTest, TooltipsGoToTheViewTheOwnerTagNamesElseToTheShownViewsInOrder) {
    CRecordingView* military = Place(CGameIdler::VIEW_MILITARY, "tested_view", "military_test", "M");
    Place(CGameIdler::VIEW_DIPLOMACY, "bare_view", "diplomacy_test", "D");
    CGuiElement* marker = military->GetWindow()->GetButton("marker");
    m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
    // The military view is hidden, yet its element's tag names it.
    EXPECT_EQ(m_idler->GetViewTooltip(marker).GetTitle(), "M");
    // An element without a tag: the first shown view that answers.
    CFixedWindow* loose = m_gui->CreateTopWindow("bare_view");
    EXPECT_EQ(m_idler->GetViewTooltip(loose).GetTitle(), "D");
    // A tag no view has: the same.
    loose->SetViewName("nobody");
    EXPECT_EQ(m_idler->GetViewTooltip(loose).GetTitle(), "D");
    m_idler->OpenView(CGameIdler::VIEW_DIPLOMACY);
    EXPECT_TRUE(m_idler->GetViewTooltip(loose).IsEmpty());
}

}  // namespace
}  // namespace windowtest
