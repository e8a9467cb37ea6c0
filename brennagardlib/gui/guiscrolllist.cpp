// CGuiScrollList: the scrollbar, the scrolled layouts of both modes and the wheel.
#include "brennagardlib/gui/guiscrolllist.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/listboxtype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/session/inputevent.h"

// Scrolls a list by turning the bar's value into a layout. In item mode the value is the index of
// the first item shown, and the bar's range comes from m_count and m_fitting; in pixel mode it is
// a fraction of the overflowing height. Wheel turns arrive through HandleInput for the list itself
// or OnWheel for an item's window, and both end in Scroll, which sets the bar. The bar reports its
// value to OnValue, which lays the items out again. m_count has to follow m_items through every
// add and removal, or the range goes wrong.
CGuiScrollList::CGuiScrollList(CListBoxType* type, CGraphics* graphics, CGui* gui,
                               const SListPlacement& placement)
    : CGuiStackList(type, graphics, gui, placement), m_listType(type) {
    if (!placement.m_scrollbarType.empty() && gui) {
        if (dynamic_cast<CScrollbarType*>(gui->GetType(placement.m_scrollbarType))) {
            m_scrollbar = gui->CreateScrollbar(placement.m_scrollbarType);
        } else if (type) {
            // The list goes on without a bar.
            Log("guiscrolllist", __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "List box \"" << type->GetName() << "\" names no scrollbar type \""
                << placement.m_scrollbarType << "\" in file: \"" << type->GetSourceFile()
                << "\" near line: " << type->GetSourceLine() << "; it has no bar." << std::endl;
        }
    }
    if (m_scrollbar) {
        m_scrollbar->Show();
        // The bar's length is the list's height; it stands right of the list, moved by the offset.
        m_scrollbar->SetSize(PackGuiPoint(-1, GetHeight()));
        const int32_t offsetX = type ? type->GetOffsetX() : 0;
        const int32_t offsetY = type ? type->GetOffsetY() : 0;
        m_scrollbar->SetPosition(PackGuiPoint(GetWidth() + offsetX, offsetY));
        m_scrollbar->AddListener(this);
        m_scrollbar->Hide();
        m_scrollbar->AttachTo(m_node);
        m_scrollbar->SetValue(0.0f, true);
        // An empty item range: with a maximum of 0 there is nothing to scroll until items are
        // counted.
        m_scrollbar->SetRange(CScrollRange(CFixedPoint(0), CFixedPoint(0), CFixedPoint(1)));
    }
    if (m_graphics && (!type || type->IsPickable())) m_graphics->AddPickTarget(m_node, this);
    SetPosition(m_position);
}

// The bar is closed with the list and goes in the same frame.
CGuiScrollList::~CGuiScrollList() = default;

void CGuiScrollList::SetPixelScrolling(bool pixels) {
    m_pixelScrolling = pixels;
    if (!m_scrollbar) return;
    const auto* barType = dynamic_cast<const CScrollbarType*>(m_scrollbar->GetType());
    if (!pixels || !barType) {
        // The mode flag is stored before this call because SetItemRange does nothing while pixel
        // mode is on.
        SetItemRange();
        return;
    }
    // Pixel mode scrolls by the bar's own range, as its type gives it.
    const auto Fixed = [](float value) { return CFixedPoint::FromRaw(CScrollbar::ToThousandths(value)); };
    m_scrollbar->SetRange(CScrollRange(Fixed(barType->GetMinValue()), Fixed(barType->GetMaxValue()),
                                       Fixed(barType->GetStepSize())));
}

void CGuiScrollList::SetPosition(uint32_t position) { CGuiStackList::SetPosition(position); }

void CGuiScrollList::Close() {
    if (m_scrollbar) m_scrollbar->Close();
    CGuiStackList::Close();
}

void CGuiScrollList::Listen(CGuiEntry* item) {
    if (item && item->GetWindow()) item->GetWindow()->AddListener(this);
}

void CGuiScrollList::AddItem(CGuiEntry* item, bool relayout) {
    if (!item) return;
    // Counted before the item joins m_items, so the range computed below already includes it.
    ++m_count;
    if (m_pixelScrolling) {
        // Tested before the new item joins: with a maximum of 50 the list grows to 51, and from
        // then on each add drops the first item and ends at 51 again.
        if (m_maxCount >= 0 && static_cast<int32_t>(m_items.size()) > m_maxCount && !m_items.empty())
            RemoveItem(m_items.front(), false);
    } else {
        // The latest item's size sets the fitting count for the whole list, so item mode relies on
        // items of equal size.
        UpdateRange(IsHorizontal() ? GuiPointX(item->GetSize()) : GuiPointY(item->GetSize()));
    }
    item->AttachToNode(m_node);
    Listen(item);
    CGuiStackList::AddItem(item, relayout);
}

bool CGuiScrollList::TakeItem(CGuiEntry* item, bool relayout) {
    // Checked before the count is lowered, so a foreign item cannot put m_count out of step.
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end()) return false;
    --m_count;
    m_hiddenByPixels.erase(std::remove(m_hiddenByPixels.begin(), m_hiddenByPixels.end(), item),
                           m_hiddenByPixels.end());
    return CGuiStackList::TakeItem(item, relayout);
}

