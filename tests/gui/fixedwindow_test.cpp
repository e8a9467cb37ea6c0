// Tests of the window built from a window type: its children, their order and lookups, anchoring,
// showing and hiding, dragging within the screen, closing and the bounds check.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// A 200 x 100 moveable window at (100, 80): background, a mixed-case button, a nested window with a
// button of its own, and a last button, declared in that order.
const char* const PANEL = R"(guitypes = {
    windowType = {
        name = "panel"
        position = { x = 100 y = 80 }
        size = { x = 200 y = 100 }
        moveable = 1
        background = "panel_bg"
        upsound = "open"
        downsound = "close"
        guiButtonType = { name = "panel_bg" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        guiButtonType = { name = "Mixed_Case" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        windowType = {
            name = "Inner"
            position = { x = 10 y = 40 }
            size = { x = 50 y = 30 }
            moveable = 0
            background = "inner_bg"
            guiButtonType = { name = "inner_bg" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
            guiButtonType = { name = "inner_button" position = { x = 4 y = 4 } spriteType = "GFX_button" }
        }
        guiButtonType = { name = "last" position = { x = 150 y = 10 } spriteType = "GFX_button" }
    }
})";

// A window of the given size, orientation and position with one button of the same orientation at the
// given position.
std::string OneButtonWindow(const std::string& size, const std::string& orientation,
                            const std::string& position, const std::string& buttonPosition) {
    return "guitypes = { windowType = { name = \"w\" size = " + size + " orientation = \"" + orientation +
           "\" position = " + position + " background = \"bg\"" +
           " guiButtonType = { name = \"bg\" spriteType = \"GFX_panel\" }" +
           " guiButtonType = { name = \"b\" spriteType = \"GFX_button\" orientation = \"" + orientation +
           "\" position = " + buttonPosition + " } } }";
}

bool Drawn(CGraphics& graphics, const CSceneObject* node) {
    const auto& drawn = graphics.GetDrawList();
    return std::find(drawn.begin(), drawn.end(), node) != drawn.end();
}

TEST_F(WindowTest, ChildrenStackInDeclarationOrderAndAreFoundInAnyCase) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    ASSERT_NE(window, nullptr);
    CWindowButton* mixed = window->GetButton("Mixed_Case");
    CWindowButton* last = window->GetButton("last");
    auto* inner = dynamic_cast<CFixedWindow*>(window->FindSubWindow("Inner"));
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(window->GetBackground(), nullptr);

    for (const char* name : {"mixed_case", "MIXED_CASE", "mIxEd_CaSe"}) {
        EXPECT_EQ(window->GetButton(name), mixed) << name;
        EXPECT_EQ(window->FindChild(name), mixed) << name;
    }
    EXPECT_EQ(window->FindChild("LAST"), last);
    // Nested windows keep their exact name.
    EXPECT_EQ(window->FindChild("Inner"), inner);
    EXPECT_EQ(window->FindChild("inner"), nullptr);
    EXPECT_EQ(window->FindSubWindow("inner"), nullptr);
    EXPECT_NE(m_lines.back().m_text.find("nonexistant subwindow inner in window 2 panel"), std::string::npos);
    EXPECT_EQ(inner->GetButton("INNER_BUTTON"), inner->FindChild("inner_button"));
    EXPECT_EQ(window->GetButton("inner_button"), nullptr);

    // Background first, then the declared children in declaration order: later ones draw on top.
    const std::vector<CSceneObject*> expected = {window->GetBackground()->GetSprite(), mixed->GetVisual(),
                                                 inner->GetSceneNode(), last->GetVisual()};
    EXPECT_EQ(ChildNodes(window->GetSceneNode()), expected);
    const std::vector<CGuiElement*> declared = {mixed, inner, last};
    EXPECT_EQ(window->GetDeclaredChildren(), declared);
    EXPECT_TRUE(window->Contains(inner->GetButton("inner_button")));
    EXPECT_FALSE(inner->Contains(mixed));
    // Children are placed within the window; the nested window's origin is its own position.
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(100, 80));
    EXPECT_EQ(inner->GetPosition(), PackGuiPoint(10, 40));
    EXPECT_EQ(mixed->GetVisual()->GetX(), 10.0f);
}

