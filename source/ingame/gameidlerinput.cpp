// CGameIdler::HandleInput: the in-game screen's walk of the frame's input after the GUI has had it.
#include <cstdint>

#include "brennagardlib/session/inputevent.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/courtview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/ninjaview.h"
#include "source/map/province.h"
#include "source/map/selectable.h"

CGameInputHost::~CGameInputHost() = default;

CTooltip CGameInputHost::GetMapIconTooltip(const CGuiElement* /*element*/) { return CTooltip(); }

CTooltip CGameInputHost::GetHintTooltip(const CGuiElement* /*element*/) { return CTooltip(); }

namespace {

// Key codes of key-down records.
constexpr int32_t KEY_BACKSPACE = 8;
constexpr int32_t KEY_TAB = 9;
constexpr int32_t KEY_PAUSE = 19;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_HOME = 36;
constexpr int32_t KEY_UP = 38;
constexpr int32_t KEY_DOWN = 40;
constexpr int32_t KEY_DIGIT_0 = 48;
// Character codes of character records.
constexpr int32_t CHAR_SPACE = 32;
constexpr int32_t CHAR_PLUS = 43;
constexpr int32_t CHAR_MINUS = 45;
constexpr int32_t CHAR_BACKQUOTE = 96;
constexpr int32_t CHAR_SECTION = 167;  // "§" in the game's single-byte text

// The hot keys. Each is matched by its whole code and by one kind of record, so that one key press acts
// once: keys that type a character ("+", "-", the console keys) by their character record, whose code
// does not depend on the keyboard layout; the others by their key-down record. The digits are matched
// by both: the window hands a digit to the screen as its character, or, while Control is held (which
// types nothing), as its key-down record, never as both.
enum class EHotKey { NONE, PAUSE, SPACE, CONSOLE, GROUP, SPEED_UP, SPEED_DOWN, HOME, CHAT, UP, DOWN, ESCAPE };

EHotKey HotKeyOf(const CKeyInput& key, int32_t& digit) {
    const int32_t code = key.GetKey();
    if (key.IsCharacter()) {
        switch (code) {
            case CHAR_SPACE:
                return EHotKey::SPACE;
            case CHAR_BACKQUOTE:
            case CHAR_SECTION:
                return EHotKey::CONSOLE;
            case CHAR_PLUS:
                return EHotKey::SPEED_UP;
            case CHAR_MINUS:
                return EHotKey::SPEED_DOWN;
            default:
                break;
        }
    }
    if (code >= KEY_DIGIT_0 && code < KEY_DIGIT_0 + 10) {
        digit = code - KEY_DIGIT_0;
        return EHotKey::GROUP;
    }
    if (key.IsCharacter()) return EHotKey::NONE;
    switch (code) {
        case KEY_PAUSE:
            return EHotKey::PAUSE;
        case KEY_BACKSPACE:
        case KEY_HOME:
            return EHotKey::HOME;
        case KEY_TAB:
            return EHotKey::CHAT;
        case KEY_UP:
            return EHotKey::UP;
        case KEY_DOWN:
            return EHotKey::DOWN;
        case KEY_ESCAPE:
            return EHotKey::ESCAPE;
        default:
            return EHotKey::NONE;
    }
}

bool IsLeftRelease(const CInputEvent& event) {
    return !event.IsKeyEvent() && event.GetKind() == CInputEvent::KIND_BUTTON_UP &&
           event.GetButton() == CInputEvent::BUTTON_LEFT;
}

}  // namespace

bool CGameIdler::IsReleaseQueued() const {
    if (!m_dragPending) return false;
    for (const CInputEvent& event : m_input) {
        if (IsLeftRelease(event)) return true;
    }
    return false;
}

namespace {

// The point of a mouse record: its own when it carries one, else the cursor's at the walk.
void PointOf(const CInputEvent& event, int32_t cursorX, int32_t cursorY, int32_t& x, int32_t& y) {
    x = event.HasPoint() ? event.GetX() : cursorX;
    y = event.HasPoint() ? event.GetY() : cursorY;
}

}  // namespace

