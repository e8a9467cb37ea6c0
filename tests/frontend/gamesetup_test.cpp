// The game setup screen: bookmarks and their characters, the character choice, CanPlay and its text,
// the map views, the start and the saved-games tab.
#include "source/frontend/gamesetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/frontend/frontend.h"
#include "source/frontend/networkmode.h"
#include "source/map/province.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;

// Ends in a slash so that element names can be appended directly. CHARACTERS has none, because it
// is also the path of the list itself.
const std::string SETUP = "lobby/";
const std::string CHARACTERS = "lobby/left_window/bookmarks/no_player/bookmark_characters";

// Opens the setup of a single-player game over a small world with two characters and one bookmark.
// Posted commands are only recorded, so a test goes through their effects by hand: it changes
// fields of m_host, calls the hook the command would call, such as OnClearBookmark, OnStartGame or
// PlayersChanged, and then runs Update to refresh the view.
class GameSetupTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        // The network mode is set through a free function and outlives the fixture's objects. It
        // is set before the front end exists, and again in TearDown because several tests change
        // it.
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        m_oda = AddCharacter(101, "Oda");
        m_mori = AddCharacter(102, "Mori");
        SBookmarkView bookmark;
        bookmark.name = "The Strait War";
        bookmark.description = "Two clans and a strait.";
        bookmark.date = CDate("1570.3.1");
        bookmark.endDate = CDate("1650.1.1");
        // No character 999 exists in this world; it stands between two real ones to show that a
        // gap in the list is skipped and the rest kept.
        bookmark.characters = {101, 999, 102};
        m_host.bookmarks.push_back(bookmark);
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        // This click is what opens the setup and starts the visit, so the bookmark has to be in
        // the host before it.
        m_frontEnd->OnElementClicked("country_selection_panel/mainmenu_panel/single_player_button", 0);
        m_setup = m_frontEnd->GetGameSetup();
        // Opening the setup posts commands of its own, the seed among them. They are dropped so
        // that tests can compare the whole of posts. The calls are kept, which is why a test can
        // still find "connect" there.
        m_host.posts.clear();
    }
    void TearDown() override {
        // The front end goes first, while the host, the view and the world it works on still
        // exist. From here on m_setup dangles.
        m_frontEnd.reset();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        worldtest::WorldTest::TearDown();
    }
    // Matches the whole text of a post, arguments included, not just its beginning.
    bool Posted(const std::string& post) const {
        return std::find(m_host.posts.begin(), m_host.posts.end(), post) != m_host.posts.end();
    }

    // The host and the view are declared before the front end that is built on them, so they are
    // also destroyed after it.
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    // Not owned by the fixture; valid only as long as m_frontEnd is.
    CGameSetup* m_setup = nullptr;
    CCharacter* m_oda = nullptr;
    CCharacter* m_mori = nullptr;
};

TEST_F(GameSetupTest, TheVisitJoinsAsMrHumanAndListsTheBookmarks) {
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    EXPECT_TRUE(m_setup->IsConnected());
    EXPECT_TRUE(m_view.IsShown("lobby"));
    EXPECT_FALSE(m_view.IsShown("country_selection_panel"));
    ASSERT_EQ(m_view.lists["lobby/left_window/bookmarks/bookmarks_list"].size(), 1u);
    EXPECT_EQ(m_view.lists["lobby/left_window/bookmarks/bookmarks_list"][0].texts[0].second,
              "The Strait War");
    EXPECT_EQ(m_setup->GetMapView(), MAP_VIEW_TERRAIN);
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "connect"), m_host.calls.end());
}

// The one bookmark has index 0, so index 7 names none. Comparing the whole list proves that the
// second click added nothing.
TEST_F(GameSetupTest, ABookmarkClickPostsSelectbookmarkOnlyForAListedOne) {
    m_frontEnd->OnElementClicked(SETUP + "left_window/bookmarks/bookmarks_list/bookmark", 0);
    m_frontEnd->OnElementClicked(SETUP + "left_window/bookmarks/bookmarks_list/bookmark", 7);
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"selectbookmark 0"});
}

