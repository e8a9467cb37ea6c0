// CReligionView: the religion view: the faiths of the realm and their temples.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 7 of the in-game screen, made from the window type "domestic_religion".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CReligionView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_religion";
    explicit CReligionView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "religion_view") {}

    void Update() override {}
    std::string GetName() const override { return "RELIGION"; }
};
