// The registration of the network library's session endpoints.
#pragma once

// Registers with the session the factory of every endpoint this library builds (single player,
// server, client and the lobby server's). The program calls it once
// at start-up, before the first session is made; calling it again changes nothing.
void RegisterNetworkEndpoints();
