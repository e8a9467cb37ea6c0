// The front end's windows on the GUI framework: the sample world's menus and game setup built from their
// interface files, a click on a menu button, and the rows of the setup's lists.
#include "source/frontend/guifrontendview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "source/frontend/frontend.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/multiplayermenu.h"
#include "source/frontend/networkmode.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/gui/windowtestkit.h"

namespace {

// Drives a real CFrontEnd over a CGuiFrontEndView whose windows come from the files in
// data/interface. A click reported by the view is first written to m_clicks as the path, a space
// and the value, and then passed to OnElementClicked, so a test sees both what was pressed and
// what the menus did with it. Input runs the other way: a test sets m_mouse, and FrontEndFrame
// queues the records, updates the front end and renders the GUI. Tests that call OnElementClicked
// themselves go round the windows and leave m_clicks as it was.
class GuiFrontEndViewTest : public windowtest::SampleInterfaceTest {
protected:
    // The order counts: the sprite and window files are read before ResolveTypes, the file system
    // and working folder are in place before LoadAllTypes, and the view exists before the front
    // end that is built on it. A failing ASSERT ends the set-up and GoogleTest skips the test's
    // body, but TearDown still runs, which is fine with pointers that are still null.
    void SetUp() override {
        // WindowTest's set-up is called by name, so a SetUp of SampleInterfaceTest is not run; the
        // files the tests need are read below instead.
        WindowTest::SetUp();
        // The mode is set through a free function and outlives the fixture, so a value left by an
        // earlier test is overwritten here.
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_sprites.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_window.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "frontend.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "interface_art.gfx"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "frontend.gui"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "options.gui"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "settings.gui"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + "credits.gui"));
        m_gui->ResolveTypes();
        // The system object is one shared instance, so the one in place is released before the new
        // file system is installed.
        CSystem::ReleaseInstance();
        CSystem::SetInstance(new CStopwatchFileSystem);
        // The working folder belongs to the whole process; the old one is kept in the inherited
        // m_previous before it is changed.
        m_previous = std::filesystem::current_path();
        // Relative paths are looked up from the data folder from here on. The files read above
        // were given with full paths and did not depend on it.
        std::filesystem::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        m_graphics->LoadAllTypes();
        m_view = std::make_unique<CGuiFrontEndView>(*m_gui);
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, *m_view);
        // The lambda captures the fixture and reads m_frontEnd at the time of the click, so no
        // click may come once the front end is reset. Value 0 on "lobby/play_button" is stored as
        // "lobby/play_button 0".
        m_view->SetClickFunction([this](const std::string& path, int32_t value) {
            m_clicks.push_back(path + " " + std::to_string(value));
            m_frontEnd->OnElementClicked(path, value);
        });
        m_frontEnd->SetInputDevices(&m_mouse, &m_keyboard);
        m_frontEnd->Init();
        Frame();
    }
    // The front end was built on the view and the view on the GUI, so they go in that order, both
    // before the base takes down its own part.
    void TearDown() override {
        m_frontEnd.reset();
        m_view.reset();
        SampleInterfaceTest::TearDown();
    }
    // One frame of the front end with the records queued to it.
    void FrontEndFrame(std::vector<CInputEvent> records) {
        for (const CInputEvent& record : records) m_frontEnd->QueueInputEvent(record);
        m_frontEnd->Update(true);
        m_graphics->RenderGui(false);
    }

    // Members are destroyed from the last to the first, so this order too lets the front end go
    // before the view and the view before the host.
    frontendtest::CRecordingHost m_host;
    std::unique_ptr<CGuiFrontEndView> m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    std::vector<std::string> m_clicks;
};

