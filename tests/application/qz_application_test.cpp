// The game's application on a copy of the sample world: construction, the loading steps that exist and
// the sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/qz_application.h"
#include "tests/application/sampleworldtest.h"
#include "tests/support/recordinglogsink.h"

namespace {

namespace fs = std::filesystem;

// A mouse that records the cursor files it is given and the cursors selected.
class CCursorMouse : public CNullMouse {
public:
    void LoadCursors(const std::vector<std::string>& paths) override { files = paths; }
    void SetCursor(int32_t index) override { selected.push_back(index); }
    std::vector<std::string> files;
    std::vector<int32_t> selected;
};

// The real services with the recording mouse.
class CCursorSystem : public CWinSystem {
public:
    CMouseDevice* CreateMouse(void*, int32_t) override { return mouse = new CCursorMouse; }
    CCursorMouse* mouse = nullptr;
};

class ApplicationTest : public SampleWorldTest {
protected:
    void SetUp() override {
        m_system = new CCursorSystem;
        StartInSampleWorld("qz_application_test_", m_system);
    }

    CCursorSystem* m_system = nullptr;
};

TEST_F(ApplicationTest, ConstructionMakesTheFirstSessionAndInitNamesTheProductChecksum) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    EXPECT_EQ(CApplication::GetInstance(), m_application.get());
    ASSERT_NE(m_application->GetSession(), nullptr);
    EXPECT_EQ(m_application->GetSecondSession(), nullptr);
    EXPECT_NE(m_application->GetClock(), nullptr);
    EXPECT_EQ(m_application->GetChecksum().GetName(), "Kaldera v1.0.0");
    EXPECT_EQ(m_application->GetGraphics(), nullptr);

    m_application->Init();
    EXPECT_EQ(m_application->GetProductChecksum().GetName(), "QZ2 1.0");
    EXPECT_EQ(m_application->GetProductChecksum().GetExecutable(), 668);
    EXPECT_EQ(m_application->GetProductChecksum().GetData(), 667);
    EXPECT_TRUE(Logged("Initiliasing Music & Sound<")) << m_lines.size();
    EXPECT_TRUE(Logged("Checksum is Kaldera v1.04 ("));
    EXPECT_FALSE(Logged("Sound disabled"));
    // The data checksum covers the rule data: it is no longer empty.
    EXPECT_NE(m_application->GetVersionChecksum().GetData(), 0);
}

TEST_F(ApplicationTest, CursorsComeFromTheGfxDirectoryAndTheBusyCursorIsShown) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    ASSERT_NE(m_system->mouse, nullptr);
    const std::vector<std::string>& files = m_system->mouse->files;
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files[0], "gfx/cursors/normal.cur");
    EXPECT_EQ(files[1], "gfx/cursors/busy.ani");
    EXPECT_EQ(files[9], "gfx/cursors/move_to_enemy_province.cur");
    EXPECT_EQ(m_system->mouse->selected, std::vector<int32_t>{1});
}

TEST_F(ApplicationTest, ModExtendingGfxGivesOnlyItsOwnCursor) {
    fs::create_directories("mod/pointer/gfx/cursors");
    std::ofstream("mod/pointer/gfx/cursors/busy.ani") << "RIFF";
    std::ofstream("mod/pointer.mod") << "name = \"Pointer\"\nextend = \"gfx\"\n";
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("pointer"));
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    const std::vector<std::string>& files = m_system->mouse->files;
    ASSERT_EQ(files.size(), 10u);
    EXPECT_NE(files[1].find("pointer"), std::string::npos) << files[1];
    for (size_t i = 0; i < files.size(); ++i) {
        if (i == 1) continue;
        EXPECT_EQ(files[i].find("pointer"), std::string::npos) << files[i];
    }
}

TEST_F(ApplicationTest, NegativeMasterVolumeSwitchesSoundOff) {
    m_settings.SetMasterVolume(-1.0f);
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    EXPECT_TRUE(Logged("Sound disabled (mastervolume is set to a negative value in settings.txt)."));
}

TEST_F(ApplicationTest, MissingDefinesFileStopsInit) {
    fs::remove("common/defines.txt");
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    EXPECT_THROW(m_application->Init(), CFileException);
}

TEST_F(ApplicationTest, SetSessionReplacesTheSessionAndKeepsTheSameOne) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    CSession* first = m_application->GetSession();
    m_application->SetSession(first);
    EXPECT_EQ(m_application->GetSession(), first);
    SSessionParameters parameters;
    parameters.name = "Second";
    CSession* second = new CSession(parameters);
    m_application->SetSession(second);
    EXPECT_EQ(m_application->GetSession(), second);
    // Only the main session exists: executing commands runs it alone.
    m_application->ExecuteSessionCommands();
}

}  // namespace
