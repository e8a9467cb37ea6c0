// Tests of the window button and the sprite button: clicks, shortcuts and sounds, the delayed tooltip
// on the test clock, the visual each combination of sprite, text and font makes, and anchoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/spritebutton.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Checks window buttons and sprite buttons through simulated mouse moves, key presses and frames.
// MakeButton shows a window with one button and attaches a recording callback, so a test can read
// the journal, the sounds and the button's frame after each input. TakeJournal returns the entries
// so far and empties the journal, which is why its result is sometimes dropped just before the
// part under test. Tooltip tests set the clock by hand and then run a frame, since the tooltip is
// updated by frames.
class ButtonTest : public WindowTest {
protected:
    // A shown window at (0, 0) whose one button "b" lies at (20, 20), 16 x 16, with the extra keys; the
    // text box type "tip_box" can show its tooltips.
    CWindowButton* MakeButton(const std::string& keys) {
        // The extra keys are placed inside the button's own block, after its sprite and position.
        ReadGui(
            "guitypes = { textBoxType = { name = \"tip_box\" } windowType = { name = \"w\" size = { x = 200 "
            "y = 100 }"
            " guiButtonType = { name = \"b\" spriteType = \"GFX_button\" position = { x = 20 y = 20 } " +
            keys + " } } }");
        CFixedWindow* window = m_gui->CreateTopWindow("w");
        window->Show();
        CWindowButton* button = window->GetButton("b");
        button->AddCallback(&m_callback);
        return button;
    }

    CRecordingCallback m_callback{&m_journal};
};

TEST_F(ButtonTest, ClickAndShortcutReachTheCallbacksAndPlayTheClickSound) {
    CWindowButton* button = MakeButton("shortcut = \"o\" clicksound = \"snap\"");
    MoveTo(25, 25);
    EXPECT_EQ(button->GetState(), CClickableElement::STATE_OVER);
    EXPECT_EQ(button->GetFrame(), 3);
    // Drops what entering the button recorded, so the next journal holds the click alone.
    TakeJournal();
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(button->GetFrame(), 2);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    const CJournal clicked = TakeJournal();
    // Searches for the entry because press and release may record others too; the sound list, in
    // contrast, must match exactly.
    EXPECT_NE(std::find(clicked.begin(), clicked.end(), "click"), clicked.end());
    EXPECT_EQ(m_sounds, CJournal({"sound snap"}));

    const CKeyInput key = m_gui->KeyFromName("o");
    ASSERT_FALSE(key.IsEmpty());
    // Moved off the button first, so the shortcut is shown to work without hovering; the entries
    // made by leaving are then dropped.
    MoveTo(300, 300);
    TakeJournal();
    Key(key);
    EXPECT_EQ(TakeJournal(), CJournal({"release", "click"}));
    m_gui->SetShortcutsEnabled(false);
    Key(key);
    EXPECT_EQ(TakeJournal(), CJournal());
}

TEST_F(ButtonTest, EnteringTheButtonSendsOneHoverNotification) {
    MakeButton("oversound = \"hum\"");
    MoveTo(25, 25);
    // Still inside the button, which covers 20 to 36 on both axes, so neither a second "change"
    // nor a second sound may follow.
    MoveTo(26, 26);
    const CJournal seen = TakeJournal();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "change"), 1);
    EXPECT_EQ(m_sounds, CJournal({"sound hum"}));
}

TEST_F(ButtonTest, ClickSoundFallsBackToTheGuiDefault) {
    struct SCase {
        const char* keys;
        const char* guiDefault;
        CJournal played;
    };
    // The button's own sound wins over the GUI's default, and with neither set nothing is played.
    const SCase cases[] = {
        {"clicksound = \"own\"", "click", {"sound own"}},
        {"", "click", {"sound click"}},
        {"", "", {}},
    };
    for (const SCase& c : cases) {
        NewGui();
        m_gui->SetDefaultClickSound(c.guiDefault);
        m_sounds.clear();
        CWindowButton* button = MakeButton(c.keys);
        // Called directly, without mouse input, so hovering and pressing add nothing to the list.
        button->OnActivated();
        EXPECT_EQ(m_sounds, c.played) << c.keys;
    }
}

