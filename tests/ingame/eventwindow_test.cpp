// The event window on a GUI of the null back end over a game world: what it shows, which options get
// buttons, the one-second lock, the answer by click and by expiry, one window per pending event, and
// the tooltips the screen reads from its element names.
#include "source/ingame/eventwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/effects/event.h"
#include "source/effects/eventfile.h"
#include "source/ingame/gameidler.h"
#include "tests/gui/guitestkit.h"
#include "tests/gui/windowtestkit.h"
#include "tests/support/gameworld.h"
#include "tests/support/quietgameidlerhost.h"
#include "tests/support/testclock.h"

namespace {

// The window type with every element the window looks for, four option slots and the portrait entry.
std::string EventGui() {
    // Builds the same four elements for each option slot: button, text, portrait strip and
    // background. The shared slot number ties them together, since the tests find them by name.
    // Rows are 40 apart, so slot 1 sits at y = 240 and slot 4 at y = 360, inside the window's
    // height of 420.
    std::string slots;
    for (int n = 1; n <= 4; ++n) {
        const std::string y = std::to_string(200 + 40 * n);
        const std::string number = std::to_string(n);
        slots += " guiButtonType = { name = \"EventOptionButton" + number +
                 "\" spriteType = \"GFX_button\" position = { x = 20 y = " + y + " } }" +
                 " instantTextBoxType = { name = \"EventOptionButton" + number +
                 "_text\" position = { x = 40 y = " + y + " } maxWidth = 200 maxHeight = 16 }" +
                 " OverlappingElementsBoxType = { name = \"EventOptionPortraits" + number +
                 "\" position = { x = 260 y = " + y + " } size = { x = 100 y = 20 } }" +
                 " iconType = { name = \"extension_bg_" + number +
                 "\" spriteType = \"GFX_button\" position = { x = 0 y = " + y + " } }";
    }
    // The second window type is separate from the event window. The tests look up its "portrait"
    // element inside the window of a strip item, so the strips need it as well as the main window.
    return "guitypes = { windowType = { name = \"EventWindowCharacter\" position = { x = 100 y = 50 }"
           " size = { x = 400 y = 420 }"
           " iconType = { name = \"EventWindowMainCharPortrait\" spriteType = \"GFX_button\" }"
           " iconType = { name = \"EventWindowFromCharPortrait\" spriteType = \"GFX_button\""
           "   position = { x = 300 y = 0 } }"
           " iconType = { name = \"EventWindowFromCharFrame\" spriteType = \"GFX_button\" position = { x = "
           "300 y = 0 } }"
           " instantTextBoxType = { name = \"Title\" position = { x = 60 y = 4 } maxWidth = 200 maxHeight = "
           "16 }"
           " instantTextBoxType = { name = \"Description\" position = { x = 60 y = 30 } maxWidth = 300 "
           "   maxHeight = 100 }" +
           slots +
           " }"
           " windowType = { name = \"character_33\" size = { x = 20 y = 20 }"
           "   iconType = { name = \"portrait\" spriteType = \"GFX_button\" }"
           "   iconType = { name = \"charframe_33\" spriteType = \"GFX_button\" } } }";
}

// Event 900: an immediate block that touches only the recipient, an option a poor lord may not take,
// and five options he may, the first of which touches FROM.
const char* const EVENTS = R"(
character_event = {
    id = 900
    title = EVT900_TITLE
    desc = EVT900_DESC
    immediate = { honor = 1 }
    option = { name = EVT900_A FROM = { honor = 2 } }
    option = { name = EVT900_B trigger = { wealth = 10 } }
    option = { name = EVT900_C }
    option = { name = EVT900_D }
    option = { name = EVT900_E }
    option = { name = EVT900_F }
}
character_event = {
    id = 901
    desc = EVT901_DESC
    option = { name = EVT901_A trigger = { wealth = 10 } }
    option = { name = EVT901_B }
}
character_event = {
    id = 902
    desc = EVT902_DESC
    option = { name = EVT902_A trigger = { wealth = 10 } }
}
)";

// Stands in for the game around the idler. It hands out the GUI and a date the tests can move, and
// it records sounds and answers in call order so that whole sequences can be compared.
class CEventHost : public CQuietGameIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    // The parameter hides the member of the same name, hence the explicit this.
    void GetDate(CDate& date) const override { date = this->date; }
    void PlayInterfaceSound(const std::string& name) override { sounds.push_back(name); }
    void PostEventOption(const CEvent& event, const CEventScope&, int32_t option) override {
        // An answer is kept as "event:option", so option 2 of event 900 becomes "900:2". The
        // option is its index within the event, not the slot number of the button.
        posted.push_back(std::to_string(event.GetNumber()) + ":" + std::to_string(option));
    }

    // Not owned. SetUp points it at the fixture's GUI before the idler is created.
    CGui* gui = nullptr;
    CDate date = CDate("1600.1.1");
    std::vector<std::string> sounds;
    std::vector<std::string> posted;
};

