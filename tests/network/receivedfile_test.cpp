// Tests of the checks on a transferred save: the announcement, the bytes as they come off a loopback
// TCP connection from a faulty peer, and storing through a temporary file. Every refusal must name the
// peer in a log line, and nothing is stored from a refused transfer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/receivedfile.h"
#include "brennagardlib/network/tcpsocket.h"

namespace {

const char* const PEER = "machine 3 (127.0.0.3)";

class CLineSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string& text) override {
        m_lines.push_back(text);
    }
    int CountWith(const std::string& text) const {
        int count = 0;
        for (const std::string& line : m_lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> m_lines;
};

// A save-like text of some size, packed as the host packs it.
struct SPackedSave {
    CByteBuffer plain;
    CByteBuffer packed;
    int32_t checksum = 0;
    SPackedSave() {
        // Varied enough that the packed bytes need several server updates (more than 150,000 bytes).
        std::string text;
        uint32_t state = 12345;
        for (int i = 0; text.size() < 2000000; ++i) {
            state = state * 1103515245u + 12345u;
            text +=
                "province = { id = " + std::to_string(i) + " wealth = " + std::to_string(state >> 8) + " }\n";
        }
        plain.Append(text.data(), text.size());
        EXPECT_TRUE(CompressBuffer(plain, packed));
        checksum = CChecksum::ComputeBytesChecksum(plain.GetData(), plain.GetSize());
    }
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReceivedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sink = new CLineSink();  // the log owns its sink
        SetLogSink(m_sink);
        m_folder = std::filesystem::path(::testing::TempDir()) / ("received_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_folder),
                                                 std::filesystem::directory_iterator()));
    }

    CLineSink* m_sink = nullptr;
    std::filesystem::path m_folder;
};

TEST_F(ReceivedFileTest, AnnouncementsAreCheckedForNameAndSize) {
    struct SCase {
        std::string name;
        int32_t size;
        bool accepted;
    };
    const SCase cases[] = {
        {"autumn 1200.kdv", 1, true},
        {"Save.KDV", TRANSFER_MAX_FILE_SIZE, true},
        {"../escape.kdv", 100, false},
        {"..kdv", 100, false},
        {"/etc/escape.kdv", 100, false},
        {"sub\\escape.kdv", 100, false},
        {"sub/escape.kdv", 100, false},
        {"c:escape.kdv", 100, false},
        {"save.txt", 100, false},
        {"save.kdv.exe", 100, false},
        {".kdv", 100, false},
        {"", 100, false},
        {std::string("sa\nve.kdv"), 100, false},
        {"save.kdv", -1, false},
        {"save.kdv", 0, false},
        {"save.kdv", TRANSFER_MAX_FILE_SIZE + 1, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name + " " + std::to_string(test.size));
        m_sink->m_lines.clear();
        std::string reason;
        EXPECT_EQ(CheckTransferAnnouncement(test.name, test.size, PEER, reason), test.accepted);
        EXPECT_EQ(m_sink->CountWith(PEER), test.accepted ? 0 : 1);
        EXPECT_EQ(reason.empty(), test.accepted);
    }
}

