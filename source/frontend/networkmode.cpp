// The process-wide network mode.
#include "source/frontend/networkmode.h"

#include <utility>

namespace {

// Holds one mode for the whole process; SetNetworkMode stores it before calling the listener,
// which therefore reads the new value.
int32_t g_networkMode = 0;
std::function<void(bool)> g_listener;

}  // namespace

int32_t GetNetworkMode() { return g_networkMode; }

void SetNetworkMode(int32_t mode) {
    g_networkMode = mode;
    if (g_listener) g_listener(mode != 0);
}

void SetNetworkModeListener(std::function<void(bool)> listener) { g_listener = std::move(listener); }
