// CGameIdler's ring around a right-clicked portrait, and the camera move its location button asks for.
#include "brennagardlib/gui/guielement.h"
#include "source/characters/character.h"
#include "source/ingame/characterinteractionwindow.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/map/province.h"

// Null while there is no main interface, so each caller below tests the result and does nothing
// without a ring.
CCharacterInteractionWindow* CGameIdler::GetInteractionWindow() const {
    return m_mainInterface ? m_mainInterface->GetInteractionWindow() : nullptr;
}

void CGameIdler::ToggleInteractionWindow(CCharacter* character, int32_t portraitSize, uint32_t position) {
    CCharacterInteractionWindow* ring = GetInteractionWindow();
    if (ring && IsValidCharacter(character)) ring->Toggle(character, portraitSize, position, true);
}

void CGameIdler::CloseInteractionWindow() {
    if (CCharacterInteractionWindow* ring = GetInteractionWindow()) ring->Close();
}

void CGameIdler::UpdateInteractionWindow() {
    if (CCharacterInteractionWindow* ring = GetInteractionWindow()) ring->Update();
}

// True only for an element inside the ring, whose countdown then starts over; a null or outside
// element leaves the countdown alone.
bool CGameIdler::KeepInteractionWindowOpen(const CGuiElement* element) {
    CCharacterInteractionWindow* ring = GetInteractionWindow();
    if (!ring || !element || !ring->ContainsElement(element)) return false;
    ring->RestartCountdown();
    return true;
}

void CGameIdler::CenterOnProvince(CProvince* province) {
    // A null province or an id of 0 or less leaves both the camera and the selection as they were.
    if (!province || province->GetId() <= 0) return;
    m_host.CenterMapOnProvince(province->GetId());
    // The old selection goes first; with no province selected, UpdateProvincePanels would slide an
    // open province panel out.
    ClearSelection();
    Select(province);
}
