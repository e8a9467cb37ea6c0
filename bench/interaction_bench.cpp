// Benchmarks of the interactions between characters over 10,000 generated characters, on one thread and
// without the game state: the possibility test with its honour cost (aim: at most 2 us a test), 1,000
// mixed interaction commands (aim: under 10 ms), and the daily walk of 2,000 waiting offers (aim: under
// 0.5 ms, read as the pass with the offers less the same pass without them).
//
// The world: 10,000 characters born in 1570, each with an opinion modifier towards his next neighbour by
// id (one of five strengths) so that the honour cost walks the opinion bands. The interaction is a
// stand-in kind with the money and honour costs of a row of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/charactermanager.h"
#include "source/characters/incomingaction.h"
#include "source/interactions/interactioncommand.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/world/worldcontext.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testinteraction.h"
#include "tests/support/testworld.h"

namespace {

constexpr int32_t kCharacters = 10000;
constexpr int32_t kCommands = 1000;
constexpr int32_t kWaitingOffers = 2000;
constexpr int32_t kOffersPerRecipient = 10;
constexpr int kKeyword = TOKEN_SEND_GIFT_INTERACTION;
constexpr int kRow = 13;
const char* const kStart = "1600.3.15";

const char* const kModifiers =
    "bench_hate = { opinion = -40 }\nbench_dislike = { opinion = -10 }\nbench_like = { opinion = 30 }\n"
    "bench_friend = { opinion = 60 }\nbench_love = { opinion = 90 }\n";
const char* const kModifierKeys[] = {"bench_hate", "bench_dislike", "bench_like", "bench_friend",
                                     "bench_love"};

// The log goes nowhere: the answers' message lines would otherwise be timed.
class CQuietSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

// The world of one benchmark: its databases, costs and characters, installed while it lives.
class CBenchWorld {
public:
    CBenchWorld() {
        InitIdRegistry(0, 0);
        SetLogSink(new CQuietSink());
        m_world = std::make_unique<CTestWorld>();
        m_world->SetDate(CDate(kStart));
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser(kModifiers));
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            m_row[kind] = NDefines::INTERACTION_COSTS[kRow][kind];
        NDefines::INTERACTION_COSTS[kRow][NDefines::COST_MONEY] = CFixedPoint(10);
        NDefines::INTERACTION_COSTS[kRow][NDefines::COST_HONOR_BASE] = CFixedPoint(1);
        NDefines::INTERACTION_COSTS[kRow][NDefines::COST_HONOR_EXTRA] = CFixedPoint(2);
        for (int32_t i = 0; i < kCharacters; ++i) {
            CCharacter* character = new CCharacter();
            character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(i + 1)));
            character->SetName("Bench" + std::to_string(i + 1));
            character->SetBirthDate(CDate("1570.1.1"));
            character->SetHonor(CFixedPoint(1000000));
            character->SetWealth(CFixedPoint(1000000));
            m_world->GetCharacterManager().AddLiving(character);
            m_characters.push_back(character);
        }
        for (int32_t i = 0; i < kCharacters; ++i)
            m_characters[i]->AddOpinionModifier(Next(i),
                                                kModifierKeys[BenchHash(static_cast<uint32_t>(i)) % 5]);
    }
    ~CBenchWorld() {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            NDefines::INTERACTION_COSTS[kRow][kind] = m_row[kind];
        m_characters.clear();
        m_world.reset();
        DestroyOpinionModifierDatabase();
        SetLogSink(nullptr);
    }
    CCharacter* At(int32_t i) const { return m_characters[static_cast<size_t>(i % kCharacters)]; }
    CCharacter* Next(int32_t i) const { return At(i + 1); }
    gametest::CTestInteraction* Offer(int32_t i) const {
        return new gametest::CTestInteraction(kKeyword, At(i), Next(i), kRow);
    }
    CDayContext Day() const {
        return CDayContext(CDate(kStart), true, 0, std::vector<int32_t>(DAILY_DRAW_COUNT, 7));
    }

private:
    std::unique_ptr<CTestWorld> m_world;
    std::vector<CCharacter*> m_characters;
    CFixedPoint m_row[NDefines::COST_KIND_COUNT];
};

