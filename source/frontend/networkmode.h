// The process-wide network mode: single player, host or client.
#pragma once

#include <cstdint>
#include <functional>

// The mode (0 single player at start, 1 host, 2 client).
int32_t GetNetworkMode();
// Stores the mode and tells the listener (the current interface state's multiplayer flag) whether the
// mode is a multiplayer one.
void SetNetworkMode(int32_t mode);
// The function told of every SetNetworkMode (true for a mode other than 0); empty for none.
void SetNetworkModeListener(std::function<void(bool)> listener);
