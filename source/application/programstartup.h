// The start-up and the shut-down that kalgame and kalrun share: the command line, the task scheduler, the
// platform services, the log files, the settings, the mod, the localisation, the application's loading
// sequence with the command prototypes, and the orderly end of the process.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CApplication;
class CWinSystem;
struct SStartupOptions;

// The command line as the programs read it: the arguments after the program path, each behind a space,
// and the same with the program path in front.
struct SCommandLine {
    std::string arguments;
    std::string full;
};
SCommandLine JoinCommandLine(int argc, char** argv);

// Everything before the application object: random logging, the task scheduler and the daily update's
// thread count, the character AI hooks, the platform services (created into `system`, which the caller
// owns), the log files, the id registry, the settings (the settings file of the options or
// "settings.txt"), the directory settings, the version and mod lines and the localisation tables. False
// when start-up must end with exit code 1: the log files or a localisation table cannot be opened,
// there is no localisation table at all, or the graphics probe could make no device (each shown in a message
// box and, where the log exists, logged).
bool StartProgram(const SStartupOptions& options, const std::string& modName,
                  std::unique_ptr<CWinSystem>& system);

// The application's loading sequence (Init) and the registration of the command prototypes. Exceptions of
// the loading pass on.
void LoadApplication(CApplication& application);

// Runs a program's body over the platform services and the application its main owns, then ends in
// order: the application, the world, the window layer, the log files, the directory settings, the
// defines and last the services. An exception that leaves the body is logged and shown in a message box
// and gives exit code 1. Returns the body's exit code.
int RunAndShutDown(std::unique_ptr<CWinSystem>& system, std::unique_ptr<CApplication>& application,
                   const std::function<int()>& body);
// The orderly end alone, as RunAndShutDown ends: the application, the world, the window layer, the log
// files, the directory settings, the defines and last the services.
void ShutDownProgram(std::unique_ptr<CWinSystem>& system, std::unique_ptr<CApplication>& application);