// EXPECT lets the loop run on past a missing element, so a single run names every path that the
// interface files lack.
TEST_F(GuiFrontEndViewTest, TheInterfaceFilesHoldEveryElementTheScreensName) {
    for (const char* path :
         {"country_selection_panel/mainmenu_panel/single_player_button",
          "country_selection_panel/mainmenu_panel/exit_button",
          "country_selection_panel/mainmenu_panel/forum_button", "lobby/back_button", "lobby/play_button",
          "lobby/left_window/newgame_tab", "lobby/left_window/bookmarks/bookmarks_list",
          "lobby/left_window/bookmarks/no_player/bookmark_characters",
          "lobby/left_window/save_games/save_games_list", "lobby/left_window/save_games/save_characters",
          "lobby/banner/year_label", "lobby/singleplayer/selected_ruler", "lobby/multiplayer/checksum",
          "menu_settings/BackButton", "menu_settings/menu_settings_AUDIO/mastervolume_slider",
          "menu_settings/menu_settings_GAME/hints_checkbox", "CreditsWindow/back_button"})
        EXPECT_NE(m_view->Find(path), nullptr) << path;
    // The first path fails at a child of a window that exists, the second at the window itself;
    // both give null.
    EXPECT_EQ(m_view->Find("lobby/no_such_element"), nullptr);
    EXPECT_EQ(m_view->Find("no_such_window/back_button"), nullptr);
}

// The settings panel's sliders and check buttons are read and set through their paths.
TEST_F(GuiFrontEndViewTest, TheSettingsPanelsSlidersAndCheckButtonsAreReadAndSet) {
    m_frontEnd->SwitchPanel(PANEL_SETTINGS);
    const std::string audio = "menu_settings/menu_settings_AUDIO/";
    const std::string video = "menu_settings/menu_settings_VIDEO/";
    // The VIDEO page is the one shown when the settings open, and the pages exclude each other.
    EXPECT_TRUE(m_view->IsShown("menu_settings/menu_settings_VIDEO"));
    EXPECT_FALSE(m_view->IsShown("menu_settings/menu_settings_AUDIO"));
    m_view->SetSliderValue(audio + "musicvolume_slider", 37);
    EXPECT_EQ(m_view->GetSliderValue(audio + "musicvolume_slider"), 37);
    // A path without a slider answers -1, which keeps a missing slider apart from one that stands
    // at 0.
    EXPECT_EQ(m_view->GetSliderValue(audio + "no_such_slider"), -1);
    // The button is set both ways, so the result does not depend on how it stood when the panel
    // opened.
    m_view->SetChecked(video + "trees_checkbox", true);
    EXPECT_TRUE(m_view->IsChecked(video + "trees_checkbox"));
    m_view->SetChecked(video + "trees_checkbox", false);
    EXPECT_FALSE(m_view->IsChecked(video + "trees_checkbox"));
    // The click goes straight to the front end: what is tested is the change of page, not the
    // pressing of the tab.
    m_frontEnd->OnElementClicked("menu_settings/settings_tab_3", 0);
    EXPECT_TRUE(m_view->IsShown("menu_settings/menu_settings_AUDIO"));
    EXPECT_FALSE(m_view->IsShown("menu_settings/menu_settings_VIDEO"));
    m_frontEnd->OnElementClicked("menu_settings/BackButton", 0);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_FALSE(m_view->IsShown("menu_settings"));
}

// The menus find their elements every frame by paths whose names may be sub-windows, lists or other
// children: finding the ones there is says nothing, a missing one is said once, not once a frame.
TEST_F(GuiFrontEndViewTest, ElementsAreFoundWithoutWarningsAndAMissingOneIsLoggedOnce) {
    // Anything logged during the set-up is dropped, because the whole log is compared at the end.
    m_lines.clear();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_NE(m_view->Find("country_selection_panel/mainmenu_panel/nudge_button"), nullptr);
        EXPECT_NE(m_view->Find("lobby/left_window/bookmarks/no_player/bookmark_characters"), nullptr);
        EXPECT_EQ(m_view->Find("lobby/left_window/no_such_element"), nullptr);
        // The front end's own frame looks its elements up too.
        FrontEndFrame({});
    }
    std::vector<std::string> texts;
    for (const SLogLine& line : m_lines) texts.push_back(line.m_text);
    // Five rounds asked for the missing path and one line is expected. A warning about the two
    // elements that exist, or about a path the front end's own frame looks up, would make the
    // lists differ as well.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"The menus have no element lobby/left_window/no_such_element.\n"}));
}

