// The window layer on its headless back end: the message queue, the default window procedure, key and
// cursor state, cursor files and closing signals.
#include "brennagardlib/platform/window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/platform/windowcursor.h"
#include "brennagardlib/platform/windowtext.h"
#include "tests/support/cursorfiles.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using cursorfiles::Bytes;

// The messages the recording procedure saw, in order.
std::vector<SMessage> g_seen;

// Records every message; ends the program's loop on WM_DESTROY as the game does, the rest goes to the
// default procedure.
intptr_t RecordingProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SMessage entry;
    entry.window = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    // Recording comes before the default procedure runs, because that one can call back in here:
    // WM_CLOSE destroys the window, and WM_DESTROY arrives while WM_CLOSE is still being handled.
    // g_seen therefore lists the close first.
    g_seen.push_back(entry);
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // InitWindowSystem keeps a back end that is already running, so whatever is left from
        // before has to be stopped first, or its state would carry over into this test.
        ShutdownWindowSystem();
        ASSERT_EQ(InitWindowSystem(EWindowBackend::Headless), EWindowBackend::Headless);
        g_seen.clear();
        m_dir = fs::temp_directory_path() /
                ("window_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        ShutdownWindowSystem();
        fs::remove_all(m_dir);
    }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        std::string path = (m_dir / name).string();
        cursorfiles::WriteFile(path, bytes);
        return path;
    }
    WindowHandle Create() {
        return CreateWindow("TestClass", "Test", WS_OVERLAPPEDWINDOW, 30, 30, 200, 100, RecordingProcedure);
    }
    // Takes every waiting message and dispatches it; returns the messages read.
    std::vector<SMessage> Pump() {
        std::vector<SMessage> read;
        SMessage message;
        // The loop ends at an empty queue, not at WM_QUIT, which is returned like any other
        // message. Translating comes before dispatching so that a character is already waiting at
        // the front of the queue, ahead of anything the procedure posts.
        while (PeekMessage(message)) {
            read.push_back(message);
            TranslateMessage(message);
            DispatchMessage(message);
        }
        return read;
    }
    fs::path m_dir;
};

TEST_F(WindowTest, QueueKeepsOrderAndIsEmptyAfterward) {
    WindowHandle window = Create();
    PostMessage(window, WM_KEYDOWN, 65, 1);
    // The position is packed with x in the low 16 bits and y above them: 5 | (6 << 16) = 393221.
    PostMessage(window, WM_MOUSEMOVE, 0, 5 | (6 << 16));
    PostQuitMessage(3);
    SMessage message;
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.window, window);
    EXPECT_EQ(message.wParam, 65u);
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.message, WM_MOUSEMOVE);
    EXPECT_EQ(message.lParam, 5 | (6 << 16));
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    // The quit belongs to no window and carries its exit code, 3, in wParam.
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessage(message));
}

TEST_F(WindowTest, CreationSendsCreateAndFindsTheClass) {
    EXPECT_FALSE(FindWindow("TestClass"));
    WindowHandle window = Create();
    ASSERT_NE(window, nullptr);
    // WM_CREATE is already recorded although nothing was pumped: it goes straight to the procedure
    // during creation, not through the queue.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, WM_CREATE);
    EXPECT_TRUE(FindWindow("TestClass"));
    EXPECT_FALSE(FindWindow("testclass"));
    EXPECT_EQ(GetMainWindow(), window);
    SRect rect = GetWindowRect(window);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 230);
    EXPECT_EQ(rect.bottom, 130);
}

