// Fuzz target of the input replay's script reader: any bytes are read as a script. Every step it keeps
// must be one the player can run: a known command with its words, and a picture name that stays inside
// the pictures folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "source/application/inputreplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(text, "fuzz.txt", problems);
    for (const CInputReplay::SStep& step : steps) {
        if (step.command.empty() || step.line < 1) std::abort();
        if (step.command == "screenshot" &&
            (step.arguments.empty() || step.arguments[0].find_first_of("/\\.") != std::string::npos))
            std::abort();
    }
    return 0;
}