// The screens look their children up every frame: a missing one is logged once per window and name,
// the second window of a type and the next frames say nothing more.
TEST_F(WindowTest, AMissingChildIsLoggedOncePerWindowAndName) {
    ReadGui(PANEL);
    CFixedWindow* first = m_gui->CreateTopWindow("panel");
    CFixedWindow* second = m_gui->CreateTopWindow("panel");
    ASSERT_TRUE(first && second);
    auto count = [this](const std::string& text) {
        return std::count_if(m_lines.begin(), m_lines.end(), [&text](const SLogLine& line) {
            return line.m_text.find(text) != std::string::npos;
        });
    };
    m_lines.clear();
    for (int frame = 0; frame < 3; ++frame) {
        for (CFixedWindow* window : {first, second}) {
            EXPECT_EQ(window->FindSubWindow("gone"), nullptr);
            EXPECT_EQ(window->FindSubWindow("other"), nullptr);
            EXPECT_EQ(window->GetInstantTextBox("label"), nullptr);
            // The silent lookup of a name that may be another kind of child says nothing.
            EXPECT_EQ(window->GetSubWindow("last"), nullptr);
        }
        EXPECT_EQ(m_gui->CreateTopWindow("no_such_window"), nullptr);
        Frame();
    }
    EXPECT_EQ(count("nonexistant subwindow gone in window 2 panel"), 1);
    EXPECT_EQ(count("nonexistant subwindow other in window 2 panel"), 1);
    EXPECT_EQ(count("window panel has no text element label"), 1);
    EXPECT_EQ(count("nonexistant subwindow last"), 0);
    EXPECT_EQ(count("No window type of that name: no_such_window"), 1);
    // The nested window is another window: its own missing child is said once more.
    auto* inner = dynamic_cast<CFixedWindow*>(first->GetSubWindow("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->FindSubWindow("gone"), nullptr);
    EXPECT_EQ(count("nonexistant subwindow gone in window 2 Inner"), 1);
}

TEST_F(WindowTest, PositionsAreMeasuredFromTheAnchorOfTheOrientation) {
    // The screen is 1024 x 768; buttons are anchored in their 200 x 100 window.
    struct SCase {
        const char* orientation;
        const char* position;
        int32_t x, y;
        int32_t buttonX, buttonY;
    };
    const SCase cases[] = {
        {"UPPER_LEFT", "{ x = 10 y = 20 }", 10, 20, 10, 20},
        {"UPPER_RIGHT", "{ x = -100 y = 5 }", 924, 5, 100, 5},
        {"LOWER_RIGHT", "{ x = -100 y = -50 }", 924, 718, 100, 50},
        {"CENTER", "{ x = -100 y = -50 }", 412, 334, 0, 0},
        {"CENTER_DOWN", "{ x = -100 y = -50 }", 412, 718, 0, 50},
        {"center", "{ x = 10 y = 20 }", 10, 20, 10, 20},
    };
    for (const SCase& c : cases) {
        NewGui();
        ReadGui(OneButtonWindow("{ x = 200 y = 100 }", c.orientation, c.position, c.position));
        CFixedWindow* window = m_gui->CreateTopWindow("w");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPosition(), PackGuiPoint(c.x, c.y)) << c.orientation;
        const CSceneObject2D* visual = window->GetButton("b")->GetVisual();
        EXPECT_EQ(visual->GetX(), c.buttonX) << c.orientation;
        EXPECT_EQ(visual->GetY(), c.buttonY) << c.orientation;
    }
}

// A resized window: the windows of their own keep their place from their anchor in the new screen, a
// dragged one its offset; a full-screen window takes the new size and its children their anchors in it.
// The 2D nodes take the new screen as their reference area, so that what they draw stays on its pixels.
TEST_F(WindowTest, WindowsFollowTheirAnchorsWhenTheScreenIsResized) {
    ReadGui(R"(guitypes = {
        windowType = { name = "corner" orientation = "LOWER_RIGHT" position = { x = -100 y = -50 }
            size = { x = 100 y = 50 } }
        windowType = { name = "middle" orientation = "CENTER" position = { x = -50 y = -20 }
            size = { x = 100 y = 40 } }
        windowType = { name = "left" position = { x = 10 y = 20 } size = { x = 100 y = 40 } }
        windowType = { name = "screen" fullScreen = yes size = { x = 10 y = 10 }
            guiButtonType = { name = "play" orientation = "LOWER_RIGHT" position = { x = -40 y = -30 }
                spriteType = "GFX_button" }
            windowType = { name = "minimap" orientation = "LOWER_RIGHT" position = { x = -200 y = -96 }
                size = { x = 200 y = 96 } }
        }
    })");
    CFixedWindow* corner = m_gui->CreateTopWindow("corner");
    CFixedWindow* middle = m_gui->CreateTopWindow("middle");
    CFixedWindow* left = m_gui->CreateTopWindow("left");
    CFixedWindow* screen = m_gui->CreateTopWindow("screen");
    ASSERT_TRUE(corner && middle && left && screen);
    auto* minimap = dynamic_cast<CFixedWindow*>(screen->FindSubWindow("minimap"));
    CWindowButton* play = screen->GetButton("play");
    ASSERT_TRUE(minimap && play);
    EXPECT_EQ(corner->GetPosition(), PackGuiPoint(924, 718));
    EXPECT_EQ(screen->GetSize(), PackGuiPoint(1024, 768));
    EXPECT_EQ(minimap->GetPosition(), PackGuiPoint(824, 672));
    EXPECT_EQ(play->GetVisual()->GetX(), 984.0f);
    // The player drags the middle window 30 pixels to the right.
    middle->SetPosition(
        PackGuiPoint(GuiPointX(middle->GetPosition()) + 30, GuiPointY(middle->GetPosition())));

    m_graphics->ResizeBackBuffer(1280, 720);
    int32_t width = 0, height = 0;
    m_graphics->GetResolution(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    Frame();
    EXPECT_EQ(corner->GetPosition(), PackGuiPoint(1180, 670));
    EXPECT_EQ(middle->GetPosition(), PackGuiPoint(620, 340));
    EXPECT_EQ(left->GetPosition(), PackGuiPoint(10, 20));
    EXPECT_EQ(screen->GetSize(), PackGuiPoint(1280, 720));
    EXPECT_EQ(minimap->GetPosition(), PackGuiPoint(1080, 624));
    EXPECT_EQ(play->GetVisual()->GetX(), 1240.0f);
    EXPECT_EQ(play->GetVisual()->GetY(), 690.0f);
    const std::vector<const CSceneObject2D*> nodes = {
        dynamic_cast<const CSceneObject2D*>(corner->GetSceneNode()),
        dynamic_cast<const CSceneObject2D*>(minimap->GetSceneNode()), play->GetVisual()};
    for (const CSceneObject2D* node : nodes) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetReferenceWidth(), 1280);
        EXPECT_EQ(node->GetReferenceHeight(), 720);
    }
    // A window made after the resize is placed in the new screen at once.
    CFixedWindow* later = m_gui->CreateTopWindow("corner");
    EXPECT_EQ(later->GetPosition(), PackGuiPoint(1180, 670));
    EXPECT_EQ(m_gui->CreateTopWindow("screen")->GetSize(), PackGuiPoint(1280, 720));
}

