// The application base on the headless window layer: window procedure, frames, state switching, volumes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/baseapplication.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using platform::KF_ALTCONTEXT;

// Everything the test doubles see, in order.
std::vector<std::string> g_events;

// A keyboard that records its messages; Control is held while the test says so.
class CRecordingKeyboard : public CNullKeyboard {
public:
    // Stores key and message as a CKeyInput, the same type QueuedKeys returns, so one expected
    // list can be compared with both the state's queue and the keyboard's log. The third parameter
    // is not recorded.
    bool OnWindowMessage(uint32_t message, uintptr_t key, intptr_t) override {
        messages.push_back({static_cast<int32_t>(key), static_cast<int32_t>(message)});
        return true;
    }
    // Tests set the flag directly, so Control can be held for the application without changing the
    // headless key state.
    bool IsControlDown() override { return control; }

    std::vector<CKeyInput> messages;
    bool control = false;
};

// A mouse that records its messages, speeds and cursor requests.
class CRecordingMouse : public CNullMouse {
public:
    bool OnWindowMessage(uint32_t message, uintptr_t, intptr_t) override {
        messages.push_back(message);
        return true;
    }
    void SetSpeed(int32_t speed) override { speeds.push_back(speed); }
    void SetCursor(int32_t index) override { cursors.push_back(index); }
    // A fixed number that tests can recognise: when the application reads the cursor and sets it
    // again, a 7 appears in cursors.
    int32_t GetCursor() override { return 7; }
    void SetBounds(int32_t width, int32_t height) override {
        boundsWidth = width;
        boundsHeight = height;
    }

    std::vector<uint32_t> messages;
    std::vector<int32_t> speeds;
    std::vector<int32_t> cursors;
    int32_t boundsWidth = 0;
    int32_t boundsHeight = 0;
};

// Services whose devices are the recording ones (the last ones made are kept for the test).
class CTestSystem : public CNullSystem {
public:
    // The raw pointer is both handed to the caller and kept for the test. This class never deletes
    // it, and a second call would overwrite it.
    CKeyboardDevice* CreateKeyboard() override { return keyboard = new CRecordingKeyboard; }
    CMouseDevice* CreateMouse(void*, int32_t flag) override {
        fullScreenFlag = flag;
        return mouse = new CRecordingMouse;
    }
    CRecordingKeyboard* keyboard = nullptr;
    CRecordingMouse* mouse = nullptr;
    // -1 means that no mouse has been created yet; CreateMouse replaces it with the flag it was
    // given.
    int32_t fullScreenFlag = -1;
};

// An interface state that records its calls and queued records; a hook runs inside Update.
class CRecordingIdler : public CIdler {
public:
    // The deleted flag is optional. When given, it must outlive this object, because the
    // destructor writes through the pointer.
    explicit CRecordingIdler(std::string name, bool* deleted = nullptr)
        : m_name(std::move(name)), m_deleted(deleted) {}
    ~CRecordingIdler() override {
        g_events.push_back(m_name + ".delete");
        if (m_deleted) *m_deleted = true;
    }
    void Update(bool execute) override {
        g_events.push_back(m_name + ".Update(" + (execute ? "true" : "false") + ")");
        // The hook runs at most once. It is copied out and cleared before the call, so a nested
        // frame started by the hook enters Update again without running it a second time, and the
        // closure is not destroyed while it executes.
        if (onUpdate) {
            auto hook = onUpdate;
            onUpdate = nullptr;
            hook();
        }
        // This still reads m_name after the hook, so the state must not be deleted while its
        // Update is running, even if the hook has requested another state.
        g_events.push_back(m_name + ".Update done");
    }
    void SetInputDevices(CMouseDevice* mouse, CKeyboardDevice* keyboard) override {
        // The base call is needed so that GetMouse and GetKeyboard return the new devices, which
        // the switching test checks.
        CIdler::SetInputDevices(mouse, keyboard);
        g_events.push_back(m_name + ".SetInputDevices");
    }
    void Init() override { g_events.push_back(m_name + ".Init"); }
    void Deactivate() override { g_events.push_back(m_name + ".Deactivate"); }
    // Records go to their own list and not to g_events, so the call order stays free of input.
    void QueueInputEvent(const CInputEvent& event) override { queued.push_back(event); }

