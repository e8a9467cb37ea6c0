// The control commands: the commands that set up, steer and watch a game (players, controllers,
// bookmark, saved game, date, difficulty, random seed, start, speed, pause, daily tick, lag watch,
// autosave, chat), the check of who may send them, and the interfaces of the screens they call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/order.h"

class CByteBuffer;
class CCharacter;
class CPlayerInfo;

// ---- What the commands call outside the world ----

// A bookmark as the selectbookmark command carries it: name and description keys, start and end date
// and the offered characters, with the keys of the scenario bookmarks (name, desc, date, end_date,
// character).
class CBookmarkRecord : public CPersistent {
public:
    CBookmarkRecord() = default;
    CBookmarkRecord(const CBookmarkRecord&) = default;
    CBookmarkRecord& operator=(const CBookmarkRecord&) = default;

    // name, desc, date, end_date, then one character id block per character.
    void WriteFields(CWriter& writer) const override;
    // The keys above; a character id is kept whether or not it resolves here.
    void ReadField(CParser& parser, int keyId) override;

    std::string m_nameKey;
    std::string m_descriptionKey;
    CDate m_date;
    CDate m_endDate;
    std::vector<CNamedObjectRef> m_characters;
};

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

// The in-game lobby, named by the playerconnected command's object id.
class CInGameLobbyHandler {
public:
    virtual ~CInGameLobbyHandler();
    virtual void OnPlayerArrived(const std::string& name, int32_t machineId) = 0;
    virtual void OnPlayerLeft(const std::string& name, int32_t machineId) = 0;
};

// A chat buffer, named by the writetochatbuffer command's chatbuffer id.
class CChatBufferHandler {
public:
    virtual ~CChatBufferHandler();
    // Appends one line to the buffer.
    virtual void AppendLine(const std::string& line) = 0;
};

// The fixed id under which the game setup screen registers (the same on every machine).
constexpr CId GAME_SETUP_ID(4701, 1);

// The current interface state's handlers, or null when it has none (or there is no world).
CControlCommandHandler* GetControlCommandHandler();
// The game setup screen, or null when it does not exist.
CGameSetupHandler* GetGameSetupHandler();

// ---- The sender check ----

// Who may send a control command from another machine.
enum ESenderRule : int32_t {
    SENDER_ANYONE = 0,       // every machine
    SENDER_HOST = 1,         // only the host (a command from another machine is refused)
    SENDER_OWN_MACHINE = 2,  // a machine only for itself (the command's machine id is the sender's)
};

// The base of the control commands. A command made on this machine (no sender) may always run. A
// command received from another machine carries the connection as its sender and that machine's id as
// its origin machine id (the receiving endpoint sets both). On the host, which orders the commands and
// checks them before they are ordered, it runs only when its type's sender rule lets that machine send
// it; a refused command is logged with its type and machine and not executed. On any other machine
// every command came through the host and was checked there.
class CControlCommand : public CCommand {
public:
    // The sender check, then the type's own validity.
    bool IsValid() const final;
    // The sender check alone (logs a refusal).
    bool IsSenderAllowed() const;
    ESenderRule GetSenderRule() const { return m_senderRule; }

protected:
    CControlCommand(int32_t typeId, ESenderRule rule) : CCommand(typeId), m_senderRule(rule) {}
    CControlCommand(const CControlCommand& other) = default;
    // The type's own validity on this machine.
    virtual bool IsValidHere() const { return true; }
    // For SENDER_OWN_MACHINE: the machine the command speaks for.
    virtual int32_t GetNamedMachineId() const { return -1; }
    // A further check of what the sending machine may do with this command; `reason` says why not.
    virtual bool IsAllowedFrom(int32_t machineId, std::string& reason) const;

private:
    ESenderRule m_senderRule;
};

// ---- The command types ----

// set_controller: a player takes a character; another character may go back to the AI.
class CSetControllerCommand : public TClonedCommand<CSetControllerCommand, CControlCommand> {
public:
    CSetControllerCommand();
    CSetControllerCommand(const CObjectRef& character, const CObjectRef& other, int32_t machineId);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_SET_CONTROLLER; }
    bool IsRecorded() const override { return true; }

    const CNamedObjectRef& GetCharacter() const { return m_character; }
    const CNamedObjectRef& GetOther() const { return m_other; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }

protected:
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }
    bool IsAllowedFrom(int32_t machineId, std::string& reason) const override;

private:
    int32_t m_playerMachineId = 0;
    CNamedObjectRef m_character;
    CNamedObjectRef m_other;
};

// clear_all_controllers: every character returns to the AI.
class CClearAllControllersCommand : public TClonedCommand<CClearAllControllersCommand, CControlCommand> {
public:
    CClearAllControllersCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_CLEAR_ALL_CONTROLLERS; }
    bool IsRecorded() const override { return true; }
};

// startgame: the interface state's start-game handler.
class CStartGameCommand : public TClonedCommand<CStartGameCommand, CControlCommand> {
public:
    CStartGameCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_STARTGAME; }
    bool IsRecorded() const override { return true; }
};