// Joins a game world, a GUI that draws to nothing and an idler on a hand-set clock. Tests open a
// window through the idler, then move the clock or the date and call UpdatePopups to let it react.
// Clicks take the other path, through the mouse, the event queue and Frame.
class EventWindowTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        // The base of the times in the lock test. It is set before the clock starts and before a
        // window opens, so 100.5 means half a second after opening.
        testclock::g_now = 100.0;
        m_graphics = windowtest::NullGraphics(m_settings);
        m_gui = std::make_unique<CGui>(m_graphics.get());
        // The types must be read and resolved before the idler opens a window, because its
        // elements are made from them.
        m_gui->GetTypeRegistry().ReadFile(*TextParser(EventGui(), "event.gui"));
        m_gui->ResolveTypes();
        m_host.gui = m_gui.get();
        m_clock.Start();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        // A failure here leaves SetUp before the characters exist. GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_GT(ReadEventFile(*TextParser(EVENTS, "events.txt"), m_events), 0);
        // The ids 1 and 2 reappear in the expected element names and tags, such as "1_45" and
        // "EVENTPORTRAIT_2", so changing them breaks those checks.
        m_lord = AddCharacter(1, "Tokimune");
        m_envoy = AddCharacter(2, "Sadaie");
    }
    void TearDown() override {
        // The idler goes first because it works on the GUI and on the events. The GUI was built on
        // a raw pointer to the graphics, so it has to go before them.
        m_idler.reset();
        m_gui.reset();
        m_graphics.reset();
        m_events.clear();
        GameWorldTest::TearDown();
    }
    // Throws for an unknown number, since a reference cannot stand for "none".
    const CEvent& Event(int32_t number) const {
        for (const auto& event : m_events)
            if (event->GetNumber() == number) return *event;
        throw std::runtime_error("no event");
    }
    // The scope of an event for the lord, sent by the envoy (FROM).
    void Aim(CEventScope& scope, CEventScope& from) {
        // Both scopes belong to the caller, so the sender's scope is still alive while the idler
        // is handed the event.
        from.SetCharacter(m_envoy);
        scope.SetCharacter(m_lord);
        scope.SetFrom(from);
    }
    // Returns the topmost popup as an event window, or null if there is none or it is of another
    // kind. When the event is already pending no window is added, so the result is whatever was on
    // top before. The idler keeps the window, and the pointer must not be used after a poll has
    // closed it.
    CEventWindow* OpenFor(int32_t number, bool direct = true) {
        CEventScope scope(7);
        CEventScope from(9);
        Aim(scope, from);
        m_idler->OpenEventWindow(Event(number), scope, direct);
        return m_idler->GetPopupCount()
                   ? dynamic_cast<CEventWindow*>(m_idler->GetPopupAt(m_idler->GetPopupCount() - 1))
                   : nullptr;
    }
    // Moves the cursor over the element and clicks there (two frames of moving, press and release).
    void ClickOn(CGuiElement* element) {
        // A frame runs before the position is read. The position packs x and y into one number,
        // and the offset of 4 moves the cursor in from the element's corner.
        Frame();
        const uint32_t at = element->GetVisualPosition();
        m_mouse.m_position = CPoint(GuiPointX(at) + 4, GuiPointY(at) + 4);
        Frame();
        Frame();
        // The button's state and the queued event change together, so the GUI sees the same press
        // whether it asks the mouse or reads the queue. Press and release fall in separate frames.
        m_mouse.m_left = true;
        m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT));
        Frame();
        m_mouse.m_left = false;
        m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT));
        Frame();
    }
    void Frame() {
        m_gui->Update(&m_mouse, &m_keyboard, m_queue);
        // Without the clearing, the next frame would see the same press or release again.
        m_queue.Clear();
        m_graphics->RenderGui(false);
    }

    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CGui> m_gui;
    guitest::CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    CGuiEventQueue m_queue;
    CEventHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    // Declared after the idler, so it would be destroyed before it by default. TearDown therefore
    // resets the idler explicitly before it clears this list.
    std::vector<std::unique_ptr<CEvent>> m_events;
    CCharacter* m_lord = nullptr;
    CCharacter* m_envoy = nullptr;
};

