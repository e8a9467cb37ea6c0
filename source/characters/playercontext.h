// CPlayerContext: what a character's death and his move to another court need of the running world's
// players (controllers, the local player, the player records) and of its character manager.
#pragma once

#include <string>

#include "source/characters/characterstypes.h"

class CCharacterManager;

// The world's side of the players. The world's owner (the game state) implements it and installs it
// while it is the running world, so that character code reaches these without its header. Tests install
// their own.
class CPlayerContext {
public:
    virtual ~CPlayerContext() = default;

    // The running world's character manager.
    virtual CCharacterManager& GetCharacterManager() = 0;
    // True when the character has a human controller entry (this machine's or another one's player).
    virtual bool HasHumanController(const CCharacter* character) const = 0;
    // Takes the character from the humans: his controller entry goes and his human flag is cleared
    // (logged).
    virtual void RemoveHumanStatus(CCharacter* character) = 0;
    // The player who held the dead character now holds the heir (the player record, and for this
    // machine's player the local player's character, point to the heir).
    virtual void TransferPlayer(CCharacter* heir, CCharacter* dead) = 0;
    // This machine's player's character; the null character when none.
    virtual CCharacter* GetLocalPlayerCharacter() const = 0;
    // The name of the first player record that holds the character; else this machine's player's name.
    virtual std::string GetPlayerNameOf(const CCharacter* character) const = 0;
};

// The context of the running world, or null while none runs.
CPlayerContext* GetPlayerContext();
// Installs the context (null: none). The installer keeps it alive while installed.
void SetPlayerContext(CPlayerContext* context);
// This machine's player's character as the installed context answers it (the null character when it
// has none); null while no context is installed.
CCharacter* FindLocalPlayerCharacter();
