// The history files of a folder of the game and the mod.
#include "source/history/historyfiles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "brennagardlib/platform/filesystem.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The lower-cased names of the ".txt" files of the directory (any letter case of the extension), sorted.
std::vector<std::string> ListNames(const std::string& directory, bool descending) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        if (entry.m_isDirectory) continue;
        std::string name = Lower(entry.m_name);
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    // Two names differing only in case are one file here (as on a disc that ignores case).
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (descending) std::reverse(names.begin(), names.end());
    return names;
}

// The directory text without its trailing separator (platform::ReadDirectory takes none).
std::string WithoutTrailingSeparator(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

}  // namespace

std::vector<std::string> ListHistoryFiles(int mode, const std::string& gameDirectory,
                                          const std::string& modDirectory, const std::string& folder,
                                          bool descending) {
    std::vector<std::string> modNames;
    if (mode != 0) modNames = ListNames(WithoutTrailingSeparator(modDirectory + folder), descending);
    std::vector<std::string> paths;
    if (mode != 1) {
        for (const std::string& name :
             ListNames(WithoutTrailingSeparator(gameDirectory + folder), descending)) {
            // A mod file takes the place of the game's file of the same name.
            if (std::find(modNames.begin(), modNames.end(), name) != modNames.end()) continue;
            paths.push_back(gameDirectory + folder + name);
        }
    }
    for (const std::string& name : modNames) paths.push_back(modDirectory + folder + name);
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