TEST_F(GuiFrontEndViewTest, AClickOnSinglePlayerOpensTheGameSetup) {
    // The button stands at (50, 40) in "mainmenu_panel", which stands at (362, 150).
    m_mouse.m_position = CPoint(362 + 50 + 4, 150 + 40 + 4);
    // The pointer now rests at (416, 194), four pixels inside the button's corner, for two frames
    // before the press.
    FrontEndFrame({});
    FrontEndFrame({});
    m_mouse.m_left = true;
    // m_left is the button's state and the record tells of its change; a test has to set both so
    // that they agree.
    FrontEndFrame({CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT)});
    m_mouse.m_left = false;
    FrontEndFrame({CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT)});
    // The press and the release together make one click, not two, and a plain button reports the
    // value 0.
    ASSERT_EQ(m_clicks,
              std::vector<std::string>{"country_selection_panel/mainmenu_panel/single_player_button 0"});
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    EXPECT_TRUE(m_view->Find("lobby")->IsShown());
    EXPECT_FALSE(m_view->Find("country_selection_panel")->IsShown());
}

TEST_F(GuiFrontEndViewTest, ListRowsCarryTheirTextsAndUserValues) {
    const std::string list = "lobby/left_window/bookmarks/bookmarks_list";
    SFrontEndListEntry entry;
    entry.type = "bookmark_entry";
    entry.texts = {{"title", "The Strait War"}, {"date", "1 March, 1570"}};
    entry.userValue = 4;
    m_view->AddListEntry(list, entry);
    // Equal rows are not merged: the same entry added twice gives a size of 2, though both carry
    // the user value 4.
    m_view->AddListEntry(list, entry);
    EXPECT_EQ(m_view->GetListSize(list), 2);
    m_view->ClearList(list);
    EXPECT_EQ(m_view->GetListSize(list), 0);
    m_view->SetText("lobby/banner/year_label", "Year 1570");
    auto* label = dynamic_cast<CInstantTextBox*>(m_view->Find("lobby/banner/year_label"));
    // ASSERT rather than EXPECT, as the label is dereferenced next. Its text is read from the box
    // itself, to show that SetText reached the window.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Year 1570");
}

