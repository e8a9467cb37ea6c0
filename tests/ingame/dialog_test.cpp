// Dialogs on a GUI of the null back end: the window of a dialog type with its shields, the agree and
// decline buttons, the popup list that deletes finished dialogs, and the quit, resign and save-overwrite
// questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/keywords.h"
#include "source/ingame/dialog.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/gameidler.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/dialoggui.h"
#include "tests/ingame/idlerhoststub.h"

namespace windowtest {
namespace {

// Stands in for the program around the idler and records requests instead of carrying them out:
// quit codes, departures to the front end and the paths of saves. A test fills "existing" to
// decide which files are there. Paths are compared exactly, so an entry needs the folder and
// extension that the idler puts on a name. The GUI is borrowed from the fixture, and every save
// reports success.
class CDialogHost : public CStubIdlerHost {
public:
    void LeaveToFrontEnd(bool) override { ++leftToFrontEnd; }
    void Quit(int32_t code) override { quitCodes.push_back(code); }
    CGui* GetGui() const override { return gui; }
    bool WriteGameSave(const std::string& path, std::string&) override {
        written.push_back(path);
        return true;
    }
    bool FileExists(const std::string& path) const override {
        for (const std::string& name : existing)
            if (name == path) return true;
        return false;
    }

    CGui* gui = nullptr;
    int leftToFrontEnd = 0;
    std::vector<int32_t> quitCodes;
    std::vector<std::string> written;
    std::vector<std::string> existing;
};

// A question that stays open while its subject lasts.
class CSubjectDialog : public CDialog {
public:
    // The flag is borrowed and read again at each IsValid call, so it must outlive the dialog.
    CSubjectDialog(CGameIdler& idler, bool* subject) : CDialog(idler, "ask"), m_subject(subject) {}
    bool IsValid() override { return *m_subject; }
    void OnAgree() override {
        ++agreed;
        // The base class does the closing; without this call the dialog would stay in the popup
        // list after its answer.
        CDialog::OnAgree();
    }
    void OnDecline() override {
        ++declined;
        CDialog::OnDecline();
    }
    int agreed = 0;
    int declined = 0;

private:
    bool* m_subject;
};

class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Dropped first because plain assignment would build the new GUI while the old one still
        // existed on the same graphics. The replacement is needed since it is the one that knows
        // "vx3dialogtype".
        m_gui.reset();
        m_gui = std::make_unique<CDialogGui>(m_graphics.get());
        // Registered before the script is read, because the shields there name this sprite.
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<CRectSpriteType>("GFX_shield", 8, 8));
        // Shared by three of the dialog types. The shortcuts "y" and "n" are the keys that the
        // tests press to agree and decline.
        const std::string buttons =
            "guiButtonType = { name = \"AgreeButton\" spriteType = \"GFX_button\" position = { x = 10 y = 60 "
            "}"
            " shortcut = \"y\" }"
            " guiButtonType = { name = \"DeclineButton\" spriteType = \"GFX_button\" position = { x = 60 y = "
            "60 }"
            " shortcut = \"n\" }"
            " instantTextBoxType = { name = \"Title\" position = { x = 20 y = 4 } maxWidth = 100 maxHeight = "
            "16 }"
            " instantTextBoxType = { name = \"Description\" position = { x = 4 y = 24 } maxWidth = 100 "
            "maxHeight = 30 }";
        // "ask" is the type with shields, "DefaultConfirm" has the 300 x 120 size used in the
        // centring check, and "plain" is an ordinary window type that a dialog must refuse.
        ReadGui(
            "guitypes = {"
            " vx3dialogtype = { name = \"ask\" size = { x = 200 y = 100 } background = \"ask_bg\""
            "   guiButtonType = { name = \"ask_bg\" spriteType = \"GFX_panel\" } " +
            buttons +
            "   shieldtype = { name = \"left_shield\" spriteType = \"GFX_shield\" position = { x = 2 y = 2 } "
            "}"
            "   shieldtype = { name = \"right_shield\" spriteType = \"GFX_shield\" position = { x = 180 y = "
            "2 } } }"
            " vx3dialogtype = { name = \"DefaultDialog\" size = { x = 200 y = 100 } " +
            buttons +
            " }"
            " vx3dialogtype = { name = \"DefaultConfirm\" size = { x = 300 y = 120 } " +
            buttons +
            " }"
            " vx3dialogtype = { name = \"DefaultInfoDialog\" size = { x = 200 y = 100 }"
            "   guiButtonType = { name = \"AgreeButton\" spriteType = \"GFX_button\" shortcut = \"y\" } }"
            " windowType = { name = \"plain\" size = { x = 50 y = 50 } } }");
        // Set before the idler exists, as its dialogs get their windows from the host's GUI.
        m_host.gui = m_gui.get();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
    }
    void TearDown() override {
        // The idler's remaining dialogs have windows in the GUI, so they go while it is still
        // there.
        m_idler.reset();
        WindowTest::TearDown();
    }
    // A key's press, as the GUI dispatches it in a frame, then the screen's poll of its popups.
    void Press(const std::string& keyName) {
        // Three steps: the key reaches the button, the poll deletes a dialog that was answered,
        // and the frame lets the GUI catch up with the window's removal.
        Key(m_gui->KeyFromName(keyName));
        m_idler->UpdatePopups();
        Frame();
    }

    // Host and clock are declared before the idler built on them, so they also outlive it.
    CDialogHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
};

