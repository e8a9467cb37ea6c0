// Benchmark of the networked command path on loopback: 10,000 commands a round posted by the host and
// executed by it and by 8 clients (each on its own 127.0.0.x); the round trip of one command posted by
// a client until the host's copy of it runs there, beside the single-player endpoint's; and a join whose
// game state carries the 10,000-character save of save_bench as a recorded loadgame (run save_bench
// first: it leaves the save in the temporary folder), timed until the joining machine holds the state.
// The endpoints' waits are shortened (service time-outs of 0 ms) so that the figures are the path's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/netserver.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "source/application/gamesetupcommands.h"

namespace {

using Clock = std::chrono::steady_clock;

// Commands in one round of BM_HostToEightClients. With CLIENTS at 8 the host and the clients
// together execute 90,000 commands a round.
constexpr int COMMANDS = 10000;
constexpr int CLIENTS = 8;
constexpr int ROUND_TRIPS = 2000;

// Commands executed, by the name of the session that ran them.
std::map<std::string, int64_t>& Executed() {
    // The counts grow for the whole process and are not reset, so the benchmarks compare
    // differences. Indexing a name not seen before enters it with zero, which lets a session be
    // read before its first command.
    static std::map<std::string, int64_t> executed;
    return executed;
}

// A small ordered command with one number.
class CBenchCommand : public CCommand {
public:
    CBenchCommand() : CCommand(TOKEN_INCREASE_GAME_SPEED) {}
    void WriteFields(CWriter& writer) const override {
        CCommand::WriteFields(writer);
        writer.WriteInt(TOKEN_VALUE, m_value);
    }
    // Only the value field is taken here. Every other key goes to the base class, mirroring
    // WriteFields, which writes the base fields first.
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_VALUE) {
            parser.ReadInt(m_value);
            return;
        }
        CCommand::ReadField(parser, keyId);
    }
    // The benchmarks have no other sign that a command ran: their loops poll this count until it
    // moves.
    void Execute() override { ++Executed()[m_name]; }
    int32_t GetType() const override { return TOKEN_INCREASE_GAME_SPEED; }
    bool IsRecorded() const override { return false; }
    CCommand* Clone(const std::string&) const override { return new CBenchCommand(*this); }
    bool IsValidHere() const override { return true; }
    int32_t m_value = 0;
};

// The command loops call the host and its clients in turn on one thread, so a wait inside one
// endpoint would hold up all the others.
SNetLimits Polling() {
    SNetLimits limits;
    limits.serverServiceMs = 0;
    limits.clientServiceMs = 0;
    limits.connectSleepMs = 0;
    limits.joinSleepMs = 0;
    limits.joinSeconds = 10.0;
    return limits;
}

// Each benchmark calls this before it makes a session, and the library may run a benchmark
// function several times, so the flag keeps the registrations to one a process.
void Quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    // Discards log messages, so that writing them adds nothing to the timings.
    struct SNoSink : CLogSink {
        void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
    };
    SetLogSink(new SNoSink());
    RegisterNetworkEndpoints();
    RegisterPrototype(new CBenchCommand());
    RegisterPrototype(new CLoadGameCommand());
}

std::unique_ptr<CSession> Host(int32_t port) {
    // The variable belongs to the whole process, and Host and Client each overwrite it just before
    // making their session.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
    SSessionParameters parameters;
    parameters.name = "Host";
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_SERVER;
    parameters.port = port;
    parameters.peerLimit = 32;
    auto host = std::make_unique<CSession>(parameters);
    dynamic_cast<CNetServer*>(host->GetEndpoint())->SetLimits(Polling());
    return host;
}

std::unique_ptr<CSession> Client(const std::string& name, int32_t own, int32_t port) {
    const std::string address = "127.0.0." + std::to_string(own);
    setenv("BRENNAGARD_NET_BIND", address.c_str(), 1);
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "127.0.0.2";
    parameters.mode = SESSION_MODE_CLIENT;
    parameters.port = port;
    auto client = std::make_unique<CSession>(parameters);
    dynamic_cast<CNetClient*>(client->GetEndpoint())->SetLimits(Polling());
    return client;
}

// Connects the client while another thread runs the host's frames; the client's state afterwards.
int32_t Join(CSession& host, CSession& client) {
    std::atomic<bool> done{false};
    // Connect occupies the calling thread, so the host needs a second one to answer the join.
    std::thread pump([&] {
        while (!done) host.ExecuteCommands();
    });
    client.Connect(0);
    // The flag is set once Connect has returned, and the thread is joined before the host goes
    // back to the caller, so two threads do not run its frames at once.
    done = true;
    pump.join();
    return client.GetState();
}

// Sorts its own copy, leaving the caller's order alone. For 2,000 values, 0.5 picks index 1000 and
// 0.99 index 1980; a fraction of 1 would give 2000 and is held to 1999. There must be at least one
// value.
double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

