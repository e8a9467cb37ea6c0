// CCharacterDna: random and inherited face and body codes.
#include "source/characters/characterdna.h"

#include "brennagardlib/core/random.h"

namespace {

// Builds codes letter by letter from the caller's generator, whose state moves on with every draw,
// so the order of calls decides the result. A draw of 18 leaves 2 and gives 'c'.
char RandomLetter(CLcgRandom& random) { return static_cast<char>('a' + random.Next() % 16); }

}  // namespace

void CCharacterDna::Randomize(CLcgRandom& random) {
    for (size_t i = 0; i < LENGTH; ++i) SetLetter(i, RandomLetter(random));
}

CCharacterDna CCharacterDna::CreateRandom(CLcgRandom& random) {
    CCharacterDna dna;
    dna.Randomize(random);
    return dna;
}

CCharacterDna CCharacterDna::Inherit(CLcgRandom& random, const CCharacterDna& first,
                                     const CCharacterDna& second, float mutation) {
    CCharacterDna child;
    for (size_t i = 0; i < LENGTH; ++i) {
        // The mutation test comes first at each position, and either branch then draws once more.
        if (random.NextFloat() < mutation) {
            child.SetLetter(i, RandomLetter(random));
        } else {
            // A draw of exactly 0.5 takes the second code's letter.
            child.SetLetter(i, random.NextFloat() > 0.5f ? first.GetLetter(i) : second.GetLetter(i));
        }
    }
    return child;
}