TEST_F(WindowTest, ShownWindowDrawsItsChildrenThoughItsOwnNodeStaysInvisible) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    CWindowButton* mixed = window->GetButton("mixed_case");
    Frame();
    EXPECT_FALSE(Drawn(*m_graphics, mixed->GetVisual()));

    window->Show();
    Frame();
    // Without listeners the window's node is not shown, yet its children draw and take clicks.
    EXPECT_FALSE(window->GetSceneNode()->IsShown());
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(Drawn(*m_graphics, mixed->GetVisual()));
    EXPECT_TRUE(Drawn(*m_graphics, window->GetBackground()->GetSprite()));
    EXPECT_TRUE(Drawn(*m_graphics, window->GetButton("last")->GetVisual()));
    EXPECT_EQ(m_sounds, CJournal({"sound open"}));

    CJournal heard;
    CRecordingListener listener(&heard);
    window->AddListener(&listener);
    window->Hide();
    Frame();
    EXPECT_FALSE(Drawn(*m_graphics, mixed->GetVisual()));
    EXPECT_FALSE(mixed->IsShown());
    EXPECT_EQ(heard, CJournal({"hidden"}));
    EXPECT_EQ(m_sounds, CJournal({"sound open", "sound close"}));

    // With a listener the node shows too; a disabled window plays no sound.
    window->SetEnabled(false);
    window->Show();
    EXPECT_TRUE(window->GetSceneNode()->IsShown());
    window->RemoveListener(&listener);
    window->Hide();
    EXPECT_EQ(m_sounds.size(), 2u);
    EXPECT_EQ(heard.size(), 1u);
    // Shown again without listeners after a Hide: the children draw again.
    window->Show();
    Frame();
    EXPECT_FALSE(window->GetSceneNode()->IsShown());
    EXPECT_TRUE(Drawn(*m_graphics, mixed->GetVisual()));
}

