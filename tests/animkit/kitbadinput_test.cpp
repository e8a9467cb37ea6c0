// Damaged files: cut short anywhere, counts and sizes past the end, indices out of range, wavelet motions
// that cannot be decoded. Each is refused with a log line naming the file, never read half.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmorph.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitwavelet.h"
#include "tests/support/kitwriter.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Feeds the importer damaged, contradictory or incomplete files and checks both what it returns
// and what it logs. The bytes come from sample files cut at each length, or from CKitTestWriter,
// which builds a file chunk by chunk. Load picks the importer call by the extension of the name it
// is given, and ExpectRefused looks for that name and the reason in m_lines, which the sink
// installed by SetUp fills. A few tests expect success and mark where refusal ends: skipped
// chunks, missing layers, LOD files nested too deep.
std::string Fixture(const std::string& name) {
    return std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/animkit/" + name;
}

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. An
// unreadable file marks the test failed, and the caller still gets a vector.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(KitReadFile(Fixture(name), bytes)) << name;
    return bytes;
}

// The offsets at which a chunk starts or the file ends: cutting there leaves a whole file.
std::vector<size_t> ChunkBoundaries(const std::vector<uint8_t>& bytes, size_t headerSize, bool big) {
    std::vector<size_t> boundaries{headerSize};
    size_t at = headerSize;
    while (at + 12 <= bytes.size()) {
        // The size stands four bytes into the 12-byte chunk header and counts the data alone. With
        // an 8-byte file header and a first chunk of 20 bytes, the next boundary is 8 + 12 + 20 =
        // 40.
        const uint8_t* p = bytes.data() + at + 4;
        const uint32_t size = big ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                                  : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
        at += 12 + size;
        boundaries.push_back(at);
    }
    return boundaries;
}

class KitBadInputTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink was given the address of m_lines, so it is taken off before the fixture's members
    // are destroyed.
    void TearDown() override { SetLogSink(nullptr); }

    // Loads the bytes as the kind of file the name's extension says; true when something was built.
    bool Load(const std::vector<uint8_t>& bytes, const std::string& name) {
        // Whatever follows the last dot decides the call; anything but xac, xsm and xpm goes to
        // the motion set reader, so a misspelt extension would test the wrong one.
        const std::string extension = name.substr(name.rfind('.') + 1);
        if (extension == "xac")
            return m_importer.LoadActorFromMemory(bytes.data(), bytes.size(), nullptr, name) != nullptr;
        if (extension == "xsm")
            return m_importer.LoadMotionFromMemory(bytes.data(), bytes.size(), nullptr, name) != nullptr;
        if (extension == "xpm") {
            return m_importer.LoadMorphMotionFromMemory(bytes.data(), bytes.size(), nullptr, name) != nullptr;
        }
        return m_importer.LoadMotionSetFromMemory(bytes.data(), bytes.size(), name) != nullptr;
    }

    // Expects the file refused with a line that names it and says why.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& name, const std::string& why) {
        // Cleared first, as the counts below must come from this load alone. The refusal line has
        // to appear exactly once, while the reason may stand in that line or in others.
        m_lines.clear();
        EXPECT_FALSE(Load(bytes, name)) << name << ": " << why;
        EXPECT_EQ(CountLinesContaining(m_lines, name + " is refused"), 1) << name;
        EXPECT_GE(CountLinesContaining(m_lines, why), 1) << name << ": " << why;
    }

    std::vector<SLogLine> m_lines;
    CKitImporter m_importer;
};

