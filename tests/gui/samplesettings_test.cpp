// The sample settings window end to end on the null device: the sample fonts and sprites read and
// loaded, the window built with its labels, description and two edit boxes, a name typed, part of it
// selected, copied and pasted into the masked password box.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/textbox.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

class SampleSettingsTest : public SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        OpenSample("sample_settings.gui", "sample_settings");
    }
    void Type(const std::string& text) {
        for (char c : text) Key(CKeyInput(static_cast<uint8_t>(c), CKeyInput::MESSAGE_CHARACTER));
    }
};

TEST_F(SampleSettingsTest, TypeSelectCopyAndPasteIntoTheMaskedBox) {
    for (const SLogLine& line : m_lines) EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos);
    for (const char* label : {"Settings_Title", "Name_Label", "Password_Label"}) {
        ASSERT_NE(m_window->GetInstantTextBox(label), nullptr) << label;
        EXPECT_TRUE(m_window->GetInstantTextBox(label)->IsShown()) << label;
    }
    CTextBox* description = m_window->GetTextBox("Settings_Description");
    ASSERT_NE(description, nullptr);
    EXPECT_FALSE(description->GetText().empty());

    CEditBox* name = m_window->GetEditBox("Name_Box");
    CEditBox* password = m_window->GetEditBox("Password_Box");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(password, nullptr);
    password->SetMask("*");

    name->SetText("");
    m_gui->SetFocus(name);
    Type("Taira no Kiyomori");
    EXPECT_EQ(name->GetText(), "Taira no Kiyomori");
    // The last word selected and copied to the GUI's clipboard.
    for (int i = 0; i < 8; ++i) name->GetTextEdit().SelectLeft();
    EXPECT_EQ(name->GetTextEdit().GetSelectedText(), "Kiyomori");
    name->GetTextEdit().Copy();
    EXPECT_EQ(m_gui->GetClipboard(), "Kiyomori");

    m_gui->SetFocus(password);
    Type("x");
    password->GetTextEdit().Paste();
    password->UpdateDisplayText();
    EXPECT_EQ(password->GetText(), "xKiyomori");
    EXPECT_EQ(password->GetShownText(), "*********");
    // Typing into the password box left the name alone.
    EXPECT_EQ(name->GetText(), "Taira no Kiyomori");
}

TEST_F(SampleSettingsTest, AClickOnAnEditBoxTakesTheFocusAndShowsItsCaret) {
    CEditBox* password = m_window->GetEditBox("Password_Box");
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->IsCaretShown());
    // The box at (120, 140) of the window at (200, 120), 184 x 24.
    MoveTo(200 + 120 + 20, 120 + 140 + 10);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_gui->GetFocus(), password);
    EXPECT_TRUE(password->IsFocused());
    EXPECT_TRUE(password->IsCaretShown());
    Key(CKeyInput('k', CKeyInput::MESSAGE_CHARACTER));
    EXPECT_EQ(password->GetText(), "k");
}

}  // namespace
}  // namespace windowtest
