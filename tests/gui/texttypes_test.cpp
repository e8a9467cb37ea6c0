// Tests of the text definitions read from ".gui" text: instantTextBoxType, textBoxType and
// editBoxType, their keys, defaults and bad input, and the windows that build them.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gfxtypes/textblock.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/token.h"
#include "tests/gui/windowtestkit.h"

namespace {

using windowtest::WindowTest;

// Looks for a part of a line, so a test can name the message and leave out what stands around it.
bool Logged(const std::vector<SLogLine>& lines, const std::string& part) {
    for (const SLogLine& line : lines) {
        if (line.m_text.find(part) != std::string::npos) return true;
    }
    return false;
}

class TextTypeTest : public WindowTest {
protected:
    template <class Type>
    Type* Get(const std::string& name, int kind) {
        // The cast is unchecked: the kind passed in must be the token that belongs to Type, or the
        // pointer is wrong. A name that is not found stays null through the cast, so tests can
        // check for it.
        return static_cast<Type*>(m_gui->GetTypeRegistry().Find(name, kind));
    }
};

// Formats are read back as numbers: 0 is left, 1 right and 2 centre. Keys left out of a definition
// give 0 or the upper left corner, and so do words the type does not know.
TEST_F(TextTypeTest, InstantTextBoxKeysDefaultsAndFormatWords) {
    ReadGui(R"(guiTypes = {
        instantTextBoxType = { name = "plain" }
        instantTextBoxType = { name = "full" font = "f" text = "NO_SUCH_KEY" maxWidth = 120 maxHeight = 30
            position = { x = 4 y = -6 } borderSize = { x = 2 y = 3 } fixedsize = yes allwaystransparent = yes
            orientation = "LOWER_RIGHT" format = right textureFile = "ignored.dds" }
        instantTextBoxType = { name = "center" format = center }
        instantTextBoxType = { name = "centre" format = centre }
        instantTextBoxType = { name = "odd" format = middle orientation = "lower_right" }
    })");
    const auto* plain = Get<CInstantTextBoxType>("plain", TOKEN_INSTANT_TEXT_BOX_TYPE);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFormat(), 0);
    EXPECT_EQ(plain->GetOrientation(), GUI_UPPER_LEFT);
    EXPECT_EQ(plain->GetMaxWidth(), 0);
    const auto* full = Get<CInstantTextBoxType>("full", TOKEN_INSTANT_TEXT_BOX_TYPE);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetFont(), "f");
    // A key the tables lack stays itself.
    EXPECT_EQ(full->GetText(), "NO_SUCH_KEY");
    EXPECT_EQ(full->GetMaxWidth(), 120);
    EXPECT_EQ(full->GetMaxHeight(), 30);
    EXPECT_EQ(full->GetX(), 4);
    EXPECT_EQ(full->GetY(), -6);
    EXPECT_EQ(full->GetBorderY(), 3);
    EXPECT_TRUE(full->IsFixedSize());
    // The key is spelled with a double "l" in the text, and that is the spelling the reader has to
    // accept.
    EXPECT_TRUE(full->IsAlwaysTransparent());
    EXPECT_EQ(full->GetOrientation(), GUI_LOWER_RIGHT);
    EXPECT_EQ(full->GetFormat(), 1);
    // This type takes both spellings of the word, unlike the text box, which takes just one of
    // them.
    EXPECT_EQ(Get<CInstantTextBoxType>("center", TOKEN_INSTANT_TEXT_BOX_TYPE)->GetFormat(), 2);
    EXPECT_EQ(Get<CInstantTextBoxType>("centre", TOKEN_INSTANT_TEXT_BOX_TYPE)->GetFormat(), 2);
    const auto* odd = Get<CInstantTextBoxType>("odd", TOKEN_INSTANT_TEXT_BOX_TYPE);
    EXPECT_EQ(odd->GetFormat(), 0);
    // Orientation words must match in case: "lower_right" is not "LOWER_RIGHT", so the default
    // stays.
    EXPECT_EQ(odd->GetOrientation(), GUI_UPPER_LEFT);
    // The key textureFile is accepted without a message, although nothing here reads it back.
    EXPECT_FALSE(Logged(m_lines, "textureFile"));
    // The graphics has no font "f": logged with the type's file and line.
    EXPECT_TRUE(Logged(m_lines, "Unknown font \"f\" in GUI type \"full\""));
    // Neither the unknown words nor the missing font cost a definition: all five types are kept.
    EXPECT_FALSE(Logged(m_lines, "Skipped GUI type"));
}

