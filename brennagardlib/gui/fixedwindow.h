// CFixedWindow: the window built from a window type, with its background and its children.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/gui/guiwindow.h"
#include "brennagardlib/gui/membercallback.h"

class C3DButton;
class C3DGuiElement;
class CMultiSpriteButton;
class COverlappingElementsBox;
class CButton;
class CDragButton;
class CEditBox;
class CIcon;
class CInstantTextBox;
class CListBoxElement;
class CScrollbar;
class CGraphics;
class CMouseDevice;
class CScene;
class CTextBox;
class CWindowType;

// A window type's window: a node of its own placed from the anchor of the type's orientation within a
// reference area (the screen for a top-level window, the outer type's size for a nested one), an
// optional background (a drag button by which a moveable window is dragged, kept on the screen), and
// the children the type declares, their visuals stacked under the node in declaration order. Children
// belong to the GUI, which deletes them; the window only shows, hides and closes them (a window made
// without a GUI has none). Child
// kinds without an element class yet are skipped (the type logged them). Names of buttons and run-time
// children are kept lower-cased and found in any case; nested windows by their exact name.
class CFixedWindow : public CGuiWindow {
public:
    // Builds the window hidden, its children registered with the GUI. The scene is the one 3D children
    // are put in; parent, when given, is the node the window's node hangs under (else the GUI root).
    CFixedWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene,
                 int32_t referenceWidth, int32_t referenceHeight, CSceneObject* parent = nullptr);
    // Destroys the node at once; the children stay for the GUI to delete.
    ~CFixedWindow() override;

    // ---- Element operations ----
    // A wheel record goes to the listeners and is taken; a shown, selected window takes every record.
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // Keeps the input device for dragging.
    void Update(CMouseDevice* input) override;
    bool IsWindow() const override { return true; }
    void Close() override { CloseAll(); }
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    // The own name, else the type's.
    std::string GetName() const override;
    void AttachTo(CSceneObject* node) override;
    void SetViewName(const std::string& viewName) override;
    void SetEnabled(bool enabled) override;
    bool SelectByName(const std::string& name) override;
    void ClearSelection() override;
    void RefreshChildren() override;
    bool Contains(const CGuiElement* element) const override;
    void SetClickable(bool clickable) override;

    // ---- Window operations ----
    void SetPosition(uint32_t position) override;
    void SetOrientedPosition(uint32_t position) override;
    void ShowFrame() override;
    void HideFrame() override;
    void SetMoveable(bool moveable) override { m_moveable = moveable; }
    void BringToFront() override;
    CSceneObject2D* GetSceneNode() const override { return m_node; }
    CSceneObject* GetParentNode() const override;
    uint32_t GetSize() const override;
    void SetSize(uint32_t size) override;
    uint32_t GetScreenPosition() const override;
    void SetScreenPosition(int32_t x, int32_t y) override;
    CGuiElement* FindChild(const std::string& name) const override;
    CWindowButton* GetButton(const std::string& name) const override;
    // ---- The text children by name (any case); null (logged) when the window has none of that kind.
    CInstantTextBox* GetInstantTextBox(const std::string& name) const;
    CTextBox* GetTextBox(const std::string& name) const;
    CEditBox* GetEditBox(const std::string& name) const;
    // The sub-window of the name; a missing one is logged (once per window type and name).
    CGuiWindow* FindSubWindow(const std::string& name) const override;
    // The same without the message, for lookups that try the sub-windows among other kinds of children.
    CGuiWindow* GetSubWindow(const std::string& name) const;
    void CloseAll() override;
    void AddElement(const std::string& name, CGuiElement* element) override;
    void RemoveElement(CGuiElement* element) override;
    void CloseElements() override;
    void ClearElements() override;
    void HideSubWindows() override;
    void HideSubWindowFrames() override;
    void ClearSubWindows() override;
    void CloseSubWindows() override;
    void SetOpenSound(const std::string& sound) override { m_openSound = sound; }
    void SetCloseSound(const std::string& sound) override { m_closeSound = sound; }

    // Keeps the device and takes its cursor as the drag's last position.
    void SetDragDevice(CMouseDevice* device);
    // How far (pixels) the window may leave the screen at each edge while it is dragged; 0 by default.
    void SetDragMargin(int16_t margin) { m_dragMargin = margin; }
    int16_t GetDragMargin() const { return m_dragMargin; }
    // Switches the window's own show and hide sounds, its sub-windows' included.
    void SetSoundsEnabled(bool enabled);
    bool AreSoundsEnabled() const { return m_soundsEnabled; }
    void SetPositionXY(int32_t x, int32_t y);
    // The node becomes the GUI root's first child (drawn under the others).
    void SendToBack();
    // Re-attaches the named child's visual last under the node (drawn over its siblings).
    void BringChildToFront(const std::string& name);
    // Records a window made elsewhere as a nested window and a run-time child.
    void AddSubWindow(const std::string& name, CFixedWindow* window);
    // A window button of the named button type (the type's own nested ones or the GUI's), added as a
    // declared child under the child name; null (logged) when the type is unknown.
    CWindowButton* AddButton(const std::string& typeName, const std::string& childName);
    const CWindowType& GetWindowType() const { return m_windowType; }
    // Logs a child placed beyond the background's size; it stays.
    void CheckChildBounds(const CGuiElement* element) const;

    // The declared icon, check button (checkboxType) or scrollbar of the name in any case, or null.
    CIcon* GetIcon(const std::string& name) const;
    CButton* GetCheckbox(const std::string& name) const;
    CScrollbar* GetScrollbar(const std::string& name) const;
    // The 3D GUI element and the multi-sprite button children of that name (case ignored), or null.
    C3DGuiElement* GetThreeDGui(const std::string& name) const;
    CMultiSpriteButton* GetMultiSpriteButton(const std::string& name) const;
    C3DButton* Get3DButton(const std::string& name) const;

    // ---- Run-time lists ----
    // The declared list box of the name in any case, or null.
    CListBoxElement* GetListBox(const std::string& name) const;
    // The declared or added overlapping row of the name in any case, or null.
    COverlappingElementsBox* GetOverlappingElementsBox(const std::string& name) const;
    // A row of the named type made through the GUI, added under the child name and drawn over the
    // declared children; null (logged) when the type is unknown.
    COverlappingElementsBox* AddOverlappingElementsBox(const std::string& typeName,
                                                       const std::string& childName);

    CDragButton* GetBackground() const { return m_background; }
    bool IsMoveable() const { return m_moveable; }
    // The front lists: declared children in stacking order, and those added or brought forward later.
    // The window's anchor moves with the new area (the screen for a window of its own, the parent for
    // a nested one), keeping the offset the window has from it, dragged or not; a full-screen window
    // takes the area's size and hands it on to its children.
    void SetAnchorArea(int32_t width, int32_t height) override;
    // Set by the GUI for a window it made at the top level: such a window is anchored in the screen and
    // follows the screen's size.
    void SetScreenAnchored(bool anchored) { m_screenAnchored = anchored; }
    bool IsScreenAnchored() const { return m_screenAnchored; }
    const std::vector<CGuiElement*>& GetDeclaredChildren() const { return m_frontA; }
    const std::vector<CGuiElement*>& GetLaterChildren() const { return m_frontB; }