TEST_F(WindowTest, DraggingTheBackgroundMovesTheWindowAndKeepsItOnTheScreen) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    auto* inner = dynamic_cast<CFixedWindow*>(window->FindSubWindow("Inner"));
    window->Show();
    // A point of the background that no button covers.
    MoveTo(105, 125);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    MoveTo(205, 135);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(200, 90));
    // 1024 - 200: the right edge stops it; so does the top, the left and the bottom (768 - 100).
    MoveTo(1000, 20);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(824, 0));
    MoveTo(2, 300);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(0, 280));
    MoveTo(2, 767);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(0, 668));
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    MoveTo(300, 300);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(0, 668));
    // The children went along; the nested window, not moveable, does not move by its own background.
    EXPECT_EQ(window->GetButton("last")->GetVisualPosition(), PackGuiPoint(150, 678));
    const uint32_t before = inner->GetPosition();
    MoveTo(50, 735);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    MoveTo(60, 700);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(inner->GetPosition(), before);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(0, 668));
}

TEST_F(WindowTest, ClickToFrontRaisesTheWindowWhenItsBackgroundIsPressed) {
    ReadGui(R"(guitypes = {
        windowType = { name = "front" size = { x = 100 y = 100 } click_to_front = yes background = "bg"
                       guiButtonType = { name = "bg" spriteType = "GFX_panel" } }
        windowType = { name = "other" position = { x = 300 y = 0 } size = { x = 100 y = 100 } background = "bg"
                       guiButtonType = { name = "bg" spriteType = "GFX_panel" } }
    })");
    CFixedWindow* front = m_gui->CreateTopWindow("front");
    CFixedWindow* other = m_gui->CreateTopWindow("other");
    front->Show();
    other->Show();
    EXPECT_EQ(m_graphics->GetGuiRoot()->GetLastChild(), other->GetSceneNode());
    MoveTo(50, 50);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_graphics->GetGuiRoot()->GetLastChild(), front->GetSceneNode());
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    MoveTo(350, 50);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_graphics->GetGuiRoot()->GetLastChild(), front->GetSceneNode());
}

