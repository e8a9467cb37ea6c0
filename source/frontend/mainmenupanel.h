// CMainMenuPanel: the first panel the player sees, the buttons of "mainmenu_panel".
#pragma once

#include <string>

#include "source/frontend/menupanel.h"

// Single player, multiplayer, settings, credits, the nudge tool, exit and four web links.
class CMainMenuPanel : public CMenuPanel {
public:
    // The window's path in the front window.
    static constexpr const char* WINDOW = "country_selection_panel/mainmenu_panel";
    // The web addresses of the link buttons, in the order home page, forum, two social pages.
    static const char* const LINKS[4][2];

    // Binds the buttons of the window.
    explicit CMainMenuPanel(CFrontEnd& owner);
    void Activate() override {}
    // Shows the window and hides its "nudge_button".
    void Show() override;
    void Hide() override;
    void Update() override {}
    bool OnElementClicked(const std::string& path, int32_t userValue) override;
};
