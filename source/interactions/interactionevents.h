// The on-actions the interactions fire outside the answer's own.
#pragma once

class CCharacter;

// Fires the named on-action with a scope of the character (seed 0, today) whose FROM scope holds the
// other; nothing before the on-actions are read.
void FireOnActionWithFrom(const char* name, CCharacter* character, CCharacter* other);
