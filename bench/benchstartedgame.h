// The started world that the benchmarks of one process share (made once for a name and a count of
// characters, its new game begun as the headless runner begins it), and the main that ends it before the
// benchmark library shuts down.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/benchgeneratedworld.h"
#include "brennagardlib/network/networkendpoints.h"
#include "source/application/gamerunner.h"
#include "source/application/runoptions.h"
#include "source/interactions/characterai.h"

namespace benchworld {

// The process's one world (the game state is global): its name, its count, and why its game did not
// start (empty when it did or when none was begun).
struct SSharedWorld {
    std::unique_ptr<CStartedWorld> world;
    std::string name;
    int32_t characters = -1;
    bool begun = false;
    std::string save;
    std::string error;
};

inline SSharedWorld& SharedWorld() {
    static SSharedWorld shared;
    return shared;
}

// The world of the name and count, made anew unless it is the one made last. With `begin` its game is
// begun by the runner, as `kalrun days=0 save=<save>` begins (and with a name saves) it after kalrun's own
// start-up (the session's endpoints and the AI that takes every seat), with the daily update on one
// thread.
inline SSharedWorld& UseSharedWorld(const std::string& name, int32_t characters, bool begin,
                                    const std::string& save = std::string()) {
    SSharedWorld& shared = SharedWorld();
    if (shared.world && shared.name == name && shared.characters == characters && shared.begun == begin &&
        shared.save == save)
        return shared;
    shared.world.reset();
    shared.name = name;
    shared.characters = characters;
    shared.begun = begin;
    shared.save = save;
    shared.error.clear();
    if (begin) {
        RegisterNetworkEndpoints();
        InstallCharacterAIHooks();
        CGameState::SetParallelThreadCount(1);
    }
    shared.world = std::make_unique<CStartedWorld>(name, characters);
    if (begin) {
        SRunOptions options;
        options.days = 0;
        options.save = save;
        std::string error;
        CGameRunner runner(shared.world->GetApplication(), options);
        if (!runner.Run(error))
            shared.error = std::string("the generated game did not start") +
                           (save.empty() ? "" : " and save") + ": " + error;
    }
    return shared;
}

// The world with its game begun, or null with the benchmark skipped when the game did not start.
inline CStartedWorld* UseStartedGame(benchmark::State& state, const std::string& name, int32_t characters) {
    SSharedWorld& shared = UseSharedWorld(name, characters, true);
    if (!shared.error.empty()) {
        state.SkipWithError(shared.error.c_str());
        return nullptr;
    }
    return shared.world.get();
}

// The main of the benchmarks that use the shared world: it ends after the last benchmark ran and before
// the library shuts down.
inline int RunSharedWorldBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    SharedWorld().world.reset();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchworld
