// The hostages that the scenario history asks for at the start of a new game: whom a ruler gives.
#pragma once

class CCharacter;
class CProvince;

// The hostage that the giver gives to the receiver's clan: the hostage the receiver's clan already holds
// from the giver's clan when he is living, else the best of the giver's courtiers who are no hostage, hold
// no landed title and are living (his sons first, then his kin; women, office holders and the old count
// less; his wife more), the earliest on ties; the null character when no courtier scores above 0.
CCharacter* ChooseHostage(CCharacter* giver, const CCharacter* receiver);
// ChooseHostage; when nobody fits, a youth of the giver's house made for it at the giver's court: his
// culture and dynasty, born in the province (null: the giver's first province), aged 16 plus the giver's
// age modulo 3 years. The null character only when no character can be made.
CCharacter* ChooseOrCreateHostage(CCharacter* giver, const CCharacter* receiver, CProvince* home);
