// The loading screen's windows: made once, filled and shown only for the frame, forgotten with their GUI.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "source/application/loadingscreen.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

const char* const LOADING_GUI = R"(guitypes = {
    windowType = { name = "load_screen" position = { x = 0 y = 0 } size = { x = 200 y = 20 }
        instantTextBoxType = { name = "text" position = { x = 0 y = 0 } maxWidth = 200 maxHeight = 20 } }
    windowType = { name = "loading_tip_screen" position = { x = 0 y = 30 } size = { x = 200 y = 20 }
        instantTextBoxType = { name = "tip" position = { x = 0 y = 0 } maxWidth = 200 maxHeight = 20 } }
})";

class LoadingScreenWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CSystem::SetInstance(new CWinSystem);
        m_settings.Read(*TextParser("size={ x=800 y=600 } fullScreen=no"));
        platform::CNullRenderSystem probe;
        m_settings.DetectAdapter(&probe);
        m_graphics = std::make_unique<CGameGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        ASSERT_TRUE(m_graphics->HasDevice());
        m_gui = std::make_unique<CGui>(m_graphics.get());
    }
    void TearDown() override {
        ForgetLoadingScreen();
        SetLoadingTip("");
        m_gui.reset();
        m_graphics.reset();
        CSystem::ReleaseInstance();
        SetLogSink(nullptr);
    }
    void ReadTypes(const std::string& text) {
        m_gui->GetTypeRegistry().ReadFile(*TextParser(text, "loading.gui"));
        m_gui->ResolveTypes();
    }
    platform::CNullRenderDevice& Device() const {
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }
    // The shown copy of a window type's text child, found through the GUI's windows of that name.
    static CInstantTextBox* Text(CFixedWindow* window, const char* name) {
        return window ? dynamic_cast<CInstantTextBox*>(window->FindChild(name)) : nullptr;
    }

    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_graphics;
    std::unique_ptr<CGui> m_gui;
};

TEST_F(LoadingScreenWindowsTest, WindowsAreMadeOnceAndCarryTextAndTipOnlyForTheFrame) {
    ReadTypes(LOADING_GUI);
    CreateLoadingScreen(*m_graphics, *m_gui);
    ASSERT_TRUE(HasLoadingScreen());
    CFixedWindow* first = GetLoadingWindow();
    CFixedWindow* tip = GetLoadingTipWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(first->IsShown());
    EXPECT_FALSE(tip->IsShown());

    CreateLoadingScreen(*m_graphics, *m_gui);  // a second call makes nothing new
    EXPECT_EQ(GetLoadingWindow(), first);

    SetLoadingTip("Honour keeps vassals loyal");
    Device().ClearDraws();
    ShowLoadingProgress(*m_graphics, "Reading the provinces", false);
    EXPECT_FALSE(Device().GetDraws().empty());
    ASSERT_NE(Text(first, "text"), nullptr);
    EXPECT_EQ(Text(first, "text")->GetText(), "Reading the provinces");
    EXPECT_EQ(Text(tip, "tip")->GetText(), "Honour keeps vassals loyal");
    // Hidden again, so that later frames do not show them.
    EXPECT_FALSE(first->IsShown());
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(LoadingScreenWindowsTest, WithoutTheWindowTypesTheTextGoesOnThePicture) {
    CreateLoadingScreen(*m_graphics, *m_gui);  // no types: the GUI logs them, nothing is made
    EXPECT_FALSE(HasLoadingScreen());
    Device().ClearDraws();
    ShowLoadingProgress(*m_graphics, "Reading the provinces", true);
    EXPECT_FALSE(Device().GetDraws().empty());
}

TEST_F(LoadingScreenWindowsTest, ANewGuiForgetsTheOldWindows) {
    ReadTypes(LOADING_GUI);
    CreateLoadingScreen(*m_graphics, *m_gui);
    ASSERT_TRUE(HasLoadingScreen());
    m_gui.reset();
    // The windows died with their GUI: a frame must not touch them.
    EXPECT_FALSE(HasLoadingScreen());
    ShowLoadingProgress(*m_graphics, "Still loading", false);
    // The application forgets them before it deletes its GUI; a new GUI gets its own.
    ForgetLoadingScreen();
    m_gui = std::make_unique<CGui>(m_graphics.get());
    ReadTypes(LOADING_GUI);
    CreateLoadingScreen(*m_graphics, *m_gui);
    EXPECT_TRUE(HasLoadingScreen());
}

}  // namespace