TEST_F(WindowTest, CloseDestroysTheWindowAndEndsTheLoop) {
    WindowHandle window = Create();
    g_seen.clear();
    PostMessage(window, WM_CLOSE, 0, 0);
    // Queued behind the close: dropped with the window, never dispatched to a dead window.
    PostMessage(window, WM_KEYDOWN, 65, 1);
    // Only WM_CLOSE and WM_QUIT are read. WM_DESTROY shows up in g_seen alone because it is sent
    // directly, and WM_QUIT in read alone because it has no window to reach.
    std::vector<SMessage> read = Pump();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_CLOSE);
    EXPECT_EQ(g_seen[1].message, WM_DESTROY);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].message, WM_QUIT);
    EXPECT_EQ(read[1].wParam, 7u);
    EXPECT_FALSE(FindWindow("TestClass"));
    EXPECT_EQ(GetMainWindow(), nullptr);
    // A message for the destroyed window reaches nothing.
    SMessage stale;
    stale.window = window;
    stale.message = WM_CLOSE;
    EXPECT_EQ(DispatchMessage(stale), 0);
    EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(WindowTest, AltF4ClosesAndOtherSystemKeysDoNot) {
    WindowHandle window = Create();
    g_seen.clear();
    PostMessage(window, WM_SYSKEYDOWN, 0x73, 1);  // F4 without the Alt context
    PostMessage(window, WM_SYSKEYDOWN, 0x0D, KF_ALTCONTEXT | 1);
    Pump();
    EXPECT_TRUE(FindWindow("TestClass"));
    PostMessage(window, WM_SYSKEYDOWN, 0x73, KF_ALTCONTEXT | 1);
    Pump();
    // Indices 0 and 1 are the two keys that closed nothing. The third key is at 2; the default
    // procedure answers it with WM_CLOSE, which in turn brings WM_DESTROY. Both the F4 code and
    // the Alt bit are needed.
    ASSERT_GE(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[2].message, WM_SYSKEYDOWN);
    EXPECT_EQ(g_seen[3].message, WM_CLOSE);
    EXPECT_EQ(g_seen[4].message, WM_DESTROY);
    EXPECT_FALSE(FindWindow("TestClass"));
}

TEST_F(WindowTest, TranslateMessageAddsTheCharactersOfControlKeys) {
    struct SCase {
        uint32_t message;
        uintptr_t key;
        bool control;
        uintptr_t character;  // 0: none
    };
    // Enter, Tab, Backspace and Escape give their own code. With Control held a letter gives its
    // place in the alphabet: 'A' - 64 = 1, 'Z' - 64 = 26. A plain letter, a digit with Control and
    // a key release give nothing.
    const SCase cases[] = {
        {WM_KEYDOWN, 13, false, 13},  {WM_KEYDOWN, 9, false, 9},   {WM_KEYDOWN, 8, false, 8},
        {WM_KEYDOWN, 27, false, 27},  {WM_KEYDOWN, 'A', false, 0}, {WM_KEYDOWN, 'A', true, 1},
        {WM_KEYDOWN, 'Z', true, 26},  {WM_KEYDOWN, '1', true, 0},  {WM_KEYUP, 13, false, 0},
        {WM_KEYDOWN, 0x70, false, 0},
    };
    WindowHandle window = Create();
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.key);
        // Key 17 is Control. The posted message does not carry its state, so it has to be set
        // before translating, and set anew for each case, also to false.
        SetHeadlessKeyDown(17, test.control);
        PostMessage(window, test.message, test.key, 1);
        // The mouse message marks what was queued behind the key: whether or not a character was
        // inserted, each case has to end on it with the queue empty.
        PostMessage(window, WM_MOUSEMOVE, 0, 0);
        SMessage message;
        ASSERT_TRUE(PeekMessage(message));
        TranslateMessage(message);
        ASSERT_TRUE(PeekMessage(message));
        if (test.character) {
            // The character comes straight after its key, before what was queued behind the key.
            EXPECT_EQ(message.message, WM_CHAR);
            EXPECT_EQ(message.wParam, test.character);
            ASSERT_TRUE(PeekMessage(message));
        }
        EXPECT_EQ(message.message, WM_MOUSEMOVE);
        EXPECT_FALSE(PeekMessage(message));
    }
}