// The end date sethistoricaldate carries: the bookmark's, or the defines' (1700.1.1) when that is later.
TEST_F(GameSetupTest, SelectBookmarkPostsTheLaterEndDate) {
    const std::pair<const char*, const char*> cases[] = {
        {"1650.1.1", "1570.3.1 1700.1.1"},
        {"1750.6.1", "1570.3.1 1750.6.1"},
    };
    for (const auto& test : cases) {
        m_host.posts.clear();
        // A copy is changed, so the host's own bookmark keeps its end date of 1650.1.1.
        SBookmarkView bookmark = m_host.bookmarks[0];
        bookmark.endDate = CDate(test.first);
        // Calls the hook directly. A click on the list would only post selectbookmark, and nothing
        // here executes that text.
        m_frontEnd->OnSelectBookmark(bookmark);
        EXPECT_EQ(m_host.posts, std::vector<std::string>{std::string("sethistoricaldate ") + test.second});
    }
    EXPECT_EQ(m_setup->GetBookmarkName(), "The Strait War");
    EXPECT_EQ(m_setup->GetMapView(), MAP_VIEW_CLANS);
    EXPECT_EQ(m_view.texts["lobby/left_window/scenario_description"], "Two clans and a strait.");
}

// A joining machine gives neither the seed nor the bookmark's dates: the host's commands bring both, and
// a client's own would be refused by the host (and its seed would set its generator apart).
TEST_F(GameSetupTest, AClientPostsNeitherTheSeedNorTheBookmarksDates) {
    for (const bool host : {true, false}) {
        // The setup is already open from SetUp. Going back to the menu ends that visit, so each
        // turn enters the setup afresh and shows whether it posts a seed.
        m_frontEnd->SwitchPanel(PANEL_MAIN_MENU);
        // The role has to be set before the panel is entered, because the seed is posted on entry.
        SetNetworkMode(host ? NETWORK_HOST : NETWORK_CLIENT);
        m_host.host = host;
        m_host.posts.clear();
        m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
        m_frontEnd->OnSelectBookmark(m_host.bookmarks[0]);
        // Counts the posts that begin with the given text: rfind with position 0 can match only at
        // the start. The blank at the end of each type makes it match the whole command word.
        const auto given = [this](const char* type) {
            return std::count_if(m_host.posts.begin(), m_host.posts.end(),
                                 [type](const std::string& post) { return post.rfind(type, 0) == 0; });
        };
        EXPECT_EQ(given("setrandom "), host ? 1 : 0) << (host ? "host" : "client");
        EXPECT_EQ(given("sethistoricaldate "), host ? 1 : 0) << (host ? "host" : "client");
    }
}

TEST_F(GameSetupTest, TheCharactersAreListedOnceTheWorldReachesTheBookmarkDate) {
    // Choosing the bookmark only posts the change of date. The host still stands at 1560.1.1, so
    // the Update that follows must list no one.
    m_frontEnd->OnSelectBookmark(m_host.bookmarks[0]);
    m_frontEnd->Update(true);
    EXPECT_TRUE(m_setup->GetListedCharacters().empty());
    // sethistoricaldate has run.
    m_host.date = CDate("1570.3.1");
    m_frontEnd->Update(true);
    // The unknown character 999 is left out and logged.
    EXPECT_EQ(m_setup->GetListedCharacters(), (std::vector<int32_t>{101, 102}));
    EXPECT_TRUE(Logged("offers character 999"));
    ASSERT_EQ(m_view.lists[CHARACTERS].size(), 2u);
    // The user value is the character's id, not his row: row 1 is 102 because 999 took no row.
    EXPECT_EQ(m_view.lists[CHARACTERS][1].userValue, 102);
    EXPECT_TRUE(m_view.IsShown(CHARACTERS));
    // Stands for the executed clearbookmark; the listed characters are checked after the next
    // Update.
    m_frontEnd->OnClearBookmark();
    m_frontEnd->Update(true);
    EXPECT_TRUE(m_setup->GetListedCharacters().empty());
    EXPECT_EQ(m_setup->GetBookmarkName(), "");
}

TEST_F(GameSetupTest, ACharacterClickPostsSetControllerWithThePreviousCharacter) {
    // The three values are name, machine and character. The local player holds 102, which becomes
    // the previous character in the expected post.
    m_host.players = {{"MrHuman", 1, 102}};
    m_frontEnd->OnElementClicked(CHARACTERS + "/portrait", 101);
    // An id without a character posts nothing, so the single entry expected below comes from the
    // first click.
    m_frontEnd->OnElementClicked(CHARACTERS + "/portrait", 999);
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"set_controller 101 102 1"});
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "centre 101"), m_host.calls.end());
}

