// CMilitaryView: the military view: armies, levies and the retinue recruiting panel.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 3 of the in-game screen, made from the window type "domestic_military".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CMilitaryView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_military";
    explicit CMilitaryView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "military_view") {}

    void Update() override {}
    std::string GetName() const override { return "MILITARY"; }
    // The retinue recruiting panel: marked open, shown and brought to the front with the view.
    void OpenRetinueRecruiting() {
        m_recruitingOpen = true;
        BringToFront();
    }
    bool IsRetinueRecruitingOpen() const { return m_recruitingOpen; }
    void Hide() override {
        m_recruitingOpen = false;
        CView::Hide();
    }

private:
    bool m_recruitingOpen = false;
};
