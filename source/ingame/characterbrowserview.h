// CCharacterBrowserView: the characters view: every known character, sorted and filtered.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

// Tab view 6 of the in-game screen, made from the window type "domestic_characters".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CCharacterBrowserView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_characters";
    explicit CCharacterBrowserView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "characters_view") {}

    void Update() override {}
    std::string GetName() const override { return "CHARACTERS"; }
};
