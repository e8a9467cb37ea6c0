// The in-game screen's input walk (hot keys, clicks, boxes, right-click orders) and its tab views, on a
// recording host and a scripted input host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/session/inputevent.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/ingame/courtview.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/militaryview.h"
#include "source/ingame/ninjaview.h"
#include "source/map/province.h"
#include "source/map/selectable.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

// The quiet host, recording the pause commands it is asked to post.
class CHost : public CQuietGameIdlerHost {
public:
    void PostPauseGame(const std::string& name, bool value, bool option) override {
        // The suffixes appear just for flags that are set, so a plain player's request is recorded
        // as "pausegame Kenji"; the hot key table compares this text exactly.
        posted.push_back("pausegame " + name + (value ? " forced" : "") + (option ? " option" : ""));
    }
    bool IsHost() const override { return host; }

    std::vector<std::string> posted;
    // Stands for the machine being the multiplayer host. The hot key table turns it off for the
    // client row, where "+" must not change the speed.
    bool host = true;
};

// An object of the selection that records the orders it is given.
class CObject : public CSelectable {
public:
    // The kind is chosen by the test because it decides what may share a selection: armies join
    // one another, while a holding does not join them.
    explicit CObject(int32_t kind, std::string name = "object") : m_kind(kind), m_name(std::move(name)) {}
    int32_t GetSelectableKind() const override { return m_kind; }
    bool IsSelectable() const override { return true; }
    std::string GetTooltip(const STooltipContext&) const override { return ""; }
    void OnSelected(CSelectionList&) override {}
    void HandleOrder(CProvince* province, int32_t argument) override {
        // Each entry is the province's id, or 0 for a null province, with "+" added when the
        // argument is not zero. An order to province 12 reads "12", and the same order with Shift
        // held reads "12+".
        orders.push_back(std::to_string(province ? province->GetId() : 0) + (argument ? "+" : ""));
    }
    std::string GetSelectableName() const override { return m_name; }
    std::vector<std::string> orders;

private:
    int32_t m_kind;
    std::string m_name;
};

// The window, map and other windows, scripted by the test; every call that acts is recorded.
class CInput : public CGameInputHost {
public:
    // This is the live cursor, kept apart from the point an input record may carry. A test can set
    // the two to different places and see from the results which one was used.
    void GetMousePosition(int32_t& x, int32_t& y) const override {
        x = mouseX;
        y = mouseY;
    }
    bool IsLeftButtonHeld() const override { return leftHeld; }
    bool IsShiftHeld() const override { return shift; }
    bool IsControlHeld() const override { return control; }
    CProvince* GetProvinceAt(int32_t x, int32_t y) override {
        // Map lookups go to points and not to calls, so a test can require calls to be empty or
        // exact although the map was asked about a position.
        points.push_back("province at " + std::to_string(x) + "," + std::to_string(y));
        return province;
    }
    CSelectable* PickObjectAt(int32_t x, int32_t y, const CSelectionList&) override {
        points.push_back("pick at " + std::to_string(x) + "," + std::to_string(y));
        // The scripted object comes back whatever the position is, so a test that cares where the
        // pick was made has to check points.
        return picked;
    }
    std::vector<CSelectable*> CollectInBox(float x0, float y0, float x1, float y1) override {
        // The casts drop any fraction to give short text. With whole mouse positions nothing is
        // lost: a drag from 10,20 to 13,24 reads "box 10,20 13,24".
        calls.push_back("box " + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + " " +
                        std::to_string(int(x1)) + "," + std::to_string(int(y1)));
        return inBox;
    }
    void SpeedUp() override { calls.push_back("speed_up"); }
    void SpeedDown() override { calls.push_back("speed_down"); }
    bool IsConsoleShown() const override { return console; }
    // The request is recorded, but console keeps the value the test gave it. The chat calls below
    // treat chat the same way, so a test that needs the new state must set it itself.
    void SetConsoleShown(bool shown) override { calls.push_back(shown ? "console_show" : "console_hide"); }
    void ConsoleHistory(bool back) override { calls.push_back(back ? "history_back" : "history_forward"); }
    bool IsLobbyGameRunning() const override { return lobbyRunning; }
    bool IsGameMenuShown() const override { return menu; }
    bool IsChatWindowShown() const override { return chat; }
    void OpenChatWindow() override { calls.push_back("chat_open"); }
    void CloseChatWindow() override { calls.push_back("chat_close"); }
    void CloseBuildingPicker() override { calls.push_back("picker_closed"); }
    void ShowHint(const char* hint, CGuiElement*) override { calls.push_back(std::string("hint ") + hint); }