TEST_F(WindowTest, ClosingMarksTheWindowAndItsChildrenAndTheGuiDeletesThemNextFrame) {
    ReadGui(PANEL);
    const int32_t before = CGuiElement::GetLiveCount();
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    // The window, its background, two buttons, the nested window with its background and button.
    EXPECT_EQ(CGuiElement::GetLiveCount(), before + 7);
    auto* probe = m_gui->AddElement(std::make_unique<CProbeElement>(m_gui.get(), "probe", &m_journal));
    window->AddElement("Extra_Probe", probe);
    EXPECT_EQ(window->FindChild("EXTRA_PROBE"), probe);
    window->Show();
    EXPECT_TRUE(probe->IsShown());
    Frame();

    window->Close();
    EXPECT_TRUE(m_gui->IsLive(window));
    EXPECT_TRUE(probe->IsMarkedForDeletion());
    Frame();
    EXPECT_FALSE(m_gui->IsLive(window));
    EXPECT_EQ(CGuiElement::GetLiveCount(), before);
    EXPECT_EQ(TakeJournal().back(), "probe deleted");
}

TEST_F(WindowTest, RunTimeChildrenAreRemovedAndClosedWithoutTheirWindow) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    auto* kept = m_gui->AddElement(std::make_unique<CProbeElement>(m_gui.get(), "kept", &m_journal));
    auto* closed = m_gui->AddElement(std::make_unique<CProbeElement>(m_gui.get(), "closed", &m_journal));
    window->AddElement("Kept", kept);
    window->RemoveElement(kept);
    window->AddElement("Closed", closed);
    EXPECT_EQ(window->FindChild("kept"), nullptr);
    window->CloseElements();
    EXPECT_EQ(window->FindChild("closed"), nullptr);
    Frame();
    EXPECT_TRUE(m_gui->IsLive(window));
    EXPECT_TRUE(m_gui->IsLive(kept));
    EXPECT_FALSE(m_gui->IsLive(closed));
}

TEST_F(WindowTest, ChildrenBeyondTheBackgroundAreLoggedAndKept) {
    struct SCase {
        const char* size;
        const char* position;
        bool logged;
    };
    const SCase cases[] = {
        {"{ x = 250 y = 400 }", "{ x = 300 y = 20 }", true},
        {"{ x = 400 y = 250 }", "{ x = 20 y = 300 }", true},
        {"{ x = 250 y = 400 }", "{ x = 250 y = 400 }", false},
        {"{ x = 250 y = 400 }", "{ x = 20 y = 300 }", false},
    };
    for (const SCase& c : cases) {
        m_lines.clear();
        NewGui();
        ReadGui(OneButtonWindow(c.size, "UPPER_LEFT", "{ x = 0 y = 0 }", c.position));
        CFixedWindow* window = m_gui->CreateTopWindow("w");
        ASSERT_NE(window->GetButton("b"), nullptr);
        const auto illegal = std::count_if(m_lines.begin(), m_lines.end(), [](const SLogLine& line) {
            return line.m_text.find("Illegal object boundaries") != std::string::npos;
        });
        EXPECT_EQ(illegal, c.logged ? 1 : 0) << c.size << " " << c.position;
    }
    // Without a background no check is made.
    m_lines.clear();
    NewGui();
    ReadGui(R"(guitypes = { windowType = { name = "bare" size = { x = 10 y = 10 }
        guiButtonType = { name = "b" spriteType = "GFX_button" position = { x = 50 y = 50 } } } })");
    EXPECT_NE(m_gui->CreateTopWindow("bare"), nullptr);
    EXPECT_EQ(
        std::count_if(m_lines.begin(), m_lines.end(),
                      [](const SLogLine& line) { return line.m_text.find("Illegal") != std::string::npos; }),
        0);
}

// The index of the node in the last GUI pass's draw list (the list's size when it is not there).
size_t DrawIndex(CGraphics& graphics, const CSceneObject* node) {
    const auto& drawn = graphics.GetDrawList();
    return static_cast<size_t>(std::find(drawn.begin(), drawn.end(), node) - drawn.begin());
}

