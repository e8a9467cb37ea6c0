// CCharacterInteractionWindow: the ring of four buttons that opens around a portrait the player
// right-clicks: the character view, the camera to where he is, following his messages, diplomacy.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/dialog.h"

class CCharacter;
class CGuiElement;
class CWindowButton;

// The in-game screen owns one at a time (made anew by every binding of its main interface). The ring
// grows out of the portrait's centre, stays for the settings' display time (restarted while the pointer
// rests on it) and fades out over the last half second; a click on a button fades it out at once.
class CCharacterInteractionWindow : public CDialog {
public:
    static constexpr const char* DIALOG_TYPE = "CharacterInteractionWindow";
    static constexpr const char* GOTO_CHARACTER = "GotoChar";
    static constexpr const char* GOTO_LOCATION = "GotoLocation";
    static constexpr const char* MESSAGES = "Messages";
    static constexpr const char* GOTO_DIPLOMACY = "GotoDiplomacy";
    // The spread of the open ring, and how fast it grows (per second).
    static constexpr float RADIUS_MAX = 40.0f;
    static constexpr float GROWTH = 220.0f;
    // The time left after a click; the fade of the last half second.
    static constexpr float CLOSING_TIME = 0.5f;
    // The portrait size the positions of the buttons are drawn for.
    static constexpr float REFERENCE_SIZE = 150.0f;

    // Made on the dialog type, closed; a type without the four buttons is logged and binds none.
    explicit CCharacterInteractionWindow(CGameIdler& screen);
    ~CCharacterInteractionWindow() override;

    // Closes the ring when it is open for the character, else opens it at the portrait.
    void Toggle(CCharacter* character, int32_t portraitSize, uint32_t position, bool showGotoChar);
    // Opens the ring at the portrait's packed position (x low, y high 16 bits).
    void Open(CCharacter* character, int32_t portraitSize, uint32_t position, bool showGotoChar);
    // Time left 0, clicked, bound to the null character.
    void Close();
    // The pointer rests on the ring: the display time starts again unless a button was clicked.
    void RestartCountdown();
    // The per-frame step with the screen's frame time (Update takes the screen's own).
    bool Step(float frameSeconds);
    bool Update() override;
    // A click on one of the buttons, by its name.
    void OnButton(const std::string& button);

    bool IsOpen() const { return m_timeLeft > 0.0f; }
    bool IsClicked() const { return m_clicked; }
    bool AreElementsMissing() const { return m_elementsMissing; }
    float GetRadius() const { return m_radius; }
    float GetTimeLeft() const { return m_timeLeft; }
    float GetOpacity() const { return m_opacity; }
    int32_t GetPortraitSize() const { return m_portraitSize; }
    bool ShowsGotoChar() const { return m_showGotoChar; }
    // The bound character looked up again by his id; the null character when he is gone.
    CCharacter* GetCharacter() const;
    // The offset of a button (0..3) from the window, as the last step placed it.
    uint32_t GetButtonPosition(int32_t index) const { return m_placed[index & 3]; }
    // Whether the last step left the button shown.
    bool IsButtonShown(int32_t index) const { return m_shownButtons[index & 3]; }

private:
    void OnGotoChar(CGuiElement*) { OnButton(GOTO_CHARACTER); }
    void OnGotoLocation(CGuiElement*) { OnButton(GOTO_LOCATION); }
    void OnMessages(CGuiElement*) { OnButton(MESSAGES); }
    void OnGotoDiplomacy(CGuiElement*) { OnButton(GOTO_DIPLOMACY); }
    CWindowButton* ButtonAt(int32_t index) const;

    CMemberCallback<CCharacterInteractionWindow> m_callbacks[4];
    CNamedObjectRef m_character;
    bool m_showGotoChar = false;
    bool m_elementsMissing = false;
    bool m_clicked = false;
    float m_radius = 0.0f;
    float m_timeLeft = 0.0f;
    int32_t m_portraitSize = 0;
    float m_opacity = 0.0f;
    uint32_t m_placed[4] = {0, 0, 0, 0};
    bool m_shownButtons[4] = {false, false, false, false};
};
