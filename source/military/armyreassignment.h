// ReassignCharacterArmies: the regrouping of a character's armies when allegiances change.
#pragma once

class CCharacter;

// Hands the armies to those who control their regiments (a levy's controller is the owner of its home
// province, a retinue regiment's its holder). First the raised levies of each of the character's
// provinces go to the holder of his clan title: an army all of whose regiments he controls changes hands
// whole (losing its leader), otherwise his regiments leave it for a new army at its place named by
// "SPLIT_ARMY_OF". Then every army carrying a regiment he holds comes to him the same way. Sequential
// work only.
void ReassignCharacterArmies(CCharacter* character);
