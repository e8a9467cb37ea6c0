// Tests of CKeyInput: the key tests against the held Ctrl and Shift keys, the editing keys and the
// character text.
#include <gtest/gtest.h>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/platform/window.h"

namespace {

// Builds key records from a code and a message and checks what the key tests answer while Ctrl and
// Shift are up or down. A record carries no modifier state: the tables build their records first,
// and each loop sets the keys just before the call, so the answer depends on what is held at that
// moment. The fixture's Hold writes that state to the headless platform, and TearDown releases it.
// Character text is checked last and needs no held key.
constexpr int32_t DOWN = CKeyInput::MESSAGE_KEY_DOWN;
constexpr int32_t CHAR = CKeyInput::MESSAGE_CHARACTER;

// Holds Ctrl and Shift as the case asks and releases both afterwards.
class KeyInputTest : public ::testing::Test {
protected:
    // Sets both keys on each call, a false releasing the key, so a table row never inherits the
    // state of the row before it.
    void Hold(bool ctrl, bool shift) {
        platform::SetHeadlessKeyDown(platform::VK_CONTROL, ctrl);
        platform::SetHeadlessKeyDown(platform::VK_SHIFT, shift);
    }
    // The key state lives in the platform and not in the fixture, so without this a held key would
    // reach the next test.
    void TearDown() override { Hold(false, false); }
};

// One nonzero field is enough to make a record count as filled. Equality includes the message:
// code 65 as a key-down differs from code 65 as a character.
TEST_F(KeyInputTest, EmptyOnlyWhenBothFieldsAreZero) {
    EXPECT_TRUE(CKeyInput().IsEmpty());
    EXPECT_FALSE(CKeyInput(0, DOWN).IsEmpty());
    EXPECT_FALSE(CKeyInput(65, 0).IsEmpty());
    EXPECT_EQ(CKeyInput(65, DOWN), CKeyInput(65, DOWN));
    EXPECT_NE(CKeyInput(65, DOWN), CKeyInput(65, CHAR));
}

TEST_F(KeyInputTest, KeyTestsFollowTheMessageAndTheHeldModifiers) {
    using Test = bool (CKeyInput::*)() const;
    // One row is a record, the keys held during the call, the member function to call and its
    // answer. Character codes and key codes overlap, 38 being both '&' and the Up key, so the
    // message decides between them. The function key range is checked on both sides of its limits:
    // 112 and 135 pass, 111 and 136 fail.
    struct Case {
        const char* name;
        CKeyInput input;
        bool ctrl, shift;
        Test test;
        bool expected;
    } cases[] = {
        // A typed '%' (37) passes the arrow test that ignores the message, not those that reject
        // character records.
        {"char % is left", {37, CHAR}, false, false, &CKeyInput::IsLeft, true},
        {"char % not shift-left", {37, CHAR}, false, true, &CKeyInput::IsShiftLeft, false},
        {"char & not up", {38, CHAR}, false, false, &CKeyInput::IsUp, false},
        {"key up", {38, DOWN}, false, false, &CKeyInput::IsUp, true},
        // Ctrl+Shift+Left.
        {"ctrl-shift-left ctrl-left", {37, DOWN}, true, true, &CKeyInput::IsCtrlLeft, true},
        {"ctrl-shift-left shift-left", {37, DOWN}, true, true, &CKeyInput::IsShiftLeft, true},
        {"ctrl-shift-left not left", {37, DOWN}, true, true, &CKeyInput::IsLeft, false},
        {"shift-right not right", {39, DOWN}, false, true, &CKeyInput::IsRight, false},
        {"right", {39, DOWN}, false, false, &CKeyInput::IsRight, true},
        {"ctrl-right", {39, DOWN}, true, false, &CKeyInput::IsCtrlRight, true},
        {"right not ctrl-right", {39, DOWN}, false, false, &CKeyInput::IsCtrlRight, false},
        {"delete", {46, DOWN}, false, false, &CKeyInput::IsDelete, true},
        {"shift-delete not delete", {46, DOWN}, false, true, &CKeyInput::IsDelete, false},
        {"ctrl-insert", {45, DOWN}, true, false, &CKeyInput::IsCtrlInsert, true},
        {"shift-insert", {45, DOWN}, false, true, &CKeyInput::IsShiftInsert, true},
        {"insert alone not shift-insert", {45, DOWN}, false, false, &CKeyInput::IsShiftInsert, false},
        {"typed space", {32, CHAR}, false, false, &CKeyInput::IsSpace, true},
        {"space key-down not space", {32, DOWN}, false, false, &CKeyInput::IsSpace, false},
        {"F1", {112, DOWN}, false, false, &CKeyInput::IsFunctionKey, true},
        {"F24", {135, DOWN}, false, false, &CKeyInput::IsFunctionKey, true},
        {"below F1", {111, DOWN}, false, false, &CKeyInput::IsFunctionKey, false},
        {"above F24", {136, DOWN}, false, false, &CKeyInput::IsFunctionKey, false},
        {"char tab is tab", {9, CHAR}, false, false, &CKeyInput::IsTab, true},
        {"char home not home", {36, CHAR}, false, false, &CKeyInput::IsHome, false},
        {"end", {35, DOWN}, false, false, &CKeyInput::IsEnd, true},
        {"pause", {19, DOWN}, false, false, &CKeyInput::IsPause, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.ctrl, c.shift);
        // The inner parentheses are required, since a call binds tighter than the .* operator.
        EXPECT_EQ((c.input.*c.test)(), c.expected);
    }
}

// Modifiers matter differently per key here: arrows pass with or without them, Delete passes alone
// but fails with Shift, and Insert passes only with Ctrl or Shift. Of the character records, tab
// passes, while codes 27 and 37 fail although their key-downs pass.
TEST_F(KeyInputTest, EditingKeys) {
    struct Case {
        const char* name;
        CKeyInput input;
        bool ctrl, shift;
        bool expected;
    } cases[] = {
        {"typed tab", {9, CHAR}, false, false, true},
        {"typed escape code", {27, CHAR}, false, false, false},
        {"typed percent", {37, CHAR}, false, false, false},
        {"escape key", {27, DOWN}, false, false, true},
        {"letter", {65, DOWN}, false, false, false},
        {"letter with ctrl", {65, DOWN}, true, false, false},
        {"left", {37, DOWN}, false, false, true},
        {"ctrl-left", {37, DOWN}, true, false, true},
        {"shift-left", {37, DOWN}, false, true, true},
        {"ctrl-shift-right", {39, DOWN}, true, true, true},
        {"delete", {46, DOWN}, false, false, true},
        {"shift-delete", {46, DOWN}, false, true, false},
        {"insert alone", {45, DOWN}, false, false, false},
        {"ctrl-insert", {45, DOWN}, true, false, true},
        {"shift-insert", {45, DOWN}, false, true, true},
        {"page down", {34, DOWN}, false, false, true},
        {"F24", {135, DOWN}, false, false, true},
        {"shift key", {16, DOWN}, false, true, true},
        {"alt key", {18, DOWN}, false, false, false},
        {"system F10", {121, CKeyInput::MESSAGE_SYSTEM_KEY_DOWN}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.ctrl, c.shift);
        EXPECT_EQ(c.input.IsEditingKey(), c.expected);
    }
}

TEST_F(KeyInputTest, CharacterTextIsTheLowByteOfACharacterRecord) {
    // 0x1E4 is 0x100 + 0xE4; the high part is dropped and one byte, 0xE4, remains.
    EXPECT_EQ(CKeyInput(0x1E4, CHAR).GetCharacterText(), std::string(1, static_cast<char>(0xE4)));
    EXPECT_EQ(CKeyInput('a', CHAR).GetCharacterText(), "a");
    // A key-down yields no text even when its code is that of a printable letter.
    EXPECT_EQ(CKeyInput('A', DOWN).GetCharacterText(), "");
    EXPECT_EQ(CKeyInput().GetCharacterText(), "");
}

}  // namespace
