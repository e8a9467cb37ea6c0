// CGui: the frame's dispatch of key and mouse records, hover from the graphics' hit list, focus
// requests, locks and Tab, selection mode, and the deletion of closed elements.
#include <string>
#include <vector>

#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/textboxtype.h"

#include "tests/gui/guitestkit.h"

namespace {

using guitest::CJournal;
using guitest::CProbeElement;

// The probes write key numbers into the journal in decimal, so a record of this key reads "a key
// 65" there.
constexpr int32_t KEY_A = 65;
constexpr int32_t KEY_TAB = 9;

// The fixture adds nothing to the shared one. It gives these tests their suite name, and gtest
// builds a new GUI, queue and journal for each of them.
class GuiManagerTest : public guitest::GuiTest {};

TEST_F(GuiManagerTest, AKeyGoesToTheFocusFirstThenToTheShownElementsInRegistrationOrder) {
    CProbeElement* a = AddProbe("a", 0, 0);
    CProbeElement* focus = AddProbe("focus", 0, 40);
    CProbeElement* hidden = AddProbe("hidden", 0, 80);
    CProbeElement* taker = AddProbe("taker", 0, 120);
    AddProbe("after", 0, 160);
    hidden->Hide();
    taker->m_consumeKeys = true;
    m_gui->SetFocus(focus);
    // Drops what the setup wrote, so that the journal starts with the key below.
    TakeJournal();

    Key(KEY_A);
    // The focus element ignored it; the shown ones got it in order until one took it.
    const CJournal keys = {"focus key 65", "a key 65", "focus key 65", "taker key 65"};
    CJournal seen;
    // The frame behind Key also updates the elements, so the journal mixes "a update" with the key
    // lines. The search for " key " keeps the dispatch order and leaves the updates out.
    for (const std::string& line : TakeJournal()) {
        if (line.find(" key ") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, keys);
    // What stays in the queue after the GUI's update ends up in m_left. It is empty because taker
    // consumed the key, which also explains why "after" has no line above.
    EXPECT_TRUE(m_left.empty());

    // A focus element that takes the record is the only one to see it.
    focus->m_consumeKeys = true;
    // With the focus consuming, the second pass over the list does not start. Even the focus
    // element's own second turn, seen in the first half, is gone.
    Key(KEY_A);
    seen.clear();
    for (const std::string& line : TakeJournal()) {
        if (line.find(" key ") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, CJournal{"focus key 65"});
    (void)a;
}

TEST_F(GuiManagerTest, RecordsThatNoElementTakesStayInTheQueue) {
    AddProbe("a", 0, 0);
    // The records are pushed by hand and Update is called directly, because Frame would move the
    // leftovers to m_left and clear the queue whose count is read here.
    m_queue.Push(CInputEvent(CKeyInput(KEY_A, CKeyInput::MESSAGE_KEY_DOWN)));
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_MIDDLE));
    m_gui->Update(&m_mouse, &m_keyboard, m_queue);
    ASSERT_EQ(m_queue.GetCount(), 2);
    // The order is checked as well as the count: the key was pushed first and must still come
    // before the mouse record.
    const std::list<CInputEvent> left = m_queue.GetRecords();
    EXPECT_TRUE(left.front().IsKeyEvent());
    EXPECT_FALSE(left.back().IsKeyEvent());
}

TEST_F(GuiManagerTest, AMouseRecordGoesToThePicksAtTheCursorFrontMostFirst) {
    // The two rectangles overlap: back spans 100 to 200 and front 120 to 160 on both axes, so the
    // cursor at (130, 130) lies in both. The element at (400, 400) is there to show that a miss
    // gets no record.
    CProbeElement* back = AddProbe("back", 100, 100, 100, 100);
    CProbeElement* front = AddProbe("front", 120, 120, 40, 40);
    AddProbe("elsewhere", 400, 400);
    MoveTo(130, 130);
    TakeJournal();

    // Only the rear element consumes at first. The front one sees the press, passes it on, and
    // back ends the walk; the 3 in the lines is the button-down kind.
    back->m_consumeMouse = true;
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    CJournal seen;
    for (const std::string& line : TakeJournal()) {
        if (line.find(" mouse ") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, (CJournal{"front mouse 3", "back mouse 3"}));

    // Now the front element takes the release (kind 4), so it must not reach back, although back
    // would consume it too.
    front->m_consumeMouse = true;
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    seen.clear();
    for (const std::string& line : TakeJournal()) {
        if (line.find(" mouse ") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, CJournal{"front mouse 4"});
}

// A press that carries its point goes to what lies there, though the cursor has moved on since.
TEST_F(GuiManagerTest, AMouseRecordWithItsOwnPointGoesToThePicksThere) {
    CProbeElement* button = AddProbe("button", 100, 100, 40, 40);
    AddProbe("elsewhere", 400, 400, 40, 40);
    button->m_consumeMouse = true;
    // The cursor rests on "elsewhere", which spans 400 to 440, while the record pushed below
    // carries (110, 110), inside the button. Picking by the cursor would give the press to the
    // wrong element.
    MoveTo(410, 410);
    TakeJournal();
    // Mouse builds its records without a point, so this one is made by hand and Update is called
    // directly; the queue can then be checked to be empty afterwards.
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, 110, 110));
    m_gui->Update(&m_mouse, &m_keyboard, m_queue);
    CJournal seen;
    for (const std::string& line : TakeJournal()) {
        if (line.find(" mouse ") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, CJournal{"button mouse 3"});
    EXPECT_EQ(m_queue.GetCount(), 0);
}

TEST_F(GuiManagerTest, TheHoveredElementIsTheFrontMostPickWhoseHoverLimitIsNotBelowMinusOne) {
    // One row sets the two hover limits and names the outcome. At the cursor front has pick level
    // 0 and back level 1. A limit of -1 sets no bound, 0 flags an element at level 0 but not at
    // level 1, and -2 takes it out of the hover altogether.
    struct Case {
        int32_t frontLimit;
        int32_t backLimit;
        const char* hovered;  // the GUI's hovered element after the pick
        bool frontHovered;
        bool backHovered;
    };
    const Case cases[] = {
        {-1, -1, "front", true, true},
        // Level 1 lies beyond a limit of 0.
        {0, 0, "front", true, false},
        {-2, -1, "back", false, true},
        // The back element becomes the hovered element although its own level is beyond its limit.
        {-2, 0, "back", false, false},
        {-2, -2, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frontLimit) + " " + std::to_string(c.backLimit));
        // All rows share one GUI. Without this the probes of the previous row would still lie
        // under the cursor and shift the pick levels.
        m_gui->DestroyAll();
        CProbeElement* back = AddProbe("back", 100, 100, 100, 100);
        CProbeElement* front = AddProbe("front", 120, 120, 40, 40);
        front->SetHoverLimit(c.frontLimit);
        back->SetHoverLimit(c.backLimit);
        MoveTo(130, 130);
        const CGuiElement* hovered = m_gui->GetHoveredElement();
        // No hovered element is compared as an empty name, which is how the last row states it.
        EXPECT_EQ(hovered ? hovered->GetName() : "", c.hovered);
        // The frame moved this frame's hover into "before".
        EXPECT_EQ(front->WasHoveredBefore(), c.frontHovered);
        EXPECT_EQ(back->WasHoveredBefore(), c.backHovered);
    }
}

TEST_F(GuiManagerTest, DeletingTheHoveredElementLeavesNoHoveredElement) {
    CProbeElement* probe = AddProbe("a", 0, 0);
    MoveTo(10, 10);
    ASSERT_EQ(m_gui->GetHoveredElement(), probe);
    // Close only marks the element; the next frame deletes it. The hovered pointer has to be
    // cleared in that same frame, or it would point to freed memory.
    probe->Close();
    Frame();
    EXPECT_EQ(m_gui->GetHoveredElement(), nullptr);
    // The probe is gone by now, so its pointer serves as a plain value to look up and must not be
    // dereferenced.
    EXPECT_FALSE(m_gui->IsLive(probe));
}

TEST_F(GuiManagerTest, OfTwoFocusRequestsInAFrameTheLaterElementWinsAndAHiddenOneWaits) {
    CProbeElement* first = AddProbe("first", 0, 0);
    CProbeElement* second = AddProbe("second", 0, 40);
    CProbeElement* hidden = AddProbe("hidden", 0, 80);
    hidden->Hide();
    first->RequestFocus();
    // Both requests are pending when the frame starts. The hidden element below asks last and
    // comes last in the list, yet it must not win while it is hidden.
    second->RequestFocus();
    hidden->RequestFocus();
    Frame();
    EXPECT_EQ(m_gui->GetFocus(), second);
    // The losing request is used up too. If it stayed pending, first would take the focus from
    // second in a later frame.
    EXPECT_FALSE(first->HasFocusRequest());

    // No new request is made here: the one from before is still waiting and is granted in the
    // first frame that finds the element shown.
    hidden->Show();
    TakeJournal();
    Frame();
    EXPECT_EQ(m_gui->GetFocus(), hidden);
    // The journal also holds the update lines of this frame, so the two focus lines are searched
    // for instead of comparing the whole journal.
    const CJournal journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "second lost"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "hidden gained"), journal.end());
}

