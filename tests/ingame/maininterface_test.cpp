// The main interface on the null back end: the sample world's "main" and "menu" windows bound to the
// screen, the top bar's figures after a frame, the speed buttons' commands, missing elements logged
// once, and the frame's drawing steps (notices, debug overlay, device-loss latch).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/graphics/lineobject.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"

namespace windowtest {
namespace {

class CTopBarHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    void GetDate(CDate& out) const override { out = date; }
    bool IsHost() const override { return host; }
    int32_t GetGameSpeed() const override { return speed; }
    void PostIncreaseSpeed() override { posted.push_back("increase_game_speed"); }
    void PostDecreaseSpeed() override { posted.push_back("decrease_game_speed"); }
    CGraphics* GetGraphics() const override { return graphics; }
    SRenderSwitches GetRenderSwitches() const override { return switches; }
    void RenderFrame() override { ++ambience; }

    CCharacter* player = nullptr;
    CDate date = CDate("1560.1.1");
    bool host = true;
    int32_t speed = 2;
    std::vector<std::string> posted;
    CGraphics* graphics = nullptr;
    SRenderSwitches switches;
    int32_t ambience = 0;
};

class MainInterfaceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        testclock::g_stepPerRead = 0.0;
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "main.gui"));
        m_gui->ResolveTypes();
        m_player.SetWealth(CFixedPoint::FromRaw(12999));
        m_player.SetHonor(CFixedPoint::FromRaw(-1500));
        m_player.CIdHolder::SetId(CId(ID_TYPE_CHARACTER, 9));
        m_host.player = &m_player;
    }
    void TearDown() override {
        m_lines.clear();
        WindowTest::TearDown();
    }

    std::string Text(CGameIdler& screen, const std::vector<std::string>& path, const std::string& name) {
        auto* box = dynamic_cast<CInstantTextBox*>(screen.GetMainInterface()->Find(path, name));
        return box ? box->GetText() : "<missing>";
    }
    int32_t Frame(CGameIdler& screen, const std::vector<std::string>& path, const std::string& name) {
        auto* icon = dynamic_cast<CIcon*>(screen.GetMainInterface()->Find(path, name));
        return icon ? icon->GetFrameValue() + 1 : -1;
    }
    int32_t CountLines(const std::string& part) const {
        return static_cast<int32_t>(std::count_if(
            m_lines.begin(), m_lines.end(),
            [&part](const SLogLine& line) { return line.m_text.find(part) != std::string::npos; }));
    }

    CCharacter m_player{true};
    CTopBarHost m_host;
    testclock::CTestClock m_clock;
};

TEST_F(MainInterfaceTest, TopBarShowsThePlayersFiguresAndRewritesTheDateOnlyOnANewDay) {
    CGameIdler screen(m_host, m_clock, false);
    screen.SetGui(m_gui.get());
    screen.Init();
    screen.BindMainInterface();
    ASSERT_NE(screen.GetMainInterface(), nullptr);
    ASSERT_NE(screen.GetMainInterface()->GetMainWindow(), nullptr);
    ASSERT_NE(screen.GetMainInterface()->GetMenuWindow(), nullptr);
    EXPECT_EQ(CountLines("lacks the element"), 0) << "the sample interface has every element";

    screen.Update(true);
    // Thousandths cut toward zero: 12999 is 12, -1500 is -1.
    EXPECT_EQ(Text(screen, {}, "gold"), "12");
    EXPECT_EQ(Text(screen, {}, "top_honor"), "-1");
    EXPECT_EQ(Text(screen, {}, "demesne").substr(0, 2), "0/");
    const std::string first = Text(screen, {}, "topbar_date");
    EXPECT_NE(first.find("1560"), std::string::npos) << first;
    // A new game is paused: the speed strip shows the pause frame; running, the speed's frame.
    EXPECT_EQ(Frame(screen, {}, "strip_gamespeed"), 1);
    screen.TogglePauseRequest();
    screen.Update(true);
    EXPECT_EQ(Frame(screen, {}, "strip_gamespeed"), 4);

    // Hours of the same day leave the date alone; the next day rewrites it.
    auto* date = dynamic_cast<CInstantTextBox*>(screen.GetMainInterface()->Find({}, "topbar_date"));
    ASSERT_NE(date, nullptr);
    date->SetText("marker");
    m_host.date = CDate(m_host.date.GetRaw() + 5);
    screen.Update(true);
    EXPECT_EQ(date->GetText(), "marker");
    m_host.date = CDate(m_host.date.GetRaw() + 24);
    screen.Update(true);
    EXPECT_NE(date->GetText(), "marker");
    EXPECT_NE(date->GetText(), first);

    // The ninth map mode button is for multiplayer games only.
    CGuiElement* ninth = screen.GetMainInterface()->Find({"minimap"}, "mapmode_9");
    ASSERT_NE(ninth, nullptr);
    EXPECT_FALSE(ninth->IsShown());
    EXPECT_EQ(Frame(screen, {"minimap"}, "minimap_bg"), 2);
}