    std::vector<CInputEvent> queued;
    std::function<void()> onUpdate;

private:
    std::string m_name;
    bool* m_deleted;
};

// The application with the sound pushes recorded.
class CTestApplication : public CBaseApplication {
public:
    // The last string is also the product checksum's name until Init replaces it.
    CTestApplication(CSystem* system, CGameSettings* settings)
        : CBaseApplication(system, settings, "TestApp", "TestApp v1") {}
    std::vector<float> effects;
    std::vector<float> music;

protected:
    // Each push is appended, so the vector's length tells how often the application pushed and its
    // last element tells the newest volume.
    void PushEffectsVolume(float volume) override { effects.push_back(volume); }
    void PushMusicVolume(float volume) override { music.push_back(volume); }
};

// Gives each test a fresh headless window layer, services and settings. The application is not
// created here: a test calls Start, or builds it itself when it must look at the time before Init.
class BaseApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global, and states deleted during an earlier test's teardown still add to
        // it.
        g_events.clear();
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
    }
    void TearDown() override {
        // The application goes first because it has a window, which needs the window layer to be
        // still running. Its states are deleted here as well.
        m_application.reset();
        platform::ShutdownWindowSystem();
    }

    // Creates and initialises the application with an installed recording state.
    void Start(const std::string& settingsText = "") {
        // Empty text leaves the settings alone, so a test can change m_settings itself before
        // calling Start, as the volume and mouse speed tests do.
        if (!settingsText.empty()) m_settings.Read(*TextParser(settingsText));
        m_application = std::make_unique<CTestApplication>(&m_system, &m_settings);
        m_application->Init();
        m_idler = new CRecordingIdler("state");
        // This only files a request; the switch happens in the next frame. The application takes
        // ownership of the state, and m_idler merely observes it.
        m_application->SetNextIdler(m_idler);
        ASSERT_TRUE(m_application->RunFrame(true));
        ASSERT_EQ(m_application->GetCurrentIdler(), m_idler);
        // Drops the SetInputDevices and Init entries of the first switch, so a test's expected
        // list begins with its own actions.
        g_events.clear();
    }

    // Posts the message to the main window and runs one frame.
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
        // The message waits in the queue until the frame takes it out, so when Send returns the
        // state and the devices have already seen it. The frame also updates the state and carries
        // out a pending switch.
        platform::PostMessage(m_application->GetWindow(), message, wParam, lParam);
        m_application->RunFrame(true);
    }

    // Keeps the order of arrival and skips mouse records. The list grows until a test clears
    // m_idler->queued.
    std::vector<CKeyInput> QueuedKeys() const {
        std::vector<CKeyInput> keys;
        for (const CInputEvent& event : m_idler->queued) {
            if (event.IsKeyEvent()) keys.push_back(event.GetKeyInput());
        }
        return keys;
    }

    CTestSystem m_system;
    CGameSettings m_settings;
    // Declared after m_system and m_settings, whose addresses it is given, so they outlive it even
    // without the reset in TearDown.
    std::unique_ptr<CTestApplication> m_application;
    // Not owned. After a switch the old state is deleted, so a test must point this at the new one
    // before using it or QueuedKeys again.
    CRecordingIdler* m_idler = nullptr;
};

