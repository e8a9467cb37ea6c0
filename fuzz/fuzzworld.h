// The sample world for the fuzz targets whose input needs a whole world (event files, save blocks): a
// copy of data/ in a folder of the process, loaded once the way kalrun loads it (start-up, then the
// application's loading sequence), without a window. Save-block targets read their input spliced into a
// save at the place of its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/programstartup.h"
#include "source/application/qz_application.h"
#include "source/application/startup.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/province.h"

namespace fuzzworld {

// The line that stands for the input in a frame save (see Splice).
inline const char* const INPUT_MARK = "#FUZZ_INPUT\n";

// The whole file at the path (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the sample world into a fresh folder, makes it the working directory and loads it with one
// thread; the log goes nowhere from then on. Aborts when the world does not load. The folder is removed
// when the process ends normally.
inline void StartSampleWorld(const std::string& name) {
    namespace fs = std::filesystem;
    static fs::path folder = fs::temp_directory_path() / (name + "_" + UniqueSuffix());
    fs::create_directories(folder);
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(BRENNAGARD_SOURCE_DIR) / "data")) {
        const std::string file = entry.path().filename().string();
        if (file == "logs" || file == "save games") continue;
        fs::copy(entry.path(), folder / file, fs::copy_options::recursive);
    }
    fs::current_path(folder);
    std::atexit([] {
        std::error_code error;
        fs::remove_all(folder, error);
    });

    platform::InitWindowSystem(platform::EWindowBackend::Headless);
    static std::unique_ptr<CWinSystem> system;
    static std::unique_ptr<CApplication> application;
    SStartupOptions options;
    options.threadCount = 1;
    Check(StartProgram(options, "", system));
    application = std::make_unique<CApplication>(system.get(), CGameSettings::GetInstance());
    LoadApplication(*application);
    SetLogSink(nullptr);
}

// A save to read the input in: `frame` with its mark line replaced by the input's bytes.
class CSplice {
public:
    // The frame save in the repository (a path under the source folder); aborts without its mark.
    explicit CSplice(const std::string& frame) {
        const std::string text = ReadFile(std::filesystem::path(BRENNAGARD_SOURCE_DIR) / frame);
        const size_t mark = text.find(INPUT_MARK);
        Check(mark != std::string::npos);
        m_before = text.substr(0, mark);
        m_after = text.substr(mark + std::char_traits<char>::length(INPUT_MARK));
    }
    // The save text with the input in place of the mark.
    std::string operator()(const uint8_t* data, size_t size) const {
        std::string text;
        text.reserve(m_before.size() + size + m_after.size() + 1);
        text.append(m_before).append(reinterpret_cast<const char*>(data), size).append("\n").append(m_after);
        return text;
    }

private:
    std::string m_before;
    std::string m_after;
};

// Loads the text as the program loads a save game (from a file of the world's folder, into a fresh
// world that replaces the current one when the whole file was read); false when the load refused it.
inline bool LoadSave(const std::string& text) {
    {
        std::ofstream out("fuzz_save.kdv", std::ios::binary | std::ios::trunc);
        out << text;
    }
    return LoadSaveGameFile("fuzz_save.kdv");
}

// Writes the current world's save into the bytes, as the program writes a save game.
inline void WriteSave(CByteBuffer& bytes) {
    CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
    writer.WriteRoot(*GetGameState());
}

// LoadSave, then writes the world's save.
inline void LoadAndWriteSave(const std::string& text) {
    if (!LoadSave(text)) return;
    CByteBuffer bytes;
    WriteSave(bytes);
}

// The first living lord with courtiers and provinces; null when the world has none.
inline CCharacter* FindLord() {
    for (CCharacter* character : GetGameState()->GetCharacterManager().GetLivingCharacters()) {
        if (character->IsLiving() && !character->GetDemesne().GetCourtiers().IsEmpty() &&
            !character->GetDemesne().GetProvinces().empty())
            return character;
    }
    return nullptr;
}

// The number of walks over every character the text may name. Nested, such walks cost the world's size
// to the power of their depth: the script's own price, not a fault, so an input may name one.
inline int WorldWalksIn(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int walks = 0;
    for (const char* key : {"any_character", "random_character"}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++walks;
    }
    return walks;
}

}  // namespace fuzzworld

// The body of a save-block target: the sample world once, then each input read in the frame's place.
#define FUZZ_SAVE_BLOCK_TARGET(name)                                          \
    namespace {                                                               \
    const fuzzworld::CSplice* g_frame = nullptr;                              \
    }                                                                         \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                      \
        fuzzworld::StartSampleWorld(name);                                    \
        g_frame = new fuzzworld::CSplice("fuzz/frames/" name ".kdv");         \
        return 0;                                                             \
    }                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        fuzzworld::LoadAndWriteSave((*g_frame)(data, size));                  \
        return 0;                                                             \
    }
