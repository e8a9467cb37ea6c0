// CGuiWindow: the window interface shared by the windows built from window types and the list boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/guielement.h"

class CGuiListener;
class CSceneObject;
class CSceneObject2D;
class CWindowButton;

// An element with a scene node of its own under which its children's visuals hang, listeners told of
// hiding and wheel turns, and lookups of its children by name.
class CGuiWindow : public CGuiElement {
public:
    CGuiWindow(CGuiTypeBase* type, CGui* gui) : CGuiElement(type, gui) {}

    // Listeners are told in the order they were added; not owned.
    void AddListener(CGuiListener* listener) { m_listeners.push_back(listener); }
    // Removes the first entry of the listener.
    void RemoveListener(CGuiListener* listener);
    bool HasListeners() const { return !m_listeners.empty(); }

    // ---- Geometry and visibility ----
    // Stores the packed position and places the window's node there.
    virtual void SetPosition(uint32_t position) = 0;
    // The position measured from the anchor of the window's orientation in its reference area.
    virtual void SetOrientedPosition(uint32_t position) = 0;
    // Shows or hides the background alone (and sets or clears the shown and node-enable flags).
    virtual void ShowFrame() = 0;
    virtual void HideFrame() = 0;
    virtual void SetMoveable(bool moveable) = 0;
    // The window's node becomes the last child of the GUI root (drawn over the others).
    virtual void BringToFront() = 0;
    virtual CSceneObject2D* GetSceneNode() const = 0;
    virtual CSceneObject* GetParentNode() const = 0;
    // The size (the type's, or the last SetSize), which the background takes; packed.
    virtual uint32_t GetSize() const = 0;
    virtual void SetSize(uint32_t size) = 0;
    // The node's place on the screen, packed.
    virtual uint32_t GetScreenPosition() const = 0;
    // Stores the position and places the node at exactly that point.
    virtual void SetScreenPosition(int32_t x, int32_t y) = 0;

    // ---- Children ----
    // Buttons, then nested windows, then run-time children; null when none is named so (any case).
    virtual CGuiElement* FindChild(const std::string& name) const = 0;
    // The button of that name in any case, or null.
    virtual CWindowButton* GetButton(const std::string& name) const = 0;
    // The nested window of that exact name; logged and null when there is none.
    virtual CGuiWindow* FindSubWindow(const std::string& name) const = 0;
    // Marks the window and every child closed; the GUI deletes them at its next frame.
    virtual void CloseAll() = 0;
    // Run-time children: added under a name (any case finds it), shown and closed with the window.
    virtual void AddElement(const std::string& name, CGuiElement* element) = 0;
    virtual void RemoveElement(CGuiElement* element) = 0;
    // Hides and closes the run-time children and forgets them; ClearElements only forgets them.
    virtual void CloseElements() = 0;
    virtual void ClearElements() = 0;
    virtual void HideSubWindows() = 0;
    virtual void HideSubWindowFrames() = 0;
    virtual void ClearSubWindows() = 0;
    virtual void CloseSubWindows() = 0;
    // The sounds played on Show and Hide while the window is enabled; empty for none.
    virtual void SetOpenSound(const std::string& sound) = 0;
    virtual void SetCloseSound(const std::string& sound) = 0;

protected:
    std::vector<CGuiListener*> m_listeners;
};
