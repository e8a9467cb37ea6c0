// ReassignCharacterArmies: levies to the clan head, held regiments to their holder.
#include "source/military/armyreassignment.h"

#include <vector>

#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/world/idcounters.h"

namespace {

// The regiments of the army that the character controls, in the army's order.
std::vector<CSubUnit*> ControlledBy(const CUnit* army, const CCharacter* character) {
    std::vector<CSubUnit*> controlled;
    for (CSubUnit* regiment : army->GetRegiments()) {
        if (regiment->GetLiege() == character) controlled.push_back(regiment);
    }
    return controlled;
}

// The army goes to `to`: whole when `character` controls all of it, else his regiments split off into a
// new army of `to` at its place.
void Regroup(CUnit* army, CCharacter* character, CCharacter* to) {
    const std::vector<CSubUnit*> controlled = ControlledBy(army, character);
    if (controlled.empty()) return;
    if (static_cast<int32_t>(controlled.size()) == army->GetRegimentCount()) {
        to->GetDemesne().AddUnit(army);
        CUnit::AssignUnitLeader(army, GetNullCharacter());
        return;
    }
    CIdCounters* counters = GetIdCounters();
    if (!counters) return;
    CUnit* split = new CArmy();
    split->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(counters->TakeNextUnitId())));
    split->SetName(LocalizeKeyWithArgs("SPLIT_ARMY_OF", "CHARACTER", character->GetFullName(), "", ""));
    to->GetDemesne().AddUnit(split);
    split->SetLocation(army->GetLocation());
    for (CSubUnit* regiment : controlled) {
        army->RemoveSubUnit(regiment);
        split->AddSubUnit(regiment);
    }
}

}  // namespace

void ReassignCharacterArmies(CCharacter* character) {
    CheckNotInParallelPass("the regrouping of armies");
    if (!character || !character->IsValid()) return;
    CCharacter* head = character->GetClan()->GetHolder();
    if (head->IsValid()) {
        for (CProvince* province : character->GetDemesne().GetProvinces()) {
            const CList<CId>& raised = province->GetCastle().GetLevy().GetRaisedRegiments();
            if (raised.IsEmpty()) continue;
            const CSubUnit* first = dynamic_cast<const CSubUnit*>(FindById(raised.GetHead()->GetValue()));
            CUnit* army = first ? first->GetUnit() : nullptr;
            if (!army || army->GetOwner() == head) continue;
            Regroup(army, character, head);
        }
    }
    // A copy: handing armies over changes the list of held regiments.
    const std::vector<CSubUnit*> held = character->GetHeldRegiments();
    for (const CSubUnit* regiment : held) {
        CUnit* army = regiment ? regiment->GetUnit() : nullptr;
        if (!army || army->GetOwner() == character) continue;
        Regroup(army, character, character);
    }
}
