// bzip2 compression between byte buffers: round trips, damaged and hostile streams, the output limit.
#include "brennagardlib/core/bytebuffer.h"
#include "tests/support/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A buffer of pseudo-random bytes (which bzip2 cannot shrink much), the same on every run.
CByteBuffer NoiseOf(size_t size) {
    CByteBuffer buffer;
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        const uint8_t byte = static_cast<uint8_t>(state >> 24);
        buffer.Append(&byte, 1);
    }
    return buffer;
}

CByteBuffer Compressed(const CByteBuffer& source) {
    CByteBuffer packed;
    EXPECT_TRUE(CompressBuffer(source, packed));
    return packed;
}

}  // namespace

TEST(ByteBufferCompressionTest, RoundTripsAndAppends) {
    const struct {
        const char* what;
        CByteBuffer bytes;
    } cases[] = {
        {"empty", CByteBuffer()},
        {"one byte", BufferOf("x")},
        {"text", BufferOf(std::string(10000, 'a') + "date = 1180.1.1\nplayer = 12\n")},
        {"noise over one block", NoiseOf(1000 * 1000)},
    };
    for (const auto& c : cases) {
        const CByteBuffer packed = Compressed(c.bytes);
        // The target is appended to, not replaced.
        CByteBuffer target = BufferOf("head");
        ASSERT_TRUE(DecompressBuffer(packed, target)) << c.what;
        EXPECT_EQ(target.GetSize(), 4 + c.bytes.GetSize()) << c.what;
        EXPECT_EQ(BytesOf(target.Slice(0, 4)), "head") << c.what;
        EXPECT_TRUE(target.Slice(4, target.GetSize()).GetBytes() == c.bytes.GetBytes()) << c.what;
    }
    // A save-sized run of repeats shrinks a great deal.
    EXPECT_LT(Compressed(BufferOf(std::string(100000, 'z'))).GetSize(), 200u);
}

TEST(ByteBufferCompressionTest, DamagedStreamsFailAndLeaveTheTargetAlone) {
    const CByteBuffer packed = Compressed(BufferOf(std::string(5000, 'q') + "the rest of a save"));
    CByteBuffer flipped = packed;
    flipped.GetData()[packed.GetSize() / 2] ^= 0x5A;
    CByteBuffer badHeader = packed;
    badHeader.GetData()[0] = 'X';
    const struct {
        const char* what;
        CByteBuffer bytes;
    } cases[] = {
        {"empty", CByteBuffer()},
        {"not bzip2", BufferOf("this is plain text, not a stream")},
        {"bad magic", badHeader},
        {"cut short", packed.Slice(0, packed.GetSize() - 6)},
        {"header only", packed.Slice(0, 4)},
        {"a byte flipped", flipped},
    };
    for (const auto& c : cases) {
        CByteBuffer target = BufferOf("kept");
        EXPECT_FALSE(DecompressBuffer(c.bytes, target)) << c.what;
        EXPECT_EQ(BytesOf(target), "kept") << c.what;
    }
    // Bytes after the end of the stream are ignored.
    CByteBuffer trailing = packed;
    trailing.AppendString("trailing");
    CByteBuffer target;
    EXPECT_TRUE(DecompressBuffer(trailing, target));
}

TEST(ByteBufferCompressionTest, OutputLimitHoldsBothWays) {
    const CByteBuffer source = BufferOf(std::string(4096, 'k'));
    const CByteBuffer packed = Compressed(source);
    // A stream that unpacks to exactly the limit is fine; one byte less of room is an error.
    CByteBuffer exact;
    EXPECT_TRUE(DecompressBuffer(packed, exact, 4096));
    EXPECT_EQ(exact.GetSize(), 4096u);
    CByteBuffer over = BufferOf("kept");
    EXPECT_FALSE(DecompressBuffer(packed, over, 4095));
    EXPECT_EQ(BytesOf(over), "kept");
    // Compression is bounded the same way: noise does not fit in fewer bytes than it has.
    CByteBuffer small = BufferOf("kept");
    EXPECT_FALSE(CompressBuffer(NoiseOf(20000), small, 10000));
    EXPECT_EQ(BytesOf(small), "kept");
}

TEST(ByteBufferCompressionTest, BombPastTheDefaultLimitIsRefused) {
    // 60 MB of zeros pack into a few kilobytes; unpacking them must stop at the 50,000,000-byte limit
    // instead of growing the target.
    CByteBuffer zeros;
    zeros.Resize(60u * 1000 * 1000);
    CByteBuffer packed;
    ASSERT_TRUE(CompressBuffer(zeros, packed));
    zeros = CByteBuffer();
    EXPECT_LT(packed.GetSize(), 100000u);
    CByteBuffer target;
    EXPECT_FALSE(DecompressBuffer(packed, target));
    EXPECT_TRUE(target.IsEmpty());
}