void CGuiScrollList::RemoveItemsFrom(CGuiEntry* item) {
    // Dropped before the items are deleted, so no pointer to a deleted item stays here.
    m_hiddenByPixels.clear();
    CGuiStackList::RemoveItemsFrom(item);
    // Taken from what is left, which is right whether or not the item was found.
    m_count = static_cast<int32_t>(m_items.size());
    SetItemRange();
}

void CGuiScrollList::Clear() {
    m_count = 0;
    m_hiddenByPixels.clear();
    CGuiStackList::Clear();
}

bool CGuiScrollList::IsHorizontal() const { return m_listType && m_listType->IsHorizontal(); }

void CGuiScrollList::UpdateRange(int32_t itemHeight) {
    // An item without height fits any number of times: every item counts as fitting (no division by 0).
    // A list that runs across fits its items into its width.
    const int32_t room = IsHorizontal() ? GetWidth() : GetHeight();
    // The fraction is cut off: a room of 100 with items of 30 fits 3.
    m_fitting = itemHeight > 0 ? static_cast<int32_t>(static_cast<float>(room) / itemHeight) : m_count;
    SetItemRange();
}

void CGuiScrollList::SetItemRange() {
    if (!m_scrollbar || m_pixelScrolling) return;
    // With 10 items and 3 fitting the maximum is 7, which brings items 7 to 9 into view. Fewer
    // items than fit give 0, not a negative maximum.
    const int32_t maximum = std::max(0, m_count - m_fitting);
    m_scrollbar->SetRange(CScrollRange(CFixedPoint(0), CFixedPoint(maximum), CFixedPoint(1)));
}

void CGuiScrollList::Show() {
    if (m_hiddenForever) return;
    // Set before Relayout, which shows items only while the list counts as shown.
    m_shown = true;
    if (m_background) m_background->Show();
    for (CGuiEntry* item : m_items) {
        if (item->IsShown()) m_frameOnly ? item->HideFrame() : item->Hide();
    }
    if (m_scrollbar) {
        // In pixel mode this is provisional: the Relayout below shows the bar when the items
        // overflow.
        const bool show = m_pixelScrolling ? !m_hideWhenFits && m_hiddenByPixels.empty()
                                           : m_scrollbar->GetMaxValue() >= 1.0f;
        show ? m_scrollbar->Show() : m_scrollbar->Hide();
    }
    m_node->Show();
    m_node->SetStateFlag(true);
    Relayout();
}

void CGuiScrollList::Hide() {
    CGuiStackList::Hide();
    if (m_scrollbar) m_scrollbar->Hide();
}

void CGuiScrollList::Relayout() {
    if (m_pixelScrolling) {
        LayoutPixels();
    } else {
        LayoutItems();
    }
}

void CGuiScrollList::ShowItem(CGuiEntry* item) {
    if (item->IsShown()) return;
    m_frameOnly ? item->ShowFrame() : item->Show();
}

void CGuiScrollList::LayoutItems() {
    // Leaves early because the code below measures the front item.
    if (m_items.empty()) {
        if (m_scrollbar) m_scrollbar->Hide();
        return;
    }
    if (m_scrollbar) {
        m_scrollbar->AttachTo(m_node);
        if (m_scrollbar->GetMaxValue() < 1.0f) {
            m_scrollbar->Hide();
        } else if (m_shown) {
            m_scrollbar->Show();
        }
    }
    // Read after the bar was shown or hidden above, since a hidden bar means starting at item 0. A
    // value of 2.7 starts at item 2.
    const int32_t first =
        m_scrollbar && m_scrollbar->IsShown() ? static_cast<int32_t>(m_scrollbar->GetValue()) : 0;
    const bool across = IsHorizontal();
    const int32_t height =
        across ? GuiPointX(m_items.front()->GetSize()) : GuiPointY(m_items.front()->GetSize());
    if (m_shown) {
        int32_t y = m_margin;
        // Items already hidden stay so without being told again: scrolling costs the shown items only.
        for (size_t index = 0; index < m_items.size(); ++index) {
            CGuiEntry* item = m_items[index];
            const int32_t i = static_cast<int32_t>(index);
            // With first 2 and three fitting, items 2, 3 and 4 are placed and the others hidden.
            // For a margin of 4 and a height of 20 they stand at 4, 24 and 44.
            if (i < first || i >= first + m_fitting) {
                if (item->IsShown()) item->Hide();
                continue;
            }
            item->SetPosition(across ? PackGuiPoint(y, m_margin) : PackGuiPoint(m_margin, y));
            y += height;
            ShowItem(item);
        }
    }
    // Also runs for a hidden list, because TakeItem lowers the count without touching the range.
    SetItemRange();
}