TEST_F(BaseApplicationTest, ConstructionCreatesTheWindowAndInitReplacesThePlaceholders) {
    m_application = std::make_unique<CTestApplication>(&m_system, &m_settings);
    EXPECT_EQ(GetApplication(), m_application.get());
    ASSERT_NE(m_application->GetWindow(), nullptr);
    // A placeholder state is current even before Init, so the application has a state from
    // construction on.
    EXPECT_NE(m_application->GetCurrentIdler(), nullptr);
    EXPECT_EQ(m_application->GetProductChecksum().GetName(), "TestApp v1");
    m_application->Init();
    EXPECT_EQ(m_application->GetKeyboard(), m_system.keyboard);
    EXPECT_EQ(m_application->GetMouse(), m_system.mouse);
    // Default settings: full screen at the desktop size of the headless screen.
    EXPECT_EQ(m_system.fullScreenFlag, 1);
    EXPECT_EQ(m_system.mouse->boundsWidth, platform::GetSystemMetrics(platform::SM_CXSCREEN));
    EXPECT_EQ(m_application->GetProductChecksum().GetName(), "wyl3 1.0");
    EXPECT_EQ(m_application->GetProductChecksum().GetExecutable(), 668);
    EXPECT_EQ(m_application->GetProductChecksum().GetData(), 667);
    m_application.reset();
    // The constructor registers the application as the global one, and the destructor takes it
    // back.
    EXPECT_EQ(GetApplication(), nullptr);
}

TEST_F(BaseApplicationTest, WindowedWindowHasTheClientAreaAt30AndResizesDownToTheSmallestSize) {
    Start("graphics={ size={ x=1024 y=768 } fullScreen=no }");
    platform::SRect expected;
    expected.left = 30;
    expected.top = 30;
    expected.right = 30 + 1024;
    expected.bottom = 30 + 768;
    // Grows the wanted client rectangle by the frame of this window style. The client area thus
    // starts at (30, 30), while the window's own corner lies further up and left by the frame.
    platform::AdjustWindowRect(expected, platform::WS_OVERLAPPEDWINDOW);
    const platform::SRect actual = platform::GetWindowRect(m_application->GetWindow());
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);

    // Left and top start at 0, so after the adjustment the differences give the smallest client
    // size plus the frame.
    platform::SRect smallest;
    smallest.right = CGraphicsSettings::MIN_WIDTH;
    smallest.bottom = CGraphicsSettings::MIN_HEIGHT;
    platform::AdjustWindowRect(smallest, platform::WS_OVERLAPPEDWINDOW);
    platform::SMinMaxInfo info;
    // Called directly and not posted, because the answer is written into info through the pointer
    // in the last argument.
    m_application->WindowProc(m_application->GetWindow(), platform::WM_GETMINMAXINFO, 0,
                              reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(info.minTrackSize.x, smallest.right - smallest.left);
    EXPECT_EQ(info.minTrackSize.y, smallest.bottom - smallest.top);
    // The largest size is the system's.
    EXPECT_EQ(info.maxTrackSize.x, 0);
    EXPECT_EQ(info.maxTrackSize.y, 0);
    // Without a record the message is left to the default handling.
    EXPECT_EQ(m_application->WindowProc(m_application->GetWindow(), platform::WM_GETMINMAXINFO, 0, 0), 0);
}

