// Tests of CTcpServer and CTcpClient on loopback: buffers whole and back to back, ids and size words
// that arrive in pieces, refused sends, lost peers, reopening, binding. Raw peers built on the platform
// stream calls play the hostile or slow side. Every wait is bounded in count and time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/network/tcpsocket.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/platform/streamsocket.h"
#include "tests/network/pumpuntil.h"

namespace {

// Both ends of a connection run on the one test thread, so the tested classes get to work just
// when a step calls Update; PumpUntil repeats such steps until a condition holds. A client first
// sends an 8-byte id record, and the server then sends it buffers, each a 4-byte size word and its
// bytes. Join brings a server and a client to the point where Send can work. RawConnect and
// AcceptAndReadId play one side by hand, so a test picks which bytes go out and when. The tests
// use different ports, and the fixture clears the environment settings around them.
constexpr uint32_t SERVER_ADDRESS = 0x7F000002;  // 127.0.0.2
// Serves as an address the server is not bound to, and as the one source address the id check
// accepts.
constexpr uint32_t OTHER_ADDRESS = 0x7F000003;   // 127.0.0.3

using nettest::PumpUntil;

// The bytes depend on seed and position, so shifted or mixed-up data shows. The step of 7 alone
// would repeat every 256 bytes; adding i >> 8 moves each block on by one. With seed 1 the buffer
// starts 1, 8, 15, and byte 256 is 2 instead of 1 again.
std::unique_ptr<CByteBuffer> Pattern(size_t size, uint8_t seed) {
    auto buffer = std::make_unique<CByteBuffer>();
    buffer->Resize(size);
    for (size_t i = 0; i < size; ++i) buffer->GetData()[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return buffer;
}

// Lowest byte first, as the wire carries it: 100 gives 100, 0, 0, 0. Going through unsigned lets a
// negative size be written too: -5 gives FB FF FF FF.
std::vector<uint8_t> Word(int32_t value) {
    const uint32_t word = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
            static_cast<uint8_t>(word >> 24)};
}

// The record a client announces its id with.
std::vector<uint8_t> IdRecord(int32_t id) {
    // A zero word comes before the id, eight bytes in all: id 0x01020304 becomes 00 00 00 00 04 03
    // 02 01.
    std::vector<uint8_t> record = Word(0);
    const std::vector<uint8_t> word = Word(id);
    record.insert(record.end(), word.begin(), word.end());
    return record;
}

// One end of a raw blocking-free connection made with the platform calls.
struct SRawSocket {
    int socket = platform::INVALID_STREAM_SOCKET;
    // Runs also when a failed ASSERT returns early from a test, so the socket does not stay open
    // into the next one.
    ~SRawSocket() { platform::CloseStreamSocket(socket); }
    void Close() {
        platform::CloseStreamSocket(socket);
        // Without this reset the destructor would close the same number again, and by then it
        // could belong to another socket.
        socket = platform::INVALID_STREAM_SOCKET;
    }
    // Answers true at once for empty input. A round that cannot send leaves the count as it was
    // and tries again, until PumpUntil gives up.
    bool SendAll(const std::vector<uint8_t>& bytes) {
        size_t sent = 0;
        return PumpUntil(
            [&] {
                size_t count = 0;
                int error = 0;
                // A stream may take part of the bytes; starting at the sent offset resumes there,
                // so none is repeated or skipped.
                if (platform::SendStream(socket, bytes.data() + sent, bytes.size() - sent, count, error) ==
                    platform::EStreamResult::Done) {
                    sent += count;
                }
            },
            [&] { return sent == bytes.size(); });
    }
};

// A raw listener that plays a server by hand.
struct SRawServer {
    int listener = platform::INVALID_STREAM_SOCKET;
    SRawSocket peer;
    // Uses EXPECT because gtest's ASSERT returns from the function and cannot stand in a
    // constructor.
    explicit SRawServer(uint32_t address, int port) {
        int error = 0;
        listener = platform::OpenStreamSocket(error);
        EXPECT_TRUE(platform::BindStreamSocket(listener, address, static_cast<uint16_t>(port), error))
            << error;
        EXPECT_TRUE(platform::ListenStreamSocket(listener, 5, error));
        // AcceptAndReadId tries to accept in a loop that also pumps the client; a blocking accept
        // would stop the one thread both depend on.
        EXPECT_TRUE(platform::SetStreamNonBlocking(listener, error));
    }
    // Closes the listener; the accepted connection is closed afterwards by the destructor of peer.
    ~SRawServer() { platform::CloseStreamSocket(listener); }
    // Accepts the client while pumping it; then reads its 8-byte id record.
    bool AcceptAndReadId(CTcpClient& client, int32_t& id) {
        const bool accepted = PumpUntil(
            [&] {
                // An exception from the client is not caught here and leaves this method.
                client.Update();
                int error = 0;
                int accepted = -1;
                uint32_t address = 0;
                if (platform::AcceptStreamSocket(listener, accepted, address, error) ==
                    platform::EStreamResult::Done) {
                    // From here peer owns the handle. Setting it also ends the wait, so a second
                    // connection is not accepted over it.
                    peer.socket = accepted;
                    platform::SetStreamNonBlocking(accepted, error);
                }
            },
            [&] { return peer.socket >= 0; });
        if (!accepted) return false;
        uint8_t record[8] = {};
        size_t have = 0;
        PumpUntil(
            [&] {
                client.Update();
                size_t count = 0;
                int error = 0;
                // Asks for just the missing part of the record, so the reads can be split anywhere
                // and never run past the 8 bytes.
                if (platform::ReceiveStream(peer.socket, record + have, 8 - have, count, error) ==
                    platform::EStreamResult::Done) {
                    have += count;
                }
            },
            [&] { return have == 8; });
        // The id is in the last four bytes; the first word is not looked at. The top byte is
        // widened to unsigned before its shift, since 0x80 or more moved up by 24 bits does not
        // fit a signed int.
        id = static_cast<int32_t>(record[4] | record[5] << 8 | record[6] << 16 |
                                  static_cast<uint32_t>(record[7]) << 24);
        return have == 8;
    }
};

// A raw client that connects to a server; the test sends its id record by hand.
bool RawConnect(SRawSocket& raw, CTcpServer& server, uint32_t address, int port) {
    // Answers false for an immediate failure, for a wait that runs out and for a refusal found
    // later. The raw socket keeps its handle in each case and closes it itself.
    int error = 0;
    raw.socket = platform::OpenStreamSocket(error);
    platform::SetStreamNonBlocking(raw.socket, error);
    // On a non-blocking socket the connect may still be under way here, so anything but Failed
    // goes on to the poll below.
    if (platform::ConnectStreamSocket(raw.socket, address, static_cast<uint16_t>(port), error) ==
        platform::EStreamResult::Failed) {
        return false;
    }
    std::vector<platform::SStreamPoll> polled(1);
    polled[0].socket = raw.socket;
    polled[0].wantWrite = true;
    const bool ready = PumpUntil(
        [&] {
            // The server is pumped in the same loop, since nothing else runs it while this
            // function waits.
            server.Update();
            platform::PollStreamSockets(polled, error);
        },
        [&] { return polled[0].writable || polled[0].broken; });
    // A refused connect reports the socket ready too, with its error left on it.
    return ready && platform::GetStreamPendingError(raw.socket) == 0;
}

// Catches what the call raises.
bool RaisesTcp(const std::function<void()>& call, int* code = nullptr, std::string* text = nullptr) {
    // Other exception types pass through and fail the test. When nothing is raised, code and text
    // keep their earlier values.
    try {
        call();
    } catch (const CTcpException& exception) {
        if (code) *code = exception.GetErrorCode();
        if (text) *text = exception.GetDescriptionText();
        return true;
    }
    return false;
}

// Pumps server and client until the server knows the client's id.
bool Join(CTcpServer& server, CTcpClient& client) {
    // IsIdle answers false for an id the server has not yet read, so it doubles as the sign that
    // the id record has arrived. Send to that id is refused before then.
    return PumpUntil(
        [&] {
            server.Update();
            client.Update();
        },
        [&] { return server.IsIdle(client.GetId()); });
}

bool SameBytes(const CByteBuffer* received, const CByteBuffer& expected) {
    // The null check makes a buffer that never came an ordinary failed expectation instead of a
    // crash.
    return received && received->GetBytes() == expected.GetBytes();
}

class TcpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before a test as well as after it, so values from the calling shell cannot move
        // the ports or addresses.
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        unsetenv("BRENNAGARD_NET_BIND");
    }
    void TearDown() override {
        // Some tests set these variables; TearDown runs even when a failed ASSERT has left the
        // test before its own cleanup.
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        unsetenv("BRENNAGARD_NET_BIND");
    }
};

