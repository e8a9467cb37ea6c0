// The window keyboard and window mouse, driven through the headless window layer.
#include "brennagardlib/core/directinput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/cursorfiles.h"
#include "tests/support/recordinglogsink.h"

namespace {

namespace fs = std::filesystem;

// The window messages for a pressed key and for a pressed system key, 0x100 and 0x104. Tests pass
// them straight to OnWindowMessage, with the key code as second argument and the key data as
// third.
constexpr uint32_t KEYDOWN = 256;
constexpr uint32_t SYSKEYDOWN = 260;

// Runs each test on a freshly started headless window layer, where key states and the cursor
// position are set by calls instead of by real devices. Log lines are kept with their category and
// file in m_lines, and m_dir is a scratch folder for cursor files.
class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shut down first, so that a window layer left running does not pass its key states or
        // cursor on to this test.
        platform::ShutdownWindowSystem();
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
        SetLogSink(new CLineSink(&m_lines));
        // The random suffix keeps two test processes that run at the same time out of each other's
        // folder.
        m_dir =
            fs::temp_directory_path() /
            ("directinput_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // The sink writes into m_lines, so it is detached before the fixture is destroyed.
        SetLogSink(nullptr);
        platform::ShutdownWindowSystem();
        fs::remove_all(m_dir);
    }
    std::vector<SLogLine> m_lines;
    fs::path m_dir;
};

// Records the notifications of all five mouse lists.
class CRecorder : public CMouseDownListener,
                  public CMouseUpListener,
                  public CMouseDoubleClickListener,
                  public CMouseMoveListener,
                  public CMouseWheelListener {
public:
    void OnMouseDown(const CMouseClick& click) override { m_events.push_back(Text("down", click)); }
    void OnMouseUp(const CMouseClick& click) override { m_events.push_back(Text("up", click)); }
    void OnMouseDoubleClick(const CMouseClick& click) override { m_events.push_back(Text("double", click)); }
    void OnMouseMove(int32_t x, int32_t y) override {
        m_events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseWheel(int32_t steps) override { m_events.push_back("wheel " + std::to_string(steps)); }

    // Each kind of event has its own list. The button-down list belongs to the device itself,
    // which is why the first call goes to the mouse and the other four to a list it hands out.
    void Register(CMouseDevice& mouse) {
        mouse.AddListener(this);
        mouse.GetUpListeners().AddListener(this);
        mouse.GetDoubleClickListeners().AddListener(this);
        mouse.GetMoveListeners().AddListener(this);
        mouse.GetWheelListeners().AddListener(this);
    }

    std::vector<std::string> m_events;

private:
    static std::string Pair(const CPoint& point) {
        return std::to_string(point.m_x) + "," + std::to_string(point.m_y);
    }
    // Writes all three points in the order left, right, middle. A button that the click is not
    // about shows as -1,-1, so a left press at 10,20 becomes "down 10,20 -1,-1 -1,-1".
    static std::string Text(const char* kind, const CMouseClick& click) {
        return std::string(kind) + " " + Pair(click.m_left) + " " + Pair(click.m_right) + " " +
               Pair(click.m_middle);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Keyboard

TEST_F(DirectInputTest, KeyPressedAndReleasedWithinAFrameIsPressedForThatFrameOnly) {
    CWindowKeyboard keyboard;
    EXPECT_FALSE(keyboard.AnyKeyPressed());
    // The key is already up again when the message is handled.
    EXPECT_TRUE(keyboard.OnWindowMessage(KEYDOWN, 'A', 1));
    EXPECT_TRUE(keyboard.WasKeyPressed('A'));
    // The second argument does not change the answer here.
    EXPECT_TRUE(keyboard.WasKeyPressed('A', 12345));
    EXPECT_TRUE(keyboard.IsKeyDown('A'));
    EXPECT_TRUE(keyboard.AnyKeyPressed());
    // Update ends the frame: the pressed mark goes, and as the headless key state says the key is
    // up, the held mark goes with it.
    EXPECT_TRUE(keyboard.Update());
    EXPECT_FALSE(keyboard.WasKeyPressed('A'));
    EXPECT_FALSE(keyboard.IsKeyDown('A'));
    EXPECT_FALSE(keyboard.AnyKeyPressed());
}

TEST_F(DirectInputTest, HeldKeyStaysHeldUntilTheKeyStateReleasesIt) {
    CWindowKeyboard keyboard;
    // Set before the message, so that the following Update finds the key physically down and keeps
    // it held.
    platform::SetHeadlessKeyDown(17, true);
    keyboard.OnWindowMessage(KEYDOWN, 17, 1);
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsControlDown());
    // The press lasted only until Update, although the key is still held; the two states are
    // separate.
    EXPECT_FALSE(keyboard.WasKeyPressed(17));
    // The key state alone never sets a key: only messages do.
    platform::SetHeadlessKeyDown(16, true);
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsShiftDown());
    platform::SetHeadlessKeyDown(17, false);
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsControlDown());
}

