// The diagnostic channel over standard error.
#include "brennagardlib/platform/debugoutput.h"

#include <cstdio>

namespace platform {

void DebugOutput(const std::string& text) {
    // One write per call, so that lines from different threads do not mix within a line.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
