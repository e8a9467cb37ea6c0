// CCharacterProperties: the 6-letter code of a character's clothing and other portrait choices.
#pragma once

#include "source/characters/portraitcode.h"

// The portrait choices; each position holds the index of the option picked for it. The character's
// record saves it under "properties" when it is set.
class CCharacterProperties : public CPortraitCode<6> {};
