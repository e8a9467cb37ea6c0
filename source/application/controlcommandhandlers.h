// The interfaces of the screens and objects the control commands call outside the world: the current
// interface state, the game setup screen and the in-game lobby (chat buffers are CChatBuffer).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "source/ingame/ingametypes.h"

class CBookmarkRecord;
class CByteBuffer;
class CCharacter;
class CPlayerInfo;

// The handlers of the current interface state that the control commands call (the front end and the
// in-game screen implement those they serve, next to CIdler). Every one does nothing by default.
class CControlCommandHandler {
public:
    virtual ~CControlCommandHandler();
    // startgame.
    virtual void OnStartGameCommand() {}
    // selectbookmark, with the carried bookmark.
    virtual void OnSelectBookmark(const CBookmarkRecord& /*bookmark*/) {}
    // clearbookmark.
    virtual void OnClearBookmark() {}
    // loadgame: a copy of the save data; the handler owns it.
    virtual void OnLoadGame(CByteBuffer* data);
    // loadgamestart.
    virtual void OnLoadGameStart() {}
    // True while the in-game screen holds a pause that pausegame with option set may not lift.
    virtual bool IsPauseHeld() const { return false; }
    // pausegame: pause or resume, naming who asked.
    virtual void OnPauseCommand(bool /*value*/, const std::string& /*name*/) {}
    // doautosave: stores the request; false also clears the pending autosave.
    virtual void SetAutosaveRequest(bool /*start*/) {}
    // The pause button and the speed button, pressed by the host's lag watch.
    virtual void TogglePause() {}
    virtual void OnSpeedButton() {}
    // Asks for a redraw of the map (the flags of the map refresh).
    virtual void InvalidateMap(int32_t /*flags*/) {}
    // True in a multiplayer game.
    virtual bool IsMultiplayer() const { return false; }
    // Shows the character's first province (after a save was loaded).
    virtual void ShowFirstProvince(CCharacter* /*character*/) {}
    // A new month has begun (the autosave decision).
    virtual void OnNewMonth() {}
    // The end of a day: the screen shows the race for the shogunate.
    virtual void ShowEndGameProgress() {}
    // A line to every player's chat in the local player's name (the lag watch's notes).
    virtual void PostChatNote(const std::string& /*text*/) {}
};

// The game setup screen, as the commands tell it of changes. It registers an id holder under
// GAME_SETUP_ID; the commands find it there when it exists.
class CGameSetupHandler {
public:
    virtual ~CGameSetupHandler();
    virtual void OnReset(bool clear, CDate date) = 0;
    virtual void OnPlayerAdded(const CPlayerInfo& player) = 0;
    virtual void OnPlayerRemoved(const CPlayerInfo& player) = 0;
    virtual void OnControllerChanged(const CPlayerInfo& player) = 0;
};

// The fixed id under which the game setup screen registers (the same on every machine).
constexpr CId GAME_SETUP_ID(4701, 1);

// The current interface state's handlers, or null when it has none (or there is no world).
CControlCommandHandler* GetControlCommandHandler();
// The game setup screen, or null when it does not exist.
CGameSetupHandler* GetGameSetupHandler();
