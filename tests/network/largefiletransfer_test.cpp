// Tests of the large-file transfer jobs on loopback: the host's job against a plain TCP client, the
// receiving job against a test host whose TCP server sends what the case asks (whole, cut, too long,
// damaged), refused announcements, the shared endpoint's lifetime and the session-mode chunks. The
// sessions are real sessions on a recording endpoint. Every wait is bounded in count and time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/largefiletransfer.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/network/tcpsocket.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "tests/network/pumpuntil.h"
#include "tests/support/testports.h"

namespace {

// Runs one end of a save transfer as the job under test and plays the other end with a bare TCP
// client or server that the test pumps by hand. A sender goes through Start, SetName and Send,
// which posts an announcement; executing an announcement creates the receiving job, which connects
// only when it is started. Commands do not travel here: the endpoint records them, and the tests
// inspect them or feed their contents on. The shared TCP endpoint, the log sink and the
// environment variables belong to the whole process, so the fixture clears them after each test.
constexpr uint32_t HOST_ADDRESS = 0x7F000002;    // 127.0.0.2
constexpr uint32_t CLIENT_ADDRESS = 0x7F000003;  // 127.0.0.3
constexpr int32_t CLIENT_MACHINE = 2;
constexpr int32_t CLIENT_PORT = 40123;

class CLines : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string& text) override {
        m_lines.push_back(text);
    }
    bool Has(const std::string& first, const std::string& second) const {
        for (const std::string& line : m_lines) {
            if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

// An endpoint that keeps what is posted and answers the machines' addresses.
class CRecordingEndpoint : public CNetHost {
public:
    // The endpoint owns the commands and never executes them, so nothing posted takes effect by
    // itself.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }
    void Update(bool) override {}
    int32_t FindHost(double) override { return 0; }
    void FlushCommands() override {}
    // The loopback addresses used here fit a positive int32_t, so -1 can't be mistaken for one of
    // them.
    int32_t GetMachineAddress(int32_t machineId) const override {
        const auto found = addresses.find(machineId);
        return found == addresses.end() ? -1 : static_cast<int32_t>(found->second);
    }
    int32_t GetMachinePort(int32_t machineId) const override {
        return addresses.count(machineId) ? CLIENT_PORT : 0xFFFF;
    }
    int32_t GetHostAddress() const override { return static_cast<int32_t>(HOST_ADDRESS); }

    std::map<int32_t, uint32_t> addresses;
    std::vector<std::unique_ptr<CCommand>> posted;
};

// The transfer owner of the machine under test: keeps the jobs handed to it and the reports.
class CTestOwner : public CTransferOwner {
public:
    explicit CTestOwner(CSession* session) : m_session(session) {}
    void OnTransferProgress(int32_t machineId, float fraction, bool done) override {
        reports.push_back({machineId, fraction, done});
    }
    // The owner takes the job over and deletes it. If the newest job is reported again it is
    // ignored, since a second unique_ptr to it would delete it twice.
    void OnTransferStarted(CLargeFileTransfer* transfer) override {
        if (jobs.empty() || jobs.back().get() != transfer) jobs.emplace_back(transfer);
    }
    CSession* GetTransferSession() override { return m_session; }

    struct SReport {
        int32_t machine;
        float fraction;
        bool done;
    };
    std::vector<SReport> reports;
    std::vector<std::unique_ptr<CLargeFileTransfer>> jobs;

private:
    CSession* m_session;
};

using nettest::PumpUntil;

// A saved game's worth of text, packed.
CByteBuffer SaveText(size_t lines) {
    CByteBuffer text;
    text.AppendString("date=\"1560.1.1\"\n");
    for (size_t i = 0; i < lines; ++i)
        text.AppendString("character={ id=" + std::to_string(i * 7919 % 100003) + " }\n");
    return text;
}

CByteBuffer Packed(const CByteBuffer& text) {
    CByteBuffer packed;
    // EXPECT is used because an ASSERT can't stand in a function that returns a value.
    EXPECT_TRUE(CompressBuffer(text, packed));
    return packed;
}

// Announcements carry the checksum of the unpacked text, while their size counts the packed bytes.
int32_t Checksum(const CByteBuffer& bytes) {
    return CChecksum::ComputeBytesChecksum(bytes.GetData(), bytes.GetSize());
}

// The pointers are in posting order and still belong to the endpoint, so they are good only while
// the session that owns it lives.
template <class TCommand>
std::vector<const TCommand*> PostedOf(const CRecordingEndpoint& endpoint) {
    std::vector<const TCommand*> found;
    for (const auto& command : endpoint.posted) {
        if (const auto* typed = dynamic_cast<const TCommand*>(command.get())) found.push_back(typed);
    }
    return found;
}

class LargeFileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        m_lines = new CLines();
        SetLogSink(m_lines);
        // Each test its own ports (CTest runs them side by side): its place in the suite.
        setenv("BRENNAGARD_NET_PORT_OFFSET", testports::OwnPortOffset(4311).c_str(), 1);
    }
    void TearDown() override {
        // The jobs go first, while the session they were started with and the shared endpoint
        // still exist.
        m_owner.reset();
        // This runs even if the test took no hold or has already released it, so releasing without
        // a hold has to be harmless.
        ReleaseSharedEndpoint();
        m_session.reset();
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        unsetenv("BRENNAGARD_NET_BIND");
        // The sink goes last, so lines logged while the jobs and the session are torn down still
        // reach it.
        SetLogSink(nullptr);
    }
    // A session on a recording endpoint: the host (machine 1) or the client (machine 2).
    void MakeMachine(bool host) {
        m_session = std::make_unique<CSession>(SSessionParameters());
        auto endpoint = std::make_unique<CRecordingEndpoint>();
        // The raw pointer is taken before the move; from then on the session owns the endpoint.
        m_endpoint = endpoint.get();
        // Only the host knows the other machine's address. The client asks for no more than the
        // host's own, which the endpoint always answers.
        if (host) m_endpoint->addresses[CLIENT_MACHINE] = CLIENT_ADDRESS;
        m_session->SetEndpoint(std::move(endpoint), host);
        if (!host) m_session->AssignMachineId(CLIENT_MACHINE);
        // An announcement is executed without being given an owner and still finds this one, so
        // the owner must exist before Announce is called.
        m_owner = std::make_unique<CTestOwner>(m_session.get());
    }
    // The announcement a host makes, run on this machine as its session would.
    CLargeFileTransfer* Announce(const std::string& name, int32_t size, int32_t checksum, int32_t mode = 1) {
        CStartFileTransfer start;
        start.m_size = size;
        // The counter gives each announcement its own id: 9001, 9002 and so on within a test.
        start.m_handler.SetId(CId(4713, 9000 + static_cast<uint32_t>(++m_announced)));
        start.m_data = checksum;
        start.m_name = name;
        // Mode 1 announces a transfer over TCP, mode 0 one in session chunks, where the size
        // counts chunks instead of bytes.
        start.m_mode = mode;
        start.Execute();
        return m_owner->jobs.empty() ? nullptr : m_owner->jobs.back().get();
    }

    CLines* m_lines = nullptr;
    std::unique_ptr<CSession> m_session;
    // Borrowed from m_session, and dangling once that is reset.
    CRecordingEndpoint* m_endpoint = nullptr;
    std::unique_ptr<CTestOwner> m_owner;
    int m_announced = 0;
};

