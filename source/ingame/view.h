// CView: the base of the in-game screen's tab views, the large panels opened from the top bar.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/reloadablegui.h"

class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CTooltip;

// A tab view: a window made from a named window type of the in-game screen's GUI, hidden until shown.
// The view rebuilds its window when the window type's file is read again. Without a GUI (or without the
// type) it has no window and keeps only its shown flag, so that headless runs and tests go through the
// same steps.
class CView : public CReloadableGui {
public:
    // Registers the view for reloads of the type's file, makes the window and hides it.
    CView(const std::string& windowType, CGameIdler& screen);
    // Closes the window and leaves the reload registry.
    ~CView() override;

    // A reload of the window type's file: the view is hidden, its window made anew; true.
    bool Rebuild() override;
    // Marks the view shown and shows its window; views override it to build their content.
    virtual void Show();
    // Lets the screen move the chat list home, then marks the view hidden and hides its window.
    virtual void Hide();
    // Called before Hide when the screen closes the view; nothing by default.
    virtual void OnClose() {}
    // The per-frame refresh of a shown view.
    virtual void Update() = 0;
    // The view's tooltip for an element of its window; empty by default.
    virtual CTooltip GetTooltip(const CGuiElement* element) const;
    // The view's key (e.g. "DYNASTIC").
    virtual std::string GetName() const = 0;
    // Moves the window in front of the other windows.
    virtual void BringToFront();

    bool IsShown() const { return m_shown; }
    const std::string& GetWindowType() const { return m_windowType; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The window's width in pixels (0 without a window).
    int32_t GetWindowWidth() const;

protected:
    CGameIdler& GetScreen() const { return m_screen; }

private:
    void CreateWindow();
    void DestroyWindow();

    std::string m_windowType;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
};
