// CGuiEntry: one item of a run-time list, a window of its own made from a named window type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/guilistitem.h"

class CFixedWindow;
class CGui;

// The base of every list item: creates its window (hidden) through the GUI, keeps a selected flag that
// Select and Deselect announce to the entry's listeners, and forwards the list-item operations to the
// window. Screens derive one entry class per kind of item and fill the window's children in Update.
// Destroying the entry closes its window (the GUI deletes it at its next frame).
class CGuiEntry : public CGuiListItem {
public:
    // The window of the window type under the GUI root; an unknown type is logged by the GUI and leaves
    // the entry without a window.
    CGuiEntry(CGui* gui, const std::string& windowType);
    CGuiEntry(const CGuiEntry&) = delete;
    CGuiEntry& operator=(const CGuiEntry&) = delete;
    ~CGuiEntry() override;

    // ---- Selection ----
    // Listeners are told in the order they were added; not owned.
    void AddListener(CGuiEntryListener* listener) { m_listeners.push_back(listener); }
    // Removes the first entry of the listener.
    void RemoveListener(CGuiEntryListener* listener);
    // Sets the flag, then tells every listener (also when the entry was selected already).
    void Select();
    // Clears the flag, then tells every listener.
    void Deselect();
    bool IsSelected() const { return m_selected; }
    // Sets the flag without telling anyone.
    void SetSelected(bool selected) { m_selected = selected; }
    // Refreshes the window's children from the entry's data; nothing in the base.
    virtual void Update() {}
    // Hands the view name to the window (its background and children).
    void SetViewName(const std::string& viewName);

    // ---- List item ----
    void SetPosition(uint32_t position) override;
    void Close() override;
    uint32_t GetSize() const override;
    void Show() override;
    void ShowFrame() override;
    void Hide() override;
    void HideFrame() override;
    bool IsShown() const override { return m_shown; }
    uint32_t GetPosition() const override;
    void AttachToNode(CSceneObject* node) override;
    CSceneObject* GetParentNode() const override;
    void BringToFront() override;
    bool Contains(const CGuiElement* element) const override;

    // The entry's window, null once closed.
    CFixedWindow* GetWindow() const { return m_window; }
    // Forgets the window without closing it (when the GUI deletes every element at once).
    void ForgetWindow() { m_window = nullptr; }

private:
    std::vector<CGuiEntryListener*> m_listeners;
    bool m_selected = false;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
};
