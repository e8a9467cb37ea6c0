// The console's window on the sample interface: the edit line takes the keyboard when the console opens,
// Enter runs the line and its reply becomes a row, the toggle characters never reach the line, the
// history comes back into the line and the rows are as many as the console keeps.
#include "source/application/consolewindow.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "source/application/console.h"
#include "tests/gui/windowtestkit.h"

namespace {

constexpr int32_t CHARACTER = CKeyInput::MESSAGE_CHARACTER;

class ConsoleWindowTest : public windowtest::SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_sprites.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_window.gfx"));
        for (const char* file : {"messages.gui", "console.gui"})
            ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + file)) << file;
        m_gui->ResolveTypes();
        m_window = std::make_unique<CConsoleWindow>(m_gui.get(), m_console);
        ASSERT_NE(m_window->GetWindow(), nullptr);
        Frame();
    }
    void TearDown() override {
        m_window.reset();
        SampleInterfaceTest::TearDown();
    }
    CEditBox* Edit() const {
        return dynamic_cast<CEditBox*>(m_window->GetWindow()->FindChild(CConsoleWindow::EDIT));
    }
    // Types the text, a character record a letter; the records no element took are returned.
    std::vector<CInputEvent> Type(const std::string& text) {
        std::vector<CInputEvent> left;
        for (char c : text) {
            m_queue.Push(CInputEvent(CKeyInput(static_cast<uint8_t>(c), CHARACTER)));
            m_gui->Update(&m_mouse, &m_keyboard, m_queue);
            for (const CInputEvent& record : m_queue.GetRecords())
                if (!record.IsConsumed()) left.push_back(record);
            m_queue.Clear();
            m_graphics->RenderGui(false);
        }
        return left;
    }

    CConsole m_console{""};
    std::unique_ptr<CConsoleWindow> m_window;
};

TEST_F(ConsoleWindowTest, OpenedItTakesTheLineAndEnterRunsIt) {
    EXPECT_FALSE(m_window->IsShown());
    m_window->Show();
    Frame();
    ASSERT_TRUE(m_window->IsShown());
    EXPECT_TRUE(m_console.IsVisible());
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(m_gui->GetFocus(), Edit());
    // The console's own keys are refused by the line: they go on to the screen, which closes the console.
    const std::vector<CInputEvent> left = Type("he`lp\xA7");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].GetKeyInput().GetKey(), '`');
    EXPECT_EQ(Edit()->GetText(), "help");
    Type("\r");
    EXPECT_EQ(Edit()->GetText(), "");
    ASSERT_EQ(m_console.GetOutput().size(), 1u);
    EXPECT_EQ(m_console.GetOutput().back(), "No help for you!");
    EXPECT_EQ(m_window->GetRowCount(), 1);
    // Up brings the line back.
    m_window->BrowseHistory(true);
    EXPECT_EQ(Edit()->GetText(), "help");
    m_window->BrowseHistory(false);
    EXPECT_EQ(Edit()->GetText(), "");
    m_window->Toggle();
    EXPECT_FALSE(m_window->IsShown());
    EXPECT_FALSE(m_console.IsVisible());
}

TEST_F(ConsoleWindowTest, TheRowsAreAsManyAsTheConsoleKeeps) {
    for (int i = 0; i < CConsole::MAX_LINES + 8; ++i) m_console.Print("line " + std::to_string(i));
    EXPECT_EQ(m_window->GetRowCount(), CConsole::MAX_LINES);
    EXPECT_EQ(m_console.GetOutput().front(), "line 8");
}

}  // namespace