// The chosen bookmark's row and the row of the local player's character are the highlighted ones; the
// rows show their characters' portraits and coats of arms, and so does the character panel.
TEST_F(GameSetupTest, TheChosenRowsAreHighlightedAndThePanelShowsItsCharacter) {
    const std::string bookmarks = "lobby/left_window/bookmarks/bookmarks_list";
    m_frontEnd->OnSelectBookmark(m_host.bookmarks[0]);
    EXPECT_EQ(m_view.values[bookmarks], 0);
    m_host.date = CDate("1570.3.1");
    m_frontEnd->Update(true);
    ASSERT_EQ(m_view.lists[CHARACTERS].size(), 2u);
    EXPECT_EQ(m_view.lists[CHARACTERS][1].characterId, 102);
    // Without an entry in players there is no local character, so no row is highlighted.
    EXPECT_EQ(m_view.values[CHARACTERS], -1);
    // set_controller gave the player Mori, the second listed.
    m_host.players = {{"MrHuman", 1, 102}};
    // Tells the setup that the list has changed; the Update after it brings the view in line. Mori
    // is the second row, hence the expected index 1.
    m_setup->PlayersChanged();
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.values[CHARACTERS], 1);
    EXPECT_EQ(m_view.portraits["lobby/singleplayer/character_portrait"], 102);
    EXPECT_EQ(m_view.shields["lobby/singleplayer/player_shield"], 102);
    EXPECT_TRUE(m_view.IsShown("lobby/singleplayer"));
    // Mori answers to no one above him: no liege stands beside him.
    EXPECT_EQ(m_view.portraits.count("lobby/singleplayer/liege_portrait"), 0u);
    // A path never set would read as false here, so true proves that the portrait was closed on
    // purpose.
    EXPECT_TRUE(m_view.closed["lobby/singleplayer/liege_portrait"]);
    m_frontEnd->OnClearBookmark();
    EXPECT_EQ(m_view.values[bookmarks], -1);
    // Without a character the panel is hidden.
    m_host.players = {{"MrHuman", 1, 0}};
    m_setup->PlayersChanged();
    m_frontEnd->Update(true);
    EXPECT_FALSE(m_view.IsShown("lobby/singleplayer"));
}

TEST_F(GameSetupTest, InMultiplayerATakenCharacterIsNotPostedButShown) {
    SetNetworkMode(NETWORK_HOST);
    // Ken on machine 1 is the local player and has no character; 101 already belongs to Aya on
    // machine 2. The click therefore only centres the map, while SelectCharacter posts with 0 as
    // the previous character.
    m_host.players = {{"Ken", 1, 0}, {"Aya", 2, 101}};
    m_setup->OnCharacterClicked(101);
    m_setup->SelectCharacter(101);
    // Only SelectCharacter posts without the check.
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"set_controller 101 0 1"});
    // One entry from each of the two calls, so the refused click moved the map as well.
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "centre 101"), 2);
}

// CanPlay and the play button's text for player lists.
TEST_F(GameSetupTest, CanPlayAndItsText) {
    struct SCase {
        int32_t mode;
        std::vector<SPlayerView> players;
        bool canPlay;
        std::string text;
    };
    // The text has one line for each complaint. In the last case Ken has no character and gives
    // NOT_SELECT, while Aya and Jo share 101 and give NOT_SAME_CHARACTER once each. Character 999
    // is not in the world and counts as not selected. An empty player list cannot play either, but
    // has no text.
    const SCase cases[] = {
        {NETWORK_SINGLE_PLAYER, {}, false, ""},
        {NETWORK_SINGLE_PLAYER, {{"MrHuman", 1, 0}}, false, "NOT_SELECT\n"},
        {NETWORK_SINGLE_PLAYER, {{"MrHuman", 1, 999}}, false, "NOT_SELECT\n"},
        {NETWORK_SINGLE_PLAYER, {{"MrHuman", 1, 101}}, true, ""},
        // A multiplayer game needs two players, each with a character of his own.
        {NETWORK_HOST, {{"Ken", 1, 101}}, false, "MP_FEW_PLAYERS\n"},
        {NETWORK_HOST, {{"Ken", 1, 101}, {"Aya", 2, 102}}, true, ""},
        {NETWORK_HOST, {{"Ken", 1, 101}, {"Aya", 2, 101}}, false, "NOT_SAME_CHARACTER\nNOT_SAME_CHARACTER\n"},
        {NETWORK_HOST,
         {{"Ken", 1, 0}, {"Aya", 2, 101}, {"Jo", 3, 101}},
         false,
         "NOT_SELECT\nNOT_SAME_CHARACTER\nNOT_SAME_CHARACTER\n"},
    };
    // The players are swapped without a call to PlayersChanged, so both results must come from the
    // current list and not from an earlier one.
    for (const SCase& test : cases) {
        SetNetworkMode(test.mode);
        m_host.players = test.players;
        EXPECT_EQ(m_setup->CanPlay(), test.canPlay) << test.players.size() << " players, mode " << test.mode;
        EXPECT_EQ(m_setup->GetCanPlayText(), test.text)
            << test.players.size() << " players, mode " << test.mode;
    }
}