double Seconds(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_IsPossibleWithHonorCost(benchmark::State& bench) {
    CBenchWorld world;
    std::vector<std::unique_ptr<gametest::CTestInteraction>> offers;
    for (int32_t i = 0; i < kCharacters; ++i) offers.emplace_back(world.Offer(i));
    int64_t tests = 0;
    int64_t possible = 0;
    double seconds = 0;
    for (auto _ : bench) {
        const auto begin = std::chrono::steady_clock::now();
        for (const auto& offer : offers) possible += offer->IsPossible(false) ? 1 : 0;
        seconds += Seconds(begin);
        tests += kCharacters;
    }
    if (tests > 0) bench.counters["ns_per_test"] = seconds * 1e9 / static_cast<double>(tests);
    bench.counters["possible_share"] = static_cast<double>(possible) / static_cast<double>(tests ? tests : 1);
}
BENCHMARK(BM_IsPossibleWithHonorCost)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 rounds of five commands between a pair: accepted at once, an offer and its acceptance, an offer
// and its refusal; the queues are empty again after each round.
void BM_MixedCommands(benchmark::State& bench) {
    CBenchWorld world;
    double seconds = 0;
    int64_t batches = 0;
    int32_t first = 0;
    for (auto _ : bench) {
        const auto begin = std::chrono::steady_clock::now();
        for (int32_t round = 0; round < kCommands / 5; ++round) {
            const int32_t i = first + round * 7;
            gametest::CTestInteraction* at_once = world.Offer(i);
            at_once->m_autoAccept = true;
            CInteractionCommand(at_once).Execute();
            for (int32_t answer :
                 {CCharacterInteraction::ANSWER_ACCEPTED, CCharacterInteraction::ANSWER_DECLINED}) {
                CInteractionCommand(world.Offer(i)).Execute();
                CCharacter* recipient = world.Next(i);
                CCharacterInteraction* reply =
                    recipient->GetIncomingActions().back()->GetInteraction()->Clone();
                reply->SetAnswer(answer);
                CInteractionCommand(reply).Execute();
            }
        }
        seconds += Seconds(begin);
        ++batches;
        first += kCommands;
    }
    if (batches > 0) bench.counters["ms_per_1000_commands"] = seconds * 1e3 / static_cast<double>(batches);
}
BENCHMARK(BM_MixedCommands)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pass 2 over the recipients of 2,000 waiting offers (ten each, decided and not yet due), and the same
// pass over the same characters without offers.
void DailyPass(benchmark::State& bench, bool withOffers) {
    CBenchWorld world;
    const int32_t recipients = kWaitingOffers / kOffersPerRecipient;
    std::vector<CCharacter*> walked;
    for (int32_t r = 0; r < recipients; ++r) {
        CCharacter* recipient = world.At(r * 20);
        walked.push_back(recipient);
        if (!withOffers) continue;
        for (int32_t k = 1; k <= kOffersPerRecipient; ++k) {
            auto* offer = new gametest::CTestInteraction(kKeyword, world.At(r * 20 + k), recipient, kRow);
            recipient->AddIncomingAction(offer);
        }
    }
    const CDayContext day = world.Day();
    // The first visit decides every offer; the timed passes find them waiting.
    for (CCharacter* recipient : walked) recipient->ProcessIncomingActions(day);
    double seconds = 0;
    int64_t passes = 0;
    for (auto _ : bench) {
        const auto begin = std::chrono::steady_clock::now();
        for (CCharacter* recipient : walked) recipient->ProcessIncomingActions(day);
        seconds += Seconds(begin);
        ++passes;
    }
    size_t waiting = 0;
    for (CCharacter* recipient : walked) waiting += recipient->GetIncomingActions().size();
    bench.counters["waiting_offers"] = static_cast<double>(waiting);
    if (passes > 0) bench.counters["ms_per_pass"] = seconds * 1e3 / static_cast<double>(passes);
}

void BM_DailyPassOverWaitingOffers(benchmark::State& bench) { DailyPass(bench, true); }
void BM_DailyPassWithoutOffers(benchmark::State& bench) { DailyPass(bench, false); }
BENCHMARK(BM_DailyPassOverWaitingOffers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DailyPassWithoutOffers)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
