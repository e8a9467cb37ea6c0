// CCharacterInteractionWindow: opening, growing, fading and closing the ring, and its four buttons.
#include "source/ingame/characterinteractionwindow.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/characterorder.h"
#include "source/characters/demesne.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"

namespace {

// The order is shared: index i names the same button here, in m_callbacks, in m_placed and
// m_shownButtons, in the shown array of Step and in the "_I" position types. A button moved here
// must be moved in all of them.
const char* const BUTTONS[4] = {
    CCharacterInteractionWindow::GOTO_CHARACTER, CCharacterInteractionWindow::GOTO_LOCATION,
    CCharacterInteractionWindow::MESSAGES, CCharacterInteractionWindow::GOTO_DIPLOMACY};
constexpr int32_t LOCATION_INDEX = 1;
constexpr int32_t MESSAGES_INDEX = 2;
constexpr int32_t DIPLOMACY_INDEX = 3;

// Three seconds stand in when no settings object exists, so a ring can still open without one.
float DisplayTime() {
    const CGameSettings* settings = CGameSettings::GetInstance();
    return settings ? settings->GetWindowDisplayTime() : 3.0f;
}

CMemberCallback<CCharacterInteractionWindow> ClickOf(
    CCharacterInteractionWindow* owner, void (CCharacterInteractionWindow::*handler)(CGuiElement*)) {
    CMemberCallback<CCharacterInteractionWindow>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<CCharacterInteractionWindow>(owner, handlers);
}

// Where the character stands: his location, else the first province of his demesne; null for none.
CProvince* PlaceOf(const CCharacter* character) {
    // A location whose id is not above 0 counts as no place. Step shows the location button only
    // for a real location, so the demesne matters when he loses his location between that step and
    // the click.
    if (!IsValidCharacter(character)) return nullptr;
    CProvince* location = character->GetLocation();
    if (location && location->GetId() > 0) return location;
    const std::vector<CProvince*>& provinces = character->GetDemesne().GetProvinces();
    return provinces.empty() ? nullptr : provinces.front();
}

}  // namespace

CCharacterInteractionWindow::CCharacterInteractionWindow(CGameIdler& screen)
    : CDialog(screen, DIALOG_TYPE),
      m_callbacks{ClickOf(this, &CCharacterInteractionWindow::OnGotoChar),
                  ClickOf(this, &CCharacterInteractionWindow::OnGotoLocation),
                  ClickOf(this, &CCharacterInteractionWindow::OnMessages),
                  ClickOf(this, &CCharacterInteractionWindow::OnGotoDiplomacy)},
      m_character(CharacterRef(nullptr)) {
    // The ring may have no window at all: the countdown, radius and button flags still run, and
    // only the drawing is skipped.
    CDialogWindow* window = GetWindow();
    if (window) {
        // All four names are checked before the first callback is bound, so the ring has either
        // every button bound or none. One missing name sets m_elementsMissing, after which
        // ButtonAt gives null for each index.
        bool missing = false;
        for (const char* name : BUTTONS) missing = missing || !window->FindChild(name);
        if (missing) {
            m_elementsMissing = true;
            Log("CharacterInteractionWindow", __LINE__, LOGCAT_ERROR)
                << "Gui element(s) are missing from the character interaction window:" << std::endl;
            for (const char* name : BUTTONS) {
                if (!window->FindChild(name))
                    Log("CharacterInteractionWindow", __LINE__, LOGCAT_ERROR)
                        << "  - '" << name << "' is missing" << std::endl;
            }
        } else {
            for (int32_t i = 0; i < 4; ++i) {
                CWindowButton* button = window->GetButton(BUTTONS[i]);
                button->AddCallback(&m_callbacks[i]);
                button->Show();
            }
        }
        window->Hide();
    }
}

CCharacterInteractionWindow::~CCharacterInteractionWindow() {
    // The callbacks are members of this object, so their addresses are taken back from the buttons
    // before they are destroyed. With elements missing nothing was bound and the loop does not
    // run.
    for (int32_t i = 0; i < 4 && !m_elementsMissing; ++i) {
        if (CWindowButton* button = ButtonAt(i)) button->RemoveCallback(&m_callbacks[i]);
    }
}