TEST_F(GameSetupTest, ThePlayButtonFollowsCanPlayAndTheHost) {
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.states["lobby/play_button"], BUTTON_DISABLED);
    m_host.players = {{"MrHuman", 1, 101}};
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.states["lobby/play_button"], BUTTON_NORMAL);
    // The choice of character is still good here; the button is disabled only because this machine
    // is no longer the host.
    m_host.host = false;
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.states["lobby/play_button"], BUTTON_DISABLED);
}

TEST_F(GameSetupTest, PlayPostsStartgameWithoutASecondSeedAndLaunchesOnceConfirmed) {
    m_frontEnd->OnElementClicked("lobby/play_button", 0);
    EXPECT_TRUE(m_host.posts.empty());  // no character yet
    m_host.players = {{"MrHuman", 1, 101}};
    m_frontEnd->OnElementClicked("lobby/play_button", 0);
    // A single entry, without "setrandom": the seed was given when the setup opened, and SetUp has
    // cleared that post.
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"startgame"});
    // Posting alone must not launch. The request appears only after OnStartGame, the hook of the
    // executed command, and the Update after it.
    m_frontEnd->Update(true);
    EXPECT_FALSE(m_frontEnd->IsLaunchRequested());
    m_frontEnd->OnStartGame();
    m_frontEnd->Update(true);
    EXPECT_TRUE(m_frontEnd->IsLaunchRequested());
    // By the end of this further Update the session has been replaced by one named "Launch" and
    // the host told to start a single-player game.
    m_frontEnd->Update(true);
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "session Launch"), m_host.calls.end());
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "launch sp"), m_host.calls.end());
}

// A multiplayer game goes on over the setup's session: the launch keeps it (its machines meet again in
// the in-game lobby), where a single-player one replaces it.
TEST_F(GameSetupTest, AMultiplayerLaunchKeepsTheSetupsSession) {
    SetNetworkMode(NETWORK_CLIENT);
    m_host.host = false;
    m_host.players = {{"Ken", 1, 101}, {"MrHuman", 2, 102}};
    // The launch comes from the hook alone: a client that may not press play still follows the
    // host's start.
    m_frontEnd->OnStartGame();
    m_frontEnd->Update(true);
    ASSERT_TRUE(m_frontEnd->IsLaunchRequested());
    EXPECT_EQ(std::find(m_host.calls.begin(), m_host.calls.end(), "disconnect"), m_host.calls.end());
    EXPECT_EQ(std::find(m_host.calls.begin(), m_host.calls.end(), "session Launch"), m_host.calls.end());
    SetNetworkMode(NETWORK_SINGLE_PLAYER);
}

TEST_F(GameSetupTest, StartGameSeedsWhenTheVisitHasNoSeedYet) {
    // Leaving the setup ends the visit and its seed with it, so StartGame has to post a new one
    // before "startgame". The 1234 is the whole part of the 1234.75 on the host's clock. StartGame
    // is called directly, without players, and posts all the same.
    m_frontEnd->SwitchPanel(PANEL_MAIN_MENU);
    m_host.posts.clear();
    m_setup->StartGame();
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"setrandom 1234 0", "startgame"}));
}

