// Test support: the text keys of every localisation file of the sample world (data/localisation), for
// the tests that check every text a keyword's lines use is one of ours.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace gametest {

inline std::set<std::string> SampleTextKeys() {
    std::set<std::string> keys;
    const std::filesystem::path folder =
        std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "data" / "localisation";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) keys.insert(line.substr(0, line.find(';')));
    }
    return keys;
}

}  // namespace gametest
