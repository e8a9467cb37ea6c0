// CDomainView: the domain view of a clan head: members, vassals, income, succession.
#pragma once

#include <cstdint>
#include <string>

#include "source/ingame/view.h"

class CCharacter;

// Tab view 2 of the in-game screen, made from the window type "domestic_domain".
// Its content is drawn by later work; the operations the screen and the other windows call are here.
class CDomainView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_domain";
    explicit CDomainView(CGameIdler& screen) : CView(WINDOW_TYPE, screen, "domain_view") {}

    void Update() override {}
    std::string GetName() const override { return "DOMAIN"; }
    // The clan head the view shows (null: none yet).
    void SetHead(CCharacter* head) { m_head = head; }
    CCharacter* GetHead() const { return m_head; }

private:
    CCharacter* m_head = nullptr;
};