TEST_F(ButtonTest, TooltipShowsAfterHalfASecondAndTheDelayedTextFromTwoSeconds) {
    CWindowButton* button =
        MakeButton("tooltip = \"tip_box\" tooltipText = \"TIP\" delayedTooltipText = \"LATER\"");
    CTextBox* box = button->GetTooltip().GetBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsShown());
    // 30 right of and 10 below the button's 20, 20.
    EXPECT_EQ(box->GetPosition(), PackGuiPoint(50, 30));
    // The rest starts in the first frame the button is hovered.
    MoveTo(25, 25);
    const double start = testclock::g_now;
    struct SStep {
        double rest;
        bool shown;
        const char* text;
    };
    // The steps sit on the limits: at exactly 0.5 the box is still hidden, while at exactly 2.0
    // the text has already changed.
    const SStep steps[] = {
        {0.5, false, ""},     {0.75, true, "TIP"},  {1.99, true, "TIP"},
        {2.0, true, "LATER"}, {3.0, true, "LATER"},
    };
    for (const SStep& step : steps) {
        testclock::g_now = start + step.rest;
        Frame();
        EXPECT_EQ(box->IsShown(), step.shown) << step.rest;
        // The text counts only while the box is shown; the empty string of the first step is never
        // compared.
        if (step.shown) {
            EXPECT_EQ(box->GetText(), step.text) << step.rest;
        }
    }
    // Leaving hides the box and stops the clock; the next rest starts from zero.
    MoveTo(300, 300);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(button->GetTooltip().GetClock()->GetTime(), 0.0);
    MoveTo(25, 25);
    // Had the clock gone on from the earlier rest of 3 seconds, the delayed text would appear here
    // instead of the first one.
    testclock::g_now += 1.0;
    Frame();
    EXPECT_EQ(box->GetText(), "TIP");
    // The box closes with its button.
    button->Close();
    // Closing only marks the box, so the pointer can still be read here.
    EXPECT_TRUE(box->IsMarkedForDeletion());
}

TEST_F(ButtonTest, NoTooltipBoxForNotooltip) {
    // Both the word NOTOOLTIP and a missing tooltip key leave the button without a box, even
    // though a text is given.
    for (const char* keys : {"tooltip = \"NOTOOLTIP\" tooltipText = \"TIP\"", "tooltipText = \"TIP\""}) {
        NewGui();
        CWindowButton* button = MakeButton(keys);
        EXPECT_EQ(button->GetTooltip().GetBox(), nullptr) << keys;
        MoveTo(25, 25);
        testclock::g_now += 1.0;
        Frame();
        // Hovering past the delay must also work without a box, and the button still shows its
        // hover frame.
        EXPECT_EQ(button->GetFrame(), 3);
    }
}

TEST_F(ButtonTest, SpriteTextAndFontDecideTheVisual) {
    struct SCase {
        const char* keys;
        bool visual;
        const char* text;
    };
    // The visual gets the text only if a font is given. A sprite without a font draws no text, and
    // a text with neither sprite nor font makes no visual.
    const SCase cases[] = {
        {"spriteType = \"GFX_button\" buttonText = \"HELLO\" buttonFont = \"vic_18\"", true, "HELLO"},
        // A text in a font without a sprite is a text sprite of its own.
        {"buttonText = \"HELLO\" buttonFont = \"vic_18\"", true, "HELLO"},
        {"spriteType = \"GFX_button\" buttonText = \"HELLO\"", true, ""},
        {"buttonText = \"HELLO\"", false, ""},
        {"", false, ""},
    };
    int index = 0;
    for (const SCase& c : cases) {
        // All cases share one GUI, so each type needs its own name, "case0" to "case4".
        const std::string name = "case" + std::to_string(index++);
        ReadGui("guitypes = { guiButtonType = { name = \"" + name + "\" " + c.keys + " } }");
        CWindowButton* button = m_gui->CreateButtonVariant(name);
        ASSERT_NE(button, nullptr) << c.keys;
        EXPECT_EQ(button->GetVisual() != nullptr, c.visual) << c.keys;
        if (button->GetVisual()) {
            EXPECT_EQ(button->GetVisual()->GetText(), c.text) << c.keys;
        }
        // The button keeps its text even when no visual shows it; only the row with empty keys has
        // none.
        EXPECT_EQ(button->GetButtonText(), *c.keys ? "HELLO" : "") << c.keys;
    }
}

