// Tests of the member callbacks, the callback list and the tooltip record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guicallbacklist.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/membernotifier.h"

namespace {

// A screen that logs which handler ran and with which element.
struct Screen {
    // Names of the handlers that ran, in order. Comparing the whole vector also shows a handler
    // that ran twice or one that shouldn't have run.
    std::vector<std::string> calls;
    // Written only by Log, so handlers without an element leave the old value; a test resets it
    // before it relies on it.
    CGuiElement* lastElement = nullptr;

    void Release() { calls.push_back("release"); }
    void Press() { calls.push_back("press"); }
    void ReleaseEnd() { calls.push_back("releaseEnd"); }
    void DragStep() { calls.push_back("dragStep"); }
    void Change() { calls.push_back("change"); }
    void BeforeDoubleClick() { calls.push_back("beforeDoubleClick"); }
    void Click(CGuiElement* element) { Log("click", element); }
    void RightClick(CGuiElement* element) { Log("rightClick", element); }
    void DoubleClick(CGuiElement* element) { Log("doubleClick", element); }
    // The step count is folded into the name: if anything but -3 arrives, "wheel?" is logged and
    // the comparison with "wheel" fails.
    void Wheel(CGuiElement* element, int32_t steps) { Log(steps == -3 ? "wheel" : "wheel?", element); }
    void Log(const char* name, CGuiElement* element) {
        calls.push_back(name);
        lastElement = element;
    }
};

// A made-up address that the tests only pass on and compare. No object lives there, so a handler
// must not dereference it.
CGuiElement* const ELEMENT = reinterpret_cast<CGuiElement*>(0x1000);

// Every notification of a CGuiCallback once, with the name of the handler it should reach.
const std::vector<std::pair<std::string, std::function<void(CGuiCallback&)>>>& AllNotifications() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid in
    // the callers' loops.
    static const std::vector<std::pair<std::string, std::function<void(CGuiCallback&)>>> all = {
        {"click", [](CGuiCallback& c) { c.OnClick(ELEMENT); }},
        {"release", [](CGuiCallback& c) { c.OnRelease(); }},
        {"dragStep", [](CGuiCallback& c) { c.OnDragStep(); }},
        {"press", [](CGuiCallback& c) { c.OnPress(); }},
        {"releaseEnd", [](CGuiCallback& c) { c.OnReleaseEnd(); }},
        {"change", [](CGuiCallback& c) { c.OnChange(); }},
        {"doubleClick", [](CGuiCallback& c) { c.OnDoubleClick(ELEMENT); }},
        {"beforeDoubleClick", [](CGuiCallback& c) { c.OnBeforeDoubleClick(); }},
        {"rightClick", [](CGuiCallback& c) { c.OnRightClick(ELEMENT); }},
        {"wheel", [](CGuiCallback& c) { c.OnWheel(ELEMENT, -3); }},
    };
    return all;
}

// Fills every slot with a different method, so two notifications wired to each other's slots show
// up as a wrong name in Screen::calls.
CMemberCallback<Screen>::Handlers AllHandlers() {
    CMemberCallback<Screen>::Handlers handlers;
    handlers.onRelease = &Screen::Release;
    handlers.onPress = &Screen::Press;
    handlers.onReleaseEnd = &Screen::ReleaseEnd;
    handlers.onDragStep = &Screen::DragStep;
    handlers.onChange = &Screen::Change;
    handlers.onBeforeDoubleClick = &Screen::BeforeDoubleClick;
    handlers.onClick = &Screen::Click;
    handlers.onRightClick = &Screen::RightClick;
    handlers.onDoubleClick = &Screen::DoubleClick;
    handlers.onWheel = &Screen::Wheel;
    return handlers;
}

TEST(MemberCallbackTest, EachNotificationReachesItsOwnHandler) {
    Screen screen;
    CMemberCallback<Screen> callback(&screen, AllHandlers());
    for (const auto& [name, notify] : AllNotifications()) {
        SCOPED_TRACE(name);
        // Both fields are reset per notification; otherwise the element of an earlier click could
        // satisfy the check for a later one that passed none.
        screen.calls.clear();
        screen.lastElement = nullptr;
        notify(callback);
        ASSERT_EQ(screen.calls, std::vector<std::string>{name});
        // These four are the notifications that carry an element; the others have nothing to
        // compare.
        if (name == "click" || name == "rightClick" || name == "doubleClick" || name == "wheel") {
            EXPECT_EQ(screen.lastElement, ELEMENT);
        }
    }
}

