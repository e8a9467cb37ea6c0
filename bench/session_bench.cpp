// Benchmark of the single-player command path: 10,000 commands posted to the local endpoint (each
// written in the binary form and read back), released by one update and executed by the session.
// The commands are chat messages carrying a standard chat line to a chat buffer. One thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "brennagardlib/core/id.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"

namespace {

constexpr int COMMANDS = 10000;

void BM_LocalEndpointRoundTrip(benchmark::State& state) {
    RegisterNetworkEndpoints();
    RegisterPrototype(new CChatMessage());
    SSessionParameters parameters;
    parameters.name = "BenchSession";
    parameters.mode = SESSION_MODE_SINGLE_PLAYER;
    CSession session(parameters);
    const CStandardChatMessage line("the rice harvest is in", "Hiro");
    for (auto _ : state) {
        state.PauseTiming();
        auto buffer = std::make_unique<CChatBuffer>(nullptr, CId(4702, 3));
        state.ResumeTiming();
        for (int i = 0; i < COMMANDS; ++i) session.PostCommand(new CChatMessage(line, buffer.get()));
        session.ExecuteCommands();
        if (buffer->GetLines().size() != static_cast<size_t>(COMMANDS)) state.SkipWithError("commands lost");
        state.PauseTiming();
        buffer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * COMMANDS);
}
BENCHMARK(BM_LocalEndpointRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
