// A GUI on the null back end for the window and button tests: a mouse and a keyboard the test drives,
// rectangle sprites for picking, stopwatches over the test clock's time, ".gui" text read into the GUI, a
// sound system and a callback and a listener that record what reaches them, and the application's
// frame (the GUI's Update, then the GUI pass).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/session/inputevent.h"
#include "tests/gui/guitestkit.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

namespace windowtest {

// The mouse, the rectangle nodes and sprite types, the journal and the recording callback are the GUI
// tests' own.
using guitest::CJournal;
using guitest::CRecordingCallback;
using guitest::CRectNode;
using guitest::CRectSpriteType;
using guitest::CTestMouse;

// An element without a visual that writes "<name> deleted" into a journal when it goes.
class CProbeElement : public CGuiElement {
public:
    CProbeElement(CGui* gui, const std::string& name, CJournal* journal)
        : CGuiElement(nullptr, gui), m_probeName(name), m_journal(journal) {}
    ~CProbeElement() override { m_journal->push_back(m_probeName + " deleted"); }
    void HandleInput(CInputEvent&, CMouseDevice*) override {}
    void Update(CMouseDevice*) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    std::string GetName() const override { return m_probeName; }

private:
    std::string m_probeName;
    CJournal* m_journal;
};

class CRecordingSounds : public CSoundSystem {
public:
    explicit CRecordingSounds(CJournal* journal) : m_journal(journal) {}
    void PlayEffect(const std::string& name) override { m_journal->push_back("sound " + name); }

private:
    CJournal* m_journal;
};

class CRecordingListener : public CGuiListener {
public:
    explicit CRecordingListener(CJournal* journal) : m_journal(journal) {}
    void OnWindowHidden() override { m_journal->push_back("hidden"); }

private:
    CJournal* m_journal;
};

// A graphics object on the null back end for a 1024 by 768 screen, its settings read into `settings`
// (which it keeps), with the rectangle sprite "GFX_button" of 16 x 16.
inline std::unique_ptr<CGraphics> NullGraphics(CGraphicsSettings& settings) {
    settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no"));
    platform::CNullRenderSystem probed;
    settings.DetectAdapter(&probed);
    auto graphics = std::make_unique<CGraphics>(nullptr, settings, new platform::CNullRenderSystem());
    graphics->SetLossPause(0);
    graphics->GetGfxTypes().GetSpriteTypes().Register(
        std::make_unique<CRectSpriteType>("GFX_button", 16, 16));
    return graphics;
}

// A GUI over a 1024 by 768 null graphics object with 16 x 16 button sprites ("GFX_button") and panel
// sprites that take their window's size ("GFX_panel").
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        testclock::g_now = 100.0;
        CSystem::SetInstance(new testclock::CStopwatchSystem);
        CSoundSystem::SetInstance(new CRecordingSounds(&m_sounds));
        m_graphics = NullGraphics(m_settings);
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<CRectSpriteType>("GFX_panel", 1, 1));
        m_gui = std::make_unique<CGui>(m_graphics.get());
    }
    void TearDown() override {
        m_gui.reset();
        m_graphics.reset();
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
    }

    // Reads the ".gui" text into the GUI and resolves its types.
    void ReadGui(const std::string& text) {
        m_gui->GetTypeRegistry().ReadFile(*TextParser(text, "test.gui"));
        m_gui->ResolveTypes();
    }
    // A new GUI in place of the old one (its elements deleted).
    void NewGui() {
        m_gui.reset();
        m_gui = std::make_unique<CGui>(m_graphics.get());
    }
    // The nodes under the node, first to last.
    static std::vector<CSceneObject*> ChildNodes(const CSceneObject* node) {
        std::vector<CSceneObject*> nodes;
        for (CSceneObject* child = node->GetFirstChild(); child; child = child->GetNext())
            nodes.push_back(child);
        return nodes;
    }
    // One frame: the GUI dispatches the queue, then the GUI pass draws (and finds the nodes under the
    // point that the next frame's pick uses).
    void Frame() {
        m_gui->Update(&m_mouse, &m_keyboard, m_queue);
        m_queue.Clear();
        m_graphics->RenderGui(false);
    }
    // Moves the cursor and runs the two frames after which the pick lists what lies under it.
    void MoveTo(int32_t x, int32_t y) {
        m_mouse.m_position = CPoint(x, y);
        Frame();
        Frame();
    }
    // A left or right button record of the kind (3 down, 4 up), the button held as a mouse reports it.
    void Mouse(int32_t kind, int32_t button) {
        if (button == CInputEvent::BUTTON_LEFT) m_mouse.m_left = kind == CInputEvent::KIND_BUTTON_DOWN;
        m_queue.Push(CInputEvent(&m_mouse, kind, button));
        Frame();
    }
    void Key(const CKeyInput& key) {
        m_queue.Push(CInputEvent(key));
        Frame();
    }
    CJournal TakeJournal() {
        CJournal taken;
        taken.swap(m_journal);
        return taken;
    }

    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CGui> m_gui;
    CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    CGuiEventQueue m_queue;
    CJournal m_journal;
    CJournal m_sounds;
};

// The sample interface end to end: the sample ".gfx" files and one ".gui" file of data/interface read
// and resolved, the types loaded from the data directory (the working directory while the test runs,
// where the files name their textures and fonts), and the window of the name built and shown.
class SampleInterfaceTest : public WindowTest {
protected:
    void OpenSample(const std::string& guiFile, const std::string& windowName) {
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_sprites.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_window.gfx"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(data + guiFile));
        m_gui->ResolveTypes();
        CSystem::ReleaseInstance();
        CSystem::SetInstance(new CStopwatchFileSystem);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        m_graphics->LoadAllTypes();
        m_window = m_gui->CreateTopWindow(windowName);
        ASSERT_NE(m_window, nullptr);
        m_window->Show();
        Frame();
    }
    void TearDown() override {
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        WindowTest::TearDown();
    }

    // The test clock over the real files.
    class CStopwatchFileSystem : public CWinSystem {
    public:
        CClock* CreateClock() override { return new testclock::CTestStopwatch; }
    };

    std::filesystem::path m_previous;
    CFixedWindow* m_window = nullptr;
};

}  // namespace windowtest