TEST_F(DirectInputTest, AltF4SetsAltAndF4) {
    CWindowKeyboard keyboard;
    // Bit 29 of the key data (0x20000000) says that Alt was down, and the low 1 is the repeat
    // count. This one message marks both Alt (18) and F4 (115), with no message for Alt itself.
    keyboard.OnWindowMessage(SYSKEYDOWN, 115, 0x20000000 | 1);
    EXPECT_TRUE(keyboard.IsAltDown());
    EXPECT_TRUE(keyboard.WasKeyPressed(18));
    EXPECT_TRUE(keyboard.IsKeyDown(115));
    EXPECT_TRUE(keyboard.WasKeyPressed(115));

    // F10 comes as a system key without the Alt context: Alt stays up.
    CWindowKeyboard plain;
    // The same kind of message with bit 29 clear, so only key 121 is marked.
    plain.OnWindowMessage(SYSKEYDOWN, 121, 1);
    EXPECT_FALSE(plain.IsAltDown());
    EXPECT_TRUE(plain.WasKeyPressed(121));
}

TEST_F(DirectInputTest, OtherMessagesAndBadKeyCodesChangeNothing) {
    CWindowKeyboard keyboard;
    EXPECT_TRUE(keyboard.OnWindowMessage(257, 'A', 1));  // key up
    EXPECT_TRUE(keyboard.OnWindowMessage(258, 'a', 1));  // character
    // Key codes run from 0 to 255. 256 is the first beyond them, and the next line casts -1 to the
    // largest unsigned value; both must be turned away before they are used as an index.
    EXPECT_TRUE(keyboard.OnWindowMessage(KEYDOWN, 256, 1));
    EXPECT_TRUE(keyboard.OnWindowMessage(KEYDOWN, static_cast<uintptr_t>(-1), 1));
    EXPECT_FALSE(keyboard.AnyKeyPressed());
    EXPECT_FALSE(keyboard.IsKeyDown('A'));
    // The queries are bounded too and answer false for a code outside the range.
    EXPECT_FALSE(keyboard.IsKeyDown(-1));
    EXPECT_FALSE(keyboard.IsKeyDown(256));
    EXPECT_FALSE(keyboard.WasKeyPressed(1000));
    EXPECT_TRUE(keyboard.GetBufferedKeys().IsEmpty());
}