// quit: no effect when executed.
class CQuitCommand : public TClonedCommand<CQuitCommand, CControlCommand> {
public:
    CQuitCommand();
    int32_t GetType() const override { return TOKEN_QUIT; }
    bool IsRecorded() const override { return true; }
};

// selectbookmark: chooses a bookmark (a copy travels with the command).
class CSelectBookmarkCommand : public TClonedCommand<CSelectBookmarkCommand, CControlCommand> {
public:
    CSelectBookmarkCommand();
    explicit CSelectBookmarkCommand(const CBookmarkRecord& bookmark);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_SELECTBOOKMARK; }
    bool IsRecorded() const override { return true; }
    const CBookmarkRecord& GetBookmark() const { return m_bookmark; }

private:
    CBookmarkRecord m_bookmark;
};

// clearbookmark: forgets the chosen bookmark.
class CClearBookmarkCommand : public TClonedCommand<CClearBookmarkCommand, CControlCommand> {
public:
    CClearBookmarkCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_CLEARBOOKMARK; }
    bool IsRecorded() const override { return true; }
};

// loadgame: chooses a saved game; carries the save data (valid only with data).
class CLoadGameCommand : public TClonedCommand<CLoadGameCommand, CControlCommand> {
public:
    CLoadGameCommand();
    // Takes a copy of the save data.
    explicit CLoadGameCommand(const CByteBuffer& data);
    CLoadGameCommand(const CLoadGameCommand& other);
    ~CLoadGameCommand() override;
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_LOADGAME; }
    bool IsRecorded() const override { return true; }
    // The save data, or null.
    const CByteBuffer* GetData() const { return m_data.get(); }

protected:
    bool IsValidHere() const override { return m_data != nullptr; }

private:
    std::unique_ptr<CByteBuffer> m_data;
};

// loadgamestart: loads the chosen saved game.
class CLoadGameStartCommand : public TClonedCommand<CLoadGameStartCommand, CControlCommand> {
public:
    CLoadGameStartCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_LOADGAMESTART; }
    bool IsRecorded() const override { return true; }
};

// resetgame: the game setup screen resets (clear: also the players).
class CResetGameCommand : public TClonedCommand<CResetGameCommand, CControlCommand> {
public:
    CResetGameCommand();
    explicit CResetGameCommand(bool clear);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_RESETGAME; }
    bool IsRecorded() const override { return true; }
    bool GetClear() const { return m_clear; }

private:
    bool m_clear = false;
};

// setdifficulty: the difficulty of the game settings (0 very easy to 4 very hard).
class CSetDifficultyCommand : public TClonedCommand<CSetDifficultyCommand, CControlCommand> {
public:
    CSetDifficultyCommand();
    explicit CSetDifficultyCommand(int32_t difficulty);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_SETDIFFICULTY; }
    bool IsRecorded() const override { return true; }
    int32_t GetDifficulty() const { return m_difficulty; }

protected:
    // A difficulty outside 0..4 is never set.
    bool IsValidHere() const override;

private:
    int32_t m_difficulty = 2;
};

// claim: a character claims the victory; valid while his realm holds the victory share.
class CClaimCommand : public TClonedCommand<CClaimCommand, CControlCommand> {
public:
    CClaimCommand();
    explicit CClaimCommand(const CObjectRef& character);
    // Its own key first, then the base keys.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_CLAIM; }
    bool IsRecorded() const override { return true; }
    const CNamedObjectRef& GetCharacter() const { return m_character; }

protected:
    bool IsValidHere() const override;
    // Another machine may claim only for the character its player holds.
    bool IsAllowedFrom(int32_t machineId, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
};

// sethistoricaldate: the start date (the world is reset from history for it) and the end date.
class CSetHistoricalDateCommand : public TClonedCommand<CSetHistoricalDateCommand, CControlCommand> {
public:
    CSetHistoricalDateCommand();
    CSetHistoricalDateCommand(CDate date, CDate endDate);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_SETHISTORICALDATE; }
    bool IsRecorded() const override { return true; }
    CDate GetDate() const { return m_date; }
    CDate GetEndDate() const { return m_endDate; }

private:
    CDate m_date;
    CDate m_endDate;
};

// addplayer: adds (value true) or removes (false) the player record of a machine.
class CAddPlayerCommand : public TClonedCommand<CAddPlayerCommand, CControlCommand> {
public:
    CAddPlayerCommand();
    CAddPlayerCommand(const std::string& name, int32_t machineId, bool value);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_ADDPLAYER; }
    bool IsRecorded() const override { return true; }
    const std::string& GetPlayerName() const { return m_playerName; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }
    bool GetValue() const { return m_value; }

protected:
    // A name, and never an added player without a machine.
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    std::string m_playerName;
    int32_t m_playerMachineId = -1;
    bool m_value = true;
};

