// A typical event trigger (state, value, trait and attribute leaves, a scope key and a two-leaf
// any_courtier) asked of every character of a generated world of 10,000 characters, on one core.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchgeneratedworld.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"

namespace typicaltrigger {

const char* const TRIGGER =
    "is_alive = yes is_female = no age = 16 wealth = 0 trait = brave martial = 2\n"
    "father = { is_alive = yes }\n"
    "any_courtier = { is_female = yes age = 16 }\n";

inline void BM_TypicalTriggerFor10000Characters(benchmark::State& state) {
    static benchworld::CStartedWorld world("typical_trigger", 10000);
    CByteBuffer bytes(std::vector<uint8_t>(TRIGGER, TRIGGER + std::char_traits<char>::length(TRIGGER)));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    CAndTrigger trigger;
    trigger.Read(parser);
    // Every generated character (living, dead and not yet born), so that the trigger is asked 10,000 times.
    const CCharacterManager& manager = GetGameState()->GetCharacterManager();
    std::vector<CCharacter*> characters = manager.GetLivingCharacters();
    characters.insert(characters.end(), manager.GetDeadCharacters().begin(),
                      manager.GetDeadCharacters().end());
    characters.insert(characters.end(), manager.GetNotYetBornCharacters().begin(),
                      manager.GetNotYetBornCharacters().end());
    int64_t held = 0;
    for (auto _ : state) {
        held = 0;
        for (CCharacter* character : characters) {
            CEventScope scope(10700);
            scope.SetCharacter(character);
            held += trigger.Evaluate(scope) ? 1 : 0;
        }
        benchmark::DoNotOptimize(held);
    }
    state.counters["characters"] = static_cast<double>(characters.size());
    state.counters["held"] = static_cast<double>(held);
}
BENCHMARK(BM_TypicalTriggerFor10000Characters)->Unit(benchmark::kMillisecond);

}  // namespace typicaltrigger
