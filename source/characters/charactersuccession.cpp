// CCharacter: the hand-over of titles on death or departure, the rebel succession and the loss of a realm.
#include "source/characters/character.h"

CCharacter* CCharacter::PassOnTitles(CCharacter* /*forcedHeir*/, bool /*staysAlive*/, bool /*complete*/,
                                     int32_t /*reason*/) {
    return GetNullCharacter();
}

CCharacter* CCharacter::PassOnRebelTitles() { return GetNullCharacter(); }

bool CCharacter::LoseRealm(CLandedTitle* /*refuge*/, CLandedTitle* /*conquerorClan*/) { return false; }