TEST_F(TcpSocketTest, BuffersOfEverySizeArriveWholeAndOnce) {
    // Around one piece, and more than the 100 pieces one server Update sends.
    const size_t sizes[] = {1, 1499, 1500, 1501, 150001, 400000};
    const int port = 26401;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    CTcpClient client(SERVER_ADDRESS, port, 7);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(Join(server, client));
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        auto buffer = Pattern(size, static_cast<uint8_t>(size));
        // The copy must be made before Send, which takes the buffer and leaves the pointer null.
        const CByteBuffer expected = *buffer;
        ASSERT_TRUE(server.Send(buffer, 7));
        EXPECT_EQ(buffer, nullptr);
        CByteBuffer* received = nullptr;
        int lastSize = 0;
        bool grew = true;
        ASSERT_TRUE(PumpUntil(
            [&] {
                server.Update();
                client.Update();
                // The received size may stand still between rounds but must not fall while a
                // buffer comes in.
                grew = grew && client.GetReceivedSize() >= lastSize;
                lastSize = client.GetReceivedSize();
                // PumpUntil checks the condition before it steps again, so a buffer taken here is
                // not overwritten by the null of a later round.
                received = client.TakeReceived();
            },
            [&] { return received != nullptr; }));
        EXPECT_TRUE(grew);
        // Taking the buffer does not reset the received size, but a second take answers null.
        EXPECT_EQ(client.GetReceivedSize(), static_cast<int>(size));
        EXPECT_TRUE(SameBytes(received, expected));
        EXPECT_EQ(client.TakeReceived(), nullptr);
    }
}

