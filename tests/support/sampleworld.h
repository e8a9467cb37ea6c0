// Test helper: a copy of the sample world without what a game run leaves in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// Copies the repository's data/ folder into `destination`, leaving out the folders the game writes
// while it runs ("logs", "save games"), so that a game played in data/ does not change what tests see.
// The copy's settings turn the views' hints off: a hint's window, which stands beside the view it
// explains, would cover what a script clicks or a picture checks there. A test of the hints turns them
// on in its copy.
inline void CopySampleWorld(const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(BRENNAGARD_SOURCE_DIR) / "data";
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name == "logs" || name == "save games") continue;
        fs::copy(entry.path(), destination / name, fs::copy_options::recursive);
    }
    const fs::path settings = destination / "settings.txt";
    std::ifstream in(settings, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string::size_type at = text.find("\nhints=yes");
    if (at != std::string::npos) {
        text.replace(at, 10, "\nhints=no");
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    }
}

// A copy of data/map in a fresh folder under the temporary directory, which is the working directory
// while the object lives; the earlier working directory comes back and the folder goes at the end.
class CSampleMapFolder {
public:
    explicit CSampleMapFolder(const std::string& name) {
        namespace fs = std::filesystem;
        m_root = fs::temp_directory_path() / ("brennagard_sample_" + name);
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::copy(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "map", m_root / "map",
                 fs::copy_options::recursive);
        m_previous = fs::current_path();
        fs::current_path(m_root);
    }
    ~CSampleMapFolder() {
        std::filesystem::current_path(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    CSampleMapFolder(const CSampleMapFolder&) = delete;
    CSampleMapFolder& operator=(const CSampleMapFolder&) = delete;
    const std::filesystem::path& GetRoot() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};
