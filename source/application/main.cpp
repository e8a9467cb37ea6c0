// The program entry of kalgame: reads the command line, installs the platform
// services and the log files, reads the settings, the mod and the localisation
// tables, loads the defines and sums the data files.
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/logrouter.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/debugoutput.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/application/startup.h"

namespace {

// Shows an error to the user; the message box of a window comes with the window layer.
void ShowError(const std::string& caption, const std::string& text) {
    platform::DebugOutput(caption + ": " + text + "\n");
}

CTextContext GameTextContext() { return CGameSettings::GetInstance()->GetTextContext(); }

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

    CSystem::SetInstance(new CWinSystem);
    try {
        InstallLogRouter(options.logPrefix, options.logPostfix);
    } catch (const CFileException& e) {
        ShowError("Error!", "File exception: " + e.GetDescription());
        return 1;
    }
    Log("kalgame", __LINE__, LOGCAT_MEMORY) << "Not compiled with _DEBUG. Memory usage info will be limited."
                                           << std::endl;

    CGameSettings* settings = CGameSettings::GetInstance();
    settings->Load(options.settingsFile.empty() ? "settings.txt" : options.settingsFile);
    CreateDirectorySettings();

    const std::string modName = GetModOption(fullCommandLine);
    Log("kalgame", __LINE__, LOGCAT_KERNEL_RELEASE) << GetVersionLine() << std::endl;
    if (!modName.empty()) {
        if (CDirectorySettings::GetInstance()->LoadMod(modName)) {
            Log("kalgame", __LINE__, LOGCAT_KERNEL_RELEASE) << "\tMod: " << modName << std::endl;
        } else {
            Log("kalgame", __LINE__, LOGCAT_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << std::endl;
        }
    }

    CMemoryMeter meter;
    meter.Start();
    const double textStart = CSystem::GetInstance()->GetTime();
    CByteBuffer tables;
    try {
        GatherLocalisationTables(tables);
    } catch (const CFileException& e) {
        Log("kalgame", __LINE__, LOGCAT_ERROR) << "File exception: " << e.GetDescription() << std::endl;
        ShowError("Error!", "File exception: " + e.GetDescription());
        return 1;
    }
    if (tables.GetSize() == 0) {
        ShowError("Error", "The working directory doesn't seem to be correct.");
        return 1;
    }
    CreateTextDatabase(tables, settings->GetTextContext());
    SetTextContextSource(&GameTextContext);
    Log("kalgame", __LINE__, LOGCAT_TIMING)
        << "Loading text.csv took " << CSystem::GetInstance()->GetTime() - textStart << " seconds..." << std::endl;
    Log("kalgame", __LINE__, LOGCAT_MEMORY)
        << "text.csv takes " << static_cast<int>(meter.GetKilobytes()) << "KB memory." << std::endl;

    // The defines: the Lua tables first, then the defines script file before every other data file.
    try {
        CDefines::ReadLua();
    } catch (const CFileException& e) {
        // A missing defines file leaves every default in place.
        Log("kalgame", __LINE__, LOGCAT_ERROR) << "File exception:\n" << e.GetDescription() << std::endl;
    }
    try {
        CDefines::GetInstance()->Read(
            CDirectorySettings::GetInstance()->GetFilePath(CDirectorySettings::DIR_COMMON, "\\defines.txt"));
    } catch (const CFileException& e) {
        Log("kalgame", __LINE__, LOGCAT_ERROR) << "File exception:\n" << e.GetDescription() << std::endl;
    }

    CChecksum checksum("Data");
    checksum.AddGameData();

    CTextDatabase::SetInstance(nullptr);
    CDefines::DestroyInstance();
    CDirectorySettings::DestroyInstance();
    SetLogSink(nullptr);
    CSystem::ReleaseInstance();
    return 0;
}
