// The in-game windows on a GUI of the null back end, built from the game's own interface files: the
// message log's rows and their clicks, the pop-up panel and its tabs, the message settings list and the
// window of one type, the save panel with its refusals, saves and overwrite question, and the notices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/guitextsprite.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/dialog.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ingamemessages.h"
#include "source/ingame/ingamewindows.h"
#include "source/ingame/messagelogwindow.h"
#include "source/ingame/messagepopupwindow.h"
#include "source/ingame/messagesettingswindow.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;

// The game's GUI as far as these windows go: it knows "vx3dialogtype".
class CGameWindowsGui : public CGui {
public:
    explicit CGameWindowsGui(CGraphics* graphics) : CGui(graphics) {}
    std::unique_ptr<CGuiTypeBase> CreateOwnType(CParser&, int keyId) override {
        if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
        return std::make_unique<CDialogType>(GetGraphics(), this);
    }
};

// Saves are real files in the scratch folder's "save games".
class CWindowsHost : public CStubIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    bool WriteGameSave(const std::string& path, std::string&) override {
        std::ofstream(platform::DiscPath(path)) << "save";
        written.push_back(path);
        return true;
    }
    std::string GetSaveFolder() const override { return "save games\\"; }
    std::string GetPlayerTitleName() const override { return "Kumo Bay"; }

    CGui* gui = nullptr;
    std::vector<std::string> written;
};

class IngameWindowsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CMessageHandler::DestroyInstance();
        CWindowBinding::ResetLoggedNames();
        m_previous = fs::current_path();
        m_scratch =
            fs::temp_directory_path() /
            ("ingamewindows_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch / "save games");
        fs::create_directories(m_scratch / "interface");
        fs::current_path(m_scratch);
        m_gui.reset();
        m_gui = std::make_unique<CGameWindowsGui>(m_graphics.get());
        // The sample sprites as rectangles of their sizes: the log's and the lists' rows are wide.
        auto& sprites = m_graphics->GetGfxTypes().GetSpriteTypes();
        for (const char* name :
             {"GFX_sample_button", "GFX_shield_small", "GFX_character_portrait", "GFX_sample_card"})
            sprites.Register(std::make_unique<CRectSpriteType>(name, 16, 16));
        // The windows' pictogram buttons, the message categories and priorities and the scroll bars.
        for (const char* name : {"GFX_button_next",
                                 "GFX_button_goto",
                                 "GFX_button_cancel",
                                 "GFX_button_close",
                                 "GFX_button_ok",
                                 "GFX_priority_1",
                                 "GFX_priority_2",
                                 "GFX_priority_3",
                                 "GFX_priority_4",
                                 "GFX_category_all",
                                 "GFX_category_diplomacy",
                                 "GFX_category_dynasty",
                                 "GFX_category_intrigue",
                                 "GFX_category_events",
                                 "GFX_category_military",
                                 "GFX_category_government",
                                 "GFX_category_religion",
                                 "GFX_category_other",
                                 "GFX_bar_slider",
                                 "GFX_bar_track",
                                 "GFX_bar_up",
                                 "GFX_bar_down"})
            sprites.Register(std::make_unique<CRectSpriteType>(name, 20, 20));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_sample_text_button", 300, 16));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_button_small", 96, 24));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_sample_window_panel", 1, 1));
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "messages.gui"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "dialogs.gui"));
        m_gui->ResolveTypes();
        m_host.gui = m_gui.get();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->Init();
        ScreenFrame();
        ASSERT_NE(m_idler->GetWindows(), nullptr);
    }
    void TearDown() override {
        m_idler.reset();
        CMessageHandler::DestroyInstance();
        fs::current_path(m_previous);
        fs::remove_all(m_scratch);
        WindowTest::TearDown();
    }
    // A frame of the screen a second after the last, then the GUI's.
    void ScreenFrame() {
        testclock::g_now += 1.0;
        m_idler->Update(false);
        Frame();
    }
    // A left (or right) click at the middle of the button's first pixels.
    void Click(CWindowButton* button, bool right = false) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetVisual(), nullptr);
        // A drawn frame places the nodes of windows shown since the last one.
        Frame();
        CVector2 at;
        button->GetVisual()->GetScreenPosition(at);
        // A text-only button's text sits at its anchored point, not at its node.
        if (auto* text = dynamic_cast<CGuiTextSprite*>(button->GetVisual()))
            text->GetTextScreenPosition(at.x, at.y);
        MoveTo(static_cast<int32_t>(at.x) + 4, static_cast<int32_t>(at.y) + 4);
        const int32_t which = right ? CInputEvent::BUTTON_RIGHT : CInputEvent::BUTTON_LEFT;
        m_mouse.m_right = right;
        Mouse(CInputEvent::KIND_BUTTON_DOWN, which);
        m_mouse.m_right = false;
        Mouse(CInputEvent::KIND_BUTTON_UP, which);
    }
    // Posts a message of the type (made with the priority) through the handler; its action counts clicks.
    void Post(const std::string& typeName, int32_t priority, int32_t* clicks = nullptr) {
        CMessageType* type = CMessageHandler::GetInstance()->AddMessageType(typeName);
        type->SetPriority(priority);
        auto message = std::make_unique<CMessageValue>(type, CTextParameterList(), CId(), 0, CId(), CId());
        if (clicks) {
            CMessageHandler::GetInstance()->PostMessage(
                std::move(message), [clicks](CMessageValue&) { ++*clicks; }, true);
        } else {
            CMessageHandler::GetInstance()->PostMessage(std::move(message), true);
        }
    }
    CIngameWindows& Windows() { return *m_idler->GetWindows(); }
    static std::string TextOf(CFixedWindow* window, const std::string& name) {
        auto* box = window ? dynamic_cast<CInstantTextBox*>(window->FindChild(name)) : nullptr;
        return box ? box->GetText() : "<none>";
    }

    CWindowsHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    fs::path m_previous;
    fs::path m_scratch;
};

