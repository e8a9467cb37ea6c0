// CWorldEvents: the world's events as the map, the characters, the titles and the military reach them.
#include "source/world/worldevents.h"

namespace {

// The one registration of the event side, set by it while its on-action lists exist; a global because
// the events stand above the code that fires them and register themselves from there.
CWorldEvents* g_worldEvents = nullptr;

}  // namespace

CWorldEvents* GetWorldEvents() { return g_worldEvents; }

void SetWorldEvents(CWorldEvents* events) { g_worldEvents = events; }

void FireOnAction(const std::string& name, CCharacter* character, uint32_t seed) {
    if (g_worldEvents && character) g_worldEvents->FireForCharacter(name, character, seed);
}
