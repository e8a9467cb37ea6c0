// Tests of CTextEdit: the wrap, the caret after insertions, the editing keys, the selection and the
// clipboard, and the limits. The font is the fixed-width test font: 8 pixels a character (the wrap
// margin, the width of "O", is 8 too), 16-pixel lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/fixedwidthfont.h"

namespace {

constexpr int32_t DOWN = CKeyInput::MESSAGE_KEY_DOWN;
constexpr int32_t CHAR = CKeyInput::MESSAGE_CHARACTER;
constexpr int32_t KEY_LEFT = 37;
constexpr int32_t KEY_RIGHT = 39;
constexpr int32_t KEY_INSERT = 45;
constexpr int32_t KEY_DELETE = 46;

uint32_t Caret(int32_t column, int32_t line) { return static_cast<uint32_t>(column) | (line << 16); }

struct SCountingListener : CTextEditListener {
    int changed = 0;
    int entered = 0;
    void OnTextChanged() override { ++changed; }
    void OnEnter() override { ++entered; }
};

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override { m_edit.AddListener(&m_listener); }
    void TearDown() override { Hold(false, false); }
    void Hold(bool ctrl, bool shift) {
        platform::SetHeadlessKeyDown(platform::VK_CONTROL, ctrl);
        platform::SetHeadlessKeyDown(platform::VK_SHIFT, shift);
    }
    void Type(const std::string& text) {
        for (char c : text) m_edit.HandleKey(CKeyInput(static_cast<uint8_t>(c), CHAR));
    }
    void Press(int32_t key, bool ctrl = false, bool shift = false) {
        Hold(ctrl, shift);
        m_edit.HandleKey(CKeyInput(key, DOWN));
        Hold(false, false);
    }

    std::unique_ptr<CBitmapFont> m_font = fixedwidthfont::Make();
    std::string m_clipboard;
    CTextEdit m_edit{&m_clipboard, m_font.get()};
    SCountingListener m_listener;
};

TEST_F(TextEditTest, WrapsAtSpacesCutsLongWordsSoftAndKeepsTheTextsBreaks) {
    struct SCase {
        const char* text;
        uint16_t width;
        const char* shown;
        int32_t softLines;
    };
    const SCase cases[] = {
        {"hello world", 256, "hello world", 0},
        // Limit 80 - 8: "aaaa bbbb" reaches it, so the break goes to the last space before the cut.
        {"aaaa bbbb cccc", 80, "aaaa\nbbbb cccc", 0},
        {"abcdefghijklmnop", 80, "abcdefghi\njklmnop", 1},
        {"ab\ncd", 256, "ab\ncd", 0},
        {"ab\n", 256, "ab\n", 0},
        // Narrower than one character: one character a line, and it still ends.
        {"abc", 4, "a\nb\nc", 2},
        {"", 80, "", 0},
    };
    for (const SCase& c : cases) {
        m_edit.SetLimits(c.width, 64);
        m_edit.SetText(c.text);
        EXPECT_EQ(m_edit.GetText(), c.shown) << c.text;
        int32_t soft = 0;
        for (const CTextLine& line : m_edit.GetLines()) soft += line.m_soft ? 1 : 0;
        EXPECT_EQ(soft, c.softLines) << c.text;
        EXPECT_EQ(m_edit.GetRawText(), c.text);
    }
}

TEST_F(TextEditTest, DisplayPositionsSkipTheAddedBreaks) {
    m_edit.SetLimits(80, 64);
    m_edit.SetText("abcdefghijklmnop");
    EXPECT_EQ(m_edit.LinePos(1, 0), 9);
    EXPECT_EQ(m_edit.GetCharAt(Caret(2, 1)), 'l');
    m_edit.SetText("aaaa bbbb cccc");
    // The space turned into the break is still a character of the text.
    EXPECT_EQ(m_edit.LinePos(1, 0), 5);
    EXPECT_EQ(m_edit.GetCharAt(Caret(0, 1)), 'b');
}

TEST_F(TextEditTest, ALongTextInANarrowBoxFinishes) {
    m_edit.SetLimits(2, 2000);
    m_edit.SetText(std::string(300, 'x'));
    EXPECT_EQ(m_edit.CountLineBreaks(), 299);
    EXPECT_EQ(m_edit.GetCaret(), Caret(1, 299));
}

