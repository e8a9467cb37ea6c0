// The difficulty of playing a character and the opinion factor of an interaction's honour cost.
#include "source/characters/characterrules.h"

#include <algorithm>

#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"

CFixedPoint GetOpinionFactor(int32_t opinion) {
    // The bands are the interactions' own, which price the honour cost by them.
    return CFixedPoint::FromRaw(CCharacterInteraction::HonorFactorForOpinion(opinion));
}

int32_t CalcCharacterDifficulty(const CCharacter* character) {
    return CalcDifficulty(character->GetRealmSharePercent(), character->GetHighestTier(),
                          static_cast<int32_t>(character->GetEnemyTitles().size()));
}

int32_t CalcDifficulty(int32_t realmSharePercent, int32_t highestTier, int32_t enemyClans) {
    int32_t difficulty = 100 - std::min(2 * realmSharePercent, 50);
    switch (highestTier) {
        case 2:
            difficulty -= 1;
            break;
        case 3:
            difficulty -= 5;
            break;
        case 4:
        case 5:
            difficulty -= 15;
            break;
        default:
            break;
    }
    difficulty -= std::min(std::max(3 * (10 - enemyClans), 0), 30);
    return difficulty;
}
