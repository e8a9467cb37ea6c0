// The in-game screen's frame, pause, selection, control groups, map modes, autosave, end of game,
// leaving and music, on a recording host, a test clock and a recording music player.
#include "source/ingame/gameidler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/directinput.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/ingamemessages.h"
#include "source/ingame/tutorial.h"
#include "source/map/selectable.h"
#include "tests/support/testclock.h"

namespace {

class CRecordingHost : public CGameIdlerHost {
public:
    void ExecuteCommands() override { ++executed; }
    void UpdateClock(float seconds) override { clockSteps.push_back(seconds); }
    void RunAIQueue(double seconds) override { aiSlices.push_back(seconds); }
    void PostPauseGame(const std::string& name, bool value, bool option) override {
        posted.push_back("pausegame " + name + (value ? " forced" : "") + (option ? " option" : ""));
    }
    void PostDecreaseSpeed() override { posted.push_back("decrease_game_speed"); }
    void PostAutosave() override { posted.push_back("doautosave"); }
    bool IsHost() const override { return host; }
    std::string GetLocalPlayerName() const override { return "Kenji"; }
    CCharacter* GetPlayerCharacter() const override { return nullptr; }
    bool IsPlayerAtWar() const override { return atWar; }
    bool HasPlayerDied() const override { return died; }
    int32_t GetMonth() const override { return month; }
    int32_t GetYear() const override { return year; }
    bool HasRunOut() const override { return pastEnd; }
    bool IsPastEnd() const override { return pastEnd; }
    bool IsEnded() const override { return ended; }
    void SetEnded() override { ended = true; }
    int32_t GetAutosaveSetting() const override { return autosave; }
    bool IsMusicAudible() const override { return audible; }
    void RenderFrame() override { ++rendered; }
    void ApplyMapMode(int32_t mode) override { colourings.push_back(mode); }
    void ShowTerrainMap() override { ++terrainShown; }
    void SetMapGrouping(int32_t grouping) override { groupings.push_back(grouping); }
    void LeaveToFrontEnd(bool fresh) override {
        ++leftToFrontEnd;
        freshSessions.push_back(fresh);
    }
    bool IsTutorialActive() const override { return tutorialRequest > 0; }
    int32_t GetTutorialRequest() const override { return tutorialRequest; }
    std::string GetTutorialFolder() const override { return tutorialFolder; }
    void Quit(int32_t code) override { quitCodes.push_back(code); }
    void SaveSettings() override { ++settingsSaved; }
    bool IsLiveSelectable(const CSelectable* object) const override {
        for (const CSelectable* gone : removed)
            if (gone == object) return false;
        return true;
    }
    void ShowEndScreen(CCharacter*, bool) override { ++endScreens; }
    void OnGameRunOut() override { ++runOuts; }

    int executed = 0;
    std::vector<float> clockSteps;
    std::vector<double> aiSlices;
    std::vector<std::string> posted;
    bool host = true;
    bool atWar = false;
    bool died = false;
    int32_t month = 1;
    int32_t year = 1560;
    bool pastEnd = false;
    bool ended = false;
    int32_t autosave = 0;
    bool audible = true;
    int rendered = 0;
    std::vector<int32_t> colourings;
    int32_t terrainShown = 0;
    std::vector<int32_t> groupings;
    int leftToFrontEnd = 0;
    std::vector<bool> freshSessions;
    int32_t tutorialRequest = 0;
    std::string tutorialFolder = "tutorial";
    std::vector<int32_t> quitCodes;
    int settingsSaved = 0;
    std::vector<const CSelectable*> removed;
    int endScreens = 0;
    int runOuts = 0;
};

// As the players do: opening a file leaves the play state alone, Play enters the playing state, and the
// end of a song is answered once while the state stays playing.
class CRecordingMusic : public CSilentMusicPlayer {
public:
    bool PlayFile(std::string path) override {
        played.push_back(path);
        return true;
    }
    bool Play() override {
        playing = true;
        return true;
    }
    bool Stop() override {
        ++stops;
        playing = false;
        return true;
    }
    bool PollEvents() override {
        if (!playing) return false;
        const bool ended = endNow;
        endNow = false;
        return ended;
    }
    bool IsPlaying() override { return playing; }
    std::vector<std::string> played;
    int stops = 0;
    bool playing = false;
    bool endNow = false;
};

class CTestSelectable : public CSelectable {
public:
    explicit CTestSelectable(int32_t kind) : m_kind(kind) {}
    int32_t GetSelectableKind() const override { return m_kind; }
    bool IsSelectable() const override { return true; }
    std::string GetTooltip(const STooltipContext&) const override { return ""; }
    void OnSelected(CSelectionList&) override { ++selectedCalls; }
    void OnDeselected() override { ++deselectedCalls; }
    std::string GetSelectableName() const override { return "object"; }
    int selectedCalls = 0;
    int deselectedCalls = 0;

private:
    int32_t m_kind;
};

class GameIdlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testclock::g_now = 100.0;
        testclock::g_stepPerRead = 0.0;
    }
    // A frame at the given time.
    void FrameAt(CGameIdler& idler, double time, bool execute = true) {
        testclock::g_now = time;
        idler.Update(execute);
    }
    CRecordingHost m_host;
    testclock::CTestClock m_clock;
    CRecordingMusic m_music;
};