TEST_F(DirectInputTest, GetKeyInputNamesKeysAndCharacters) {
    struct SCase {
        const char* name;
        int32_t key;
        int32_t message;
    };
    // Named keys are expected with message 256 (key down), except SPACE and ENTER, which come as
    // characters with 258, as do single letters. "\xE9" gives -23 because the byte 233 is read as
    // a signed char: 233 - 256 = -23. Names must match exactly, so "up", "ENTER " with its space
    // and "PAGEUP" give an empty input of 0 and 0.
    const SCase cases[] = {
        {"RIGHT", 39, 256},     {"LEFT", 37, 256},  {"UP", 38, 256},    {"DOWN", 40, 256},
        {"ESCAPE", 27, 256},    {"SPACE", 32, 258}, {"ENTER", 13, 258}, {"PAGE_UP", 33, 256},
        {"PAGE_DOWN", 34, 256}, {"F1", 112, 256},   {"F8", 119, 256},   {"DEL", 46, 256},
        {"a", 97, 258},         {"Z", 90, 258},     {"\xE9", -23, 258}, {"up", 0, 0},
        {"F9", 0, 0},           {"", 0, 0},         {"ENTER ", 0, 0},   {"PAGEUP", 0, 0},
    };
    CWindowKeyboard keyboard;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CKeyInput input = keyboard.GetKeyInput(test.name);
        EXPECT_EQ(input.m_key, test.key);
        EXPECT_EQ(input.m_message, test.message);
    }
    EXPECT_TRUE(keyboard.GetKeyInput("F10").IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Mouse

TEST_F(DirectInputTest, WheelStepsLastOneMoreUpdateAndTheListenerHearsThePreviousSteps) {
    CWindowMouse mouse(nullptr, true);
    CRecorder recorder;
    recorder.Register(mouse);
    // The wheel distance is the signed high word of the argument. -120 becomes 0xFF88 and,
    // shifted, 0xFF880000; the cast to 16 bits first keeps the sign bits out of the higher part.
    // One notch is 120, so this is a step of -1.
    uintptr_t notchDown = static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16;
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_MOUSEWHEEL, notchDown, 0));
    EXPECT_EQ(mouse.GetWheelDelta(), -1);
    EXPECT_EQ(mouse.GetWheelTotal(), -1);
    // Two messages in one frame: the frame shows the second, the total counts both.
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_MOUSEWHEEL, uintptr_t(240) << 16, 0));
    EXPECT_EQ(mouse.GetWheelDelta(), 2);
    EXPECT_EQ(mouse.GetWheelTotal(), 1);
    // Listeners are called with the steps stored before the message: the first hears 0, the second
    // hears -1, and the 2 has not been told to anyone yet.
    EXPECT_EQ(recorder.m_events, (std::vector<std::string>{"wheel 0", "wheel -1"}));
    // The steps outlive the first Update and are cleared by the second, so a reader that runs
    // after the first one still sees them. The total is not touched by either.
    mouse.Update();
    EXPECT_EQ(mouse.GetWheelDelta(), 2);
    mouse.Update();
    EXPECT_EQ(mouse.GetWheelDelta(), 0);
    EXPECT_EQ(mouse.GetWheelTotal(), 1);
    // Less than a notch gives no step; the scale multiplies what is read.
    mouse.OnWindowMessage(platform::WM_MOUSEWHEEL, uintptr_t(99) << 16, 0);
    // 99 / 120 is cut to 0, and it replaces the earlier step count.
    EXPECT_EQ(mouse.GetWheelDelta(), 0);
    mouse.OnWindowMessage(platform::WM_MOUSEWHEEL, uintptr_t(360) << 16, 0);
    mouse.SetScale(3);
    // 360 / 120 gives 3 steps, and the scale of 3 makes 9. The stored total is 1 + 0 + 3 = 4 and
    // is scaled in the same way to 12, including steps that arrived before the scale was set.
    EXPECT_EQ(mouse.GetWheelDelta(), 9);
    EXPECT_EQ(mouse.GetWheelTotal(), 12);
}