TEST_F(GameSetupTest, BackRemovesThePlayerResetsTheWorldAndReturnsToTheMenu) {
    m_frontEnd->OnElementClicked("lobby/back_button", 0);
    // Only the removal of the player goes out as a command. The world is reset at once through
    // ResetGameState, which is why that shows up in calls and not as "resetgame 1".
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"addplayer MrHuman 1 remove"});
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "reset clear"), m_host.calls.end());
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_FALSE(m_setup->IsConnected());
}

// The map settings of every view (the null back end records them).
TEST_F(GameSetupTest, MapViews) {
    // The first field is the input. The next five are compared with the settings the host
    // received, the last with the map mode of the front end itself.
    struct SCase {
        int32_t view;
        int32_t mapMode;
        int32_t subject;
        int32_t colors;
        uint32_t mask;
        int32_t render;
        int32_t frontEndMode;
    };
    // The row with the bare 9 covers a value without a named view: it gets map mode -1 and front
    // end mode 0, yet the same mask and render mode as the coloured views. Terrain is the one row
    // with a different mask and render mode.
    const SCase cases[] = {
        {MAP_VIEW_CLANS, 0, 0, 1, 0xFFBA, 2, 1},
        {MAP_VIEW_DAIMYOS, 1, 1, 18, 0xFFBA, 2, 3},
        {MAP_VIEW_CHARACTERS, 4, 0, 10, 0xFFBA, 2, 2},
        {MAP_VIEW_TERRAIN, 4, 0, -1, 0xFFFF, 0, 0},
        {MAP_VIEW_DIPLOMACY, 4, 3, 4, 0xFFBA, 2, 4},
        {MAP_VIEW_PLAYERS, 3, 2, 18, 0xFFBA, 2, 18},
        {9, -1, 0, 16, 0xFFBA, 2, 0},
    };
    for (const SCase& test : cases) {
        m_setup->SetMapView(test.view);
        // The reference is taken anew in each turn, because the next SetMapView adds to the vector
        // and may move its elements.
        const SMapViewSettings& applied = m_host.mapViews.back();
        EXPECT_EQ(applied.mapMode, test.mapMode) << test.view;
        EXPECT_EQ(applied.subject, test.subject) << test.view;
        EXPECT_EQ(applied.provinceColors, test.colors) << test.view;
        EXPECT_EQ(applied.drawMask, test.mask) << test.view;
        EXPECT_EQ(applied.renderMode, test.render) << test.view;
        EXPECT_EQ(m_frontEnd->GetMapMode(), test.frontEndMode) << test.view;
    }
    // The buttons: "character_button" is the players view in multiplayer.
    m_frontEnd->OnElementClicked("lobby/daimyo_button", 0);
    EXPECT_EQ(m_setup->GetMapView(), MAP_VIEW_DAIMYOS);
    SetNetworkMode(NETWORK_HOST);
    m_frontEnd->OnElementClicked("lobby/character_button", 0);
    EXPECT_EQ(m_setup->GetMapView(), MAP_VIEW_PLAYERS);
}

// The year is taken as it stands: the last day of 1570 still gives 1570.
TEST_F(GameSetupTest, TheBannerYear) {
    EXPECT_EQ(CGameSetup::GetBannerYear(CDate("1560.1.1")), 1560);
    EXPECT_EQ(CGameSetup::GetBannerYear(CDate("1570.12.31")), 1570);
}

// ---- Saved games ----