TEST_F(GuiManagerTest, ALockedFocusResistsRequestsButNotSetFocusOrAnUntakenClick) {
    CProbeElement* locked = AddProbe("locked", 0, 0);
    CProbeElement* other = AddProbe("other", 0, 40);
    locked->RequestFocusLocked();
    Frame();
    ASSERT_EQ(m_gui->GetFocus(), locked);
    // An ordinary request from another element does not get past the lock, even after a full
    // frame.
    other->RequestFocus();
    Frame();
    EXPECT_EQ(m_gui->GetFocus(), locked);

    // SetFocus acts at once, without a frame, and does not ask about the lock.
    m_gui->SetFocus(other);
    EXPECT_EQ(m_gui->GetFocus(), other);

    m_gui->SetFocus(locked);
    // Puts the lock back for the click test: the old lock is released, a locked request is made
    // again and the next frame grants it.
    locked->UnlockFocus();
    locked->RequestFocusLocked();
    Frame();
    // A left click that no element takes drops even a locked focus.
    MoveTo(600, 400);
    TakeJournal();
    // The cursor at (600, 400) is on the 640 by 480 screen but outside both probes, which end at x
    // = 50, so no element can take this press.
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_gui->GetFocus(), nullptr);
    const CJournal journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "locked lost"), journal.end());
    // The click stays in the queue for the interface state.
    EXPECT_EQ(m_left.size(), 1u);
}

