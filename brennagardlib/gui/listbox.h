// CListBox: a window moved by its background and resized by its right and bottom borders, whose button
// and text-box children scroll under two bars and are clipped at the background's edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/guiwindow.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/scrollvaluelistener.h"

class CGraphics;
class CHoldButton;
class CMouseDevice;
class CScrollbar;
class CTextBox;
class CWindowType;

// Made from a window type by CGui::CreateListBox. The type's background becomes a hold button by which
// the box is dragged (when the type is moveable), four border hold buttons frame it (the right and the
// bottom one resize it), the type's buttons and text boxes lie inside it at their own positions from
// the box's, and the bars named "Scroll" (horizontal) and "Scroll2" (vertical) shift them when they stick
// out of the background; each is shown only then. The background never gets smaller than 141 x 141 and
// the box stays 5 pixels from the screen's right and bottom edges. Moving and resizing never happen in
// the same frame. Every part is an element of the GUI, closed with the box.
class CListBox : public CGuiWindow {
public:
    // The smallest background size a resize leaves is one more than this.
    static constexpr int32_t MIN_SIZE = 140;
    static constexpr float BOX_DEPTH = 94.0f;

    CListBox(const CWindowType& type, CGraphics* graphics, CGui* gui);
    // Destroys the node; the parts are the GUI's.
    ~CListBox() override;

    // ---- Element ----
    // The children take their own input.
    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    // Remembers the input and the cursor as the next drag step's reference; a new frame may move.
    void Update(CMouseDevice* input) override;
    void SetDepth(float depth) override;
    bool IsWindow() const override { return true; }
    void Show() override;
    void Hide() override;
    void Close() override { CloseAll(); }
    uint32_t GetPosition() const override { return m_position; }
    bool Contains(const CGuiElement* /*element*/) const override { return false; }

    // ---- Window ----
    // Places every part from the position (the children shifted back by the scroll offsets).
    void SetPosition(uint32_t position) override;
    void SetOrientedPosition(uint32_t /*position*/) override {}
    void ShowFrame() override { Show(); }
    void HideFrame() override { Hide(); }
    void SetMoveable(bool /*moveable*/) override {}
    void BringToFront() override {}
    CSceneObject2D* GetSceneNode() const override { return m_node; }
    CSceneObject* GetParentNode() const override { return nullptr; }
    // The background's size.
    uint32_t GetSize() const override;
    void SetSize(uint32_t /*size*/) override {}
    uint32_t GetScreenPosition() const override { return 0; }
    void SetScreenPosition(int32_t /*x*/, int32_t /*y*/) override {}
    // The button, else the text box, of the name in any case.
    CGuiElement* FindChild(const std::string& name) const override;
    CWindowButton* GetButton(const std::string& name) const override;
    CTextBox* GetTextBox(const std::string& name) const;
    CGuiWindow* FindSubWindow(const std::string& /*name*/) const override { return nullptr; }
    // Closes the box, its children, its background, borders and bars.
    void CloseAll() override;
    void AddElement(const std::string& /*name*/, CGuiElement* /*element*/) override {}
    void RemoveElement(CGuiElement* /*element*/) override {}
    void CloseElements() override {}
    void ClearElements() override {}
    void HideSubWindows() override {}
    void HideSubWindowFrames() override {}
    void ClearSubWindows() override {}
    void CloseSubWindows() override {}
    void SetOpenSound(const std::string& /*sound*/) override {}
    void SetCloseSound(const std::string& /*sound*/) override {}
    void SetDragDevice(CMouseDevice* device) { Update(device); }

    // ---- Scrolling and layout ----
    // Whether a child sticks out of the background left or right (top or bottom).
    bool NeedsHorizontalScroll() const;
    bool NeedsVerticalScroll() const;
    // The span of the children from the leftmost left edge to the rightmost right edge (heights alike).
    int32_t GetContentWidth() const;
    int32_t GetContentHeight() const;
    // Shows the bars that are needed, clips the children at the background and sizes bars and borders.
    void Layout();

    // The clip amounts a child got by the last layout: right, bottom, left, top.
    struct SClip {
        int32_t m_right = 0;
        int32_t m_bottom = 0;
        int32_t m_left = 0;
        int32_t m_top = 0;
    };
    SClip GetClip(const CGuiElement* child) const;

    CHoldButton* GetBackground() const { return m_background; }
    // The borders: 0 right, 1 left, 2 top, 3 bottom.
    CHoldButton* GetBorder(int32_t side) const { return m_borders[side]; }
    CScrollbar* GetHorizontalScrollbar() const { return m_scroll; }
    CScrollbar* GetVerticalScrollbar() const { return m_scroll2; }
    int32_t GetScrollX() const { return m_scrollX; }
    int32_t GetScrollY() const { return m_scrollY; }

private:
    // A child with its own position (the type's, from the box's position) and its size.
    struct SChild {
        std::string m_name;
        CGuiElement* m_element;
        uint32_t m_position;
        int32_t m_width;
        int32_t m_height;
        SClip m_clip;
    };
    // Relays a bar's finished change to the box.
    class CScrollRelay : public CScrollValueListener {
    public:
        CScrollRelay(CListBox* box, void (CListBox::*handler)()) : m_box(box), m_handler(handler) {}
        void OnValue(CScrollbar* /*bar*/, int32_t /*thousandths*/) override {}
        void OnValueDone() override { (m_box->*m_handler)(); }

    private:
        CListBox* m_box;
        void (CListBox::*m_handler)();
    };

    CHoldButton* MakeHoldButton(const std::string& name);
    void CreateChildren();
    CScrollbar* MakeScrollbar(const char* name, int32_t length);
    void SetScrollRange(CScrollbar* bar, int32_t length);
    // The child's absolute place: its own position plus the box's, less the scroll offsets.
    int32_t ChildX(const SChild& child) const;
    int32_t ChildY(const SChild& child) const;
    int32_t BackgroundWidth() const;
    int32_t BackgroundHeight() const;
    void OnMoveDrag();
    void OnResizeDrag();
    void OnDragEnd() { m_resizing = false; }
    void OnHorizontalScroll();
    void OnVerticalScroll();
    void GetScreenSize(int32_t& width, int32_t& height) const;

    CGraphics* m_graphics;
    const CWindowType& m_windowType;
    CMemberCallback<CListBox> m_moveCallback;
    CMemberCallback<CListBox> m_resizeCallback;
    CScrollRelay m_scrollListener;
    CScrollRelay m_scroll2Listener;
    CHoldButton* m_background = nullptr;
    uint32_t m_position = 0;
    int32_t m_referenceX = 0;
    int32_t m_referenceY = 0;
    CMouseDevice* m_input = nullptr;
    int32_t m_moveable;
    std::vector<SChild> m_children;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    CScrollbar* m_scroll2 = nullptr;
    CScrollbar* m_scroll = nullptr;
    bool m_resizing = false;
    bool m_movedThisFrame = false;
    CHoldButton* m_borders[4] = {nullptr, nullptr, nullptr, nullptr};
    CSceneObject2D* m_node = nullptr;
};
