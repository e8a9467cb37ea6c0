// CMainMenuPanel: the main menu's buttons.
#include "source/frontend/mainmenupanel.h"

#include "source/frontend/frontend.h"
#include "source/frontend/frontendhost.h"
#include "source/frontend/frontendview.h"
#include "source/frontend/networkmode.h"

// Binds the main menu's buttons at construction and turns their clicks into panel switches, opened
// links, the nudge tool or exit. The constructor and OnElementClicked both walk LINKS, so a pair
// added here, with the array size raised, is bound and opened without further code. Another button
// needs its name in both the constructor's list and the if chain.
const char* const CMainMenuPanel::LINKS[4][2] = {
    {"homepage_button", "https://example.org/akitsu"},
    {"forum_button", "https://example.org/akitsu/forum"},
    {"social_button_a", "https://example.org/akitsu/news"},
    {"social_button_b", "https://example.org/akitsu/community"},
};

CMainMenuPanel::CMainMenuPanel(CFrontEnd& owner) : CMenuPanel(owner) {
    for (const char* button : {"single_player_button", "multi_player_button", "settings_button",
                               "credits_button", "nudge_button", "exit_button"})
        owner.GetView().BindClick(std::string(WINDOW) + "/" + button);
    for (const auto& link : LINKS) owner.GetView().BindClick(std::string(WINDOW) + "/" + link[0]);
}

void CMainMenuPanel::Show() {
    CFrontEndView& view = m_owner.GetView();
    view.SetShown(WINDOW, true);
    view.SetShown(std::string(WINDOW) + "/nudge_button", false);
}

void CMainMenuPanel::Hide() { m_owner.GetView().SetShown(WINDOW, false); }

bool CMainMenuPanel::OnElementClicked(const std::string& path, int32_t /*userValue*/) {
    const std::string prefix = std::string(WINDOW) + "/";
    // A path shorter than the prefix also compares unequal, so the substr below never starts past
    // the path's end.
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string button = path.substr(prefix.size());
    if (button == "single_player_button") {
        // Both play buttons write the network mode before switching panels, so a mode left by an
        // earlier choice does not carry over.
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        m_owner.PreparePanel(PANEL_GAME_SETUP);
        m_owner.SwitchPanel(PANEL_GAME_SETUP);
    } else if (button == "multi_player_button") {
        SetNetworkMode(NETWORK_HOST);
        m_owner.SwitchPanel(PANEL_MULTIPLAYER);
    } else if (button == "settings_button") {
        m_owner.SwitchPanel(PANEL_SETTINGS);
    } else if (button == "credits_button") {
        m_owner.SwitchPanel(PANEL_CREDITS);
    } else if (button == "nudge_button") {
        m_owner.RequestNudgeTool();
    } else if (button == "exit_button") {
        m_owner.OnExit();
    } else {
        for (const auto& link : LINKS) {
            if (button == link[0]) {
                m_owner.GetHost().OpenLink(link[1]);
                return true;
            }
        }
        // A name found neither in the chain nor in LINKS is reported as not handled, like a path
        // outside this window.
        return false;
    }
    return true;
}
