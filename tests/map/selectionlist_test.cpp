// The in-game selection: one kind at a time, the selected flags in step with membership, the hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/map/selectable.h"
#include "source/map/selectionlist.h"

namespace {

// A selectable that writes what happens to it into a shared journal.
class CTestSelectable : public CSelectable {
public:
    // The journal is borrowed, not owned, and must outlive the object because every hook writes
    // through the pointer.
    CTestSelectable(std::string name, int32_t kind, std::vector<std::string>* journal, bool selectable = true)
        : m_name(std::move(name)), m_kind(kind), m_selectable(selectable), m_journal(journal) {}

    int32_t GetSelectableKind() const override { return m_kind; }
    bool IsSelectable() const override { return m_selectable; }
    std::string GetTooltip(const STooltipContext&) const override { return std::string(); }
    // The "+" entry is written before the object leaves, so a journal shows "+site" ahead of the
    // "-site" that Deselect causes from inside this hook.
    void OnSelected(CSelectionList& list) override {
        m_journal->push_back("+" + m_name);
        // Like a construction: it leaves the list again at once.
        if (m_leavesAtOnce) list.Deselect(*this);
    }
    void OnDeselected() override { m_journal->push_back("-" + m_name); }
    // The province is ignored, so a test may pass null. With m_list set, the object leaves while
    // the list is still handing out the order.
    void HandleOrder(CProvince*, int32_t argument) override {
        m_journal->push_back(m_name + " order " + std::to_string(argument));
        if (m_list) m_list->Deselect(*this);
    }
    std::string GetSelectableName() const override { return m_name; }

    std::string m_name;
    int32_t m_kind;
    bool m_selectable;
    bool m_leavesAtOnce = false;
    CSelectionList* m_list = nullptr;
    std::vector<std::string>* m_journal;
};

std::vector<std::string> Members(const CSelectionList& list) {
    std::vector<std::string> names;
    for (const CSelectable* member : list) names.push_back(member->GetSelectableName());
    return names;
}

class SelectionListTest : public ::testing::Test {
protected:
    // Declared before the selectables that keep its address, so it is built before them and
    // destroyed after them.
    std::vector<std::string> m_journal;
    CTestSelectable m_a{"a", CSelectable::KIND_PROVINCE, &m_journal};
    CTestSelectable m_b{"b", CSelectable::KIND_PROVINCE, &m_journal};
    CTestSelectable m_c{"c", CSelectable::KIND_PROVINCE, &m_journal};
    CTestSelectable m_site{"site", CSelectable::KIND_CONSTRUCTION, &m_journal};
    CSelectionList m_list;
};

TEST_F(SelectionListTest, OnlyObjectsOfTheFirstMembersKindMayJoin) {
    CTestSelectable hidden("hidden", CSelectable::KIND_PROVINCE, &m_journal, false);
    EXPECT_TRUE(m_list.CanSelect(m_site));
    EXPECT_FALSE(m_list.CanSelect(hidden));
    m_list.Select(m_a);
    struct SCase {
        const CSelectable* object;
        bool expected;
    };
    // With "a" as the first member, the cases are: already a member, same kind and free to join,
    // another kind, and the right kind but not selectable.
    const SCase cases[] = {{&m_a, false}, {&m_b, true}, {&m_site, false}, {&hidden, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_list.CanSelect(*c.object), c.expected) << c.object->GetSelectableName();
    EXPECT_TRUE(m_a.IsSelected());
    // Only the real Select left an entry, so asking CanSelect calls no hook.
    EXPECT_EQ(m_journal, std::vector<std::string>({"+a"}));
}

TEST_F(SelectionListTest, SelectingASelectedMemberAgainDropsAllOthersInListOrder) {
    for (CTestSelectable* object : {&m_a, &m_b, &m_c}) m_list.Select(*object);
    // The three "+" entries are dropped so that the journal holds just what the second Select of
    // "b" causes. "b" itself gets neither "+" nor "-", as it never leaves.
    m_journal.clear();
    m_list.Select(m_b);
    EXPECT_EQ(Members(m_list), std::vector<std::string>({"b"}));
    EXPECT_EQ(m_journal, std::vector<std::string>({"-a", "-c"}));
    EXPECT_FALSE(m_a.IsSelected());
    EXPECT_TRUE(m_b.IsSelected());
    EXPECT_FALSE(m_c.IsSelected());
}

TEST_F(SelectionListTest, AnObjectThatLeavesInItsHookEndsOutsideWithItsFlagClear) {
    m_site.m_leavesAtOnce = true;
    // Deselect runs inside this call, from the OnSelected hook. If Select set the flag or added
    // the object after the hook, the site would end up selected although it had already left.
    m_list.Select(m_site);
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_FALSE(m_site.IsSelected());
    EXPECT_EQ(m_journal, std::vector<std::string>({"+site", "-site"}));
    // The list is empty again, so a province may join.
    EXPECT_TRUE(m_list.CanSelect(m_a));
}

TEST_F(SelectionListTest, ClearTellsEveryMemberFirstToLastAndDoesNothingWhenEmpty) {
    m_list.Clear();
    EXPECT_TRUE(m_journal.empty());
    m_list.Select(m_a);
    m_list.Select(m_c);
    m_journal.clear();
    m_list.Clear();
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(m_journal, std::vector<std::string>({"-a", "-c"}));
    EXPECT_FALSE(m_a.IsSelected());
    EXPECT_FALSE(m_c.IsSelected());
    // Clearing also lifts the limit to provinces, so a construction may join again.
    EXPECT_TRUE(m_list.CanSelect(m_site));
}

TEST_F(SelectionListTest, DeselectOfANonMemberStillClearsTheFlagAndTellsIt) {
    m_list.Select(m_a);
    // The flag is set by hand without joining the list, which puts flag and membership out of step
    // on purpose. Deselect must mend the flag and leave the real member "a" alone.
    m_b.SetSelected(true);
    m_journal.clear();
    m_list.Deselect(m_b);
    EXPECT_FALSE(m_b.IsSelected());
    EXPECT_EQ(m_journal, std::vector<std::string>({"-b"}));
    EXPECT_EQ(Members(m_list), std::vector<std::string>({"a"}));
}

TEST_F(SelectionListTest, OrdersReachEveryMemberEvenWhenOneLeavesOnTheWay) {
    for (CTestSelectable* object : {&m_a, &m_b, &m_c}) m_list.Select(*object);
    m_b.m_list = &m_list;
    m_journal.clear();
    // "b" removes itself during its own order, so its "-b" stands between two orders. The walk
    // must survive losing the current member: skipping one after the removal would lose "c order
    // 7".
    m_list.GiveOrder(nullptr, 7);
    EXPECT_EQ(m_journal, std::vector<std::string>({"a order 7", "b order 7", "-b", "c order 7"}));
    EXPECT_EQ(Members(m_list), std::vector<std::string>({"a", "c"}));
    EXPECT_EQ(m_list.GetCount(), 2);
}

}  // namespace
