// The in-game screen's tooltips: the top bar's and toolpane's rows by element name, the placement by the
// element, the map's tooltip at its fixed point by the minimap, and the owners' own tooltips.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guielement.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/ledger.h"
#include "source/ingame/maininterface.h"
#include "source/map/selectable.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"

namespace windowtest {
namespace {

// The screen built in SetUp keeps using this host, so a test may change a public field afterwards
// and the next tooltip sees the new value. The lowest-fifth test relies on that when it sets
// screenHeight.
class CTipHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    bool IsHost() const override { return host; }
    void GetScreenSize(int32_t& width, int32_t& height) const override {
        width = 1280;
        height = screenHeight;
    }
    // The order is deliberate: sorting by name or by date would put Aiko first, while the pause
    // test expects Kenji first, so the rows must keep the order given here.
    std::vector<std::pair<std::string, std::string>> GetPlayerDates() const override {
        return {{"Kenji", "1560.3.2"}, {"Aiko", "1560.3.1"}};
    }
    CCharacter* player = nullptr;
    bool host = true;
    int32_t screenHeight = 720;
};

// A map object whose tooltip names the map mode it was asked in.
class CPicked : public CSelectable {
public:
    int32_t GetSelectableKind() const override { return KIND_PROVINCE; }
    bool IsSelectable() const override { return true; }
    // The mode is part of the text so that a test can see whether the value given to SetMapMode
    // arrived in the context.
    std::string GetTooltip(const STooltipContext& context) const override {
        return "Hinokuni in mode " + std::to_string(context.mapMode);
    }
    void OnSelected(CSelectionList&) override {}
    std::string GetSelectableName() const override { return "Hinokuni"; }
};

// Picking ignores the coordinates and returns whatever the test put into picked, with null
// standing for nothing under the cursor. The object is not owned and must outlive its use.
class CMapInput : public CGameInputHost {
public:
    CSelectable* PickObjectAt(int32_t, int32_t, const CSelectionList&) override { return picked; }
    bool IsCameraMoving() const override { return moving; }
    CSelectable* picked = nullptr;
    bool moving = false;
};

// Works on the main.gui from the data folder, so the element and window names in the tests have to
// exist there. A test that needs a multiplayer screen builds its own over the same host, GUI and
// input host.
class GameIdlerTooltipTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        testclock::g_stepPerRead = 0.0;
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "main.gui"));
        m_gui->ResolveTypes();
        // Raw values count thousandths: the income of 1250 set below appears as 1.25 in the "gold"
        // row of the table test.
        m_player.SetWealth(CFixedPoint::FromRaw(12345));
        m_player.SetHonor(CFixedPoint::FromRaw(2500));
        m_player.SetEstimatedMonthlyIncome(CFixedPoint::FromRaw(1250));
        m_host.player = &m_player;
        // The last argument is the multiplayer switch; false gives the pause icon a title without
        // a text.
        m_screen = std::make_unique<CGameIdler>(m_host, m_clock, false);
        // The GUI and the input host are handed over before BindMainInterface, which needs the
        // resolved types to find the main interface.
        m_screen->SetGui(m_gui.get());
        m_screen->SetInputHost(&m_input);
        m_screen->BindMainInterface();
        ASSERT_NE(m_screen->GetMainInterface(), nullptr);
    }
    void TearDown() override {
        // The screen holds plain pointers to the input host and the GUI, so it is detached and
        // destroyed before the base class tears down its own part.
        m_screen->SetInputHost(nullptr);
        m_screen.reset();
        WindowTest::TearDown();
    }
    // The path names the windows to descend through from the main one; an empty path looks in the
    // main window itself. An ASSERT cannot be used in a function that returns a value, so callers
    // check for null themselves.
    CGuiElement* Element(const std::vector<std::string>& path, const std::string& name) {
        CGuiElement* element = m_screen->GetMainInterface()->Find(path, name);
        EXPECT_NE(element, nullptr) << name;
        return element;
    }

    CCharacter m_player{true};
    CTipHost m_host;
    CMapInput m_input;
    testclock::CTestClock m_clock;
    // Declared last so that it is destroyed before the host, input and clock it refers to.
    std::unique_ptr<CGameIdler> m_screen;
};

