// Tests of the edit box through the GUI's frame: focus, typing, the keys it takes and refuses, the
// length limit, the mask, the caret's blink on the test clock and the one shown line; and of instant
// text boxes and text boxes in windows. The font is the fixed-width test font (8 pixels a character).
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/platform/window.h"
#include "tests/gui/windowtestkit.h"
#include "tests/support/fixedwidthfont.h"

namespace {

constexpr int32_t CHAR = CKeyInput::MESSAGE_CHARACTER;
constexpr int32_t DOWN = CKeyInput::MESSAGE_KEY_DOWN;

class EditBoxTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_graphics->GetGfxTypes().GetBitmapFonts().Register(fixedwidthfont::Make("fixed"));
        m_graphics->GetGfxTypes().GetBitmapFonts().Register(fixedwidthfont::Make("markup", true));
    }
    void TearDown() override {
        platform::SetHeadlessKeyDown(platform::VK_SHIFT, false);
        WindowTest::TearDown();
    }
    // A shown window at (10, 20) with an edit box at (30, 40), 120 x 24 with a 4-pixel border, in the
    // font, focused.
    CEditBox* MakeBox(const std::string& font = "fixed", const std::string& extra = "") {
        ReadGui(
            R"(guiTypes = { windowType = { name = "win" position = { x = 10 y = 20 } size = { x = 300 y = 200 }
            editBoxType = { name = "edit" position = { x = 30 y = 40 } size = { x = 120 y = 24 }
                borderSize = { x = 4 y = 4 } font = ")" +
            font + "\" " + extra + R"( }
            instantTextBoxType = { name = "label" font = "fixed" text = "LABEL" maxWidth = 100 maxHeight = 20 }
            textBoxType = { name = "body" font = "fixed" maxWidth = 100 maxHeight = 40 }
        } })");
        m_window = m_gui->CreateTopWindow("win");
        m_window->Show();
        CEditBox* box = m_window->GetEditBox("edit");
        m_gui->SetFocus(box);
        return box;
    }
    void Type(const std::string& text) {
        for (char c : text) Key(CKeyInput(static_cast<uint8_t>(c), CHAR));
    }
    // Offers the key record to the box directly; whether it took it.
    bool Offer(CEditBox* box, const CKeyInput& key) {
        CInputEvent event(key);
        box->HandleInput(event, &m_mouse);
        return event.IsConsumed();
    }

    CFixedWindow* m_window = nullptr;
};

TEST_F(EditBoxTest, TypingThroughTheFrameEditsTheFocusedBox) {
    CEditBox* box = MakeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsFocused());
    Type("Kiyomori");
    EXPECT_EQ(box->GetText(), "Kiyomori");
    EXPECT_EQ(box->GetShownText(), "Kiyomori");
    Key(CKeyInput(37, DOWN));
    Key(CKeyInput(37, DOWN));
    Type("\b");
    EXPECT_EQ(box->GetText(), "Kiyomri");
    Key(CKeyInput(36, DOWN));
    Key(CKeyInput(46, DOWN));
    EXPECT_EQ(box->GetText(), "iyomri");
    Key(CKeyInput(35, DOWN));
    Type("!");
    EXPECT_EQ(box->GetText(), "iyomri!");
    // A box without the focus takes nothing.
    m_gui->SetFocus(nullptr);
    Type("x");
    EXPECT_EQ(box->GetText(), "iyomri!");
}

TEST_F(EditBoxTest, KeysItRefusesStayUnconsumed) {
    CEditBox* plain = MakeBox();
    plain->AddRefusedCharacter('`');
    struct SCase {
        CKeyInput key;
        bool shift;
        bool taken;
    };
    const SCase cases[] = {
        {CKeyInput('a', CHAR), false, true},
        {CKeyInput('"', CHAR), false, true},  // a plain font reads no markup
        {CKeyInput(9, CHAR), false, false},   // Tab
        {CKeyInput('`', CHAR), false, false},
        {CKeyInput(37, DOWN), true, false},  // Shift+Left
        {CKeyInput(38, DOWN), false, false},
        {CKeyInput(40, DOWN), false, false},
        {CKeyInput(46, DOWN), false, true},  // at the end: nothing to delete
        {CKeyInput(37, DOWN), false, true},
    };
    for (const SCase& c : cases) {
        platform::SetHeadlessKeyDown(platform::VK_SHIFT, c.shift);
        EXPECT_EQ(Offer(plain, c.key), c.taken) << c.key.GetKey();
    }
    platform::SetHeadlessKeyDown(platform::VK_SHIFT, false);
    EXPECT_EQ(plain->GetText(), "a\"");
    // A font that reads markup refuses the characters it would take as codes.
    NewGui();
    CEditBox* markup = MakeBox("markup");
    for (char c : std::string("\"@{}")) EXPECT_FALSE(Offer(markup, CKeyInput(c, CHAR))) << c;
    for (int code : {167, 164, 163}) EXPECT_FALSE(Offer(markup, CKeyInput(code, CHAR))) << code;
    EXPECT_TRUE(Offer(markup, CKeyInput('b', CHAR)));
    EXPECT_EQ(markup->GetText(), "b");
}

