// C3DGuiElement from a threeDguiType: placed by its orientation word, hit inside its rectangle edges
// included, and passing input on to its listeners without taking it.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/threedguielement.h"
#include "brennagardlib/gui/threedguitype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Makes 3D GUI elements from these definitions and checks where they land and which input reaches
// their listeners. Make looks up a type by name, creates its element and hands it to the GUI,
// which owns it from then on. Hover comes either from moving the mouse or from calling MouseOver
// directly, and the listeners record the kinds of event they get.
const char* const VIEWS = R"(guitypes = {
    threeDguiType = { name = "middle" orientation = "CENTRE" position = { x = -50 y = -25 } size = { x = 100 y = 50 } }
    threeDguiType = { name = "corner" orientation = "LOWER_LEFT" position = { x = 10 y = 20 } size = { x = 5 y = 5 } }
    threeDguiType = { name = "other" orientation = "CENTER" position = { x = 50 y = 60 } size = { x = 5 y = 5 } }
})";

class CRecordingInput : public C3DGuiListener {
public:
    // Leaves the event unconsumed, so the test's check for an untaken press measures the element
    // and not this listener.
    void OnInput(CInputEvent& event, CMouseDevice*) override { kinds.push_back(event.GetKind()); }
    std::vector<int32_t> kinds;
};

class ThreeDGuiElementTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(VIEWS);
    }
    C3DGuiElement* Make(const std::string& name) {
        auto* type = dynamic_cast<CThreeDGuiType*>(m_gui->GetType(name));
        EXPECT_NE(type, nullptr);
        C3DGuiElement* element = m_gui->AddElement(type->Create(m_graphics.get(), m_gui.get(), nullptr));
        element->Show();
        return element;
    }
};

TEST_F(ThreeDGuiElementTest, TheOrientationWordPlacesTheElement) {
    struct SCase {
        const char* name;
        uint32_t position;
    };
    // 512 and 384 are half of 1024 and 768. "middle" lands at 462, 359 and "corner" at 522, -364.
    // The spelling "CENTER" is not treated like "CENTRE": the element stays at 0, 0 and its own
    // 50, 60 is not added.
    const SCase cases[] = {
        {"middle", PackGuiPoint(512 - 50, 384 - 25)},
        {"corner", PackGuiPoint(512 + 10, 20 + 384 - 768)},
        {"other", PackGuiPoint(0, 0)},
    };
    for (const SCase& c : cases) EXPECT_EQ(Make(c.name)->GetPosition(), c.position) << c.name;
}

TEST_F(ThreeDGuiElementTest, InputOverTheRectangleReachesEveryListenerAndStaysUntaken) {
    C3DGuiElement* view = Make("middle");
    CRecordingInput first, second;
    view->AddListener(&first);
    view->AddListener(&second);
    // The right and bottom edges belong to the rectangle.
    for (const int32_t corner : {0, 1}) {
        // The corners are 462, 359 and 562, 409, the position plus the full size of 100 by 50.
        MoveTo(462 + 100 * corner, 359 + 50 * corner);
        // Either flag will do, so the check does not depend on whether the move has already ended
        // a hover frame.
        EXPECT_TRUE(view->IsHoveredNow() || view->WasHoveredBefore()) << corner;
    }
    MoveTo(563, 410);
    EXPECT_FALSE(view->IsHoveredNow() || view->WasHoveredBefore());

    MoveTo(500, 380);
    view->MouseOver(3);
    CInputEvent press(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    view->HandleInput(press, &m_mouse);
    EXPECT_FALSE(press.IsConsumed());
    EXPECT_EQ(first.kinds, std::vector<int32_t>{CInputEvent::KIND_BUTTON_DOWN});
    EXPECT_EQ(second.kinds, first.kinds);
    // With the hover frame ended and no new MouseOver, the same press no longer reaches the
    // listeners.
    view->EndHoverFrame();
    view->HandleInput(press, &m_mouse);
    EXPECT_EQ(first.kinds.size(), 1u);
}

}  // namespace
}  // namespace windowtest