// ---- The message log ----

TEST_F(IngameWindowsTest, PostedMessagesAppearAsLogRowsAndARowClickRunsItsAction) {
    CMessageLogWindow& logWindow = Windows().GetLog();
    EXPECT_TRUE(logWindow.IsShown());
    EXPECT_TRUE(logWindow.GetRows().empty());
    int32_t clicks = 0;
    Post("FIRST_NEWS", 3);
    // A text the localisation lacks is its key; a long one wraps into several rows, all with its action.
    Post("A_MUCH_LONGER_PIECE_OF_NEWS_THAT_TAKES_MORE_THAN_ONE_LINE_OF_THE_LOG_TO_SHOW", 3, &clicks);
    ScreenFrame();
    const CMessageLog& log = m_idler->GetMessages().GetLog();
    ASSERT_GE(log.GetCount(), 3);
    ASSERT_EQ(static_cast<int32_t>(logWindow.GetRows().size()), log.GetCount());
    for (int32_t i = 0; i < log.GetCount(); ++i) {
        ASSERT_NE(logWindow.GetRows()[i], nullptr);
        EXPECT_EQ(logWindow.GetRows()[i]->GetButtonText(), log.GetEntry(i).text) << i;
    }
    // A text the localisation lacks shows the key of the log text.
    EXPECT_NE(log.GetEntry(0).text.find("FIRST_NEWS_LOG"), std::string::npos);
    // The first row has no action; every row of the long message runs its own.
    Click(logWindow.GetRows()[0]);
    EXPECT_EQ(clicks, 0);
    Click(logWindow.GetRows()[1]);
    Click(logWindow.GetRows().back());
    EXPECT_EQ(clicks, 2);
    // A right click opens the window of the row's type, which shows it pressed at its priority.
    Click(logWindow.GetRows()[0], true);
    ASSERT_NE(m_idler->GetMessages().GetTypeWindow(), nullptr);
    EXPECT_EQ(m_idler->GetMessages().GetTypeWindow()->GetType().GetName(), "FIRST_NEWS");
    ScreenFrame();
    CFixedWindow* typeWindow = Windows().GetSettings().GetTypeWindow();
    ASSERT_NE(typeWindow, nullptr);
    EXPECT_TRUE(typeWindow->IsShown());
    EXPECT_TRUE(typeWindow->GetButton("messageicon_priority3")->IsDisabled());
    EXPECT_FALSE(typeWindow->GetButton("messageicon_priority1")->IsDisabled());
    // The toggle hides and shows the log.
    m_idler->ToggleMessageLog();
    EXPECT_FALSE(logWindow.IsShown());
    ScreenFrame();
    m_idler->ToggleMessageLog();
    EXPECT_TRUE(logWindow.IsShown());
}

