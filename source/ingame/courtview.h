// CCourtView: the government view: ruler, spouse, regent and councillors.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 1 of the in-game screen, made from the window type "domestic_court".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CCourtView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_court";
    explicit CCourtView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "court_view") {}

    void Update() override {}
    std::string GetName() const override { return "GOVERNMENT"; }
    // True while a councillor's job action is armed and waits for the province it targets.
    bool IsActionArmed() const { return m_armedAction; }
    void SetActionArmed(bool armed) { m_armedAction = armed; }
    // A province click while an action is armed: the action targets the province. The view's content
    // gives the action its target; until then the last province is kept.
    void OnProvinceClicked(int32_t provinceId) { m_lastProvince = provinceId; }
    int32_t GetLastProvinceClicked() const { return m_lastProvince; }

private:
    bool m_armedAction = false;
    int32_t m_lastProvince = 0;
};
