// CGuiScrollList: the list layer that scrolls its items with an optional scrollbar and the wheel.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/guistacklist.h"
#include "brennagardlib/gui/scrollvaluelistener.h"

class CListBoxType;
class CScrollbar;

// Item mode (the default): as many whole items as fit the list's height are shown, from the item the
// scrollbar's value names on; the bar's range is 0 .. (items - fitting) in steps of one item and the
// bar is shown only when there is at least one item to scroll. Pixel mode: the bar's value (0 .. 1)
// scrolls the stacked items by pixels; items out of the window are hidden. One wheel notch over the
// list (or over one of its items' windows) moves the bar by one step.
class CGuiScrollList : public CGuiStackList, private CScrollValueListener, private CGuiListener {
public:
    // The bar of the placement's scrollbar type (none when empty or unknown) hangs beside the list,
    // moved by the type's offset; an `allwaystransparent` type's list is never picked.
    CGuiScrollList(CListBoxType* type, CGraphics* graphics, CGui* gui, const SListPlacement& placement);
    ~CGuiScrollList() override;

    // ---- Element ----
    // A wheel record reaching a list with a scrollbar is taken; it scrolls the list when it holds
    // items (see Scroll).
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    void Show() override;
    void Hide() override;
    void Close() override;

    // ---- Items ----
    void AddItem(CGuiEntry* item, bool relayout) override;
    bool TakeItem(CGuiEntry* item, bool relayout) override;
    void RemoveItemsFrom(CGuiEntry* item) override;
    void Clear() override;
    void Relayout() override;
    // The bar's value becomes its maximum.
    void ScrollToEnd() override;
    // Moves the bar by the wheel's notches (positive: toward the first item), one step a notch;
    // answers whether the list had anything to scroll.
    bool Scroll(int32_t notches);

    // Places the node at the position plus the anchor's offset.
    void SetPosition(uint32_t position) override;

    CScrollbar* GetScrollbar() const { return m_scrollbar; }
    // Whether the items run across (the type's `horizontal`): laid out left to right, as many as the
    // width holds; otherwise top to bottom.
    bool IsHorizontal() const;
    // The number of whole items that fit the list's height (item mode).
    int32_t GetFittingCount() const { return m_fitting; }
    // Pixel mode takes the bar's range from its type; item mode sets it from the items.
    void SetPixelScrolling(bool pixels);
    bool IsPixelScrolling() const { return m_pixelScrolling; }
    void SetHideWhenFits(bool hide) { m_hideWhenFits = hide; }
    // In pixel mode, adding an item to a list holding more than the maximum drops the first (-1: none).
    void SetMaxItemCount(int32_t count) { m_maxCount = count; }

protected:
    // The item's window tells the list of wheel turns over it.
    void Listen(CGuiEntry* item);

private:
    void OnValue(CScrollbar* bar, int32_t thousandths) override;
    void OnWindowHidden() override {}
    void OnWheel(float amount) override;
    // Whole items that fit for an item of the height; the bar's range follows the count.
    void UpdateRange(int32_t itemHeight);
    void SetItemRange();
    void LayoutItems();
    void LayoutPixels();
    void ShowItem(CGuiEntry* item);

    CScrollbar* m_scrollbar = nullptr;
    std::vector<CGuiEntry*> m_hiddenByPixels;
    bool m_hideWhenFits = true;
    bool m_pixelScrolling = false;
    CListBoxType* m_listType;
    int32_t m_count = 0;
    int32_t m_fitting = 0;
    int32_t m_maxCount = -1;
};