// A window larger than the desktop's work area would hide its lower part: it moves to the work area's
// corner and shrinks to fit, never below 1024 x 600; one that fits stays at (30, 30) with its size.
TEST(FitClientToWorkAreaTest, TheWholeWindowShowsOnTheDesktop) {
    // The frame is given as offsets from the client edges: 4 pixels on the left, right and bottom,
    // 24 on top. A client area at (4, 24) therefore puts the window's corner at (0, 0).
    platform::SRect frame;
    frame.left = -4;
    frame.top = -24;
    frame.right = 4;
    frame.bottom = 4;
    struct SCase {
        int32_t width, height;          // wanted client size
        int32_t areaWidth, areaHeight;  // work area from (0, 0)
        int32_t left, top, right, bottom;
    };
    // With 1024 x 768 at (30, 30) the window's bottom is 798 + 4 = 802. That fits 1080 but not
    // 720, so the client moves to (4, 24) and ends at 720 - 4 = 716. The width still fits, so it
    // stays 1024 and the right edge is 1028. On 800 x 600 the minimum wins: 4 + 1024 = 1028 and 24
    // + 600 = 624.
    const SCase cases[] = {
        {1024, 768, 1920, 1080, 30, 30, 1054, 798},
        {1024, 768, 1280, 720, 4, 24, 1028, 716},
        {1024, 768, 1366, 768, 4, 24, 1028, 764},
        {1920, 1080, 1920, 1080, 4, 24, 1916, 1076},
        // Below the smallest size the window keeps the smallest and shows what it can.
        {1024, 768, 800, 600, 4, 24, 1028, 624},
    };
    for (const SCase& c : cases) {
        platform::SRect work;
        work.right = c.areaWidth;
        work.bottom = c.areaHeight;
        const platform::SRect client = CBaseApplication::FitClientToWorkArea(c.width, c.height, work, frame);
        EXPECT_EQ((std::vector<int32_t>{client.left, client.top, client.right, client.bottom}),
                  (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
            << c.width << "x" << c.height << " on " << c.areaWidth << "x" << c.areaHeight;
    }
}

// A resize reaches the application once, in the next frame, with the last size of that frame's messages;
// the mouse's range follows it.
TEST_F(BaseApplicationTest, AResizeOfTheWindowIsHandledInTheNextFrame) {
    Start("graphics={ size={ x=1024 y=768 } fullScreen=no }");
    EXPECT_EQ(m_system.mouse->boundsWidth, 1024);
    EXPECT_EQ(m_system.mouse->boundsHeight, 768);
    platform::SetClientSize(m_application->GetWindow(), 1100, 650);
    platform::SetClientSize(m_application->GetWindow(), 1280, 700);
    // Neither resize has reached the mouse yet; the bounds change only when a frame runs.
    EXPECT_EQ(m_system.mouse->boundsWidth, 1024);
    // The false is passed on to the state's Update; a resize is handled in such a frame too.
    m_application->RunFrame(false);
    EXPECT_EQ(m_system.mouse->boundsWidth, 1280);
    EXPECT_EQ(m_system.mouse->boundsHeight, 700);
    const platform::SPoint client = platform::GetClientSize(m_application->GetWindow());
    EXPECT_EQ(client.x, 1280);
    EXPECT_EQ(client.y, 700);
    // A minimised window (no client area) keeps the last size.
    m_application->WindowProc(m_application->GetWindow(), platform::WM_SIZE, 1, 0);
    // The frame would apply a pending size, so an unchanged width afterwards shows that the empty
    // size was dropped and not just delayed.
    m_application->RunFrame(false);
    EXPECT_EQ(m_system.mouse->boundsWidth, 1280);
}

TEST_F(BaseApplicationTest, FullScreenWindowIsExactlyTheResolution) {
    Start("graphics={ size={ x=1280 y=800 } fullScreen=yes }");
    // The window rectangle itself has the resolution's size, so no frame is added around the
    // client area as in windowed mode.
    const platform::SRect rect = platform::GetWindowRect(m_application->GetWindow());
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 800);
    EXPECT_EQ(m_system.mouse->boundsWidth, 1280);
    EXPECT_EQ(m_system.mouse->boundsHeight, 800);
}

TEST_F(BaseApplicationTest, LetterKeyReachesTheStateOnlyAsItsCharacter) {
    Start();
    Send(platform::WM_KEYDOWN, 'A');
    Send(platform::WM_CHAR, 'a');
    // 0x102 is the character message and 0x100 the key-down. A letter would count twice if both
    // were queued, so only the character passes, which also carries the right case: 'a', not the
    // key code 'A'.
    const std::vector<CKeyInput> expected = {CKeyInput('a', 0x102)};
    EXPECT_EQ(QueuedKeys(), expected);
    // The dropped key-down is not told to the keyboard either.
    EXPECT_EQ(m_system.keyboard->messages, expected);
}

TEST_F(BaseApplicationTest, TabArrivesOnceAsKeyDownAndReturnAndBackspaceAsCharacters) {
    Start();
    // The window layer adds the character messages of these keys itself.
    Send(platform::WM_KEYDOWN, 0x09);
    Send(platform::WM_KEYDOWN, 0x0D);
    Send(platform::WM_KEYDOWN, 0x08);
    // One press gives one record, though each key produces two messages. Tab keeps its key-down
    // and loses its character; Return and Backspace keep the character and lose the key-down.
    const std::vector<CKeyInput> expected = {CKeyInput(9, 0x100), CKeyInput(13, 0x102), CKeyInput(8, 0x102)};
    EXPECT_EQ(QueuedKeys(), expected);
}

TEST_F(BaseApplicationTest, EditingKeysPassTheFilter) {
    Start();
    struct SCase {
        int32_t key;
        bool queued;
    };
    // Keys that type a character, such as the space 0x20 and the digit '5', are dropped as
    // key-downs because their character message brings them. The pair 0x87 and 0x88 checks the
    // upper end of an accepted range. Delete passes without a modifier, Insert does not.
    const SCase cases[] = {{0x25, true}, {0x26, true}, {0x24, true},  {0x21, true}, {0x1B, true},
                           {0x70, true}, {0x87, true}, {0x88, false}, {0x2E, true}, {0x2D, false},
                           {0x13, true}, {0x10, true}, {0x20, false}, {'5', false}};
    for (const SCase& c : cases) {
        m_idler->queued.clear();
        Send(platform::WM_KEYDOWN, static_cast<uintptr_t>(c.key));
        bool keyDown = false;
        // Only a key-down record counts here. A key may also leave a character record in the
        // queue, which must not be taken for the key-down.
        for (const CKeyInput& key : QueuedKeys()) keyDown |= key == CKeyInput(c.key, 0x100);
        EXPECT_EQ(keyDown, c.queued) << c.key;
    }
    // Delete with Shift held and Insert with Control held (read from the key state).
    platform::SetHeadlessKeyDown(0x10, true);
    m_idler->queued.clear();
    Send(platform::WM_KEYDOWN, 0x2E);
    EXPECT_TRUE(QueuedKeys().empty());
    // Shift is released before Control is pressed, so Insert is tested with Control alone.
    platform::SetHeadlessKeyDown(0x10, false);
    platform::SetHeadlessKeyDown(0x11, true);
    Send(platform::WM_KEYDOWN, 0x2D);
    platform::SetHeadlessKeyDown(0x11, false);
    // The recording keyboard's control flag is still false here, so Insert passes through the key
    // state and not through the rule that queues every key-down while IsControlDown is true.
    EXPECT_EQ(QueuedKeys(), std::vector<CKeyInput>{CKeyInput(0x2D, 0x100)});
}

TEST_F(BaseApplicationTest, WithControlHeldCharactersAreIgnoredAndEveryKeyDownIsQueued) {
    Start();
    m_system.keyboard->control = true;
    Send(platform::WM_KEYDOWN, 'C');
    Send(platform::WM_CHAR, 3);
    Send(platform::WM_CHAR, 'c');
    Send(platform::WM_KEYDOWN, 0x0D);
    // The letter's key-down, normally dropped, now passes, and both characters are ignored, the
    // control character 3 as well as 'c'. Return changes sides: it arrives as a key-down (0x100)
    // and its character is dropped, so it still counts once.
    const std::vector<CKeyInput> expected = {CKeyInput('C', 0x100), CKeyInput(13, 0x100)};
    EXPECT_EQ(QueuedKeys(), expected);
    EXPECT_EQ(m_system.keyboard->messages, expected);
}

TEST_F(BaseApplicationTest, SystemKeysQueueOnlyF10AndAltReturn) {
    Start();
    Send(platform::WM_SYSKEYDOWN, 0x0D, KF_ALTCONTEXT);
    Send(platform::WM_SYSKEYDOWN, 0x79, 0);
    Send(platform::WM_SYSKEYDOWN, 0x0D, 0);
    Send(platform::WM_SYSKEYDOWN, 'X', KF_ALTCONTEXT);
    // 0x104 is the system key-down message. Return needs the Alt flag in lParam, so its second
    // press without the flag is dropped; F10 (0x79) passes without it. Alt with 'X' is dropped
    // although the flag is set.
    const std::vector<CKeyInput> expected = {CKeyInput(13, 0x104), CKeyInput(0x79, 0x104)};
    EXPECT_EQ(QueuedKeys(), expected);
    EXPECT_EQ(m_system.keyboard->messages, expected);
    EXPECT_FALSE(m_application->IsQuitting());
}

TEST_F(BaseApplicationTest, AltF4ClosesTheWindowAndTheQuitMessageEndsTheLoop) {
    Start();
    // Posted directly and not with Send, because the test needs the result of each RunFrame.
    platform::PostMessage(m_application->GetWindow(), platform::WM_SYSKEYDOWN, 0x73, KF_ALTCONTEXT);
    bool running = true;
    // Closing, destroying and quitting may be spread over several frames. The limit of five makes
    // a loop that never ends fail the test and not hang it.
    for (int frame = 0; frame < 5 && running; ++frame) running = m_application->RunFrame(true);
    EXPECT_FALSE(running);
    EXPECT_TRUE(m_application->IsQuitting());
    EXPECT_TRUE(QueuedKeys().empty());
    // The destroyed window is no longer the application's.
    EXPECT_EQ(m_application->GetWindow(), nullptr);
}

TEST_F(BaseApplicationTest, MouseMessagesBecomeRecordsOfKindAndButton) {
    Start();
    struct SCase {
        uint32_t message;
        int32_t kind;
        int32_t button;
    };
    // Kind is 3 for a press, 4 for a release and 5 for a double click; button is 1 left, 2 right,
    // 3 middle and 4 the wheel, whose turn counts as a press. The non-client messages give the
    // same pairs as the client ones.
    const SCase cases[] = {
        {platform::WM_LBUTTONDOWN, 3, 1},     {platform::WM_LBUTTONUP, 4, 1},
        {platform::WM_LBUTTONDBLCLK, 5, 1},   {platform::WM_RBUTTONDOWN, 3, 2},
        {platform::WM_RBUTTONUP, 4, 2},       {platform::WM_RBUTTONDBLCLK, 5, 2},
        {platform::WM_MBUTTONDOWN, 3, 3},     {platform::WM_MBUTTONUP, 4, 3},
        {platform::WM_MBUTTONDBLCLK, 5, 3},   {platform::WM_MOUSEWHEEL, 3, 4},
        {platform::WM_NCLBUTTONDOWN, 3, 1},   {platform::WM_NCLBUTTONUP, 4, 1},
        {platform::WM_NCRBUTTONDBLCLK, 5, 2}, {platform::WM_NCMBUTTONUP, 4, 3},
    };
    for (const SCase& c : cases) {
        m_idler->queued.clear();
        m_system.mouse->messages.clear();
        Send(c.message, 0, 0x00140010);
        ASSERT_EQ(m_idler->queued.size(), 1u) << c.message;
        const CInputEvent& event = m_idler->queued[0];
        EXPECT_FALSE(event.IsKeyEvent());
        // The record names the device it came from and carries an empty key input, so a reader
        // must check IsKeyEvent before using either part.
        EXPECT_EQ(event.GetDevice(), m_system.mouse);
        EXPECT_EQ(event.GetKind(), c.kind) << c.message;
        EXPECT_EQ(event.GetButton(), c.button) << c.message;
        EXPECT_TRUE(event.GetKeyInput().IsEmpty());
        // The device gets the raw message too, exactly once, besides the record queued for the
        // state.
        EXPECT_EQ(m_system.mouse->messages, std::vector<uint32_t>{c.message});
    }
    // Motion makes no record; the device reads it itself.
    m_idler->queued.clear();
    Send(platform::WM_MOUSEMOVE, 0, 0x00140010);
    EXPECT_TRUE(m_idler->queued.empty());
}

TEST_F(BaseApplicationTest, ClickOnTheCaptionMakesNoGameInput) {
    Start();
    // wParam 2 is the hit-test code for the caption. With wParam 0 and a position the same message
    // does make a record in the test above. Here both the state and the mouse are left out, since
    // the click belongs to the window.
    Send(platform::WM_NCLBUTTONDOWN, 2, 0);
    EXPECT_TRUE(m_idler->queued.empty());
    EXPECT_TRUE(m_system.mouse->messages.empty());
}

TEST_F(BaseApplicationTest, ActivationKeepsTheWindowActiveFlagAndCursorMessagesSetTheCursorAgain) {
    Start();
    EXPECT_TRUE(m_application->IsWindowActive());
    Send(platform::WM_ACTIVATE, 0);
    EXPECT_FALSE(m_application->IsWindowActive());
    // The low word says active (1) and the high word says minimised (1). The flag was false before
    // and stays false, so the low word alone does not decide.
    Send(platform::WM_ACTIVATE, 0x00010001);  // minimized: unchanged
    EXPECT_FALSE(m_application->IsWindowActive());
    // The low word 2 means activated by a click and counts as active, like 1.
    Send(platform::WM_ACTIVATE, 2);
    EXPECT_TRUE(m_application->IsWindowActive());

    // Setting up may already have set a cursor; only the two messages below should count. Each
    // makes the application set the cursor the mouse reports, hence two sevens.
    m_system.mouse->cursors.clear();
    Send(platform::WM_SETCURSOR, 0);
    Send(platform::WM_ACTIVATEAPP, 1);
    EXPECT_EQ(m_system.mouse->cursors, (std::vector<int32_t>{7, 7}));
}

TEST_F(BaseApplicationTest, TwoRequestsInOneFrameKeepOnlyTheSecond) {
    Start();
    bool firstDeleted = false;
    bool secondDeleted = false;
    CRecordingIdler* first = new CRecordingIdler("first", &firstDeleted);
    CRecordingIdler* second = new CRecordingIdler("second", &secondDeleted);
    m_application->SetNextIdler(first);
    m_application->SetNextIdler(second);
    // The first state never became current, so it is deleted at once by the second request, before
    // any frame runs.
    EXPECT_TRUE(firstDeleted);
    m_application->RunFrame(true);
    EXPECT_EQ(m_application->GetCurrentIdler(), second);
    EXPECT_FALSE(secondDeleted);
    EXPECT_FALSE(m_application->IsSwitchRequested());
    // The old state finishes its Update before it is deactivated and deleted. The new one gets its
    // devices before Init, so Init can already use them, and its first Update waits for the next
    // frame.
    const std::vector<std::string> expected = {
        "first.delete", "state.Update(true)",     "state.Update done", "state.Deactivate",
        "state.delete", "second.SetInputDevices", "second.Init"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(second->GetMouse(), m_system.mouse);
    EXPECT_EQ(second->GetKeyboard(), m_system.keyboard);
    m_idler = second;
    // The states are deleted while their flags still exist.
    m_application.reset();
}

TEST_F(BaseApplicationTest, RequestingTheCurrentStateRestartsItWithoutDeletingIt) {
    Start();
    bool deleted = false;
    // The request comes from inside the state's own Update, yet Deactivate follows only after that
    // Update has returned.
    m_idler->onUpdate = [&] { m_application->SetNextIdler(m_idler); };
    m_application->RunFrame(true);
    // There is no delete entry: the switch must notice that the old and new states are the same
    // object, or it would initialise a deleted one.
    const std::vector<std::string> expected = {"state.Update(true)", "state.Update done", "state.Deactivate",
                                               "state.SetInputDevices", "state.Init"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(m_application->GetCurrentIdler(), m_idler);
    // A different request afterwards replaces the pending current state without deleting it early.
    m_application->SetNextIdler(m_idler);
    CRecordingIdler* next = new CRecordingIdler("next", &deleted);
    m_application->SetNextIdler(next);
    // A replaced request is normally deleted at once, but here the pending state is also the
    // running one. It must survive until the frame below has updated and deactivated it.
    EXPECT_EQ(m_application->GetCurrentIdler(), m_idler);
    m_application->RunFrame(true);
    EXPECT_EQ(m_application->GetCurrentIdler(), next);
    m_idler = next;
    // The states are deleted while the flag still exists.
    m_application.reset();
}

TEST_F(BaseApplicationTest, NestedFrameLeavesTheSwitchToTheFrameThatCalledIt) {
    Start();
    CRecordingIdler* next = new CRecordingIdler("next");
    m_idler->onUpdate = [&] {
        m_application->SetNextIdler(next);
        // Long work inside the frame keeps the window alive with a frame of its own.
        m_application->RunFrame(false);
    };
    m_application->RunFrame(true);
    // The second and third entries belong to the inner frame, which runs while the outer Update is
    // unfinished. Had the inner frame switched, it would have deleted the state whose Update was
    // still on the call stack. The switch therefore comes after the second "Update done".
    const std::vector<std::string> expected = {
        "state.Update(true)", "state.Update(false)", "state.Update done",    "state.Update done",
        "state.Deactivate",   "state.delete",        "next.SetInputDevices", "next.Init"};
    EXPECT_EQ(g_events, expected);
    m_idler = next;
}

TEST_F(BaseApplicationTest, VolumesArePushedOnlyWhenTheyChange) {
    // Set before Start, because the frame inside Start already pushes the volumes.
    m_settings.SetMasterVolume(0.0f);
    m_settings.SetSoundFxVolume(0.0f);
    m_settings.SetMusicVolume(0.0f);
    Start();
    // Start ran the first frame: both volumes pushed once, as 0.
    EXPECT_EQ(m_application->effects, std::vector<float>{0.0f});
    EXPECT_EQ(m_application->music, std::vector<float>{0.0f});
    m_application->RunFrame(true);
    m_application->RunFrame(false);
    EXPECT_EQ(m_application->effects.size(), 1u);
    EXPECT_EQ(m_application->music.size(), 1u);

    m_settings.SetMasterVolume(50.0f);
    m_settings.SetMusicVolume(50.0f);
    m_application->RunFrame(true);
    // Each volume is the product of the master and its own setting as fractions: 0.5 * 0.5 = 0.25
    // for music. For effects 0.5 * 0 is still 0, so changing the master alone causes no push. The
    // value 0.25 is exact in a float, so comparing for equality works.
    EXPECT_EQ(m_application->music.back(), 0.25f);
    // The effects volume stays 0 and is not pushed again.
    EXPECT_EQ(m_application->effects.size(), 1u);
}

TEST_F(BaseApplicationTest, MouseSpeedFollowsTheSetting) {
    // The speed is 1 plus the number of whole 25s in the setting: 24 gives 1, 25 gives 2, 99 gives
    // 1 + 3 = 4, and only the full 100 reaches 5.
    const struct {
        float setting;
        int32_t speed;
    } cases[] = {{0.0f, 1}, {24.0f, 1}, {25.0f, 2}, {50.0f, 3}, {99.0f, 4}, {100.0f, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CBaseApplication::ComputeMouseSpeed(c.setting), c.speed) << c.setting;

    m_settings.SetMouseSpeed(99.0f);
    Start();
    m_application->RunFrame(true);
    // Only the last speed is checked, so the number of times it is set does not matter here.
    EXPECT_EQ(m_system.mouse->speeds.back(), 4);
}

// The expected bits follow from counting the set bits in the low 32 and taking the one at index
// count / 2, from 0 upwards. 0xF0 has four, so index 2 is bit 6; 0x7 has three, so index 1 is bit
// 1. With fewer than two the result is -1, meaning no choice. 0x1'0000'0001 has only one low bit
// and gives -1; the full mask has 32 and gives 16.
TEST(BaseApplicationAffinity, MainThreadTakesTheProcessorPastTheMiddle) {
    const struct {
        uint64_t mask;
        int32_t bit;
    } cases[] = {
        {0x0, -1},
        {0x1, -1},
        {0x8, -1},
        {0x5, 2},
        {0x3, 1},
        {0xF, 2},
        {0xFF, 4},
        {0x7, 1},
        {0xF0, 6},
        {0x1'0000'0001ull, -1},
        {0xFFFF'FFFF'FFFF'FFFFull, 16},
    };
    for (const auto& c : cases) EXPECT_EQ(CBaseApplication::ChooseAffinityBit(c.mask), c.bit) << c.mask;
}

}  // namespace
