// CDynasticView: the character view: one character, his family, titles and claims.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

class CCharacter;

// Tab view 0 of the in-game screen, made from the window type "dynastic_view".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CDynasticView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "dynastic_view";
    explicit CDynasticView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "dynastic_view") {}

    void Update() override {}
    std::string GetName() const override { return "DYNASTIC"; }
    // The character shown (null: none yet).
    void SetCharacter(CCharacter* character) { m_character = character; }
    CCharacter* GetCharacter() const { return m_character; }

private:
    CCharacter* m_character = nullptr;
};