TEST_F(EventWindowTest, TheWindowShowsTheTextsAndOneButtonPerTakableOptionUpToFour) {
    CEventWindow* window = OpenFor(900);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetWindow(), nullptr);
    CFixedWindow& shown = *window->GetWindow();
    EXPECT_TRUE(shown.IsShown());
    EXPECT_EQ(shown.GetDragMargin(), 250);
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"historical_event", "events_general"}));
    EXPECT_EQ(window->GetMainCharacter(), m_lord);
    // The number before the underscore is the character's id: 1 for the lord, 2 for the envoy.
    EXPECT_EQ(shown.FindChild("EventWindowMainCharPortrait")->GetOwnName(), "1_45");
    EXPECT_EQ(shown.FindChild("EventWindowFromCharPortrait")->GetOwnName(), "2_45");
    // The immediate effects follow the description.
    const std::string description = shown.GetInstantTextBox("Description")->GetCurrentText();
    // The W is no hexadecimal digit, so the escape ends at A7 and the W stays a letter of the
    // marker that opens the tail.
    EXPECT_NE(description.find("\n\n\xA7W"), std::string::npos) << description;
    // Option 1 cannot be taken: the buttons carry 0, 2, 3, 4; option 5 gets no slot.
    EXPECT_EQ(window->GetShownOptions(), (std::vector<int32_t>{0, 2, 3, 4}));
    // The suffix is the option's index, not the slot: slot 1 carries option 0, and slot 2 carries
    // option 2 because option 1 is skipped.
    const std::vector<std::string> names = {"900_0", "900_2", "900_3", "900_4"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::string slot = "EventOptionButton" + std::to_string(n);
        EXPECT_EQ(shown.GetButton(slot)->GetOwnName(), names[n - 1]);
        EXPECT_TRUE(shown.GetButton(slot)->IsShown());
        EXPECT_FALSE(shown.GetInstantTextBox(slot + "_text")->GetCurrentText().empty());
    }
    // The main character is never in a strip; FROM, whom option 0 touches, is in the first.
    const auto& strip = shown.GetOverlappingElementsBox("EventOptionPortraits1")->GetItems();
    // Fatal, because the next lines index the first item.
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(static_cast<CEventPortrait*>(strip[0])->GetCharacter(), m_envoy);
    EXPECT_EQ(strip[0]->GetWindow()->FindChild("portrait")->GetOwnerTag(), "EVENTPORTRAIT_2");
    EXPECT_TRUE(shown.GetOverlappingElementsBox("EventOptionPortraits2")->GetItems().empty());
    EXPECT_TRUE(m_idler->IsEventPending(Event(900)));
}

TEST_F(EventWindowTest, SlotsLeftOverAndAnInvalidFromStayHiddenWhenTheWindowShowsAgain) {
    CEventScope scope(7);
    scope.SetCharacter(m_lord);
    // No FROM: the scope's FROM is the scope itself.
    m_idler->OpenEventWindow(Event(901), scope, true);
    auto* window = dynamic_cast<CEventWindow*>(m_idler->GetPopupAt(0));
    ASSERT_NE(window, nullptr);
    CFixedWindow& shown = *window->GetWindow();
    // Hiding and showing again checks that showing the window does not bring its unused children
    // back.
    shown.Hide();
    shown.Show();
    EXPECT_EQ(window->GetShownOptions(), std::vector<int32_t>{1});
    EXPECT_TRUE(shown.GetButton("EventOptionButton1")->IsShown());
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::string slot = "EventOptionButton" + std::to_string(n);
        EXPECT_FALSE(shown.GetButton(slot)->IsShown());
        EXPECT_FALSE(shown.GetInstantTextBox(slot + "_text")->IsShown());
        EXPECT_FALSE(shown.FindChild("extension_bg_" + std::to_string(n))->IsShown());
    }
    EXPECT_FALSE(shown.FindChild("EventWindowFromCharPortrait")->IsShown());
    EXPECT_FALSE(shown.FindChild("EventWindowFromCharFrame")->IsShown());
    // Without an immediate block the description has no tail.
    EXPECT_EQ(shown.GetInstantTextBox("Description")->GetCurrentText().find("\xA7W"), std::string::npos);
}

