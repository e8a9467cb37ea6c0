// CGuiStackList: the list layer with a node of its own, an optional background and items stacked one
// after the other.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guilist.h"

class CGraphics;
class CSceneObject;
class CSceneObject2D;

// What a list is made from: the background's sprite type (empty: none), position, size and border size
// (packed), the scrollbar type's name (empty: none) and the anchor's orientation number.
struct SListPlacement {
    std::string m_background;
    uint32_t m_position = 0;
    uint32_t m_size = 0;
    std::string m_scrollbarType;
    uint32_t m_borderSize = 0;
    int32_t m_orientation = 0;
};

// The items' windows hang under the list's node, placed from the border ("margin") on, one under the
// other (or side by side) with the spacing between them. The node is placed at the position measured
// from the orientation's anchor on the screen. Hidden at first.
class CGuiStackList : public CGuiList {
public:
    // The depth of list boxes; their items lie just over it.
    static constexpr float LIST_DEPTH = 94.0f;

    CGuiStackList(CGuiTypeBase* type, CGraphics* graphics, CGui* gui, const SListPlacement& placement);
    // Destroys the background and the node.
    ~CGuiStackList() override;

    // ---- Element ----
    // A list takes no input in this layer.
    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    void Update(CMouseDevice* /*input*/) override {}
    bool IsWindow() const override { return true; }
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    void AttachTo(CSceneObject* node) override;

    // Stores the position and places the node there plus the anchor's offset.
    virtual void SetPosition(uint32_t position);
    // Stacks the items from the border on.
    void Relayout() override;

    CSceneObject2D* GetSceneNode() const { return m_node; }
    CSceneObject2D* GetBackground() const { return m_background; }
    int32_t GetWidth() const { return GuiPointX(m_size); }
    int32_t GetHeight() const { return GuiPointY(m_size); }
    int32_t GetMargin() const { return m_margin; }
    void SetSpacing(int32_t spacing) { m_spacing = spacing; }
    void SetVertical(bool vertical) { m_vertical = vertical; }

protected:
    // The anchor's offset of the orientation in the reference size.
    void GetAnchorOffset(int32_t& x, int32_t& y) const;

    CGraphics* m_graphics;
    CSceneObject2D* m_node = nullptr;
    CSceneObject2D* m_background = nullptr;
    uint32_t m_position;
    uint32_t m_size;
    int32_t m_spacing = 0;
    int32_t m_margin;
    int32_t m_anchor;
    int32_t m_referenceWidth = 0;
    int32_t m_referenceHeight = 0;
    bool m_vertical = true;
    // Items are shown and hidden by their background only.
    bool m_frameOnly = false;
};
