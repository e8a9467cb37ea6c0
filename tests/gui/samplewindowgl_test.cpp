// The sample window on OpenGL (a virtual display under xvfb-run): built from the sample interface files
// with their textures, shown and drawn through the GUI pass, lights the screenshot of the back buffer
// where the window and its buttons are and nowhere else; hidden, it leaves the screen black. Skipped without
// a display; under the xvfb-run test (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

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
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/litshare.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// An OpenGL graphics object of the test's screen size on a window of its own, with the game's data
// directory as the working directory (where the interface files name their textures) and the platform
// services; screenshots of the GUI pass go to a folder of the test's own, removed at the end.
class CGlGuiScreen {
public:
    explicit CGlGuiScreen(const char* name) : m_name(name), m_directory(fs::temp_directory_path() / name) {}
    ~CGlGuiScreen() {
        m_graphics.reset();
        fs::remove_all(m_directory);
        if (m_started) {
            fs::current_path(m_previous);
            CSystem::ReleaseInstance();
        }
    }
    // Empty when the screen is ready, else why the test cannot run.
    std::string Start() {
        const std::string closed = m_window.Open(m_name, m_name, kWidth, kHeight);
        if (!closed.empty()) return closed;
        m_started = true;
        m_previous = fs::current_path();
        fs::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        CSystem::SetInstance(new CWinSystem);
        fs::remove_all(m_directory);
        m_settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        m_graphics = std::make_unique<CGraphics>(m_window.Get(), m_settings,
                                                 CreateRenderSystem(ERenderBackend::OpenGl));
        if (!m_graphics->HasDevice() || m_graphics->GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            return "no OpenGL 3.3 core device on this display";
        }
        return std::string();
    }
    CGraphics& Graphics() { return *m_graphics; }
    // The sample sprites and window panel read and loaded (the buttons' sprites belong to the front
    // end's phase), the ".gui" file of the interface read into the GUI, and its window made and shown.
    CFixedWindow* OpenSample(CGui& gui, const std::string& guiFile, const std::string& windowName) {
        if (!m_graphics->ReadGfxFile("interface/sample_sprites.gfx") ||
            !m_graphics->ReadGfxFile("interface/sample_window.gfx"))
            return nullptr;
        m_graphics->LoadAllTypes();
        m_graphics->LoadTypesOfPhase(GFX_LOAD_FRONTEND);
        if (!gui.GetTypeRegistry().ReadFile("interface/" + guiFile)) return nullptr;
        gui.ResolveTypes();
        CFixedWindow* window = gui.CreateTopWindow(windowName);
        if (window) window->Show();
        return window;
    }
    // Draws the GUI pass and reads back its screenshot.
    void Shoot(CBitmap& shot) {
        m_graphics->BeginScene(true);
        m_graphics->RenderGui(false);
        m_graphics->EndScene();
        const std::string path = m_graphics->SaveScreenshot(m_directory.string());
        ASSERT_FALSE(path.empty());
        CDiscFile file(path, 0, false, "");
        ASSERT_TRUE(shot.Load(file, false));
        ASSERT_EQ(shot.GetWidth(), kWidth);
    }

private:
    const char* m_name;
    fs::path m_directory;
    CGlTestWindow m_window;
    bool m_started = false;
    fs::path m_previous;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
};

