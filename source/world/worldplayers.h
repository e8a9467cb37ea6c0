// CWorldPlayers: the running world's players: the local player, the human controllers, the AI's
// characters and the player records.
#pragma once

#include <string>

class CCharacter;
class CUnit;

// Who plays which character. The world's owner implements it with the other world services
// (worldservices.h); code below the owner asks GetWorldPlayers.
class CWorldPlayers {
public:
    virtual ~CWorldPlayers() = default;

    // This machine's player's character; the null character when none.
    virtual CCharacter* GetLocalPlayerCharacter() const = 0;
    // True when the character has a human controller entry (this machine's or another one's player).
    virtual bool HasHumanController(const CCharacter* character) const = 0;
    // True when the AI plays the character.
    virtual bool IsAIControlled(const CCharacter* character) const = 0;
    // Takes the character from the humans: his controller entry goes and his human flag is cleared
    // (logged).
    virtual void RemoveHumanStatus(CCharacter* character) = 0;
    // The player who held the dead character now holds the heir (the player record, and for this
    // machine's player the local player's character, point to the heir).
    virtual void TransferPlayer(CCharacter* heir, CCharacter* dead) = 0;
    // True when the character is this machine's player's character and the local player record is this
    // machine's primary local player.
    virtual bool IsLocalPrimaryPlayer(const CCharacter* character) const = 0;
    // The name of the first player record that holds the character; else this machine's player's name.
    virtual std::string GetPlayerNameOf(const CCharacter* character) const = 0;
    // The name of the first player record that holds the character; false (and no name) when no record
    // holds him.
    virtual bool FindPlayerName(const CCharacter* /*character*/, std::string& name) const {
        name.clear();
        return false;
    }
    // Adds the army to (or takes it from) the list of the local player's armies.
    virtual void AddLocalPlayerArmy(CUnit* unit) = 0;
    virtual void RemoveLocalPlayerArmy(CUnit* unit) = 0;
};

// The installed players, or null while no world runs.
CWorldPlayers* GetWorldPlayers();
// This machine's player's character as the installed players answer it (the null character when it has
// none); null while none are installed.
CCharacter* FindLocalPlayerCharacter();