TEST_F(GameIdlerTest, FirstFrameRecordsNoIntervalAndLaterOnesATrimmedMean) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    FrameAt(idler, 1.0);
    EXPECT_EQ(idler.GetSmoothedFrameSeconds(), 0.0f);
    EXPECT_EQ(idler.GetFrameSeconds(), 0.0f);
    // One long frame among sixteen: the mean of the middle ten ignores it; fewer than sixteen
    // intervals leave zeros that take part.
    double t = 1.0;
    FrameAt(idler, t += 0.02);
    EXPECT_FLOAT_EQ(idler.GetFrameSeconds(), 0.02f);
    EXPECT_FLOAT_EQ(idler.GetSmoothedFrameSeconds(), 0.0f);
    // The ring is sorted in place, so the zeros of the start leave it only as the write index passes
    // over them; after a few rounds only real intervals remain.
    for (int i = 0; i < 47; ++i) FrameAt(idler, t += 0.02);
    FrameAt(idler, t += 2.0);
    EXPECT_NEAR(idler.GetSmoothedFrameSeconds(), 0.02f, 1e-5);
}

TEST_F(GameIdlerTest, CommandsRunOnlyWithTheFlagAndTheClockOnlyUnpaused) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    idler.Init();
    ASSERT_TRUE(idler.IsPaused());
    FrameAt(idler, 1.0, false);
    FrameAt(idler, 1.5, true);
    EXPECT_EQ(m_host.executed, 1);
    EXPECT_TRUE(m_host.clockSteps.empty());
    // The AI's slice runs paused or not.
    EXPECT_EQ(m_host.aiSlices, (std::vector<double>{0.05, 0.05}));
    idler.TogglePauseRequest();
    FrameAt(idler, 2.0);
    ASSERT_EQ(m_host.clockSteps.size(), 1u);
    EXPECT_FLOAT_EQ(m_host.clockSteps[0], 0.5f);
    EXPECT_EQ(m_host.rendered, 3);
}

TEST_F(GameIdlerTest, MultiplayerPauseButtonPostsForTheLocalPlayer) {
    CGameIdler idler(m_host, m_clock, true, &m_music);
    idler.TogglePauseRequest();
    EXPECT_FALSE(idler.IsPaused());
    EXPECT_EQ(m_host.posted, (std::vector<std::string>{"pausegame Kenji"}));
    idler.DecreaseSpeed();
    EXPECT_EQ(m_host.posted.back(), "decrease_game_speed");
}

TEST_F(GameIdlerTest, PauseCountdownKeepsOthersOutUntilItRunsOut) {
    CGameIdler idler(m_host, m_clock, true, &m_music);
    testclock::g_now = 10.0;
    idler.OnPauseCommand(false, "Aiko");
    ASSERT_TRUE(idler.IsPaused());
    EXPECT_EQ(idler.GetPauser(), "Aiko");
    idler.OnPauseCommand(false, "Kenji");
    EXPECT_TRUE(idler.IsPaused());
    // A frame a second: the countdown falls by one each.
    for (int second = 1; second <= 31; ++second) FrameAt(idler, 10.0 + second + 0.5);
    EXPECT_EQ(idler.GetPauseCountdown(), 0);
    EXPECT_FALSE(idler.GetPauseText().empty());
    idler.OnPauseCommand(false, "Kenji");
    EXPECT_FALSE(idler.IsPaused());
    FrameAt(idler, 50.0);
    EXPECT_TRUE(idler.GetPauseText().empty());
}