TEST_F(GuiManagerTest, TabMovesTheFocusOnceToTheNearestEarlierFocusableElementAndWraps) {
    CProbeElement* first = AddProbe("first", 0, 0);
    AddProbe("plain", 0, 40);
    CProbeElement* middle = AddProbe("middle", 0, 80);
    CProbeElement* hidden = AddProbe("hidden", 0, 120);
    CProbeElement* last = AddProbe("last", 0, 160);
    // All but "plain" can take the focus. Going backwards from middle, Tab has to step over plain
    // to reach first.
    for (CProbeElement* probe : {first, middle, hidden, last}) probe->m_focusable = true;
    hidden->Hide();
    m_gui->SetFocus(middle);

    // A press of Tab arrives as a key-down and a character record: the focus moves once.
    m_queue.Push(CInputEvent(CKeyInput(KEY_TAB, CKeyInput::MESSAGE_KEY_DOWN)));
    // Both records go into one frame. If the character record moved the focus too, it would go on
    // from first and wrap to last, and the check below would fail.
    m_queue.Push(CInputEvent(CKeyInput(KEY_TAB, CKeyInput::MESSAGE_CHARACTER)));
    Frame();
    EXPECT_EQ(m_gui->GetFocus(), first);
    // The key-down was taken; the character record is left to the interface state.
    ASSERT_EQ(m_left.size(), 1u);
    EXPECT_TRUE(m_left.front().GetKeyInput().IsCharacter());

    // From the first focusable element Tab wraps to the last shown one.
    Key(KEY_TAB);
    EXPECT_EQ(m_gui->GetFocus(), last);
    EXPECT_TRUE(m_left.empty());
}

TEST_F(GuiManagerTest, TabWithNothingFocusableLeavesTheRecordUntaken) {
    AddProbe("plain", 0, 0);
    // With no candidate the focus stays empty and Tab counts as not handled, so whoever reads the
    // queue after the GUI still gets it.
    Key(KEY_TAB);
    EXPECT_EQ(m_gui->GetFocus(), nullptr);
    EXPECT_EQ(m_left.size(), 1u);
}

