// CView: the base of the in-game screen's tab views, the large panels opened from the top bar.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"

class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CTooltip;

// A tab view: a window made from a named window type of the in-game screen's GUI, hidden until shown.
// The view rebuilds its window when the window type's file is read again. Without a GUI (or without the
// type) it has no window and keeps only its shown flag, so that headless runs and tests go through the
// same steps. A window with a "button_close" gets OnCloseButton bound to it; a view that names an owner
// tag has it stamped on its window and every child, so that the screen's tooltips find the view.
class CView : public CReloadableGui {
public:
    // Registers the view for reloads of the type's file, makes the window and hides it; the owner tag,
    // when given, is stamped on the window (see SetOwnerTag).
    CView(const std::string& windowType, CGameIdler& screen, const std::string& ownerTag = std::string());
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
    // Once a game day, for the current view (shown or not); nothing by default.
    virtual void DailyUpdate() {}
    // The view's tooltip for an element of its window; empty by default.
    virtual CTooltip GetTooltip(const CGuiElement* element) const;
    // The view's key (e.g. "DYNASTIC").
    virtual std::string GetName() const = 0;
    // Moves the window in front of the other windows.
    virtual void BringToFront();

    // The "button_close" handler: hides the view without the screen, so OnClose is not called.
    void OnCloseButton() { Hide(); }

    bool IsShown() const { return m_shown; }
    // Set by the screen while the view is shown; the view's Update tests and clears it.
    bool IsRefreshRequested() const { return m_refreshRequested; }
    void SetRefreshRequested(bool requested) { m_refreshRequested = requested; }
    // The tag stamped on the window and its children ("" when the view names none).
    const std::string& GetOwnerTag() const { return m_ownerTag; }
    // The window's packed position (0 without a window).
    uint32_t GetPosition() const;
    const std::string& GetWindowType() const { return m_windowType; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The window's width in pixels (0 without a window).
    int32_t GetWindowWidth() const;

protected:
    CGameIdler& GetScreen() const { return m_screen; }
    // Stamps the tag on the window and its children, now and after every rebuild.
    void SetOwnerTag(const std::string& tag);

private:
    void CreateWindow();
    void DestroyWindow();

    std::string m_windowType;
    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    bool m_refreshRequested = false;
    std::string m_ownerTag;
    CMemberCallback<CView> m_closeCallback;
};
