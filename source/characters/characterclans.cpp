// CCharacter: lieges, clans and clan membership: changing liege, joining, leaving and forming clans, and
// the end of a civil war.
#include "source/characters/character.h"

void CCharacter::CheckCivilWarEnd() {}

void ReuniteClans(CCharacter* /*character*/, CLandedTitle* /*clanTitle*/, CLandedTitle* /*kingTitle*/) {}