// The pause a game starts in is no player's: the first request of any player lifts it at once, on a
// machine that has run no frame yet as on one that has run many (the countdown of a player's pause
// must not keep the players of a fresh multiplayer game waiting, nor differ between machines).
TEST_F(GameIdlerTest, TheStartPauseOfAMultiplayerGameIsLiftedByTheFirstRequest) {
    for (const int frames : {0, 3, 40}) {
        CGameIdler idler(m_host, m_clock, true, &m_music);
        idler.Init();
        ASSERT_TRUE(idler.IsPaused());
        for (int frame = 0; frame < frames; ++frame) FrameAt(idler, 5.0 + frame * 0.02);
        idler.OnPauseCommand(false, "Tadashi");
        EXPECT_FALSE(idler.IsPaused()) << frames << " frames";
        // A player's pause after it keeps its countdown.
        idler.OnPauseCommand(false, "Kenji");
        EXPECT_TRUE(idler.IsPaused()) << frames << " frames";
        EXPECT_EQ(idler.GetPauser(), "Kenji");
        idler.OnPauseCommand(false, "Tadashi");
        EXPECT_TRUE(idler.IsPaused()) << frames << " frames";
    }
}

TEST_F(GameIdlerTest, ForcedPauseIgnoresOrdinaryRequestsAndASecondForcedLiftsIt) {
    CGameIdler idler(m_host, m_clock, true, &m_music);
    idler.OnPauseCommand(true, "Host");
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_TRUE(idler.IsForcedPause());
    idler.OnPauseCommand(false, "Host");
    EXPECT_TRUE(idler.IsPaused());
    idler.OnPauseCommand(true, "Host");
    EXPECT_FALSE(idler.IsPaused());
    EXPECT_FALSE(idler.IsForcedPause());
}

TEST_F(GameIdlerTest, SelectingTheSelectedObjectLeavesItAlone) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    CTestSelectable a(0), b(0), c(0), province(2);
    idler.Select(&a);
    idler.Select(&b);
    idler.Select(&c);
    // Another kind does not join.
    idler.Select(&province);
    EXPECT_EQ(idler.GetSelectionCount(), 3);
    EXPECT_TRUE(idler.HasSelectedUnit());
    idler.Select(&b);
    EXPECT_EQ(idler.GetSelectionCount(), 1);
    EXPECT_TRUE(b.IsSelected());
    EXPECT_FALSE(a.IsSelected());
    EXPECT_EQ(a.deselectedCalls, 1);
    // Queued changes wait for the next frame.
    idler.QueueDeselect(nullptr);
    idler.QueueSelect(&province);
    EXPECT_EQ(idler.GetSelectionCount(), 1);
    FrameAt(idler, 1.0);
    EXPECT_EQ(idler.GetSelectionCount(), 1);
    EXPECT_TRUE(province.IsSelected());
    EXPECT_FALSE(idler.HasSelectedUnit());
    // ClearSelection drops the flags without the hooks.
    idler.ClearSelection();
    EXPECT_FALSE(province.IsSelected());
    EXPECT_EQ(province.deselectedCalls, 0);
}

TEST_F(GameIdlerTest, ControlGroupsStoreRecallAndDropGoneObjects) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    CTestSelectable a(0), b(0), c(0);
    idler.Select(&a);
    idler.Select(&b);
    idler.RecallControlGroup(3, true);
    EXPECT_EQ(idler.GetControlGroupOf(&b), 3);
    EXPECT_EQ(idler.GetControlGroupOf(&c), -1);
    idler.ClearSelection();
    idler.Select(&c);
    m_host.removed.push_back(&a);
    EXPECT_FALSE(idler.RecallControlGroup(3, false));
    EXPECT_EQ(idler.GetSelectionCount(), 1);
    EXPECT_TRUE(b.IsSelected());
    EXPECT_FALSE(c.IsSelected());
    EXPECT_EQ(idler.GetControlGroupOf(&a), -1);
    // The same digit again asks to centre on the first unit.
    EXPECT_TRUE(idler.RecallControlGroup(3, false));
    EXPECT_FALSE(idler.RecallControlGroup(10, false));
}