TEST_F(LargeFileTransferTest, TheHostQueuesTheDataUntilTheReceiverConnectsAndAnnouncesIt) {
    // The variable picks the local address of sockets opened from now on, so it must be set before
    // Start opens the server.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
    MakeMachine(true);
    HoldSharedEndpoint();
    const CByteBuffer packed = Packed(SaveText(20000));
    CTcpFileTransfer job(CId(), CLIENT_MACHINE);
    job.Start(m_session.get());
    ASSERT_TRUE(job.IsOk()) << job.GetErrorText();
    // The name and checksum go out with the announcement that Send posts, so they must be set
    // before it.
    job.SetName("akitsu.kdv", 1234);
    job.Send(packed);
    // Nobody has connected yet, so the data waits in the queue.
    EXPECT_EQ(job.GetPendingCount(), 1u);
    EXPECT_EQ(job.GetTotal(), static_cast<int32_t>(packed.GetSize()));
    // The announcement goes to the receiver alone: its address in the sender field, its port.
    const auto starts = PostedOf<CStartFileTransfer>(*m_endpoint);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0]->IsTargetAsynchronous());
    // The sender field carries the address as a number here; it points to nothing and must not be
    // followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(starts[0]->GetSender()), CLIENT_ADDRESS);
    EXPECT_EQ(starts[0]->GetMachineId(), CLIENT_PORT);
    EXPECT_EQ(starts[0]->m_size, static_cast<int32_t>(packed.GetSize()));
    EXPECT_EQ(starts[0]->m_name, "akitsu.kdv");
    EXPECT_EQ(starts[0]->m_data, 1234);
    EXPECT_EQ(starts[0]->m_mode, 1);
    EXPECT_EQ(starts[0]->m_handler.GetId(), job.GetId());

    // A machine claiming the receiver's id from another address gets nothing; the receiver gets it all.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.4", 1);
    CTcpClient impostor(HOST_ADDRESS, TCP_TRANSFER_PORT, CLIENT_MACHINE);
    impostor.Open();
    // Nothing is expected to arrive, so there is no condition to wait for. The fixed 300 rounds of
    // at least 200 microseconds give a wrong delivery some 60 milliseconds to show up.
    for (int round = 0; round < 300; ++round) {
        job.Update();
        try {
            impostor.Update();
        } catch (const CTcpException&) {
            // Refused: the server closed the connection.
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(impostor.GetReceivedSize(), 0);
    EXPECT_TRUE(m_lines->Has("Refusing id 2", "127.0.0.4"));
    // The receiver uses the same machine id as the impostor, now from the address the host knows
    // for it.
    setenv("BRENNAGARD_NET_BIND", "127.0.0.3", 1);
    CTcpClient receiver(HOST_ADDRESS, TCP_TRANSFER_PORT, CLIENT_MACHINE);
    receiver.Open();
    CByteBuffer* received = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            job.Update();
            receiver.Update();
            // Once the data has been taken, later rounds must not replace the pointer with another
            // answer.
            if (!received) received = receiver.TakeReceived();
        },
        [&] { return received != nullptr; }));
    EXPECT_EQ(job.GetPendingCount(), 0u);
    // The refused connection must not have used up or shortened the queued data.
    EXPECT_EQ(received->GetBytes(), packed.GetBytes());
    EXPECT_TRUE(job.IsOk());
}

