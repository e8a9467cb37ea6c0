// CGameLobbyHost: the in-game lobby's side of the application: the game state's players, the
// application's session and the commands the lobby posts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "source/ingame/ingamelobby.h"

// Connects the lobby's abstract host interface to the running application, so that the lobby can
// work without knowing the application or the game state. Queries return copies or plain pointers,
// and the host stores nothing about players or the session itself.
class CApplication;

class CGameLobbyHost : public CInGameLobbyHost {
public:
    // leave: what the back button does (null: nothing).
    CGameLobbyHost(CApplication& application, std::function<void()> leave);

    std::vector<SLobbyPlayer> GetPlayers() const override;
    void AssignMachineId(const std::string& name, int32_t machineId) override;
    void TakePlayerCharacter(const std::string& name) override;
    std::string GetPlayerTitleName() const override;
    CSession* GetSession() const override;
    void SetSession(CSession* session) override;
    void ReplaceWithLocalSession(const std::string& name) override;
    CChecksum GetChecksum() const override;
    // The Make methods return a bare pointer to a new command and keep no hold on it.
    CCommand* MakePlayerConnected(const std::string& name, int32_t machineId, bool connected,
                                  CIdHolder* lobby) const override;
    CCommand* MakeRemovePlayer(const std::string& name, int32_t machineId) const override;
    CCommand* MakeStartGame() const override;
    CCommand* MakeChatMessage(const CChatRecord& line, CChatBuffer* buffer) const override;
    void PostCommand(CCommand* command) override;
    // The slot returned here is meant for ShowShield, which checks it against the shield's own
    // atlas.
    int32_t GetShieldSlot(uint32_t characterId) const override;
    void ShowShield(CGuiElement* shield, int32_t slot) const override;
    void LeaveGame() override;
    CClock* CreateClock() const override;

private:
    // Held by reference, so the application must outlive this host.
    CApplication& m_application;
    std::function<void()> m_leave;
};