// A row takes a press anywhere on it, its right end too, far from its small button; the chosen row's
// texts are written in the highlight colour and the others' are not.
TEST_F(GuiFrontEndViewTest, ARowIsChosenAnywhereOnItAndTheChosenRowIsHighlighted) {
    // Opens the game setup, so that the lobby window and its list are shown and can take the
    // mouse.
    m_frontEnd->OnElementClicked("country_selection_panel/mainmenu_panel/single_player_button", 0);
    const std::string list = "lobby/left_window/bookmarks/bookmarks_list";
    // The two rows have the same texts and differ in their user value alone, so the value in the
    // reported click tells which row was hit.
    for (int32_t value : {4, 5}) {
        SFrontEndListEntry entry;
        entry.type = "bookmark_entry";
        entry.texts = {{"title", "The Strait War"}, {"date", "1 March, 1570"}};
        entry.userValue = value;
        m_view->AddListEntry(list, entry);
    }
    FrontEndFrame({});
    auto* rows = dynamic_cast<CListBoxElement*>(m_view->Find(list));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2u);
    CFixedWindow* second = rows->GetItems()[1]->GetWindow();
    ASSERT_NE(second, nullptr);
    // Position and size each hold two coordinates packed into one number, which GuiPointX and
    // GuiPointY take apart.
    const uint32_t at = second->GetScreenPosition(), size = second->GetSize();
    m_clicks.clear();
    // Four pixels in from the right end and half way down: for a row at x 100 that is 300 wide, x
    // becomes 396.
    m_mouse.m_position = CPoint(GuiPointX(at) + GuiPointX(size) - 4, GuiPointY(at) + GuiPointY(size) / 2);
    FrontEndFrame({});
    m_mouse.m_left = true;
    FrontEndFrame({CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT)});
    m_mouse.m_left = false;
    FrontEndFrame({CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT)});
    // The path names the list and the row's button but not the row's number; the row is told by
    // its user value, here 5.
    EXPECT_EQ(m_clicks, std::vector<std::string>{list + "/bookmark 5"});

    // Reads the title out of the row's own window. A row without such a text box gives "(none)",
    // so a failure shows up as a wrong text and not as a null pointer.
    const auto title = [rows](size_t row) {
        auto* box = dynamic_cast<CInstantTextBox*>(rows->GetItems()[row]->GetWindow()->FindChild("title"));
        return box ? box->GetText() : std::string("(none)");
    };
    // The highlight is part of the text: a chosen row's title is the colour string followed by the
    // plain title.
    const std::string gold = CGuiFrontEndView::CHOSEN_ROW_COLOUR;
    // The argument is the row's place counted from 0, not its user value, so 1 means the row with
    // value 5.
    m_view->SelectListEntry(list, 1);
    EXPECT_EQ(title(0), "The Strait War");
    EXPECT_EQ(title(1), gold + "The Strait War");
    EXPECT_TRUE(rows->GetItems()[1]->IsSelected());
    // Choosing again does not colour twice; another choice or none takes the colour back.
    m_view->SelectListEntry(list, 1);
    EXPECT_EQ(title(1), gold + "The Strait War");
    m_view->SelectListEntry(list, 0);
    EXPECT_EQ(title(0), gold + "The Strait War");
    EXPECT_EQ(title(1), "The Strait War");
    // -1 stands for no row at all.
    m_view->SelectListEntry(list, -1);
    EXPECT_EQ(title(0), "The Strait War");
}

}  // namespace

