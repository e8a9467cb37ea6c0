// CGuiStackList: the node, the background and the stacking of the items.
#include "brennagardlib/gui/guistacklist.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guitype.h"

// Builds a list as one 2D node with an optional background under it, and lays the items out
// beneath that node. The screen resolution is read in the constructor and gives the area in which
// the orientation's anchor is measured. Show sets the shown flag before it calls Relayout, because
// Relayout shows items only while that flag is set.
CGuiStackList::CGuiStackList(CGuiTypeBase* type, CGraphics* graphics, CGui* gui,
                             const SListPlacement& placement)
    : CGuiList(type, gui),
      m_graphics(graphics),
      m_position(placement.m_position),
      m_size(placement.m_size),
      m_margin(GuiPointX(placement.m_borderSize)),
      m_anchor(placement.m_orientation) {
    if (m_graphics) m_graphics->GetResolution(m_referenceWidth, m_referenceHeight);
    m_node = new CSceneObject2D(PackGuiPoint(m_referenceWidth, m_referenceHeight));
    m_node->SetDefaultSize(GuiPointX(m_size), GuiPointY(m_size));
    m_node->Hide();
    if (m_graphics) {
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachToGuiRoot(m_node);
        if (!placement.m_background.empty()) {
            m_background =
                m_graphics->CreateSpriteObject(placement.m_background, m_node, false, std::string());
        }
    }
    if (m_background) {
        m_background->SetDefaultSize(GuiPointX(m_size), GuiPointY(m_size));
        m_background->SetPosition(CPoint(0, 0));
        m_background->SetFrame(1);
    }
    SetDepth(LIST_DEPTH);
    // The node and the reference size must exist by now. A virtual call in a constructor runs this
    // class's SetPosition, not an override.
    SetPosition(m_position);
}

CGuiStackList::~CGuiStackList() {
    if (m_graphics) {
        // The pick entry names both the node and this list, so it goes while both exist. The
        // background was created under the node and is destroyed before it.
        m_graphics->RemovePickTarget(m_node, this);
        if (m_background) m_graphics->DestroySpriteObject(m_background, false);
        m_graphics->DestroySpriteObject(m_node, false);
    } else {
        // Without graphics the node was registered nowhere, so the list frees it itself.
        delete m_node;
    }
}

void CGuiStackList::GetAnchorOffset(int32_t& x, int32_t& y) const {
    GetOrientationAnchor(m_anchor, m_referenceWidth, m_referenceHeight, x, y);
}

void CGuiStackList::SetPosition(uint32_t position) {
    m_position = position;
    int32_t x = 0, y = 0;
    GetAnchorOffset(x, y);
    // With the centre anchor on an 800x600 screen, position (10, 20) puts the node at (410, 320).
    m_node->SetPosition(CPoint(GuiPointX(position) + x, GuiPointY(position) + y));
}

void CGuiStackList::AttachTo(CSceneObject* node) {
    if (m_graphics) m_graphics->AttachObject(m_node, node);
}

void CGuiStackList::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    m_node->Show();
    m_node->SetStateFlag(true);
    if (m_background) m_background->Show();
    Relayout();
}

void CGuiStackList::Hide() {
    m_shown = false;
    for (CGuiEntry* item : m_items) item->Hide();
    if (m_background) m_background->Hide();
    m_node->Hide();
    m_node->SetStateFlag(false);
}

void CGuiStackList::Relayout() {
    // The items lie under the list's node: the running point starts at the border.
    int32_t x = m_margin, y = m_margin;
    // The spacing also precedes the first item. With margin 5, spacing 2 and heights 20 and 30, a
    // vertical list puts its items at y 7 and 29.
    for (CGuiEntry* item : m_items) {
        item->AttachToNode(m_node);
        const uint32_t size = item->GetSize();
        if (m_vertical) {
            y += m_spacing;
            item->SetPosition(PackGuiPoint(x, y));
            y += GuiPointY(size);
        } else {
            x += m_spacing;
            item->SetPosition(PackGuiPoint(x, y));
            x += GuiPointX(size);
        }
        // While the list is hidden, a relayout moves the items without showing them.
        if (m_shown) m_frameOnly ? item->ShowFrame() : item->Show();
    }
}