void CGuiScrollList::LayoutPixels() {
    const int32_t height = GetHeight();
    int32_t total = 0;
    for (const CGuiEntry* item : m_items) total += GuiPointY(item->GetSize());
    // A spacing of 5 adds 4 pixels to the total for each item, the last included; a spacing of 0
    // adds none.
    if (m_spacing > 0) total += (m_spacing - 1) * static_cast<int32_t>(m_items.size());
    m_hiddenByPixels.clear();
    // Without a bar nothing scrolls: the offset stays 0 and no item is hidden for being out of
    // view.
    const bool scrolls = m_scrollbar && total > height - m_margin;
    if (m_scrollbar) {
        if (scrolls && m_shown) {
            m_scrollbar->Show();
        } else if (!scrolls && m_hideWhenFits) {
            m_scrollbar->Hide();
        }
    }
    // With a margin of 5, a total of 500 and a height of 200, the full travel is 310, so a value
    // of 0.5 gives an offset of 155. The visible band is then 155 to 345 in stacked coordinates.
    const int32_t offset = scrolls ? static_cast<int32_t>(static_cast<float>(2 * m_margin + total - height) *
                                                          m_scrollbar->GetValue())
                                   : 0;
    const int32_t bottom = offset + height - 2 * m_margin;
    int32_t top = 0;
    int32_t y = m_margin;
    for (CGuiEntry* item : m_items) {
        const int32_t itemHeight = GuiPointY(item->GetSize());
        const int32_t itemTop = top;
        top += itemHeight + (m_spacing > 0 ? m_spacing - 1 : 0);
        // Only items wholly outside the band are dropped here. In that band an item from 100 to
        // 150 goes, while one from 150 to 200 stays.
        if (scrolls && (itemTop + itemHeight <= offset || itemTop >= bottom)) {
            item->Hide();
            m_hiddenByPixels.push_back(item);
            continue;
        }
        // The first item kept is placed whole at the margin even when the offset cuts through it,
        // so the view moves by whole items.
        item->SetPosition(PackGuiPoint(m_margin, y));
        y += itemHeight;
        if (!m_shown) continue;
        // The last item that does not fit whole stays hidden.
        if (scrolls && y > height - m_margin) {
            item->Hide();
            m_hiddenByPixels.push_back(item);
        } else {
            ShowItem(item);
        }
    }
}

void CGuiScrollList::ScrollToEnd() {
    if (m_scrollbar) m_scrollbar->SetValue(m_scrollbar->GetMaxValue(), true);
}

bool CGuiScrollList::Scroll(int32_t notches) {
    if (!m_scrollbar || m_choice.GetItems().empty()) return false;
    const float value = m_scrollbar->GetValue();
    float next = value;
    if (m_pixelScrolling) {
        // One notch moves by one item's share of the range, 0.05 with 20 items. A positive notch
        // lowers the value, toward the first item, and the lower bound of 1 prevents a division by
        // zero.
        next = value - static_cast<float>(notches) / static_cast<float>(std::max<int32_t>(1, m_count));
    } else {
        if (m_scrollbar->GetMaxValue() <= 0.0f) return false;
        next = value - m_scrollbar->GetStep() * static_cast<float>(notches);
    }
    next = std::max(m_scrollbar->GetMinValue(), std::min(m_scrollbar->GetMaxValue(), next));
    m_scrollbar->SetValue(next, true);
    // True even when the clamp left the value unchanged, so a wheel turn at either end still
    // counts as handled.
    return true;
}

void CGuiScrollList::HandleInput(CInputEvent& event, CMouseDevice* /*input*/) {
    if (event.IsKeyEvent() || event.GetButton() != CInputEvent::BUTTON_WHEEL || !m_scrollbar) return;
    if (m_choice.GetItems().empty() || !IsHoveredNow()) {
        event.MarkConsumed();
        return;
    }
    CMouseDevice* const device = event.GetDevice();
    // Without a device the turn counts as 0 notches; Scroll then keeps the value but still answers
    // whether there is anything to scroll.
    const int32_t notches = device ? device->GetWheelDelta() : 0;
    // A list in item mode with nothing to scroll leaves the record to the elements under it.
    if (!Scroll(notches) && !m_pixelScrolling) return;
    event.MarkConsumed();
}

// The amount is cut to whole notches, so a turn of 0.5 moves nothing.
void CGuiScrollList::OnWheel(float amount) { Scroll(static_cast<int32_t>(amount)); }

// The value passed in is not used, because the layouts read the bar themselves.
void CGuiScrollList::OnValue(CScrollbar* /*bar*/, int32_t /*thousandths*/) { Relayout(); }
