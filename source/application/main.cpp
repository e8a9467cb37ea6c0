// The program entry of kalgame: reads the command line, installs the platform services and the log
// files, reads the settings, the mod and the localisation tables, creates the application with its main
// window, refuses hardware that cannot run the game, loads the game and runs the main loop.
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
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
#include "source/application/gamestate.h"
#include "source/application/prototypes.h"
#include "source/application/qz_application.h"
#include "source/application/startup.h"
#include "source/interactions/characterai.h"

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
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "Loading text.csv took " << CSystem::GetInstance()->GetTime() - start << " seconds..."
        << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << "text.csv takes " << static_cast<int>(meter.GetKilobytes()) << "KB memory." << std::endl;
    return true;
}

// The hardware checks after the main window exists: too little video memory only warns; a pixel shader
// below 2.0 refuses to start (false).
bool CheckGraphicsHardware(CApplication& application) {
    const CGraphicsSettings& graphics = application.GetGraphicsSettings();
    if (graphics.GetVideoMemory() < MIN_VIDEO_MEMORY_MB) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have "
                                                     << graphics.GetVideoMemory() << "." << std::endl;
        platform::MessageBox(
            application.GetWindow(),
            "128MB of video memory is required to run this game!\n However the game will start "
            "but this may cause instability and reduced graphics preformance.",
            "Warning", platform::MB_OK);
    }
    if (graphics.GetPixelShaderVersion() < MIN_PIXEL_SHADER_VERSION) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
            << "ERROR, this game require PixelShader 2.0 or higher to run." << std::endl;
        platform::MessageBox(application.GetWindow(), "This game require PixelShader 2.0 or higher to run.",
                             "Error", platform::MB_OK);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    std::string fullCommandLine = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i) {
        commandLine += ' ';
        commandLine += argv[i];
        fullCommandLine += ' ';
        fullCommandLine += argv[i];
    }
    const SStartupOptions options = ParseStartupOptions(commandLine);
    if (options.randomLog) EnableRandomLog();

    InitAndTerminateTaskScheduler(options.threadCount);
    // The scheduler of step 2 is released at once; the daily update's parallel passes keep the
    // thread count for the whole run.
    CGameState::SetParallelThreadCount(options.threadCount);
    InstallCharacterAIHooks();
    RegisterNetworkEndpoints();

    CWinSystem* system = new CWinSystem;
    CSystem::SetInstance(system);
    SetProcessStartTime(system->GetTime());

    try {
        InstallLogRouter(options.logPrefix, options.logPostfix);
    } catch (const CFileException& e) {
        platform::MessageBox(nullptr, "File exception: " + e.GetDescription(), "Error!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 1;
    }
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << "Not compiled with _DEBUG. Memory usage info will be limited." << std::endl;
    InitIdRegistry(1, 0);

    CGameSettings* settings = CGameSettings::GetInstance();
    settings->Load(options.settingsFile.empty() ? "settings.txt" : options.settingsFile);
    CreateDirectorySettings();

    const std::string modName = GetModOption(fullCommandLine);
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << GetVersionLine() << std::endl;
    if (!modName.empty()) {
        if (CDirectorySettings::GetInstance()->LoadMod(modName)) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "\tMod: " << modName << std::endl;
        } else {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << std::endl;
        }
    }

    if (!LoadLocalisation(settings)) return 1;

    platform::InitWindowSystem(platform::EWindowBackend::Sdl);

    // An exception that leaves the loading ends the program with its description instead of an abort.
    try {
        CApplication* application = new CApplication(system, settings);
        if (!CheckGraphicsHardware(*application)) return 1;
        application->Init();
        RegisterPrototypes();
        application->Run();
    } catch (const CException& e) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Exception: " << e.GetDescription() << std::endl;
        platform::MessageBox(nullptr, e.GetDescription(), "Error!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 1;
    }
}
