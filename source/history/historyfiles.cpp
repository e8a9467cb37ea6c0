// The history files of a folder of the game and the mod.
#include "source/history/historyfiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "brennagardlib/core/directorysettings.h"

std::vector<std::string> ListHistoryFiles(int mode, const std::string& gameDirectory,
                                          const std::string& modDirectory, const std::string& folder,
                                          bool descending) {
    const std::vector<CDirectorySettings::SDataFile> files =
        CDirectorySettings::ListFilesByName(mode, gameDirectory + folder, modDirectory + folder, ".txt");
    std::vector<std::string> paths;
    for (const CDirectorySettings::SDataFile& file : files)
        paths.push_back((file.m_fromMod ? modDirectory : gameDirectory) + folder + file.m_key);
    if (descending) {
        // Each group, the game's and the mod's, in descending order of names.
        const auto modStart =
            std::find_if(files.begin(), files.end(),
                         [](const CDirectorySettings::SDataFile& file) { return file.m_fromMod; });
        const auto split = paths.begin() + (modStart - files.begin());
        std::reverse(paths.begin(), split);
        std::reverse(split, paths.end());
    }
    return paths;
}

std::string HistoryFileName(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int32_t HistoryFileNumber(const std::string& path) {
    const long value = std::strtol(HistoryFileName(path).c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
