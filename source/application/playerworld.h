// CPlayerWorld: the running game state as the player context of character death and court transfer.
#pragma once

#include "source/characters/playercontext.h"

// Forwards the player context's questions to the global game state (GetGameState); installed while a
// game state is the global instance.
class CPlayerWorld : public CPlayerContext {
public:
    CCharacterManager& GetCharacterManager() override;
    bool HasHumanController(const CCharacter* character) const override;
    void RemoveHumanStatus(CCharacter* character) override;
    void TransferPlayer(CCharacter* heir, CCharacter* dead) override;
    CCharacter* GetLocalPlayerCharacter() const override;
    std::string GetPlayerNameOf(const CCharacter* character) const override;
};

// The one instance.
CPlayerWorld* GetPlayerWorld();