TEST_F(IngameWindowsTest, TheLogKeepsAHundredRowsAndFollowsTheNewest) {
    for (int32_t i = 0; i < 130; ++i) Post("NEWS_" + std::to_string(i), 3);
    for (int32_t frame = 0; frame < 40; ++frame) ScreenFrame();
    const CMessageLog& log = m_idler->GetMessages().GetLog();
    ASSERT_EQ(log.GetCount(), CMessageLog::MAX_ENTRIES);
    const auto& rows = Windows().GetLog().GetRows();
    ASSERT_EQ(static_cast<int32_t>(rows.size()), CMessageLog::MAX_ENTRIES);
    EXPECT_NE(rows.front()->GetButtonText().find("NEWS_30_LOG"), std::string::npos);
    EXPECT_NE(rows.back()->GetButtonText().find("NEWS_129_LOG"), std::string::npos);
    // At the end: the newest row is shown, the oldest scrolled out.
    EXPECT_TRUE(rows.back()->IsShown());
    EXPECT_FALSE(rows.front()->IsShown());
}

TEST_F(IngameWindowsTest, APlayerWhoScrolledUpKeepsHisPlaceWhenNewsArrives) {
    for (int32_t i = 0; i < 30; ++i) Post("NEWS_" + std::to_string(i), 3);
    ScreenFrame();
    CMessageLog& log = m_idler->GetMessages().GetLog();
    CListBoxElement* list = Windows().GetLog().GetWindow()->GetListBox(CMessageLogWindow::LIST);
    ASSERT_NE(list, nullptr);
    CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(log.GetScrollPosition(), 0);
    EXPECT_EQ(static_cast<int32_t>(bar->GetValue()), log.GetScrollPosition());
    // The player drags the bar to the top: the log follows, and keeps the place when news arrives.
    bar->SetValue(0.0f, true);
    ScreenFrame();
    EXPECT_EQ(log.GetScrollPosition(), 0);
    Post("LATE_NEWS", 3);
    ScreenFrame();
    EXPECT_EQ(log.GetScrollPosition(), 0);
    const auto& rows = Windows().GetLog().GetRows();
    EXPECT_TRUE(rows.front()->IsShown());
    EXPECT_FALSE(rows.back()->IsShown());
    EXPECT_EQ(static_cast<int32_t>(bar->GetValue()), 0);
}

// ---- The pop-up panel ----