TEST_F(DirectInputTest, ButtonsKeepTheirFlagsAndNotifyWithTheClickPosition) {
    CWindowMouse mouse(nullptr, true);
    CRecorder recorder;
    recorder.Register(mouse);
    // The position is packed with x in the low word and y in the high word, so this is the point
    // 10,20.
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_LBUTTONDOWN, 1, 10 | (20 << 16)));
    EXPECT_TRUE(mouse.IsLeftDown());
    EXPECT_TRUE(mouse.HasActivity());
    // The high word 0xFFFF is read as unsigned: the click is reported at y 65535, not -1.
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_RBUTTONDOWN, 2, 0xFFFF0005));
    EXPECT_TRUE(mouse.IsRightDown());
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_MBUTTONDOWN, 0, 7));
    EXPECT_TRUE(mouse.IsMiddleDown());
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_LBUTTONUP, 0, 11 | (21 << 16)));
    EXPECT_FALSE(mouse.IsLeftDown());
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_RBUTTONDBLCLK, 0, 3 | (4 << 16)));
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_MBUTTONDBLCLK, 0, 0));
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_MBUTTONUP, 0, 0));
    EXPECT_TRUE(mouse.OnWindowMessage(platform::WM_RBUTTONUP, 0, 0));
    EXPECT_FALSE(mouse.IsRightDown());
    EXPECT_FALSE(mouse.IsMiddleDown());
    // One entry for each of the eight messages, in the order of arrival.
    EXPECT_EQ(recorder.m_events, (std::vector<std::string>{
                                     "down 10,20 -1,-1 -1,-1",
                                     "down -1,-1 5,65535 -1,-1",
                                     "down -1,-1 -1,-1 7,0",
                                     "up 11,21 -1,-1 -1,-1",
                                     "double -1,-1 3,4 -1,-1",
                                     "double -1,-1 -1,-1 0,0",
                                     "up -1,-1 -1,-1 0,0",
                                     "up -1,-1 0,0 -1,-1",
                                 }));
    // Messages of the caption area and other messages are not the mouse's.
    mouse.ClearActivity();
    EXPECT_FALSE(mouse.HasActivity());
    // False tells the caller that the mouse did not take the message. The following lines check
    // that such messages also leave the activity and button flags alone.
    EXPECT_FALSE(mouse.OnWindowMessage(platform::WM_NCLBUTTONDOWN, 2, 0));
    EXPECT_FALSE(mouse.OnWindowMessage(platform::WM_MOUSEMOVE, 0, 0));
    EXPECT_FALSE(mouse.OnWindowMessage(platform::WM_KEYDOWN, 65, 0));
    EXPECT_FALSE(mouse.HasActivity());
    EXPECT_FALSE(mouse.IsLeftDown());
}

TEST_F(DirectInputTest, UpdateFollowsTheCursorAndKeepsItInTheBounds) {
    CWindowMouse mouse(nullptr, true);
    CRecorder recorder;
    recorder.Register(mouse);
    mouse.SetBounds(1024, 768);
    // Raises the activity flag, so that the check after Update shows that Update clears it.
    mouse.OnWindowMessage(platform::WM_LBUTTONDOWN, 0, 0);
    platform::SetCursorPos(100, 50);
    EXPECT_TRUE(mouse.Update());
    EXPECT_FALSE(mouse.HasActivity());
    EXPECT_EQ(mouse.GetDelta(), CPoint(100, 50));
    EXPECT_EQ(mouse.GetStoredPosition(), CPoint(100, 50));
    // The cursor has not moved: Update answers false, the delta drops to 0,0 and no move is sent.
    EXPECT_FALSE(mouse.Update());
    EXPECT_EQ(mouse.GetDelta(), CPoint(0, 0));
    platform::SetCursorPos(2000, -10);
    EXPECT_TRUE(mouse.Update());
    // The delta comes from the unclamped cursor: 2000 - 100 = 1900 and -10 - 50 = -60. Only the
    // stored position is held in the bounds, as 1024,0, while the listener hears 2000,-10.
    EXPECT_EQ(mouse.GetDelta(), CPoint(1900, -60));
    EXPECT_EQ(mouse.GetStoredPosition(), CPoint(1024, 0));
    EXPECT_EQ(recorder.m_events,
              (std::vector<std::string>{"down 0,0 -1,-1 -1,-1", "move 100,50", "move 2000,-10"}));
}

TEST_F(DirectInputTest, SetPositionClampsToTheBounds) {
    CWindowMouse mouse(nullptr, true);
    mouse.SetBounds(1024, 768);
    mouse.SetPosition(-5, 900);
    // The bounds belong to the allowed range: 900 is cut to 768, not 767, and the next case
    // accepts x 1024 unchanged.
    EXPECT_EQ(mouse.GetStoredPosition(), CPoint(0, 768));
    mouse.SetPosition(1024, 0);
    EXPECT_EQ(mouse.GetStoredPosition(), CPoint(1024, 0));
}

