// Houses of related characters for the benchmarks that need many of them without a started game: each
// house a line of generations, every man with a wife and the son of the man before him.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/titles/dynasty.h"

namespace benchworld {

// The characters (ids 1 on, in creation order) and their houses. The houses go before the characters.
struct SHouses {
    std::vector<std::unique_ptr<CCharacter>> characters;
    std::vector<std::unique_ptr<CDynasty>> houses;

    CCharacter* NewCharacter(const std::string& name, CDynasty* house, bool female) {
        characters.push_back(std::make_unique<CCharacter>());
        CCharacter* character = characters.back().get();
        character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(characters.size())));
        character->SetName(name);
        character->SetFemale(female);
        character->SetBirthDate(CDate("1560.1.1"));
        character->SetDynasty(house, CId());
        return character;
    }

    // `houseCount` houses "House<h>" of `generations` men "Man<g>", each with his wife "Wife<g>"; the
    // man of each generation after the first is the son of the couple before. `eachMan(h, g, man)` is
    // called for every man once he is made.
    template <class EachMan>
    void Build(int32_t houseCount, int32_t generations, EachMan eachMan) {
        for (int32_t h = 0; h < houseCount; ++h) {
            houses.push_back(std::make_unique<CDynasty>("House" + std::to_string(h), nullptr, false));
            CDynasty* house = houses.back().get();
            CCharacter* father = nullptr;
            for (int32_t g = 0; g < generations; ++g) {
                CCharacter* man = NewCharacter("Man" + std::to_string(g), house, false);
                CCharacter* wife = NewCharacter("Wife" + std::to_string(g), house, true);
                man->AddSpouse(wife);
                wife->AddSpouse(man);
                if (father) {
                    man->SetFather(father);
                    man->SetMother(father->GetCurrentSpouse());
                }
                eachMan(h, g, man);
                father = man;
            }
        }
    }
};

}  // namespace benchworld
