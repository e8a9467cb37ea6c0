// CGameIdler's HUD panels: the outliner made at the game's start, its frame and its top-bar button.
#include "source/ingame/gameidler.h"
#include "source/ingame/outliner.h"

void CGameIdler::CreateHudPanels() {
    m_outliner.reset();
    if (!GetGui()) return;
    m_outliner = std::make_unique<COutliner>(*this);
    m_outliner->Build();
}

void CGameIdler::UpdateHudPanels() {
    if (m_outliner) m_outliner->Update();
}

void CGameIdler::OnOutlinerButton(bool rightClick) {
    if (m_outliner) m_outliner->OnTopBarButton(rightClick);
}