TEST_F(WindowTest, AdjustWindowRectAddsCaptionAndFrameToOverlappedWindows) {
    // The rectangle goes in as the client area and is widened in place to the outer window. The
    // frame is added on four sides, the caption only on top, so the 1024 by 768 client area keeps
    // its place on the screen.
    SRect rect{30, 30, 30 + 1024, 30 + 768};
    ASSERT_TRUE(AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW));
    int32_t caption = GetSystemMetrics(SM_CYCAPTION);
    int32_t frameX = GetSystemMetrics(SM_CXDLGFRAME);
    int32_t frameY = GetSystemMetrics(SM_CYDLGFRAME);
    EXPECT_GT(caption, 0);
    EXPECT_GT(frameX, 0);
    EXPECT_EQ(rect.left, 30 - frameX);
    EXPECT_EQ(rect.top, 30 - caption - frameY);
    EXPECT_EQ(rect.right, 30 + 1024 + frameX);
    EXPECT_EQ(rect.bottom, 30 + 768 + frameY);

    // Without a caption or frame style the client area is the whole window, so nothing is added.
    SRect popup{0, 0, 800, 600};
    ASSERT_TRUE(AdjustWindowRect(popup, WS_POPUP | WS_VISIBLE | 0x8));
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.top, 0);
    EXPECT_EQ(popup.right, 800);
    EXPECT_EQ(popup.bottom, 600);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST_F(WindowTest, KeyAndCursorStateFollowTheHeadlessInputs) {
    SetHeadlessKeyDown(65, true);
    EXPECT_TRUE(IsAsyncKeyDown(65));
    EXPECT_FALSE(IsAsyncKeyDown(66));
    SetHeadlessKeyDown(65, false);
    EXPECT_FALSE(IsAsyncKeyDown(65));
    // A code outside the valid range is ignored on writing and reads as not pressed, above the
    // range as well as below zero.
    SetHeadlessKeyDown(300, true);
    EXPECT_FALSE(IsAsyncKeyDown(300));
    EXPECT_FALSE(IsAsyncKeyDown(-1));
    SetCursorPos(120, -7);
    EXPECT_EQ(GetCursorPos().x, 120);
    EXPECT_EQ(GetCursorPos().y, -7);
    // Shutting down forgets the state.
    SetHeadlessKeyDown(65, true);
    // TearDown will shut down a second time, so the call has to bear repetition. The state can
    // also still be queried afterward.
    ShutdownWindowSystem();
    EXPECT_FALSE(IsAsyncKeyDown(65));
    EXPECT_EQ(GetCursorPos().x, 0);
}

TEST_F(WindowTest, SdlIsNotStartedWhenHeadlessIsAskedFor) {
    // SetUp has already started the headless back end, and InitWindowSystem would simply keep it;
    // only after a shutdown does the request for SDL put the variable to the test.
    ShutdownWindowSystem();
    const char* before = std::getenv("BRENNAGARD_HEADLESS");
    // The text is copied because setenv may invalidate the pointer from getenv. Later the pointer
    // is only compared with null, which tells an unset variable from an empty one.
    std::string saved = before ? before : "";
    setenv("BRENNAGARD_HEADLESS", "1", 1);
    EXPECT_EQ(InitWindowSystem(EWindowBackend::Sdl), EWindowBackend::Headless);
    // A second call keeps the running back end.
    EXPECT_EQ(InitWindowSystem(EWindowBackend::Sdl), EWindowBackend::Headless);
    EXPECT_EQ(GetWindowBackend(), EWindowBackend::Headless);
    if (before) {
        setenv("BRENNAGARD_HEADLESS", saved.c_str(), 1);
    } else {
        unsetenv("BRENNAGARD_HEADLESS");
    }
    SAdapterInfo adapter = GetGraphicsAdapterInfo();
    EXPECT_EQ(adapter.videoMemoryMB, 256u);
    EXPECT_EQ(adapter.pixelShaderVersion, 0x300u);
}

TEST_F(WindowTest, TerminationSignalBecomesCloseOfTheMainWindow) {
    WindowHandle window = Create();
    CreateWindow("Other", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, RecordingProcedure);
    g_seen.clear();
    // By default this signal would end the process. Here it turns into WM_CLOSE for the main
    // window, the first one created, and then runs the usual course: the window is destroyed and
    // its procedure posts WM_QUIT.
    std::raise(SIGTERM);
    std::vector<SMessage> read = Pump();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].message, WM_CLOSE);
    EXPECT_EQ(read[0].window, window);
    EXPECT_EQ(read[1].message, WM_QUIT);
    EXPECT_FALSE(FindWindow("TestClass"));
    // SIGINT likewise, now to the window that has become the main one.
    std::raise(SIGINT);
    read = Pump();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].message, WM_CLOSE);
    EXPECT_FALSE(FindWindow("Other"));
}