TEST_F(DialogTest, ShieldsAreReadMadeAndFollowTheWindow) {
    const auto* type = dynamic_cast<CDialogType*>(m_gui->GetType("ask"));
    ASSERT_NE(type, nullptr);
    // The names come in the order of the script.
    EXPECT_EQ(type->GetShieldNames(), (std::vector<std::string>{"left_shield", "right_shield"}));
    auto* dialog = new CDialog(*m_idler, "ask");
    // From here on the popup list owns the dialog and deletes it once it is finished, so the test
    // never does.
    m_idler->AddPopup(dialog);
    CDialogWindow* window = dialog->GetWindow();
    ASSERT_NE(window, nullptr);
    CIcon* left = window->FindShield("left_shield");
    CIcon* right = window->FindShield("right_shield");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(window->FindShield("none"), nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(left->IsShown());
    // The shields are icons of their own beside the window's elements, so hiding and showing has
    // to be passed on to them.
    dialog->Hide();
    EXPECT_FALSE(left->IsShown());
    EXPECT_FALSE(right->IsShown());
    dialog->Show();
    EXPECT_TRUE(left->IsShown());
    EXPECT_TRUE(right->IsShown());
    dialog->SetTitle("Quit?");
    EXPECT_EQ(window->GetInstantTextBox("Title")->GetText(), "Quit?");
}

TEST_F(DialogTest, EitherButtonClosesAPlainDialogAtTheNextPoll) {
    for (const char* key : {"y", "n"}) {
        m_idler->AddPopup(new CDialog(*m_idler, "ask"));
        // A poll before any answer must leave the dialog open.
        m_idler->UpdatePopups();
        ASSERT_EQ(m_idler->GetPopupCount(), 1);
        CDialogWindow* window = m_idler->GetPopup(0)->GetWindow();
        CWindowButton* agree = window->GetButton("AgreeButton");
        ASSERT_NE(agree, nullptr);
        // Exactly one callback, so a single press gives a single answer.
        EXPECT_EQ(agree->GetCallbackCount(), 1);
        Press(key);
        EXPECT_EQ(m_idler->GetPopupCount(), 0) << key;
        // The window went with the dialog: its buttons are no longer live after the GUI's next frame.
        Frame();
        bool live = false;
        // The window may be gone by now, so the pointer is only compared with the live elements
        // and never followed.
        for (const auto& element : m_gui->GetLiveElements()) live = live || element.get() == window;
        EXPECT_FALSE(live) << key;
    }
    EXPECT_TRUE(m_host.quitCodes.empty());
}

TEST_F(DialogTest, ADialogWhoseSubjectGoesClosesUnanswered) {
    bool subject = true;
    auto* dialog = new CSubjectDialog(*m_idler, &subject);
    m_idler->AddPopup(dialog);
    m_idler->UpdatePopups();
    EXPECT_EQ(m_idler->GetPopupCount(), 1);
    // No key is pressed: the next poll finds IsValid false and drops the dialog by itself.
    subject = false;
    m_idler->UpdatePopups();
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
}

TEST_F(DialogTest, UnknownOrOtherTypesMakeNoWindowAndTheDialogGoes) {
    // Clears what SetUp logged, so that the two lines counted below come from these dialogs.
    m_lines.clear();
    // "plain" exists but is no dialog type, and "missing" does not exist; both give the same
    // message. A dialog left without a window is removed at the next poll.
    m_idler->AddPopup(new CDialog(*m_idler, "plain"));
    m_idler->AddPopup(new CDialog(*m_idler, "missing"));
    EXPECT_EQ(CountLinesContaining(m_lines, "No dialog type of that name"), 2);
    m_idler->UpdatePopups();
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
}

TEST_F(DialogTest, QuitAndResignQuestions) {
    // Declining the quit question leaves the game running.
    m_idler->OnQuitButton();
    ASSERT_EQ(m_idler->GetPopupCount(), 1);
    EXPECT_EQ(static_cast<CTitledKeyDialog*>(m_idler->GetPopup(0))->GetKey(), "QUIT");
    Press("n");
    // A quit would be carried out in this update, so the check after it shows that declining left
    // none pending.
    m_idler->Update(false);
    EXPECT_TRUE(m_host.quitCodes.empty());
    EXPECT_FALSE(m_idler->HasLeft());
    // Agreeing ends the program at the next frame, with code 0.
    m_idler->OnQuitButton();
    Press("y");
    // Agreeing only notes the wish. The host is told in the next update, outside the handling of
    // the dialog.
    EXPECT_TRUE(m_host.quitCodes.empty());
    m_idler->Update(false);
    EXPECT_EQ(m_host.quitCodes, (std::vector<int32_t>{0}));

    // Resigning leaves for the front end instead.
    CGameIdler second(m_host, m_clock, false);
    second.OnResignButton();
    EXPECT_EQ(static_cast<CTitledKeyDialog*>(second.GetPopup(0))->GetKey(), "RESIGN");
    // Called directly because Press polls the popups of m_idler and not those of this one.
    second.GetPopup(0)->OnAgree();
    second.Update(false);
    EXPECT_EQ(m_host.leftToFrontEnd, 1);
    // Still the single code from the first idler: resigning does not quit the program.
    EXPECT_EQ(m_host.quitCodes.size(), 1u);
}

TEST_F(DialogTest, OverwritingASaveAsksAndOnlyAgreeWrites) {
    // The file has to exist for the question to be asked. "spring" must become this full path,
    // folder and extension included, to match.
    m_host.existing = {"save games\\spring.kdv"};
    m_idler->SaveAs("spring");
    ASSERT_EQ(m_idler->GetPopupCount(), 1);
    auto* question = static_cast<CConfirmSaveDialog*>(m_idler->GetPopup(0));
    EXPECT_EQ(question->GetName(), "spring.kdv");
    // Centred on the 1024 x 768 screen: (1024 / 2 - 300 / 2, 768 / 2 - 120 / 2).
    EXPECT_EQ(question->GetPosition(), PackGuiPoint(362, 324));
    Press("n");
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
    EXPECT_TRUE(m_host.written.empty());
    // Given with its extension this time, and the path written is the same: the extension is added
    // only where it is lacking.
    m_idler->SaveAs("spring.kdv");
    Press("y");
    EXPECT_EQ(m_host.written, (std::vector<std::string>{"save games\\spring.kdv"}));
}

}  // namespace
}  // namespace windowtest
