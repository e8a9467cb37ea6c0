// Test helper: a copy of the sample world without what a game run leaves in it.
#pragma once

#include <filesystem>

// Copies the repository's data/ folder into `destination`, leaving out the folders the game writes
// while it runs ("logs", "save games"), so that a game played in data/ does not change what tests see.
inline void CopySampleWorld(const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(BRENNAGARD_SOURCE_DIR) / "data";
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name == "logs" || name == "save games") continue;
        fs::copy(entry.path(), destination / name, fs::copy_options::recursive);
    }
}