TEST_F(TextEditTest, TheCaretEndsAfterTheTextSetOrTypedIntoAnEmptyText) {
    // A text of several lines (or one that wraps) puts the caret at its end, not past line 0's end.
    m_edit.SetText("ab\ncd");
    EXPECT_EQ(m_edit.GetCaret(), Caret(2, 1));
    m_edit.SetLimits(80, 64);
    m_edit.SetText("abcdefghijklmnop");
    EXPECT_EQ(m_edit.GetCaret(), Caret(7, 1));
    m_edit.SetLimits(256, 64);
    m_edit.SetText("");
    Type("abc");
    EXPECT_EQ(m_edit.GetRawText(), "abc");
    EXPECT_EQ(m_edit.GetCaret(), Caret(3, 0));
    // Typing at the start puts the caret after the typed text.
    Press(36);
    Type("x");
    EXPECT_EQ(m_edit.GetRawText(), "xabc");
    EXPECT_EQ(m_edit.GetCaret(), Caret(1, 0));
    // In the middle.
    Type("y");
    EXPECT_EQ(m_edit.GetRawText(), "xyabc");
    EXPECT_EQ(m_edit.GetCaret(), Caret(2, 0));
}

TEST_F(TextEditTest, BackspaceAndDelete) {
    m_edit.SetText("abc");
    Type("\b");
    EXPECT_EQ(m_edit.GetRawText(), "ab");
    EXPECT_EQ(m_edit.GetCaret(), Caret(2, 0));
    // At the very start Backspace removes the first character.
    Press(36);
    Type("\b");
    EXPECT_EQ(m_edit.GetRawText(), "b");
    Press(KEY_DELETE);
    EXPECT_EQ(m_edit.GetRawText(), "");
    // Shift+Delete is not Delete.
    m_edit.SetText("ab");
    Press(36);
    Press(KEY_DELETE, false, true);
    EXPECT_EQ(m_edit.GetRawText(), "ab");
    // Backspace at a line's start joins the lines and leaves the caret at the join.
    m_edit.SetText("ab\ncd");
    m_edit.SetCaret(Caret(0, 1));
    Type("\b");
    EXPECT_EQ(m_edit.GetRawText(), "abcd");
    EXPECT_EQ(m_edit.GetCaret(), Caret(2, 0));
}

TEST_F(TextEditTest, EnterCallsTheListenersAndInsertsABreakOnlyWhenMultiLine) {
    m_edit.SetText("ab");
    const int changedBefore = m_listener.changed;
    Type("\r");
    EXPECT_EQ(m_listener.entered, 1);
    EXPECT_EQ(m_edit.GetRawText(), "ab");
    m_edit.SetMultiLine(true);
    Type("\r");
    EXPECT_EQ(m_listener.entered, 2);
    EXPECT_EQ(m_edit.GetRawText(), "ab\n");
    EXPECT_EQ(m_edit.GetCaret(), Caret(0, 1));
    EXPECT_GT(m_listener.changed, changedBefore);
    // With a selection Enter does nothing.
    Press(KEY_LEFT, false, true);
    Type("\r");
    EXPECT_EQ(m_listener.entered, 2);
}

TEST_F(TextEditTest, HomeEndAndTheArrows) {
    m_edit.SetText("hello");
    Press(36);
    EXPECT_EQ(m_edit.GetCaret(), Caret(0, 0));
    // End uses the caret line length stored by the last insertion.
    Press(35);
    EXPECT_EQ(m_edit.GetCaret(), Caret(5, 0));
    // Right at the end changes nothing; Left at the start keeps the caret but drops the selection text.
    Press(KEY_RIGHT);
    EXPECT_EQ(m_edit.GetCaret(), Caret(5, 0));
    Press(KEY_LEFT, false, true);
    EXPECT_EQ(m_edit.GetSelectedText(), "o");
    m_edit.SetCaret(Caret(0, 0));
    Press(KEY_LEFT);
    EXPECT_EQ(m_edit.GetCaret(), Caret(0, 0));
    EXPECT_EQ(m_edit.GetSelectedText(), "");
    // Typed percent signs and apostrophes (the arrows' codes) are only inserted.
    m_edit.SetText("ab");
    Type("%'");
    EXPECT_EQ(m_edit.GetRawText(), "ab%'");
    EXPECT_EQ(m_edit.GetCaret(), Caret(4, 0));
    // Up and Down keep the column where the other line allows it.
    m_edit.SetText("abcdef\nab\nabcdef");
    m_edit.SetCaret(Caret(1, 2));
    Press(38);
    EXPECT_EQ(m_edit.GetCaret(), Caret(1, 1));
    m_edit.SetCaret(Caret(5, 0));
    Press(40);
    EXPECT_EQ(m_edit.GetCaret(), Caret(2, 1));
}

TEST_F(TextEditTest, WordMoves) {
    m_edit.SetText("one two three");
    Press(KEY_LEFT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 8);
    Press(KEY_LEFT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 4);
    Press(KEY_LEFT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 0);
    Press(KEY_RIGHT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 4);
    Press(KEY_RIGHT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 8);
    Press(KEY_RIGHT, true);
    EXPECT_EQ(m_edit.GetCaretColumn(), 13);
    // A word move across lines.
    m_edit.SetText("ab cd\nef");
    m_edit.SetCaret(Caret(0, 1));
    Press(KEY_LEFT, true);
    EXPECT_EQ(m_edit.GetCaret(), Caret(3, 0));
}