TEST_F(GuiManagerTest, InSelectionModeOnlySelectedElementsAndTheFocusTakeInput) {
    CProbeElement* plain = AddProbe("plain", 0, 0);
    CProbeElement* chosen = AddProbe("chosen", 0, 40);
    CProbeElement* focus = AddProbe("focus", 0, 80);
    // Selecting one element by name switches the whole GUI to selection mode, which shuts out the
    // others.
    m_gui->SelectByName("chosen");
    ASSERT_TRUE(m_gui->IsInSelectionMode());
    EXPECT_TRUE(chosen->IsSelected());
    m_gui->SetFocus(focus);
    TakeJournal();
    Key(KEY_A);
    CJournal seen;
    for (const std::string& line : TakeJournal()) {
        if (line.find(" key ") != std::string::npos) seen.push_back(line);
    }
    // "plain" was registered first but gets nothing. The focus element is not selected, so it sees
    // the key once, as the focus, and not again in the walk over the list.
    EXPECT_EQ(seen, (CJournal{"focus key 65", "chosen key 65"}));

    // A name that nothing has changes nothing.
    CGui fresh(nullptr);
    fresh.SelectByName("nothing");
    EXPECT_FALSE(fresh.IsInSelectionMode());
    (void)plain;
}

TEST_F(GuiManagerTest, AnElementClosedDuringDispatchIsUpdatedThatFrameAndDeletedAtTheNext) {
    CProbeElement* closer = AddProbe("closer", 0, 0);
    closer->m_consumeKeys = true;
    m_gui->SetFocus(closer);
    TakeJournal();
    // The element closes itself from inside its own update, while the GUI is still walking the
    // list, so the deletion has to wait for a later frame.
    closer->m_onUpdate = [closer] { closer->Close(); };
    Key(KEY_A);
    EXPECT_TRUE(m_gui->IsLive(closer));
    const CJournal frame = TakeJournal();
    EXPECT_EQ(frame, (CJournal{"closer key 65", "closer update"}));

    // The live count is static and shared by all GUIs, so the test compares it with an earlier
    // reading and not with a fixed number.
    const int32_t before = CGuiElement::GetLiveCount();
    Frame();
    // The deletion comes before the updates: there is no "closer update" in the frame that removes
    // it.
    EXPECT_EQ(TakeJournal(), CJournal{"closer deleted"});
    EXPECT_EQ(CGuiElement::GetLiveCount(), before - 1);
    // The focus went with it, without a focus-lost call.
    EXPECT_EQ(m_gui->GetFocus(), nullptr);
}

TEST_F(GuiManagerTest, ClosedElementsAreDeletedInListOrderAndTheRestKeepTheirOrder) {
    std::vector<CProbeElement*> probes;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        // Places the probes 40 apart, so "a" is at y = 0 and "c" at y = 80. They are 20 high and
        // do not overlap.
        probes.push_back(AddProbe(name, 0, 40 * static_cast<int32_t>(probes.size())));
        probes.back()->m_focusable = true;
    }
    const int32_t before = CGuiElement::GetLiveCount();
    // "d" is closed before "b", yet the deletions are expected as b, d: the list decides the
    // order, not the calls to Close.
    probes[3]->Close();
    probes[1]->Close();
    TakeJournal();
    Frame();
    CJournal deleted;
    for (const std::string& line : TakeJournal()) {
        if (line.find(" deleted") != std::string::npos) deleted.push_back(line);
    }
    EXPECT_EQ(deleted, (CJournal{"b deleted", "d deleted"}));
    EXPECT_EQ(CGuiElement::GetLiveCount(), before - 2);
    // Tab walks the live list backwards: the kept elements are still in the order they were made.
    m_gui->SetFocus(probes[4]);
    std::vector<CGuiElement*> walk;
    for (int step = 0; step < 3; ++step) {
        Key(KEY_TAB);
        walk.push_back(m_gui->GetFocus());
    }
    // The list is now a, c, e. From e Tab goes back to c, then to a, and then wraps to e.
    EXPECT_EQ(walk, (std::vector<CGuiElement*>{probes[2], probes[0], probes[4]}));
}

TEST_F(GuiManagerTest, ATooltipBoxIsTheGuisElementAndThereIsNoneWithoutAGui) {
    auto type = std::make_unique<CTextBoxType>(m_graphics.get(), m_gui.get());
    type->SetName("tip_box");
    m_gui->AddType(std::move(type));
    // The tooltip finds its box type by name in the GUI, so the type must be named and added
    // before this line.
    const CButtonTooltip owned(m_gui.get(), "tip_box", "text", "more text", 0);
    ASSERT_NE(owned.GetBox(), nullptr);
    EXPECT_TRUE(m_gui->IsLive(owned.GetBox()));
    const CButtonTooltip without(nullptr, "tip_box", "text", "more text", 0);
    EXPECT_EQ(without.GetBox(), nullptr);
}

