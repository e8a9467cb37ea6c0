// CGuiListItem and CGuiEntryListener: how list elements treat their items, and what an item tells
// those who follow its selection.
#pragma once

#include <cstdint>
#include <string>

class CGuiElement;
class CGuiEntry;
class CSceneObject;

// The list-item interface through which list elements place, show, hide, measure and close their
// items. Every operation does nothing (or answers 0, false or null) once the item has no window.
class CGuiListItem {
public:
    virtual ~CGuiListItem() = default;
    // Places the item's window (packed, relative to the node it hangs under).
    virtual void SetPosition(uint32_t position) = 0;
    // Closes the item's window and forgets it.
    virtual void Close() = 0;
    // The window's size, packed.
    virtual uint32_t GetSize() const = 0;
    virtual void SetItemViewName(const std::string& /*viewName*/) {}
    // Show and Hide set the shown flag even without a window; the Frame variants show or hide only
    // the window's background.
    virtual void Show() = 0;
    virtual void ShowFrame() = 0;
    virtual void Hide() = 0;
    virtual void HideFrame() = 0;
    virtual bool IsShown() const = 0;
    // The window's packed position.
    virtual uint32_t GetPosition() const = 0;
    // Moves the window's node under the node.
    virtual void AttachToNode(CSceneObject* node) = 0;
    virtual void BeforeAttach() {}
    virtual CSceneObject* GetParentNode() const = 0;
    virtual void BringToFront() = 0;
    // Whether the element is the item's window or one of its descendants.
    virtual bool Contains(const CGuiElement* element) const = 0;
};

// Told when an entry becomes selected or deselected (by Select or Deselect, not by SetSelected).
class CGuiEntryListener {
public:
    virtual ~CGuiEntryListener() = default;
    virtual void OnEntrySelected(CGuiEntry* entry) = 0;
    virtual void OnEntryDeselected(CGuiEntry* entry) = 0;
};