// Slots left unset must be skipped rather than called: ten notifications go in and one name comes
// out.
TEST(MemberCallbackTest, OnlyAPressHandlerIgnoresEveryOtherNotification) {
    Screen screen;
    CMemberCallback<Screen>::Handlers handlers;
    handlers.onPress = &Screen::Press;
    CMemberCallback<Screen> callback(&screen, handlers);
    for (const auto& entry : AllNotifications()) entry.second(callback);
    EXPECT_EQ(screen.calls, std::vector<std::string>{"press"});
}

// Copying duplicates the pointer to the owner and the handlers, not the owner, so the call made
// through the copy lands in the same screen.
TEST(MemberCallbackTest, ACopyCallsTheSameOwner) {
    Screen screen;
    const CMemberCallback<Screen> original(&screen, AllHandlers());
    CMemberCallback<Screen> copy(original);
    copy.OnChange();
    EXPECT_EQ(copy.GetOwner(), &screen);
    EXPECT_EQ(screen.calls, std::vector<std::string>{"change"});
}

TEST(MemberNotifierTest, EachNotificationReachesItsOwnHandlerWithTheButton) {
    Screen screen;
    CMemberNotifier<Screen>::Handlers handlers;
    // The slots are crossed on purpose, so the log shows which slot was used: OnClick logs
    // "press", OnPress logs "click" and OnChange logs "doubleClick".
    handlers.onClick = &Screen::Press;  // a plain handler
    handlers.onPress = &Screen::Click;  // a handler that takes the button
    handlers.onChange = &Screen::DoubleClick;
    CMemberNotifier<Screen> notifier(&screen, handlers);
    notifier.OnClick();
    // Release, drag step and release end have no handler here and must leave no trace in the log.
    notifier.OnRelease();
    notifier.OnDragStep();
    notifier.OnReleaseEnd(ELEMENT);
    notifier.OnPress(ELEMENT);
    EXPECT_EQ(screen.lastElement, ELEMENT);
    // Passing null after ELEMENT shows that the handler gets the argument of this very call, not
    // one remembered from the press.
    notifier.OnChange(nullptr);
    EXPECT_EQ(screen.lastElement, nullptr);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"press", "click", "doubleClick"}));
}

// A callback that runs an action when it is clicked and logs its own name.
struct Recorder : CGuiCallback {
    // The log belongs to the test and is shared by its recorders, which is what makes the order
    // between them visible.
    Recorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    // The name is logged before the action runs, so a recorder that removes itself from the list
    // still shows that it was reached.
    void OnClick(CGuiElement*) override {
        log->push_back(name);
        if (action) action();
    }
    // The remaining overrides do nothing, as the list tests send only clicks.
    void OnRelease() override {}
    void OnDragStep() override {}
    void OnPress() override {}
    void OnReleaseEnd() override {}
    void OnChange() override {}
    std::string name;
    std::vector<std::string>* log;
    // May be empty. Tests set it after construction, since it usually refers to the list or to
    // other recorders.
    std::function<void()> action;
};

// Starts from an empty log and returns a copy, so each result covers exactly one walk.
std::vector<std::string> ClickAll(CGuiCallbackList& list, std::vector<std::string>& log) {
    log.clear();
    list.Notify([](CGuiCallback& callback) { callback.OnClick(nullptr); });
    return log;
}

