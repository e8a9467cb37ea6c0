// A GUI on the null back end for the tests of the manager and the elements: a mouse and a keyboard the
// test drives, rectangle sprites for picking, a probe element that records what reaches it, and a
// callback that records its notifications.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/session/inputevent.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"

namespace guitest {

using CJournal = std::vector<std::string>;

// A mouse whose cursor and buttons the test sets.
class CTestMouse : public CNullMouse {
public:
    CPoint GetPosition() override { return m_position; }
    bool IsLeftDown() override { return m_left; }
    bool IsRightDown() override { return m_right; }
    bool IsMiddleDown() override { return false; }
    // The wheel's notches of the current frame (positive: away from the user).
    int32_t GetWheelDelta() override { return m_wheel; }
    CPoint m_position;
    int32_t m_wheel = 0;
    bool m_left = false;
    bool m_right = false;
};

// A 2D node that draws nothing and is hit inside its default size.
class CRectNode : public CSceneObject2D {
public:
    CRectNode(uint32_t reference, int16_t width, int16_t height) : CSceneObject2D(reference) {
        SetDefaultSize(width, height);
    }
    void Draw(CGraphics*, platform::CRenderDevice*, const CMatrix44&, float, int32_t, int32_t) override {}
};

// A sprite type of rectangle nodes of one size.
class CRectSpriteType : public CGfx2DType {
public:
    CRectSpriteType(const std::string& name, int16_t width, int16_t height)
        : m_width(width), m_height(height) {
        SetName(name);
    }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    CSceneObject2D* CreateObject(uint32_t reference) override {
        return new CRectNode(reference, m_width, m_height);
    }

private:
    int16_t m_width;
    int16_t m_height;
};

// An element with a rectangle visual that writes "<name> <what>" into a journal for every record, update
// and focus change that reaches it, and consumes the records it is told to.
class CProbeElement : public CGuiElement {
public:
    CProbeElement(CGui* gui, CGraphics* graphics, const std::string& name, int32_t x, int32_t y,
                  int16_t width, int16_t height, CJournal* journal)
        : CGuiElement(nullptr, gui), m_graphics(graphics), m_probeName(name), m_journal(journal) {
        if (!m_graphics) return;
        int32_t screenWidth = 0, screenHeight = 0;
        m_graphics->GetResolution(screenWidth, screenHeight);
        m_node = new CRectNode(PackGuiPoint(screenWidth, screenHeight), width, height);
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachToGuiRoot(m_node);
        m_node->SetPosition(CPoint(x, y));
        m_graphics->AddPickTarget(m_node, this);
    }
    ~CProbeElement() override {
        if (m_journal) m_journal->push_back(m_probeName + " deleted");
        if (m_node) {
            m_graphics->RemovePickTarget(m_node, this);
            m_graphics->DestroySpriteObject(m_node, false);
        }
    }
    void HandleInput(CInputEvent& event, CMouseDevice*) override {
        const bool key = event.IsKeyEvent();
        Write(key ? "key " + std::to_string(event.GetKeyInput().GetKey())
                  : "mouse " + std::to_string(event.GetKind()));
        if (key ? m_consumeKeys : m_consumeMouse) event.MarkConsumed();
    }
    void Update(CMouseDevice*) override {
        Write("update");
        if (m_onUpdate) m_onUpdate();
    }
    void Show() override {
        m_shown = true;
        if (m_node) m_node->Show();
    }
    void Hide() override {
        m_shown = false;
        if (m_node) m_node->Hide();
    }
    std::string GetName() const override { return m_probeName; }
    bool CanTakeFocus() const override { return m_focusable; }
    void OnFocusGained() override { Write("gained"); }
    void OnFocusLost() override { Write("lost"); }

    bool m_consumeKeys = false;
    bool m_consumeMouse = false;
    bool m_focusable = false;
    std::function<void()> m_onUpdate;

private:
    void Write(const std::string& what) {
        if (m_journal) m_journal->push_back(m_probeName + " " + what);
    }

