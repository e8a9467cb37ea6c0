// CInGameLobby: the waiting room every multiplayer game opens in (players arrive, chat, the host kicks
// or starts), and CInGameLobbyEntry, one player's row in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/session/sessioninfo.h"
#include "brennagardlib/session/sessionlistener.h"
#include "source/ingame/ingametypes.h"

class CChatRecord;
class CClock;
class CCommand;
class CFixedWindow;
class CGui;
class CGuiElement;
class CSession;

// One player record of the game as the lobby sees it.
struct SLobbyPlayer {
    std::string name;
    int32_t machineId = -1;
    // The id of the character the player holds (0: none).
    uint32_t characterId = 0;
};

// What the lobby asks of the game it waits in: the game state's players and session, and the commands
// only the application can make. The in-game screen implements it.
class CInGameLobbyHost {
public:
    virtual ~CInGameLobbyHost();
    // The game state's player records, in list order.
    virtual std::vector<SLobbyPlayer> GetPlayers() const = 0;
    // Every record holding the machine id gets -1, then every record of the name gets the id.
    virtual void AssignMachineId(const std::string& name, int32_t machineId) = 0;
    // This machine's player character becomes the character the named player holds.
    virtual void TakePlayerCharacter(const std::string& name) = 0;
    // The name of the primary title of this machine's player character ("" when none).
    virtual std::string GetPlayerTitleName() const = 0;
    // The application's session (not owned; null when none).
    virtual CSession* GetSession() const = 0;
    // Hands the session to the application, which deletes the one it held before.
    virtual void SetSession(CSession* session) = 0;
    // Replaces the application's session by a fresh local one of the name.
    virtual void ReplaceWithLocalSession(const std::string& name) = 0;
    // The application's checksum pair, for a session the lobby makes.
    virtual CChecksum GetChecksum() const = 0;
    // The commands: playerconnected (for the lobby), addplayer with add = false, startgame.
    virtual CCommand* MakePlayerConnected(const std::string& name, int32_t machineId, bool connected,
                                          CIdHolder* lobby) const = 0;
    virtual CCommand* MakeRemovePlayer(const std::string& name, int32_t machineId) const = 0;
    virtual CCommand* MakeStartGame() const = 0;
    // The chat message command carrying the line to the chat buffer on every machine.
    virtual CCommand* MakeChatMessage(const CChatRecord& line, CChatBuffer* buffer) const = 0;
    // Posts a command through the state's command sink.
    virtual void PostCommand(CCommand* command) = 0;
    // The coat-of-arms cell shown for a character, or for "e_rebels" when the character is not valid.
    virtual int32_t GetShieldSlot(uint32_t characterId) const = 0;
    // Shows the cell on a shield element.
    virtual void ShowShield(CGuiElement* shield, int32_t slot) const = 0;
    // The back button: the game is left for the main menu.
    virtual void LeaveGame() = 0;
    // A clock of the platform (owned by the caller), or null.
    virtual CClock* CreateClock() const = 0;
};

// A player's row of "multiplayer_list": name, shield and (on the host, not on his own row) a kick button.
class CInGameLobbyEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "ingame_multiplayer_entry";
    CInGameLobbyEntry(CGui* gui, const SLobbyPlayer& player, bool kickHidden);
    // Shows the row, then hides "button_kick" when the row has none.
    void Show() override;
    const SLobbyPlayer& GetPlayer() const { return m_player; }
    SLobbyPlayer& GetPlayer() { return m_player; }
    bool IsKickHidden() const { return m_kickHidden; }
    // The named child of the row's window, or null.
    CGuiElement* Find(const std::string& name) const;

private:
    SLobbyPlayer m_player;
    bool m_kickHidden;
};