TEST_F(TcpSocketTest, BackToBackBuffersKeepTheirSizeWords) {
    // Both buffers wait in the client's socket before it reads: a read past the missing bytes would eat
    // the second size word.
    const int port = 26402;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    CTcpClient client(SERVER_ADDRESS, port, 3);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(Join(server, client));
    auto first = Pattern(1000, 1);
    auto second = Pattern(2000, 2);
    const CByteBuffer firstCopy = *first;
    const CByteBuffer secondCopy = *second;
    ASSERT_TRUE(server.Send(first, 3));
    // The server must be idle before the second Send, because a buffer not yet begun would be
    // replaced. The client is not pumped here, so in the end 4 + 1000 + 4 + 2000 bytes lie ahead
    // of its first read.
    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.IsIdle(3); }));
    ASSERT_TRUE(server.Send(second, 3));
    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.IsIdle(3); }));
    std::vector<CByteBuffer> got;
    PumpUntil(
        [&] {
            client.Update();
            // Copied out at once, so both buffers can be compared after the loop.
            if (CByteBuffer* received = client.TakeReceived()) got.push_back(*received);
        },
        [&] { return got.size() == 2; });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].GetBytes(), firstCopy.GetBytes());
    EXPECT_EQ(got[1].GetBytes(), secondCopy.GetBytes());
}