// Null without a window, for an incomplete dialog type or for a child that is no longer found, so
// callers test the result.
CWindowButton* CCharacterInteractionWindow::ButtonAt(int32_t index) const {
    CDialogWindow* window = GetWindow();
    return window && !m_elementsMissing && window->FindChild(BUTTONS[index])
               ? window->GetButton(BUTTONS[index])
               : nullptr;
}

CCharacter* CCharacterInteractionWindow::GetCharacter() const {
    // The id is resolved at each call and no pointer is kept between frames. The result is never
    // null, so callers ask IsValidCharacter instead of comparing with null.
    CCharacter* character = m_character.HasId() ? ResolveCharacterRef(m_character) : nullptr;
    return character ? character : GetNullCharacter();
}

void CCharacterInteractionWindow::Toggle(CCharacter* character, int32_t portraitSize, uint32_t position,
                                         bool showGotoChar) {
    // IsOpen is needed beside the ids, because a ring that timed out keeps its character: without
    // it the next click on the same portrait would close a closed ring and not open it.
    if (IsOpen() && character && m_character.HasId() && character->GetId() == m_character.GetId()) {
        Close();
        return;
    }
    Open(character, portraitSize, position, showGotoChar);
}

void CCharacterInteractionWindow::Open(CCharacter* character, int32_t portraitSize, uint32_t position,
                                       bool showGotoChar) {
    // The order matters: Step hides the window when no time is left, so the countdown is set
    // before Step(0.0f). That first step places the buttons at radius 0 with opacity 0, before a
    // frame time is added.
    m_showGotoChar = showGotoChar;
    m_portraitSize = portraitSize;
    m_clicked = false;
    m_character = CharacterRef(character);
    m_radius = 0.0f;
    Show();
    m_timeLeft = DisplayTime();
    Step(0.0f);
    SetPosition(position);
    BringToFront();
}

void CCharacterInteractionWindow::Close() {
    // The window is not hidden here; the next Step finds no time left, hides it and clears the
    // shown flags. m_clicked keeps a later RestartCountdown from opening the ring again.
    m_timeLeft = 0.0f;
    m_clicked = true;
    m_character = CharacterRef(nullptr);
}

void CCharacterInteractionWindow::RestartCountdown() {
    // After a click the pointer usually still rests on the button; ignoring it then lets the fade
    // run to its end.
    if (!m_clicked) m_timeLeft = DisplayTime();
}

bool CCharacterInteractionWindow::Update() {
    Step(GetIdler().GetFrameSeconds());
    // The ring stays for the next opening: only the screen's next binding ends it.
    return true;
}

