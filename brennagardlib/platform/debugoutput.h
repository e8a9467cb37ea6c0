// The diagnostic channel of the platform: text for the developer, written to standard error.
#pragma once

#include <string>

namespace platform {

// Writes the text unchanged (no newline added) to the diagnostic channel, standard error.
void DebugOutput(const std::string& text);

}  // namespace platform