TEST_F(DirectInputTest, SpeedKeepsOnlyOneToFour) {
    CWindowMouse mouse(nullptr, true);
    // The starting speed of 5 lies outside what SetSpeed accepts, so once changed it cannot be set
    // again.
    EXPECT_EQ(mouse.GetSpeed(), 5);
    mouse.SetSpeed(3);
    EXPECT_EQ(mouse.GetSpeed(), 3);
    // Values out of range are ignored, not clamped: neither 5 nor 0 moves the speed away from 3.
    mouse.SetSpeed(5);
    mouse.SetSpeed(0);
    EXPECT_EQ(mouse.GetSpeed(), 3);
}

TEST_F(DirectInputTest, PositionIsRelativeToTheClientAreaOfAWindow) {
    platform::WindowHandle window =
        platform::CreateWindow("Test", "Test", platform::WS_OVERLAPPEDWINDOW, 30, 30, 1040, 800, nullptr);
    // The client area starts below the caption and the frame, so its top in screen coordinates is
    // the window's 30 plus both heights. On the left only the frame counts, which the positions
    // below take as 4.
    int32_t top = 30 + platform::GetSystemMetrics(platform::SM_CYCAPTION) +
                  platform::GetSystemMetrics(platform::SM_CYDLGFRAME);
    CWindowMouse windowed(window, false);
    // Screen x 44 less the window's 30 and the frame's 4 gives client x 10.
    platform::SetCursorPos(30 + 4 + 10, top + 20);
    EXPECT_EQ(windowed.GetPosition(), CPoint(10, 20));
    EXPECT_TRUE(windowed.IsInsideWindow());
    // Left of the client area the position turns negative, 20 - 34 = -14, and is not clamped.
    platform::SetCursorPos(20, top + 20);
    EXPECT_EQ(windowed.GetPosition(), CPoint(-14, 20));
    EXPECT_FALSE(windowed.IsInsideWindow());
    // Client x 1041 lies past the right edge of a window 1040 wide.
    platform::SetCursorPos(30 + 4 + 1041, top);
    EXPECT_FALSE(windowed.IsInsideWindow());

    // In full screen the window's corner is the origin and the cursor always counts as inside.
    platform::WindowHandle popup =
        platform::CreateWindow("Full", "Full", platform::WS_POPUP | platform::WS_VISIBLE,
                               platform::CW_USEDEFAULT, platform::CW_USEDEFAULT, 800, 600, nullptr);
    CWindowMouse full(popup, true);
    platform::SetCursorPos(5000, -3);
    EXPECT_EQ(full.GetPosition(), CPoint(5000, -3));
    EXPECT_TRUE(full.IsInsideWindow());
}

TEST_F(DirectInputTest, LoadCursorsFillsTheTableAndLogsMissingFiles) {
    std::string normal = (m_dir / "normal.cur").string();
    std::string busy = (m_dir / "busy.ani").string();
    cursorfiles::WriteFile(normal, cursorfiles::RedSquareCursor());
    cursorfiles::WriteFile(busy, cursorfiles::Animated({cursorfiles::RedSquareCursor(1, 1)}));
    std::string missing = (m_dir / "cant_move.cur").string();
    // Ten paths with a missing file at index 2 and an empty path at index 3, so that good entries
    // stand on both sides of the failures.
    std::vector<std::string> paths = {normal, busy,   missing, "",     normal,
                                      normal, normal, normal,  normal, normal};
    CWindowMouse mouse(nullptr, true);
    mouse.LoadCursors(paths);

    platform::CursorHandle arrow = platform::GetArrowCursor();
    // A handle other than the arrow is the sign of a loaded cursor, as the arrow is the fallback.
    EXPECT_NE(mouse.GetCursorHandle(0), arrow);
    EXPECT_NE(mouse.GetCursorHandle(1), arrow);
    // The same file is named for both entries, yet each gets its own handle.
    EXPECT_NE(mouse.GetCursorHandle(0), mouse.GetCursorHandle(4));
    EXPECT_EQ(mouse.GetCursorHandle(2), arrow);
    EXPECT_EQ(mouse.GetCursorHandle(3), arrow);
    EXPECT_NE(mouse.GetCursorHandle(9), arrow);
    // The table has 16 entries; those for which no path was given hold the arrow. Index 16 is
    // outside and gives null instead.
    for (int32_t index = 10; index < 16; ++index) EXPECT_EQ(mouse.GetCursorHandle(index), arrow) << index;
    EXPECT_EQ(mouse.GetCursorHandle(16), nullptr);

    // One line only: the missing file is reported, while the empty path falls back to the arrow in
    // silence.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].m_category, 3u);
    EXPECT_EQ(m_lines[0].m_file, "directinput");
    EXPECT_EQ(m_lines[0].m_text, "Error loading cursor: " + missing + "\n");
}