private:
    // The background's handlers: a move while held drags the window; a press takes the cursor.
    void OnDrag();
    void OnPress();
    // Construction steps.
    void CreateBackground();
    void CreateButtons();
    void CreateSubWindows();
    // The declared icons, check buttons and scrollbars.
    void CreateValueChildren();
    // The 3D GUI elements, multi-sprite buttons and 3D buttons, each kind in declaration order.
    void CreateWidgetChildren();
    // The instant text boxes, text boxes and edit boxes of the type, in that order.
    void CreateTextChildren();
    // The declared list boxes and overlapping rows, their nodes under the window's.
    void CreateListBoxes();
    // The text child of the name and kind (a child kind of the window type), or null.
    CGuiElement* FindTextChild(const std::string& name, int32_t kind) const;
    void StackChildren();
    // The element of a declared child name for stacking, searched kind by kind; null when none.
    CGuiElement* FindDeclared(const std::string& name, bool& runTime) const;
    void PlaySound(const std::string& sound) const;
    // Calls the operation on every child in the order Show uses.
    template <class Function>
    void ForEachChild(Function function) const;

    using Named = std::pair<std::string, CGuiElement*>;

    bool m_clickable = true;
    bool m_screenAnchored = false;
    std::vector<CGuiElement*> m_frontA;
    std::vector<CGuiElement*> m_frontB;
    CGraphics* m_graphics;
    const CWindowType& m_windowType;
    CMemberCallback<CFixedWindow> m_dragCallback;
    CMemberCallback<CFixedWindow> m_pressCallback;
    CMemberCallback<CFixedWindow> m_clickToFrontCallback;
    CDragButton* m_background = nullptr;
    uint32_t m_position = 0;
    int32_t m_lastCursorX = 0;
    int32_t m_lastCursorY = 0;
    CMouseDevice* m_device = nullptr;
    bool m_moveable = true;
    int16_t m_dragMargin = 0;
    // Lower-cased names.
    std::vector<std::pair<std::string, CWindowButton*>> m_buttons;
    std::vector<Named> m_runTime;
    // The declared icons, check buttons and scrollbars, lower-cased names.
    std::vector<Named> m_valueChildren;
    // Exact names.
    std::vector<std::pair<std::string, CFixedWindow*>> m_subWindows;
    // The text children: lower-cased name, child kind, element.
    struct STextChild {
        std::string m_name;
        int32_t m_kind;
        CGuiElement* m_element;
    };
    std::vector<STextChild> m_textChildren;
    CSceneObject2D* m_node = nullptr;
    int32_t m_orientation = 0;
    CScene* m_scene;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_openSound;
    std::string m_closeSound;
    bool m_soundsEnabled = true;
    int32_t m_referenceWidth;
    int32_t m_referenceHeight;
};