TEST_F(EditBoxTest, NoKeySequenceOverfillsIt) {
    CEditBox* box = MakeBox("fixed", "size = { x = 4000 y = 24 }");
    for (int i = 0; i < 300; ++i) Offer(box, CKeyInput('a' + i % 26, CHAR));
    EXPECT_EQ(box->GetText().size(), static_cast<size_t>(CEditBox::MAX_LENGTH));
    // The clipboard cannot push it over either.
    m_gui->GetClipboardText() = std::string(100, 'z');
    box->GetTextEdit().Paste();
    EXPECT_EQ(box->GetText().size(), static_cast<size_t>(CEditBox::MAX_LENGTH));
}

TEST_F(EditBoxTest, AMaskedBoxShowsTheMaskAndPutsTheCaretAfterIt) {
    CEditBox* box = MakeBox();
    box->SetMask("*");
    Type("abc");
    EXPECT_EQ(box->GetText(), "abc");
    EXPECT_EQ(box->GetShownText(), "***");
    // Box at (30, 40), border 4, three 8-pixel stars and 3 pixels after them; relative to the window.
    EXPECT_EQ(box->GetCaretPosition(), PackGuiPoint(30 + 4 + 3 * 8 + 3, 40 + 4));
    box->SetMask("#+");
    EXPECT_EQ(box->GetShownText(), "#+#+#+");
    Frame();
    EXPECT_EQ(GuiPointX(box->GetCaretPosition()), 30 + 4 + 6 * 8 + 3);
}

TEST_F(EditBoxTest, TheCaretHidesAfterTypingAndBlinksEveryHalfSecond) {
    CEditBox* box = MakeBox();
    Frame();
    EXPECT_TRUE(box->IsCaretShown());
    Type("a");
    EXPECT_FALSE(box->IsCaretShown());
    const double start = testclock::g_now;
    struct SStep {
        double at;
        bool shown;
    };
    // 0.75: phase 1 (stays hidden); 1.0: the clock restarts; then phase 0 again shows it; 1.6: phase 1
    // hides it.
    const SStep steps[] = {{0.2, false}, {0.75, false}, {1.0, false}, {1.1, true}, {1.6, false}};
    for (const SStep& step : steps) {
        testclock::g_now = start + step.at;
        Frame();
        EXPECT_EQ(box->IsCaretShown(), step.shown) << step.at;
    }
    m_gui->SetFocus(nullptr);
    EXPECT_FALSE(box->IsCaretShown());
}

TEST_F(EditBoxTest, AWrappedTextShowsOnlyTheCaretLine) {
    // 120 - 2 x 4 = 112 pixels wide: lines "first words", "then more", "words". Inside 16 pixels high
    // (one 16-pixel line below the first) the box keeps two lines: the newest characters go until the
    // rest fits ("then more wor" is 104 pixels, the width less the margin).
    CEditBox* low = MakeBox();
    low->SetText("first words then more words");
    EXPECT_EQ(low->GetText(), "first words then more wor");
    NewGui();
    CEditBox* box = MakeBox("fixed", "size = { x = 120 y = 64 }");
    box->SetText("first words then more words");
    EXPECT_EQ(box->GetText(), "first words then more words");
    EXPECT_EQ(box->GetShownText(), "words");
    Key(CKeyInput(36, DOWN));
    EXPECT_EQ(box->GetShownText(), "words");
    // Left at a line's start goes to the end of the line above, which is shown instead.
    Key(CKeyInput(37, DOWN));
    EXPECT_EQ(box->GetShownText(), "then more\n");
}

TEST_F(EditBoxTest, InstantAndPlainTextBoxesInAWindow) {
    MakeBox();
    CInstantTextBox* label = m_window->GetInstantTextBox("label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsShown());
    label->SetText("Minamoto");
    EXPECT_EQ(label->GetCurrentText(), "Minamoto");
    // GetText answers the text shown, as every element's GetText does.
    EXPECT_EQ(label->GetText(), "Minamoto");
    EXPECT_EQ(label->GetSprite()->GetShownText(), "Minamoto");
    // The visual sits at the window's corner plus its own position; right-aligned boxes answer their
    // right edge.
    Frame();
    EXPECT_EQ(label->GetVisualPosition(), PackGuiPoint(10, 20));
    label->SetFormat(1);
    EXPECT_EQ(label->GetVisualPosition(), PackGuiPoint(110, 20));
    // Locked, it stays hidden when its window shows.
    label->HideForever();
    m_window->Show();
    EXPECT_FALSE(label->IsShown());
    label->ClearHideForever();
    m_window->Show();
    EXPECT_TRUE(label->IsShown());
    // The instant text box never takes input.
    CInputEvent key(CKeyInput('a', CHAR));
    label->HandleInput(key, &m_mouse);
    EXPECT_FALSE(key.IsConsumed());

    CTextBox* body = m_window->GetTextBox("body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->SetText("A text"));
    EXPECT_FALSE(body->SetText("A text"));
    EXPECT_EQ(body->GetLayoutCount(), 1);
}

}  // namespace