TEST_F(DirectInputTest, SetCursorSkipsTheSameIndexExceptZero) {
    std::string normal = (m_dir / "normal.cur").string();
    cursorfiles::WriteFile(normal, cursorfiles::RedSquareCursor());
    CWindowMouse mouse(nullptr, true);
    mouse.LoadCursors({normal, normal});
    EXPECT_EQ(mouse.GetCursor(), 0);

    // Changes are counted from here, so that whatever happened during loading does not matter.
    uint32_t start = platform::GetCursorChangeCount();
    mouse.SetCursor(1);
    mouse.SetCursor(1);
    // The second call with index 1 found it already set and did not reach the platform.
    EXPECT_EQ(platform::GetCursorChangeCount(), start + 1);
    EXPECT_EQ(mouse.GetCursor(), 1);
    EXPECT_EQ(platform::GetCurrentCursor(), mouse.GetCursorHandle(1));
    mouse.SetCursor(0);
    mouse.SetCursor(0);
    // Index 0 is passed on each time, even when it is already current, so both calls count: 1 + 2
    // = 3.
    EXPECT_EQ(platform::GetCursorChangeCount(), start + 3);
    EXPECT_EQ(platform::GetCurrentCursor(), mouse.GetCursorHandle(0));
    // Indices outside the table are ignored.
    mouse.SetCursor(16);
    mouse.SetCursor(-1);
    EXPECT_EQ(mouse.GetCursor(), 0);
    EXPECT_EQ(platform::GetCursorChangeCount(), start + 3);
}

TEST_F(DirectInputTest, PlatformServicesCreateTheWindowDevices) {
    CWinSystem system;
    platform::WindowHandle window =
        platform::CreateWindow("Test", "Test", platform::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr);
    // The devices come back as raw pointers that the caller owns, hence the unique_ptr.
    std::unique_ptr<CKeyboardDevice> keyboard(system.CreateKeyboard());
    ASSERT_NE(dynamic_cast<CWindowKeyboard*>(keyboard.get()), nullptr);
    EXPECT_FALSE(keyboard->AnyKeyPressed());
    // With 0 as second argument the mouse is windowed; the check of the outside cursor below
    // depends on this, because a full-screen mouse counts every position as inside.
    std::unique_ptr<CMouseDevice> mouse(system.CreateMouse(window, 0));
    CWindowMouse* windowMouse = dynamic_cast<CWindowMouse*>(mouse.get());
    ASSERT_NE(windowMouse, nullptr);
    EXPECT_EQ(windowMouse->GetStoredPosition(), CPoint(0, 0));
    EXPECT_EQ(windowMouse->GetCursor(), 0);
    EXPECT_FALSE(windowMouse->IsLeftDown());
    // Windowed: the cursor outside the window is outside.
    platform::SetCursorPos(-50, -50);
    EXPECT_FALSE(windowMouse->IsInsideWindow());
    windowMouse->OnWindowMessage(platform::WM_MOUSEWHEEL, uintptr_t(120) << 16, 0);
    EXPECT_EQ(windowMouse->GetWheelDelta(), 1);  // scale 1
}

}  // namespace
