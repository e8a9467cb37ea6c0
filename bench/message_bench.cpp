// Benchmark of the message pipeline: 10,000 posts on one thread over 10,000 generated characters, with
// the widest interest (dynasty, vassals and independent rulers all at 2), each delivered message written
// to the game log, copied into the message log and sorted by the pop-up window (the aim is under 50 ms
// for the 10,000). No screen: the log and the pop-up are their models. Reports milliseconds per 10,000
// posts and the share delivered.
//
// The world: 1,000 houses of five generations (each man with a wife): 10,000 characters. The player heads
// house 0; every other subject goes through the whole interest test.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchhouses.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/ingame/messagelog.h"
#include "source/ingame/messagewindow.h"
#include "source/titles/dynasty.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testworldservices.h"

namespace {

constexpr int32_t kHouses = 1000;
constexpr int32_t kGenerations = 5;
constexpr int32_t kPosts = 10000;

const char* const kRows = "BENCH_MESSAGE_LOG;$NAME$ reports from $PROV$ to $OTHER$.;x\n";

// The world: the houses of the generated characters.
struct SWorld : benchworld::SHouses {
    SWorld() {
        Build(kHouses, kGenerations, [](int32_t, int32_t, CCharacter*) {});
    }
};

// The screen's side: the log copy into the message log, the message into the pop-up.
class CBenchReceiver : public CMessageReceiver {
public:
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        ++delivered;
        window.AddMessage(std::move(message));
    }
    void UpdateMessageLog(std::unique_ptr<CMessageValue> copy) override {
        log.Add(std::move(copy));
        log.Trim();
    }
    CMessageLog log;
    CMessageWindow window;
    int64_t delivered = 0;
};

void BM_PostTenThousandMessages(benchmark::State& state) {
    CTokenRegistry::EnsureBuilt();
    InitIdRegistry(0, 0);
    gametest::UseEnglishTexts(kRows);
    CTestWorldServices services;
    services.m_context.SetDate(CDate("1600.1.1"));
    std::unique_ptr<SWorld> world(new SWorld());
    CCharacter* player = world->characters[0].get();
    CTestLocalPlayer local(services, player);

    CMessageHandler* handler = CMessageHandler::GetInstance();
    CCharacter::InstallMessageSubjectTest();
    for (auto kind : {CMessageHandler::INTEREST_DYNASTY, CMessageHandler::INTEREST_VASSALS,
                      CMessageHandler::INTEREST_INDEPENDENT_RULERS})
        handler->SetInterestLevel(kind, 2);
    CMessageType* type = handler->AddMessageType("BENCH_MESSAGE");
    type->SetPriority(2);
    handler->EnablePosting();

    int64_t delivered = 0;
    for (auto _ : state) {
        CBenchReceiver receiver;
        receiver.window.SetFamilyTest([player](const CMessageValue& message) {
            const CCharacter* subject = GetCharacterById(message.GetFirstSubject());
            return subject && subject->IsPlayerFamily(player);
        });
        handler->SetReceiver(&receiver);
        for (int32_t i = 0; i < kPosts; ++i) {
            const uint32_t hash = BenchHash(static_cast<uint32_t>(i) + 11);
            const CCharacter* first = world->characters[hash % world->characters.size()].get();
            const CCharacter* second = world->characters[(hash >> 8) % world->characters.size()].get();
            CTextParameterList parameters;
            parameters.Append("NAME", first->GetName());
            parameters.Append("PROV", "Owari");
            parameters.Append("OTHER", second->GetName());
            handler->PostMessage(std::make_unique<CMessageValue>(type, parameters, first->GetId(), 1,
                                                                 second->GetId(), first->GetId()));
        }
        handler->SetReceiver(nullptr);
        delivered = receiver.delivered;
    }
    state.counters["posts"] = kPosts;
    state.counters["delivered"] = static_cast<double>(delivered);
    CMessageHandler::DestroyInstance();
    world.reset();
    gametest::DropEnglishTexts();
}
BENCHMARK(BM_PostTenThousandMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
