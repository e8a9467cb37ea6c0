// What the military orders share: looking up what a command names, the sender's ownership of it, the
// sounds and the disband message.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/session/commanddeclaration.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

class CNamedObjectRef;

namespace unitorders {

// The military orders write their own keys before the base keys and give copies the name asked for.
constexpr uint32_t ORDER_OPTIONS = COMMAND_OWN_KEYS_FIRST | COMMAND_CLONE_TAKES_NAME;

// Points the reference at the army or regiment by id and name (unset for null).
void Name(CNamedObjectRef& reference, const CUnit* army);
void Name(CNamedObjectRef& reference, const CSubUnit* regiment);
void Name(CNamedObjectRef& reference, const CCharacter* character);
// The living army or regiment the reference names, or null.
CUnit* ResolveArmy(const CNamedObjectRef& reference);
CSubUnit* ResolveRegiment(const CNamedObjectRef& reference);

// Whether the character owns the army or regiment named; `reason` says why not. A name that resolves to
// nothing is allowed here: the command's own check refuses it.
bool OwnsArmy(const CCharacter* character, const CNamedObjectRef& army, std::string& reason);
bool OwnsRegiment(const CCharacter* character, const CNamedObjectRef& regiment, std::string& reason);

// True for a valid character who is the local player's.
bool IsLocalPlayer(const CCharacter* character);
// Plays the named sound effect unless it is already playing.
void PlaySound(const std::string& name);
// Tells the local player that his army is being disbanded.
void RaiseDisbandMessage(const CUnit& army);

}  // namespace unitorders
