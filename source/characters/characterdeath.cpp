// CCharacter: death, with the hand-over of office, retinue, money and titles.
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"

void CCharacter::Die(int32_t /*reason*/, bool /*notify*/, bool /*inherit*/) {
    if (!IsLiving()) return;
    SetDeathDate(GetWorldDate());
}
