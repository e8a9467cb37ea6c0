// CCharacterInteractionWindow: binding the window of buttons to a character, and its display time.
#include "source/ingame/characterinteractionwindow.h"

#include <algorithm>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/gui/guiwindow.h"
#include "source/characters/character.h"

namespace {
// How fast the buttons open (per second) and how far.
constexpr float EXPANSION_SPEED = 220.0f;
constexpr float EXPANSION_MAX = 40.0f;
// The time left to the window after a button that opens a view.
constexpr float CLOSING_TIME = 0.5f;
}  // namespace

CCharacterInteractionWindow::CCharacterInteractionWindow(CGuiWindow* window) : m_window(window) {
    if (m_window) m_window->Hide();
}

void CCharacterInteractionWindow::SetCharacter(CNamedObjectRef reference) {
    m_closing = false;
    m_character = reference;
    m_expansion = 0.0f;
    if (m_window) m_window->Show();
    m_displayTime = CGameSettings::GetInstance()->GetWindowDisplayTime();
}

void CCharacterInteractionWindow::Show(CCharacter* character, uint32_t anchorSize, uint32_t position,
                                       bool offersGoto) {
    m_offersGoto = offersGoto;
    m_anchorSize = anchorSize;
    SetCharacter(CNamedObjectRef(character));
    Update(0.0f);
    if (!m_window) return;
    m_window->SetPosition(position);
    m_window->BringToFront();
}

void CCharacterInteractionWindow::Close() {
    m_displayTime = 0.0f;
    m_closing = true;
    m_character = CNamedObjectRef(GetNullCharacter());
}

void CCharacterInteractionWindow::Toggle(CCharacter* character, uint32_t anchorSize, uint32_t position,
                                         bool offersGoto) {
    if (m_displayTime > 0.0f && character && character->GetId() == m_character.GetId()) {
        Close();
        return;
    }
    Show(character, anchorSize, position, offersGoto);
}

void CCharacterInteractionWindow::Update(float frameTime) {
    // The bound character is found again by his id: a pointer kept from an earlier frame may be gone.
    m_character.Resolve();
    if (m_displayTime <= 0.0f) {
        if (m_window && m_window->IsShown()) m_window->Hide();
        return;
    }
    m_expansion = std::min(EXPANSION_MAX, m_expansion + EXPANSION_SPEED * frameTime);
    m_displayTime -= frameTime;
    if (m_displayTime <= 0.0f && m_window) m_window->Hide();
}

void CCharacterInteractionWindow::KeepOpen() {
    if (!m_closing) m_displayTime = CGameSettings::GetInstance()->GetWindowDisplayTime();
}

std::string CCharacterInteractionWindow::OnButtonClicked(const std::string& button) {
    if (button == GOTO_CHARACTER || button == GOTO_LOCATION || button == GOTO_DIPLOMACY) {
        m_displayTime = CLOSING_TIME;
        m_closing = true;
        return button;
    }
    return button == MESSAGES ? button : std::string();
}

CCharacter* CCharacterInteractionWindow::GetBoundCharacter() {
    CCharacter* character = dynamic_cast<CCharacter*>(m_character.HasId() ? m_character.Resolve() : nullptr);
    return character ? character : GetNullCharacter();
}

float CCharacterInteractionWindow::GetLayoutScale() const {
    return static_cast<float>(static_cast<int16_t>(m_anchorSize & 0xFFFFu)) / 150.0f;
}

bool CCharacterInteractionWindow::IsShown() const { return m_window && m_window->IsShown(); }

void CCharacterInteractionWindow::SetParameters(CCharacter* first, int32_t firstValue, CCharacter* second,
                                                int32_t secondValue, int32_t thirdValue) {
    m_firstCharacter = first;
    m_firstValue = firstValue;
    m_secondCharacter = second;
    m_secondValue = secondValue;
    m_thirdValue = thirdValue;
}