TEST_F(GameIdlerTest, BoxSelectionNeedsFourPixelsAndShiftAdds) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    CTestSelectable a(0), b(0);
    idler.BeginDrag(100.0f, 100.0f);
    EXPECT_FALSE(idler.IsDragSelecting(102.0f, 102.0f));
    EXPECT_TRUE(idler.IsDragSelecting(103.0f, 103.0f));
    EXPECT_EQ(idler.ChooseCursor(103.0f, 103.0f, false), 3);
    EXPECT_EQ(idler.ChooseCursor(101.0f, 100.0f, false), 0);
    idler.SelectInBox({&a}, false);
    EXPECT_FALSE(idler.IsDragging());
    EXPECT_EQ(idler.ChooseCursor(0.0f, 0.0f, false), 4);
    idler.SelectInBox({&b}, true);
    EXPECT_EQ(idler.GetSelectionCount(), 2);
    idler.SelectInBox({&b}, false);
    EXPECT_EQ(idler.GetSelectionCount(), 1);
    EXPECT_FALSE(a.IsSelected());
}

TEST_F(GameIdlerTest, MapModeButtonsHandTheirColouringAndGrouping) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    struct SCase {
        int32_t button;
        int32_t mode;
        std::vector<int32_t> colourings;
        int32_t grouping;
    };
    const SCase cases[] = {
        {1, 0, {}, 4}, {2, 1, {1}, 0}, {4, 3, {3}, 1}, {8, 7, {7}, 4}, {9, 18, {18}, 3},
    };
    for (const SCase& entry : cases) {
        m_host.colourings.clear();
        m_host.groupings.clear();
        m_host.terrainShown = 0;
        ASSERT_TRUE(idler.PressMapModeButton(entry.button)) << entry.button;
        // The terrain button brings the plain map back without rebuilding any colours.
        EXPECT_EQ(m_host.terrainShown, entry.mode == 0 ? 1 : 0) << entry.button;
        EXPECT_EQ(idler.GetMapMode(), entry.mode) << entry.button;
        EXPECT_EQ(idler.GetMapModeButton(), entry.button);
        EXPECT_EQ(m_host.colourings, entry.colourings) << entry.button;
        EXPECT_EQ(m_host.groupings, (std::vector<int32_t>{entry.grouping})) << entry.button;
    }
    EXPECT_FALSE(idler.PressMapModeButton(10));
    EXPECT_FALSE(idler.SetMapMode(20));
    EXPECT_EQ(idler.GetMapMode(), 18);
    // Mode 8 goes back to the first when the realms' colours are refreshed.
    idler.SetMapMode(8);
    idler.InvalidateMap(0x100);
    FrameAt(idler, 1.0);
    EXPECT_EQ(idler.GetMapMode(), 1);
}

TEST_F(GameIdlerTest, RefreshQueueTakesAtMostItsLimit) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    int objects[120];
    for (int& object : objects) idler.InvalidateMap(1, &object);
    EXPECT_EQ(idler.GetRefreshQueueSize(), CGameIdler::REFRESH_QUEUE_LIMIT);
    idler.InvalidateMap(0x10);
    EXPECT_EQ(idler.GetRefreshFlags(), 0x11u);
    FrameAt(idler, 1.0);
    EXPECT_EQ(idler.GetRefreshFlags(), 0u);
    EXPECT_EQ(idler.GetRefreshQueueSize(), 0);
}

TEST_F(GameIdlerTest, AutosaveFollowsTheSettingAndMultiplayerHostPosts) {
    struct SCase {
        int32_t setting;
        int32_t month;
        int32_t year;
        bool due;
    };
    const SCase cases[] = {
        {0, 1, 1560, false}, {1, 5, 1560, true},  {2, 7, 1560, true}, {2, 6, 1560, false},
        {3, 1, 1561, true},  {3, 7, 1561, false}, {4, 1, 1565, true}, {4, 1, 1563, false},
    };
    for (const SCase& entry : cases) {
        CGameIdler idler(m_host, m_clock, false, &m_music);
        m_host.autosave = entry.setting;
        m_host.month = entry.month;
        m_host.year = entry.year;
        EXPECT_TRUE(idler.CheckAutosave());
        EXPECT_EQ(idler.IsAutosaveRequested(), entry.due) << entry.setting << " " << entry.month;
    }
    m_host.autosave = 1;
    CGameIdler client(m_host, m_clock, true, &m_music);
    m_host.host = false;
    client.CheckAutosave();
    EXPECT_TRUE(m_host.posted.empty());
    m_host.host = true;
    client.CheckAutosave();
    EXPECT_EQ(m_host.posted, (std::vector<std::string>{"doautosave"}));
    EXPECT_FALSE(client.IsAutosaveRequested());
}

