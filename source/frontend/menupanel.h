// CMenuPanel: a screen of the front end's panel array, and CPlaceholderPanel, a panel that shows one
// window with a way back to the main menu.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "brennagardlib/core/tooltip.h"
#include "source/frontend/frontendtypes.h"

struct SBookmarkView;

// The front end activates, shows, hides and updates the current panel and forwards map clicks, element
// clicks and the game-setup commands to it. The operations from SelectBookmark on matter only for the
// game setup screen.
class CMenuPanel {
public:
    explicit CMenuPanel(CFrontEnd& owner) : m_owner(owner) {}
    virtual ~CMenuPanel();
    CMenuPanel(const CMenuPanel&) = delete;
    CMenuPanel& operator=(const CMenuPanel&) = delete;

    virtual void Activate() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    // A province with a valid owner was clicked on the map.
    virtual void OnProvinceClicked(int32_t /*provinceId*/) {}
    // An element of the panel's windows was clicked; true when the panel handled it.
    virtual bool OnElementClicked(const std::string& /*path*/, int32_t /*userValue*/) { return false; }
    // The tooltip of an element of the panel's windows; empty by default.
    virtual CTooltip GetTooltip(const SFrontEndElement& element) const;
    virtual void SelectBookmark(const SBookmarkView& /*bookmark*/) {}
    virtual const std::string& GetBookmarkName() const;
    virtual void ClearBookmark() {}
    virtual void LoadGame() {}
    virtual void LoadGameStart() {}
    virtual void Prepare() {}
    virtual int32_t GetMapMode() const { return 0; }

protected:
    CFrontEnd& m_owner;
};

// A panel not yet built: the panel's window (when
// the interface has it) is shown and hidden, and its "back_button" returns to the main menu.
class CPlaceholderPanel : public CMenuPanel {
public:
    CPlaceholderPanel(CFrontEnd& owner, std::string window);
    ~CPlaceholderPanel() override;
    void Activate() override {}
    void Show() override;
    void Hide() override;
    void Update() override {}
    bool OnElementClicked(const std::string& path, int32_t userValue) override;
    const std::string& GetWindowName() const { return m_window; }

private:
    std::string m_window;
};
