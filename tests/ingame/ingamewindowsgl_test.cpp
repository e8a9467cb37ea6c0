// The message log on OpenGL (a virtual display under xvfb-run): the screen's log window, built from the
// game's interface files, lights the lower left corner where the log stands and leaves the rest of the
// screen dark. Skipped without a display; under the xvfb-run test (BRENNAGARD_REQUIRE_GL set) a device
// that cannot be made fails instead. With INGAME_WINDOWS_PICTURE set the picture is kept at that path.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ingamewindows.h"
#include "source/ingame/messagelogwindow.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/litshare.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// The size is repeated as text in the graphics settings below, and the pixel checks at the end are
// worked out from it, so all three must change together.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Hands the idler the test's own GUI. The pointer is borrowed and has to be set before the idler
// is built.
class CGuiHost : public CStubIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    CGui* gui = nullptr;
};

TEST(IngameWindowsGlTest, TheOpenMessageLogIsDrawnInTheLowerLeftCorner) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("IngameWindows", "In-game windows", kWidth, kHeight);
    // An empty string means the window opened; otherwise the text gives the reason. Nothing global
    // has been changed yet, so this exit has nothing to restore.
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    // The interface files are read by relative paths, so the test moves to the data directory and
    // puts the old one back at the end.
    const fs::path previous = fs::current_path();
    const fs::path shots = fs::temp_directory_path() / "ingamewindowsgl_test";
    fs::remove_all(shots);
    fs::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
    CSystem::SetInstance(new CWinSystem);
    CTokenRegistry::EnsureBuilt();
    // Starts from an empty message store, since the log is later expected to hold exactly the
    // three messages posted here.
    CMessageHandler::DestroyInstance();
    {
        // The inner scope ends the idler, the GUI and the graphics before the message handler and
        // the system are released at the bottom.
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
        // A device of another back end counts as none: a picture from it would say nothing about
        // OpenGL. The directory and the system are put back by hand, because this branch does not
        // reach the end of the test.
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            fs::current_path(previous);
            CSystem::ReleaseInstance();
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        for (const char* file :
             {"interface/sample_sprites.gfx", "interface/sample_window.gfx", "interface/sample_text.gfx"})
            ASSERT_TRUE(graphics.ReadGfxFile(file)) << file;
        graphics.LoadAllTypes();
        graphics.LoadTypesOfPhase(GFX_LOAD_FRONTEND);
        CGui gui(&graphics);
        ASSERT_TRUE(gui.GetTypeRegistry().ReadFile("interface/messages.gui"));
        // Types are resolved once the sprites, windows and fonts above are loaded and the message
        // windows have been read.
        gui.ResolveTypes();

        CGuiHost host;
        host.gui = &gui;
        testclock::CTestClock clock;
        {
            CGameIdler idler(host, clock, false);
            idler.Init();
            for (const char* text :
                 {"THE_RICE_HARVEST_IS_IN", "A_SON_IS_BORN_TO_THE_KUMO", "RAIDERS_LAND_ON_THE_COAST"}) {
                CMessageType* type = CMessageHandler::GetInstance()->AddMessageType(text);
                CMessageHandler::GetInstance()->PostMessage(
                    std::make_unique<CMessageValue>(type, CTextParameterList(), CId(), 0, CId(), CId()),
                    true);
            }
            CNullMouse mouse;
            CNullKeyboard keyboard;
            CGuiEventQueue queue;
            // Each frame moves the clock on first, then the idler, then the GUI, so the GUI works
            // on windows the idler has already brought up to date.
            for (int frame = 0; frame < 2; ++frame) {
                testclock::g_now += 1.0;
                idler.Update(false);
                gui.Update(&mouse, &keyboard, queue);
            }
            // Checked before drawing, so that a log without its rows is told apart from a log that
            // is drawn wrongly.
            ASSERT_TRUE(idler.GetWindows()->GetLog().IsShown());
            ASSERT_EQ(idler.GetWindows()->GetLog().GetRows().size(), 3u);

            graphics.BeginScene(true);
            graphics.RenderGui(false);
            graphics.EndScene();
            const std::string path = graphics.SaveScreenshot(shots.string());
            ASSERT_FALSE(path.empty());
            // Copied before the pixel checks, so the picture is kept even when they fail.
            if (const char* keep = std::getenv("INGAME_WINDOWS_PICTURE"))
                fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
            CBitmap shot;
            CDiscFile file(path, 0, false, "");
            ASSERT_TRUE(shot.Load(file, false));
            ASSERT_EQ(shot.GetWidth(), kWidth);
            // The log's panel at its declared 392 x 188 from (8, 476), above the toolpane; the three rows'
            // texts from (22, 488), 18 pixels apart, bright on the panel's dark lacquer, and none below them.
            const int logTop = kHeight - 292;
            // The share of pixels with all three channels above 150. Right and bottom are
            // exclusive, an empty rectangle gives 0, and rows are stepped by GetRowSize because it
            // may differ from three bytes times the width.
            const auto bright = [&shot](int left, int top, int right, int bottom) {
                int lit = 0, all = 0;
                for (int y = top; y < bottom; ++y) {
                    for (int x = left; x < right; ++x) {
                        const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
                        if (p[0] > 150 && p[1] > 150 && p[2] > 150) ++lit;
                        ++all;
                    }
                }
                return all ? static_cast<double>(lit) / all : 0.0;
            };
            // The panel covers x 8 to 400 and y 476 to 664; the check stays two pixels inside each
            // edge.
            EXPECT_GT(LitShare(shot, 10, logTop + 2, 398, logTop + 186), 0.95) << "the log's panel";
            // Row 0 is read from y 488 to 506, row 1 from 506 and row 2 from 524. Each strip has
            // 90 x 18 = 1620 pixels, so 2 % asks for at least 33 bright ones.
            for (int row = 0; row < 3; ++row)
                EXPECT_GT(bright(140, logTop + 12 + 18 * row, 230, logTop + 30 + 18 * row), 0.02)
                    << "row " << row;
            // From y 542, where a fourth row would start, down to 648. The panel itself is lit
            // here, so only the bright test can show that there is no text.
            EXPECT_EQ(bright(140, logTop + 12 + 18 * 3, 380, logTop + 172), 0.0) << "below the rows";
            EXPECT_EQ(LitShare(shot, 0, 0, kWidth, logTop - 8), 0.0) << "above the log";
            EXPECT_EQ(LitShare(shot, 402, 0, kWidth, kHeight), 0.0) << "right of the log";
        }
    }
    CMessageHandler::DestroyInstance();
    fs::remove_all(shots);
    fs::current_path(previous);
    CSystem::ReleaseInstance();
}

}  // namespace

#endif