TEST_F(KitBadInputTest, AFileCutAnywhereButBetweenChunksIsRefused) {
    const struct {
        const char* name;
        size_t header;
        bool big;
    } files[] = {{"soldier.xac", 8, false}, {"soldier_be.xac", 8, true}, {"idle.xsm", 8, false},
                 {"move.xsm", 8, false},    {"attack.xsm", 8, false},    {"face.xpm", 8, false},
                 {"soldier.mos", 7, false}};
    for (const auto& file : files) {
        const std::vector<uint8_t> whole = ReadFixture(file.name);
        // The uncut file must load, or the refusals below would prove nothing about the cut.
        ASSERT_TRUE(Load(whole, file.name)) << file.name;
        const std::vector<size_t> boundaries = ChunkBoundaries(whole, file.header, file.big);
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
            const bool atBoundary =
                std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
            m_lines.clear();
            const bool loaded = Load(cut, std::string("cut_") + file.name);
            if (atBoundary) continue;  // a whole file with fewer chunks
            EXPECT_FALSE(loaded) << file.name << " cut at " << length;
            // A cut inside the file header must be refused but may go unnamed, as a least count of
            // 0 is met by any log. With an 8-byte header, a cut at 5 needs no line and a cut at 9
            // needs one.
            EXPECT_GE(CountLinesContaining(m_lines, std::string("cut_") + file.name),
                      length < file.header ? 0 : 1)
                << file.name << " cut at " << length;
        }
    }
}

// An actor of two nodes, root and child, to which a case adds its chunk.
CKitTestWriter TwoNodes(bool big = false) {
    CKitTestWriter w(big);
    w.Header("XAC ");
    // The second argument is the parent's index, with -1 for a root. The valid node indices are 0
    // and 1, and the cases below go past them.
    w.Node("root", -1, 0, 0, 0);
    w.Node("child", 0, 0, 1, 0);
    return w;
}

TEST_F(KitBadInputTest, IndicesOutOfRangeAreRefused) {
    {
        CKitTestWriter w = TwoNodes();
        w.Node("lost", 5, 0, 0, 0);
        ExpectRefused(w.Bytes(), "parent.xac", "parent index 5");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Mesh(0, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {7});
        ExpectRefused(w.Bytes(), "bone.xac", "names the bone 7");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Mesh(0, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3}, {0});
        ExpectRefused(w.Bytes(), "vertex.xac", "names the vertex 3");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Mesh(9, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {0});
        ExpectRefused(w.Bytes(), "meshnode.xac", "names the node index 9");
    }
    {
        CKitTestWriter w = TwoNodes();
        // Bones 0 and 1 both exist, so the mesh chunk passes and the refusal has to come from the
        // skin chunk's influence on node 9.
        w.Mesh(0, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {0, 1});
        w.Skin(0, {{{1.0f, 0}}, {{1.0f, 1}}, {{0.5f, 9}}});
        ExpectRefused(w.Bytes(), "influence.xac", "an influence names the bone 9");
    }
    {
        // A vertex whose run of influences passes the table.
        CKitTestWriter w = TwoNodes();
        w.Mesh(0, {0, 0, 0}, {0, 0, 0}, {0});
        w.Begin(2, 2);
        w.U32(0);
        w.U32(1);
        w.U8(0);
        w.Pad(3);
        w.F32(1.0f);
        w.U16(0);
        w.U16(0);
        // The table holds one influence, entry 0. A run that starts at 1 with a length of 1 ends
        // at 2, past that single entry.
        w.U32(1);
        w.U32(1);
        w.End();
        ExpectRefused(w.Bytes(), "run.xac", "past the table");
    }
    {
        // A skin for a node without a mesh.
        CKitTestWriter w = TwoNodes();
        w.Skin(1, {});
        ExpectRefused(w.Bytes(), "nomesh.xac", "which has no mesh");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Begin(15, 1);
        w.U32(1);
        w.U16(2);
        w.End();
        ExpectRefused(w.Bytes(), "attach.xac", "an attachment names the node index 2");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Begin(14, 1);
        // Three entries follow, so the chunk is complete in itself; only the count clashes with
        // the actor's two nodes.
        w.U32(3);
        w.U16(0);
        w.U16(0);
        w.U16(0);
        w.End();
        ExpectRefused(w.Bytes(), "sources.xac", "3 motion sources for 2 nodes");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Group("group", {4});
        ExpectRefused(w.Bytes(), "group.xac", "names the node index 4");
    }
    {
        CKitTestWriter w = TwoNodes();
        // TwoNodes adds no materials, so even index 0 is out of range.
        w.Begin(4, 2);
        w.Pad(24);
        w.U16(0);
        w.U8(2);
        w.U8(0);
        w.Str("texture");
        w.End();
        ExpectRefused(w.Bytes(), "layer.xac", "names the material 0 of 0");
    }
}

