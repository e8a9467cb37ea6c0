// CFrontEndHost: what the front end and the game setup ask of the session, the world and the program
// that run below and beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/inputevent.h"

class CCommand;
class CProvince;
class CSession;
class CSettingsHost;

// A scenario start as the setup lists it.
struct SBookmarkView {
    std::string name;
    std::string description;
    CDate date;
    CDate endDate;
    // The ids of the offered characters, in file order.
    std::vector<int32_t> characters;
};

// A player record of the world.
struct SPlayerView {
    std::string name;
    int32_t machineId = -1;
    // The id of the played character; 0 for none.
    int32_t characterId = 0;
};

// How the map under the setup is coloured: the grouping (map mode), the colouring subject, the province
// colouring (-1: not rebuilt), the layers drawn and the rendering mode.
struct SMapViewSettings {
    int32_t mapMode = -1;  // -1 unchanged
    // 0 unchanged, 1 the daimyo colouring, 2 the players colouring, 3 the chosen character.
    int32_t subject = 0;
    int32_t subjectCharacter = 0;
    int32_t provinceColors = -1;
    uint32_t drawMask = 0xFFBA;
    int32_t renderMode = 2;
    bool operator==(const SMapViewSettings& other) const {
        return mapMode == other.mapMode && subject == other.subject &&
               subjectCharacter == other.subjectCharacter && provinceColors == other.provinceColors &&
               drawMask == other.drawMask && renderMode == other.renderMode;
    }
};

// The application implements it on its sessions, game state and graphics; tests implement a recording
// one. Every Post* posts one command through the game session.
class CFrontEndHost {
public:
    virtual ~CFrontEndHost();

    // ---- The session and the program ----
    // Executes the pending commands of the sessions.
    virtual void ExecuteCommands() = 0;
    virtual bool IsHost() const = 0;
    virtual int32_t GetMachineId() const = 0;
    // Connects the game session (a local one answers at once).
    virtual void ConnectSession() = 0;
    // Disconnects the game session.
    virtual void DisconnectSession() = 0;
    // Replaces the game session by a fresh local one of the name.
    virtual void ReplaceSession(const std::string& name) = 0;
    // The clock time in seconds (the seed of a new game).
    virtual double GetClockSeconds() const = 0;
    // Seconds since the load that leads to the menus began: the program's start, or leaving a game (the
    // load time the menus log).
    virtual double GetLoadSeconds() const { return 0.0; }
    // Asks the main loop to end.
    virtual void Quit() = 0;
    // Starts the game on the world (the controllers assigned) and makes the in-game screen the next
    // interface state.
    virtual void LaunchGame(bool multiplayer) = 0;
    // Plays the song (the theme of the menus).
    virtual void PlayMusic(const std::string& /*path*/) {}
    // Plays the sound effect unless it is already playing.
    virtual void PlaySound(const std::string& /*name*/) {}
    // Opens the web address in the desktop's browser.
    virtual void OpenLink(const std::string& /*address*/) {}
    // Draws the frame: the map behind the windows when asked.
    virtual void RenderFrame(bool /*drawMap*/) {}
    // Moves the map camera over the character's first province.
    virtual void CenterOnCharacter(int32_t /*characterId*/) {}
    // Puts the map camera back to the menus' view and locks it against the player's input.
    virtual void ResetCamera() {}
    // Lets the player's input move the map camera again (the game setup is shown).
    virtual void UnlockMapCamera() {}
    // The frame's camera step: the input the windows left moves the map camera (while it is unlocked),
    // and the view the map is drawn and picked through takes its matrices.
    virtual void UpdateMapCamera(const std::vector<CInputEvent>& /*input*/) {}
    // The province under the mouse on the map; null when none (or no map).
    virtual CProvince* PickProvinceAtMouse() const { return nullptr; }
    // Colours the map under the setup.
    virtual void ApplyMapView(const SMapViewSettings& /*settings*/) {}
    // What the settings panel changes beside the settings: the device's gamma, the resolution in use.
    virtual CSettingsHost& GetSettingsHost();
    // Makes the nudge tool the next interface state; false when the program has none to offer.
    virtual bool StartNudgeTool() { return false; }
    // The data checksum text shown in the menus.
    virtual std::string GetVersionText() const { return std::string(); }