TEST_F(LargeFileTransferTest, EmptyDataAndASecondSendAreRefusedAndShownOnce) {
    setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
    MakeMachine(true);
    HoldSharedEndpoint();
    CTcpFileTransfer empty(CId(), CLIENT_MACHINE);
    empty.Start(m_session.get());
    empty.Send(CByteBuffer());
    EXPECT_FALSE(empty.IsOk());
    // The return value tells whether the notice was already taken: the first call answers false,
    // later ones true, so the error is shown only on false.
    EXPECT_FALSE(empty.TakeErrorNotice());
    EXPECT_TRUE(empty.TakeErrorNotice());
    EXPECT_TRUE(PostedOf<CStartFileTransfer>(*m_endpoint).empty());

    CTcpFileTransfer twice(CId(), CLIENT_MACHINE);
    twice.Start(m_session.get());
    twice.Send(Packed(SaveText(10)));
    ASSERT_TRUE(twice.IsOk());
    twice.Send(Packed(SaveText(20)));
    EXPECT_FALSE(twice.IsOk());
    // The refused second call leaves the first data queued and the first announcement standing.
    EXPECT_EQ(twice.GetPendingCount(), 1u);
    // The count covers both jobs, since they share the endpoint; the empty one announced nothing.
    EXPECT_EQ(PostedOf<CStartFileTransfer>(*m_endpoint).size(), 1u);
}

TEST_F(LargeFileTransferTest, TheSharedServerLivesWhileHeldAndGoesWithTheLastJob) {
    setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
    MakeMachine(true);
    // With this hold and two jobs, the server has three users, which are let go one at a time
    // below.
    HoldSharedEndpoint();
    auto first = std::make_unique<CTcpFileTransfer>(CId(), CLIENT_MACHINE);
    auto second = std::make_unique<CTcpFileTransfer>(CId(), 3);
    first->Start(m_session.get());
    CTcpSocket* server = GetSharedEndpoint();
    ASSERT_NE(server, nullptr);
    second->Start(m_session.get());
    // The second job joins the server that is already open; opening its own on the same port and
    // address would clash.
    EXPECT_EQ(GetSharedEndpoint(), server);
    first.reset();
    EXPECT_EQ(GetSharedEndpoint(), server);
    ReleaseSharedEndpoint();
    // The shared endpoint is gone from view once the hold is released, although the second job
    // still lives. Destroying that job afterwards has to work without finding it.
    EXPECT_EQ(GetSharedEndpoint(), nullptr);
    second.reset();
    EXPECT_EQ(GetSharedEndpoint(), nullptr);
}

