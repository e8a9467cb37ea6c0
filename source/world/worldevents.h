// CWorldEvents: the world's events as the map, the characters, the titles and the military reach them.
#pragma once

#include <cstdint>
#include <string>

class CCharacter;
class CEventScope;

// The on-actions (the events fired at the named moments of the game), seen from the live objects below
// the events: the event side implements it and registers it while its on-action lists exist, so that a
// character or an army names a moment without including the events.
class CWorldEvents {
public:
    virtual ~CWorldEvents() = default;
    // Fires the named on-action list on the scope (used unchanged).
    virtual void Fire(const std::string& name, CEventScope& scope) = 0;
    // Fires the named on-action list on a scope of the character with the seed and the world's date.
    virtual void FireForCharacter(const std::string& name, CCharacter* character, uint32_t seed) = 0;
};

// The registered events, or null while none are (before the on-action lists are read, and in programs
// and tests without them). Main thread only.
CWorldEvents* GetWorldEvents();
// Registers the events (null takes them away). The event side alone calls it.
void SetWorldEvents(CWorldEvents* events);

// The live objects' shorthand: the character's on-action when events are registered (nothing, and no
// draw, otherwise), a null character firing nothing.
void FireOnAction(const std::string& name, CCharacter* character, uint32_t seed);
