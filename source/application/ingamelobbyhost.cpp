// CGameLobbyHost: the game state's players and the application's session as the in-game lobby uses
// them.
#include "source/application/ingamelobbyhost.h"

#include <utility>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/session/session.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamesetupcommands.h"
#include "source/application/gamestate.h"
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

// Answers the in-game lobby from the global game state and the application's session, and builds
// the commands it needs. The state is looked up anew in each method that reads it, so a missing
// state gives an empty result or no action instead of a stale pointer. The Make methods only build
// and return a command; posting it is a separate call to PostCommand. AssignMachineId and
// TakePlayerCharacter instead change the state at once, without a command.
CGameLobbyHost::CGameLobbyHost(CApplication& application, std::function<void()> leave)
    : m_application(application), m_leave(std::move(leave)) {}

// The entries are copies, so changing one leaves the state's own record as it was.
std::vector<SLobbyPlayer> CGameLobbyHost::GetPlayers() const {
    std::vector<SLobbyPlayer> players;
    const CGameState* state = GetGameState();
    if (!state) return players;
    for (const CPlayerInfo& record : state->GetPlayers()) {
        SLobbyPlayer player;
        player.name = record.GetName();
        player.machineId = record.GetMachineId();
        player.characterId = record.GetCharacterId().GetId().GetId();
        players.push_back(player);
    }
    return players;
}

// The old holder must lose the id before the loop gives it out, or the clearing would also hit the
// new holder. A name that matches no record still clears the id, and then nobody holds it.
void CGameLobbyHost::AssignMachineId(const std::string& name, int32_t machineId) {
    CGameState* state = GetGameState();
    if (!state) return;
    // The id belongs to this player only.
    state->ClearMachineId(machineId);
    for (CPlayerInfo& record : state->GetPlayers()) {
        if (record.GetName() == name) record.SetMachineId(machineId);
    }
}

// Only the first record with this name counts. If its character is not valid, the search ends
// there and the local player character stays as it was.
void CGameLobbyHost::TakePlayerCharacter(const std::string& name) {
    CGameState* state = GetGameState();
    if (!state) return;
    for (const CPlayerInfo& record : state->GetPlayers()) {
        if (record.GetName() != name) continue;
        CCharacter* character = GetCharacterById(record.GetCharacterId().GetId());
        if (IsValidCharacter(character)) state->SetLocalPlayerCharacter(CObjectRef(character));
        return;
    }
}

// Empty when there is no state, no valid player character or no title to show.
std::string CGameLobbyHost::GetPlayerTitleName() const {
    const CGameState* state = GetGameState();
    const CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
    const CLandedTitle* title = IsValidCharacter(player) ? player->GetPrimaryOrEmployerTitle() : nullptr;
    return title ? title->GetName() : std::string();
}

CSession* CGameLobbyHost::GetSession() const { return m_application.GetSession(); }

// Setting the session the application already has does nothing.
void CGameLobbyHost::SetSession(CSession* session) {
    if (session != m_application.GetSession()) m_application.SetSession(session);
}

// The leading :: picks the free function; without it the name would find this one-argument member
// and the call would not compile.
void CGameLobbyHost::ReplaceWithLocalSession(const std::string& name) {
    ::ReplaceWithLocalSession(m_application, name);
}

CChecksum CGameLobbyHost::GetChecksum() const { return m_application.GetChecksum(); }

CCommand* CGameLobbyHost::MakePlayerConnected(const std::string& name, int32_t machineId, bool connected,
                                              CIdHolder* lobby) const {
    return new CPlayerConnectedCommand(name, machineId, connected, CObjectRef(lobby));
}

// Removal uses the same command class as adding a player, with the last argument false.
CCommand* CGameLobbyHost::MakeRemovePlayer(const std::string& name, int32_t machineId) const {
    return new CAddPlayerCommand(name, machineId, false);
}

CCommand* CGameLobbyHost::MakeStartGame() const { return new CStartGameCommand(); }

CCommand* CGameLobbyHost::MakeChatMessage(const CChatRecord& line, CChatBuffer* buffer) const {
    return new CChatMessage(line, buffer);
}

// The call is static, so it needs no check for a game state.
void CGameLobbyHost::PostCommand(CCommand* command) { CGameState::PostCommand(command); }

int32_t CGameLobbyHost::GetShieldSlot(uint32_t characterId) const {
    // The arms of the player's dynasty; a player without a living character shows the first cell,
    // the rebels' arms.
    const CCharacter* character = characterId ? GetCharacterById(characterId) : nullptr;
    // Id 0 skips the lookup and leaves the character null, which ends in slot 0, as does a dynasty
    // without a coat of arms.
    const CDynasty* dynasty = IsValidCharacter(character) ? character->GetDynasty() : nullptr;
    if (dynasty && dynasty->HasCoatOfArms()) return dynasty->GetCoatOfArms().m_atlasSlot;
    return 0;
}

void CGameLobbyHost::ShowShield(CGuiElement* shield, int32_t slot) const {
    CSceneObject2D* sprite = nullptr;
    if (auto* icon = dynamic_cast<CIcon*>(shield)) {
        sprite = icon->GetSprite();
    } else if (auto* button = dynamic_cast<CWindowButton*>(shield)) {
        sprite = button->GetVisual();
    }
    // The sprite is still null for an element that is neither icon nor window button; the cast
    // then gives null too and the method returns.
    auto* masked = dynamic_cast<CMaskedShieldObject*>(sprite);
    if (!masked) return;
    const CFlagTextureMap* atlas = masked->GetAtlas();
    // A slot without a key falls back to the first cell: if GetSlotKey(7) is -1, slot 0 is set.
    // The same happens without an atlas or its texture.
    masked->SetSlot(atlas && atlas->HasTexture() && atlas->GetSlotKey(slot) >= 0 ? slot : 0);
}

void CGameLobbyHost::LeaveGame() {
    // Calling an empty std::function throws, hence the test.
    if (m_leave) m_leave();
}

// Null when there is no system instance, so the caller must check.
CClock* CGameLobbyHost::CreateClock() const {
    CSystem* system = CSystem::GetInstance();
    return system ? system->CreateClock() : nullptr;
}
