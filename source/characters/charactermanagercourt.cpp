// CCharacterManager: the transfer of a character to another court and his arrival there.
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"

void CCharacterManager::MoveToCourt(CCharacter* /*character*/, CCharacter* /*newEmployer*/,
                                    CCharacter* /*receiver*/, bool /*giveWealth*/, bool /*titlesToReceiver*/,
                                    bool /*withFamily*/) {}