// The lobby: registered under INGAME_LOBBY_ID; on the host a start button and kick buttons, on a client
// the search for the host every five seconds until connected or banned. Without a GUI it keeps its
// players and lines all the same (the headless runner plays through it).
class CInGameLobby : public CIdHolder,
                     public CInGameLobbyHandler,
                     public CSessionListener,
                     public CChatListener {
public:
    static constexpr const char* WINDOW_TYPE = "ingame_lobby_window";
    static constexpr const char* CHAT_TYPE = "ingame_lobby_chat_text";
    static constexpr const char* SESSION_NAME = "ingame_session";
    static constexpr int32_t SESSION_PORT = 1633;
    static constexpr double RETRY_SECONDS = 5.0;
    // The most lines "chatlog" keeps; the oldest go first.
    static constexpr size_t CHAT_LINE_LIMIT = 250;

    // session: the game's description (mode, address, name); playerName: this machine's player.
    CInGameLobby(CInGameLobbyHost& host, CGui* gui, const std::string& playerName,
                 const CSessionInfo& session, CChatBuffer* chat);
    ~CInGameLobby() override;
    CInGameLobby(const CInGameLobby&) = delete;
    CInGameLobby& operator=(const CInGameLobby&) = delete;

    void Show();
    void Hide();
    // Every frame: the host search (client) and the start button (host).
    void Update();
    // The game starts: closed, and no more chat lines.
    void Close();
    bool IsClosed() const { return m_closed; }

    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}
    void OnChatLine(const CChatRecord& line) override { AddChatText(line); }
    void AddChatText(const CChatRecord& line);

    void OnPlayerArrived(const std::string& name, int32_t machineId) override {
        PlayerArrived(name, machineId);
    }
    void OnPlayerLeft(const std::string& name, int32_t machineId) override { PlayerLeft(name, machineId); }
    void PlayerArrived(const std::string& name, int32_t machineId);
    void PlayerLeft(const std::string& name, int32_t machineId);
    // The host kicks the player of the row.
    void RemovePlayer(CInGameLobbyEntry& entry);

    void OnKickClicked(CGuiElement* button);
    void OnStartClicked(CGuiElement* button);
    void OnBackClicked(CGuiElement* button);
    // The chat line of "lobby_chat_edit" (Enter).
    void OnChatEntered();

    // ---- Queries ----
    bool IsHost() const;
    const CStringList& GetMissingPlayers() const { return m_missing; }
    const std::vector<CInGameLobbyEntry*>& GetEntries() const { return m_entries; }
    // The texts of the chat log's lines, oldest first.
    const std::vector<std::string>& GetChatLines() const { return m_chatLines; }
    // True once a client has connected or was banned.
    bool IsDone() const { return m_done; }
    CSession* GetSession() const { return m_session; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The named child of the window, or null.
    CGuiElement* Find(const std::string& name) const;

private:
    class CEnterRelay;
    // Adds the localised status text as a system line.
    void AddStatus(const std::string& key);
    // A row for every player the game lists that has none yet (players added after the lobby opened).
    void AddNewPlayers();
    void AddEntry(const SLobbyPlayer& player);
    void RemoveMissing(const std::string& name);
    bool IsMissing(const std::string& name) const;
    // The client's search for the host, every five seconds.
    void LookForHost();
    // A fresh session from the game's description, listened to.
    CSession* MakeSession() const;
    std::string Describe() const;

    CInGameLobbyHost& m_host;
    CGui* m_gui;
    CFixedWindow* m_window = nullptr;
    CChatBuffer* m_chat;
    std::string m_playerName;
    CSessionInfo m_sessionInfo;
    // The lobby's session; owned until handed to the application.
    CSession* m_session = nullptr;
    std::unique_ptr<CSession> m_ownSession;
    CStringList m_missing;
    std::unique_ptr<CClock> m_retryClock;
    bool m_done = false;
    bool m_closed = false;
    // Brought over the windows made after it, once.
    std::vector<CInGameLobbyEntry*> m_entries;
    // The rows no list holds (made without a window): deleted with the lobby.
    std::vector<CInGameLobbyEntry*> m_unlisted;
    std::vector<std::string> m_chatLines;
    std::vector<CGuiEntry*> m_chatRows;
    CMemberCallback<CInGameLobby> m_kickCallback;
    CMemberCallback<CInGameLobby> m_startCallback;
    CMemberCallback<CInGameLobby> m_backCallback;
    std::unique_ptr<CEnterRelay> m_enterRelay;
};