TEST(SampleWindowGlTest, ShownWindowIsInTheScreenshotAndHiddenOneIsNot) {
    CGlGuiScreen screen("samplewindowgl_test");
    const std::string why = screen.Start();
    if (!why.empty()) GL_TEST_SKIP_OR_FAIL(why);
    CGraphics& graphics = screen.Graphics();
    {
        CGui gui(&graphics);
        CFixedWindow* sample = screen.OpenSample(gui, "sample_window.gui", "sample_window");
        ASSERT_NE(sample, nullptr);

        CBitmap shown;
        screen.Shoot(shown);
        // The panel and its buttons are drawn where the window and its elements are (the window's own
        // node stays invisible: it has no listeners). The window is at (100, 80), its 128 x 96 panel from
        // there; the inner window's panel (the same frame) at (108, 120) at its 112 x 48; the 16 x 16
        // round buttons at (108, 88), (148, 88), the anchored one at (208, 84) and the inner one at
        // (116, 136). Points keep two pixels from every edge.
        const double lit = LitShare(shown, 0, 0, kWidth, kHeight);
        EXPECT_GT(lit, 0.01);
        EXPECT_LT(lit, 0.5);
        EXPECT_EQ(LitShare(shown, 102, 82, 106, 86), 1.0) << "the panel's top-left corner";
        EXPECT_EQ(LitShare(shown, 170, 106, 200, 116), 1.0) << "the panel between the buttons";
        EXPECT_EQ(LitShare(shown, 150, 150, 210, 160), 1.0) << "the inner window's panel";
        EXPECT_EQ(LitShare(shown, 0, 0, kWidth, 78), 0.0) << "above the window";
        EXPECT_EQ(LitShare(shown, 0, 0, 98, kHeight), 0.0) << "left of the window";
        EXPECT_EQ(LitShare(shown, 230, 0, kWidth, kHeight), 0.0) << "right of both panels";
        EXPECT_EQ(LitShare(shown, 0, 178, kWidth, kHeight), 0.0) << "below both panels";
        EXPECT_EQ(LitShare(shown, 230, 78, 238, 118), 0.0) << "right of the panel, above the inner one";
        // The sprites land on whole pixels: the panel covers exactly the columns 100 to 227 and the rows
        // 80 to 175 (they were drawn one row low under OpenGL).
        EXPECT_EQ(LitShare(shown, 100, 80, 104, 81), 1.0) << "the panel's first row";
        EXPECT_EQ(LitShare(shown, 100, 80, 101, 84), 1.0) << "the panel's first column";
        EXPECT_EQ(LitShare(shown, 100, 79, 104, 80), 0.0) << "the row above the panel";
        EXPECT_EQ(LitShare(shown, 99, 80, 100, 84), 0.0) << "the column left of the panel";
        EXPECT_EQ(LitShare(shown, 100, 175, 104, 176), 1.0) << "the panel's last row";
        EXPECT_EQ(LitShare(shown, 100, 176, 104, 177), 0.0) << "the row below the panel";
        EXPECT_EQ(LitShare(shown, 227, 84, 228, 88), 1.0) << "the panel's last column";
        EXPECT_EQ(LitShare(shown, 228, 84, 229, 88), 0.0) << "the column right of the panel";
        // A button's centre shows its gold boss, the panel around it is dark lacquer.
        auto gold = [&shown](int x, int y) {
            const uint8_t* p = shown.GetPixels() + y * shown.GetRowSize() + x * 3;
            return p[2] > 150 && p[1] > 100 && p[0] < 130;
        };
        for (const auto& centre : {std::pair<int, int>{116, 96}, {156, 96}, {216, 92}, {124, 144}})
            EXPECT_TRUE(gold(centre.first, centre.second)) << centre.first << "," << centre.second;
        for (const auto& panel : {std::pair<int, int>{185, 110}, {160, 155}, {200, 160}})
            EXPECT_FALSE(gold(panel.first, panel.second)) << panel.first << "," << panel.second;

        sample->Hide();
        CBitmap hidden;
        screen.Shoot(hidden);
        EXPECT_EQ(LitShare(hidden, 0, 0, kWidth, kHeight), 0.0);
    }
}

