// A typical province event trigger (culture, owner, revolt risk, has_building, is_capital and a
// neighbour walk) asked of every province of the generated 3,000-province map, and any_realm_province
// with has_building (a building no province has, so that the whole realm is walked) asked of the clan
// leader whose realm holds the most counties, in the world started as a game starts (realms rebuilt);
// on one core.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/benchgeneratedworld.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/map/province.h"

namespace provincetrigger {

const char* const PROVINCE_TRIGGER =
    "culture_group = yamato_group owner = { is_alive = yes } revolt_risk = 0 is_capital = no\n"
    "not = { has_building = horse_ranch }\n"
    "any_neighbor_province = { has_owner = yes }\n";

const char* const REALM_TRIGGER = "any_realm_province = { has_building = gun_smithy }\n";

inline void ReadTrigger(const char* text, CAndTrigger& trigger) {
    CByteBuffer bytes(std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    trigger.Read(parser);
}

// The generated world as a started game has it: the history run to the start date, then the realms
// rebuilt (vassal lists and clans), which the realm walks read.
inline benchworld::CStartedWorld& World() {
    static benchworld::CStartedWorld world("province_trigger", 1000);
    static const bool started = [] {
        GetGameState()->SetGameStarted(true);
        GetGameState()->UpdateRealms();
        return true;
    }();
    (void)started;
    return world;
}

inline void BM_TypicalProvinceTriggerOver3000Provinces(benchmark::State& state) {
    World();
    CAndTrigger trigger;
    ReadTrigger(PROVINCE_TRIGGER, trigger);
    int64_t held = 0;
    for (auto _ : state) {
        held = 0;
        for (int32_t id = 1; id < benchmap::kProvinces; ++id) {
            CEventScope scope(10700);
            scope.SetProvince(id);
            held += trigger.Evaluate(scope) ? 1 : 0;
        }
        benchmark::DoNotOptimize(held);
    }
    state.counters["provinces"] = static_cast<double>(benchmap::kProvinces - 1);
    state.counters["held"] = static_cast<double>(held);
}
BENCHMARK(BM_TypicalProvinceTriggerOver3000Provinces)->Unit(benchmark::kMillisecond);

inline void BM_AnyRealmProvinceWithABuildingForTheTopLord(benchmark::State& state) {
    World();
    CAndTrigger trigger;
    ReadTrigger(REALM_TRIGGER, trigger);
    // The clan leader (where the realm walk starts) whose realm holds the most counties.
    std::map<CCharacter*, int32_t> counties;
    CCharacter* lord = nullptr;
    for (int32_t id = 1; id < benchmap::kProvinces; ++id) {
        CCharacter* owner = GetGameState()->GetProvince(id)->GetOwner();
        if (!owner->IsValid()) continue;
        CCharacter* top = owner->GetClanLeader();
        if (!top->IsValid()) continue;
        if (++counties[top] > (lord ? counties[lord] : 0)) lord = top;
    }
    if (!lord) return;
    bool held = false;
    for (auto _ : state) {
        CEventScope scope(10700);
        scope.SetCharacter(lord);
        held = trigger.Evaluate(scope);
        benchmark::DoNotOptimize(held);
    }
    state.counters["held"] = held ? 1 : 0;
    state.counters["counties"] = static_cast<double>(counties[lord]);
    state.counters["vassals"] = static_cast<double>(lord->GetDemesne().GetVassals().size());
}
BENCHMARK(BM_AnyRealmProvinceWithABuildingForTheTopLord)->Unit(benchmark::kMicrosecond);

}  // namespace provincetrigger
