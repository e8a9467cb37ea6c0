// CGui: the retained-mode GUI: the ".gui" types by name, the live elements, the frame's input dispatch,
// hover, keyboard focus and the deletion of closed elements.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/keyinput.h"

class C3DButton;
class CMultiSpriteButton;
class COverlappingElementsBox;
class CScene;
class CRadioButtonGroup;
class CScrollbarGroup;
class CButton;
class CDragButton;
class CEditBox;
class CHoldButton;
class CIcon;
class CScrollbar;
class CFixedWindow;
class CGraphics;
class CGuiElement;
class CGuiEventQueue;
class CGuiSettings;
class CGuiTypeBase;
class CGuiTypeRegistry;
class CInstantTextBox;
class CListBox;
class CKeyboardDevice;
class CMouseDevice;
class CSceneObject;
class CSpriteButton;
class CTextBox;
class CTextEdit;
class CWindowButton;
class CWindowType;
class CInputEvent;
class CParser;

// The GUI of the application: one is made at start-up and handed to every interface state, whose Update
// drives it once a frame with the state's input queue. The most recently made GUI is reachable through
// GetGlobal (types and elements reach their GUI there); its destruction clears that.
//
// Picking is the graphics object's: elements register their visuals as pick targets (CPickReceiver),
// and the GUI asks the graphics for the hit list at the cursor.
class CGui {
public:
    // Empty registry and lists, no focus, no hovered element, shortcuts on; becomes the global GUI. The
    // graphics object may be null (no picking, no visuals).
    explicit CGui(CGraphics* graphics, const CGuiSettings* textSettings = nullptr);
    CGui(const CGui&) = delete;
    CGui& operator=(const CGui&) = delete;
    // Closes every element, deletes the types, deletes the elements from the last to the first, clears
    // the focus and the global pointer.
    virtual ~CGui();

    // The most recently constructed GUI still alive, or null.
    static CGui* GetGlobal();

    // ---- The frame ----
    // The frame's dispatch: deletes closed elements, picks at the cursor (hover), offers the queue's
    // records (keys to the focus element, then to the shown elements; mouse records to the picks at the
    // cursor), runs the shown elements' Update and UpdateHover, and settles focus requests. Records that
    // no element consumed stay in the queue.
    virtual void Update(CMouseDevice* mouse, CKeyboardDevice* keyboard, CGuiEventQueue& queue);
    // Runs Update with a private queue holding the one key record.
    virtual void DispatchKey(CMouseDevice* mouse, CKeyboardDevice* keyboard, const CKeyInput& key);
    // A record that no element consumed: an unconsumed left press drops the focus; Tab moves it.
    virtual void HandleUnconsumedEvent(CInputEvent& event);

    // ---- Types ----
    // The ".gui" definitions read into this GUI (the reader fills it at start-up and resolves it once).
    CGuiTypeRegistry& GetTypeRegistry() { return *m_types; }
    const CGuiTypeRegistry& GetTypeRegistry() const { return *m_types; }
    // Takes ownership of the type and registers it under its name.
    void AddType(std::unique_ptr<CGuiTypeBase> type);
    // The type of that name: the exact name first, else the first registered type whose name differs
    // only in case; null when none.
    CGuiTypeBase* GetType(const std::string& name) const;
    // Resolves every registered type once all ".gui" files are read.
    void ResolveTypes();