TEST_F(TcpSocketTest, SendIsRefusedOrReplacedAsTheSlotAllows) {
    const int port = 26403;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    CTcpClient client(SERVER_ADDRESS, port, 5);
    auto early = Pattern(10, 0);
    EXPECT_FALSE(server.Send(early, 5));  // nobody connected
    // A refused Send leaves the buffer with the caller, which is why the same one can be offered
    // again below.
    EXPECT_NE(early, nullptr);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(Join(server, client));
    EXPECT_FALSE(server.Send(early, 6));  // an id nobody announced
    auto empty = std::make_unique<CByteBuffer>();
    EXPECT_FALSE(server.Send(empty, 5));
    std::unique_ptr<CByteBuffer> none;
    EXPECT_FALSE(server.Send(none, 5));

    // Not begun: replaced, and only the new one arrives.
    auto stale = Pattern(50, 9);
    auto fresh = Pattern(60, 4);
    const CByteBuffer freshCopy = *fresh;
    ASSERT_TRUE(server.Send(stale, 5));
    // No Update may come between these two calls: it could begin the first buffer, and this Send
    // would then be refused.
    ASSERT_TRUE(server.Send(fresh, 5));
    CByteBuffer* received = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            server.Update();
            client.Update();
            received = client.TakeReceived();
        },
        [&] { return received != nullptr; }));
    EXPECT_TRUE(SameBytes(received, freshCopy));

    // Partly sent (the client does not read, so a large buffer stays in flight): refused.
    auto large = Pattern(8 * 1024 * 1024, 1);
    ASSERT_TRUE(server.Send(large, 5));
    // One update sends at most 100 pieces of 1500 bytes, 150,000 in all, so most of the 8 MiB is
    // still unsent when the next Send comes.
    server.Update();
    auto intruder = Pattern(10, 2);
    EXPECT_FALSE(server.Send(intruder, 5));
    EXPECT_NE(intruder, nullptr);
}

TEST_F(TcpSocketTest, SplitIdRecordAndSplitSizeWordAreReassembled) {
    const int port = 26404;
    {
        CTcpServer server(port, SERVER_ADDRESS);
        ASSERT_TRUE(server.Open());
        SRawSocket raw;
        ASSERT_TRUE(RawConnect(raw, server, SERVER_ADDRESS, port));
        // Four different id bytes, so a wrong byte order or a lost byte gives another id.
        const std::vector<uint8_t> record = IdRecord(0x01020304);
        // Three bytes end inside the leading zero word. The 20 updates that follow let the server
        // read this fragment alone before the rest is sent.
        ASSERT_TRUE(raw.SendAll({record.begin(), record.begin() + 3}));
        for (int i = 0; i < 20; ++i) server.Update();
        EXPECT_FALSE(server.IsIdle(0x01020304));
        ASSERT_TRUE(raw.SendAll({record.begin() + 3, record.end()}));
        EXPECT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.IsIdle(0x01020304); }));
    }
    {
        // A neighbouring port keeps this listener apart from the server of the first half.
        SRawServer raw(SERVER_ADDRESS, port + 1);
        CTcpClient client(SERVER_ADDRESS, port + 1, 11);
        ASSERT_TRUE(client.Open());
        int32_t id = -1;
        ASSERT_TRUE(raw.AcceptAndReadId(client, id));
        EXPECT_EQ(id, 11);
        const std::vector<uint8_t> size = Word(3);
        // The lowest byte already holds the 3; the zero bytes follow later together with the data,
        // so the client must keep a part of the word between reads.
        ASSERT_TRUE(raw.peer.SendAll({size[0]}));
        for (int i = 0; i < 20; ++i) client.Update();
        ASSERT_TRUE(raw.peer.SendAll({size[1], size[2], size[3], 'a', 'b', 'c'}));
        CByteBuffer* received = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                client.Update();
                received = client.TakeReceived();
            },
            [&] { return received != nullptr; }));
        EXPECT_EQ(received->GetBytes(), (std::vector<uint8_t>{'a', 'b', 'c'}));
    }
}