    // The position stays put until a test moves it, so the press and release made by Click fall on
    // the same point and finish as a click, not as a box.
    int32_t mouseX = 100;
    int32_t mouseY = 100;
    // The button's state is read separately from the queued records, so a test has to script both:
    // a drag goes on while this is true, even on a frame that brings no record.
    bool leftHeld = false;
    bool shift = false;
    bool control = false;
    CProvince* province = nullptr;
    CSelectable* picked = nullptr;
    std::vector<CSelectable*> inBox;
    bool console = false;
    bool lobbyRunning = false;
    bool menu = false;
    bool chat = false;
    // Entries stay in the order the calls were made, and most tests compare the entire list, so an
    // unexpected extra call fails them too.
    std::vector<std::string> calls;
    // Where the map was asked for a province or an object.
    std::vector<std::string> points;
};

// The message matters as much as the code: 32 pauses a single-player game as a character but does
// nothing as a key-down.
CInputEvent Key(int32_t code, int32_t message) { return CInputEvent(CKeyInput(code, message)); }
// No point is given here, so such a record counts at the host's mouse position; the box test
// relies on this when it moves mouseX and mouseY between frames. Records with a point of their own
// are built inside the test that needs them.
CInputEvent Mouse(int32_t kind, int32_t button) { return CInputEvent(nullptr, kind, button); }
// These shared records are copied into the list that Frame takes, so whatever happens to a queued
// record leaves the constants unchanged for the next test.
const CInputEvent LEFT_DOWN = Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
const CInputEvent LEFT_UP = Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
const CInputEvent RIGHT_UP = Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_RIGHT);
constexpr int32_t DOWN = CKeyInput::MESSAGE_KEY_DOWN;
constexpr int32_t CHAR = CKeyInput::MESSAGE_CHARACTER;

// GoogleTest builds a new fixture for each test, so the scripted state starts from its defaults
// every time. Tests that loop over a table share one fixture between rows and have to reset it
// themselves. The idler is a local of the test body and is gone before the members it was given.
class GameIdlerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test clock's values live outside the fixture and would carry over from an earlier
        // test in the same process, so they are set anew here.
        testclock::g_now = 100.0;
        testclock::g_stepPerRead = 0.0;
    }
    std::unique_ptr<CGameIdler> Make(bool multiplayer = false) {
        // Init is not called, so the screen does not begin in the pause that a game starts with.
        // The input host is handed over by address, which is why the fixture's own member is used.
        auto idler = std::make_unique<CGameIdler>(m_host, m_clock, multiplayer, &m_music);
        idler->SetInputHost(&m_input);
        return idler;
    }
    // One frame with the records queued.
    void Frame(CGameIdler& idler, std::vector<CInputEvent> records = {}) {
        // All records are queued before the one update, so they are walked in the same frame and
        // in the given order.
        for (const CInputEvent& record : records) idler.QueueInputEvent(record);
        // The false flag keeps the host's game commands from being run; input is walked all the
        // same.
        idler.Update(false);
    }
    // A whole click at the mouse position: the button-down frame, then the frame after the release.
    void Click(CGameIdler& idler, CSelectable* picked, bool shift) {
        // The picked object and Shift stay set after the click, so a later Frame in the same test
        // still sees them.
        m_input.picked = picked;
        m_input.shift = shift;
        // The held state has to agree with the records: true while the press is walked, so that
        // the drag stays open, and false before the second frame, so that it can finish there.
        m_input.leftHeld = true;
        Frame(idler, {LEFT_DOWN});
        m_input.leftHeld = false;
        Frame(idler, {LEFT_UP});
    }
    static std::vector<std::string> Names(const CGameIdler& idler) {
        std::vector<std::string> names;
        // Names come in the order of the selection, which is the order in which objects were
        // added; the expected lists depend on it.
        for (const CSelectable* member : idler.GetSelection()) names.push_back(member->GetSelectableName());
        return names;
    }

    CHost m_host;
    CInput m_input;
    testclock::CTestClock m_clock;
    CSilentMusicPlayer m_music;
};

// ---- Hot keys ----