TEST_F(IngameWindowsTest, TheTabsOpenThePanelAndItsButtonsWorkTheStack) {
    CMessagePopupWindow& popup = Windows().GetPopup();
    ASSERT_NE(popup.GetTabsWindow(), nullptr);
    EXPECT_FALSE(popup.GetTabsWindow()->IsShown());
    // Urgent news of strangers goes to the second tab without opening the panel.
    Post("RAID", 1);
    Post("FIRE", 2);
    ScreenFrame();
    EXPECT_TRUE(popup.GetTabsWindow()->IsShown());
    EXPECT_FALSE(popup.IsShown());
    EXPECT_NE(popup.GetTabsWindow()->GetButton("low_tab")->GetButtonText().find('2'), std::string::npos);
    Click(popup.GetTabsWindow()->GetButton("low_tab"));
    ScreenFrame();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_NE(TextOf(popup.GetWindow(), "Text").find("FIRE_LOG"), std::string::npos);
    // The date in the form of every other panel ("1 January, 1"), not the save files' "1.1.1".
    const std::string date = TextOf(popup.GetWindow(), "Date");
    EXPECT_NE(date.find(", "), std::string::npos) << date;
    EXPECT_EQ(date.find('.'), std::string::npos) << date;
    Click(popup.GetWindow()->GetButton("Next"));
    ScreenFrame();
    EXPECT_NE(TextOf(popup.GetWindow(), "Text").find("RAID_LOG"), std::string::npos);
    Click(popup.GetWindow()->GetButton("Next"));
    // The last message gone: the panel slides out and hides.
    for (int32_t frame = 0; frame < 3; ++frame) ScreenFrame();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(m_idler->GetMessages().GetWindow().GetCount(CMessageWindow::TAB_LOW), 0);
    EXPECT_FALSE(popup.GetTabsWindow()->IsShown());
}

// ---- The settings ----

TEST_F(IngameWindowsTest, TheSettingsListSetsPrioritiesAndClosingWritesThePlayersFile) {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->AddMessageType("WAR_NEWS")->SetPriority(4);
    handler->FindMessageTypeForEdit("WAR_NEWS")->SetCategory(4);
    handler->AddMessageType("BIRTH_NEWS")->SetPriority(4);
    m_idler->OpenMessageSettings();
    CMessageSettingsWindow& settings = Windows().GetSettings();
    ASSERT_TRUE(settings.IsShown());
    ASSERT_EQ(settings.GetRows().size(), 2u);
    Click(settings.GetRows()[1]->GetButton("messageicon_priority2"));
    EXPECT_EQ(handler->FindMessageTypeNoLog("BIRTH_NEWS")->GetPriority(), 2);
    EXPECT_EQ(handler->FindMessageTypeNoLog("WAR_NEWS")->GetPriority(), 4);
    EXPECT_TRUE(settings.GetRows()[1]->GetButton("messageicon_priority2")->IsDisabled());
    EXPECT_FALSE(settings.GetRows()[1]->GetButton("messageicon_priority4")->IsDisabled());
    EXPECT_FALSE(fs::exists(platform::DiscPath(CMessageHandler::CUSTOM_TYPES_FILE)));
    // A category tab shows its types only, and shows itself chosen.
    Click(settings.GetWindow()->GetButton("category_4"));
    ASSERT_EQ(settings.GetRows().size(), 1u);
    EXPECT_EQ(TextOf(settings.GetRows()[0], "text"),
              CMessageHandler::GetSetupText(*handler->FindMessageTypeNoLog("WAR_NEWS")));
    EXPECT_TRUE(settings.GetWindow()->GetButton("category_4")->IsDisabled());
    Click(settings.GetWindow()->GetButton("close_button"));
    EXPECT_FALSE(settings.IsShown());
    std::ifstream written(platform::DiscPath(CMessageHandler::CUSTOM_TYPES_FILE));
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("BIRTH_NEWS"), std::string::npos);
}

// ---- The save panel ----