TEST_F(WindowTest, SignalWithoutAWindowQuits) {
    // With no window to close, the signal leads directly to WM_QUIT.
    std::raise(SIGTERM);
    SMessage message;
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(WindowTest, EmptyQueueWaitsForAMessageFromAnotherThread) {
    WindowHandle window = Create();
    std::thread poster([window] { PostMessage(window, WM_KEYDOWN, 66, 1); });
    // Joining first means the message is queued before it is looked for, so the result does not
    // depend on thread timing.
    poster.join();
    SMessage message;
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.wParam, 66u);
    EXPECT_FALSE(PeekMessage(message));
}

// ---------------------------------------------------------------------------------------------------------
// Cursors

TEST_F(WindowTest, LoadsTwentyFourBitCursorWithMaskAndHotspot) {
    CursorHandle cursor = LoadCursorFromFile(Write("red.cur", cursorfiles::RedSquareCursor(3, 5)));
    ASSERT_NE(cursor, nullptr);
    SCursorImage image;
    ASSERT_TRUE(GetCursorImage(cursor, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotspotX, 3);
    EXPECT_EQ(image.hotspotY, 5);
    ASSERT_EQ(image.pixels.size(), 32u * 32u);
    // Pixels are 0xAARRGGBB, row by row from the top, at index y * width + x. The square covers 8
    // to 23 in both directions, so its corners are at 8 * 32 + 8 = 264 and 23 * 32 + 23 = 759.
    // Masked pixels are 0 altogether, alpha included.
    EXPECT_EQ(image.pixels[8 * 32 + 8], 0xFFFF0000u);    // top-left of the square
    EXPECT_EQ(image.pixels[23 * 32 + 23], 0xFFFF0000u);  // bottom-right of the square
    EXPECT_EQ(image.pixels[7 * 32 + 8], 0u);             // just above: masked out
    EXPECT_EQ(image.pixels[0], 0u);
    DestroyCursor(cursor);
    EXPECT_FALSE(GetCursorImage(cursor, image));
}

TEST_F(WindowTest, DecodesPalettedAndAlphaImagesTopDown) {
    // Each image is 4 wide and 2 high: row 0 (top) and row 1 differ, so an upside-down decode shows.
    const std::vector<uint32_t> palette = {0x000000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // The top row reads 0, 1, 2, 3 and the bottom one 3, 2, 1, 0: black, green, blue, white above
    // white, blue, green, black. Bitmaps normally store the bottom row first, and without the flip
    // pixel 0 would be white.
    auto index = [](int32_t x, int32_t y) { return static_cast<uint32_t>(y == 0 ? x % 4 : 3 - x % 4); };
    auto noMask = [](int32_t, int32_t) { return false; };
    for (int32_t bitCount : {4, 8}) {
        SCOPED_TRACE(bitCount);
        Bytes file = cursorfiles::Directory(
            {{4, 2, 1, 1, cursorfiles::Bitmap(4, 2, bitCount, palette, index, noMask)}});
        SCursorImage image;
        ASSERT_TRUE(DecodeCursorFile(file, image));
        ASSERT_EQ(image.pixels.size(), 8u);
        EXPECT_EQ(image.pixels[0], 0xFF000000u);
        EXPECT_EQ(image.pixels[1], 0xFF00FF00u);
        EXPECT_EQ(image.pixels[2], 0xFF0000FFu);
        EXPECT_EQ(image.pixels[3], 0xFFFFFFFFu);
        EXPECT_EQ(image.pixels[4], 0xFFFFFFFFu);
        EXPECT_EQ(image.pixels[7], 0xFF000000u);
    }
    // One bit: white where x is odd, and the mask on the first column (black there: transparent).
    Bytes mono = cursorfiles::Directory(
        {{9, 1, 0, 0,
          cursorfiles::Bitmap(
              9, 1, 1, {0x000000, 0xFFFFFF}, [](int32_t x, int32_t) { return static_cast<uint32_t>(x % 2); },
              [](int32_t x, int32_t) { return x == 0 || x == 8; })}});
    // Nine pixels at one bit each spill into a second byte, so column 8 checks the step from byte
    // to byte in colour and mask. Columns 2 and 8 are both black; only the mask makes one opaque
    // and the other transparent.
    SCursorImage image;
    ASSERT_TRUE(DecodeCursorFile(mono, image));
    ASSERT_EQ(image.pixels.size(), 9u);
    EXPECT_EQ(image.pixels[0], 0u);
    EXPECT_EQ(image.pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[2], 0xFF000000u);
    EXPECT_EQ(image.pixels[8], 0u);
    // 32 bits with alpha: the alpha holds, the mask is not needed.
    Bytes alpha = cursorfiles::Directory(
        {{2, 2, 0, 0,
          cursorfiles::Bitmap(
              2, 2, 32, {}, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0x80123456u : 0x00000000u; },
              noMask, false)}});
    // The file was built without mask data. That is accepted here because the pixels carry their
    // own alpha, while a 24-bit image without a mask is refused in BadCursorFilesGiveNoCursor.
    ASSERT_TRUE(DecodeCursorFile(alpha, image));
    EXPECT_EQ(image.pixels[0], 0x80123456u);
    EXPECT_EQ(image.pixels[3], 0u);
}

TEST_F(WindowTest, ChoosesTheImageNearestToThirtyTwoPixels) {
    auto fill = [](uint32_t color) { return [color](int32_t, int32_t) { return color; }; };
    auto noMask = [](int32_t, int32_t) { return false; };
    Bytes file =
        cursorfiles::Directory({{16, 16, 1, 1, cursorfiles::Bitmap(16, 16, 24, {}, fill(0x0000FF), noMask)},
                                {32, 32, 9, 9, cursorfiles::Bitmap(32, 32, 24, {}, fill(0x00FF00), noMask)},
                                {48, 48, 2, 2, cursorfiles::Bitmap(48, 48, 24, {}, fill(0xFF0000), noMask)}});
    // Each size has its own hotspot and colour, which show the one taken. The distances from 32
    // are 16, 0 and 16, and the match is neither first, last nor largest.
    SCursorImage image;
    ASSERT_TRUE(DecodeCursorFile(file, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hotspotX, 9);
    EXPECT_EQ(image.pixels[0], 0xFF00FF00u);
}

TEST_F(WindowTest, AnimatedCursorTakesItsFirstFrame) {
    auto fill = [](uint32_t color) { return [color](int32_t, int32_t) { return color; }; };
    auto noMask = [](int32_t, int32_t) { return false; };
    Bytes first =
        cursorfiles::Directory({{8, 8, 4, 2, cursorfiles::Bitmap(8, 8, 24, {}, fill(0x0000FF), noMask)}});
    Bytes second =
        cursorfiles::Directory({{8, 8, 0, 0, cursorfiles::Bitmap(8, 8, 24, {}, fill(0xFF0000), noMask)}});
    // Frame two differs in colour and hotspot, so a mix-up would show below. The content decides
    // the format, not the extension: DecodeCursorFile accepts animated bytes without a file name
    // in EveryTruncationAndByteDamageIsSafe.
    CursorHandle cursor = LoadCursorFromFile(Write("busy.ani", cursorfiles::Animated({first, second})));
    ASSERT_NE(cursor, nullptr);
    SCursorImage image;
    ASSERT_TRUE(GetCursorImage(cursor, image));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.hotspotX, 4);
    EXPECT_EQ(image.hotspotY, 2);
    EXPECT_EQ(image.pixels[0], 0xFF0000FFu);
}

TEST_F(WindowTest, BadCursorFilesGiveNoCursor) {
    using cursorfiles::Put32;
    // The edited copies rely on this layout: a 6-byte header with the entry count at 4, one
    // 16-byte entry with the image size at 14 and its offset at 18, then at 22 a 40-byte bitmap
    // header with width at +4 and compression at +16, then the rows.
    Bytes good = cursorfiles::RedSquareCursor();
    auto noMask = [](int32_t, int32_t) { return false; };
    auto zero = [](int32_t, int32_t) { return 0u; };
    struct SCase {
        const char* name;
        Bytes bytes;
    };
    std::vector<SCase> cases;
    cases.push_back({"empty", Bytes()});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 6)});
    Bytes count = good;
    count[4] = 0xFF;  // 255 entries promised, one present
    cases.push_back({"entry count beyond the file", count});
    Bytes offset = good;
    offset[18] = 0xFF;
    offset[19] = 0xFF;  // image offset far beyond the end
    cases.push_back({"image offset beyond the file", offset});
    Bytes size = good;
    size[14] = 0xFF;
    size[15] = 0xFF;
    size[16] = 0xFF;  // image size far beyond the end
    cases.push_back({"image size beyond the file", size});
    // Only 100 bytes of rows remain, while a single row of 32 pixels at 24 bits takes 96.
    cases.push_back({"truncated colour rows", Bytes(good.begin(), good.begin() + 22 + 40 + 100)});
    cases.push_back(
        {"missing mask",
         cursorfiles::Directory({{4, 4, 0, 0, cursorfiles::Bitmap(4, 4, 24, {}, zero, noMask, false)}})});
    cases.push_back({"16-bit colour", cursorfiles::Directory(
                                          {{4, 4, 0, 0, cursorfiles::Bitmap(4, 4, 16, {}, zero, noMask)}})});
    cases.push_back({"zero width", cursorfiles::Directory(
                                       {{0, 4, 0, 0, cursorfiles::Bitmap(0, 4, 24, {}, zero, noMask)}})});
    cases.push_back(
        {"palette larger than the bit count allows",
         cursorfiles::Directory({{4, 4, 0, 0, cursorfiles::Bitmap(4, 4, 1, {0, 1, 2}, zero, noMask)}})});
    Bytes compressed = good;
    compressed[22 + 16] = 1;  // run-length compression
    cases.push_back({"compressed bitmap", compressed});
    Bytes huge = good;
    huge[22 + 4] = 0x00;
    huge[22 + 5] = 0x00;
    huge[22 + 6] = 0x01;  // width 65536
    cases.push_back({"huge width", huge});
    Bytes png = cursorfiles::Directory(
        {{4, 4, 0, 0, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0}}});
    cases.push_back({"png image", png});
    // The type is 1 for icons and 2 for cursors, so 3 is neither.
    Bytes wrongType = good;
    wrongType[2] = 3;
    cases.push_back({"unknown directory type", wrongType});
    cases.push_back({"animation without frames", cursorfiles::Animated({})});
    cases.push_back({"animation of raw frames", cursorfiles::Animated({good}, 0)});
    Bytes overflow = cursorfiles::Animated({good});
    // The first chunk follows the 12-byte RIFF header, so its size sits at 16 to 19. Raising the
    // lowest and highest of those bytes claims about 2 GB and still keeps the number positive as a
    // signed 32-bit value.
    overflow[12 + 4] = 0xFF;  // the header chunk claims more than the file holds
    overflow[12 + 7] = 0x7F;
    cases.push_back({"animation chunk beyond the file", overflow});
    Bytes badFrame = cursorfiles::Animated({Bytes(10, 0)});
    cases.push_back({"animation with a bad frame", badFrame});

    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(LoadCursorFromFile(Write("bad.cur", test.bytes)), nullptr);
    }
    EXPECT_EQ(LoadCursorFromFile((m_dir / "missing.cur").string()), nullptr);
    EXPECT_EQ(LoadCursorFromFile(m_dir.string()), nullptr);
}