TEST_F(TcpSocketTest, ClientFaultsRaiseOnce) {
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;  // what the server sends before it closes (or not)
        bool close;
        int code;
    };
    const std::vector<SCase> cases = {
        {"closed mid-buffer",
         [] {
             // Announces 100 bytes and brings 40, so the close comes with 60 missing.
             auto bytes = Word(100);
             bytes.insert(bytes.end(), 40, 'x');
             return bytes;
         }(),
         true, TCP_SERVER_LOST_CODE},
        {"closed between buffers",
         [] {
             // A complete buffer of two bytes: it must still be handed over although the
             // connection closes right behind it.
             auto bytes = Word(2);
             bytes.push_back('x');
             bytes.push_back('y');
             return bytes;
         }(),
         true, TCP_SERVER_LOST_CODE},
        {"closed inside a size word", {1, 0}, true, TCP_SERVER_LOST_CODE},
        {"negative size", Word(-5), false, TCP_BAD_SIZE_CODE},
        {"oversized", Word(TCP_MAX_BUFFER_SIZE + 1), false, TCP_BAD_SIZE_CODE},
    };
    int port = 26410;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        SRawServer raw(SERVER_ADDRESS, ++port);
        CTcpClient client(SERVER_ADDRESS, port, 1);
        ASSERT_TRUE(client.Open());
        int32_t id = -1;
        ASSERT_TRUE(raw.AcceptAndReadId(client, id));
        ASSERT_TRUE(raw.peer.SendAll(test.bytes));
        if (test.close) raw.peer.Close();
        int code = 0;
        bool raised = false;
        int buffers = 0;
        PumpUntil(
            [&] {
                raised = RaisesTcp([&] { client.Update(); }, &code);
                // Asked also in the round that raised, so a buffer completed just before the loss
                // is counted.
                if (client.TakeReceived()) ++buffers;
            },
            [&] { return raised; });
        EXPECT_TRUE(raised);
        EXPECT_EQ(code, test.code);
        // Six bytes, a size word and two data bytes, mark the one case that holds a whole buffer;
        // the others have 44, 2 or 4.
        EXPECT_EQ(buffers, test.bytes.size() == 6 ? 1 : 0);
    }
}

// The pages of memory this process holds (the resident set).
long ResidentPages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

// A size word takes no memory before its bytes come: a peer that announces the largest buffer and sends
// a few bytes of it costs the client those bytes, not the buffer.
TEST_F(TcpSocketTest, AnAnnouncedSizeTakesMemoryOnlyAsItsBytesCome) {
    const int port = 26470;
    SRawServer raw(SERVER_ADDRESS, port);
    CTcpClient client(SERVER_ADDRESS, port, 1);
    ASSERT_TRUE(client.Open());
    int32_t id = -1;
    ASSERT_TRUE(raw.AcceptAndReadId(client, id));
    // Measured after the connection is set up, so its own memory does not count towards the
    // growth.
    const long before = ResidentPages();
    std::vector<uint8_t> bytes = Word(TCP_MAX_BUFFER_SIZE);
    bytes.insert(bytes.end(), 10, 'x');
    ASSERT_TRUE(raw.peer.SendAll(bytes));
    EXPECT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.GetReceivedSize() == 10; }));
    EXPECT_EQ(client.GetExpectedSize(), TCP_MAX_BUFFER_SIZE);
    // Ten bytes of the announced size are in, so there is no finished buffer to take.
    EXPECT_EQ(client.TakeReceived(), nullptr);
    const long pageBytes = 4096;
    // At 4096 bytes a page the limit is 2048 pages, far above what ten bytes need, which leaves
    // room for unrelated growth of the process.
    EXPECT_LT((ResidentPages() - before) * pageBytes, 8L * 1024 * 1024);
}

TEST_F(TcpSocketTest, RefusedConnectRaisesAndReopenUsesAFreshSocket) {
    const int port = 26420;
    CTcpClient client(SERVER_ADDRESS, port, 2);
    // Open succeeds although nothing listens on the port yet; the refusal comes out of a later
    // Update.
    ASSERT_TRUE(client.Open());
    std::string text;
    bool raised = false;
    PumpUntil([&] { raised = RaisesTcp([&] { client.Update(); }, nullptr, &text); }, [&] { return raised; });
    EXPECT_TRUE(raised);
    EXPECT_NE(text.find(" when calling connect."), std::string::npos) << text;
    EXPECT_EQ(client.GetConnectionCount(), 0);

    // The server comes up; opening again (twice: the first attempt still in flight) connects.
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(Join(server, client));
    // The second Open must take the place of the first attempt, not add a connection to it.
    EXPECT_EQ(client.GetConnectionCount(), 1);
}