TEST_F(GameIdlerInputTest, HotKeysActOncePerKeyAndMatchTheWholeCode) {
    // One row is one key in one situation. Both lists are compared in full, so an empty list says
    // that the key must do nothing there, not that the result is of no interest.
    struct SCase {
        const char* name;
        CInputEvent record;
        bool multiplayer;
        bool host;
        bool lobbyRunning;
        bool console;
        bool menu;
        bool chat;
        std::vector<std::string> calls;
        std::vector<std::string> posted;
        // True when the key changes the pause at once, as in single player. In multiplayer the key
        // posts a command instead and the state stays as it was, so the row with the running lobby
        // has false here.
        bool pauseFlips;
    };
    // Rows are filled by position: after the record come multiplayer, host, lobby running,
    // console, menu and chat. Two of these flags swapped by mistake would still compile.
    const std::vector<SCase> cases = {
        {"pause key, single player", Key(19, DOWN), false, true, false, false, false, false, {}, {}, true},
        {"space character, single player",
         Key(32, CHAR),
         false,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         true},
        {"space key-down is not the pause",
         Key(32, DOWN),
         false,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         false},
        {"pause key, lobby not running",
         Key(19, DOWN),
         true,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         false},
        {"pause key, lobby running",
         Key(19, DOWN),
         true,
         true,
         true,
         false,
         false,
         false,
         {},
         {"pausegame Kenji"},
         false},
        {"space in multiplayer", Key(32, CHAR), true, true, true, false, false, false, {}, {}, false},
        {"plus character", Key('+', CHAR), false, true, false, false, false, false, {"speed_up"}, {}, false},
        {"minus character",
         Key('-', CHAR),
         false,
         true,
         false,
         false,
         false,
         false,
         {"speed_down"},
         {},
         false},
        {"minus on a multiplayer host",
         Key('-', CHAR),
         true,
         true,
         false,
         false,
         false,
         false,
         {"speed_down"},
         {},
         false},
        {"plus on a multiplayer client",
         Key('+', CHAR),
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         {},
         false},
        // Insert's key code is 45, the code of "-": a key-down record is no speed key.
        {"insert key is not minus", Key(45, DOWN), false, true, false, false, false, false, {}, {}, false},
        // Codes whose low byte is "+" or the console key are other keys.
        {"low byte of plus", Key(0x100 + '+', CHAR), false, true, false, false, false, false, {}, {}, false},
        {"low byte of backquote",
         Key(0x100 + '`', CHAR),
         false,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         false},
        {"backquote shows the console",
         Key('`', CHAR),
         false,
         true,
         false,
         false,
         false,
         false,
         {"console_show"},
         {},
         false},
        {"section sign hides the console",
         Key(167, CHAR),
         false,
         true,
         false,
         true,
         false,
         false,
         {"console_hide"},
         {},
         false},
        {"up arrow with the console",
         Key(38, DOWN),
         false,
         true,
         false,
         true,
         false,
         false,
         {"history_back"},
         {},
         false},
        {"down arrow with the console",
         Key(40, DOWN),
         false,
         true,
         false,
         true,
         false,
         false,
         {"history_forward"},
         {},
         false},
        {"up arrow without the console",
         Key(38, DOWN),
         false,
         true,
         false,
         false,
         false,
         false,
         {},
         {},
         false},
        {"tab opens the chat",
         Key(9, DOWN),
         false,
         true,
         false,
         false,
         false,
         false,
         {"chat_open"},
         {},
         false},
        {"tab closes the chat",
         Key(9, DOWN),
         false,
         true,
         false,
         false,
         false,
         true,
         {"chat_close"},
         {},
         false},
        {"tab while the game menu is shown",
         Key(9, DOWN),
         false,
         true,
         false,
         false,
         true,
         false,
         {},
         {},
         false},
    };
    for (const SCase& c : cases) {
        // Adds the row's name to any failure below, since the line number alone would be the same
        // for every row.
        SCOPED_TRACE(c.name);
        // The host outlives the row; without this the "pausegame Kenji" of one row would still be
        // there in the next.
        m_host.posted.clear();
        m_host.host = c.host;
        // Assigning a new value resets the scripted state in place, so the address that Make hands
        // to the idler stays the same.
        m_input = CInput();
        m_input.lobbyRunning = c.lobbyRunning;
        m_input.console = c.console;
        m_input.menu = c.menu;
        m_input.chat = c.chat;
        auto idler = Make(c.multiplayer);
        // The state is read before the key is sent, so the check below is about a change and does
        // not assume how a new screen starts.
        const bool paused = idler->IsPaused();
        Frame(*idler, {c.record});
        EXPECT_EQ(m_input.calls, c.calls);
        EXPECT_EQ(m_host.posted, c.posted);
        EXPECT_EQ(idler->IsPaused() != paused, c.pauseFlips);
    }
}

