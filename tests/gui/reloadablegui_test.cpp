// Reading a ".gui" file again while the program runs: the registry of reloadable objects, the rebuild
// order and result, names looked for in the interface folder, names leaving the game's folder refused,
// and re-read types replacing their former selves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/gui/windowtype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Writes its name into the journal on Rebuild and answers as told.
class CRebuildProbe : public CReloadableGui {
public:
    CRebuildProbe(const std::string& file, const std::string& name, bool answer, CJournal* journal)
        : CReloadableGui(file), m_name(name), m_answer(answer), m_journal(journal) {}
    bool Rebuild() override {
        m_journal->push_back(m_name);
        return m_answer;
    }

private:
    std::string m_name;
    bool m_answer;
    CJournal* m_journal;
};

std::string Window(const std::string& name, int32_t width) {
    return "guitypes = { windowType = { name = \"" + name + "\" size = { x = " + std::to_string(width) +
           " y = 10 } } }\n";
}

class ReloadableGuiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_previous = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() /
                   ("reloadgui." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "." +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder / "interface");
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
        WindowTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(m_folder / path) << text; }
    int32_t Width(const std::string& name) const {
        const auto* type = dynamic_cast<const CWindowType*>(m_gui->GetType(name));
        return type ? type->GetWidth() : -1;
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(ReloadableGuiTest, ObjectsOfTheFileRebuildInOrderAndTheResultIsTheirs) {
    CJournal journal;
    {
        CRebuildProbe first("interface/views.gui", "first", false, &journal);
        CRebuildProbe second("interface\\views.gui", "second", true, &journal);
        CRebuildProbe other("console_views", "other", true, &journal);
        EXPECT_EQ(ReloadableGuiCount("interface/views.gui"), 2);
        // The file is missing: nothing is read, the objects are still asked; one said no.
        EXPECT_FALSE(ReloadInterface("views.gui"));
        EXPECT_EQ(journal, (CJournal{"first", "second"}));
        // A name nothing is registered under.
        EXPECT_TRUE(ReloadInterface("nobody.gui"));
        // A name without an extension reaches the objects under it unchanged.
        journal.clear();
        EXPECT_TRUE(ReloadInterface("console_views"));
        EXPECT_EQ(journal, (CJournal{"other"}));
    }
    EXPECT_EQ(ReloadableGuiCount("interface/views.gui"), 0);
    // Unregistering what is not there changes nothing.
    UnregisterReloadableGui("interface/views.gui", nullptr);
}

TEST_F(ReloadableGuiTest, AFileOfTheInterfaceFolderIsReadAgainAndItsTypesReplaceTheFormerOnes) {
    Write("interface/views.gui", Window("View_Window", 100));
    ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile("interface/views.gui"));
    m_gui->ResolveTypes();
    const CGuiTypeBase* former = m_gui->GetType("View_Window");
    CFixedWindow* window = m_gui->CreateTopWindow("View_Window");
    ASSERT_NE(window, nullptr);
    const size_t count = m_gui->GetTypeRegistry().GetCount();

    CJournal journal;
    CRebuildProbe probe("interface/views.gui", "view", true, &journal);
    Write("interface/views.gui", Window("View_Window", 240));
    m_lines.clear();
    EXPECT_TRUE(ReloadInterface("views.gui"));
    EXPECT_EQ(journal, (CJournal{"view"}));
    EXPECT_EQ(Width("View_Window"), 240);
    // Found in any case as the new one; the former one is gone from the lists, kept for its window.
    EXPECT_EQ(Width("view_window"), 240);
    EXPECT_NE(m_gui->GetType("View_Window"), former);
    EXPECT_EQ(m_gui->GetTypeRegistry().GetCount(), count);
    EXPECT_EQ(&window->GetWindowType(), former);
    for (const SLogLine& line : m_lines) EXPECT_EQ(line.m_text.find("defined again"), std::string::npos);
}

TEST_F(ReloadableGuiTest, NamesLeavingTheGameFolderAreRefused) {
    CJournal journal;
    CRebuildProbe probe("../views.gui", "escaped", true, &journal);
    for (const char* name :
         {"../views.gui", "/etc/views.gui", "interface/../../views.gui", "\\views.gui", ""}) {
        m_lines.clear();
        EXPECT_FALSE(ReloadInterface(name)) << name;
        EXPECT_FALSE(m_lines.empty()) << name;
    }
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace windowtest
