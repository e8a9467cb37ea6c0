// The program entry of kalgame: reads the command line, installs the
// platform services and the log files, and runs the start-up sequence.
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/logrouter.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/debugoutput.h"

namespace {

// The start-up options of the command line.
struct SStartupOptions {
    int threadCount = -1;
    std::string logPrefix;
    std::string logPostfix;
    std::string settingsFile;
    bool randomLog = false;
};

// True when the field begins with the key and holds something after it.
bool TakeOption(const std::string& field, const std::string& key, std::string& value) {
    if (field.size() <= key.size() || field.compare(0, key.size(), key) != 0) return false;
    value = field.substr(key.size());
    return true;
}

// Splits the command line at every "-"; the text before the first one is skipped,
// and a later field overrides an earlier one.
SStartupOptions ParseOptions(const std::string& commandLine) {
    SStartupOptions options;
    std::vector<std::string> fields = SplitString(commandLine, '-');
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

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        commandLine += ' ';
        commandLine += argv[i];
    }
    const SStartupOptions options = ParseOptions(commandLine);

    CSystem::SetInstance(new CWinSystem);
    try {
        InstallLogRouter(options.logPrefix, options.logPostfix);
    } catch (const CFileException& e) {
        platform::DebugOutput("File exception:\n" + e.GetDescription() + "\n");
        return 1;
    }
    Log("kalgame", __LINE__, LOGCAT_MEMORY) << "Not compiled with _DEBUG. Memory usage info will be limited."
                                           << std::endl;

    SetLogSink(nullptr);
    CSystem::ReleaseInstance();
    return 0;
}
