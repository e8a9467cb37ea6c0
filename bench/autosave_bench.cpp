// Benchmark of the in-game screen's saving and map pictures on the generated world of 10,000 history
// characters over the generated 4096 x 2048 map, started by the real application on one core with the
// headless back end:
// - the automatic save with its backup (the previous "autosave.kdv" copied to "oldautosave.kdv", then
//   the game written through a temporary file): aim under 300 ms;
// - the F12 map picture of the whole map (the owner colours, one template lookup per pixel) built and
//   written as a 24-bit BMP: aim under 0.5 s; and the same picture scaled to 1024 x 512.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchstartedgame.h"
#include "brennagardlib/core/bitmap.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/charactermanager.h"
#include "source/ingame/mappicture.h"
#include "source/ingame/savegamenames.h"
#include "source/map/map.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCharacters = 10000;

// The started world, made once.
benchworld::CStartedWorld* UseWorld(benchmark::State& state) {
    return benchworld::UseStartedGame(state, "autosave", kCharacters);
}

void BM_AutosaveWithBackup(benchmark::State& state) {
    benchworld::CStartedWorld* started = UseWorld(state);
    if (!started) return;
    CGameState& world = *GetGameState();
    const auto write = [&world](const std::string& path, std::string& error) {
        if (WriteSaveGameFile(world, path)) return true;
        error = "could not write " + path;
        return false;
    };
    // The first autosave of the game has no backup to make; the timed ones do.
    WriteAutosaveFiles(GetCurrentSaveFolder(), false, world.GetDate(), write);
    for (auto _ : state) {
        if (WriteAutosaveFiles(GetCurrentSaveFolder(), false, world.GetDate(), write).empty()) {
            state.SkipWithError("the autosave could not be written");
            break;
        }
    }
    const CCharacterManager& characters = world.GetCharacterManager();
    state.counters["characters"] =
        characters.GetLivingCount() + static_cast<double>(characters.GetDeadCharacters().size());
    state.counters["bytes"] =
        static_cast<double>(fs::file_size(started->GetFolder() / "save games" / "autosave.kdv"));
    state.counters["backup_bytes"] =
        static_cast<double>(fs::file_size(started->GetFolder() / "save games" / "oldautosave.kdv"));
}

void BM_MapPicture(benchmark::State& state) {
    if (!UseWorld(state)) return;
    const CMap* map = CMap::GetCurrent();
    if (!map || map->GetBitmapWidth() == 0) {
        state.SkipWithError("no map");
        return;
    }
    SMapPictureLimits limits;
    limits.scaled = state.range(0) > 0;
    limits.maxWidth = static_cast<int32_t>(state.range(0));
    limits.maxHeight = static_cast<int32_t>(state.range(0) / 2);
    fs::create_directories("Screenshots");
    int32_t width = 0;
    for (auto _ : state) {
        const CMapOwnerColours colours(*map, GetGameState()->GetPlayerCharacter(), false);
        std::unique_ptr<CBitmap> image = BuildMapPicture(colours, limits);
        std::string error;
        if (!image || !WriteBitmapFile(*image, "Screenshots\\kaldera_map_1.bmp", error)) {
            state.SkipWithError("the map picture could not be made");
            break;
        }
        width = image->GetWidth();
    }
    state.counters["map_width"] = map->GetBitmapWidth();
    state.counters["map_height"] = map->GetBitmapHeight();
    state.counters["picture_width"] = width;
}

BENCHMARK(BM_AutosaveWithBackup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapPicture)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