// The map-mode buttons show which mode is on: the chosen button rests on its pressed frame (2), the
// others on frame 1, and "mapmode_text" names the mode; a mode without a button (18) keeps the last
// button chosen; a reload of the interface shows the same button again.
TEST_F(MainInterfaceTest, TheChosenMapModeButtonRestsOnItsPressedFrameUnderItsName) {
    CGameIdler screen(m_host, m_clock, false);
    screen.SetGui(m_gui.get());
    screen.Init();
    screen.BindMainInterface();
    const auto restFrames = [&screen] {
        std::string frames;
        for (int32_t button = 1; button <= CGameIdler::MAP_MODE_BUTTONS; ++button) {
            auto* element = dynamic_cast<CWindowButton*>(
                screen.GetMainInterface()->Find({"minimap"}, "mapmode_" + std::to_string(button)));
            frames += element ? std::to_string(element->GetRestFrame()) : "?";
        }
        return frames;
    };
    screen.PressMapModeButton(1);
    EXPECT_EQ(restFrames(), "211111111");
    EXPECT_EQ(Text(screen, {"minimap"}, "mapmode_text"), "mapmode_1");
    screen.PressMapModeButton(4);
    EXPECT_EQ(restFrames(), "111211111");
    EXPECT_EQ(Text(screen, {"minimap"}, "mapmode_text"), "mapmode_4");
    // Mode 3 from the console shows button 4; with button index 5, button 6; mode 18 chooses none.
    screen.SetMapMode(3, 5);
    EXPECT_EQ(restFrames(), "111112111");
    screen.SetMapMode(18);
    EXPECT_EQ(restFrames(), "111112111");
    screen.BindMainInterface();
    EXPECT_EQ(restFrames(), "111112111");
    EXPECT_EQ(Text(screen, {"minimap"}, "mapmode_text"), "mapmode_6");
}

// The box being drawn is a closed white line two pixels wide from the drag start round the mouse's
// corner; none while the mouse is still within four pixels of the start, none once the drag ends.
TEST_F(MainInterfaceTest, TheBoxBeingDrawnIsAClosedWhiteLine) {
    m_host.graphics = m_graphics.get();
    CGameIdler screen(m_host, m_clock, false);
    screen.DrawSelectionBox(300.0f, 200.0f);
    EXPECT_EQ(screen.GetSelectionBox(), nullptr);
    screen.BeginDrag(100.0f, 120.0f);
    screen.DrawSelectionBox(102.0f, 121.0f);
    EXPECT_EQ(screen.GetSelectionBox(), nullptr);
    screen.DrawSelectionBox(300.0f, 200.0f);
    const CLineObject* box = screen.GetSelectionBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetPointCount(), 5);
    EXPECT_FLOAT_EQ(box->GetWidth(), 2.0f);
    EXPECT_TRUE(box->GetColor().IsWhite());
    // Four sides of six vertices each.
    const std::vector<CLineObject::SVertex> triangles = box->BuildTriangles();
    EXPECT_EQ(triangles.size(), 24u);
    screen.SelectInBox({}, false);
    screen.DrawSelectionBox(300.0f, 200.0f);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(MainInterfaceTest, WealthAndHonourTurnIntoWholeNumbersTowardZero) {
    const struct {
        int32_t wealth;
        int32_t honour;
        const char* gold;
        const char* shownHonour;
    } cases[] = {{12999, 0, "12", "0"}, {-2500, -1500, "-2", "-1"}, {999, 1999, "0", "1"}};
    for (const auto& c : cases) {
        m_player.SetWealth(CFixedPoint::FromRaw(c.wealth));
        m_player.SetHonor(CFixedPoint::FromRaw(c.honour));
        CGameIdler screen(m_host, m_clock, false);
        screen.SetGui(m_gui.get());
        screen.BindMainInterface();
        screen.UpdateTopBar();
        EXPECT_EQ(Text(screen, {}, "gold"), c.gold) << c.wealth;
        EXPECT_EQ(Text(screen, {}, "top_honor"), c.shownHonour) << c.honour;
    }
}

TEST_F(MainInterfaceTest, SpeedButtonsPostTheSpeedCommandsAndAClientHasNone) {
    {
        CGameIdler screen(m_host, m_clock, false);
        screen.SetGui(m_gui.get());
        screen.BindMainInterface();
        auto* up = dynamic_cast<CGuiIconElement*>(screen.GetMainInterface()->Find({}, "icon_topbar_speedup"));
        auto* down =
            dynamic_cast<CGuiIconElement*>(screen.GetMainInterface()->Find({}, "icon_topbar_speeddown"));
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(up->GetCallbackCount(), 1);
        EXPECT_EQ(down->GetCallbackCount(), 1);
        // Two clicks before the first command runs post two commands: the game state clamps the speed.
        screen.OnSpeedUpButton();
        screen.OnSpeedUpButton();
        screen.OnSpeedDownButton();
        EXPECT_EQ(m_host.posted, (std::vector<std::string>{"increase_game_speed", "increase_game_speed",
                                                           "decrease_game_speed"}));
    }
    m_host.posted.clear();
    m_host.host = false;
    CGameIdler client(m_host, m_clock, true);
    client.SetGui(m_gui.get());
    client.BindMainInterface();
    CGuiElement* up = client.GetMainInterface()->Find({}, "icon_topbar_speedup");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->IsShown());
    EXPECT_EQ(dynamic_cast<CGuiIconElement*>(up)->GetCallbackCount(), 0);
    // A forged call of the handlers posts nothing.
    client.OnSpeedUpButton();
    client.OnSpeedDownButton();
    EXPECT_TRUE(m_host.posted.empty());
}