TEST_F(IngameWindowsTest, TheSavePanelRefusesBadNamesSavesGoodOnesAndAsksBeforeOverwriting) {
    std::ofstream(platform::DiscPath("save games\\older.kdv")) << "old";
    struct SCase {
        const char* typed;
        const char* written;  // "" for none
        bool refused;
        bool asks;
    };
    const SCase CASES[] = {
        {"../x", "", true, false},
        {"a\\b", "", true, false},
        {"good", "save games\\good.kdv", false, false},
        {"older", "", false, true},
    };
    for (const SCase& c : CASES) {
        m_host.written.clear();
        m_idler->OpenSavePanel();
        CSavePanelWindow& panel = Windows().GetSavePanel();
        ASSERT_TRUE(panel.IsShown()) << c.typed;
        CEditBox* name = dynamic_cast<CEditBox*>(panel.GetWindow()->FindChild("game_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), m_idler->GetSuggestedSaveName());
        name->SetText(c.typed);
        Click(panel.GetWindow()->GetButton("save"));
        ScreenFrame();
        EXPECT_EQ(m_host.written,
                  c.written[0] ? std::vector<std::string>{c.written} : std::vector<std::string>{})
            << c.typed;
        EXPECT_EQ(TextOf(panel.GetWindow(), "notice"), c.refused ? LocalizeKey("SAVE_NAME_REFUSED") : "")
            << c.typed;
        EXPECT_EQ(panel.IsShown(), c.written[0] == '\0') << c.typed;
        EXPECT_EQ(m_idler->GetPopupCount(), c.asks ? 1 : 0) << c.typed;
        if (c.asks) {
            EXPECT_NE(dynamic_cast<CConfirmSaveDialog*>(m_idler->GetPopup(0)), nullptr);
        }
        if (c.refused) {
            EXPECT_EQ(Windows().GetShownNotice(), "SAVE_NAME_REFUSED");
        }
        m_idler->CloseSavePanel();
        while (m_idler->GetPopupCount() > 0) {
            m_idler->GetPopup(0)->OnDecline();
            m_idler->UpdatePopups();
        }
    }
    EXPECT_TRUE(fs::exists(platform::DiscPath("save games\\good.kdv")));
    EXPECT_FALSE(fs::exists(m_scratch / "x.kdv"));
    EXPECT_FALSE(fs::exists(m_scratch.parent_path() / "x.kdv"));
}

TEST_F(IngameWindowsTest, TheSaveListShowsTheSavesAndAClickTakesTheName) {
    std::ofstream(platform::DiscPath("save games\\spring.kdv")) << "s";
    std::ofstream(platform::DiscPath("save games\\notes.txt")) << "n";
    m_idler->OpenSavePanel();
    ScreenFrame();
    CFixedWindow* panel = Windows().GetSavePanel().GetWindow();
    ASSERT_NE(panel, nullptr);
    auto* name = dynamic_cast<CEditBox*>(panel->FindChild("game_name"));
    ASSERT_NE(name, nullptr);
    CWindowButton* spring = nullptr;
    for (const auto& element : m_gui->GetLiveElements()) {
        auto* button = dynamic_cast<CWindowButton*>(element.get());
        if (button && button->GetName() == "game") {
            EXPECT_EQ(spring, nullptr) << "one row for the one save";
            spring = button;
        }
    }
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->GetButtonText(), "spring");
    Click(spring);
    EXPECT_EQ(name->GetText(), "spring");
}

// ---- Notices and missing windows ----

TEST_F(IngameWindowsTest, TheAutosaveNoticeShowsWhileItLasts) {
    m_idler->SetAutosaveRequest(true);
    m_idler->SaveGame();
    ASSERT_TRUE(m_idler->IsAutosaving());
    Windows().Update(0.0f);
    EXPECT_EQ(Windows().GetShownNotice(), "AUTOSAVING");
    ASSERT_NE(Windows().GetNoticeWindow(), nullptr);
    EXPECT_TRUE(Windows().GetNoticeWindow()->IsShown());
    EXPECT_EQ(TextOf(Windows().GetNoticeWindow(), "notice_text"), LocalizeKey("AUTOSAVING"));
    m_idler->SaveGame();
    ScreenFrame();
    EXPECT_EQ(Windows().GetShownNotice(), "");
    EXPECT_FALSE(Windows().GetNoticeWindow()->IsShown());
}

// A new screen over the GUI, after more interface files were read into it.
void RestartScreen(std::unique_ptr<CGameIdler>& idler, CWindowsHost& host, testclock::CTestClock& clock) {
    idler.reset();
    idler = std::make_unique<CGameIdler>(host, clock, false);
    idler->Init();
}

// The log's rows are wrapped in pixels of their own font: every row fits the row's button, where rows
// of sixty characters ran past it (and into the next row when the text box wrapped them again).
TEST_F(IngameWindowsTest, TheLogsRowsAreWrappedToFitTheRowInItsFont) {
    const fs::path fonts = fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "gfx" / "fonts";
    fs::create_directories(m_scratch / "gfx" / "fonts");
    for (const char* file : {"akitsu_body.fnt", "akitsu_body.tga"})
        fs::copy_file(fonts / file, m_scratch / "gfx" / "fonts" / file);
    std::ofstream(m_scratch / "fonts.gfx")
        << "bitmapfonts = { bitmapfont = { name = \"akitsu_body\" fontName = \"akitsu_body\" } }\n";
    ASSERT_TRUE(m_graphics->ReadGfxFile((m_scratch / "fonts.gfx").string()));
    CFontTypeBase* font = m_graphics->GetFont("akitsu_body");
    ASSERT_NE(font, nullptr);
    RestartScreen(m_idler, m_host, m_clock);
    Post("A_MUCH_LONGER_PIECE_OF_NEWS_THAT_TAKES_MORE_THAN_ONE_LINE_OF_THE_LOG_TO_SHOW", 3);
    ScreenFrame();
    const CMessageLog& log = m_idler->GetMessages().GetLog();
    ASSERT_GE(log.GetCount(), 2);
    std::string joined;
    for (int32_t i = 0; i < log.GetCount(); ++i) {
        const std::string& row = log.GetEntry(i).text;
        joined += row;
        // The row button is 360 pixels wide; the lines leave it 10.
        EXPECT_LE(font->MeasureWidth(row.data(), static_cast<int32_t>(row.size())), 350) << row;
    }
    EXPECT_NE(joined.find("A_MUCH_LONGER_PIECE_OF_NEWS_THAT_TAKES_MORE_THAN_ONE_LINE_OF_THE_LOG_TO_SHOW"),
              std::string::npos);
}

// The pause box stands over the map while the game is paused, and goes when it runs.
TEST_F(IngameWindowsTest, ThePauseBoxShowsWhileTheGameIsPaused) {
    ASSERT_TRUE(
        m_gui->GetTypeRegistry().ReadFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/main.gui"));
    m_gui->ResolveTypes();
    RestartScreen(m_idler, m_host, m_clock);
    ScreenFrame();
    CFixedWindow* box = Windows().GetPauseWindow();
    ASSERT_NE(box, nullptr);
    // A game starts paused.
    ASSERT_TRUE(m_idler->IsPaused());
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(TextOf(box, "text"), LocalizeKey("PAUSED"));
    m_idler->TogglePauseRequest();
    ScreenFrame();
    EXPECT_FALSE(m_idler->IsPaused());
    EXPECT_FALSE(box->IsShown());
    m_idler->TogglePauseRequest();
    ScreenFrame();
    EXPECT_TRUE(box->IsShown());
}

TEST_F(IngameWindowsTest, WindowTypesTheInterfaceLacksAreLoggedOnceAndSkipped) {
    m_idler.reset();
    NewGui();
    m_host.gui = m_gui.get();
    m_lines.clear();
    m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
    m_idler->Init();
    Post("NEWS", 1);
    for (int32_t frame = 0; frame < 3; ++frame) ScreenFrame();
    m_idler->OpenSavePanel();
    m_idler->OpenMessageSettings();
    m_idler->ToggleMessageLog();
    EXPECT_EQ(CountLinesContaining(m_lines, "no window type \"message_log\""), 1);
    EXPECT_EQ(CountLinesContaining(m_lines, "no window type \"save_panel\""), 1);
    EXPECT_FALSE(Windows().GetLog().IsShown());
}

}  // namespace
}  // namespace windowtest