    // ---- Creating elements from named types; the new element joins the live list. A missing type
    // (or one of another kind) is logged and makes nothing. The window kinds are made in the windows'
    // own file. ----
    // The drag button of a guiButtonType under the GUI root.
    CDragButton* CreateButtonWidget(const std::string& typeName);
    // The window button of a guiButtonType.
    CWindowButton* CreateButtonVariant(const std::string& typeName);
    // The sprite button of a guiButtonType.
    CSpriteButton* CreateSpriteButton(const std::string& typeName);
    // A window of a windowType under the GUI root.
    CFixedWindow* CreateTopWindow(const std::string& typeName);
    // A window of a windowType under the parent node.
    CFixedWindow* CreateWindow(const std::string& typeName, CSceneObject* parent);
    // A window of the type under the parent node (null: the GUI root), at the front of the live list
    // when front is set, else at its end.
    CFixedWindow* CreateWindowOf(const CWindowType& type, CSceneObject* parent, bool front);
    // The check button of a guiButtonType (or checkboxType) under the GUI root.
    CButton* CreateButton(const std::string& typeName);
    // The hold button of a guiButtonType under the GUI root, at the type's position.
    CHoldButton* CreateHoldButton(const std::string& typeName);
    // The icon of an iconType under the GUI root, anchored in the screen.
    CIcon* CreateIcon(const std::string& typeName);
    // The scrollbar of a scrollbarType under the GUI root.
    CScrollbar* CreateScrollbar(const std::string& typeName);
    // The text box of a textBoxType under the GUI root, anchored in the screen.
    CTextBox* CreateTextBox(const std::string& typeName);
    // The instant text box of an instantTextBoxType under the GUI root (reference size 0 x 0).
    CInstantTextBox* CreateInstantTextBox(const std::string& typeName);
    // The edit box of an editBoxType under the GUI root, anchored in the screen.
    CEditBox* CreateEditBox(const std::string& typeName);
    // ---- Lists ----
    // The scrolling list window of a windowType (its "Scroll" and "Scroll2" bars nested in it).
    CListBox* CreateListBox(const std::string& typeName);
    // ---- Groups and other widgets ----
    // The groups of a radioButtonGroupType and a scrollbargroupType, their members under the GUI root.
    CRadioButtonGroup* CreateRadioButtonGroup(const std::string& typeName);
    CScrollbarGroup* CreateScrollbarGroup(const std::string& typeName);
    // The multi-sprite button of a guiButtonType under the GUI root, anchored in the screen.
    CMultiSpriteButton* CreateMultiSpriteButton(const std::string& typeName);
    // The row of an OverlappingElementsBoxType under the GUI root, at the type's position.
    COverlappingElementsBox* CreateOverlappingElementsBox(const std::string& typeName);
    // The 3D button of a 3dButtonType, its object put in the scene (none: the object is drawn by no
    // scene until the caller adds it to one).
    C3DButton* Create3DButton(const std::string& typeName, CScene* scene = nullptr);
    // A plain text edit on the GUI's clipboard in the font "fps" (a word wrapper, the console's line).
    std::unique_ptr<CTextEdit> CreateTextEdit();
    // Takes the element into the live list and answers it (null ignored). The GUI is the one owner of
    // its elements: an element ends by Close (the GUI deletes it at its next Update), by DestroyAll or
    // with the GUI, never by a delete of its own.
    template <class T>
    T* AddElement(std::unique_ptr<T> element) {
        T* const added = element.get();
        if (added) m_live.push_back(std::move(element));
        return added;
    }
    // As AddElement, at the front of the live list: the element is updated before all others and
    // comes first in the list's order.
    template <class T>
    T* AddElementFront(std::unique_ptr<T> element) {
        T* const added = element.get();
        if (added) m_live.insert(m_live.begin(), std::move(element));
        return added;
    }
    // The type of a definition keyword only this GUI knows (a game's own kinds), its source set by the
    // reader; null (the common kinds then apply) in the base.
    virtual std::unique_ptr<CGuiTypeBase> CreateOwnType(CParser& parser, int keyId);
    // The key record of a key name ("F1", "ESCAPE", "a") from the keyboard of the last Update, or from
    // the standard key names before the first Update.
    CKeyInput KeyFromName(const std::string& name) const;

