// CCharacterInteractionWindow: the small window of buttons that opens at a character on the map, bound
// to that character: shown, closed and toggled by the in-game screen.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"

class CCharacter;
class CGuiWindow;

class CCharacterInteractionWindow {
public:
    // The names of the window's buttons.
    static constexpr const char* GOTO_CHARACTER = "GotoChar";
    static constexpr const char* GOTO_LOCATION = "GotoLocation";
    static constexpr const char* MESSAGES = "Messages";
    static constexpr const char* GOTO_DIPLOMACY = "GotoDiplomacy";

    // Bound to no one, display time 0, hidden. The GUI window is the GUI's (null: nothing is drawn).
    explicit CCharacterInteractionWindow(CGuiWindow* window);

    // Binds the reference: not closing, expansion 0, the window shown, the display time of the settings.
    void SetCharacter(CNamedObjectRef reference);
    // Binds the character and shows the window at the position (x in the low, y in the high 16 bits, each
    // signed), in front of every other window. The anchor size scales the layout.
    void Show(CCharacter* character, uint32_t anchorSize, uint32_t position, bool offersGoto);
    // Display time 0, closing, bound to the null character; the next update hides the window.
    void Close();
    // Closes the window when it is showing the character, else shows it at the character.
    void Toggle(CCharacter* character, uint32_t anchorSize, uint32_t position, bool offersGoto);
    // The per-frame update: the bound character looked up again by id, the expansion grown, the display
    // time run down; the window hidden once it is not above 0.
    void Update(float frameTime);
    // The pointer rests on the window: the display time starts again unless the window is closing.
    void KeepOpen();
    // A click on one of the buttons: the three that open a view end the window within half a second.
    // What a button then does is the in-game screen's; the answer is the button's name when known.
    std::string OnButtonClicked(const std::string& button);

    // The shown flag of the GUI window (false without one).
    bool IsShown() const;
    // Stores the five values the next showing uses: two characters, a value for each, and a third value.
    void SetParameters(CCharacter* first, int32_t firstValue, CCharacter* second, int32_t secondValue,
                       int32_t thirdValue);
    CCharacter* GetFirstParameter() const { return m_firstCharacter; }
    CCharacter* GetSecondParameter() const { return m_secondCharacter; }
    int32_t GetFirstValue() const { return m_firstValue; }
    int32_t GetSecondValue() const { return m_secondValue; }
    int32_t GetThirdValue() const { return m_thirdValue; }

    const CNamedObjectRef& GetCharacter() const { return m_character; }
    // The bound character through the id registry; the null character when it names none.
    CCharacter* GetBoundCharacter();
    bool OffersGoto() const { return m_offersGoto; }
    bool IsClosing() const { return m_closing; }
    float GetExpansion() const { return m_expansion; }
    float GetDisplayTime() const { return m_displayTime; }
    uint32_t GetAnchorSize() const { return m_anchorSize; }
    // The layout's scale: the anchor size's low 16 bits, signed, divided by 150.
    float GetLayoutScale() const;

private:
    CGuiWindow* m_window;
    CNamedObjectRef m_character;
    bool m_offersGoto = false;
    bool m_closing = false;
    float m_expansion = 0.0f;
    float m_displayTime = 0.0f;
    uint32_t m_anchorSize = 0;
    CCharacter* m_firstCharacter = nullptr;
    CCharacter* m_secondCharacter = nullptr;
    int32_t m_firstValue = 0;
    int32_t m_secondValue = 0;
    int32_t m_thirdValue = 0;
};