TEST_F(GameIdlerTest, EndOfGamePausesUnlessASpectatorWatchesADeath) {
    {
        CGameIdler idler(m_host, m_clock, false, &m_music);
        idler.SetSpectatorMode(true);
        m_host.died = true;
        FrameAt(idler, 1.0);
        EXPECT_TRUE(m_host.ended);
        EXPECT_EQ(m_host.endScreens, 0);
        EXPECT_FALSE(idler.IsPaused());
    }
    m_host.ended = false;
    m_host.died = false;
    CGameIdler idler(m_host, m_clock, false, &m_music);
    m_host.pastEnd = true;
    FrameAt(idler, 2.0);
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_EQ(m_host.endScreens, 1);
    // A dead player is shown the end again and paused again every frame.
    m_host.died = true;
    idler.TogglePauseRequest();
    FrameAt(idler, 3.0);
    EXPECT_TRUE(idler.IsPaused());
    EXPECT_EQ(m_host.endScreens, 2);
}

// The end date reached is told once (a game of the lobby reports it); a death is no running out.
TEST_F(GameIdlerTest, RunningOutIsToldOnceAndADeathIsNot) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    m_host.died = true;
    FrameAt(idler, 1.0);
    EXPECT_EQ(m_host.runOuts, 0);
    m_host.died = false;
    m_host.ended = false;
    m_host.pastEnd = true;
    FrameAt(idler, 2.0);
    FrameAt(idler, 3.0);
    EXPECT_EQ(m_host.runOuts, 1);
}

// A key let go of is no longer held once the screen's frame has run: one Shift press must not make every
// later order a queued one.
TEST_F(GameIdlerTest, AKeyLetGoOfIsNotHeldAfterTheFrame) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    CWindowKeyboard keyboard;
    idler.SetInputDevices(nullptr, &keyboard);
    platform::SetHeadlessKeyDown(platform::VK_SHIFT, true);
    keyboard.OnWindowMessage(platform::WM_KEYDOWN, platform::VK_SHIFT, 0);
    FrameAt(idler, 1.0);
    EXPECT_TRUE(keyboard.IsShiftDown());
    platform::SetHeadlessKeyDown(platform::VK_SHIFT, false);
    FrameAt(idler, 2.0);
    EXPECT_FALSE(keyboard.IsShiftDown());
}

TEST_F(GameIdlerTest, LeavingStopsTheMusicAndNoFrameRunsAfter) {
    {
        CGameIdler idler(m_host, m_clock, false, &m_music);
        idler.RequestExitToMenu();
        idler.RequestQuit();
        FrameAt(idler, 1.0);
        EXPECT_TRUE(idler.HasLeft());
        EXPECT_EQ(m_host.leftToFrontEnd, 1);
        EXPECT_TRUE(m_host.quitCodes.empty());
        const int rendered = m_host.rendered;
        FrameAt(idler, 2.0);
        EXPECT_EQ(m_host.rendered, rendered);
    }
    EXPECT_EQ(m_host.settingsSaved, 1);
    CGameIdler idler(m_host, m_clock, false, &m_music);
    idler.RequestQuit();
    FrameAt(idler, 1.0);
    EXPECT_EQ(m_host.quitCodes, (std::vector<int32_t>{0}));
    EXPECT_GE(m_music.stops, 1);
}

