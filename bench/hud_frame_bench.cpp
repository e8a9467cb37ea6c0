// The in-game panels' own work: the fog of war over the 3,000 provinces of the large generated map (a
// tenth of them the player's, a tenth his friends', 200 armies of his and his allies': the aim is under
// 2 ms a pass), and the minimap's outline rebuilt for a camera that moves every frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchlargemap.h"
#include "source/ingame/fogofwar.h"
#include "source/ingame/minimap.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/mapgraphics/mapcameracontrol.h"

namespace {

using namespace benchmap;

// The large map, loaded once, its province table and the standings of its owners.
struct SFogWorld {
    SFogWorld() {
        LargeMap();
        m_map.reset(CMap::GetInstance(nullptr));
        m_table.assign(static_cast<size_t>(kProvinces), nullptr);
        for (CProvince* province : m_map->GetProvinces()) {
            if (province && province->GetId() >= 0 && province->GetId() < kProvinces)
                m_table[static_cast<size_t>(province->GetId())] = province;
        }
        m_standings.assign(m_table.size(), EFogOwner::HIDDEN);
        for (size_t i = 1; i < m_standings.size(); ++i) {
            if (i % 10 == 3) m_standings[i] = EFogOwner::PLAYER;
            if (i % 10 == 7) m_standings[i] = EFogOwner::FRIEND;
        }
        for (int32_t army = 0; army < 200; ++army) m_armies.push_back(1 + (army * 37) % (kProvinces - 1));
    }
    std::unique_ptr<CMap> m_map;
    std::vector<CProvince*> m_table;
    std::vector<EFogOwner> m_standings;
    std::vector<int32_t> m_armies;
};

SFogWorld& World() {
    static SFogWorld world;
    return world;
}

void BM_FogOfWarPass(benchmark::State& state) {
    SFogWorld& world = World();
    const auto count = static_cast<int32_t>(world.m_table.size());
    int32_t changed = 0;
    int32_t round = 0;
    for (auto _ : state) {
        // Every other pass one army has moved on: some provinces change, most do not.
        world.m_armies[0] = 1 + (++round % 2) * 50;
        const CFogBits bits = ComputeFogOfWar(world.m_table.data(), count, world.m_standings, world.m_armies);
        changed += ApplyFogOfWar(world.m_table.data(), count, bits, true);
    }
    benchmark::DoNotOptimize(changed);
    state.counters["provinces"] = count;
}
BENCHMARK(BM_FogOfWarPass)->Unit(benchmark::kMicrosecond);

void BM_MinimapOutline(benchmark::State& state) {
    CMapCameraControl camera(nullptr, nullptr);
    CMinimap minimap(nullptr, nullptr, nullptr, nullptr, 0, 0, &camera, 4096.0f, 2048.0f, 96, 44);
    float x = 100.0f;
    for (auto _ : state) {
        CVector3 position = camera.GetPosition();
        position.x = (x += 1.0f);
        camera.SetPosition(position);
        minimap.Update(nullptr);
    }
    benchmark::DoNotOptimize(minimap.GetRedrawCount());
}
BENCHMARK(BM_MinimapOutline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