void CGameIdler::HandleInput(bool releaseQueued) {
    CGameInputHost& input = *m_inputHost;
    int32_t mouseX = 0, mouseY = 0;
    input.GetMousePosition(mouseX, mouseY);
    // A drag finishes once the left button is up: in this frame when it is not held, or when its
    // release is among this frame's records.
    bool complete = !input.IsLeftButtonHeld() || releaseQueued;

    for (const CInputEvent& event : m_input) {
        if (!event.IsKeyEvent()) {
            int32_t atX = 0, atY = 0;
            PointOf(event, mouseX, mouseY, atX, atY);
            if (event.GetKind() == CInputEvent::KIND_BUTTON_DOWN &&
                event.GetButton() == CInputEvent::BUTTON_LEFT) {
                BeginDrag(static_cast<float>(atX), static_cast<float>(atY));
                m_dragPending = true;
                m_releaseSeen = false;
                complete = false;
            } else if (IsLeftRelease(event)) {
                m_releaseSeen = true;
                m_releaseX = atX;
                m_releaseY = atY;
            } else if (event.GetKind() == CInputEvent::KIND_BUTTON_UP &&
                       event.GetButton() == CInputEvent::BUTTON_RIGHT) {
                // Every selected object, in selection order, takes its order for the province.
                if (CProvince* province = input.GetProvinceAt(atX, atY))
                    m_selection.GiveOrder(province, input.IsShiftHeld() ? 1 : 0);
            }
            continue;
        }
        int32_t digit = 0;
        const EHotKey key = HotKeyOf(event.GetKeyInput(), digit);
        if (input.IsConsoleShown() && (key == EHotKey::UP || key == EHotKey::DOWN)) {
            input.ConsoleHistory(key == EHotKey::UP);
            continue;
        }
        switch (key) {
            case EHotKey::PAUSE:
            case EHotKey::SPACE:
                if (!m_multiplayer) {
                    TogglePauseRequest();
                } else if (key == EHotKey::PAUSE && input.IsLobbyGameRunning()) {
                    m_host.PostPauseGame(m_host.GetLocalPlayerName(), false, false);
                }
                break;
            case EHotKey::CONSOLE:
                input.SetConsoleShown(!input.IsConsoleShown());
                break;
            case EHotKey::GROUP:
                RecallControlGroup(digit, input.IsControlHeld());
                break;
            case EHotKey::SPEED_UP:
                if (!m_multiplayer || m_host.IsHost()) input.SpeedUp();
                break;
            case EHotKey::SPEED_DOWN:
                if (!m_multiplayer || m_host.IsHost()) input.SpeedDown();
                break;
            case EHotKey::HOME: {
                CCharacter* player = m_host.GetPlayerCharacter();
                const CProvince* home = player ? player->GetDemesne().GetFirstProvince() : nullptr;
                if (home) input.CenterOn(*home);
                break;
            }
            case EHotKey::CHAT:
                if (input.IsGameMenuShown()) break;
                if (input.IsChatWindowShown()) {
                    input.CloseChatWindow();
                } else {
                    input.OpenChatWindow();
                }
                break;
            case EHotKey::ESCAPE:
                if (!event.IsConsumed()) ClearSelection();
                break;
            default:
                break;
        }
    }

    if (!complete || !m_dragPending) return;
    m_dragPending = false;
    // A drag finishes at its release's own point: a press and release that came with the cursor's moves
    // are a click (or a box) there, wherever the cursor went after them.
    const int32_t endX = m_releaseSeen ? m_releaseX : mouseX;
    const int32_t endY = m_releaseSeen ? m_releaseY : mouseY;
    m_releaseSeen = false;
    const bool shift = input.IsShiftHeld();
    const float releaseX = static_cast<float>(endX);
    const float releaseY = static_cast<float>(endY);
    if (IsDragSelecting(releaseX, releaseY)) {
        SelectInBox(input.CollectInBox(m_dragX, m_dragY, releaseX, releaseY), shift);
        return;
    }
    m_dragging = false;
    CSelectable* picked = input.PickObjectAt(endX, endY, m_selection);
    if (shift && picked) {
        if (picked->IsSelected()) {
            m_selection.Deselect(*picked);
            return;
        }
        if (m_selection.CanSelect(*picked)) {
            // Added to the selection as it stands.
            m_selection.Select(*picked);
            m_lastGroup = -1;
            return;
        }
        if (m_selection.GetCount() > 0) return;
    }
    FinishClick(picked);
}

void CGameIdler::FinishClick(CSelectable* picked) {
    m_selection.Clear();
    auto* holding = picked && picked->GetSelectableKind() == CSelectable::KIND_PROVINCE
                        ? dynamic_cast<CProvince*>(picked)
                        : nullptr;
    bool consumed = false;
    if (IsAnyTabViewShown()) {
        CCourtView* court = GetCourtView();
        CNinjaView* ninja = GetNinjaView();
        if (holding && m_currentView == VIEW_GOVERNMENT && court && court->IsShown() &&
            court->IsActionArmed()) {
            court->OnProvinceClicked(holding->GetId());
            consumed = true;
        } else if (holding && m_currentView == VIEW_NINJA && ninja && ninja->IsShown() &&
                   ninja->IsPickingProvince()) {
            ninja->OnProvinceClicked(holding->GetId());
            consumed = true;
        } else {
            ToggleCurrentView();
        }
    }
    if (holding && holding->GetOwner() != m_host.GetPlayerCharacter()) m_inputHost->CloseBuildingPicker();
    if (consumed || !picked) return;
    if (m_selection.CanSelect(*picked)) {
        m_selection.Select(*picked);
        m_lastGroup = -1;
    }
}
