// RegisterInteractionTypes: the factories of every interaction keyword.
#pragma once

// Registers the factory of every interaction keyword with CCharacterInteraction (Create). Called once at
// start-up, before commands or saves are read; calling it again changes nothing. Also installs the
// interaction command's part of the characters' offer queues (InstallInteractionCommandHooks).
void RegisterInteractionTypes();