// Keys missing from the text database show as themselves.
TEST_F(GameIdlerTooltipTest, TheTopBarAndToolpaneElementsAnswerTheirKeys) {
    // Title and text are listed apart because one key cannot be derived from the other: mapmode_7
    // pairs MAPMODE_RELIGION with MAPMODE_FACTIONS_TOOLTIP. An empty text means the tooltip has a
    // title only.
    const struct {
        std::vector<std::string> path;
        const char* name;
        const char* title;
        const char* text;
    } cases[] = {
        {{}, "icon_topbar_diplomacy", "DIPLOMACY_MENU", ""},
        {{}, "icon_topbar_technology", "CLAN_MENU", ""},
        {{}, "icon_topbar_ninja", "NINJA_MENU", ""},
        {{}, "icon_topbar_gold", "STAT_WEALTH", "STAT_WEALTH_DESC"},
        {{}, "icon_topbar_demesne", "DEMESNE_SIZE_INSTANT", "DEMSENE_SIZE_DELAYED"},
        {{}, "icon_topbar_honor", "HONOR", "HONOR_DESC"},
        {{}, "icon_topbar_speedup", "TIME_SPEED_UP", ""},
        {{}, "icon_topbar_outliner", "OUTLINER", "OUTLINER_DELAYED"},
        {{}, "icon_topbar_pause", "TIME_PAUSE", ""},
        {{},
         "gold",
         "MONTHLY: \xA7Y"
         "1.25\xA7W",
         ""},
        {{"minimap"}, "minimap_gotohome", "HOME", ""},
        {{"minimap"}, "minimap_ledger", "LEDGER_MENU", ""},
        {{"minimap"}, "minimap_zoomin", "ZOOM_IN", ""},
        {{"minimap"}, "mapmode_1", "MAPMODE_TERRAIN", "MAPMODE_TERRAIN_TOOLTIP"},
        {{"minimap"}, "mapmode_6", "MAPMODE_RELATIONSHIPS", "MAPMODE_RELATIONSHIP_TOOLTIP"},
        {{"minimap"}, "mapmode_7", "MAPMODE_RELIGION", "MAPMODE_FACTIONS_TOOLTIP"},
        {{"minimap"}, "mapmode_9", "MAPMODE_PLAYERS", "MAPMODE_PLAYERS_TOOLTIP"},
    };
    for (const auto& c : cases) {
        CGuiElement* element = Element(c.path, c.name);
        // Element has already recorded the failure; going on lets the remaining rows be checked.
        if (!element) continue;
        const CTooltip tooltip = m_screen->GetTooltip(element);
        EXPECT_EQ(tooltip.GetTitle(), c.title) << c.name;
        EXPECT_EQ(tooltip.GetText(), c.text) << c.name;
    }
}

TEST_F(GameIdlerTooltipTest, HonourIsColouredByItsMonthlyChangeAndTheLogButtonByTheLogsState) {
    CGuiElement* honour = Element({}, "top_honor");
    ASSERT_NE(honour, nullptr);
    // No recalculation has run: a change of exactly 0 is yellow.
    EXPECT_EQ(m_screen->GetTooltip(honour).GetTitle(),
              "HONOR_TOPBAR \xA7W(\xA7Y"
              "0.00\xA7W)");
    // The button and the log window lie in different branches, toolpane_right and toolpane, so the
    // tooltip has to look up the state of a window that is not the button's parent.
    CFixedWindow* main = m_screen->GetMainInterface()->GetMainWindow();
    auto* toolpane = dynamic_cast<CFixedWindow*>(main->FindSubWindow("toolpane"));
    ASSERT_NE(toolpane, nullptr);
    auto* log = dynamic_cast<CFixedWindow*>(toolpane->FindSubWindow("messagelog_window"));
    CGuiElement* button = Element({"toolpane_right"}, "icon_toolpane_minimize");
    ASSERT_NE(log, nullptr);
    ASSERT_NE(button, nullptr);
    // Both states are set explicitly, so the result does not hang on how the window starts. The
    // title names what a press would do: a hidden log offers to maximize.
    log->Hide();
    EXPECT_EQ(m_screen->GetTooltip(button).GetTitle(), "MAXIMIZE_MESSAGELOG");
    log->Show();
    EXPECT_EQ(m_screen->GetTooltip(button).GetTitle(), "MINIMIZE_MESSAGELOG");
}

TEST_F(GameIdlerTooltipTest, APauseIconInMultiplayerListsEveryPlayersDate) {
    CGameIdler multiplayer(m_host, m_clock, true);
    multiplayer.SetGui(m_gui.get());
    multiplayer.SetInputHost(&m_input);
    multiplayer.BindMainInterface();
    CGuiElement* pause = multiplayer.GetMainInterface()->Find({}, "icon_topbar_pause");
    ASSERT_NE(pause, nullptr);
    const CTooltip tooltip = multiplayer.GetTooltip(pause);
    EXPECT_EQ(tooltip.GetTitle(), "TIME_PAUSE");
    // Each name is yellow and its date white, with a line break between the rows and none after
    // the last.
    EXPECT_EQ(tooltip.GetText(), "\xA7YKenji\xA7W: 1560.3.2\n\xA7YAiko\xA7W: 1560.3.1");
    multiplayer.SetInputHost(nullptr);
}

