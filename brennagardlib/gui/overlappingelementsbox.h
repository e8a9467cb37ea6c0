// COverlappingElementsBox: a row of list items side by side, overlapping evenly when the row is too
// narrow, the hovered item drawn over its neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gui/choice.h"
#include "brennagardlib/gui/guielement.h"

class CGraphics;
class CGuiEntry;
class COverlappingElementsBoxType;
class CSceneObject;
class CSceneObject2D;

// The element of an OverlappingElementsBoxType. Its node (the box's size, at the box's position) holds
// the items' windows; items sit one item width plus the spacing apart while they fit in the width and
// overlap evenly otherwise. The items are in a single-choice model at first. The box owns the items it
// holds: DeleteAll and the box's end delete them, Clear hands them back to the caller.
class COverlappingElementsBox : public CGuiElement {
public:
    COverlappingElementsBox(CGraphics* graphics, CGui* gui, COverlappingElementsBoxType* type);
    ~COverlappingElementsBox() override;

    // ---- Element ----
    // Restacks the items, then draws the first item holding the hovered element over all others.
    void Update(CMouseDevice* input) override;
    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    // Once: closes every item's window, then deletes the items; marks the box for deletion.
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackGuiPoint(m_x, m_y); }
    void AttachTo(CSceneObject* node) override;
    void SetViewName(const std::string& viewName) override;
    bool Contains(const CGuiElement* element) const override;

    // ---- Items ----
    // Each added at the back, one arrangement at the end.
    void AddItems(const std::vector<CGuiEntry*>& items);
    void AddItem(CGuiEntry* item, bool arrange);
    void AddItemFront(CGuiEntry* item, bool arrange);
    // Takes the item out (the caller owns it again); an item not in the row is logged and ignored.
    void RemoveItem(CGuiEntry* item, bool arrange);
    // Removes and deletes every item.
    void DeleteAll();
    // Removes every item without deleting it and answers them (the caller owns them again).
    std::vector<CGuiEntry*> Clear();
    const std::vector<CGuiEntry*>& GetItems() const { return m_choice.GetItems(); }

    // ---- Selection (the choice's) ----
    const std::vector<CGuiEntry*>& GetSelected() { return m_choice.GetSelected(); }
    void SetSingleChoice(bool single) { m_choice.SetSingleChoice(single); }
    bool IsSingleChoice() const { return m_choice.IsSingleChoice(); }
    void AddListener(CChoiceListener* listener) { m_choice.AddListener(listener); }
    void RemoveListener(CChoiceListener* listener) { m_choice.RemoveListener(listener); }

    // ---- Placement ----
    // Places the items (nothing while hidden or empty), then restacks them.
    void Arrange();
    // Re-attaches the items under the node in list order (the last drawn on top), or from the last to
    // the first when the first is to be on top.
    void Restack();
    void SetPosition(uint32_t position);
    int32_t GetFormat() const { return m_format; }
    int32_t GetAnchor() const { return m_anchor; }
    uint32_t GetSize() const { return PackGuiPoint(m_width, m_height); }
    CSceneObject2D* GetSceneNode() const { return m_node; }

private:
    CGraphics* m_graphics;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // Kept from the type; it does not move the items.
    int32_t m_anchor = 0;
    int32_t m_referenceWidth = 0;
    int32_t m_referenceHeight = 0;
    CChoice m_choice;
    CSceneObject2D* m_node = nullptr;
    int32_t m_format = 0;
    int32_t m_spacing = 1;
    bool m_firstOnTop = false;
    bool m_closed = false;
};
