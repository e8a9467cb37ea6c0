// The program entry of kalrun, the headless game runner: reads its options, runs kalgame's start-up in
// the data folder without a window, plays the days, writes the save and prints one summary line. Exit
// codes: 0 done, 1 start-up, load, a day or the save failed, 2 a bad option. main owns the platform
// services and the application and always ends with the orderly shut-down.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/logrouter.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamerunner.h"
#include "source/application/programstartup.h"
#include "source/application/qz_application.h"
#include "source/application/runoptions.h"

namespace {

// Start-up, the run and the summary line; the exit code.
int StartAndRun(const SRunOptions& options, std::unique_ptr<CWinSystem>& system,
                std::unique_ptr<CApplication>& application) {
    if (!StartProgram(options.startup, options.mod, system)) return 1;
    // Standard error carries the errors and the runner's own last line: the engine's debug reports (the
    // textures still loaded when the graphics object goes) are written to the system log instead.
    CLogRouter::SetLogTarget(LOGCAT_APPLICATION_DEBUG, CLogRouter::GetLogTarget(LOGCAT_KERNEL_RELEASE));
    application = std::make_unique<CApplication>(system.get(), CGameSettings::GetInstance());
    LoadApplication(*application);

    CGameRunner runner(*application, options);
    std::string error;
    if (!runner.Run(error)) {
        std::fprintf(stderr, "kalrun: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", CGameRunner::FormatSummary(runner.GetSummary(), options.timing).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SRunOptions options;
    std::string error;
    if (!ParseRunOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "kalrun: %s; %s\n", error.c_str(), GetRunUsage());
        return 2;
    }
    // Always headless: no window, and no message box, is ever shown.
    platform::InitWindowSystem(platform::EWindowBackend::Headless);

    std::unique_ptr<CWinSystem> system;
    std::unique_ptr<CApplication> application;
    return RunAndShutDown(system, application, [&options, &system, &application] {
        return StartAndRun(options, system, application);
    });
}