TEST_F(EventWindowTest, AClickPostsTheButtonsOptionOnlyAfterTheFirstSecondAndOnlyOnce) {
    CEventWindow* window = OpenFor(900);
    ASSERT_NE(window, nullptr);
    CWindowButton* second = window->GetWindow()->GetButton("EventOptionButton2");
    // Within the first second the buttons are locked.
    testclock::g_now = 100.5;
    // The lock follows the clock at a poll, so the new time needs this call before the button is
    // checked.
    m_idler->UpdatePopups();
    EXPECT_TRUE(second->IsDisabled());
    ClickOn(second);
    EXPECT_TRUE(m_host.posted.empty());
    EXPECT_TRUE(window->IsOpen());
    // After it the second button answers with option 2 (option 1 is not offered).
    testclock::g_now = 101.5;
    m_idler->UpdatePopups();
    EXPECT_FALSE(second->IsDisabled());
    ClickOn(second);
    EXPECT_EQ(m_host.posted, std::vector<std::string>{"900:2"});
    EXPECT_FALSE(window->IsOpen());
    // Another click, and the expiry in the same frame, post nothing more; the next poll closes it.
    window->OnOptionClicked();
    // Far past the expiry, so the poll would answer again if the click had not already settled the
    // event.
    m_host.date = CDate("1601.1.1");
    m_idler->UpdatePopups();
    EXPECT_EQ(m_host.posted, std::vector<std::string>{"900:2"});
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
    EXPECT_FALSE(m_idler->IsEventPending(Event(900)));
}

TEST_F(EventWindowTest, ExpiryAnswersWithTheFirstTakableOptionOnceAfterFourMonths) {
    struct SCase {
        int32_t event;
        std::vector<std::string> posted;
    };
    // 900: option 0; 901: its option 0 is not offered, option 1 is; 902: nothing to take.
    const std::vector<SCase> cases = {{900, {"900:0"}}, {901, {"901:1"}}, {902, {}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.event);
        // The cases share one host and idler, so answers and date start afresh. Each case ends
        // with no popup left, which lets the next expect exactly one.
        m_host.posted.clear();
        m_host.date = CDate("1600.1.1");
        OpenFor(c.event);
        ASSERT_EQ(m_idler->GetPopupCount(), 1);
        // On the expiry date itself the window stays.
        m_host.date = CDate("1600.5.1");
        m_idler->UpdatePopups();
        EXPECT_EQ(m_idler->GetPopupCount(), 1);
        EXPECT_TRUE(m_host.posted.empty());
        // Opened on 1 January, the window expires on 1 May and reacts from the day after. The
        // second poll proves that nothing is posted twice. Event 902 closes without any answer.
        m_host.date = CDate("1600.5.2");
        m_idler->UpdatePopups();
        m_idler->UpdatePopups();
        EXPECT_EQ(m_host.posted, c.posted);
        EXPECT_EQ(m_idler->GetPopupCount(), 0);
    }
}

TEST_F(EventWindowTest, OneWindowPerPendingEventAndTooltipsFromTheNames) {
    CEventWindow* window = OpenFor(900);
    OpenFor(900);
    EXPECT_EQ(m_idler->GetPopupCount(), 1);
    // Two sounds belong to one opening, so the repeated request played none.
    EXPECT_EQ(m_host.sounds.size(), 2u);
    OpenFor(901);
    EXPECT_EQ(m_idler->GetPopupCount(), 2);
    EXPECT_EQ(m_idler->GetPendingEventCount(), 2);
    // The option button's tooltip: its option's effects, for the pending scope.
    CFixedWindow& shown = *window->GetWindow();
    // This button is named "900_0", which leads to option 0 of event 900.
    const CTooltip option = m_idler->GetEventTooltip(shown.GetButton("EventOptionButton1"));
    EXPECT_FALSE(option.GetText().empty());
    EXPECT_EQ(m_idler->GetEventTooltip(shown.FindChild("EventWindowFromCharPortrait")).GetTitle(), "Sadaie");
    const auto& strip = shown.GetOverlappingElementsBox("EventOptionPortraits1")->GetItems();
    ASSERT_FALSE(strip.empty());
    EXPECT_EQ(m_idler->GetEventTooltip(strip[0]->GetWindow()->FindChild("portrait")).GetTitle(), "Sadaie");
    // Names that carry nothing, or a stale id, give nothing.
    shown.FindChild("EventWindowMainCharPortrait")->SetName("99_45");
    EXPECT_TRUE(m_idler->GetEventTooltip(shown.FindChild("EventWindowMainCharPortrait")).IsEmpty());
    shown.GetButton("EventOptionButton1")->SetName("900_x");
    EXPECT_TRUE(m_idler->GetEventTooltip(shown.GetButton("EventOptionButton1")).IsEmpty());
}

// What follows the underscore must be a whole number from 0 up. A missing underscore, an empty
// number or trailing letters as in "900_2x" give -1, the value for no option.
TEST(EventWindowNameTest, TheOptionOfAButtonName) {
    const struct {
        const char* name;
        int32_t option;
    } cases[] = {{"900_2", 2},   {"900_0", 0},   {"900_", -1}, {"900", -1},
                 {"900_-1", -1}, {"900_2x", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(CEventWindow::OptionOfName(c.name), c.option) << c.name;
}

}  // namespace
