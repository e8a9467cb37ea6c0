// Benchmark of loading a save game: the generated worlds of 10,000 and of 100,000 history characters over
// the generated 3,000-province map, started by the real application as kalrun starts a new game (the
// history run to the start date, the new game completed, realms and lines of succession) and saved. The
// measure is one load of that save into a fresh world that then replaces the current one
// (LoadSaveGameFile): reading every block, linking and validating. The aim on one core is under 150 ms
// for 10,000 characters, and for 100,000 under ten times that (a load linear in the size of the save).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchstartedgame.h"
#include "brennagardlib/platform/filesystem.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/charactermanager.h"

namespace {

namespace fs = std::filesystem;

// The save of the started world of `characters` history characters, made once for each count.
struct SGeneratedSave {
    int32_t m_characters = 0;
    std::string m_path;
    uintmax_t m_bytes = 0;
    std::string m_error;
};

SGeneratedSave g_save;

SGeneratedSave& UseSave(int32_t characters) {
    SGeneratedSave& save = g_save;
    if (save.m_characters == characters && benchworld::SharedWorld().world) return save;
    save = SGeneratedSave();
    save.m_characters = characters;
    // The new game started and saved on its first day, as `kalrun days=0 save=generated` does.
    const benchworld::SSharedWorld& shared =
        benchworld::UseSharedWorld("load_" + std::to_string(characters), characters, true, "generated");
    if (!shared.error.empty()) {
        save.m_error = shared.error;
        return save;
    }
    save.m_path = GetSaveGamePath("generated");
    save.m_bytes = fs::file_size(shared.world->GetFolder() / "save games" / "generated.kdv");
    // The save read back writes the same file: a load that dropped or changed a record would be timed on
    // a lighter world.
    const std::string again = GetSaveGamePath("again");
    if (!LoadSaveGameFile(save.m_path)) {
        save.m_error = "the generated save could not be loaded";
    } else {
        GetGameState()->SetLocalPlayerCharacter(GetGameState()->GetSavedPlayer());
        if (!WriteSaveGameFile(*GetGameState(), again)) {
            save.m_error = "the loaded save could not be written";
        } else {
            // Read as the program names its saves (mapped to the disc), and refused when unreadable, so
            // that two files that cannot be read never compare as the same.
            std::vector<uint8_t> written;
            std::vector<uint8_t> read;
            if (platform::ReadWholeFile(again, UINT64_MAX, written) != platform::EReadResult::Read ||
                platform::ReadWholeFile(save.m_path, UINT64_MAX, read) != platform::EReadResult::Read) {
                save.m_error = "the saves could not be read back";
            } else if (written != read) {
                save.m_error = "the loaded save writes a different file";
            }
        }
    }
    return save;
}

void BM_LoadSave(benchmark::State& state) {
    SGeneratedSave& save = UseSave(static_cast<int32_t>(state.range(0)));
    if (!save.m_error.empty()) {
        state.SkipWithError(save.m_error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!LoadSaveGameFile(save.m_path)) {
            state.SkipWithError("the save could not be loaded");
            break;
        }
    }
    const CCharacterManager& characters = GetGameState()->GetCharacterManager();
    state.counters["characters"] =
        characters.GetLivingCount() + static_cast<double>(characters.GetDeadCharacters().size());
    state.counters["provinces"] = GetGameState()->GetProvinceCount();
    state.counters["bytes"] = static_cast<double>(save.m_bytes);
}

BENCHMARK(BM_LoadSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