TEST_F(WindowTest, EveryTruncationAndByteDamageIsSafe) {
    // Every prefix of a valid file fails; every single damaged byte decodes or fails without reading out of
    // bounds (a sanitizer build reports it).
    auto noMask = [](int32_t, int32_t) { return false; };
    Bytes frame = cursorfiles::Directory(
        {{4, 4, 1, 1,
          cursorfiles::Bitmap(
              4, 4, 4, {0, 0xFFFFFF}, [](int32_t x, int32_t) { return x % 2u; }, noMask)}});
    Bytes animated = cursorfiles::Animated({frame});
    for (const Bytes& file : {frame, animated}) {
        SCursorImage image;
        ASSERT_TRUE(DecodeCursorFile(file, image));
        for (size_t length = 0; length < file.size(); ++length) {
            Bytes cut(file.begin(), file.begin() + length);
            SCursorImage partial;
            // This also needs test files with no spare bytes at the end: if the last byte were
            // unused, the longest prefix would still decode.
            EXPECT_FALSE(DecodeCursorFile(cut, partial)) << length;
            EXPECT_TRUE(partial.pixels.empty());
        }
        for (size_t at = 0; at < file.size(); ++at) {
            // The values clear a byte, set all its bits, or set only the top bit, which in the
            // last byte of a field makes it negative when read as signed. One may equal the byte
            // already there, so decoding may succeed.
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80)}) {
                Bytes damaged = file;
                damaged[at] = value;
                SCursorImage result;
                if (DecodeCursorFile(damaged, result)) {
                    // Whatever size the damaged header gives must match the pixels delivered. The
                    // cast comes before the multiplication so that the product is formed in
                    // size_t.
                    EXPECT_EQ(result.pixels.size(), static_cast<size_t>(result.width) * result.height);
                }
            }
        }
    }
}

