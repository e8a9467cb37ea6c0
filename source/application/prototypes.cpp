// RegisterPrototypes: the table of the game's command types, registered in its fixed order.
#include "source/application/prototypes.h"

#include "brennagardlib/session/order.h"

namespace {

// A function that constructs one prototype.
typedef CCommand* (*PrototypeMaker)();

template <class TCommand>
CCommand* MakePrototype() {
    return new TCommand();
}

// The command types, one line each, in registration order: character interactions and character
// commands; province and building commands; the control commands (controllers, decisions and events,
// game setup, autosave, missions, technology focus, daily tick, speed, ping); the military commands;
// chat and file transfer; then the lobby messages. Keep that order when a subsystem adds its types:
// no check is made, and a later prototype with the same key would shadow an earlier one. Example:
//     &MakePrototype<CIncreaseGameSpeedCommand>,
// The command classes arrive with their subsystems; none exists yet.
const PrototypeMaker PROTOTYPE_MAKERS[] = {
    nullptr,  // keeps the table non-empty until the first type is entered
};

}  // namespace

void RegisterPrototypes() {
    for (PrototypeMaker make : PROTOTYPE_MAKERS) {
        if (make) RegisterPrototype(make());
    }
}