TEST_F(KitBadInputTest, ALaterNodesChunkMayNotLeaveIndicesDangling) {
    // A group names the second node; a nodes chunk then leaves the actor one node.
    CKitTestWriter w = TwoNodes();
    // Index 1 is valid while this chunk is read. Only a check made after the nodes chunk below can
    // catch it, so testing each chunk as it is read is not enough.
    w.Group("legs", {1});
    w.Begin(11, 1);
    w.U32(1);
    w.U32(1);
    w.Quat(0, 0, 0, 1);
    w.Quat(0, 0, 0, 1);
    w.Pad(36);
    w.U32(0xFFFFFFFFu);
    w.U32(0xFFFFFFFFu);
    w.I32(-1);
    w.U32(0);
    w.Pad(4);
    w.Pad(64);
    w.F32(1.0f);
    w.Str("only");
    w.End();
    ExpectRefused(w.Bytes(), "dangling.xac", "node group 'legs' names the node index 1");
}

TEST_F(KitBadInputTest, AFailingChunkFailsTheWholeActor) {
    // A node limit for a node the actor does not have: the kit's own message, then the refusal.
    CKitTestWriter w = TwoNodes();
    w.Begin(6, 1);
    w.Pad(84);
    w.U32(2);
    w.End();
    ExpectRefused(w.Bytes(), "limit.xac", "ChunkProcessorXACLimit::Process: Could not get node by index.");
}

TEST_F(KitBadInputTest, SizesAndCountsPastTheEndAreRefused) {
    {
        CKitTestWriter w = TwoNodes();
        w.Begin(7, 1);
        w.Pad(12);
        w.End();
        // Counting back from the end, 12 bytes are the data and 8 more lead to the size field,
        // whose first byte is the low one in this little-endian file.
        w.Bytes()[w.Bytes().size() - 12 - 8] = 0x40;  // the size's low byte: 64 bytes claimed, 12 there
        ExpectRefused(w.Bytes(), "size.xac", "past the end of the file");
    }
    {
        CKitTestWriter w(false);
        w.Header("XAC ");
        w.Begin(11, 1);
        w.U32(1000);
        w.U32(1);
        w.End();
        ExpectRefused(w.Bytes(), "count.xac", "node count passes the end of the chunk");
    }
    {
        // A chunk whose size is smaller than its record: the reader stops at the chunk's end.
        CKitTestWriter w = TwoNodes();
        w.Begin(7, 1);
        w.Pad(12);
        w.Str("a");
        w.Str("b");
        w.Str("c");
        w.Str("d");
        w.End();
        // The data is 12 bytes of padding and four strings of 5 bytes, a 4-byte length and one
        // character: 32 in all. Claiming 20 and cutting off 12 keeps chunk and file in agreement,
        // and leaves room for the first string and 3 bytes of the second.
        w.Bytes()[w.Bytes().size() - 32 - 8] = 20;
        w.Bytes().resize(w.Bytes().size() - 12);
        ExpectRefused(w.Bytes(), "room.xac", "a chunk ends before its data");
    }
    {
        CKitTestWriter w = TwoNodes();
        w.Begin(1, 1);
        w.U32(0);
        w.U32(3);
        w.U32(3);
        w.U32(3);
        w.U32(1);
        w.U32(1);
        w.U8(0);
        w.Pad(3);
        w.U32(0);
        w.U32(8);  // positions of 8 bytes a vertex
        w.Pad(4);
        // Three vertices of 8 bytes make 24, so the data matches the size claimed; only that size,
        // short of three 4-byte floats, is wrong.
        w.Pad(24);
        w.End();
        ExpectRefused(w.Bytes(), "layersize.xac", "fewer than 12");
    }
    {
        const std::vector<uint8_t> header{'X', 'A', 'C', ' ', 3, 0, 0, 0, 1, 0, 0};
        ExpectRefused(header, "header.xac", "inside a chunk header");
    }
}

