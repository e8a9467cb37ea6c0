// The AI's orders of its councillors' job actions, until the court plan comes.
#include "source/interactions/councilactions.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"

namespace {

// The first of the lord's provinces where the holder may perform the action; null when none.
const CProvince* FindPlace(const CCharacterAction* action, const CCharacter* lord, const CCharacter* holder) {
    for (const CProvince* province : lord->GetDemesne().GetProvinces()) {
        if (action->IsValidLocation(province, holder)) return province;
    }
    return nullptr;
}

}  // namespace

void ReviewCouncilActions(CCharacter* lord) {
    CSessionRole* role = GetSessionRole();
    if (!role || !role->HasCommandSink() || !role->IsHost()) return;
    for (const CCharacter* holder : lord->GetDemesne().GetCouncillors()) {
        if (!holder->IsLiving() || holder->GetJobAction()->IsValid() || holder->GetReturnDate().GetRaw() != 0)
            continue;
        for (const CCharacterAction* action : holder->GetJobTitle()->GetActions()) {
            if (!action->IsDemesne() || action->IsProvinceImprovement()) continue;
            const CProvince* place = FindPlace(action, lord, holder);
            if (!place) continue;
            role->PostCommand(new CCharacterActionCommand(lord, holder, action->GetKey(), place->GetId()));
            break;
        }
    }
}
