// CInputHook: the key table, the character filter, the window procedure's routing while the target is
// active, and the device's loss and reset told through the graphics object.
#include "brennagardlib/gfxtypes/inputhook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/platform/window.h"
#include "tests/graphics/nullgraphics.h"

namespace {

// Turns each callback into one line of text in a journal that the test owns, so a whole run of
// calls can be compared at once, order included. The journal is held by reference and has to
// outlive the target.
class CJournalTarget : public CInputHookTarget {
public:
    explicit CJournalTarget(CJournal& journal) : m_journal(journal) {}
    void OnMouseMove(int32_t x, int32_t y) override {
        m_journal.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnButton(int32_t state) override { m_journal.push_back("button " + std::to_string(state)); }
    void OnCharacter(uint16_t code) override { m_journal.push_back("char " + std::to_string(code)); }
    void OnEditCommand(int32_t command) override { m_journal.push_back("edit " + std::to_string(command)); }
    bool IsActive() override { return m_active; }
    void OnEscape() override { m_journal.push_back("escape"); }
    void OnDeviceLost() override { m_journal.push_back("hook lost"); }
    void OnDeviceReset() override { m_journal.push_back("hook reset"); }
    // What IsActive answers; a test clears it to see messages turned away.
    bool m_active = true;

private:
    CJournal& m_journal;
};

TEST(InputHookTest, KeysBecomeEditCommandsOrEscapeAndOthersAreDropped) {
    const struct {
        uint32_t key;
        const char* call;  // "" when nothing reaches the target
    } cases[] = {{36, "edit 0"}, {35, "edit 1"}, {37, "edit 2"}, {39, "edit 3"},
                 {46, "edit 4"}, {8, "edit 5"},  {9, "edit 6"},  {13, "edit 7"},
                 {27, "escape"}, {38, ""},       {40, ""},       {65, ""}};
    for (const auto& c : cases) {
        // A fresh journal, target and hook for each key keep one case's calls out of the next.
        CJournal journal;
        CJournalTarget target(journal);
        CInputHook hook(&target);
        hook.OnKeyDown(c.key);
        // The whole journal is compared, so a key that made its expected call and then a second
        // one would fail too.
        EXPECT_EQ(journal, c.call[0] ? CJournal{c.call} : CJournal{}) << "key " << c.key;
    }
}

TEST(InputHookTest, ControlCodesAreNotCharacters) {
    CJournal journal;
    CJournalTarget target(journal);
    CInputHook hook(&target);
    // 0, 8 and 13 leave no entry, while 14 already passes. 0xE9 comes out as 233, so codes above
    // 127 do not turn negative on the way.
    for (uint16_t code : {0, 8, 13, 14, 65, 0xE9}) hook.OnChar(code);
    EXPECT_EQ(journal, (CJournal{"char 14", "char 65", "char 233"}));
}

TEST(InputHookTest, WindowMessagesReachTheHookOnlyWhileItsTargetIsActive) {
    CJournal journal;
    CJournalTarget target(journal);
    CInputHook hook(&target);
    // x -5 and y 300 packed as two signed 16-bit halves.
    const intptr_t position = static_cast<intptr_t>((300u << 16) | 0xFFFBu);
    // The low half 0xFFFB is 65531 unsigned but -5 signed, so the expected "move -5 300" holds
    // only if the x half is sign-extended.
    EXPECT_TRUE(CInputHook::RouteWindowMessage(&hook, platform::WM_MOUSEMOVE, 0, position));
    EXPECT_TRUE(CInputHook::RouteWindowMessage(&hook, platform::WM_LBUTTONDOWN, 1, position));
    EXPECT_TRUE(CInputHook::RouteWindowMessage(&hook, platform::WM_LBUTTONUP, 0, position));
    EXPECT_TRUE(CInputHook::RouteWindowMessage(&hook, platform::WM_KEYDOWN, 13, 0));
    EXPECT_TRUE(CInputHook::RouteWindowMessage(&hook, platform::WM_CHAR, 13, 0));  // taken, then dropped
    // The right button is not taken even from an active target: the answer is false and the
    // journal gains no entry.
    EXPECT_FALSE(CInputHook::RouteWindowMessage(&hook, platform::WM_RBUTTONDOWN, 2, position));
    EXPECT_EQ(journal, (CJournal{"move -5 300", "button 1", "button 0", "edit 7"}));

    journal.clear();
    target.m_active = false;
    // Key 27 makes an active target record "escape", so the empty journal below shows that the
    // inactive state stopped it.
    EXPECT_FALSE(CInputHook::RouteWindowMessage(&hook, platform::WM_KEYDOWN, 27, 0));
    // A null hook is a valid argument and is answered with false.
    EXPECT_FALSE(CInputHook::RouteWindowMessage(nullptr, platform::WM_KEYDOWN, 27, 0));
    EXPECT_TRUE(journal.empty());
}

// Writes into the same kind of journal as the hook's target, so that when both share one, their
// relative order can be read from a single list.
class CListener : public CDeviceListener {
public:
    explicit CListener(CJournal& journal) : m_journal(journal) {}
    void OnLostDevice() override { m_journal.push_back("listener lost"); }
    void OnResetDevice() override { m_journal.push_back("listener reset"); }

private:
    CJournal& m_journal;
};

class InputHookDeviceTest : public NullGraphicsTest {};

TEST_F(InputHookDeviceTest, TheHookHearsOfLossAndResetAfterTheListenersOnlyInTheFrameReset) {
    Create();
    CJournal journal;
    CJournalTarget target(journal);
    CInputHook hook(&target);
    CListener listener(journal);
    m_graphics->AddDeviceListener(&listener);
    m_graphics->SetInputHook(&hook);

    // The explicit reset leaves the hook out.
    m_graphics->Reset(nullptr, 0, false);
    EXPECT_EQ(journal, (CJournal{"listener lost", "listener reset"}));

    journal.clear();
    // The loss is simulated on the null device; the hook and the listener hear of it only through
    // the checks that follow.
    Device().LoseDevice();
    m_graphics->CheckDevice();  // the first frame of the loss only notes it
    m_graphics->CheckDevice();
    // Both receivers hear of the loss before either hears of the reset, and in each phase the
    // listener comes first.
    EXPECT_EQ(journal, (CJournal{"listener lost", "hook lost", "listener reset", "hook reset"}));
    // The hook is a local while the graphics object belongs to the fixture, so the pointer is
    // taken back before the hook goes out of scope.
    m_graphics->SetInputHook(nullptr);
}

}  // namespace
