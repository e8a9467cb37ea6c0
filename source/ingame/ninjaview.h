// CNinjaView: the ninja view: ninja clans hired and sent on missions.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 8 of the in-game screen, made from the window type "domestic_ninja".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CNinjaView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_ninja";
    explicit CNinjaView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "ninja_view") {}

    void Update() override {}
    std::string GetName() const override { return "NINJA"; }
    // True while a mission waits for the province it targets.
    bool IsPickingProvince() const { return m_picking; }
    void SetPickingProvince(bool picking) { m_picking = picking; }
    // A province click while picking: the mission targets the province and the pick ends.
    void OnProvinceClicked(int32_t provinceId) {
        m_lastProvince = provinceId;
        m_picking = false;
    }
    int32_t GetLastProvinceClicked() const { return m_lastProvince; }

private:
    bool m_picking = false;
    int32_t m_lastProvince = 0;
};
