// CPlotView: the plots view: the player's plot and those he may join or expose.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 4 of the in-game screen, made from the window type "domestic_plots".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CPlotView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_plots";
    explicit CPlotView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "plot_view") {}

    void Update() override {}
    std::string GetName() const override { return "PLOTS"; }
};
