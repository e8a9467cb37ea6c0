// The front end's panels and the main menu: which button leads where, the seed a game setup posts, the
// launch and the exit.
#include "source/frontend/frontend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "source/frontend/gamesetup.h"
#include "source/frontend/mainmenupanel.h"
#include "source/frontend/networkmode.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;

// Front-end elements are addressed by their full window path, and the recording view keys its
// states and visibility by that same path. The trailing slash lets a test append a bare button
// name.
const std::string MENU = "country_selection_panel/mainmenu_panel/";

// The network mode is set through a free function and belongs to no fixture object, so SetUp puts
// it back to single player before the front end is built. Otherwise a mode chosen by one test
// could carry over into the next.
class FrontEndTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
    }
    void TearDown() override {
        // The front end goes first, while the world that the base fixture takes down still stands.
        m_frontEnd.reset();
        worldtest::WorldTest::TearDown();
    }
    // Counts the posts that begin with the prefix, so "setrandom" matches whatever seed follows,
    // while "setrandom 1234 0" also pins the values. A post shorter than the prefix compares
    // unequal and is not counted.
    int CountPosts(const std::string& prefix) const {
        return static_cast<int>(std::count_if(
            m_host.posts.begin(), m_host.posts.end(),
            [&](const std::string& post) { return post.compare(0, prefix.size(), prefix) == 0; }));
    }

    // The host and the view are declared before the front end that is built on them, because
    // members are destroyed in reverse order.
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
};

TEST_F(FrontEndTest, InitBuildsEveryPanelAndOpensOnTheMainMenuWithTheTheme) {
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    // Slots 1 and 6 are the gaps in the panel table. Comparing two truth values checks both
    // directions: the gaps must be null and the other slots must not be.
    for (int32_t slot = 0; slot < PANEL_COUNT; ++slot)
        EXPECT_EQ(m_frontEnd->GetPanel(slot) != nullptr, slot != 1 && slot != 6) << "slot " << slot;
    EXPECT_TRUE(m_view.IsShown("country_selection_panel/mainmenu_panel"));
    EXPECT_FALSE(m_view.IsShown("lobby"));
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "music music/Kaldera_Main.mp3"),
              m_host.calls.end());
}

// What each button of the main menu does.
TEST_F(FrontEndTest, MainMenuButtons) {
    struct SCase {
        const char* button;
        int32_t panel;
        int32_t networkMode;
        int32_t seeds;
        const char* call;  // a host call expected, or ""
    };
    const SCase cases[] = {
        {"single_player_button", PANEL_GAME_SETUP, NETWORK_SINGLE_PLAYER, 1, "start date 1560.1.1"},
        {"multi_player_button", PANEL_MULTIPLAYER, NETWORK_HOST, 0, ""},
        {"settings_button", PANEL_SETTINGS, NETWORK_SINGLE_PLAYER, 0, ""},
        {"credits_button", PANEL_CREDITS, NETWORK_SINGLE_PLAYER, 0, ""},
        {"homepage_button", PANEL_MAIN_MENU, NETWORK_SINGLE_PLAYER, 0, "link https://example.org/akitsu"},
        {"nudge_button", PANEL_MAIN_MENU, NETWORK_SINGLE_PLAYER, 0, ""},
        {"no_such_button", PANEL_MAIN_MENU, NETWORK_SINGLE_PLAYER, 0, ""},
    };
    for (const SCase& test : cases) {
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        // Rebuilding the panels also returns to the main menu. The homepage case depends on this,
        // since the credits case before it leaves the credits panel open.
        m_frontEnd->BuildPanels();
        m_host.posts.clear();
        m_host.calls.clear();
        m_frontEnd->OnElementClicked(MENU + test.button, 0);
        // One frame is run after the click, so that what a button only requests has its chance to
        // take effect before the checks.
        m_frontEnd->Update(true);
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), test.panel) << test.button;
        EXPECT_EQ(GetNetworkMode(), test.networkMode) << test.button;
        EXPECT_EQ(CountPosts("setrandom 1234 0"), test.seeds) << test.button;
        if (*test.call) {
            EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), test.call), m_host.calls.end())
                << test.button;
        }
        // The nudge button stays hidden and its request leads nowhere.
        EXPECT_FALSE(m_view.IsShown(MENU + "nudge_button")) << test.button;
        EXPECT_FALSE(m_frontEnd->IsLaunchRequested()) << test.button;
    }
}