namespace {

// The multiplayer windows and rows hold every element their screens name.
TEST_F(GuiFrontEndViewTest, TheMultiplayerWindowsHoldEveryElementTheScreensName) {
    for (const char* path :
         {"multiplayer_menu/host", "multiplayer_menu/join", "multiplayer_menu/back",
          "multiplayer_menu/metaserver", "multiplayer_menu/scan", "multiplayer_menu/join_direct",
          "multiplayer_menu/playername", "multiplayer_menu/games", "multiplayer_connect_menu/back",
          "multiplayer_connect_menu/info_list", "naming_window/Title", "naming_window/edit",
          "naming_window/ok_host_button", "naming_window/back_button", "lobby/multiplayer/multiplayer_list",
          "lobby/chatlog", "lobby/lobby_chat_edit", "lobby/multiplayer_tabs/list_label"})
        EXPECT_NE(m_view->Find(path), nullptr) << path;
    SFrontEndListEntry row;
    // Each row type is listed with the children that its screen fills or listens to by name.
    const std::pair<const char*, std::vector<const char*>> rows[] = {
        {"local_game_entry", {"game", "title", "date"}},
        {"connection_log_text", {"text"}},
        {"multiplayer_entry", {"player_shield", "name", "save_progress"}},
        {"multiplayer_entry_server", {"player_shield", "name", "save_progress", "button_kick", "button_ban"}},
        {"lobby_chat_text", {"messagelogtext"}},
    };
    for (const auto& type : rows) {
        // The row is built straight from its GUI type, without a list, so its children can be
        // checked before any screen has added such a row.
        CGuiEntry entry(m_gui.get(), type.first);
        // ASSERT, since the window is dereferenced in the loop below; a missing type therefore
        // ends the test.
        ASSERT_NE(entry.GetWindow(), nullptr) << type.first;
        for (const char* child : type.second)
            EXPECT_NE(entry.GetWindow()->FindChild(child), nullptr) << child;
    }
    // A plain row has no kick or ban button.
    CGuiEntry plain(m_gui.get(), "multiplayer_entry");
    EXPECT_EQ(plain.GetWindow()->FindChild("button_kick"), nullptr);
    EXPECT_EQ(plain.GetWindow()->FindChild("button_ban"), nullptr);
}

// The menu's buttons answer clicks through the windows, an edit box's text is read and written, and
// Enter typed in a bound edit box is its click.
TEST_F(GuiFrontEndViewTest, TheMultiplayerMenuIsDrivenThroughItsWindows) {
    m_frontEnd->OnElementClicked("country_selection_panel/mainmenu_panel/multi_player_button", 0);
    EXPECT_TRUE(m_view->Find("multiplayer_menu")->IsShown());
    EXPECT_FALSE(m_view->Find("multiplayer_connect_menu")->IsShown());
    EXPECT_FALSE(m_view->Find("naming_window")->IsShown());
    m_frontEnd->OnElementClicked("multiplayer_menu/scan", 0);
    // The button's own text shows the state of the scan: after one press it offers to stop.
    EXPECT_EQ(m_view->GetText("multiplayer_menu/scan"), "STOP_SCAN");
    m_frontEnd->OnElementClicked("multiplayer_menu/join_direct", 0);
    EXPECT_TRUE(m_view->Find("naming_window")->IsShown());
    m_view->SetText("naming_window/edit", "127.0.0.2");
    EXPECT_EQ(m_view->GetText("naming_window/edit"), "127.0.0.2");
    // The same button serves hosting and joining; having come through "join_direct" it reads
    // JOIN_BUTTON.
    EXPECT_EQ(m_view->GetText("naming_window/ok_host_button"), "JOIN_BUTTON");

    m_clicks.clear();
    m_view->BindEnter("lobby/lobby_chat_edit");
    auto* edit = dynamic_cast<CEditBox*>(m_view->Find("lobby/lobby_chat_edit"));
    ASSERT_NE(edit, nullptr);
    // Character 13 is the carriage return that Enter types. It is given straight to the box's text
    // edit, so the click arrives at once, with neither focus nor a frame needed.
    edit->GetTextEdit().HandleKey(CKeyInput(13, CKeyInput::MESSAGE_CHARACTER));
    EXPECT_EQ(m_clicks, std::vector<std::string>{"lobby/lobby_chat_edit 0"});
}

// Rows are found by their number, and one row can go while the others stay bound.
TEST_F(GuiFrontEndViewTest, RowsAreFoundByNumberAndOneCanGo) {
    const std::string list = "lobby/multiplayer/multiplayer_list";
    // The user values run from 1 to 3 while the row numbers run from 0 to 2, so a mix-up of the
    // two shows.
    for (int32_t machine : {1, 2, 3}) {
        SFrontEndListEntry entry;
        entry.type = machine == 1 ? "multiplayer_entry" : "multiplayer_entry_server";
        entry.texts = {{"name", "Player " + std::to_string(machine)}};
        entry.userValue = machine;
        m_view->AddListEntry(list, entry);
    }
    // A row's element is reached by list, row number and child name; number 1 is the second row.
    EXPECT_EQ(m_view->GetText(list + "/1/name"), "Player 2");
    EXPECT_NE(m_view->Find(list + "/2/button_kick"), nullptr);
    // Row 0 is of the plain type, which has no kick button, so the path gives null although the
    // row exists.
    EXPECT_EQ(m_view->Find(list + "/0/button_kick"), nullptr);
    // Three rows end at number 2, so number 3 is one past the end.
    EXPECT_EQ(m_view->Find(list + "/3"), nullptr);
    // The rows after the removed one move up: Player 3 goes from number 2 to number 1. A row
    // number kept from before a removal may mean another row.
    m_view->RemoveListEntry(list, 1);
    EXPECT_EQ(m_view->GetListSize(list), 2);
    EXPECT_EQ(m_view->GetText(list + "/1/name"), "Player 3");
    // A number past the end removes nothing.
    m_view->RemoveListEntry(list, 5);
    EXPECT_EQ(m_view->GetListSize(list), 2);
}

// A chat line wider than the log is split into rows of the one message; a reader who scrolled up keeps
// his place while lines come, and at the end the log follows them.
TEST_F(GuiFrontEndViewTest, ChatLinesAreWrappedAndTheReadersPlaceIsKept) {
    // The body font read again where its glyph files are found (the sample's were read before the
    // working folder was the data folder's).
    const std::filesystem::path fonts = std::filesystem::temp_directory_path() / "frontend_chat_fonts.gfx";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before ReadGfxFile opens it.
    std::ofstream(fonts)
        << "bitmapfonts = { bitmapfont = { name = \"akitsu_body\" fontName = \"akitsu_body\" } }\n";
    ASSERT_TRUE(m_graphics->ReadGfxFile(fonts.string()));
    std::filesystem::remove(fonts);
    // Wrapping rests on measured widths; with a font that measures 0, no line would count as too
    // wide and the test would prove nothing.
    ASSERT_GT(m_graphics->GetFont("akitsu_body")->MeasureWidth("word", 4), 0);
    // The mode is set before the panel is prepared, so that the setup is made ready for a host.
    SetNetworkMode(NETWORK_HOST);
    m_frontEnd->PreparePanel(PANEL_GAME_SETUP);
    m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
    FrontEndFrame({});
    CGameSetup* setup = m_frontEnd->GetGameSetup();
    const std::string log = "lobby/chatlog";
    // Opening the setup may already have put lines in the log, so the message's rows are counted
    // from here.
    const int32_t before = m_view->GetListSize(log);
    std::string longLine;
    // Forty words make 270 characters: ten of six and thirty of seven, each with its space.
    for (int i = 0; i < 40; ++i) longLine += "word" + std::to_string(i) + " ";
    setup->AddChatText(longLine);
    const int32_t rows = m_view->GetListSize(log) - before;
    EXPECT_GT(rows, 1);
    std::string joined;
    // The rows are joined with a space, so words on either side of a break do not run together.
    // The first and the last word are then looked for, to show that neither end was lost.
    for (int32_t i = before; i < before + rows; ++i)
        joined += m_view->GetText(log + "/" + std::to_string(i) + "/messagelogtext") + " ";
    EXPECT_NE(joined.find("word0 "), std::string::npos);
    EXPECT_NE(joined.find("word39"), std::string::npos);

    // Twelve short lines make the log longer than its window, which is asserted below; otherwise
    // there would be nothing to scroll.
    for (int i = 0; i < 12; ++i) setup->AddChatText("line " + std::to_string(i));
    // Scrolling is counted in rows from the top: with 20 rows of which 8 are visible, the end is
    // at 12.
    const int32_t shown = m_view->GetListVisibleRows(log);
    const int32_t count = m_view->GetListSize(log);
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, count);
    // At the end: the log follows.
    EXPECT_EQ(m_view->GetListScroll(log), count - shown);
    // Row 1 at the top stands for a reader who has gone back to older lines; the next message must
    // not move it.
    m_view->SetListScroll(log, 1);
    setup->AddChatText("a line while reading");
    EXPECT_EQ(m_view->GetListScroll(log), 1);
    m_view->ScrollListToEnd(log);
    setup->AddChatText("a line at the end");
    // The size is read again because the last two messages made the list longer, while the number
    // of visible rows stays.
    EXPECT_EQ(m_view->GetListScroll(log), m_view->GetListSize(log) - shown);
    // The mode outlives the test, so it is put back by hand.
    SetNetworkMode(NETWORK_SINGLE_PLAYER);
}

}  // namespace
