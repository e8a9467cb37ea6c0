// The registration of the lobby messages with the command factory.
#pragma once

// Registers a prototype of every lobby message in the order of the command table. The game calls it
// after its own types, the lobby server on its own.
void RegisterLobbyMessages();