// Order within a step: the hover may refill the time, the frame time is taken off, then the ring
// closes or grows and its buttons are placed. True means the ring is finished; Update ignores the
// result.
bool CCharacterInteractionWindow::Step(float dt) {
    CDialogWindow* window = GetWindow();
    // The pointer resting on one of the buttons holds the ring open (until a click), as the screen's
    // tooltip query does for every element of the ring.
    for (int32_t i = 0; i < 4 && m_timeLeft > 0.0f; ++i) {
        const CWindowButton* button = ButtonAt(i);
        if (button && button->IsShown() && (button->IsHoveredNow() || button->WasHoveredBefore()))
            RestartCountdown();
    }
    if (m_timeLeft > 0.0f) m_timeLeft -= dt;
    // Reached in every step of a closed ring, so the window is hidden only if it is shown.
    if (m_timeLeft <= 0.0f) {
        if (window && window->IsShown()) window->Hide();
        for (bool& shown : m_shownButtons) shown = false;
        return true;
    }
    // From 0 the full radius takes about 0.18 seconds. With steps of 0.1 seconds it is 22 after
    // the first, and the second would give 44 but is capped at 40.
    if (m_radius < RADIUS_MAX) m_radius = std::min(RADIUS_MAX, m_radius + dt * GROWTH);
    CCharacter* character = GetCharacter();
    const bool valid = IsValidCharacter(character);
    const bool known = valid && character->IsKnownToPlayer();
    const CProvince* location = valid ? character->GetLocation() : nullptr;
    const bool placed = location && location->GetId() > 0;
    // In the order of BUTTONS. Location and diplomacy both need a real location; messages are
    // offered for any valid character but the player's own.
    bool shown[4] = {m_showGotoChar, placed, valid && character != GetIdler().GetPlayerCharacter(), placed};
    // The factor 2 is 1 / CLOSING_TIME, so the two change together: 0.25 seconds left give opacity
    // 0.5. Before the fade, opacity follows the growth, so radius 20 also gives 0.5.
    m_opacity = m_timeLeft < CLOSING_TIME ? m_timeLeft * 2.0f : m_radius / RADIUS_MAX;
    // For a portrait of 75 at radius 20 the scale is 75 / 150 * 0.5 = 0.25. An offset of 60 then
    // becomes 15, and x is 37.5 + 15 - 16 = 36.5, cut to 36 when packed.
    const float scale = static_cast<float>(m_portraitSize) / REFERENCE_SIZE * (m_radius / RADIUS_MAX);
    const float centre = static_cast<float>(m_portraitSize) / 2.0f;
    CGui* gui = GetIdler().GetGui();
    for (int32_t i = 0; i < 4; ++i) {
        const std::string type = std::string(DIALOG_TYPE) + "_I" + std::to_string(i);
        // A missing type, or one that is not a position type, counts as offset 0: the button stays
        // at the portrait's centre while the others spread.
        const auto* offset = gui ? dynamic_cast<const CPositionType*>(gui->GetType(type)) : nullptr;
        const float x = centre + static_cast<float>(offset ? offset->GetX() : 0) * scale - 16.0f;
        const float y = centre + static_cast<float>(offset ? offset->GetY() : 0) * scale - 16.0f;
        m_placed[i] = PackGuiPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
        m_shownButtons[i] = shown[i];
        CWindowButton* button = ButtonAt(i);
        if (!button) continue;
        if (i == MESSAGES_INDEX) button->SetRestFrame(known ? 1 : 2);
        if (shown[i]) {
            // The lasting hide of an earlier step is lifted before Show, as the character may have
            // gained a location since.
            button->ClearHideForever();
            if (!button->IsShown()) button->Show();
        } else if (i == LOCATION_INDEX || i == DIPLOMACY_INDEX) {
            // These two are hidden for good so that showing the window again does not bring them
            // back; the other two get a plain Hide.
            button->HideForever();
        } else if (button->IsShown()) {
            button->Hide();
        }
        button->SetColor(CColor(1.0f, 1.0f, 1.0f, m_opacity));
        button->SetPosition(m_placed[i]);
    }
    // For example, the null character opened without the character button leaves all four off, and
    // an empty window would remain.
    const bool anyShown = shown[0] || shown[1] || shown[2] || shown[3];
    if (!anyShown) {
        if (window) window->Hide();
        return true;
    }
    if (window) window->BringToFront();
    return !IsDone();
}

// The character is looked up again at the click. If he is gone, or the name is unknown, nothing is
// carried out, but the ring still fades out.
void CCharacterInteractionWindow::OnButton(const std::string& button) {
    CCharacter* character = GetCharacter();
    if (IsValidCharacter(character)) {
        CGameIdler& screen = GetIdler();
        if (button == GOTO_CHARACTER) {
            screen.ShowCharacter(character);
        } else if (button == GOTO_LOCATION) {
            if (CProvince* place = PlaceOf(character)) screen.CenterOnProvince(place);
        } else if (button == MESSAGES) {
            // Follows him when his messages do not reach the player now, else stops following.
            character->ToggleMessageInterest();
        } else if (button == GOTO_DIPLOMACY) {
            screen.ShowDiplomacy(m_character);
        }
    }
    // This replaces whatever time was left, 3 seconds or 0.1, so the fade after a click has a
    // fixed length.
    m_timeLeft = CLOSING_TIME;
    m_clicked = true;
}