// The texts of the sample settings window and an edit box's caret on OpenGL: the title, a label and the
// typed name light their boxes; the caret (a 16 x 16 test sprite) lights the place after the name while
// the box has the focus, and nothing of it shows once the focus is gone.
TEST(SampleWindowGlTest, SettingsTextsAndTheCaretLightTheirPlaces) {
    CGlGuiScreen screen("samplesettingsgl_test");
    const std::string why = screen.Start();
    if (!why.empty()) GL_TEST_SKIP_OR_FAIL(why);
    CGraphics& graphics = screen.Graphics();
    {
        ASSERT_TRUE(graphics.ReadGfxFile("interface/sample_sprites.gfx"));
        graphics.ReadGfx(*TextParser(
            R"(spriteTypes = { spriteType = { name = "cursor" textureFile = "gfx/interface/sample_glow.dds" } })"));
        graphics.LoadAllTypes();
        CGui gui(&graphics);
        // The settings window's texts without its panel, so that only texts and the caret light pixels.
        ASSERT_TRUE(gui.GetTypeRegistry().ReadFile("interface/sample_settings.gui"));
        gui.ResolveTypes();
        CFixedWindow* window = gui.CreateTopWindow("sample_settings");
        ASSERT_NE(window, nullptr);
        window->Show();
        window->GetBackground()->Hide();
        window->GetTextBox("Settings_Description")->Hide();
        window->GetEditBox("Password_Box")->Hide();
        for (const char* check : {"Music_Check", "Subtitles_Check"}) window->GetCheckbox(check)->Hide();
        window->GetIcon("Glow_Icon")->Hide();
        for (const char* bar : {"Volume_Bar", "Scroll_Bar"}) window->GetScrollbar(bar)->Hide();
        CEditBox* name = window->GetEditBox("Name_Box");
        name->SetText("Taira");
        gui.SetFocus(name);
        CNullMouse mouse;
        CNullKeyboard keyboard;
        CGuiEventQueue queue;
        gui.Update(&mouse, &keyboard, queue);

        CBitmap shot;
        screen.Shoot(shot);
        // The window at (200, 120): the centred title in (200..520, 128..152), the name label from
        // (216, 232), the name box's text from (324, 232) inside its border; the caret 3 pixels after
        // "Taira" on the box's text line.
        EXPECT_GT(LitShare(shot, 200, 128, 520, 152), 0.01) << "the title";
        EXPECT_GT(LitShare(shot, 216, 232, 312, 252), 0.01) << "the name label";
        const uint32_t caret = name->GetCaretPosition();
        const int caretX = 200 + GuiPointX(caret), caretY = 120 + GuiPointY(caret);
        EXPECT_GT(caretX, 324);
        EXPECT_GT(LitShare(shot, 324, 232, caretX - 1, 252), 0.01) << "the typed name";
        EXPECT_GT(LitShare(shot, caretX, caretY, caretX + 16, caretY + 16), 0.2) << "the caret";
        EXPECT_EQ(LitShare(shot, 0, 0, kWidth, 120), 0.0) << "above the window";
        EXPECT_EQ(LitShare(shot, 0, 300, kWidth, kHeight), 0.0) << "below the texts";

        gui.SetFocus(nullptr);
        CBitmap unfocused;
        screen.Shoot(unfocused);
        EXPECT_EQ(LitShare(unfocused, caretX + 2, caretY, caretX + 16, caretY + 16), 0.0) << "no caret";
    }
}

// The volume bar of the sample settings window on OpenGL: its round slider lights the place its
// value puts it at (336 + 112 x value / 10 on the screen, 16 pixels wide) and leaves the old one.
TEST(SampleWindowGlTest, TheVolumeSliderIsDrawnWhereItsValuePutsIt) {
    CGlGuiScreen screen("sampleslidergl_test");
    const std::string why = screen.Start();
    if (!why.empty()) GL_TEST_SKIP_OR_FAIL(why);
    CGraphics& graphics = screen.Graphics();
    {
        CGui gui(&graphics);
        CFixedWindow* window = screen.OpenSample(gui, "sample_settings.gui", "sample_settings");
        ASSERT_NE(window, nullptr);
        window->GetBackground()->Hide();
        CScrollbar* volume = window->GetScrollbar("Volume_Bar");
        ASSERT_NE(volume, nullptr);
        volume->SetUseLimit(false);
        CNullMouse mouse;
        CNullKeyboard keyboard;
        CGuiEventQueue queue;
        // The sprites have their sizes once drawn: the bar lays its parts out again in the next frame.
        CBitmap first;
        screen.Shoot(first);
        gui.Update(&mouse, &keyboard, queue);

        // The round buttons' gold boss at their centres.
        auto gold = [](const CBitmap& shot, int x, int y) {
            const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
            return p[2] > 150 && p[1] > 100 && p[0] < 130;
        };
        CBitmap middle;
        screen.Shoot(middle);
        EXPECT_TRUE(gold(middle, 328, 304)) << "the down arrow";
        EXPECT_TRUE(gold(middle, 472, 304)) << "the up arrow";
        EXPECT_TRUE(gold(middle, 336 + 56 + 8, 304)) << "the slider at 5";
        EXPECT_FALSE(gold(middle, 336 + 112 + 8, 304)) << "no slider at 10";

        volume->SetValue(10.0f, false);
        CBitmap top;
        screen.Shoot(top);
        EXPECT_TRUE(gold(top, 336 + 112 + 8, 304)) << "the slider at 10";
        EXPECT_FALSE(gold(top, 336 + 56 + 8, 304)) << "no slider at 5";
    }
}

}  // namespace

#endif