    CGraphics* m_graphics;
    CRectNode* m_node = nullptr;
    std::string m_probeName;
    CJournal* m_journal;
};

// A callback that writes the name of each notification it gets into a journal.
class CRecordingCallback : public CGuiCallback {
public:
    explicit CRecordingCallback(CJournal* journal) : m_journal(journal) {}
    void OnClick(CGuiElement*) override { m_journal->push_back("click"); }
    void OnRelease() override { m_journal->push_back("release"); }
    void OnDragStep() override { m_journal->push_back("dragstep"); }
    void OnPress() override { m_journal->push_back("press"); }
    void OnReleaseEnd() override { m_journal->push_back("releaseend"); }
    void OnChange() override { m_journal->push_back("change"); }
    void OnDoubleClick(CGuiElement*) override { m_journal->push_back("doubleclick"); }
    void OnBeforeDoubleClick() override { m_journal->push_back("beforedoubleclick"); }
    void OnRightClick(CGuiElement*) override { m_journal->push_back("rightclick"); }
    void OnWheel(CGuiElement*, int32_t steps) override {
        m_journal->push_back("wheel " + std::to_string(steps));
    }

private:
    CJournal* m_journal;
};

// A GUI over a 640 by 480 null graphics object, stopwatch clocks over testclock::g_now, a mouse and a
// keyboard, and the frame the application runs: the GUI's Update, then the GUI pass.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        testclock::g_now = 100.0;
        CSystem::SetInstance(new testclock::CStopwatchSystem);
        m_settings.Read(*TextParser("size={ x=640 y=480 } fullScreen=no"));
        platform::CNullRenderSystem probed;
        m_settings.DetectAdapter(&probed);
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_graphics->SetLossPause(0);
        m_gui = std::make_unique<CGui>(m_graphics.get());
    }
    void TearDown() override {
        m_gui.reset();
        m_graphics.reset();
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
    }

    // A shown probe in the GUI's live list.
    CProbeElement* AddProbe(const std::string& name, int32_t x, int32_t y, int16_t width = 50,
                            int16_t height = 20) {
        auto* probe = m_gui->AddElement(std::make_unique<CProbeElement>(m_gui.get(), m_graphics.get(), name,
                                                                        x, y, width, height, &m_journal));
        probe->Show();
        return probe;
    }
    // Registers a rectangle sprite type with the graphics object.
    void AddRectSprite(const std::string& name, int16_t width, int16_t height) {
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<CRectSpriteType>(name, width, height));
    }

    // One frame: the GUI dispatches the queue, the interface state takes the records that no element
    // took (kept in m_left), then the GUI pass draws (and so finds the nodes under the point the frame
    // picked at, which the next frame's pick uses).
    void Frame() {
        m_gui->Update(&m_mouse, &m_keyboard, m_queue);
        m_left = m_queue.GetRecords();
        m_queue.Clear();
        m_graphics->RenderGui(false);
    }
    // Moves the cursor and runs the two frames after which the pick lists what lies under it.
    void MoveTo(int32_t x, int32_t y) {
        m_mouse.m_position = CPoint(x, y);
        Frame();
        Frame();
    }
    // A mouse record of the kind (3 down, 4 up, 5 double click) and button, with the buttons held as a
    // real mouse would report them, dispatched in one frame.
    void Mouse(int32_t kind, int32_t button) {
        const bool down = kind == CInputEvent::KIND_BUTTON_DOWN;
        if (button == CInputEvent::BUTTON_LEFT && kind != CInputEvent::KIND_DOUBLE_CLICK)
            m_mouse.m_left = down;
        if (button == CInputEvent::BUTTON_RIGHT && kind != CInputEvent::KIND_DOUBLE_CLICK)
            m_mouse.m_right = down;
        m_queue.Push(CInputEvent(&m_mouse, kind, button));
        Frame();
    }
    // A key record dispatched in one frame.
    void Key(int32_t key, int32_t message = CKeyInput::MESSAGE_KEY_DOWN) {
        m_queue.Push(CInputEvent(CKeyInput(key, message)));
        Frame();
    }
    // The journal's lines since the last call.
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
    std::list<CInputEvent> m_left;
    CJournal m_journal;
};

}  // namespace guitest