class SavedGamesTest : public GameSetupTest {
protected:
    // The folder is set after the setup has opened, which works because the saves are read when
    // the tab is shown. The files cover a plain save, a doubled extension with blanks around the
    // date, a save without a date, and a text file that must not be listed although it holds a
    // valid date.
    void SetUp() override {
        GameSetupTest::SetUp();
        m_folder = TempDirectory();
        m_host.saveFolder = m_folder.string();
        Write("b_autumn.kdv", "date=\"1575.9.1\"\nplayer=1\n");
        Write("a_spring.kdv.kdv", "  date = \"1571.4.2\"\n");
        Write("no_date.kdv", "player=1\n");
        Write("notes.txt", "date=\"1575.9.1\"\n");
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any test reads it. Binary mode keeps the line ends as written.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::filesystem::path m_folder;
};

TEST_F(SavedGamesTest, TheTabListsTheSavesWithTheirDates) {
    m_frontEnd->OnElementClicked("lobby/left_window/savedgame_tab", 0);
    const auto& entries = m_setup->GetSaveEntries();
    ASSERT_EQ(entries.size(), 3u);
    // The order is by name, not by creation: b_autumn was written first but comes second. Both
    // extensions of "a_spring.kdv.kdv" are gone from the title.
    EXPECT_EQ(entries[0].title, "a_spring");
    EXPECT_EQ(entries[0].date.ToString(), "1571.4.2");
    EXPECT_EQ(entries[1].title, "b_autumn");
    EXPECT_TRUE(entries[1].hasDate);
    EXPECT_EQ(entries[2].title, "no_date");
    // A save without a date is still listed; hasDate must be checked before its date is used.
    EXPECT_FALSE(entries[2].hasDate);
    EXPECT_TRUE(m_view.IsShown("lobby/left_window/save_games"));
    EXPECT_FALSE(m_view.IsShown("lobby/left_window/bookmarks"));
    EXPECT_EQ(m_view.frames["lobby/left_window/savedgame_tab"], TAB_FRAME_CHOSEN);
}

TEST_F(SavedGamesTest, ALoadedSaveIsRevertedByTheNewGameTab) {
    m_setup->ShowSavedGames();
    m_host.posts.clear();
    // Row 1 is b_autumn. The host's savedPlayer is 0 here, so no set_controller follows the two
    // posts.
    m_frontEnd->OnElementClicked("lobby/left_window/save_games/save_games_list/save_game", 1);
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"clear_all_controllers", "clearbookmark"}));
    EXPECT_EQ(m_setup->GetChosenSave(), "b_autumn.kdv");
    EXPECT_TRUE(m_setup->IsSaveLoaded());
    EXPECT_EQ(m_setup->GetNotices().back(), "SAVE_LOADED");
    m_host.posts.clear();
    // The tab only asks for the reset with "resetgame 0"; the chosen save is forgotten through
    // RevertLoadedSave, which the test calls itself.
    m_setup->OnNewGameTabClicked();
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"clear_all_controllers", "resetgame 0"}));
    // The command's execution calls the hook.
    m_setup->RevertLoadedSave(false);
    EXPECT_EQ(m_setup->GetChosenSave(), "");
    EXPECT_FALSE(m_setup->IsSaveLoaded());
    EXPECT_EQ(m_setup->GetNotices().back(), "REVERT_SAVE_CAL");
}

TEST_F(SavedGamesTest, AFailedLoadIsNoticedAndLeavesNothingChosenLoaded) {
    // Has to be set before the click, since the load happens within it. The logged reason "cut
    // short" is the error text the host fills in.
    m_host.loadSucceeds = false;
    m_setup->ShowSavedGames();
    m_setup->OnSaveEntryClicked(0);
    EXPECT_FALSE(m_setup->IsSaveLoaded());
    EXPECT_EQ(m_setup->GetNotices().back(), "LOAD_GAME_FAILED");
    EXPECT_TRUE(Logged("Error loading savegame: cut short"));
    // An index outside the list does nothing.
    m_host.calls.clear();
    // There are three saves, so 3 is the first index past the end.
    m_setup->OnSaveEntryClicked(3);
    m_setup->OnSaveEntryClicked(-1);
    EXPECT_TRUE(m_host.calls.empty());
}

// ---- The characters of a loaded save ----

const std::string SAVE_CHARACTERS = "lobby/left_window/save_games/save_characters";