TEST_F(TcpSocketTest, ServerListensOnItsBindAddressAndPortOffset) {
    setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
    setenv("BRENNAGARD_NET_PORT_OFFSET", "7", 1);
    const int port = 26430;
    // No address is passed, so the server takes it from the bind variable set above; the port
    // offset applies as well.
    CTcpServer server(port);
    ASSERT_TRUE(server.Open());
    // The wire port carries the offset; another loopback address on it is not served.
    SRawSocket plain;
    SRawSocket other;
    SRawSocket right;
    // With offset 7 the server listens on 26437, so the right port on the wrong address and the
    // plain port 26430 must both fail.
    EXPECT_FALSE(RawConnect(other, server, OTHER_ADDRESS, port + 7));
    EXPECT_FALSE(RawConnect(plain, server, SERVER_ADDRESS, port));
    EXPECT_TRUE(RawConnect(right, server, SERVER_ADDRESS, port + 7));
    // The client reaches it through the same offset.
    unsetenv("BRENNAGARD_NET_BIND");
    // The client is given 26430 and not the shifted port; the offset variable is still set and
    // leads it to 26437.
    CTcpClient client(SERVER_ADDRESS, port, 4);
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(Join(server, client));
}

TEST_F(TcpSocketTest, AnIdIsTakenOnlyFromItsMachinesAddress) {
    const int port = 26435;
    CTcpServer server(port, SERVER_ADDRESS);
    // Both parts must match. The cases try the right id from a wrong address, a wrong id from the
    // right address, and then the accepted pair.
    server.SetIdCheck([](int id, uint32_t address) { return id == 5 && address == OTHER_ADDRESS; });
    ASSERT_TRUE(server.Open());
    struct SCase {
        const char* own;
        int id;
        bool taken;
    };
    const SCase cases[] = {{"127.0.0.4", 5, false}, {"127.0.0.3", 6, false}, {"127.0.0.3", 5, true}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.own);
        // Sets the client's own source address, which the server passes to the id check. It has to
        // stay set until Open has run; the server is already open with an explicit address.
        setenv("BRENNAGARD_NET_BIND", test.own, 1);
        CTcpClient client(SERVER_ADDRESS, port, test.id);
        ASSERT_TRUE(client.Open());
        unsetenv("BRENNAGARD_NET_BIND");
        if (test.taken) {
            EXPECT_TRUE(Join(server, client));
        } else {
            // A refused connection is closed at once: the client sees the server go, the slot is free.
            bool lost = false;
            int code = 0;
            PumpUntil(
                [&] {
                    server.Update();
                    lost = RaisesTcp([&] { client.Update(); }, &code);
                },
                [&] { return lost; });
            EXPECT_EQ(code, TCP_SERVER_LOST_CODE);
            EXPECT_EQ(server.GetConnectionCount(), 0);
        }
        auto buffer = Pattern(10, 1);
        // Send works for a registered id alone, so this shows that a refused one left no entry. Id
        // 5 is refused first and accepted later, so a refusal must not block the id.
        EXPECT_EQ(server.Send(buffer, test.id), test.taken);
    }
}

