// The history files of a folder of the game and the mod.
#include "source/history/historyfiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "brennagardlib/core/directorysettings.h"

// Lists the history files of one folder and builds two parallel path lists, one with the
// lower-cased keys and one with the names on the disc. The helpers below cut a name from its path
// and read its leading number.
std::vector<std::string> ListHistoryFiles(int mode, const std::string& gameDirectory,
                                          const std::string& modDirectory, const std::string& folder,
                                          bool descending, std::vector<std::string>* discPaths) {
    const std::vector<CDirectorySettings::SDataFile> files =
        CDirectorySettings::ListFilesByName(mode, gameDirectory + folder, modDirectory + folder, ".txt");
    std::vector<std::string> paths;
    std::vector<std::string> onDisc;
    for (const CDirectorySettings::SDataFile& file : files) {
        const std::string directory = (file.m_fromMod ? modDirectory : gameDirectory) + folder;
        paths.push_back(directory + file.m_key);
        onDisc.push_back(directory + HistoryFileName(file.m_path));
    }
    if (descending) {
        // Each group, the game's and the mod's, in descending order of names.
        const auto modStart =
            std::find_if(files.begin(), files.end(),
                         [](const CDirectorySettings::SDataFile& file) { return file.m_fromMod; });
        // The split falls at the first mod file: with three game files and two mod files, 0 to 2
        // and 3 to 4 are reversed separately. Without mod files the second range is empty.
        const auto split = paths.begin() + (modStart - files.begin());
        std::reverse(paths.begin(), split);
        std::reverse(split, paths.end());
        const auto discSplit = onDisc.begin() + (modStart - files.begin());
        std::reverse(onDisc.begin(), discSplit);
        std::reverse(discSplit, onDisc.end());
    }
    if (discPaths) *discPaths = std::move(onDisc);
    return paths;
}

std::string HistoryFileName(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    // A path that ends in a separator gives an empty name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int32_t HistoryFileNumber(const std::string& path) {
    const long value = std::strtol(HistoryFileName(path).c_str(), nullptr, 10);
    // Where long has 64 bits, 3000000000 is held at 2147483647 instead of wrapping to a negative
    // number.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