// Adds rulers to the world so that a loaded save has someone to offer. LoadSave in the host
// changes no characters, so the world built here stands for the one the save would bring.
class SaveCharactersTest : public SavedGamesTest {
protected:
    void SetUp() override {
        SavedGamesTest::SetUp();
        // Two clan leaders of two ranks, a lord of one county (chosen on the map only) and the lord the
        // save was played with, of one county too.
        AddClan("k_oda", m_oda, 4);
        // Mori gets the higher rank, so he must come before Oda although his id is larger; an
        // order by id would fail the tests.
        AddClan("e_mori", m_mori, 5);
        m_saito = AddCounty("c_saito", AddCharacter(103, "Saito"));
        AddCounty("c_imai", AddCharacter(104, "Imai"));
        m_host.savedPlayer = 104;
        // The local player exists but has no character, so posts from here name 0 as the previous
        // one.
        m_host.players = {{"MrHuman", 1, 0}};
        // Fills the list of saves; without it a click on a row would find no entry.
        m_setup->ShowSavedGames();
        m_host.posts.clear();
    }
    void TearDown() override {
        // The state holds plain pointers to the provinces, so it has to let go of them before the
        // province is deleted.
        m_state->SetProvinces({});
        m_province.reset();
        SavedGamesTest::TearDown();
    }
    // Sets the link from both ends: the title knows its holder, and the holder's demesne lists the
    // title. The holder is also marked playable.
    CLandedTitle* AddCounty(const std::string& key, CCharacter* holder) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, 2);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
        holder->SetPlayable(true);
        return title;
    }
    // Province 1 of the map under the setup, the county of Saito.
    void AddSaitosProvince() {
        m_province = std::make_unique<CProvince>(1);
        m_province->SetCountyTitle(m_saito);
        // The position in the list is the province's id, so slot 0 is filled with null to put
        // province 1 at index 1.
        m_state->SetProvinces({nullptr, m_province.get()});
    }
    // The index is the row in the sorted list: 0 is a_spring, 1 is b_autumn and 2 is no_date.
    void ClickSave(int32_t index) {
        m_frontEnd->OnElementClicked("lobby/left_window/save_games/save_games_list/save_game", index);
    }
    CLandedTitle* m_saito = nullptr;
    std::unique_ptr<CProvince> m_province;
};

TEST_F(SaveCharactersTest, ALoadedSaveOffersItsPlayerThenItsRulersByRankAndAChoicePostsSetController) {
    EXPECT_FALSE(m_setup->CanPlay());
    ClickSave(1);
    ASSERT_TRUE(m_setup->IsSaveLoaded());
    // Imai comes first as the save's player although he holds only a county. Then follow Mori with
    // rank 5 and Oda with rank 4. Saito, who also holds just a county, is left out.
    EXPECT_EQ(m_setup->GetSaveCharacters(), (std::vector<int32_t>{104, 102, 101}));
    ASSERT_EQ(m_view.lists[SAVE_CHARACTERS].size(), 3u);
    EXPECT_EQ(m_view.lists[SAVE_CHARACTERS][0].texts[0].second, "Imai");
    EXPECT_EQ(m_view.lists[SAVE_CHARACTERS][1].userValue, 102);
    // The clan title's tier plus one.
    EXPECT_EQ(m_view.lists[SAVE_CHARACTERS][1].frame, 6);
    EXPECT_TRUE(m_view.IsShown(SAVE_CHARACTERS));
    // The clearbookmark posted with the click runs at the next frame: it leaves the save's list alone.
    m_frontEnd->OnClearBookmark();
    m_frontEnd->Update(true);
    EXPECT_EQ(m_setup->GetSaveCharacters().size(), 3u);
    EXPECT_TRUE(m_view.IsShown(SAVE_CHARACTERS));

    m_host.posts.clear();
    m_frontEnd->OnElementClicked(SAVE_CHARACTERS + "/frame", 102);
    // The previous character is 0 although loading had already posted a set_controller for 104:
    // that post was never executed, so the players list still shows no character.
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"set_controller 102 0 1"});
    EXPECT_EQ(m_setup->GetChosenCharacter(), 102);
    // Its execution gives the player the character: the game can start.
    m_host.players = {{"MrHuman", 1, 102}};
    m_setup->PlayersChanged();
    m_frontEnd->Update(true);
    EXPECT_TRUE(m_setup->CanPlay());
    EXPECT_EQ(m_view.states["lobby/play_button"], BUTTON_NORMAL);
    EXPECT_EQ(m_view.texts["lobby/singleplayer/selected_ruler"], "Mori");
}