// What the test host's server sends for an announcement of `size` bytes with `checksum`.
struct SReceiveCase {
    const char* what;
    // The announced size and checksum, and the bytes the server sends, from the packed save.
    std::function<void(const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& checksum,
                       CByteBuffer& sent)>
        make;
    // The server closes once it has sent this many updates' worth (0: never).
    int closeAfterUpdates;
    // Whether the job should end with the text unpacked.
    bool received;
    // A fragment expected both in the job's error text and in a log line that names the host;
    // empty where the transfer succeeds.
    const char* logged;
};

TEST_F(LargeFileTransferTest, AReceiverTakesOnlyWholeCheckedDataFromTheHost) {
    const std::vector<SReceiveCase> cases = {
        {"whole",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             size = static_cast<int32_t>(packed.GetSize());
             sum = Checksum(text);
             sent = packed;
         },
         0, true, ""},
        {"wrong checksum (the bytes are checked)",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             size = static_cast<int32_t>(packed.GetSize());
             // Size and stream are right here, so nothing but the comparison of checksums can
             // refuse the data.
             sum = Checksum(text) + 1;
             sent = packed;
         },
         0, false, "checksum"},
        {"cut bzip2 stream",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             sent = packed.Slice(0, packed.GetSize() / 2);
             // The announced size matches the cut data, so the byte count passes and the damage
             // shows only when the stream is unpacked.
             size = static_cast<int32_t>(sent.GetSize());
             sum = Checksum(text);
         },
         0, false, "damaged"},
        {"more bytes on the wire than announced",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             size = static_cast<int32_t>(packed.GetSize());
             sum = Checksum(text);
             sent = packed;
             // These are 14 bytes beyond the announced size, after a complete and valid stream.
             sent.AppendString("trailing bytes");
         },
         0, false, "were announced"},
        {"fewer bytes on the wire than announced",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             size = static_cast<int32_t>(packed.GetSize());
             sum = Checksum(text);
             // The data ends 10 bytes early while the connection stays open, so the receiver must
             // report the difference instead of waiting for more.
             sent = packed.Slice(0, packed.GetSize() - 10);
         },
         0, false, "were announced"},
        {"the host closes in the middle",
         [](const CByteBuffer& text, const CByteBuffer& packed, int32_t& size, int32_t& sum,
            CByteBuffer& sent) {
             size = static_cast<int32_t>(packed.GetSize());
             sum = Checksum(text);
             // The data itself is whole; the 1 below cuts the connection after a single server
             // update.
             sent = packed;
         },
         1, false, "TCP_SERVER_LOST"},
    };
    // Random-looking lines pack badly: the save is well over one update's 150,000 bytes when packed.
    CByteBuffer text;
    uint32_t seed = 12345;
    for (int i = 0; i < 60000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which C++ defines, so each run builds the same
        // text; its first line is "x=3554416254".
        seed = seed * 1103515245u + 12345u;
        text.AppendString("x=" + std::to_string(seed) + "\n");
    }
    const CByteBuffer packed = Packed(text);
    // One update sends at most 150,000 bytes. With more than 200,000 to send, a server that closes
    // after its first update has surely left the transfer unfinished.
    ASSERT_GT(packed.GetSize(), 200000u);
    for (const SReceiveCase& test : cases) {
        SCOPED_TRACE(test.what);
        setenv("BRENNAGARD_NET_BIND", "127.0.0.3", 1);
        MakeMachine(false);
        CTcpServer host(TCP_TRANSFER_PORT, HOST_ADDRESS);
        // The server must be listening before the job starts and tries to connect.
        host.Open();
        int32_t size = 0;
        int32_t checksum = 0;
        auto sent = std::make_unique<CByteBuffer>();
        test.make(text, packed, size, checksum, *sent);
        CLargeFileTransfer* job = Announce("akitsu.kdv", size, checksum);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(GetSharedEndpoint(), nullptr) << "no connection before the owner wants the bytes";
        job->Start(m_session.get());
        ASSERT_TRUE(job->IsOk()) << job->GetErrorText();
        // Both sides are pumped until the server knows machine 2 as connected and idle; only then
        // is there a connection to send on.
        ASSERT_TRUE(PumpUntil(
            [&] {
                host.Update();
                job->Update();
            },
            [&] { return host.IsIdle(CLIENT_MACHINE); }));
        // Send is handed the unique_ptr itself, so the buffer is not touched again afterwards.
        ASSERT_TRUE(host.Send(sent, CLIENT_MACHINE));
        int updates = 0;
        // The pumping ends on an error, on complete data or after 400 updates. Its result is not
        // checked, because the checks below tell which of these happened.
        PumpUntil(
            [&] {
                // With closeAfterUpdates at 1, round 0 updates the server, round 1 closes it and
                // later rounds leave it alone while the job goes on reading. With 0 the server is
                // updated in every round.
                if (test.closeAfterUpdates && updates == test.closeAfterUpdates) {
                    host.Close();
                } else if (!test.closeAfterUpdates || updates < test.closeAfterUpdates) {
                    host.Update();
                }
                ++updates;
                job->Update();
            },
            [&] { return !job->IsOk() || (job->IsComplete() && job->GetData()) || updates > 400; });
        CByteBuffer unpacked;
        // Unpacking is tried only on a complete job without an error. Some faults show while
        // receiving and others only here; both count as a failed transfer.
        const bool unpackedOk = job->IsOk() && job->IsComplete() && job->Unpack(unpacked);
        EXPECT_EQ(unpackedOk, test.received) << job->GetErrorText();
        if (test.received) {
            EXPECT_EQ(unpacked.GetBytes(), text.GetBytes());
            // Progress went out in steps, the last at 1.000 without done: done waits for the owner.
            const auto reports = PostedOf<CChunkReceived>(*m_endpoint);
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back()->m_up.GetRaw(), 1000);
            EXPECT_FALSE(reports.back()->m_announceDone);
            EXPECT_EQ(reports.back()->m_user, CLIENT_MACHINE);
        } else {
            // A refused transfer must not leave part of the text behind.
            EXPECT_TRUE(unpacked.IsEmpty());
            EXPECT_NE(job->GetErrorText().find(test.logged), std::string::npos) << job->GetErrorText();
            EXPECT_TRUE(m_lines->Has(test.logged, "127.0.0.2")) << "the log names the host";
            // The error is shown once.
            EXPECT_FALSE(job->TakeErrorNotice());
            // A further update must not bring back the notice that was just taken.
            job->Update();
            EXPECT_TRUE(job->TakeErrorNotice());
        }
        // The owner and its jobs go before the session, as in TearDown, so the next case starts
        // with a new machine.
        m_owner.reset();
        m_session.reset();
    }
}