TEST_F(GameIdlerTest, MusicNeverRepeatsASongAndAnEmptyBattleListKeepsTheCalmOnes) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    idler.SetMusicLists({"music/Calm/a.ogg", "music/Calm/b.ogg"}, {});
    m_host.atWar = true;
    // The clock stands still: the time's index is the same each time, the next song plays instead.
    for (int i = 0; i < 4; ++i) {
        m_music.endNow = true;
        FrameAt(idler, 10.0);
    }
    ASSERT_EQ(m_music.played.size(), 4u);
    for (size_t i = 1; i < m_music.played.size(); ++i) EXPECT_NE(m_music.played[i], m_music.played[i - 1]);
    // While a song plays nothing new starts.
    FrameAt(idler, 11.0);
    EXPECT_EQ(m_music.played.size(), 4u);
    // Silent settings play nothing.
    m_host.audible = false;
    m_music.endNow = true;
    FrameAt(idler, 12.0);
    EXPECT_EQ(m_music.played.size(), 4u);
}

TEST_F(GameIdlerTest, OneCalmSongPlaysAgainAndNoCalmSongsMeansSilence) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    FrameAt(idler, 1.0);
    EXPECT_TRUE(m_music.played.empty());
    idler.SetMusicLists({"music/Calm/only.ogg"}, {"music/Battle/war.ogg"});
    FrameAt(idler, 2.0);
    m_music.endNow = true;
    FrameAt(idler, 3.0);
    EXPECT_EQ(m_music.played, (std::vector<std::string>{"music/Calm/only.ogg", "music/Calm/only.ogg"}));
    m_host.atWar = true;
    m_music.endNow = true;
    FrameAt(idler, 4.0);
    EXPECT_EQ(m_music.played.back(), "music/Battle/war.ogg");
}

TEST_F(GameIdlerTest, TheScreenMayOutliveItsSelectedObjects) {
    auto idler = std::make_unique<CGameIdler>(m_host, m_clock, false, &m_music);
    auto unit = std::make_unique<CTestSelectable>(0);
    idler->Select(unit.get());
    // The unit goes first; the screen's end must not reach it.
    unit.reset();
    idler.reset();
    EXPECT_EQ(m_host.settingsSaved, 1);
}

}  // namespace

namespace {

// A running single-player screen receives the posted messages: the most urgent pauses it; every
// message lands in the log and goes on to the pop-up; after the screen goes, messages are released.
TEST_F(GameIdlerTest, APostedMessageReachesTheLogAndThePopUpAndTheMostUrgentPauses) {
    CMessageHandler::DestroyInstance();
    CMessageHandler* handler = CMessageHandler::GetInstance();
    CMessageType* urgent = handler->AddMessageType("URGENT");
    urgent->SetPriority(1);
    CMessageType* calm = handler->AddMessageType("CALM");
    calm->SetPriority(2);
    auto post = [&](const CMessageType* type) {
        handler->PostMessage(
            std::make_unique<CMessageValue>(type, CTextParameterList(), CId(1, 5), 0, CId(), CId()));
    };
    {
        CGameIdler idler(m_host, m_clock, false, &m_music);
        idler.Init();
        // The game starts paused: a pause request now would lift it.
        idler.TogglePauseRequest();
        ASSERT_FALSE(idler.IsPaused());
        post(calm);
        EXPECT_FALSE(idler.IsPaused());
        post(urgent);
        EXPECT_TRUE(idler.IsPaused());
        // Already paused: a second urgent message leaves the pause on.
        post(urgent);
        EXPECT_TRUE(idler.IsPaused());
        CIngameMessages& messages = idler.GetMessages();
        EXPECT_EQ(messages.GetLog().GetCount(), 3);
        // Strangers' messages of priority 1 and 2 wait in the low tab.
        EXPECT_EQ(messages.GetWindow().GetCount(CMessageWindow::TAB_LOW), 3);
        idler.Deactivate();
        post(urgent);
        EXPECT_EQ(messages.GetLog().GetCount(), 3);
    }
    post(urgent);
    CMessageHandler::DestroyInstance();
}

}  // namespace