// The window hands a digit over as its key-down record while Control is held, and as its character
// otherwise (its key-down record is not queued): Ctrl + 3 stores the group, 3 recalls it.
TEST_F(GameIdlerInputTest, ControlAndADigitStoreAGroupAndTheDigitsCharacterRecallsIt) {
    auto idler = Make();
    // Declared after the idler and therefore destroyed first, while group 3 still holds its
    // address. The idler's destruction must not reach through such pointers; the same holds for
    // the selected objects of the other tests.
    CObject army(CSelectable::KIND_ARMY, "army");
    idler->Select(&army);
    m_input.control = true;
    Frame(*idler, {Key('3', DOWN)});
    m_input.control = false;
    EXPECT_EQ(idler->GetControlGroup(3).size(), 1u);
    // With the selection emptied first, the army can come back only through the stored group.
    idler->ClearSelection();
    Frame(*idler, {Key('3', CHAR)});
    EXPECT_EQ(Names(*idler), std::vector<std::string>{"army"});
    // The group's number is remembered because recalling the same group twice in a row asks to
    // centre on its first unit.
    EXPECT_EQ(idler->GetLastRecalledGroup(), 3);
    // Another digit's character recalls its own (empty) group.
    Frame(*idler, {Key('4', CHAR)});
    // Recalling replaces the selection even when the group is empty, so the army selected a moment
    // ago is dropped.
    EXPECT_EQ(idler->GetSelectionCount(), 0);
}

TEST_F(GameIdlerInputTest, EscapeClearsTheSelectionOnlyWhenNoElementTookIt) {
    auto idler = Make();
    CObject army(CSelectable::KIND_ARMY);
    idler->Select(&army);
    CInputEvent taken = Key(27, DOWN);
    // The mark says that an element has already used this key press. The screen must then leave
    // the selection alone, or closing something with Escape would also lose the selected units.
    taken.MarkConsumed();
    Frame(*idler, {taken});
    EXPECT_EQ(idler->GetSelectionCount(), 1);
    // The same key without the mark; the difference in the result comes from the mark alone.
    Frame(*idler, {Key(27, DOWN)});
    EXPECT_EQ(idler->GetSelectionCount(), 0);
    EXPECT_FALSE(army.IsSelected());
}

// ---- Clicks and boxes ----