TEST_F(TcpSocketTest, SlotsFillUpFreeAndNoticeDepartures) {
    const int port = 26440;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    // Built at its full size and never grown: growing would copy the elements, and the destructors
    // of the old ones would close sockets still in use.
    std::vector<SRawSocket> raws(TCP_MAX_CONNECTIONS + 1);
    for (size_t i = 0; i < raws.size(); ++i) ASSERT_TRUE(RawConnect(raws[i], server, SERVER_ADDRESS, port));
    PumpUntil([&] { server.Update(); }, [&] { return server.GetConnectionCount() == TCP_MAX_CONNECTIONS; });
    // Further updates give the server the chance to take the one connection too many; the count
    // must stay at the limit.
    for (int i = 0; i < 50; ++i) server.Update();
    EXPECT_EQ(server.GetConnectionCount(), TCP_MAX_CONNECTIONS);

    // One leaves before its id, one after: both slots are freed, and a later client gets one.
    raws[0].Close();
    const std::vector<uint8_t> record = IdRecord(9);
    ASSERT_TRUE(raws[1].SendAll(record));
    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.IsIdle(9); }));
    raws[1].Close();
    // Two below the limit, so the surplus connection must not be waiting for a slot: had it moved
    // into a freed one, the count would stop one higher.
    EXPECT_TRUE(PumpUntil([&] { server.Update(); },
                          [&] { return server.GetConnectionCount() == TCP_MAX_CONNECTIONS - 2; }));
    EXPECT_FALSE(server.IsIdle(9));
    CTcpClient late(SERVER_ADDRESS, port, 12);
    ASSERT_TRUE(late.Open());
    EXPECT_TRUE(Join(server, late));
}

TEST_F(TcpSocketTest, EightClientsEachGetTheirOwnBuffer) {
    const int port = 26450;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    std::vector<std::unique_ptr<CTcpClient>> clients;
    std::vector<CByteBuffer> expected;
    for (int id = 0; id < 8; ++id) {
        clients.push_back(std::make_unique<CTcpClient>(SERVER_ADDRESS, port, 100 + id));
        ASSERT_TRUE(clients.back()->Open());
        ASSERT_TRUE(Join(server, *clients.back()));
        // Sizes and seeds differ by client, from 200000 to 202331 bytes, so a buffer delivered to
        // the wrong one cannot match. All exceed the 150,000 bytes of one update.
        auto buffer = Pattern(200000 + static_cast<size_t>(id) * 333, static_cast<uint8_t>(id));
        expected.push_back(*buffer);
        // Queued before the next client joins, and that Join pumps the server, so earlier
        // transfers are already under way while later ids are read.
        ASSERT_TRUE(server.Send(buffer, 100 + id));
    }
    std::vector<CByteBuffer> got(8);
    int done = 0;
    PumpUntil(
        [&] {
            server.Update();
            for (size_t i = 0; i < clients.size(); ++i) {
                clients[i]->Update();
                if (CByteBuffer* received = clients[i]->TakeReceived()) {
                    got[i] = *received;
                    ++done;
                }
            }
        },
        [&] { return done == 8; });
    ASSERT_EQ(done, 8);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].GetBytes(), expected[i].GetBytes()) << i;
}

TEST_F(TcpSocketTest, ServerRaisesWhenAClientIsLostMidBuffer) {
    const int port = 26460;
    CTcpServer server(port, SERVER_ADDRESS);
    ASSERT_TRUE(server.Open());
    SRawSocket raw;
    ASSERT_TRUE(RawConnect(raw, server, SERVER_ADDRESS, port));
    const std::vector<uint8_t> record = IdRecord(21);
    ASSERT_TRUE(raw.SendAll(record));
    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.IsIdle(21); }));
    // Far more than one update can send, so the buffer is still partly unsent when the peer closes
    // after the single Update below.
    auto large = Pattern(16 * 1024 * 1024, 3);
    ASSERT_TRUE(server.Send(large, 21));
    server.Update();
    raw.Close();
    // The failure surfaces once, as an exception or as the slot going away, and the slot is freed.
    int raised = 0;
    // Exceptions are counted and the loop goes on until the slot is free, so both ways of noticing
    // the loss pass, but a second exception does not.
    PumpUntil([&] { raised += RaisesTcp([&] { server.Update(); }) ? 1 : 0; },
              [&] { return server.GetConnectionCount() == 0; });
    EXPECT_EQ(server.GetConnectionCount(), 0);
    EXPECT_LE(raised, 1);
}

}  // namespace