// The game state's tutorial request starts that tutorial (numbers from 1 in the folder's order) over a
// running game; a page that is not interactive holds the pause keys, an interactive one lets them work;
// after the last page the game is left for the menu, keeping the single-player session. A request that
// names no tutorial ends the program with code 2.
class GameIdlerTutorialTest : public GameIdlerTest {
protected:
    void SetUp() override {
        GameIdlerTest::SetUp();
        CSystem::SetInstance(new CWinSystem);
        CTokenRegistry::EnsureBuilt();
        // A folder of each test's own: ctest runs the tests of this fixture at once, as processes.
        m_folder = std::filesystem::temp_directory_path() /
                   ("gameidler_tutorial_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Write("a.txt", "title = FIRST\npage = { text1 = A_ONE }\n");
        Write("b.txt",
              "title = SECOND\npage = { text1 = B_ONE }\npage = { interactive = yes }\n"
              "page = { text1 = B_THREE }\n");
        m_host.tutorialFolder = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        CSystem::ReleaseInstance();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    // The player's next button on the running page.
    static void PressNext(CGameIdler& idler) {
        CTutorial* tutorial = idler.GetTutorial()->GetTutorial(idler.GetTutorial()->GetCurrent());
        ASSERT_NE(tutorial->GetRunningPage(), nullptr);
        tutorial->GetRunningPage()->OnNext();
    }
    std::filesystem::path m_folder;
};

TEST_F(GameIdlerTutorialTest, TheRequestedTutorialRunsHoldsThePauseAndLeavesAfterItsLastPage) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    idler.Init();
    FrameAt(idler, 1.0);
    EXPECT_FALSE(idler.IsTutorialRunning());
    EXPECT_TRUE(idler.IsPaused());

    m_host.tutorialRequest = 2;
    FrameAt(idler, 2.0);
    ASSERT_TRUE(idler.IsTutorialRunning());
    EXPECT_EQ(idler.GetTutorial()->GetTutorial(idler.GetTutorial()->GetCurrent())->GetTitle(), "SECOND");
    // The lesson runs over a running game, and its first page keeps it so.
    EXPECT_FALSE(idler.IsPaused());
    idler.TogglePause();
    EXPECT_FALSE(idler.IsPaused());
    const size_t steps = m_host.clockSteps.size();
    FrameAt(idler, 3.0);
    EXPECT_GT(m_host.clockSteps.size(), steps);

    PressNext(idler);
    FrameAt(idler, 4.0);
    ASSERT_TRUE(idler.GetTutorial()->IsPageInteractive());
    idler.TogglePause();
    EXPECT_TRUE(idler.IsPaused());
    idler.TogglePause();
    EXPECT_FALSE(idler.IsPaused());

    PressNext(idler);
    FrameAt(idler, 5.0);
    EXPECT_TRUE(idler.IsTutorialRunning());
    EXPECT_EQ(m_host.leftToFrontEnd, 0);
    PressNext(idler);
    FrameAt(idler, 6.0);
    EXPECT_FALSE(idler.IsTutorialRunning());
    EXPECT_TRUE(idler.HasLeft());
    EXPECT_EQ(m_host.freshSessions, (std::vector<bool>{false}));
    EXPECT_TRUE(m_host.quitCodes.empty());
}

TEST_F(GameIdlerTutorialTest, ARequestForNoTutorialEndsTheProgramAndAMultiplayerGameStartsNone) {
    CGameIdler idler(m_host, m_clock, false, &m_music);
    idler.Init();
    m_host.tutorialRequest = 3;
    FrameAt(idler, 1.0);
    EXPECT_FALSE(idler.IsTutorialRunning());
    EXPECT_TRUE(idler.HasLeft());
    EXPECT_EQ(m_host.quitCodes, (std::vector<int32_t>{2}));
    EXPECT_EQ(m_host.leftToFrontEnd, 0);
    // A multiplayer game starts none: the request is dropped and logged, the game goes on.
    CGameIdler multiplayer(m_host, m_clock, true, &m_music);
    m_host.tutorialRequest = 1;
    FrameAt(multiplayer, 2.0);
    FrameAt(multiplayer, 3.0);
    EXPECT_FALSE(multiplayer.IsTutorialRunning());
    EXPECT_FALSE(multiplayer.HasLeft());
    EXPECT_EQ(m_host.quitCodes, (std::vector<int32_t>{2}));
    // Started by hand instead: the first for a number below 1, none past the last.
    CGameIdler again(m_host, m_clock, false, &m_music);
    EXPECT_TRUE(again.SetTutorial(true, 0));
    EXPECT_EQ(again.GetTutorial()->GetCurrent(), 0);
    EXPECT_FALSE(again.SetTutorial(true, 3));
    EXPECT_FALSE(again.IsTutorialRunning());
}
