// Benchmark of sending a saved game to the other players: a save of the generated world of 10,000 history
// characters, grown to 48,000,000 bytes (below the 50,000,000 a transfer takes) by repeating its
// character records, as a host's "save games" folder could hold after a long game:
// - bzip2 packing of the save (CompressBuffer): aim at most 6 s; unpacking (DecompressBuffer): at most 2 s;
// - the packed bytes from a CTcpServer on 127.0.0.2 to CTcpClients on 127.0.0.3 .. 127.0.0.10 (1 and 8
//   clients, connected before the clock starts), polled as the game polls them, against a plain
//   non-blocking socket copy of the same bytes in 1,500-byte pieces to one client: one run each; the
//   ratio plain / TCP endpoints aims at 0.8 or more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchgeneratedworld.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/network/tcpsocket.h"
#include "brennagardlib/platform/streamsocket.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCharacters = 10000;
constexpr size_t kSaveBytes = 48000000;
constexpr uint32_t kServer = 0x7F000002;  // 127.0.0.2
constexpr uint16_t kPlainPort = 47611;

struct SSave {
    CByteBuffer text;
    CByteBuffer packed;
    std::string error;
};

// The generated world's save, grown to 48 MB, and its packed form; made once.
SSave& Save() {
    static SSave save = [] {
        SSave made;
        benchworld::CStartedWorld world("transfer", kCharacters);
        const fs::path path = world.GetFolder() / "transfer.kdv";
        if (!WriteSaveGameFile(*GetGameState(), path.string())) {
            made.error = "the save could not be written";
            return made;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The save's second half (its characters and what follows) is repeated up to the size.
        const std::string tail = whole.substr(whole.size() / 2);
        made.text.Reserve(kSaveBytes);
        made.text.AppendString(whole.substr(0, std::min(whole.size(), kSaveBytes)));
        while (made.text.GetSize() < kSaveBytes) {
            const size_t room = kSaveBytes - made.text.GetSize();
            made.text.AppendString(tail.substr(0, std::min(room, tail.size())));
        }
        if (!CompressBuffer(made.text, made.packed)) made.error = "the save could not be packed";
        return made;
    }();
    return save;
}

void BM_CompressSave(benchmark::State& state) {
    SSave& save = Save();
    if (!save.error.empty()) {
        state.SkipWithError(save.error.c_str());
        return;
    }
    for (auto _ : state) {
        CByteBuffer packed;
        if (!CompressBuffer(save.text, packed)) state.SkipWithError("packing failed");
        benchmark::DoNotOptimize(packed.GetData());
    }
    state.counters["bytes"] = static_cast<double>(save.text.GetSize());
    state.counters["packed"] = static_cast<double>(save.packed.GetSize());
}

void BM_DecompressSave(benchmark::State& state) {
    SSave& save = Save();
    if (!save.error.empty()) {
        state.SkipWithError(save.error.c_str());
        return;
    }
    for (auto _ : state) {
        CByteBuffer text;
        if (!DecompressBuffer(save.packed, text, static_cast<size_t>(TRANSFER_MAX_FILE_SIZE)))
            state.SkipWithError("unpacking failed");
        benchmark::DoNotOptimize(text.GetData());
    }
    state.counters["bytes"] = static_cast<double>(save.text.GetSize());
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The packed save through the game's TCP endpoints to `clients` clients, as the frames poll them.
void BM_TcpEndpoints(benchmark::State& state) {
    SSave& save = Save();
    if (!save.error.empty()) {
        state.SkipWithError(save.error.c_str());
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    setenv("BRENNAGARD_NET_PORT_OFFSET", "3911", 1);
    for (auto _ : state) {
        CTcpServer server(TCP_TRANSFER_PORT, kServer);
        server.Open();
        std::vector<std::unique_ptr<CTcpClient>> receivers;
        for (int i = 0; i < clients; ++i) {
            setenv("BRENNAGARD_NET_BIND", ("127.0.0." + std::to_string(3 + i)).c_str(), 1);
            receivers.push_back(std::make_unique<CTcpClient>(kServer, TCP_TRANSFER_PORT, 10 + i));
            receivers.back()->Open();
        }
        unsetenv("BRENNAGARD_NET_BIND");
        // The clients arrive and announce themselves before the clock starts (the listen queue is short:
        // clients that came all at once would wait for a retry).
        const auto arrival = std::chrono::steady_clock::now();
        const auto allHere = [&] {
            for (int i = 0; i < clients; ++i) {
                if (!server.IsIdle(10 + i)) return false;
            }
            return true;
        };
        while (!allHere() && Seconds(arrival) < 10.0) {
            server.Update();
            for (auto& receiver : receivers) receiver->Update();
        }
        const auto start = std::chrono::steady_clock::now();
        std::vector<bool> queued(clients, false);
        std::vector<bool> done(clients, false);
        int finished = 0;
        while (finished < clients && Seconds(start) < 120.0) {
            server.Update();
            for (int i = 0; i < clients; ++i) {
                if (!queued[i]) {
                    auto copy = std::make_unique<CByteBuffer>(save.packed);
                    queued[i] = server.Send(copy, 10 + i);
                }
                if (done[i]) continue;
                receivers[i]->Update();
                if (CByteBuffer* received = receivers[i]->TakeReceived()) {
                    done[i] = received->GetSize() == save.packed.GetSize();
                    finished += done[i] ? 1 : 0;
                }
            }
        }
        state.SetIterationTime(Seconds(start));
        if (finished < clients) state.SkipWithError("not every client received the save");
    }
    unsetenv("BRENNAGARD_NET_PORT_OFFSET");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * clients *
                            static_cast<int64_t>(save.packed.GetSize()));
    state.counters["packed"] = static_cast<double>(save.packed.GetSize());
}

// The same bytes over one plain non-blocking loopback connection in 1,500-byte pieces.
void BM_PlainSocketCopy(benchmark::State& state) {
    SSave& save = Save();
    if (!save.error.empty()) {
        state.SkipWithError(save.error.c_str());
        return;
    }
    const CByteBuffer& bytes = save.packed;
    for (auto _ : state) {
        int error = 0;
        const int listener = platform::OpenStreamSocket(error);
        platform::BindStreamSocket(listener, kServer, kPlainPort, error);
        platform::ListenStreamSocket(listener, 4, error);
        platform::SetStreamNonBlocking(listener, error);
        const int client = platform::OpenStreamSocket(error);
        platform::SetStreamNonBlocking(client, error);
        platform::ConnectStreamSocket(client, kServer, kPlainPort, error);
        int accepted = -1;
        uint32_t peer = 0;
        const auto start = std::chrono::steady_clock::now();
        while (accepted < 0 && Seconds(start) < 10.0) {
            if (platform::AcceptStreamSocket(listener, accepted, peer, error) !=
                platform::EStreamResult::Done)
                accepted = -1;
        }
        platform::SetStreamNonBlocking(accepted, error);
        std::vector<uint8_t> piece(1500);
        size_t sent = 0;
        size_t received = 0;
        while (received < bytes.GetSize() && Seconds(start) < 120.0) {
            if (sent < bytes.GetSize()) {
                size_t count = 0;
                const size_t size = std::min<size_t>(1500, bytes.GetSize() - sent);
                if (platform::SendStream(accepted, bytes.GetData() + sent, size, count, error) ==
                    platform::EStreamResult::Done)
                    sent += count;
            }
            size_t count = 0;
            if (platform::ReceiveStream(client, piece.data(), piece.size(), count, error) ==
                platform::EStreamResult::Done)
                received += count;
        }
        state.SetIterationTime(Seconds(start));
        platform::CloseStreamSocket(accepted);
        platform::CloseStreamSocket(client);
        platform::CloseStreamSocket(listener);
        if (received < bytes.GetSize()) state.SkipWithError("the copy did not finish");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.GetSize()));
}

BENCHMARK(BM_CompressSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DecompressSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainSocketCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_TcpEndpoints)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