TEST_F(MainInterfaceTest, MissingElementsAreLoggedOnceAndSkipped) {
    NewGui();
    ReadGui(
        "guitypes = { windowType = { name = \"main\" size = { x = 200 y = 40 }"
        " instantTextBoxType = { name = \"gold\" position = { x = 0 y = 0 } maxWidth = 60 maxHeight = 20 } } "
        "}");
    CGameIdler screen(m_host, m_clock, false);
    screen.SetGui(m_gui.get());
    screen.BindMainInterface();
    for (int32_t frame = 0; frame < 5; ++frame) screen.Update(true);
    EXPECT_EQ(Text(screen, {}, "gold"), "12");
    EXPECT_EQ(CountLines("lacks the element main/topbar_date"), 1);
    EXPECT_EQ(CountLines("lacks the element main/minimap/mapmode_9"), 1);
    EXPECT_EQ(CountLines("No window type \"menu\""), 1);
    // Binding again (a reload of the file) reports nothing new of its own, and the frames look for
    // nothing that was missing.
    screen.BindMainInterface();
    const size_t before = m_lines.size();
    for (int32_t frame = 0; frame < 3; ++frame) screen.Update(true);
    EXPECT_EQ(m_lines.size(), before);
    EXPECT_EQ(CountLines("lacks the element main/topbar_date"), 1);
}

TEST_F(MainInterfaceTest, PortraitKeepsItsCharacterUnlessForcedAndShowsTheUnknownForNone) {
    CGameIdler screen(m_host, m_clock, false);
    screen.SetGui(m_gui.get());
    screen.BindMainInterface();
    CGuiElement* portrait = screen.GetMainInterface()->Find({}, "topbar_ruler_portrait");
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(UpdatePortrait(m_graphics.get(), portrait, &m_player, false), 1);
    EXPECT_EQ(UpdatePortrait(m_graphics.get(), portrait, &m_player, false), 0);
    EXPECT_EQ(UpdatePortrait(m_graphics.get(), portrait, &m_player, true), 1);
    EXPECT_EQ(UpdatePortrait(m_graphics.get(), portrait, nullptr, false), 1);
    EXPECT_EQ(dynamic_cast<CClickableElement*>(portrait)->GetTagB(), 0);
    EXPECT_EQ(UpdatePortrait(m_graphics.get(), nullptr, &m_player, true), 0);
}

TEST_F(MainInterfaceTest, RenderDrawsTheNoticesForFifteenFramesAndTheDebugOverlayWhenAsked) {
    m_host.graphics = m_graphics.get();
    CGameIdler screen(m_host, m_clock, false);
    screen.SetGui(m_gui.get());
    screen.BindMainInterface();
    CGameIdler::ResetPictureCooldowns();

    const int32_t presented = m_graphics->GetFrameCount();
    screen.Update(true);
    EXPECT_GT(m_graphics->GetFrameCount(), presented) << "the frame is presented";
    EXPECT_EQ(m_host.ambience, 1);
    EXPECT_TRUE(CGameIdler::GetDebugText().empty() || m_host.switches.debugInfo);

    // A screenshot's notice stays fifteen frames (the picture goes to a scratch folder).
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "maininterface_test_shots";
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    screen.RequestScreenshot();
    screen.Update(true);
    EXPECT_EQ(CGameIdler::GetScreenshotNoticeFrames(), 14);
    for (int32_t frame = 0; frame < 5; ++frame) screen.Update(true);
    EXPECT_EQ(CGameIdler::GetScreenshotNoticeFrames(), 9);
    for (int32_t frame = 0; frame < 20; ++frame) screen.Update(true);
    EXPECT_EQ(CGameIdler::GetScreenshotNoticeFrames(), 0);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(scratch);

    // The debug overlay lists the stage times and the mouse.
    m_host.switches.debugInfo = true;
    screen.Update(true);
    const std::string& text = CGameIdler::GetDebugText();
    EXPECT_NE(text.find("DEBUG INFO"), std::string::npos);
    EXPECT_NE(text.find("  3D Render Time:"), std::string::npos);
    EXPECT_NE(text.find("  Mouse x: "), std::string::npos);

    // A negative master volume stops the ambience.
    m_host.switches.masterVolume = -0.01f;
    const int32_t ambience = m_host.ambience;
    screen.Update(true);
    EXPECT_EQ(m_host.ambience, ambience);
}

}  // namespace
}  // namespace windowtest
