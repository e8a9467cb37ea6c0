// COverlappingElementsBox: the row's node, its items and their arrangement.
#include "brennagardlib/gui/overlappingelementsbox.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/overlappingelementsboxtype.h"

namespace {

const char* const SOURCE = "overlappingelementsbox";

// Whether the element is part of the item: its window, a child of it, or its background (by which a
// card of a background alone is hovered).
bool ItemHolds(const CGuiEntry& item, const CGuiElement* element) {
    const CFixedWindow* window = item.GetWindow();
    return item.Contains(element) || (window && window->GetBackground() == element);
}

}  // namespace

COverlappingElementsBox::COverlappingElementsBox(CGraphics* graphics, CGui* gui,
                                                 COverlappingElementsBoxType* type)
    : CGuiElement(type, gui), m_graphics(graphics) {
    if (type) {
        m_x = type->GetX();
        m_y = type->GetY();
        m_width = type->GetWidth();
        m_height = type->GetHeight();
        m_anchor = type->GetOrientation();
        m_format = type->GetFormat();
        m_spacing = type->GetSpacing();
        m_firstOnTop = type->IsFirstOnTop();
    }
    if (m_graphics) m_graphics->GetResolution(m_referenceWidth, m_referenceHeight);
    m_choice.SetSingleChoice(true);
    m_node = new CSceneObject2D(PackGuiPoint(m_referenceWidth, m_referenceHeight));
    m_node->SetDefaultSize(static_cast<int16_t>(m_width), static_cast<int16_t>(m_height));
    m_node->Hide();
    if (m_graphics) {
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachToGuiRoot(m_node);
    }
    SetPosition(PackGuiPoint(m_x, m_y));
}

COverlappingElementsBox::~COverlappingElementsBox() {
    // Only the GUI deletes elements: after Close (the items are gone then) or when it deletes all of
    // them at once, when the items' windows may already be deleted and must not be touched.
    std::vector<CGuiEntry*> items = GetItems();
    m_choice.RemoveAll();
    for (CGuiEntry* item : items) {
        item->ForgetWindow();
        delete item;
    }
    if (m_graphics) {
        m_graphics->DestroySpriteObject(m_node, false);
    } else {
        delete m_node;
    }
}

void COverlappingElementsBox::SetPosition(uint32_t position) {
    m_x = GuiPointX(position);
    m_y = GuiPointY(position);
    // The node is the box's rectangle: the items' positions are relative to its top-left corner.
    m_node->SetPosition(CPoint(m_x, m_y));
}

void COverlappingElementsBox::AttachTo(CSceneObject* node) {
    if (m_graphics && node) m_graphics->AttachObject(m_node, node);
}

void COverlappingElementsBox::SetViewName(const std::string& viewName) {
    CGuiElement::SetViewName(viewName);
    for (CGuiEntry* item : GetItems()) item->SetViewName(viewName);
}

bool COverlappingElementsBox::Contains(const CGuiElement* element) const {
    if (element == this) return true;
    for (CGuiEntry* item : GetItems()) {
        if (ItemHolds(*item, element)) return true;
    }
    return false;
}

void COverlappingElementsBox::AddItems(const std::vector<CGuiEntry*>& items) {
    for (CGuiEntry* item : items) AddItem(item, false);
    Arrange();
}

void COverlappingElementsBox::AddItem(CGuiEntry* item, bool arrange) {
    if (!item) return;
    m_choice.AddBack(item);
    if (arrange) Arrange();
}

void COverlappingElementsBox::AddItemFront(CGuiEntry* item, bool arrange) {
    if (!item) return;
    m_choice.AddFront(item);
    if (arrange) Arrange();
}

void COverlappingElementsBox::RemoveItem(CGuiEntry* item, bool arrange) {
    const std::vector<CGuiEntry*>& items = GetItems();
    if (std::find(items.begin(), items.end(), item) == items.end()) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "An item that is not in the row " << GetName() << " was to be removed; ignored." << std::endl;
        return;
    }
    m_choice.Remove(item);
    if (arrange) Arrange();
}

void COverlappingElementsBox::DeleteAll() {
    for (CGuiEntry* item : Clear()) delete item;
}

std::vector<CGuiEntry*> COverlappingElementsBox::Clear() {
    std::vector<CGuiEntry*> items = GetItems();
    m_choice.RemoveAll();
    Arrange();
    return items;
}

void COverlappingElementsBox::Close() {
    if (m_closed) return;
    m_closed = true;
    for (CGuiEntry* item : GetItems()) item->Close();
    DeleteAll();
    CGuiElement::Close();
}

void COverlappingElementsBox::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    for (CGuiEntry* item : GetItems()) item->Show();
    m_node->Show();
    m_node->SetStateFlag(true);
    Arrange();
}

void COverlappingElementsBox::Hide() {
    m_shown = false;
    for (CGuiEntry* item : GetItems()) item->Hide();
    m_node->Hide();
    m_node->SetStateFlag(false);
}

void COverlappingElementsBox::Arrange() {
    const std::vector<CGuiEntry*>& items = GetItems();
    if (!m_shown || items.empty()) return;
    const int32_t count = static_cast<int32_t>(items.size());
    const int32_t itemWidth = GuiPointX(items.front()->GetSize());
    // Items sit an item width plus the spacing apart while they fit, and overlap evenly otherwise.
    const float step = std::min(static_cast<float>(m_width - itemWidth) / static_cast<float>(count),
                                static_cast<float>(itemWidth + m_spacing));
    int32_t start = 0;
    if (m_format == OVERLAP_CENTRE) {
        start = static_cast<int32_t>(static_cast<float>(m_width) * 0.5f -
                                     (static_cast<float>(count) * step + 0.5f) * 0.5f);
    } else if (m_format == OVERLAP_RIGHT) {
        // The first item ends at the box's right edge; the others follow to its left.
        start = m_width - itemWidth;
    }
    for (int32_t index = 0; index < count; ++index) {
        const int32_t offset = static_cast<int32_t>(static_cast<float>(index) * step + 0.5f);
        const int32_t x = m_format == OVERLAP_RIGHT ? start - offset : start + offset;
        CGuiEntry* item = items[static_cast<size_t>(index)];
        item->SetPosition(PackGuiPoint(x, 0));
        // Items added while the row is shown show with it.
        if (!item->IsShown()) item->Show();
    }
    Restack();
}

void COverlappingElementsBox::Restack() {
    const std::vector<CGuiEntry*>& items = GetItems();
    // The item attached last is drawn on top.
    auto attach = [this](CGuiEntry* item) {
        item->BeforeAttach();
        item->AttachToNode(m_node);
    };
    if (m_firstOnTop) {
        std::for_each(items.rbegin(), items.rend(), attach);
    } else {
        std::for_each(items.begin(), items.end(), attach);
    }
}

void COverlappingElementsBox::Update(CMouseDevice* /*input*/) {
    Restack();
    CGuiElement* const hovered = m_gui ? m_gui->GetHoveredElement() : nullptr;
    if (!hovered) return;
    for (CGuiEntry* item : GetItems()) {
        if (!ItemHolds(*item, hovered)) continue;
        item->BeforeAttach();
        item->AttachToNode(m_node);
        return;
    }
}