TEST_F(KitBadInputTest, SubMeshesPastSixteenBitIndicesAreRefused) {
    CKitTestWriter w = TwoNodes();
    std::vector<float> positions(3 * 70000, 0.0f);
    // Index 69999 exists among 70000 vertices, so a range check on vertices has nothing to refuse;
    // the highest 16-bit index, though, is 65535.
    w.Mesh(0, positions, {0, 1, 69999}, {0});
    ExpectRefused(w.Bytes(), "big.xac", "more than 16-bit indices reach");
}

TEST_F(KitBadInputTest, NestedLodFilesStopAtTheirDepthLimit) {
    std::vector<uint8_t> file;
    // Built from the inside out: each turn wraps the file made so far as the one LOD level of a
    // new actor, so the last of the seven is the outermost.
    for (int level = 0; level < 7; ++level) {
        CKitTestWriter w;
        w.Header("XAC ");
        w.Node("root", -1, 0, 0, 0);
        if (!file.empty()) {
            w.Begin(8, 1);
            w.U32(1);
            w.U32(static_cast<uint32_t>(file.size()));
            w.Raw(file.data(), file.size());
            w.End();
        }
        file = w.Bytes();
    }
    std::unique_ptr<CKitActor> actor =
        m_importer.LoadActorFromMemory(file.data(), file.size(), nullptr, "deep.xac");
    ASSERT_NE(actor, nullptr);
    // The outer actor survives with its own level and the one embedded in it. Each message below
    // appears once, so the failure stops at the level holding the over-deep file instead of
    // climbing outwards.
    EXPECT_EQ(actor->GetLodCount(), 2u);
    EXPECT_EQ(CountLinesContaining(m_lines, "nested deeper than 4 levels"), 1);
    EXPECT_EQ(CountLinesContaining(m_lines, "LOD level loading failed!"), 1);
}

TEST_F(KitBadInputTest, AChunkOfAnotherKindOfFileIsSkipped) {
    CKitTestWriter w = TwoNodes();
    w.Begin(200, 1);
    w.Pad(16);
    w.End();
    w.Begin(500, 1);
    w.U32(1);
    w.End();
    std::unique_ptr<CKitActor> actor = m_importer.LoadActorFromMemory(w.Bytes().data(), w.Bytes().size());
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetNodeCount(), 2u);
}