    // ---- Live elements, focus, selection ----
    // The largest depth among the live elements, starting from -1.
    virtual float GetMaxDepth() const;
    // Deletes every live element now (safe during dispatch: the rest of the frame's dispatch stops).
    virtual void DestroyAll();
    // Gives the focus to the element (focus-lost to the previous one, focus-gained to it); ignores locks.
    virtual void SetFocus(CGuiElement* element);
    virtual CGuiElement* GetFocus() const { return m_focus; }
    // Called by elements after they re-attached their visual; nothing.
    virtual void OnElementReattached(CGuiElement* /*element*/) {}
    virtual int32_t GetCursorOverride() const { return -1; }
    // Selects the first live element of that exact name (or a window's child of it) and enters
    // selection mode, in which only selected elements take input (the focus element excepted).
    virtual void SelectByName(const std::string& name);
    // Marks every live element closed and skips the per-frame updates of this frame.
    void CloseAll();
    // When the back buffer's size changed since the last call (a resized window), the windows anchored
    // in the screen take the new size as their anchor area. Update calls it first.
    void FollowScreenSize();
    // Whether the pointer is a live element.
    bool IsLive(const CGuiElement* element) const;
    // Moves the focus to the nearest earlier focusable shown element in creation order, wrapping from
    // the first to the last; true when the focus moved.
    bool FocusNext();
    // Called by an element on destruction: forgets it as the hovered element.
    void OnElementDestroyed(CGuiElement* element);
    // Makes the element the hovered element (MouseOver).
    void SetHoveredElement(CGuiElement* element) { m_hovered = element; }
    CGuiElement* GetHoveredElement() const { return m_hovered; }
    const std::vector<std::unique_ptr<CGuiElement>>& GetLiveElements() const { return m_live; }
    bool IsInSelectionMode() const { return m_selectionMode; }

    // ---- Shortcuts: clickable elements act on their shortcut keys only while this is on. ----
    void SetShortcutsEnabled(bool enabled) { m_shortcutsEnabled = enabled; }
    bool AreShortcutsEnabled() const { return m_shortcutsEnabled; }

    // ---- Shared state ----
    CGraphics* GetGraphics() const { return m_graphics; }
    // The keyboard of the last Update (buttons turn their shortcut names into key records with it).
    CKeyboardDevice* GetKeyboard() const { return m_keyboard; }
    void SetKeyboard(CKeyboardDevice* keyboard) { m_keyboard = keyboard; }
    const CGuiSettings* GetTextSettings() const { return m_textSettings; }
    std::string GetClipboard() const { return m_clipboard; }
    std::string& GetClipboardText() { return m_clipboard; }
    const std::string& GetDefaultClickSound() const { return m_defaultClickSound; }
    void SetDefaultClickSound(const std::string& sound) { m_defaultClickSound = sound; }
    // True the first time the pair (where: a window or a kind of type, name) is asked for, false after.
    // The screens look their elements and types up every frame: a missing one is logged once per window
    // and name, not once a frame.
    bool FirstReport(const std::string& where, const std::string& name) const {
        return m_reported.emplace(where, name).second;
    }

private:
    // Builds the graphics' hit list at the point and tells the picked elements MouseOver, back-most
    // first, so that the front-most hoverable pick ends as the hovered element.
    void PickGui(float x, float y);
    // The picked elements of the last hit list, front-most first.
    void CollectPicks(std::vector<CGuiElement*>& out) const;
    // The shown elements registered as pick targets, in registration order, then shown live elements
    // without a visual.
    void ListGuiElements();
    // Whether the element may take a record in the current selection mode.
    bool PassesSelection(const CGuiElement* element) const;
    void DispatchRecords(CMouseDevice* mouse, CGuiEventQueue& queue);
    // Offers copies of the record to the shown (and, in selection mode, selected) elements in order
    // until one consumes it or the dispatch stops; true when one consumed it.
    bool OfferRecord(const std::vector<CGuiElement*>& elements, const CInputEvent& record,
                     CMouseDevice* mouse);
    void RunElementUpdates(CMouseDevice* mouse);
    // The live list's entry of the element, or its end.
    std::vector<std::unique_ptr<CGuiElement>>::const_iterator FindLive(const CGuiElement* element) const;

    std::string m_defaultClickSound;
    CGraphics* m_graphics;
    std::unique_ptr<CGuiTypeRegistry> m_types;
    std::vector<std::unique_ptr<CGuiElement>> m_live;
    std::vector<CGuiElement*> m_keyDispatch;
    std::string m_clipboard;
    CGuiElement* m_hovered = nullptr;
    bool m_dispatchStopped = false;
    CGuiElement* m_focus = nullptr;
    CKeyboardDevice* m_keyboard = nullptr;
    const CGuiSettings* m_textSettings;
    std::unique_ptr<CGuiEventQueue> m_privateQueue;
    bool m_closing = false;
    bool m_selectionMode = false;
    bool m_shortcutsEnabled = true;
    mutable std::set<std::pair<std::string, std::string>> m_reported;
    // The screen size the windows are anchored in.
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
};