TEST_F(GuiManagerTest, DestroyAllDuringDispatchStopsTheRestOfTheFrame) {
    CProbeElement* destroyer = AddProbe("destroyer", 0, 0);
    AddProbe("second", 0, 40);
    destroyer->m_consumeKeys = false;
    // DestroyAll deletes at once, unlike CloseAll. The frame must notice that its list is gone and
    // stop, or it would go on to the deleted second element.
    destroyer->m_onUpdate = [this] { m_gui->DestroyAll(); };
    TakeJournal();
    Frame();
    // There is no "second update", and the deletions run from first to last.
    EXPECT_EQ(TakeJournal(), (CJournal{"destroyer update", "destroyer deleted", "second deleted"}));
    EXPECT_TRUE(m_gui->GetLiveElements().empty());
    Frame();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(GuiManagerTest, CloseAllSkipsTheFrameUpdatesAndDeletesNextFrame) {
    AddProbe("a", 0, 0);
    AddProbe("b", 0, 40);
    // The elements are only marked here. The next frame deletes both before it updates anything,
    // so the journal holds no update lines.
    m_gui->CloseAll();
    TakeJournal();
    Frame();
    EXPECT_EQ(TakeJournal(), (CJournal{"a deleted", "b deleted"}));
}

TEST_F(GuiManagerTest, DispatchKeyRunsAFrameOfItsOwnQueue) {
    CProbeElement* taker = AddProbe("taker", 0, 0);
    taker->m_consumeKeys = true;
    // A different key waits in the fixture's queue. If DispatchKey read that queue, the journal
    // would show 65 as well as 66.
    m_queue.Push(CInputEvent(CKeyInput(KEY_A, CKeyInput::MESSAGE_KEY_DOWN)));
    TakeJournal();
    m_gui->DispatchKey(&m_mouse, &m_keyboard, CKeyInput(66, CKeyInput::MESSAGE_KEY_DOWN));
    EXPECT_EQ(TakeJournal(), (CJournal{"taker key 66", "taker update"}));
    // The state's queue was not touched.
    EXPECT_EQ(m_queue.GetCount(), 1);
}

TEST_F(GuiManagerTest, TheGuiIsGlobalWhileItLivesAndDeletesItsElementsLastFirst) {
    EXPECT_EQ(CGui::GetGlobal(), m_gui.get());
    AddProbe("a", 0, 0);
    AddProbe("b", 0, 40);
    TakeJournal();
    // The journal belongs to the fixture and outlives the GUI, so the deletions can still be read.
    // They run last to first here, the reverse of DestroyAll.
    m_gui.reset();
    EXPECT_EQ(CGui::GetGlobal(), nullptr);
    EXPECT_EQ(TakeJournal(), (CJournal{"b deleted", "a deleted"}));
}

TEST_F(GuiManagerTest, TheMaxDepthStartsAtMinusOne) {
    EXPECT_FLOAT_EQ(m_gui->GetMaxDepth(), -1.0f);
    // The deeper element is added first, so the result has to be a maximum and not the depth of
    // the latest element.
    AddProbe("a", 0, 0)->SetDepth(3.5f);
    AddProbe("b", 0, 40)->SetDepth(2.0f);
    EXPECT_FLOAT_EQ(m_gui->GetMaxDepth(), 3.5f);
}

TEST(GuiEventQueueTest, ALockedQueueMarksRemovalsAndPurgesThemAtTheLastUnlock) {
    CGuiEventQueue queue;
    for (int32_t key : {1, 2, 3}) queue.Push(CInputEvent(CKeyInput(key, CKeyInput::MESSAGE_KEY_DOWN)));
    queue.Lock();
    // Locks nest: two calls to Lock need two calls to Unlock before marked records are purged.
    queue.Lock();
    auto second = std::next(queue.begin());
    // Under a lock Remove marks the record and returns the next one, so a loop can go on from
    // there. The count leaves marked records out and is 2 although three nodes are still stored.
    auto after = queue.Remove(second);
    EXPECT_EQ(after->event.GetKeyInput().GetKey(), 3);
    EXPECT_EQ(queue.GetCount(), 2);
    queue.Unlock();
    // After the first Unlock the node still exists, so the iterator may be read. The last Unlock
    // erases it, and second must not be used after that.
    EXPECT_TRUE(second->removed);
    queue.Unlock();
    std::vector<int32_t> keys;
    for (const CInputEvent& record : queue.GetRecords()) keys.push_back(record.GetKeyInput().GetKey());
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 3}));
    // With no lock held, the removal brings the count from 2 to 1.
    queue.Remove(queue.begin());
    EXPECT_EQ(queue.GetCount(), 1);
}

}  // namespace