// The save's player is chosen with the save, and highlighted on its list; a save played by nobody, or by a
// character it no longer has, chooses no one.
TEST_F(SaveCharactersTest, ALoadedSaveChoosesTheCharacterItWasPlayedWith) {
    // Each pair holds the id the save was played with and whether a character is chosen for it.
    const std::pair<int32_t, bool> cases[] = {{104, true}, {0, false}, {999, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.first);
        m_host.savedPlayer = test.first;
        m_host.posts.clear();
        ClickSave(1);
        ASSERT_TRUE(m_setup->IsSaveLoaded());
        EXPECT_EQ(Posted("set_controller 104 0 1"), test.second);
        // Counts every set_controller, whatever its arguments, so the cases with 0 and 999 also
        // prove that nobody else was chosen instead.
        EXPECT_EQ(std::count_if(m_host.posts.begin(), m_host.posts.end(),
                                [](const std::string& post) { return post.rfind("set_controller", 0) == 0; }),
                  test.second ? 1 : 0);
    }
    m_host.savedPlayer = 104;
    ClickSave(1);
    m_host.players = {{"MrHuman", 1, 104}};
    m_setup->PlayersChanged();
    m_frontEnd->Update(true);
    // Imai is offered first, so his row is 0. The 1 below is the row of the loaded save in the
    // other list.
    EXPECT_EQ(m_view.values[SAVE_CHARACTERS], 0);
    EXPECT_EQ(m_view.values["lobby/left_window/save_games/save_games_list"], 1);
    EXPECT_TRUE(m_setup->CanPlay());
}

// A lord who is not on the list is chosen by a click on his province, as in a new game.
TEST_F(SaveCharactersTest, AProvinceClickAfterTheLoadChoosesItsHolder) {
    AddSaitosProvince();
    ClickSave(1);
    // Drops the set_controller for Imai that the load posted, so that only the province click is
    // compared.
    m_host.posts.clear();
    ASSERT_EQ(m_setup->GetMapView(), MAP_VIEW_TERRAIN);
    // Province 1 leads to the county of Saito and from there to its holder 103, who is missing
    // from the list of characters. The click works in the terrain view, which the line above makes
    // sure of.
    m_frontEnd->OnProvinceClicked(1);
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"set_controller 103 0 1"});
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "centre 103"), m_host.calls.end());
}

TEST_F(SaveCharactersTest, WithoutAFormerPlayerTheRulersAloneAreOffered) {
    const int32_t cases[] = {0, 999, 103};
    for (int32_t former : cases) {
        SCOPED_TRACE(former);
        // Read during the load, so it has to be set before the click. For 103 the expected list is
        // 103, 102, 101; for 0 and 999 it stays 102, 101.
        m_host.savedPlayer = former;
        ClickSave(1);
        std::vector<int32_t> expected{102, 101};
        // A lord below the rulers is offered first when the save was played with him.
        if (former == 103) expected.insert(expected.begin(), 103);
        EXPECT_EQ(m_setup->GetSaveCharacters(), expected);
    }
}

TEST_F(SaveCharactersTest, RevertingTheSaveEmptiesTheList) {
    ClickSave(1);
    ASSERT_FALSE(m_setup->GetSaveCharacters().empty());
    m_host.posts.clear();
    m_frontEnd->OnElementClicked("lobby/left_window/newgame_tab", 0);
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"clear_all_controllers", "resetgame 0"}));
    // Does what the execution of "resetgame 0" would do. The setup's own list and the rows in the
    // view are checked separately, because either could be left behind.
    m_setup->RevertLoadedSave(false);
    EXPECT_TRUE(m_setup->GetSaveCharacters().empty());
    EXPECT_TRUE(m_view.lists[SAVE_CHARACTERS].empty());
    EXPECT_FALSE(m_view.IsShown(SAVE_CHARACTERS));
}

TEST_F(SaveCharactersTest, AFailedLoadKeepsTheWorldAndOffersNothing) {
    // A successful load comes first, so that there is a list which the failed one has to empty.
    ClickSave(1);
    ASSERT_FALSE(m_setup->GetSaveCharacters().empty());
    m_host.loadSucceeds = false;
    // Only what the second click does may count in the loop below.
    m_host.calls.clear();
    ClickSave(0);
    EXPECT_EQ(m_setup->GetNotices().back(), "LOAD_GAME_FAILED");
    EXPECT_TRUE(m_setup->GetSaveCharacters().empty());
    EXPECT_TRUE(m_view.lists[SAVE_CHARACTERS].empty());
    EXPECT_FALSE(m_view.IsShown(SAVE_CHARACTERS));
    // Nothing reset the world.
    for (const std::string& call : m_host.calls) EXPECT_EQ(call.rfind("reset", 0), std::string::npos) << call;
    // Oda, Mori, Saito and Imai are all still alive, so the failed load took no one out of the
    // world.
    EXPECT_EQ(CurrentWorld().GetCharacterManager().GetLivingCharacters().size(), 4u);
}

}  // namespace