TEST_F(LargeFileTransferTest, RefusedAnnouncementsOpenNoConnection) {
    struct SCase {
        const char* name;
        int32_t size;
        const char* logged;
    };
    // The first three names carry a path with either kind of slash, the fourth has another ending.
    // The sizes lie just outside the range, at 0 and at one above 50,000,000, or below zero.
    const SCase cases[] = {
        {"../akitsu.kdv", 100, "not a save file name"},
        {"/tmp/akitsu.kdv", 100, "not a save file name"},
        {"saves\\akitsu.kdv", 100, "not a save file name"},
        {"akitsu.txt", 100, "not a save file name"},
        {"akitsu.kdv", -1, "out of range"},
        {"akitsu.kdv", 50000001, "out of range"},
        {"akitsu.kdv", 0, "out of range"},
    };
    setenv("BRENNAGARD_NET_BIND", "127.0.0.3", 1);
    MakeMachine(false);
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name + std::string(" ") + std::to_string(test.size));
        CLargeFileTransfer* job = Announce(test.name, test.size, 77);
        // A refused announcement still hands a job to the owner, which is how the error text gets
        // there to be shown.
        ASSERT_NE(job, nullptr);
        EXPECT_FALSE(job->IsOk());
        EXPECT_NE(job->GetErrorText().find(test.logged), std::string::npos) << job->GetErrorText();
        EXPECT_TRUE(m_lines->Has(test.logged, "127.0.0.2"));
        EXPECT_FALSE(job->TakeErrorNotice());
        EXPECT_TRUE(job->TakeErrorNotice());
        EXPECT_EQ(GetSharedEndpoint(), nullptr);
        // Updating a refused job must not make it connect or complete.
        job->Update();
        EXPECT_FALSE(job->IsComplete());
    }
    // A session-mode size counts chunks: 48,829 chunks is past the limit.
    CLargeFileTransfer* chunks = Announce("akitsu.kdv", 48829, 77, 0);
    EXPECT_FALSE(chunks->IsOk());
}

