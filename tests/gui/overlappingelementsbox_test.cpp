// COverlappingElementsBox: items side by side while they fit and overlapping evenly when they do not,
// by format; the hovered item drawn over its neighbours; rows declared in windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

const char* const ROWS = R"(guitypes = {
    windowType = { name = "card" size = { x = 50 y = 20 } background = "card_bg"
                   guiButtonType = { name = "card_bg" spriteType = "GFX_panel" } }
    OverlappingElementsBoxType = { name = "left_row" position = { x = 100 y = 200 } size = { x = 300 y = 20 }
                                   spacing = 10 format = left }
    OverlappingElementsBoxType = { name = "right_row" position = { x = 100 y = 200 } size = { x = 300 y = 20 }
                                   spacing = 10 format = right }
    OverlappingElementsBoxType = { name = "centre_row" position = { x = 100 y = 200 } size = { x = 300 y = 20 }
                                   spacing = 10 format = center }
    OverlappingElementsBoxType = { name = "top_row" position = { x = 100 y = 200 } size = { x = 300 y = 20 }
                                   spacing = 10 first_on_top = yes }
    windowType = { name = "table" position = { x = 10 y = 10 } size = { x = 400 y = 100 }
                   OverlappingElementsBoxType = { name = "Hand" position = { x = 20 y = 30 } size = { x = 300 y = 20 } } }
})";

class OverlappingElementsBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(ROWS);
    }
    COverlappingElementsBox* Row(const std::string& typeName, int32_t items) {
        COverlappingElementsBox* row = m_gui->CreateOverlappingElementsBox(typeName);
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        row->Show();
        std::vector<CGuiEntry*> entries;
        for (int32_t i = 0; i < items; ++i) entries.push_back(new CGuiEntry(m_gui.get(), "card"));
        row->AddItems(entries);
        return row;
    }
    static std::vector<int32_t> Xs(const COverlappingElementsBox& row) {
        std::vector<int32_t> xs;
        for (CGuiEntry* item : row.GetItems()) xs.push_back(GuiPointX(item->GetPosition()));
        return xs;
    }
    // The items' windows' nodes under the row's node, first drawn first.
    std::vector<CGuiEntry*> DrawOrder(const COverlappingElementsBox& row) const {
        std::vector<CGuiEntry*> order;
        for (CSceneObject* node : ChildNodes(row.GetSceneNode())) {
            for (CGuiEntry* item : row.GetItems())
                if (item->GetWindow()->GetSceneNode() == node) order.push_back(item);
        }
        return order;
    }
};

TEST_F(OverlappingElementsBoxTest, ItemsSitApartWhileTheyFitAndOverlapEvenlyOtherwise) {
    struct SCase {
        const char* type;
        int32_t items;
        std::vector<int32_t> xs;
    };
    const SCase cases[] = {
        {"left_row", 3, {0, 60, 120}},
        {"left_row", 10, {0, 25, 50, 75, 100, 125, 150, 175, 200, 225}},
        // The first item ends at the right edge, the others to its left.
        {"right_row", 3, {250, 190, 130}},
        {"right_row", 10, {250, 225, 200, 175, 150, 125, 100, 75, 50, 25}},
        // Three steps of 60 (180) centred in 300: trunc(150 - 90.25) = 59.
        {"centre_row", 3, {59, 119, 179}},
        // One item: trunc(150 - 60.5 / 2) = 119.
        {"centre_row", 1, {119}},
    };
    for (const SCase& test : cases) {
        COverlappingElementsBox* row = Row(test.type, test.items);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Xs(*row), test.xs) << test.type << " with " << test.items;
        // The row's node is its rectangle on the screen.
        EXPECT_EQ(row->GetPosition(), PackGuiPoint(100, 200));
    }
}

TEST_F(OverlappingElementsBoxTest, HiddenRowsArrangeWhenShownAndItemsComeAndGo) {
    COverlappingElementsBox* row = m_gui->CreateOverlappingElementsBox("left_row");
    ASSERT_NE(row, nullptr);
    auto* first = new CGuiEntry(m_gui.get(), "card");
    auto* second = new CGuiEntry(m_gui.get(), "card");
    row->AddItem(first, true);
    row->AddItemFront(second, true);
    EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 0}));
    row->Show();
    EXPECT_EQ(row->GetItems(), (std::vector<CGuiEntry*>{second, first}));
    EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 60}));
    EXPECT_TRUE(first->IsShown());
    row->RemoveItem(second, true);
    EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0}));
    // Removing it again is logged and changes nothing.
    m_lines.clear();
    row->RemoveItem(second, true);
    EXPECT_FALSE(m_lines.empty());
    delete second;
    // Clear hands the items back; the row is a single choice until told otherwise.
    EXPECT_TRUE(row->IsSingleChoice());
    const std::vector<CGuiEntry*> taken = row->Clear();
    EXPECT_EQ(taken, (std::vector<CGuiEntry*>{first}));
    EXPECT_TRUE(row->GetItems().empty());
    delete first;
}

TEST_F(OverlappingElementsBoxTest, TheHoveredItemIsDrawnOnTopAndFirstOnTopReversesTheStack) {
    COverlappingElementsBox* row = Row("left_row", 10);
    ASSERT_NE(row, nullptr);
    std::vector<CGuiEntry*> items = row->GetItems();
    Frame();
    EXPECT_EQ(DrawOrder(*row), items);
    // The pointer over the third card (x 150..199 on screen), which the fourth covers from x 175.
    MoveTo(160, 210);
    // The card's background is hovered: the row counts it as the card's.
    ASSERT_EQ(m_gui->GetHoveredElement(), static_cast<CGuiElement*>(items[2]->GetWindow()->GetBackground()));
    EXPECT_TRUE(row->Contains(m_gui->GetHoveredElement()));
    EXPECT_EQ(DrawOrder(*row).back(), items[2]);

    COverlappingElementsBox* top = Row("top_row", 3);
    ASSERT_NE(top, nullptr);
    std::vector<CGuiEntry*> reversed(top->GetItems().rbegin(), top->GetItems().rend());
    EXPECT_EQ(DrawOrder(*top), reversed);
}

TEST_F(OverlappingElementsBoxTest, WindowsBuildTheirRowsAndCloseTheirItems) {
    CFixedWindow* window = m_gui->CreateTopWindow("table");
    ASSERT_NE(window, nullptr);
    COverlappingElementsBox* hand = window->GetOverlappingElementsBox("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(window->GetOverlappingElementsBox("Table"), nullptr);
    auto* card = new CGuiEntry(m_gui.get(), "card");
    hand->AddItem(card, false);
    window->Show();
    EXPECT_TRUE(hand->IsShown());
    EXPECT_TRUE(card->IsShown());
    EXPECT_TRUE(window->Contains(card->GetWindow()));
    // A row added at run time under a child name.
    COverlappingElementsBox* added = window->AddOverlappingElementsBox("left_row", "Extra");
    EXPECT_EQ(window->GetOverlappingElementsBox("extra"), added);
    EXPECT_EQ(window->AddOverlappingElementsBox("no_such_row", "Other"), nullptr);
    CFixedWindow* cardWindow = card->GetWindow();
    window->Close();
    EXPECT_TRUE(hand->IsMarkedForDeletion());
    EXPECT_TRUE(hand->GetItems().empty());
    EXPECT_TRUE(cardWindow->IsMarkedForDeletion());
    Frame();
}

}  // namespace
}  // namespace windowtest