void BM_HostToEightClients(benchmark::State& state) {
    Quiet();
    auto host = Host(25100);
    std::vector<std::unique_ptr<CSession>> clients;
    for (int i = 0; i < CLIENTS; ++i) {
        clients.push_back(Client("Client" + std::to_string(i), 3 + i, 25100));
        if (Join(*host, *clients.back()) != SESSION_STATE_SYNCHRONISING) {
            state.SkipWithError("a client did not join");
            return;
        }
        clients.back()->Resynch();
    }
    for (auto _ : state) {
        // A copy of the counts at the start of the round. If the host stood at 10,000, its part is
        // done at 20,000.
        std::map<std::string, int64_t> before = Executed();
        for (int i = 0; i < COMMANDS; ++i) host->PostCommand(new CBenchCommand());
        const Clock::time_point start = Clock::now();
        bool done = false;
        // The start time serves only this 60-second limit; the library's own timing also covers
        // the posting above.
        while (!done && Clock::now() - start < std::chrono::seconds(60)) {
            host->ExecuteCommands();
            done = Executed()["Host"] - before["Host"] == COMMANDS;
            for (const auto& client : clients) {
                // Runs outside the test below, so a client still takes its turn when the host or
                // an earlier client is not finished.
                client->ExecuteCommands();
                done = done && Executed()[client->GetName()] - before[client->GetName()] == COMMANDS;
            }
        }
        if (!done) state.SkipWithError("commands lost");
    }
    // Counts each posted command once, not once for every session that executes it.
    state.SetItemsProcessed(state.iterations() * COMMANDS);
}
BENCHMARK(BM_HostToEightClients)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundTrip(benchmark::State& state) {
    Quiet();
    auto host = Host(25110);
    auto client = Client("Traveller", 3, 25110);
    if (Join(*host, *client) != SESSION_STATE_SYNCHRONISING) {
        state.SkipWithError("the client did not join");
        return;
    }
    client->Resynch();
    SSessionParameters alone;
    alone.name = "Alone";
    alone.mode = SESSION_MODE_SINGLE_PLAYER;
    CSession local(alone);
    std::vector<double> network;
    std::vector<double> single;
    for (auto _ : state) {
        // Cleared each iteration, so the percentiles describe the last one.
        network.clear();
        single.clear();
        for (int trip = 0; trip < ROUND_TRIPS; ++trip) {
            const int64_t before = Executed()["Traveller"];
            const Clock::time_point start = Clock::now();
            client->PostCommand(new CBenchCommand());
            // The client goes first so that its command can leave before the host's turn. The trip
            // ends when the client's own count moves, not the host's.
            while (Executed()["Traveller"] == before && Clock::now() - start < std::chrono::seconds(5)) {
                client->ExecuteCommands();
                host->ExecuteCommands();
            }
            network.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

            // Hides the session parameters of the same name within this loop.
            const int64_t alone = Executed()["Alone"];
            const Clock::time_point posted = Clock::now();
            local.PostCommand(new CBenchCommand());
            while (Executed()["Alone"] == alone) local.ExecuteCommands();
            single.push_back(std::chrono::duration<double, std::micro>(Clock::now() - posted).count());
        }
    }
    state.counters["net_median_us"] = Percentile(network, 0.5);
    state.counters["net_p99_us"] = Percentile(network, 0.99);
    state.counters["local_median_us"] = Percentile(single, 0.5);
    state.counters["local_p99_us"] = Percentile(single, 0.99);
}
// One iteration already holds 2,000 trips of both kinds, so the per-trip figures are in the
// counters, not in the reported time.
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_JoinWithTheBenchSave(benchmark::State& state) {
    Quiet();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "brennagard_save_bench" / "world.kdv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        state.SkipWithError("no bench save: run save_bench first");
        return;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    auto host = Host(25120);
    host->PostCommand(new CLoadGameCommand(CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()))));
    // Executed before anyone joins, so that the load is already among the recorded commands when
    // the first client arrives.
    host->ExecuteCommands();
    if (host->GetRecordedCommands().size() != 1) {
        state.SkipWithError("the loadgame was not recorded");
        return;
    }
    int joins = 0;
    for (auto _ : state) {
        // The number keeps names distinct, while the remainder holds the last part of the address
        // between 3 and 202. The client lives for one iteration, so its making and its destruction
        // are timed with the join.
        auto client = Client("Joiner" + std::to_string(joins), 3 + joins % 200, 25120);
        ++joins;
        if (Join(*host, *client) != SESSION_STATE_SYNCHRONISING || !client->GetSynchronisationData()) {
            state.SkipWithError("the game state did not arrive");
            return;
        }
    }
    state.counters["save_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JoinWithTheBenchSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
