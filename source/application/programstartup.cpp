// The start-up and shut-down steps shared by the game's programs.
#include "source/application/programstartup.h"

#include <exception>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/fatalexit.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/logrouter.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/application/gamestate.h"
#include "source/application/prototypes.h"
#include "source/application/qz_application.h"
#include "source/application/startup.h"
#include "source/characters/textscopecontext.h"
#include "source/interactions/characterai.h"
#include "source/interactions/interactionfactory.h"

namespace {

const char* const SOURCE = "main";

CTextContext GameTextContext() { return CGameSettings::GetInstance()->GetTextContext(); }

// Reads every localisation table into the text database. Returns false when start-up must end: a table
// that cannot be read (exit code 1) or no table at all (the working-directory message, exit code 1).
bool LoadLocalisation(CGameSettings* settings) {
    CMemoryMeter meter;
    meter.Start();
    const double start = CSystem::GetInstance()->GetTime();
    CByteBuffer tables;
    try {
        GatherLocalisationTables(tables);
    } catch (const CFileException& e) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "File exception: " << e.GetDescription() << std::endl;
        platform::MessageBox(nullptr, "File exception: " + e.GetDescription(), "Error!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (tables.GetSize() == 0) {
        platform::MessageBox(nullptr, "The working directory doesn't seem to be correct.", "Error",
                             platform::MB_OK);
        return false;
    }
    CreateTextDatabase(tables, settings->GetTextContext());
    SetTextContextSource(&GameTextContext);
    // Messages name their characters and titles in brackets.
    SetMessageTextExpander(&ExpandMessageText);
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "Loading text.csv took " << CSystem::GetInstance()->GetTime() - start << " seconds..."
        << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << "text.csv takes " << static_cast<int>(meter.GetKilobytes()) << "KB memory." << std::endl;
    return true;
}

}  // namespace

SCommandLine JoinCommandLine(int argc, char** argv) {
    SCommandLine line;
    line.full = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i) {
        line.arguments += ' ';
        line.arguments += argv[i];
        line.full += ' ';
        line.full += argv[i];
    }
    return line;
}

bool StartProgram(const SStartupOptions& options, const std::string& modName,
                  std::unique_ptr<CWinSystem>& system) {
    if (options.randomLog) EnableRandomLog();

    InitAndTerminateTaskScheduler(options.threadCount);
    // The scheduler of step 2 is released at once; the daily update's parallel passes keep the
    // thread count for the whole run.
    CGameState::SetParallelThreadCount(options.threadCount);
    CGameState::SetParallelPassMinimum(options.parallelMin);
    InstallCharacterAIHooks();
    RegisterNetworkEndpoints();

    system = std::make_unique<CWinSystem>();
    CSystem::SetInstance(system.get());
    SetProcessStartTime(system->GetTime());

    try {
        InstallLogRouter(options.logPrefix, options.logPostfix);
    } catch (const CFileException& e) {
        platform::MessageBox(nullptr, "File exception: " + e.GetDescription(), "Error!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << "Not compiled with _DEBUG. Memory usage info will be limited." << std::endl;
    InitIdRegistry(1, 0);

    CGameSettings* settings = CGameSettings::GetInstance();
    // Without any graphics device the program cannot run; the probe has told the player why.
    if (!settings->Load(options.settingsFile.empty() ? "settings.txt" : options.settingsFile)) return false;
    CreateDirectorySettings();

    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << GetVersionLine() << std::endl;
    if (!modName.empty()) {
        if (CDirectorySettings::GetInstance()->LoadMod(modName)) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "\tMod: " << modName << std::endl;
        } else {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << std::endl;
        }
    }

    return LoadLocalisation(settings);
}

void LoadApplication(CApplication& application) {
    application.Init();
    RegisterPrototypes();
    RegisterInteractionTypes();
}

namespace {

// Logs the description of an exception that ends the program and shows it in a message box.
int ReportFatalException(const std::string& description) {
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Exception: " << description << std::endl;
    platform::MessageBox(nullptr, description, "Error!", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 1;
}

}  // namespace

int RunAndShutDown(std::unique_ptr<CWinSystem>& system, std::unique_ptr<CApplication>& application,
                   const std::function<int()>& body) {
    int exitCode = 1;
    // An exception that leaves the start-up ends the program with its description instead of an abort.
    try {
        exitCode = body();
    } catch (const CFatalExit& e) {
        // The player was told already: the code alone.
        exitCode = e.GetCode();
    } catch (const CException& e) {
        exitCode = ReportFatalException(e.GetDescription());
    } catch (const std::exception& e) {
        exitCode = ReportFatalException(e.what());
    }
    ShutDownProgram(system, application);
    return exitCode;
}

void ShutDownProgram(std::unique_ptr<CWinSystem>& system, std::unique_ptr<CApplication>& application) {
    application.reset();
    CApplication::UnloadAll();
    platform::ShutdownWindowSystem();
    // The log router closes its files.
    SetLogSink(nullptr);
    CDirectorySettings::DestroyInstance();
    CDefines::DestroyInstance();
    system.reset();
}
