// Start-up steps before the application object.
#include "source/application/startup.h"

#include <vector>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/system.h"

namespace {

// Turns command-line text into plain option values, joins the localisation tables into one buffer
// and prepares the task scheduler. The option parsers leave a default in place when an option is
// absent. The directory mode decides whether the tables come from the game, the mod or both. The
// only state kept between calls is this start time, which reads 0.0 until SetProcessStartTime has
// run, so that call must precede any duration taken from it.
double g_processStartTime = 0.0;

// True when the field begins with the key and holds something after it.
bool TakeOption(const std::string& field, const std::string& key, std::string& value) {
    // A key with nothing behind it, such as "threads=", does not count, so the option keeps its
    // earlier value.
    if (field.size() <= key.size() || field.compare(0, key.size(), key) != 0) return false;
    value = field.substr(key.size());
    return true;
}

void AppendFile(CByteBuffer& buffer, const std::string& path) {
    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    CByteBuffer content;
    file.ReadAll(content);
    buffer.AppendBuffer(content);
    // The size test keeps the index from falling below 0 while the buffer is still empty.
    if (buffer.GetSize() > 0 && buffer.GetData()[buffer.GetSize() - 1] != '\n') {
        const char lineFeed = '\n';
        buffer.Append(&lineFeed, 1);
    }
}

}  // namespace

SStartupOptions ParseStartupOptions(const std::string& commandLine) {
    SStartupOptions options;
    const std::vector<std::string> fields = SplitString(commandLine, '-');
    // "x -threads=4 -randomlog" splits into "x ", "threads=4 " and "randomlog"; the loop skips the
    // first, and unknown fields are ignored.
    for (size_t i = 1; i < fields.size(); ++i) {
        const std::string field = TrimWhitespace(fields[i]);
        std::string value;
        if (TakeOption(field, "threads=", value)) {
            options.threadCount = StringToInt(value);
        } else if (TakeOption(field, "logpostfix=", value)) {
            options.logPostfix = value;
        } else if (TakeOption(field, "logprefix=", value)) {
            options.logPrefix = value;
        } else if (TakeOption(field, "settings=", value)) {
            options.settingsFile = value;
        } else if (field == "randomlog") {
            options.randomLog = true;
        }
    }
    return options;
}

std::string GetModOption(const std::string& fullCommandLine) {
    const size_t at = fullCommandLine.find("-mod ");
    if (at == std::string::npos) return std::string();
    // Skipping 4 characters passes "-mod" and leaves the space to the trim; later options become
    // part of the name.
    return TrimWhitespace(fullCommandLine.substr(at + 4));
}

void GatherLocalisationTables(CByteBuffer& buffer) {
    CSystem* system = CSystem::GetInstance();
    CDirectorySettings* directories = CDirectorySettings::GetInstance();
    const int index = CDirectorySettings::DIR_LOCALISATION;
    // Without directory settings the mode is MODE_GAME, which keeps the mod branch below from
    // using the null pointer.
    const int mode = directories ? directories->GetMode(index) : CDirectorySettings::MODE_GAME;
    const std::string gameDirectory = directories ? directories->GetDirectoryName(index) : "localisation";

    CStringList modFiles;
    std::string modDirectory;
    if (mode != CDirectorySettings::MODE_GAME) {
        modDirectory = directories->GetModDirectoryName(index);
        modFiles = system->ListFiles(modDirectory, ".csv", false);
    }
    CStringList gameFiles;
    if (mode != CDirectorySettings::MODE_REPLACE) {
        // The mod's names serve as the exception list, so they must be gathered before this call.
        gameFiles = system->ListFilesExcept(gameDirectory, modFiles, ".csv");
    }
    for (const std::string& name : gameFiles) AppendFile(buffer, gameDirectory + "\\" + name);
    for (const std::string& name : modFiles) AppendFile(buffer, modDirectory + "\\" + name);
}

// The stamp is the time this source file was compiled, so a build that leaves it untouched keeps
// the old one.
std::string GetVersionLine() { return std::string("Kaldera Version ") + __DATE__ + " : " + __TIME__; }

void InitAndTerminateTaskScheduler(int threadCount) {
    // The scheduler is set up with the count and released again before the next start-up step; what
    // remains is the scheduler's automatic thread count.
    const size_t threads = threadCount > 0 ? static_cast<size_t>(threadCount)
                                           : static_cast<size_t>(tbb::this_task_arena::max_concurrency());
    tbb::global_control control(tbb::global_control::max_allowed_parallelism, threads);
}

double GetProcessStartTime() { return g_processStartTime; }

void SetProcessStartTime(double seconds) { g_processStartTime = seconds; }