    // ---- The game session of a multiplayer game ----
    // The game session (null when there is none).
    virtual CSession* GetSession() const = 0;
    // Makes the session (owned) the game session; the previous one is deleted.
    virtual void SetSession(CSession* session) = 0;
    // The application's version record, which the sessions present in version checks.
    virtual CChecksum GetChecksum() const { return CChecksum(""); }
    // True while the application holds a lobby session (the lobby windows handed it a game to join).
    virtual bool HasLobbySession() const { return GetLobbySession() != nullptr; }
    // ---- The lobby ----
    // The lobby session (the client session to the lobby server, or the offline one; null when none).
    // The application owns it: it outlives the menus, so that a game hosted or joined through the lobby
    // can report to the lobby server when it ends.
    virtual CSession* GetLobbySession() const { return nullptr; }
    // Makes the session (owned) the lobby session, deleting the previous one; null clears it.
    virtual void SetLobbySession(CSession* session);
    // The version record the lobby session presents to the lobby server.
    virtual CChecksum GetLobbyChecksum() const { return CChecksum(""); }
    // The lobby user of the game setup: the name and the digest of the password he logged in with.
    virtual void SetLobbyUser(const std::string& /*name*/, const std::string& /*digest*/) {}
    virtual std::string GetLobbyUserName() const { return std::string(); }
    virtual std::string GetLobbyUserDigest() const { return std::string(); }
    // True when the program was started with `lobby=offline`: the lobby windows log in without a server.
    virtual bool IsLobbyOffline() const { return false; }
    // The game session has connected: the world takes this machine's role in it (host or not, machine
    // id).
    virtual void OnSessionConnected() {}

    // ---- Commands ----
    // Posts the command (owned) through the game session.
    virtual void PostCommand(CCommand* command) = 0;
    virtual void PostSetRandom(int32_t seed, int32_t count) = 0;
    virtual void PostStartGame() = 0;
    // selectbookmark with a copy of the bookmark of the list index.
    virtual void PostSelectBookmark(int32_t index) = 0;
    virtual void PostClearBookmark() = 0;
    virtual void PostSetHistoricalDate(CDate date, CDate endDate) = 0;
    // A character of 0 hands the previous one to the AI and gives the player none.
    virtual void PostSetController(int32_t character, int32_t previous, int32_t machineId) = 0;
    virtual void PostAddPlayer(const std::string& name, int32_t machineId, bool add) = 0;
    virtual void PostClearAllControllers() = 0;
    virtual void PostResetGame(bool clear) = 0;

    // ---- The world ----
    virtual std::vector<SBookmarkView> GetBookmarks() const = 0;
    virtual std::vector<SPlayerView> GetPlayers() const = 0;
    // This machine's player record (character 0 when none).
    virtual SPlayerView GetLocalPlayer() const = 0;
    // The game state's player character id (0 when none).
    virtual int32_t GetPlayerCharacterId() const = 0;
    virtual CDate GetDate() const = 0;
    // The defines' start and end dates.
    virtual CDate GetStartDate() const = 0;
    virtual CDate GetDefinesEndDate() const = 0;
    // Runs the history up to the date, validates the characters, sets the date and updates the realms.
    virtual void ApplyStartDate(CDate date) = 0;
    virtual bool IsLoadedFromSave() const = 0;
    // The id of the character a loaded save was played with (0 when it names none).
    virtual int32_t GetSavedPlayerId() const { return 0; }
    // Resets the world (the players and controllers too when clear is set), back at the start date.
    virtual void ResetGameState(bool clear) = 0;
    // Drops the player list and controller table; the local player becomes nobody.
    virtual void ResetPlayers() = 0;
    // Updates the realms after a change of the world.
    virtual void UpdateRealms() {}

    // ---- Saves ----
    // The folder of the save files (the mod's when a mod is active).
    virtual std::string GetSaveFolder() const = 0;
    // Loads the save into the world; false with the reason when it fails (the world is unchanged).
    virtual bool LoadSave(const std::string& path, std::string& error) = 0;
};