TEST(GuiCallbackListTest, NotifiesInOrderAndRemovesTheFirstEntry) {
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log);
    CGuiCallbackList list;
    list.AddCallback(&a);
    list.AddCallback(&b);
    list.AddCallback(&a);
    list.AddCallback(nullptr);
    // The null is not stored, while the second entry for a is: the list allows duplicates.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(ClickAll(list, log), (std::vector<std::string>{"a", "b", "a"}));
    // Takes out one entry, not all that match: a, b, a becomes b, a.
    list.RemoveCallback(&a);
    EXPECT_EQ(ClickAll(list, log), (std::vector<std::string>{"b", "a"}));
    Recorder absent("x", &log);
    // Removing a callback that isn't in the list changes nothing; the two removals after it still
    // find theirs.
    list.RemoveCallback(&absent);
    list.RemoveCallback(&b);
    list.RemoveCallback(&a);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(ClickAll(list, log).empty());
    // The emptied list takes entries again (head and tail were reset).
    list.AddCallback(&b);
    EXPECT_EQ(ClickAll(list, log), std::vector<std::string>{"b"});
}

TEST(GuiCallbackListTest, ChangesDuringAWalk) {
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log), c("c", &log), late("late", &log);
    CGuiCallbackList list;
    list.AddCallback(&a);
    list.AddCallback(&b);
    list.AddCallback(&c);
    // a removes itself and c, b adds a late one: c is skipped, the late one is reached.
    a.action = [&] {
        // Both removals happen while the walk stands on a. It must still find its way on to b, and
        // must not call c although c was there when the walk began.
        list.RemoveCallback(&a);
        list.RemoveCallback(&c);
    };
    // The new entry goes to the end, ahead of where the walk has got to, so the same walk reaches
    // it.
    b.action = [&] { list.AddCallback(&late); };
    EXPECT_EQ(ClickAll(list, log), (std::vector<std::string>{"a", "b", "late"}));
    EXPECT_EQ(list.GetCount(), 2);
    // Otherwise each further walk would add late once more.
    b.action = nullptr;
    // After the walk the marked entries are gone for good.
    EXPECT_EQ(ClickAll(list, log), (std::vector<std::string>{"b", "late"}));
    // A nested walk does not unlink under the outer one.
    b.action = [&] {
        list.RemoveCallback(&late);
        // The inner walk ends while the outer one still stands on b, with late just removed. Its
        // callback is empty because clicking b again here would start the action anew without end.
        list.Notify([](CGuiCallback&) {});
    };
    EXPECT_EQ(ClickAll(list, log), std::vector<std::string>{"b"});
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(TooltipTest, DefaultResetAndCopy) {
    CTooltip tooltip;
    EXPECT_TRUE(tooltip.IsEmpty());
    // Both flags start out true, so the test sets them to false below: only a value unlike the
    // default shows that a copy really carried it over.
    EXPECT_TRUE(tooltip.GetFirstFlag());
    EXPECT_TRUE(tooltip.GetSecondFlag());
    EXPECT_EQ(tooltip.GetNumber(), 0);
    EXPECT_EQ(tooltip.GetTextContext(), CTextContext());

    // The title is written through the returned reference; there is no separate setter in use
    // here.
    tooltip.GetTitle() = "Title";
    tooltip.SetNumber(0x00200010);
    tooltip.SetFirstFlag(false);
    tooltip.SetSecondFlag(false);
    tooltip.SetTextContext(CTextContext(1, 2, 1, 3));
    const CTooltip copy(tooltip);
    CTooltip assigned;
    // Goes through the assignment operator on an existing tooltip, whereas the copy above goes
    // through the copy constructor; both must carry all fields.
    assigned = tooltip;
    // The cast gives both pointers the same type, const CTooltip*, without which the braced list
    // has no single element type to deduce.
    for (const CTooltip* t : {&copy, static_cast<const CTooltip*>(&assigned)}) {
        EXPECT_FALSE(t->IsEmpty());
        EXPECT_EQ(t->GetTitle(), "Title");
        EXPECT_EQ(t->GetNumber(), 0x00200010);
        EXPECT_FALSE(t->GetFirstFlag());
        EXPECT_FALSE(t->GetSecondFlag());
        EXPECT_EQ(t->GetTextContext(), CTextContext(1, 2, 1, 3));
    }
    // Comes after the copies have been checked, and must bring back the defaults, flag included,
    // not just clear the title.
    tooltip.Reset();
    EXPECT_TRUE(tooltip.IsEmpty());
    EXPECT_TRUE(tooltip.GetFirstFlag());
    EXPECT_EQ(tooltip.GetTextContext(), CTextContext());
}

}  // namespace