TEST_F(WindowTest, CursorSelectionAndVisibility) {
    CursorHandle arrow = GetArrowCursor();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(GetArrowCursor(), arrow);
    uint32_t before = GetCursorChangeCount();
    CursorHandle red = LoadCursorFromFile(Write("red.cur", cursorfiles::RedSquareCursor()));
    ASSERT_NE(red, nullptr);
    SetCursor(red);
    EXPECT_EQ(GetCurrentCursor(), red);
    SetCursor(red);
    // The count goes up by 2 for the two SetCursor calls, although the second selects the same
    // cursor again.
    EXPECT_EQ(GetCursorChangeCount(), before + 2);
    // Freeing the current cursor falls back to the arrow; the arrow itself is never freed.
    DestroyCursor(red);
    EXPECT_EQ(GetCurrentCursor(), arrow);
    DestroyCursor(arrow);
    EXPECT_EQ(GetArrowCursor(), arrow);
    // Each call moves a counter by one and returns the new value, from 0 down to -2 and back, so
    // hiding twice needs showing twice.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

TEST_F(WindowTest, MessageBoxWritesCaptionAndTextToStandardError) {
    ::testing::internal::CaptureStderr();
    MessageBox(nullptr, "Missing file", "Error", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Missing file\n");
}

// ---------------------------------------------------------------------------------------------------------
// Text conversion at the window edge

TEST(WindowTextTest, Utf8To1252KeepsWhatTheCodePageHasAndDropsTheRest) {
    struct SCase {
        std::string utf8;
        std::string expected;
    };
    // The CJK row splits its literal because a hex escape takes all the hex digits that follow:
    // unsplit, \xAD and b would run together as one escape. Malformed input costs only its own
    // bytes, so the x and z behind it survive.
    const SCase cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9", "\xE9"},      // é
        {"\xC2\xA7", "\xA7"},      // §
        {"\xE2\x82\xAC", "\x80"},  // euro sign
        {"\xC5\xB8", "\x9F"},      // Y with diaeresis
        {"a\xE4\xB8\xAD"
         "b",
         "ab"},                    // a CJK character is dropped
        {"\xF0\x9F\x98\x80", ""},  // an emoji is dropped
        {"\xC2\x81", ""},          // a C1 control is dropped
        {"\xC0\x80x", "x"},        // an overlong NUL is malformed
        {"\xE2\x82", ""},          // a cut sequence
        {"\x80z", "z"},            // a stray continuation byte
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.utf8);
        EXPECT_EQ(Utf8To1252(test.utf8), test.expected);
    }
}

TEST(WindowTextTest, EveryAssignedByteSurvivesTheRoundTrip) {
    std::string all;
    // An int counter is needed, since an 8-bit one could never exceed 0xFF and end the loop. The
    // five skipped bytes have no character in code page 1252, which leaves 224 - 5 = 219 to
    // convert.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) continue;
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(Utf8To1252(Cp1252ToUtf8(all)), all);
    // Two conversions wrong in the same way would still pass the round trip, so one value is
    // checked by itself.
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

}  // namespace
