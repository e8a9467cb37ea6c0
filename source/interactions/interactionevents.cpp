// The on-actions the interactions fire outside the answer's own.
#include "source/interactions/interactionevents.h"

#include "source/characters/eventscope.h"
#include "source/effects/onactionmanager.h"
#include "source/world/worldcontext.h"

// Nests one character's event scope inside the other's and hands the outer one to the on-action
// manager. Both scopes are locals that end with this call, and the date is read once for both.
void FireOnActionWithFrom(const char* name, CCharacter* character, CCharacter* other) {
    COnActionManager* manager = COnActionManager::GetExisting();
    if (!manager) return;
    const CDate today = GetWorldDate();
    CEventScope from(0);
    from.SetDate(today);
    from.SetCharacter(other);
    CEventScope scope(0);
    scope.SetDate(today);
    scope.SetCharacter(character);
    scope.SetFrom(from);
    manager->Fire(name, scope);
}