TEST_F(WindowTest, APanelsFrameSpansItsSizeAndItsChildrenAreClippedToIt) {
    // A frame that is drawn at any size: it takes the window's.
    m_graphics->ReadGfx(*TextParser(R"(spriteTypes = { corneredTileSpriteType = { name = "GFX_frame"
        size = { x = 32 y = 32 } borderSize = { x = 8 y = 8 } } })"));
    ReadGui(R"(guitypes = { windowType = {
        name = "panel" position = { x = 100 y = 80 } size = { x = 200 y = 100 } background = "bg"
        guiButtonType = { name = "bg" quadTextureSprite = "GFX_frame" }
        guiButtonType = { name = "in" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        guiButtonType = { name = "out" position = { x = 300 y = 10 } spriteType = "GFX_button" }
        windowType = { name = "aside" position = { x = 250 y = 0 } size = { x = 40 y = 40 }
            guiButtonType = { name = "nested" position = { x = 4 y = 4 } spriteType = "GFX_button" } }
    } })");
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    ASSERT_NE(window, nullptr);
    window->Show();
    Frame();
    CSceneObject2D* frame = window->GetBackground()->GetSprite();
    ASSERT_NE(frame, nullptr);
    SPixelSize size;
    frame->GetSize(size);
    EXPECT_EQ(size.width, 200);
    EXPECT_EQ(size.height, 100);
    EXPECT_EQ(window->GetSize(), PackGuiPoint(200, 100));

    // The children draw inside the panel's rectangle on the screen; the nested window is placed by its
    // own anchor and keeps what its parent had: no clip.
    const CSceneObject2D* in = window->GetButton("in")->GetVisual();
    const CSceneObject2D* out = window->GetButton("out")->GetVisual();
    auto* aside = dynamic_cast<CFixedWindow*>(window->FindSubWindow("aside"));
    ASSERT_NE(aside, nullptr);
    const CSceneObject2D* nested = aside->GetButton("nested")->GetVisual();
    for (const CSceneObject2D* child : {in, out}) {
        platform::SRenderRect clip;
        ASSERT_TRUE(m_graphics->GetDrawClip(DrawIndex(*m_graphics, child), clip));
        EXPECT_EQ(clip.left, 100);
        EXPECT_EQ(clip.top, 80);
        EXPECT_EQ(clip.right, 300);
        EXPECT_EQ(clip.bottom, 180);
    }
    platform::SRenderRect clip;
    ASSERT_LT(DrawIndex(*m_graphics, nested), m_graphics->GetDrawList().size());
    EXPECT_FALSE(m_graphics->GetDrawClip(DrawIndex(*m_graphics, nested), clip));

    // A button that lies outside the panel is not seen, so it cannot be pressed; the nested window's can.
    CJournal outsideClicks, nestedClicks;
    CRecordingCallback outside(&outsideClicks), beside(&nestedClicks);
    window->GetButton("out")->AddCallback(&outside);
    aside->GetButton("nested")->AddCallback(&beside);
    for (const CPoint point : {CPoint(405, 95), CPoint(359, 89)}) {
        MoveTo(point.m_x, point.m_y);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    }
    EXPECT_EQ(outsideClicks, CJournal{});
    EXPECT_NE(std::find(nestedClicks.begin(), nestedClicks.end(), "click"), nestedClicks.end());
}

}  // namespace
}  // namespace windowtest