TEST_F(GameIdlerTooltipTest, TheBoxOpensBelowAnElementAndUpwardsFromOneInTheLowestFifth) {
    CGuiElement* gold = Element({}, "icon_topbar_gold");
    ASSERT_NE(gold, nullptr);
    // Positions pack x and y into one 32-bit value. The tooltip carries its own as a signed
    // number, hence the casts before GuiPointX and GuiPointY.
    const uint32_t at = gold->GetVisualPosition();
    CTooltip tooltip = m_screen->GetTooltip(gold);
    EXPECT_EQ(GuiPointX(static_cast<uint32_t>(tooltip.GetNumber())), GuiPointX(at));
    // Opening downwards, the box starts 64 below the element's y and the first flag is set.
    EXPECT_EQ(GuiPointY(static_cast<uint32_t>(tooltip.GetNumber())), GuiPointY(at) + 64);
    EXPECT_TRUE(tooltip.GetFirstFlag());
    // On a screen so low that the element stands in its lowest fifth the box opens upwards from it.
    m_host.screenHeight = static_cast<int32_t>(GuiPointY(at) / 0.8) - 1;
    // With an element at y 20 the height becomes 20 / 0.8 - 1 = 24, whose lowest fifth begins at
    // 19.2, just above the element. Upwards, the element's own y is used without the 64.
    tooltip = m_screen->GetTooltip(gold);
    EXPECT_EQ(GuiPointY(static_cast<uint32_t>(tooltip.GetNumber())), GuiPointY(at));
    EXPECT_FALSE(tooltip.GetFirstFlag());
}

TEST_F(GameIdlerTooltipTest, TheMapsTooltipHangsByTheMinimapAndNotWhileTheCameraGlides) {
    CPicked picked;
    m_screen->SetMapMode(4);
    // A null element means the pointer is over no GUI element, so the map is asked instead.
    EXPECT_TRUE(m_screen->BuildTooltip(500.0f, 300.0f, nullptr).IsEmpty()) << "nothing picked";
    m_input.picked = &picked;
    const CTooltip tooltip = m_screen->BuildTooltip(500.0f, 300.0f, nullptr);
    EXPECT_EQ(tooltip.GetTitle(), "Hinokuni in mode 4");
    EXPECT_FALSE(tooltip.GetFirstFlag());
    EXPECT_FALSE(tooltip.GetSecondFlag());
    // Without a minimap picture the fixed point is the offset itself.
    EXPECT_EQ(GuiPointX(static_cast<uint32_t>(tooltip.GetNumber())), CGameIdler::MAP_TOOLTIP_OFFSET_X);
    EXPECT_EQ(GuiPointY(static_cast<uint32_t>(tooltip.GetNumber())), CGameIdler::MAP_TOOLTIP_OFFSET_Y);
    // The object is still picked here, so only the camera can be the cause of the empty tooltip.
    m_input.moving = true;
    EXPECT_TRUE(m_screen->BuildTooltip(500.0f, 300.0f, nullptr).IsEmpty());
    m_input.moving = false;
    // The ledger does not come with BindMainInterface in this test; it is there once the tab views
    // are created.
    m_screen->CreateTabViews();
    ASSERT_NE(m_screen->GetLedger(), nullptr);
    m_screen->GetLedger()->SetShown(true);
    EXPECT_TRUE(m_screen->BuildTooltip(500.0f, 300.0f, nullptr).IsEmpty());
    // Closing the ledger is enough to bring the tooltip back, so its state has to be looked at on
    // every call.
    m_screen->GetLedger()->SetShown(false);
    EXPECT_FALSE(m_screen->BuildTooltip(500.0f, 300.0f, nullptr).IsEmpty());
}

TEST_F(GameIdlerTooltipTest, AnOwnerRegisteredForItsScopeAnswersItsElements) {
    CGuiElement* chat = Element({}, "topbar_date");
    ASSERT_NE(chat, nullptr);
    // Any element would do; the view name is the scope under which the owner is looked up. Without
    // an owner for that scope the tooltip is empty.
    chat->SetViewName("outliner_panel");
    EXPECT_TRUE(m_screen->GetTooltip(chat).IsEmpty());
    m_screen->SetTooltipOwner("outliner_panel", [](const CGuiElement*) {
        CTooltip tooltip;
        tooltip.GetTitle() = "OWNED";
        return tooltip;
    });
    EXPECT_EQ(m_screen->GetTooltip(chat).GetTitle(), "OWNED");
    // Passing null removes the owner, and the scope answers with an empty tooltip again.
    m_screen->SetTooltipOwner("outliner_panel", nullptr);
    EXPECT_TRUE(m_screen->GetTooltip(chat).IsEmpty());
}

}  // namespace
}  // namespace windowtest