TEST_F(TextEditTest, SelectCopyCutAndPasteThroughTheSharedClipboard) {
    m_edit.SetText("hello");
    Press(KEY_LEFT, false, true);
    Press(KEY_LEFT, false, true);
    EXPECT_TRUE(m_edit.HasSelection());
    EXPECT_EQ(m_edit.GetSelectedText(), "lo");
    Press(KEY_INSERT, true);
    EXPECT_EQ(m_clipboard, "lo");
    // A second edit on the same clipboard pastes it.
    CTextEdit other(&m_clipboard, m_font.get());
    other.SetText("x");
    Hold(false, true);
    other.HandleKey(CKeyInput(KEY_INSERT, DOWN));
    Hold(false, false);
    EXPECT_EQ(other.GetRawText(), "xlo");
    // Cut takes the selection out and leaves the caret where it began.
    m_edit.Cut();
    EXPECT_EQ(m_edit.GetRawText(), "hel");
    EXPECT_EQ(m_edit.GetCaret(), Caret(3, 0));
    EXPECT_FALSE(m_edit.HasSelection());
    // Backspace with a selection text deletes the selection.
    m_edit.SetText("hello");
    Press(36);
    Press(KEY_RIGHT, false, true);
    Press(KEY_RIGHT, false, true);
    Type("\b");
    EXPECT_EQ(m_edit.GetRawText(), "llo");
    EXPECT_EQ(m_edit.GetCaret(), Caret(0, 0));
}

TEST_F(TextEditTest, LimitsRefusedCharactersAndTheHeightOfTheBox) {
    m_edit.AddBlockedCharacter('`');
    m_edit.AddBlockedCharacter('`');
    m_edit.SetText("");
    Type("a`b");
    EXPECT_EQ(m_edit.GetRawText(), "ab");
    m_edit.InsertText("c`d");
    EXPECT_EQ(m_edit.GetRawText(), "abc`d");

    m_edit.SetMaxLength(6);
    Type("xyz");
    EXPECT_EQ(m_edit.GetRawText(), "abc`dx");
    // No paste overfills it either.
    m_edit.SetText("abcd");
    m_clipboard = "0123456789";
    m_edit.Paste();
    EXPECT_EQ(m_edit.GetRawText(), "abcd01");
    EXPECT_EQ(m_edit.GetCaret(), Caret(6, 0));

    // Box height 32 with 16-pixel lines: three lines at most; the newest text goes.
    CTextEdit boxed(&m_clipboard, m_font.get());
    boxed.SetLimits(80, 32);
    boxed.SetFreeHeight(false);
    boxed.SetText("a\nb\nc\nd\ne");
    EXPECT_EQ(boxed.GetRawText(), "a\nb\nc");
    boxed.SetMaxLines(2);
    boxed.SetText("a\nb\nc");
    EXPECT_EQ(boxed.GetRawText(), "a\nb");
    boxed.SetMaxLines(0);
    boxed.SetText("abc");
    EXPECT_EQ(boxed.GetRawText(), "");
}

TEST_F(TextEditTest, CaretPixelsFollowTheTextAndTheLine) {
    m_edit.SetText("abc\nde");
    EXPECT_EQ(m_edit.GetCaretPixelPosition(), (2u * 8 + 3) | (16u << 16));
    m_edit.SetCaret(Caret(1, 0));
    EXPECT_EQ(m_edit.GetCaretPixelPosition(), 8u + 3);
    // The same caret over a changed text is measured again.
    m_edit.SetCaret(Caret(3, 0));
    EXPECT_EQ(m_edit.GetCaretPixelPosition(), 3u * 8 + 3);
    m_edit.SetCaret(Caret(0, 0));
    m_edit.DeleteForward();
    m_edit.SetCaret(Caret(3, 0));
    EXPECT_EQ(m_edit.GetCaretPixelPosition(), 2u * 8 + 3);
    // Measured on a masked line of wider characters.
    m_edit.SetCaret(Caret(2, 1));
    EXPECT_EQ(m_edit.GetCaretPixelPositionIn("**"), (2u * 8 + 3) | (16u << 16));
    m_edit.SetFreeHeight(false);
    EXPECT_EQ(m_edit.GetCaretPixelPosition() >> 16, 0u);
}

TEST_F(TextEditTest, FirstAndLastLines) {
    m_edit.SetText("a\nb\nc");
    EXPECT_EQ(m_edit.GetFirstLines(2), "a\nb\n...");
    EXPECT_EQ(m_edit.GetFirstLines(3), "a\nb\nc");
    EXPECT_EQ(m_edit.GetLastLines(2), "b\nc");
    EXPECT_EQ(m_edit.GetLineRange(1, 2), "b\n");
    EXPECT_EQ(m_edit.GetLineText(1), "b");
    EXPECT_EQ(m_edit.GetLineCount(), 3);
}

}  // namespace