namespace windowtest {
namespace {

TEST_F(WindowTest, AChildHiddenForGoodStaysHiddenWhenItsWindowShowsUntilTheMarkIsCleared) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    auto* inner = dynamic_cast<CFixedWindow*>(window->FindSubWindow("Inner"));
    ASSERT_NE(inner, nullptr);
    // A button and a nested window (whose own children stay hidden with it): each hidden for good
    // before and after the window was first shown.
    struct SCase {
        const char* name;
        CGuiElement* element;
        CGuiElement* innerChild;
    };
    const std::vector<SCase> cases = {{"button", window->GetButton("last"), nullptr},
                                      {"nested window", inner, inner->GetButton("inner_button")}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.element->HideForever();
        window->Show();
        EXPECT_FALSE(c.element->IsShown());
        if (c.innerChild) {
            EXPECT_FALSE(c.innerChild->IsShown());
        }
        // The others show as always.
        EXPECT_TRUE(window->GetButton("mixed_case")->IsShown());
        window->Hide();
        window->Show();
        c.element->Show();
        EXPECT_FALSE(c.element->IsShown());
        c.element->ClearHideForever();
        EXPECT_FALSE(c.element->IsShown());
        window->Show();
        EXPECT_TRUE(c.element->IsShown());
        if (c.innerChild) {
            EXPECT_TRUE(c.innerChild->IsShown());
        }
        window->Hide();
    }
    // The window itself: neither Show nor ShowFrame brings it back.
    window->HideForever();
    window->Show();
    window->ShowFrame();
    EXPECT_FALSE(window->IsShown());
}

TEST_F(WindowTest, TheDragMarginLetsAWindowLeaveTheScreenByThatMuch) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    EXPECT_EQ(window->GetDragMargin(), 0);
    window->SetDragMargin(50);
    window->Show();
    window->SetPosition(PackGuiPoint(-45, -45));
    // A point of the background clear of the buttons and the nested window.
    MoveTo(50, 5);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    // Up and left: stopped 50 pixels beyond the top left corner.
    MoveTo(40, 0);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(-50, -50));
    // Far right: 1024 - 200 + 50.
    MoveTo(1023, 0);
    EXPECT_EQ(GuiPointX(window->GetPosition()), 874);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    // Without the margin the same drag stops at the edge.
    window->SetDragMargin(0);
    window->SetPosition(PackGuiPoint(0, 0));
    MoveTo(95, 50);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    MoveTo(40, 0);
    EXPECT_EQ(window->GetPosition(), PackGuiPoint(0, 0));
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
}

TEST_F(WindowTest, TheSoundSwitchSilencesTheWindowAndItsNestedWindows) {
    ReadGui(R"(guitypes = {
        windowType = { name = "outer" size = { x = 100 y = 100 } upsound = "open" downsound = "close"
            windowType = { name = "nested" size = { x = 50 y = 50 } upsound = "nested_open" } }
    })");
    CFixedWindow* window = m_gui->CreateTopWindow("outer");
    auto* nested = dynamic_cast<CFixedWindow*>(window->FindSubWindow("nested"));
    ASSERT_NE(nested, nullptr);
    window->SetSoundsEnabled(false);
    EXPECT_FALSE(nested->AreSoundsEnabled());
    window->Show();
    window->Hide();
    EXPECT_TRUE(m_sounds.empty());
    window->SetSoundsEnabled(true);
    window->Show();
    EXPECT_EQ(m_sounds, CJournal({"sound nested_open", "sound open"}));
}

TEST_F(WindowTest, TheWheelOverAButtonReachesItsCallbacksWithTheSteps) {
    ReadGui(PANEL);
    CFixedWindow* window = m_gui->CreateTopWindow("panel");
    window->Show();
    CJournal heard;
    CRecordingCallback callback(&heard);
    window->GetButton("last")->AddCallback(&callback);
    const auto wheel = [&](int32_t steps) {
        heard.clear();
        m_mouse.m_wheel = steps;
        m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL));
        Frame();
        m_mouse.m_wheel = 0;
        CJournal wheels;
        for (const std::string& line : heard)
            if (line.rfind("wheel", 0) == 0) wheels.push_back(line);
        return wheels;
    };
    MoveTo(255, 95);
    EXPECT_EQ(wheel(-2), CJournal({"wheel -2"}));
    EXPECT_EQ(wheel(3), CJournal({"wheel 3"}));
    // Away from the button it hears nothing.
    MoveTo(105, 125);
    EXPECT_EQ(wheel(1), CJournal());
}

}  // namespace
}  // namespace windowtest
