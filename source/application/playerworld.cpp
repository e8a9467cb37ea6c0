// CPlayerWorld: the game state's answers to the player context.
#include "source/application/playerworld.h"

#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"

// Forwards the player context's questions to the global game state, fetched anew on each call, so
// the single shared instance keeps no state and follows a change of game.
CCharacterManager& CPlayerWorld::GetCharacterManager() { return GetGameState()->GetCharacterManager(); }

bool CPlayerWorld::HasHumanController(const CCharacter* character) const {
    // A null or invalid character counts as not human before its id is looked up; controller 0
    // means no human.
    return character && character->IsValid() &&
           GetGameState()->GetController(character->GetId().GetId()) != 0;
}

void CPlayerWorld::RemoveHumanStatus(CCharacter* character) {
    GetGameState()->RemoveHumanController(CObjectRef(character));
}

void CPlayerWorld::TransferPlayer(CCharacter* heir, CCharacter* dead) {
    GetGameState()->TransferPlayerCharacter(CObjectRef(heir), dead->GetId());
}

CCharacter* CPlayerWorld::GetLocalPlayerCharacter() const { return GetGameState()->GetPlayerCharacter(); }

std::string CPlayerWorld::GetPlayerNameOf(const CCharacter* character) const {
    const CGameState* state = GetGameState();
    for (const CPlayerInfo& player : state->GetPlayers()) {
        if (player.GetCharacterId().GetId() == character->GetId()) return player.GetName();
    }
    // When no player record holds the character, the local player's name is returned, so a name
    // does not prove that the character is played.
    return state->GetLocalPlayer().GetName();
}

CPlayerWorld* GetPlayerWorld() {
    static CPlayerWorld world;
    return &world;
}