TEST_F(GameIdlerInputTest, ClickSelectionRules) {
    // Before: the selection, by name; the click: picked object and Shift; after: the selection.
    struct SCase {
        const char* name;
        // The names are selected in this order before the click, so they also fix the order
        // expected afterwards.
        std::vector<const char*> before;
        const char* picked;  // null: empty map
        bool shift;
        std::vector<std::string> after;
    };
    const std::vector<SCase> cases = {
        {"plain click selects", {}, "army1", false, {"army1"}},
        {"plain click replaces", {"army1"}, "army2", false, {"army2"}},
        {"shift click adds", {"army1"}, "army2", true, {"army1", "army2"}},
        {"shift click on a selected army removes it", {"army1", "army2"}, "army1", true, {"army2"}},
        {"shift click on a holding among armies changes nothing", {"army1"}, "holding", true, {"army1"}},
        {"shift click on a holding with nothing selected", {}, "holding", true, {"holding"}},
        {"plain click on a holding replaces the armies", {"army1", "army2"}, "holding", false, {"holding"}},
        {"plain click on empty map empties", {"army1"}, nullptr, false, {}},
        {"shift click on empty map empties too", {"army1"}, nullptr, true, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each row start with their selected flag clear, so no row depends on the
        // one before it.
        CObject army1(CSelectable::KIND_ARMY, "army1"), army2(CSelectable::KIND_ARMY, "army2");
        CProvince holding(7);
        // Any name other than the two armies stands for the holding, so another object added to
        // the table needs its own line here.
        auto byName = [&](const std::string& name) -> CSelectable* {
            if (name == "army1") return &army1;
            if (name == "army2") return &army2;
            return &holding;
        };
        m_input = CInput();
        auto idler = Make();
        // Select adds an object of the same kind to what is already selected, with no need for
        // Shift, so two calls build up the two-army rows.
        for (const char* name : c.before) idler->Select(byName(name));
        Click(*idler, c.picked ? byName(c.picked) : nullptr, c.shift);
        // The names are gathered here and not through Names, because the holding is a real
        // province and is recognised by its address instead of by a name the test gave it.
        std::vector<std::string> after;
        for (const CSelectable* member : idler->GetSelection())
            after.push_back(member == &holding ? "holding" : member->GetSelectableName());
        EXPECT_EQ(after, c.after);
        // Objects that left are flagged so.
        EXPECT_EQ(army1.IsSelected(), idler->GetSelection().Contains(&army1));
        // The object's own flag and its place in the list are stored separately and have to agree,
        // whichever way the click changed the selection.
        EXPECT_EQ(holding.IsSelected(), idler->GetSelection().Contains(&holding));
    }
}

TEST_F(GameIdlerInputTest, APressAndReleaseInOneFrameFinishNextFrameAsAClick) {
    auto idler = Make();
    CObject army(CSelectable::KIND_ARMY, "army");
    m_input.picked = &army;
    // The button is already up when the frame reads its state, although the press is still waiting
    // among the records, as happens with a quick click on a slow frame.
    m_input.leftHeld = false;
    Frame(*idler, {LEFT_DOWN, LEFT_UP});
    // The release does not finish the click in its own frame: nothing is selected yet and the drag
    // is left pending.
    EXPECT_EQ(idler->GetSelectionCount(), 0);
    EXPECT_TRUE(idler->IsDragPending());
    // A frame without any records is enough to finish the pending click, and both drag states are
    // cleared by it.
    Frame(*idler);
    EXPECT_EQ(Names(*idler), std::vector<std::string>{"army"});
    EXPECT_FALSE(idler->IsDragPending());
    EXPECT_FALSE(idler->IsDragging());
}

TEST_F(GameIdlerInputTest, AReleaseFourPixelsAwayIsABoxFromTheDragStart) {
    auto idler = Make();
    CObject a(CSelectable::KIND_ARMY, "a"), b(CSelectable::KIND_ARMY, "b"),
        old(CSelectable::KIND_ARMY, "old");
    // Selected beforehand to show that a box without Shift replaces the selection and does not add
    // to it.
    idler->Select(&old);
    m_input.inBox = {&a, &b};
    m_input.leftHeld = true;
    m_input.mouseX = 10;
    m_input.mouseY = 20;
    Frame(*idler, {LEFT_DOWN});
    // Held and moved: nothing is finished while the button is down.
    m_input.mouseX = 13;
    // The mouse is now 3 pixels across and 4 down from the press, far enough for a box.
    m_input.mouseY = 24;
    Frame(*idler);
    EXPECT_TRUE(m_input.calls.empty());
    m_input.leftHeld = false;
    Frame(*idler, {LEFT_UP});
    // The first corner is where the button went down and the second where it was let go.
    EXPECT_EQ(m_input.calls, std::vector<std::string>{"box 10,20 13,24"});
    EXPECT_EQ(Names(*idler), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(old.IsSelected());
}

// The records of a frame are walked after the cursor has moved on: a click (and a right-click order)
// counts at the point its press and release were made, a box reaches its release's point.
TEST_F(GameIdlerInputTest, ClicksCountAtTheirOwnPointsNotTheCursorsLaterOne) {
    const auto at = [](int32_t kind, int32_t button, int32_t x, int32_t y) {
        return CInputEvent(nullptr, kind, button, x, y);
    };
    auto idler = Make();
    CObject army(CSelectable::KIND_ARMY, "army");
    CProvince province(12);
    m_input.picked = &army;
    m_input.province = &province;
    // The cursor is far from both points of the click. If the live position were used for the
    // release, the distance from 100,100 would turn this click into a box.
    m_input.mouseX = 500;
    m_input.mouseY = 400;
    Frame(*idler, {at(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 100, 100),
                   at(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT, 101, 100)});
    // The cursor moves once more before the frame that finishes the click, so the release point
    // has to be remembered from one frame to the next.
    m_input.mouseX = 600;
    Frame(*idler);
    // The streamed message is evaluated only when the check fails, that is when calls has an
    // entry, so front is not called on an empty list.
    EXPECT_TRUE(m_input.calls.empty()) << m_input.calls.front();
    // The pick uses the release point, 101,100, and not the press at 100,100 or the cursor at
    // 600,400.
    EXPECT_EQ(m_input.points, std::vector<std::string>{"pick at 101,100"});
    EXPECT_EQ(Names(*idler), std::vector<std::string>{"army"});
    m_input.points.clear();
    Frame(*idler, {at(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_RIGHT, 300, 200)});
    EXPECT_EQ(m_input.points, std::vector<std::string>{"province at 300,200"});
    EXPECT_EQ(army.orders, std::vector<std::string>{"12"});
    // A drag: pressed here, let go of there, the cursor gone on.
    m_input.leftHeld = true;
    Frame(*idler, {at(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 10, 20)});
    m_input.leftHeld = false;
    Frame(*idler, {at(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT, 40, 60)});
    // Both corners come from the records; the cursor is still at 600,400 and plays no part.
    EXPECT_EQ(m_input.calls, std::vector<std::string>{"box 10,20 40,60"});
}

TEST_F(GameIdlerInputTest, ARightReleaseOrdersEverySelectedObjectInOrder) {
    auto idler = Make();
    CObject a(CSelectable::KIND_ARMY, "a"), b(CSelectable::KIND_ARMY, "b");
    idler->Select(&a);
    idler->Select(&b);
    CProvince province(12);
    // No province under the mouse: no order.
    Frame(*idler, {RIGHT_UP});
    EXPECT_TRUE(a.orders.empty());
    m_input.province = &province;
    Frame(*idler, {RIGHT_UP});
    m_input.shift = true;
    // The press of the right button gives no order of its own. The frame brings two records but
    // adds a single entry, "12+", to each army.
    Frame(*idler, {RIGHT_UP, Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT)});
    EXPECT_EQ(a.orders, (std::vector<std::string>{"12", "12+"}));
    EXPECT_EQ(b.orders, (std::vector<std::string>{"12", "12+"}));
}

// ---- Tab views ----

TEST_F(GameIdlerInputTest, OpeningViewsSwitchesInOneStepAndTheSameIconCloses) {
    auto idler = Make();
    idler->CreateTabViews();
    // No list element is given, just its position, which is read back further down to show that
    // opening and closing views does not lose it.
    idler->SetChatList(nullptr, 40, 300);
    ASSERT_NE(idler->GetView(8), nullptr);
    EXPECT_EQ(idler->GetView(9), nullptr);
    const std::vector<std::string> keys = {"DYNASTIC",  "GOVERNMENT", "DOMAIN",   "MILITARY", "PLOTS",
                                           "DIPLOMACY", "CHARACTERS", "RELIGION", "NINJA"};
    // The index is the view's identity: OpenView(3) means MILITARY and OpenView(5) DIPLOMACY. The
    // list needs one name for each view, or this loop would read past its end.
    for (int32_t i = 0; i < CGameIdler::TAB_VIEW_COUNT; ++i) EXPECT_EQ(idler->GetView(i)->GetName(), keys[i]);
    EXPECT_FALSE(idler->IsAnyTabViewShown());

    CObject army(CSelectable::KIND_ARMY);
    // Something is selected first to show that opening a view empties the selection.
    idler->Select(&army);
    idler->OpenView(3);
    EXPECT_TRUE(idler->GetView(3)->IsShown());
    EXPECT_EQ(idler->GetSelectionCount(), 0);
    idler->OpenView(5);
    EXPECT_FALSE(idler->GetView(3)->IsShown());
    EXPECT_TRUE(idler->GetView(5)->IsShown());
    EXPECT_EQ(idler->GetCurrentViewIndex(), 5);
    idler->OpenView(5);
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    // Closing a view keeps its index; ToggleCurrentView needs it to know what to open again.
    EXPECT_EQ(idler->GetCurrentViewIndex(), 5);
    EXPECT_EQ(idler->GetChatListX(), 40);
    EXPECT_EQ(idler->GetChatListY(), 300);
    // Toggling reopens the last view, and closes it again.
    idler->ToggleCurrentView();
    EXPECT_TRUE(idler->GetView(5)->IsShown());
    idler->ToggleCurrentView();
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    // Out of range: nothing.
    idler->OpenView(9);
    idler->OpenView(-1);
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    EXPECT_TRUE(idler->GetViewTooltip(nullptr).IsEmpty());
}

TEST_F(GameIdlerInputTest, AClickOnEmptyMapClosesTheViewAndAnArmedCourtViewTakesAHolding) {
    auto idler = Make();
    idler->CreateTabViews();
    CObject army(CSelectable::KIND_ARMY, "army");
    idler->OpenView(CGameIdler::VIEW_GOVERNMENT);
    // Selected after the view is opened, because opening would have emptied the selection again.
    idler->Select(&army);
    Click(*idler, nullptr, false);
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    EXPECT_EQ(idler->GetSelectionCount(), 0);

    CProvince holding(21);
    idler->OpenView(CGameIdler::VIEW_GOVERNMENT);
    // The councillor and the action are passed by address and stay alive until after the click
    // that uses them.
    CCharacter councillor;
    councillor.CreateId(CId(ID_TYPE_CHARACTER, 77));
    const CCharacterAction action("action_test", 1);
    idler->GetCourtView()->ArmAction(&councillor, &action);
    ASSERT_TRUE(idler->GetCourtView()->IsActionArmed());
    // Drops what opening the view recorded, so the check after the click sees just the click's own
    // call.
    m_input.calls.clear();
    Click(*idler, &holding, false);
    EXPECT_TRUE(idler->GetCourtView()->IsShown());
    // The click carried the action out on the holding's province and disarmed it.
    EXPECT_FALSE(idler->GetCourtView()->IsActionArmed());
    // The armed view uses up the click: the holding does not become the selection and the view
    // stays open.
    EXPECT_FALSE(holding.IsSelected());
    // A holding the player does not own closes the building picker (opening a view hides it too).
    EXPECT_EQ(m_input.calls, std::vector<std::string>{"picker_closed"});

    // The ninja view picking a province takes it the same way; an army click closes it.
    idler->OpenView(CGameIdler::VIEW_NINJA);
    idler->GetNinjaView()->SetPickingProvince(true);
    Click(*idler, &holding, false);
    EXPECT_TRUE(idler->GetNinjaView()->IsShown());
    EXPECT_EQ(idler->GetNinjaView()->GetLastProvinceClicked(), 21);
    // Set again so that the view is certainly picking when the army is clicked; even then an army
    // is selected as usual and the view closes.
    idler->GetNinjaView()->SetPickingProvince(true);
    Click(*idler, &army, false);
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    EXPECT_EQ(Names(*idler), std::vector<std::string>{"army"});
}

TEST_F(GameIdlerInputTest, ScreenOperationsKeepOrToggleTheOpenView) {
    auto idler = Make();
    idler->CreateTabViews();
    // ShowCharacter refreshes an open character view; OpenCharacterById toggles it.
    idler->ShowCharacter(nullptr);
    EXPECT_TRUE(idler->GetDynasticView()->IsShown());
    idler->ShowCharacter(nullptr);
    EXPECT_TRUE(idler->GetDynasticView()->IsShown());
    // The test makes no character with this id. What counts is that the character view is already
    // open, so the call closes it.
    idler->OpenCharacterById(99999);
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    // Right after the views are made the ruler portrait (index 0) is what toggling opens.
    idler->ToggleCurrentView();
    EXPECT_TRUE(idler->GetDynasticView()->IsShown());

    // The retinue panel opens with the military view; asked again while it is open, the view closes.
    idler->ShowRetinueRecruiting();
    EXPECT_TRUE(idler->GetMilitaryView()->IsShown());
    EXPECT_TRUE(idler->GetMilitaryView()->IsRetinueRecruitingOpen());
    // Only the last entry is compared, since opening the earlier views may have recorded calls of
    // its own.
    EXPECT_EQ(m_input.calls.back(), "hint military_view_recruit");
    idler->ShowRetinueRecruiting();
    EXPECT_FALSE(idler->IsAnyTabViewShown());
    // The panel's state goes with the view; were it left open, the next request would find a panel
    // open inside a hidden view.
    EXPECT_FALSE(idler->GetMilitaryView()->IsRetinueRecruitingOpen());

    // Remaking the views leaves none shown.
    idler->OpenView(CGameIdler::VIEW_RELIGION);
    idler->CreateTabViews();
    EXPECT_FALSE(idler->IsAnyTabViewShown());
}

}  // namespace
