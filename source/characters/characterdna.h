// CCharacterDna: the 11-letter code of a character's face and body, drawn at random or inherited.
#pragma once

#include "source/characters/portraitcode.h"

class CLcgRandom;

// The face and body code. Every draw comes from a local generator handed in, never from the game's
// shared generator, so appearance never changes the game's random sequence.
class CCharacterDna : public CPortraitCode<11> {
public:
    // Each position, in order, gets 'a' + (Next mod 16).
    void Randomize(CLcgRandom& random);
    // A new code filled by Randomize.
    static CCharacterDna CreateRandom(CLcgRandom& random);
    // A child code: per position, with the mutation probability a random letter, else the first or
    // the second code's letter (a second float above one half picks the first).
    static CCharacterDna Inherit(CLcgRandom& random, const CCharacterDna& first, const CCharacterDna& second,
                                 float mutation);
};