TEST_F(KitBadInputTest, MissingLayersGiveDefaults) {
    CKitTestWriter w = TwoNodes();
    w.Mesh(0, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {0});
    std::unique_ptr<CKitActor> actor = m_importer.LoadActorFromMemory(w.Bytes().data(), w.Bytes().size());
    ASSERT_NE(actor, nullptr);
    const CKitMesh* mesh = actor->GetMesh(0, 0);
    ASSERT_NE(mesh, nullptr);
    // No texture coordinates: no tangents are computed either.
    EXPECT_EQ(mesh->FindLayer(KITLAYER_TANGENTS), nullptr);
    EXPECT_FLOAT_EQ(mesh->GetNormal(1).y, 1.0f);
    float tangent[4], uv[2];
    mesh->GetTangent(2, tangent);
    mesh->GetUv(2, 0, uv);
    EXPECT_EQ((std::vector<float>{tangent[0], tangent[1], tangent[2], tangent[3], uv[0], uv[1]}),
              (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(mesh->GetPosition(1).x, 1.0f);
    EXPECT_EQ(mesh->GetOriginalVertex(2), 2u);
}

TEST_F(KitBadInputTest, EventIndicesOutOfRangeAreRefused) {
    CKitTestWriter w;
    w.Header("XSM ");
    w.Begin(50, 2);
    w.U32(1);
    w.U32(1);
    w.U32(1);
    w.Str("step");
    w.Str("left");
    w.F32(0.0f);
    w.F32(0.0f);
    w.U32(3);
    w.U32(0);
    w.End();
    ExpectRefused(w.Bytes(), "events.xsm", "an event names the type 3 of 1");
}

// A wavelet motion of one rotation track, one chunk and the given samples, whose rotation block holds the
// bytes given (Huffman-coded here).
std::vector<uint8_t> WaveletFile(uint32_t samples, uint32_t rotationSize, const std::vector<uint8_t>& block) {
    const CKitHuffmanCode& code = CKitHuffmanCode::Get();
    std::vector<bool> bits;
    for (uint8_t b : block) {
        const std::vector<bool> c = code.GetCode(b);
        bits.insert(bits.end(), c.begin(), c.end());
    }
    // The end code marks where the symbols stop, as the last byte may be filled up with bits that
    // belong to none.
    const std::vector<bool> end = code.GetCode(CKitHuffmanCode::END);
    bits.insert(bits.end(), end.begin(), end.end());
    // Rounded up to whole bytes: 9 bits take (9 + 7) / 8 = 2.
    std::vector<uint8_t> coded((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i) {
        // Bits fill each byte from the lowest up: bit 9 is mask 0x02 of byte 1.
        if (bits[i]) coded[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    CKitTestWriter w;
    w.Header("XSMW");
    w.Begin(203, 1);
    w.U32(1);
    w.U32(samples);
    // Taken from the caller and not from the block, so that a case can claim less room than the
    // data decodes to.
    w.U32(rotationSize);
    w.U32(0);
    w.U32(0);
    w.U32(1);  // rotation tracks
    w.U32(0);
    w.U32(0);
    w.U32(0);
    for (int i = 0; i < 5; ++i) w.U32(0);
    w.U32(1);  // submotions
    w.F32(1.0f);
    w.F32(1.0f);
    w.F32(1.0f);
    w.F32(0.1f);
    w.F32(0.1f * samples);
    w.F32(0.1f * samples);
    w.U8(0);
    w.U8(0);
    w.Pad(2);
    w.U16(65535);
    w.U16(0);
    w.U16(65535);
    w.U16(65535);
    w.Pad(84);
    w.Str("bone");
    w.F32(1.0f);
    w.F32(1.0f);
    w.F32(1.0f);
    w.F32(0.0f);
    w.U32(static_cast<uint32_t>(coded.size()));
    w.U32(0);
    w.U32(0);
    w.Pad(12);
    w.Raw(coded.data(), coded.size());
    w.End();
    return w.Bytes();
}

TEST_F(KitBadInputTest, WaveletMotionsThatCannotBeDecodedAreRefused) {
    // Four samples of one quaternion track: 32 bytes.
    EXPECT_TRUE(Load(WaveletFile(4, 32, std::vector<uint8_t>(32, 1)), "good.xsm"));
    // Room and data agree at 24 * 8 = 192 bytes; only the sample count is wrong.
    ExpectRefused(WaveletFile(24, 24 * 8, std::vector<uint8_t>(24 * 8, 1)), "samples.xsm",
                  "not a power of two");
    ExpectRefused(WaveletFile(4, 32, std::vector<uint8_t>(40, 1)), "overrun.xsm", "overruns its room");
    // Room and data agree at 16 bytes, but four samples need 32.
    ExpectRefused(WaveletFile(4, 16, std::vector<uint8_t>(16, 1)), "room.xsm",
                  "do not fit in the rotation block");
}

}  // namespace