TEST_F(LargeFileTransferTest, SessionModeCutsTheDataIntoChunksAndTheReceiverAssemblesThem) {
    MakeMachine(true);
    // The base class is used directly: it sends through session commands, so this test needs no
    // address, server or hold.
    CLargeFileTransfer sender(CId(), CLIENT_MACHINE);
    sender.Start(m_session.get());
    sender.SetName("akitsu.kdv", 5);
    CByteBuffer data;
    // 2,049 bytes are two full chunks of 1,024 and one byte more, which makes 3 chunks.
    for (int i = 0; i < 2049; ++i) {
        // 1,024 is no multiple of 26, so the chunks begin with different letters, "a", "k" and
        // "u", and a swapped order would show in the final comparison.
        const char letter = static_cast<char>('a' + i % 26);
        data.Append(&letter, 1);
    }
    sender.Send(data);
    EXPECT_EQ(sender.GetTotal(), 3);
    EXPECT_EQ(sender.GetQueuedChunkCount(), 3u);
    const auto starts = PostedOf<CStartFileTransfer>(*m_endpoint);
    ASSERT_EQ(starts.size(), 1u);
    // In this mode the announced size is the number of chunks, not of bytes.
    EXPECT_EQ(starts[0]->m_size, 3);
    EXPECT_EQ(starts[0]->m_mode, 0);
    for (int i = 0; i < 3; ++i) sender.SendNextChunk();
    // The queue is empty by now, so a fourth call posts nothing, as the count of 3 below confirms.
    sender.SendNextChunk();
    const auto chunks = PostedOf<CSendChunk>(*m_endpoint);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0]->m_chunk->GetSize(), 1024u);
    EXPECT_EQ(chunks[2]->m_chunk->GetSize(), 1u);

    CLargeFileTransfer receiver(CId(), -1);
    receiver.Start(m_session.get());
    // The receiver can't tell the end from the chunks themselves; the count has to be set before
    // the first one arrives.
    receiver.SetTotal(3);
    for (const CSendChunk* chunk : chunks) receiver.ReceiveChunk(*chunk->m_chunk);
    receiver.ReceiveChunk(*chunks[0]->m_chunk);  // one past the count is ignored
    EXPECT_TRUE(receiver.IsComplete());
    EXPECT_EQ(receiver.GetData()->GetBytes(), data.GetBytes());

    // A chunk is 1 to 1,024 bytes.
    CSendChunk empty(CByteBuffer(), sender);
    // 1,025 bytes is one more than a chunk may hold.
    CSendChunk large(CByteBuffer(std::vector<uint8_t>(1025, 1)), sender);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(large.IsValid());
    EXPECT_TRUE(chunks[0]->IsValid());
}

TEST_F(LargeFileTransferTest, ProgressIsRoundedToThousandthsAndReachesTheOwner) {
    MakeMachine(false);
    CChunkReceived report(CLIENT_MACHINE, 0.1234f, false);
    // 0.1234 is 123.4 thousandths and rounds down to 123.
    EXPECT_EQ(report.m_up.GetRaw(), 123);
    // 999.6 thousandths round up to 1000, so a full value alone does not prove the end; that is
    // what the separate done flag is for.
    EXPECT_EQ(CChunkReceived(CLIENT_MACHINE, 0.9996f, true).m_up.GetRaw(), 1000);
    report.Execute();
    ASSERT_EQ(m_owner->reports.size(), 1u);
    EXPECT_EQ(m_owner->reports[0].machine, CLIENT_MACHINE);
    // The owner gets the rounded value back, 123 / 1000, and not the 0.1234 that was passed in.
    EXPECT_FLOAT_EQ(m_owner->reports[0].fraction, 0.123f);
    EXPECT_FALSE(CChunkReceived().IsValid());
}

}  // namespace