TEST_F(ReceivedFileTest, BytesFromAFaultyPeerAreRefusedAndNothingIsStored) {
    const SPackedSave save;
    const int32_t size = static_cast<int32_t>(save.packed.GetSize());
    struct SCase {
        const char* name;
        std::function<CByteBuffer()> sent;  // what the peer's server sends as its one buffer
        int32_t checksum;
        bool closeEarly;  // the peer closes the connection halfway through
        bool accepted;
    };
    const std::vector<SCase> cases = {
        {"whole", [&] { return save.packed; }, save.checksum, false, true},
        {"closed mid-transfer", [&] { return save.packed; }, save.checksum, true, false},
        {"cut chunk", [&] { return save.packed.Slice(0, save.packed.GetSize() - 1000); }, save.checksum,
         false, false},
        {"longer than announced",
         [&] {
             CByteBuffer longer = save.packed;
             longer.Append("extra", 5);
             return longer;
         },
         save.checksum, false, false},
        {"wrong checksum", [&] { return save.packed; }, save.checksum ^ 0x10, false, false},
        {"damaged stream",
         [&] {
             CByteBuffer damaged = save.packed;
             for (size_t i = 100; i < 400; ++i) damaged.GetData()[i] ^= 0x5A;
             return damaged;
         },
         save.checksum, false, false},
    };
    int port = 26470;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_sink->m_lines.clear();
        ++port;
        CTcpServer server(port, 0x7F000002);
        ASSERT_TRUE(server.Open());
        CTcpClient client(0x7F000002, port, 3);
        ASSERT_TRUE(client.Open());
        auto buffer = std::make_unique<CByteBuffer>(test.sent());
        bool queued = false;
        CByteBuffer received;
        bool got = false;
        bool lost = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int round = 0; round < 20000 && !got && !lost && std::chrono::steady_clock::now() < deadline;
             ++round) {
            server.Update();
            if (!queued) queued = server.Send(buffer, 3);
            // The peer goes away after its first update's share of the bytes.
            if (test.closeEarly && queued && round >= 1) server.Close();
            try {
                client.Update();
            } catch (const CTcpException& exception) {
                lost = exception.GetErrorCode() == TCP_SERVER_LOST_CODE;
            }
            if (CByteBuffer* arrived = client.TakeReceived()) {
                received = *arrived;
                got = true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_GT(size, TCP_PIECE_SIZE * TCP_PIECES_PER_UPDATE);
        ASSERT_TRUE(got || lost);
        EXPECT_EQ(lost, test.closeEarly);
        if (!got) continue;  // a lost peer leaves nothing to check or store
        CByteBuffer unpacked;
        std::string reason;
        const bool accepted = UnpackReceivedFile(received, size, test.checksum, PEER, unpacked, reason);
        EXPECT_EQ(accepted, test.accepted) << reason;
        EXPECT_EQ(m_sink->CountWith(PEER), test.accepted ? 0 : 1);
        if (accepted) {
            EXPECT_EQ(unpacked.GetBytes(), save.plain.GetBytes());
            ASSERT_TRUE(StoreReceivedFile(m_folder.string(), "autumn.kdv", unpacked, PEER, reason)) << reason;
        } else {
            EXPECT_TRUE(unpacked.IsEmpty());
        }
    }
    // Only the whole transfer left a file, byte for byte, with the announced checksum.
    ASSERT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(ReadFile(m_folder / "autumn.kdv"), save.plain.GetBytes());
    EXPECT_EQ(CChecksum::ComputeFileChecksum((m_folder / "autumn.kdv").string()), save.checksum);
}

TEST_F(ReceivedFileTest, StoringReplacesWholeOrLeavesTheOldFile) {
    const std::filesystem::path target = m_folder / "spring.kdv";
    { std::ofstream(target, std::ios::binary) << "old contents"; }
    CByteBuffer bytes;
    bytes.Append("new contents, longer", 20);
    std::string reason;
    ASSERT_TRUE(StoreReceivedFile(m_folder.string(), "spring.kdv", bytes, PEER, reason)) << reason;
    EXPECT_EQ(ReadFile(target), bytes.GetBytes());
    EXPECT_EQ(FilesInFolder(), 1u);  // no ".tmp" left beside it

    // A folder that cannot be written leaves the old file untouched and no temporary file.
    const std::filesystem::path blocked = m_folder / "blocked.kdv.tmp";
    std::filesystem::create_directory(blocked);  // the temporary file cannot be created
    { std::ofstream(m_folder / "blocked.kdv", std::ios::binary) << "kept"; }
    EXPECT_FALSE(StoreReceivedFile(m_folder.string(), "blocked.kdv", bytes, PEER, reason));
    EXPECT_EQ(ReadFile(m_folder / "blocked.kdv"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(m_sink->CountWith(PEER), 1);

    // Names with a path never reach the disc, and empty data is not stored.
    EXPECT_FALSE(StoreReceivedFile(m_folder.string(), "../outside.kdv", bytes, PEER, reason));
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "outside.kdv"));
    EXPECT_FALSE(StoreReceivedFile(m_folder.string(), "empty.kdv", CByteBuffer(), PEER, reason));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "empty.kdv"));
}

TEST_F(ReceivedFileTest, BytesChecksumMatchesTheFileChecksum) {
    // Long enough for both sums to wrap several times, and across the file reader's blocks.
    CByteBuffer bytes;
    for (int i = 0; i < 300000; ++i) bytes.Append("\xFF\x01\x80", 1 + i % 3);
    const std::filesystem::path path = m_folder / "sum.kdv";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.GetData()),
                  static_cast<std::streamsize>(bytes.GetSize()));
    }
    EXPECT_EQ(CChecksum::ComputeBytesChecksum(bytes.GetData(), bytes.GetSize()),
              CChecksum::ComputeFileChecksum(path.string()));
    EXPECT_EQ(CChecksum::ComputeBytesChecksum(nullptr, 0), 0);
}

}  // namespace