TEST_F(TextTypeTest, TextBoxFormatTextBlocksAndBadInput) {
    ReadGui(R"(guiTypes = {
        textBoxType = { name = "box" maxWidth = 200 maxHeight = 70000 format = center
            textblock = { text = "first" }
            textblock = { text = "broken" size = { x = } }
            textblock = { text = "second" }
            position = { x = 99999 y = 1 }
        }
        textBoxType = { name = "centred" format = centre }
    })");
    const auto* box = Get<CTextBoxType>("box", TOKEN_TEXT_BOX_TYPE);
    ASSERT_NE(box, nullptr);
    // The text box knows only `centre`; a word it does not know leaves it left-aligned.
    EXPECT_EQ(box->GetFormat(), 0);
    EXPECT_EQ(Get<CTextBoxType>("centred", TOKEN_TEXT_BOX_TYPE)->GetFormat(), 2);
    // The block with the broken size is dropped whole, and reading goes on behind it: the next
    // block is kept and the order of the text stays.
    ASSERT_EQ(box->GetTextBlocks().size(), 2u);
    EXPECT_EQ(box->GetTextBlocks()[0]->m_text, "first");
    EXPECT_EQ(box->GetTextBlocks()[1]->m_text, "second");
    EXPECT_TRUE(Logged(m_lines, "Error reading textblock in file"));
    EXPECT_TRUE(Logged(m_lines, "near line: 4"));
    // A position beyond 16 bits is logged and left as it was.
    EXPECT_EQ(box->GetX(), 0);
    EXPECT_TRUE(Logged(m_lines, "beyond 16 bits"));
    // Bad entries later in the same definition do not undo what was read before them.
    EXPECT_EQ(box->GetMaxWidth(), 200);
}

// Values that do not fit are treated in two ways in these tests: a position is refused and keeps
// its old value, while a maximum width is held at the largest its field can store.
TEST_F(TextTypeTest, EditBoxKeysAndAMaximumBeyondItsField) {
    ReadGui(R"(guiTypes = {
        editBoxType = { name = "edit" size = { x = 120 y = 24 } borderSize = { x = 4 y = 2 } font = "f"
            text = "START" orientation = "CENTER" }
        instantTextBoxType = { name = "wide" maxWidth = 70000 }
    })");
    const auto* edit = Get<CEditBoxType>("edit", TOKEN_EDIT_BOX_TYPE);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWidth(), 120);
    EXPECT_EQ(edit->GetHeight(), 24);
    EXPECT_EQ(edit->GetBorderX(), 4);
    // As with the other text types, a text that is no known key is kept as it was written.
    EXPECT_EQ(edit->GetText(), "START");
    EXPECT_EQ(edit->GetOrientation(), GUI_CENTER);
    // An unsigned 16-bit field never wraps: the value is logged and held at its largest.
    EXPECT_EQ(Get<CInstantTextBoxType>("wide", TOKEN_INSTANT_TEXT_BOX_TYPE)->GetMaxWidth(), 65535);
}

// The window makes its children from the definitions nested in its own, so one CreateTopWindow()
// call is enough. Each typed getter looks for a name within its kind, and case does not count.
TEST_F(TextTypeTest, WindowsBuildTheirTextChildrenAndFindThemInAnyCase) {
    ReadGui(R"(guiTypes = { windowType = { name = "win" size = { x = 200 y = 100 }
        instantTextBoxType = { name = "Label" text = "HELLO" maxWidth = 80 }
        textBoxType = { name = "Body" text = "BODY" maxWidth = 180 }
        editBoxType = { name = "Input" size = { x = 100 y = 20 } text = "typed" }
    } })");
    CFixedWindow* window = m_gui->CreateTopWindow("win");
    ASSERT_NE(window, nullptr);
    CInstantTextBox* label = window->GetInstantTextBox("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetCurrentText(), "HELLO");
    ASSERT_NE(window->GetTextBox("BODY"), nullptr);
    EXPECT_EQ(window->GetTextBox("body")->GetText(), "BODY");
    ASSERT_NE(window->GetEditBox("input"), nullptr);
    EXPECT_EQ(window->GetEditBox("input")->GetText(), "typed");
    // Another kind of the same name is not it.
    EXPECT_EQ(window->GetEditBox("label"), nullptr);
    // FindChild() is not bound to a kind, and it gives the very object the typed getter gives, not
    // a second one.
    EXPECT_EQ(window->FindChild("Body"), window->GetTextBox("body"));
    window->Show();
    // Showing and hiding the window reaches its children; none of them is shown or hidden by
    // itself here.
    EXPECT_TRUE(label->IsShown());
    EXPECT_TRUE(window->GetEditBox("input")->IsShown());
    window->Hide();
    EXPECT_FALSE(window->GetTextBox("body")->IsShown());
    window->CloseAll();
    // CloseAll() marks the children and does not destroy them at once. No frame runs in between,
    // so the pointer taken earlier can still be read here.
    EXPECT_TRUE(label->IsMarkedForDeletion());
    EXPECT_FALSE(Logged(m_lines, "Skipped GUI type"));
}

// Each Create function looks among the definitions of its own kind. "edit" exists, but as an edit
// box, so asking for a text box of that name gives null, the same as a name nobody defined.
TEST_F(TextTypeTest, TheGuiMakesTextElementsOfTheirKindOnly) {
    ReadGui(R"(guiTypes = {
        instantTextBoxType = { name = "instant" text = "A" }
        textBoxType = { name = "box" text = "B" }
        editBoxType = { name = "edit" text = "C" }
    })");
    ASSERT_NE(m_gui->CreateInstantTextBox("instant"), nullptr);
    ASSERT_NE(m_gui->CreateTextBox("box"), nullptr);
    ASSERT_NE(m_gui->CreateEditBox("edit"), nullptr);
    EXPECT_EQ(m_gui->CreateTextBox("edit"), nullptr);
    EXPECT_EQ(m_gui->CreateEditBox("missing"), nullptr);
    // A failed request is also logged with the kind and the name asked for, so a caller that gets
    // null leaves a trace.
    EXPECT_TRUE(Logged(m_lines, "No edit box type of that name: missing"));
}

}  // namespace