// playerconnected: a player arrived at (value true) or left the in-game lobby.
class CPlayerConnectedCommand : public TClonedCommand<CPlayerConnectedCommand, CControlCommand> {
public:
    CPlayerConnectedCommand();
    CPlayerConnectedCommand(const std::string& name, int32_t machineId, bool value, const CObjectRef& lobby);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_PLAYERCONNECTED; }
    bool IsRecorded() const override { return true; }
    const std::string& GetPlayerName() const { return m_playerName; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }
    bool GetValue() const { return m_value; }
    const CNamedObjectRef& GetLobby() const { return m_lobby; }

protected:
    // The lobby resolves.
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    std::string m_playerName;
    int32_t m_playerMachineId = -1;
    bool m_value = true;
    CNamedObjectRef m_lobby;
};

// setrandom: seeds the shared random generator and replays a number of draws.
class CSetRandomCommand : public TClonedCommand<CSetRandomCommand, CControlCommand> {
public:
    CSetRandomCommand();
    CSetRandomCommand(int32_t seed, int32_t count);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_SETRANDOM; }
    bool IsRecorded() const override { return true; }
    int32_t GetSeed() const { return m_seed; }
    int32_t GetCount() const { return m_count; }

private:
    int32_t m_seed = 0;
    int32_t m_count = 0;
};

// pausegame: pauses or resumes; with option set a held pause stays.
class CPauseGameCommand : public TClonedCommand<CPauseGameCommand, CControlCommand> {
public:
    CPauseGameCommand();
    CPauseGameCommand(const std::string& name, bool value, bool option);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_PAUSEGAME; }
    bool IsRecorded() const override { return true; }
    const std::string& GetPlayerName() const { return m_playerName; }
    bool GetValue() const { return m_value; }
    bool GetOption() const { return m_option; }

private:
    std::string m_playerName;
    bool m_value = false;
    bool m_option = false;
};

// doautosave: the autosave request.
class CDoAutosaveCommand : public TClonedCommand<CDoAutosaveCommand, CControlCommand> {
public:
    CDoAutosaveCommand();
    explicit CDoAutosaveCommand(bool start);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_DOAUTOSAVE; }
    bool IsRecorded() const override { return false; }
    bool GetStart() const { return m_start; }

private:
    bool m_start = false;
};

// daily_tick: advances the world by one day; carries the host's random check values.
class CDailyTickCommand : public TClonedCommand<CDailyTickCommand, CControlCommand> {
public:
    CDailyTickCommand();
    explicit CDailyTickCommand(const std::vector<int32_t>& values);
    // value = { ... }; nothing for an empty list.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_DAILY_TICK; }
    bool IsRecorded() const override { return false; }
    const std::vector<int32_t>& GetValues() const { return m_values; }

private:
    std::vector<int32_t> m_values;
};

// increase_game_speed: speed + 1 (at most 4).
class CIncreaseGameSpeedCommand : public TClonedCommand<CIncreaseGameSpeedCommand, CControlCommand> {
public:
    CIncreaseGameSpeedCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_INCREASE_GAME_SPEED; }
    bool IsRecorded() const override { return false; }
};

// decrease_game_speed: speed - 1 (at least 0).
class CDecreaseGameSpeedCommand : public TClonedCommand<CDecreaseGameSpeedCommand, CControlCommand> {
public:
    CDecreaseGameSpeedCommand();
    void Execute() override;
    int32_t GetType() const override { return TOKEN_DECREASE_GAME_SPEED; }
    bool IsRecorded() const override { return false; }
};

// client_ping: a machine's current date, for the host's lag watch.
class CClientPingCommand : public TClonedCommand<CClientPingCommand, CControlCommand> {
public:
    CClientPingCommand();
    CClientPingCommand(CDate date, int32_t machineId);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_CLIENT_PING; }
    bool IsRecorded() const override { return false; }
    CDate GetDate() const { return m_date; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }

    // Lag in days above which the host pauses the game, and above which it slows down.
    static constexpr int32_t PAUSE_LAG_DAYS = 10;
    static constexpr int32_t SLOW_DOWN_LAG_DAYS = 5;
    // Forgets the lag watch's detections (they otherwise last as long as the process).
    static void ResetLagWatch();

protected:
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    CDate m_date;
    int32_t m_playerMachineId = 0;
};

// writetochatbuffer: appends "user> text" to a chat buffer. Its copies keep the name given to Clone.
class CWriteToChatBufferCommand : public CControlCommand {
public:
    CWriteToChatBufferCommand();
    CWriteToChatBufferCommand(const CObjectRef& chatBuffer, const std::string& text, const std::string& user);
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    void Execute() override;
    int32_t GetType() const override { return TOKEN_WRITETOCHATBUFFER; }
    bool IsRecorded() const override { return true; }
    CCommand* Clone(const std::string& name) const override;
    const CNamedObjectRef& GetChatBuffer() const { return m_chatBuffer; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetUser() const { return m_user; }

protected:
    // The chat buffer resolves.
    bool IsValidHere() const override;

private:
    CNamedObjectRef m_chatBuffer;
    std::string m_text;
    std::string m_user;
};