TEST_F(ButtonTest, AnchoredButtonIsDrawnFromItsCorner) {
    ReadGui(R"(guitypes = { guiButtonType = { name = "corner" spriteType = "GFX_button"
        orientation = "LOWER_RIGHT" position = { x = -40 y = -20 } } })");
    auto* type = dynamic_cast<CButtonType*>(m_gui->GetType("corner"));
    ASSERT_NE(type, nullptr);
    // Built on the stack with the parent's size passed in, 1024 by 768. The visual is drawn at
    // 1024 - 40 = 984 and 768 - 20 = 748, while GetPosition keeps the offsets from the type.
    CWindowButton button(type, m_graphics.get(), m_gui.get(), nullptr, 1024, 768);
    EXPECT_EQ(button.GetPosition(), PackGuiPoint(-40, -20));
    EXPECT_EQ(button.GetVisual()->GetX(), 984.0f);
    EXPECT_EQ(button.GetVisual()->GetY(), 748.0f);
}

TEST_F(ButtonTest, SpriteButtonFrameFollowsThePressState) {
    ReadGui(
        R"(guitypes = { textBoxType = { name = "box" } guiButtonType = { name = "plain" spriteType = "GFX_button"
        position = { x = 40 y = 40 } tooltip = "box" tooltipText = "PLAIN" } })");
    CSpriteButton* button = m_gui->CreateSpriteButton("plain");
    ASSERT_NE(button, nullptr);
    button->Show();
    EXPECT_EQ(button->GetFrame(), 1);
    MoveTo(45, 45);
    EXPECT_EQ(button->GetFrame(), 3);
    testclock::g_now += 1.0;
    Frame();
    EXPECT_TRUE(button->GetTooltip().GetBox()->IsShown());
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(button->GetFrame(), 2);
    // Pressing hides the tooltip although the mouse has not moved off the button.
    EXPECT_FALSE(button->GetTooltip().GetBox()->IsShown());
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    // The mouse must leave as well, since a released button that is still hovered would show frame
    // 3 and not 1.
    MoveTo(300, 300);
    EXPECT_EQ(button->GetFrame(), 1);
    button->Disable();
    EXPECT_EQ(button->GetFrame(), 4);
}

TEST_F(ButtonTest, TheSpriteAndTheLabelOfAButtonDrawWithTheTechniqueOfItsState) {
    // A real sprite and a real label sprite (their textures need not exist for the state to show).
    m_graphics->ReadGfx(*TextParser(R"(spriteTypes = {
        spriteType = { name = "GFX_real" textureFile = "none.dds" noOfFrames = 4 }
        textSpriteType = { name = "GFX_label" textureFile = "none.dds" noOfFrames = 4 } })"));
    // Read after the sprites, so that both names are known by the time the window builds its
    // buttons.
    ReadGui(R"(guitypes = { windowType = { name = "w" size = { x = 200 y = 100 }
        guiButtonType = { name = "sprite" spriteType = "GFX_real" position = { x = 20 y = 20 } }
        guiButtonType = { name = "label" spriteType = "GFX_label" buttonText = "OK" buttonFont = "none"
                          position = { x = 60 y = 20 } } } })");
    CFixedWindow* window = m_gui->CreateTopWindow("w");
    ASSERT_NE(window, nullptr);
    window->Show();
    for (const char* name : {"sprite", "label"}) {
        CWindowButton* button = window->GetButton(name);
        ASSERT_NE(button->GetVisual(), nullptr) << name;
        // A frame is run before each check, as drawing is what hands the state's technique to the
        // visual.
        Frame();
        EXPECT_EQ(button->GetVisual()->GetLabel2(), "up") << name;
        button->Disable();
        Frame();
        EXPECT_EQ(button->GetVisual()->GetLabel2(), "disable") << name;
        button->Enable();
        Frame();
        EXPECT_EQ(button->GetVisual()->GetLabel2(), "up") << name;
    }
}

}  // namespace
}  // namespace windowtest
