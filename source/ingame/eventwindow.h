// CEventWindow: the pop-up in which the player answers an event; CEventPortrait, one small portrait of
// a character an option concerns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/characters/eventscope.h"
#include "source/ingame/popup.h"

class CCharacter;
class CEvent;
class CFixedWindow;
class CGuiElement;
class CGameIdler;
class CWindowButton;

// The window of one pending event, made from "EventWindowCharacter" for every kind of event: the main
// character (and FROM) with their frames, the title, the description with the immediate effects, the
// picture and background, and a button for each of the first four options the recipient may take. A
// click on a button, once the first second has passed, posts select_event_option through the screen;
// the window never changes the world itself. Left unanswered for four game months, it answers with the
// first option the recipient may take. It registers its event as pending with the screen while it lives.
class CEventWindow : public CPopup {
public:
    static constexpr const char* WINDOW_TYPE = "EventWindowCharacter";
    static constexpr int32_t MAX_BUTTONS = 4;
    // The option buttons take no click this long after the window appeared (seconds of the screen's
    // clock).
    static constexpr double LOCK_SECONDS = 1.0;
    static constexpr int32_t EXPIRY_MONTHS = 4;
    // How far the window may be dragged off the screen at each edge.
    static constexpr int16_t DRAG_MARGIN = 250;

    // Builds and shows the window, plays "events_general" and registers the event with the screen.
    // directRecipient: the event fired for the player's character itself (not as a copy of a major
    // event); options limited to the original recipient compare against it. Without a GUI, or without
    // the window type (logged by the GUI), the window has no elements and only its expiry answers it.
    CEventWindow(CGameIdler& screen, const CEvent& event, const CEventScope& scope, bool directRecipient);
    // Removes the pending entry and closes the window with its portraits.
    ~CEventWindow() override;

    // Unlocks the buttons after the first second; past the expiry date answers by itself and is done;
    // else true while no option was chosen.
    bool Update() override;
    // Every option button's click: the hovered button's option is posted; nothing once answered.
    void OnOptionClicked();

    const CEvent& GetEvent() const { return m_event; }
    const CEventScope& GetScope() const { return m_scope; }
    CFixedWindow* GetWindow() const { return m_window; }
    bool IsOpen() const { return m_open; }
    CDate GetExpiryDate() const { return m_expiry; }
    // The character shown in the main portrait (the null character when none).
    CCharacter* GetMainCharacter() const { return m_main; }
    // The option index of each shown button, in button order.
    const std::vector<int32_t>& GetShownOptions() const { return m_shownOptions; }
    const std::vector<CWindowButton*>& GetOptionButtons() const { return m_optionButtons; }
    // The option the expiry answers with: the first the recipient may take; -1 when none.
    int32_t GetFirstAvailableOption() const;
    // The option index a button's name carries ("<event>_<option>"); -1 when it carries none.
    static int32_t OptionOfName(const std::string& name);

private:
    void BuildPortraits(CGuiElement* portrait, CGuiElement* frame, CCharacter* character);
    void BuildTexts();
    void BuildOptions();
    // Posts the option (the screen's command sink) and closes the window.
    void Answer(int32_t option);

    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    const CEvent& m_event;
    // The window's own copy: ROOT and PREV are itself, FROM the copy below.
    CEventScope m_scope;
    CEventScope m_from;
    bool m_open = true;
    CMemberCallback<CEventWindow> m_clickCallback;
    std::vector<CWindowButton*> m_optionButtons;
    std::vector<int32_t> m_shownOptions;
    CDate m_expiry;
    double m_created = 0.0;
    bool m_directRecipient;
    CCharacter* m_main = nullptr;
};

// One portrait of an option's strip, made from "character_33" ("portrait" and its frame
// "charframe_33"); a click opens the character view on the character. Its window and children carry
// the name "EVENTPORTRAIT_<id>", which the screen's tooltips read.
class CEventPortrait : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "character_33";
    CEventPortrait(CGameIdler& screen, CCharacter* character, const std::string& name);
    ~CEventPortrait() override;
    void OnClicked();
    CCharacter* GetCharacter() const { return m_character; }

private:
    CCharacter* m_character;
    CMemberCallback<CEventPortrait> m_callback;
    CGameIdler& m_screen;
};
