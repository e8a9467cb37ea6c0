// CWindowBinding: the common part of the in-game windows made from ".gui" window types: the window
// made once, its children found by name, and a missing type or child logged once and skipped.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class CEditBox;
class CFixedWindow;
class CGui;
class CGuiCallback;
class CGuiElement;
class CInstantTextBox;
class CListBoxElement;
class CWindowButton;

class CWindowBinding {
public:
    // Makes the top window of the type (hidden); a missing type is logged once and leaves no window.
    CWindowBinding(CGui* gui, const std::string& windowType);
    // Closes the window (the GUI deletes it at its next frame) when it is still live.
    virtual ~CWindowBinding();
    CWindowBinding(const CWindowBinding&) = delete;
    CWindowBinding& operator=(const CWindowBinding&) = delete;

    CFixedWindow* GetWindow() const;
    bool IsShown() const;
    virtual void Show();
    virtual void Hide();
    CGui* GetGui() const { return m_gui; }

    // The children of the window (or of another window, such as a list row) by name; a missing one is
    // logged once per window type and name, and answered null.
    CWindowButton* Button(const std::string& name) const { return Button(GetWindow(), name); }
    CWindowButton* Button(CFixedWindow* window, const std::string& name) const;
    CInstantTextBox* Text(const std::string& name) const { return Text(GetWindow(), name); }
    CInstantTextBox* Text(CFixedWindow* window, const std::string& name) const;
    CListBoxElement* List(const std::string& name) const;
    CEditBox* Edit(const std::string& name) const;
    // Sets the text of a text box or button of the window (nothing when missing).
    void SetText(CFixedWindow* window, const std::string& name, const std::string& text) const;
    // Adds the callback to the named button unless it has it already; the button or null.
    CWindowButton* Bind(CFixedWindow* window, const std::string& name, CGuiCallback* callback) const;

    // Forgets which missing names were logged (tests).
    static void ResetLoggedNames();

protected:
    // Logs once that the child is missing from the window type.
    void LogMissing(const CFixedWindow* window, const std::string& what) const;

private:
    CGui* m_gui;
    std::string m_typeName;
    CFixedWindow* m_window = nullptr;
};
