// CGuiElement: the base of every GUI element, with what the GUI manager needs to route input and run
// frames, and the virtual interface through which windows and screens treat all elements alike.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/graphics/pickentry.h"

class CColor;
class CGui;
class CGuiTypeBase;
class CInputEvent;
class CMouseDevice;
class CSceneObject;

// Positions and sizes of elements are pairs of signed 16-bit values packed into 32 bits: x (or width)
// in the low half, y (or height) in the high half.
inline uint32_t PackGuiPoint(int32_t x, int32_t y) {
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline int16_t GuiPointX(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
inline int16_t GuiPointY(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

// An element created from a ".gui" type (which it does not own) for its GUI. Created hidden; only shown
// elements get input and per-frame updates. Close only marks it: the GUI deletes it at the start of its
// next Update. It is the receiver of its visuals' pick targets in the graphics object.
class CGuiElement : public CPickReceiver {
public:
    // A hidden element of the type for the GUI (either may be null in tests); counts the element.
    CGuiElement(CGuiTypeBase* type, CGui* gui);
    CGuiElement(const CGuiElement&) = delete;
    CGuiElement& operator=(const CGuiElement&) = delete;
    // Leaves the GUI without a hovered element when it was this one; uncounts the element.
    ~CGuiElement() override;

    // The number of elements alive in the process.
    static int32_t GetLiveCount();

    // ---- Pick receiver: the graphics object tells the element its place in the hit list. ----
    void SetHitIndex(int32_t index) override { m_hitIndex = index; }
    bool IsReceiverShown() const override { return m_shown; }
    // The place in the last hit list that listed the element (0 front-most), or -1.
    int32_t GetHitIndex() const { return m_hitIndex; }

    // ---- The element interface, with the base's defaults ----
    // Picked at the level (0 front-most): hovered now when the hover limit is -1 or the level lies
    // within it; with a hover limit of -1 or more it becomes the GUI's hovered element.
    virtual void MouseOver(int32_t level);
    // Offers an input record; an element takes it by marking it consumed. The input context is the
    // mouse device (cursor and buttons).
    virtual void HandleInput(CInputEvent& event, CMouseDevice* input) = 0;
    virtual bool IsSelected() const { return m_selected; }
    virtual bool Accepts(int32_t /*value*/) { return false; }
    virtual void SetHoverLimit(int32_t limit) { m_hoverLimit = limit; }
    // The per-frame update of a shown element.
    virtual void Update(CMouseDevice* input) = 0;
    virtual std::string GetText() const { return std::string(); }
    virtual void SetDepth(float depth) { m_depth = depth; }
    virtual void PassViewName(const std::string& /*viewName*/) {}
    virtual float GetDepth() const { return m_depth; }
    // Windows and list boxes answer true.
    virtual bool IsWindow() const { return false; }
    // Marks the element for deletion.
    virtual void Close() { m_markedForDeletion = true; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The packed position; (0, 0) in the base.
    virtual uint32_t GetPosition() const { return 0; }
    virtual void Configure(void* /*object*/) {}
    // The type's name (empty without a type).
    virtual std::string GetName() const;
    virtual void SetNodeTag(uint16_t /*tag*/) {}
    virtual int32_t GetNodeTag() const { return 0; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual bool CanTakeFocus() const { return false; }
    // The packed position the element's visual reports on screen; (0, 0) without a visual.
    virtual uint32_t GetVisualPosition() const { return 0; }
    // Re-attaches the element's visual under the node.
    virtual void AttachTo(CSceneObject* /*node*/) {}
    virtual void SetColor(CColor color);
    virtual void Reattach() {}
    virtual void Restack() {}
    virtual void AttachToTop() {}
    virtual void SetViewName(const std::string& viewName) { m_viewName = viewName; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual int32_t GetSpriteValue() const { return -1; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    // Windows look through their children; false in the base.
    virtual bool SelectByName(const std::string& /*name*/) { return false; }
    virtual void ClearSelection() { m_selected = false; }
    virtual void RefreshChildren() {}
    // The area the element's orientation anchors it in has a new size (the screen for an element made by
    // the GUI itself, the window for a child of a full-screen window): elements that keep their
    // orientation move with their anchor; the others stay.
    virtual void SetAnchorArea(int32_t /*width*/, int32_t /*height*/) {}
    // Whether the element is this one or (for windows) one of its descendants.
    virtual bool Contains(const CGuiElement* element) const { return element == this; }
    virtual void SetClickable(bool /*clickable*/) {}
    virtual const char* GetSpriteName() const { return ""; }
    virtual int32_t GetTagA() const { return 0; }
    virtual void SetTagA(int32_t /*tag*/) {}
    virtual void SetTagB(int32_t /*tag*/) {}
    virtual int32_t GetTagB() const { return 0; }

    // ---- Hiding for good, the own name, the sounds ----
    // Hides the element and marks it: every later Show does nothing, also when its window is shown,
    // until ClearHideForever (which shows nothing by itself).
    void HideForever() {
        m_hiddenForever = true;
        Hide();
    }
    void ClearHideForever() { m_hiddenForever = false; }
    bool IsHiddenForever() const { return m_hiddenForever; }
    // The element's own name, set by its screen (an event window's option buttons carry the option in
    // it); empty unless set. Windows answer it from GetName in place of their type's name.
    void SetName(const std::string& name) { m_ownName = name; }
    const std::string& GetOwnName() const { return m_ownName; }
    // The owner tag a screen stamped on the element with its window (SetViewName); empty when none.
    const std::string& GetOwnerTag() const { return m_viewName; }

    // ---- The focus protocol ----
    void RequestFocus() { m_focusRequest = true; }
    // Requests the focus and, once it has it, keeps it against other elements' requests.
    void RequestFocusLocked() {
        m_focusRequest = true;
        m_focusLock = true;
    }
    void UnlockFocus() { m_focusLock = false; }
    // Answers the focus request and clears it.
    bool TakeFocusRequest() {
        const bool request = m_focusRequest;
        m_focusRequest = false;
        return request;
    }
    bool HasFocusLock() const { return m_focusLock; }
    bool HasFocusRequest() const { return m_focusRequest; }

    // ---- State the GUI and the owners read ----
    CGuiTypeBase* GetType() const { return m_type; }
    CGui* GetGui() const { return m_gui; }
    const std::string& GetViewName() const { return m_viewName; }
    bool IsShown() const { return m_shown; }
    bool IsEnabled() const { return m_enabled; }
    bool IsMarkedForDeletion() const { return m_markedForDeletion; }
    bool IsHoveredNow() const { return m_hoveredNow; }
    bool WasHoveredBefore() const { return m_hoveredBefore; }
    int32_t GetHoverLimit() const { return m_hoverLimit; }
    // Moves hovered now to hovered before and clears hovered now (the GUI, after the element's Update).
    void EndHoverFrame() {
        m_hoveredBefore = m_hoveredNow;
        m_hoveredNow = false;
    }
    const CKeyInput& GetStoredKey() const { return m_storedKey; }
    void SetStoredKey(const CKeyInput& key) { m_storedKey = key; }

    // A public word the element's owners write and read (the map's unit panels keep an id in it).
    uint32_t m_userWord = 0;

protected:
    std::string m_viewName;
    CGuiTypeBase* m_type;
    CGui* m_gui;
    bool m_hoveredNow = false;
    bool m_hoveredBefore = false;
    bool m_markedForDeletion = false;
    float m_depth = 0.0f;
    CKeyInput m_storedKey;
    int32_t m_hoverLimit = -1;
    bool m_focusRequest = false;
    bool m_focusLock = false;
    bool m_enabled = true;
    bool m_shown = false;
    bool m_selected = false;
    int32_t m_hitIndex = -1;
    bool m_hiddenForever = false;
    std::string m_ownName;
};