TEST_F(FrontEndTest, TheCreditsLeadBackToTheMainMenu) {
    const std::pair<int32_t, const char*> panels[] = {
        {PANEL_CREDITS, "CreditsWindow"},
    };
    for (const auto& panel : panels) {
        m_frontEnd->SwitchPanel(panel.first);
        EXPECT_TRUE(m_view.IsShown(panel.second));
        m_frontEnd->OnElementClicked(std::string(panel.second) + "/back_button", 0);
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU) << panel.second;
        EXPECT_FALSE(m_view.IsShown(panel.second));
    }
}

// The second switch to the setup posts nothing, since that visit is already seeded. Leaving for
// the main menu clears the flag, so the count goes 1, 1, 2.
TEST_F(FrontEndTest, TheSetupIsSeededOncePerVisit) {
    m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
    m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
    EXPECT_EQ(CountPosts("setrandom"), 1);
    EXPECT_TRUE(m_frontEnd->IsRandomSeeded());
    m_frontEnd->SwitchPanel(PANEL_MAIN_MENU);
    EXPECT_FALSE(m_frontEnd->IsRandomSeeded());
    m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
    EXPECT_EQ(CountPosts("setrandom"), 2);
}

TEST_F(FrontEndTest, AnEmptySlotIsNotSwitchedTo) {
    m_frontEnd->SwitchPanel(1);
    m_frontEnd->SwitchPanel(6);
    // PANEL_COUNT is one past the last slot, so this checks the upper bound as well as the gaps.
    m_frontEnd->SwitchPanel(PANEL_COUNT);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_TRUE(Logged("No menu panel 6"));
}

TEST_F(FrontEndTest, ALaunchDrawsNoFrameAndHandsOverOnce) {
    m_frontEnd->Update(true);
    // This frame is the baseline: it shows that an update normally renders, so an unchanged count
    // after the request means that drawing has stopped.
    ASSERT_EQ(m_host.renders.size(), 1u);
    m_frontEnd->RequestLaunch();
    m_frontEnd->Update(true);
    m_frontEnd->Update(true);
    EXPECT_EQ(m_host.renders.size(), 1u);
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "launch sp"), 1);
    EXPECT_TRUE(m_frontEnd->HasLaunched());
}

TEST_F(FrontEndTest, ExitDisablesTheMenuAndQuitsOnce) {
    m_frontEnd->OnElementClicked(MENU + "exit_button", 0);
    EXPECT_TRUE(m_frontEnd->IsQuitRequested());
    EXPECT_EQ(m_view.states[MENU + "single_player_button"], BUTTON_DISABLED);
    EXPECT_EQ(m_view.states[MENU + "exit_button"], BUTTON_DISABLED);
    // After the exit no click counts.
    m_frontEnd->OnElementClicked(MENU + "single_player_button", 0);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), "quit"), 1);
}

// The flag must follow the mode at once, with no update or rebuild in between.
TEST_F(FrontEndTest, TheNetworkModeSetsTheMultiplayerFlag) {
    SetNetworkMode(NETWORK_CLIENT);
    EXPECT_TRUE(m_frontEnd->IsMultiplayer());
    SetNetworkMode(NETWORK_SINGLE_PLAYER);
    EXPECT_FALSE(m_frontEnd->IsMultiplayer());
}

TEST_F(FrontEndTest, DeactivateDestroysTheWindowsAndPanels) {
    // TearDown still destroys this front end afterwards, so the test also covers destruction after
    // deactivation.
    m_frontEnd->Deactivate();
    EXPECT_EQ(m_frontEnd->GetPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_NE(std::find(m_view.destroyed.begin(), m_view.destroyed.end(), "lobby"), m_view.destroyed.end());
    // The hooks of the commands find no setup and do nothing.
    m_frontEnd->OnClearBookmark();
}

}  // namespace
