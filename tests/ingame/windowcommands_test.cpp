// The in-game screen's window commands: view words toggle their views, unknown words and unlisted
// arguments do nothing, and the ledger stays shut while a tutorial runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/view.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"

namespace windowtest {
namespace {

// Drives the in-game screen by the text commands that open and close its windows, and reads back
// which views and whether the ledger are shown. The fixture builds a screen on a stub host and
// puts plain views in three of its tab slots, so the tests depend on the showing and hiding alone,
// not on any view's content. Each test is one sequence in which later steps build on what earlier
// commands left open. The host's tutorial flag is switched in the middle of the ledger test.
const char* const VIEWS = R"(guitypes = {
    windowType = { name = "tested_view" position = { x = 0 y = 72 } size = { x = 200 y = 300 } moveable = 0 }
})";

class CHost : public CStubIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    bool IsTutorialActive() const override { return tutorial; }
    // Set by the fixture once the script is read; the window test base keeps the GUI itself.
    CGui* gui = nullptr;
    bool tutorial = false;
};

// A bare view.
class CPlainView : public CView {
public:
    // The three views share one window type and one owner tag, which is enough here because the
    // tests tell them apart by their index.
    explicit CPlainView(CGameIdler& screen) : CView("tested_view", screen, "tested") {}
    void Update() override {}
    std::string GetName() const override { return "PLAIN"; }
};

class WindowCommandsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(VIEWS);
        // The host must hand out the GUI before the screen creates its views, as their windows
        // come from it.
        m_host.gui = m_gui.get();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->CreateTabViews();
        for (int32_t index :
             {CGameIdler::VIEW_MILITARY, CGameIdler::VIEW_RELIGION, CGameIdler::VIEW_GOVERNMENT})
            m_idler->ReplaceTabView(index, std::make_unique<CPlainView>(*m_idler));
    }
    // The screen was given references to the host and the GUI, so it goes before the base fixture
    // tears down.
    void TearDown() override {
        m_idler->SetInputHost(nullptr);
        m_idler.reset();
        WindowTest::TearDown();
    }
    // Works for an index that holds a view, such as the three filled in SetUp.
    bool Shown(int32_t index) const { return m_idler->GetView(index)->IsShown(); }

    CHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
};

TEST_F(WindowCommandsTest, ViewWordsToggleAndOtherWordsDoNothing) {
    m_idler->HandleWindowCommand("military", "", "", 0);
    EXPECT_TRUE(Shown(CGameIdler::VIEW_MILITARY));
    // Another view's word takes its place.
    m_idler->HandleWindowCommand("religion", "", "", 0);
    EXPECT_FALSE(Shown(CGameIdler::VIEW_MILITARY));
    EXPECT_TRUE(Shown(CGameIdler::VIEW_RELIGION));
    m_idler->HandleWindowCommand("religion", "", "", 0);
    EXPECT_FALSE(Shown(CGameIdler::VIEW_RELIGION));

    // The government view is left open as a witness: a word below that wrongly toggled another
    // view would take its place, and one that closed the views would hide it.
    m_idler->HandleWindowCommand("government", "", "", 0);
    // Words compared exactly, arguments not listed, pause notices: nothing changes.
    for (const auto& words : std::vector<std::pair<std::string, std::string>>{{"Military", ""},
                                                                              {"on_pause", ""},
                                                                              {"on_unpause", ""},
                                                                              {"province", "toggle"},
                                                                              {"mapmode", "clans"},
                                                                              {"exclusive", "maybe"},
                                                                              {"economy", ""},
                                                                              {"units", ""}})
        m_idler->HandleWindowCommand(words.first, words.second, "", 999);
    EXPECT_TRUE(Shown(CGameIdler::VIEW_GOVERNMENT)) << "only close_all closes it";
    EXPECT_EQ(m_idler->GetSelectionCount(), 0);
    m_idler->HandleWindowCommand("close_all", "", "", 0);
    EXPECT_FALSE(m_idler->IsAnyTabViewShown());
}

TEST_F(WindowCommandsTest, TheLedgerOpensAloneAndNotDuringATutorial) {
    // An open view shows that the refused ledger command has no side effect: it must not close the
    // views either.
    m_idler->HandleWindowCommand("military", "", "", 0);
    m_host.tutorial = true;
    // Rules out that the ledger stays hidden merely because there is none.
    ASSERT_NE(m_idler->GetLedger(), nullptr);
    m_idler->HandleWindowCommand("ledger", "", "", 0);
    EXPECT_FALSE(m_idler->IsLedgerShown());
    EXPECT_TRUE(Shown(CGameIdler::VIEW_MILITARY));

    // The flag changes on a screen already built, so the same command now working shows that the
    // host is asked anew at each command.
    m_host.tutorial = false;
    m_idler->HandleWindowCommand("ledger", "", "", 0);
    EXPECT_TRUE(m_idler->IsLedgerShown());
    EXPECT_FALSE(m_idler->IsAnyTabViewShown()) << "a ledger just shown closes the views";
    // Opening a view hides it; the command shows it again and toggles it off.
    m_idler->HandleWindowCommand("military", "", "", 0);
    EXPECT_FALSE(m_idler->IsLedgerShown());
    m_idler->ToggleLedger();
    EXPECT_TRUE(m_idler->IsLedgerShown());
    m_idler->ToggleLedger();
    EXPECT_FALSE(m_idler->IsLedgerShown());
}

}  // namespace
}  // namespace windowtest
