// Fuzz target of the developer console: any bytes are typed, a line at a time, into the console of the
// loaded sample world, and whatever commands the lines post are executed, as the headless runner's
// console file does. Lines of the two Lua commands are left out: they run the typed Lua on purpose.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzzworld.h"
#include "source/application/console.h"
#include "source/application/qz_application.h"

namespace {

// Lines of one input at most, so that a long input is not one slow run.
constexpr int MAX_LINES = 64;

bool RunsLua(const std::string& line) {
    const std::string command = line.substr(0, line.find(' '));
    return command == "luado" || command == "luarun";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzworld::StartSampleWorld("console_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CConsole console("");
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int count = 0; count < MAX_LINES && std::getline(in, line); ++count) {
        if (RunsLua(line)) continue;
        console.Execute(line);
    }
    if (CApplication* application = CApplication::GetInstance()) application->ExecuteSessionCommands();
    return 0;
}
