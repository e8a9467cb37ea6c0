// CompressBuffer and DecompressBuffer: bzip2 streams between byte buffers, with a bounded output.
#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"

namespace {

// bzip2 block size (9: 900 k), verbosity and work factor of the compressor; the decompressor runs
// in its normal (not small-memory) mode.
constexpr int BLOCK_SIZE = 9;
constexpr int VERBOSITY = 0;
constexpr int WORK_FACTOR = 30;
constexpr int SMALL_MEMORY = 0;

// The output grows by steps rather than reserving the whole limit up front; a step is at most this.
constexpr size_t GROWTH_STEP = 1 << 20;

// Ends the stream whatever happens, once it was started.
struct SStreamEnd {
    bz_stream* stream;
    bool compress;
    ~SStreamEnd() {
        if (compress) {
            BZ2_bzCompressEnd(stream);
        } else {
            BZ2_bzDecompressEnd(stream);
        }
    }
};

// Runs the stream over `source` into a scratch array bounded by `limit`; on success appends the
// result to `target`. bzip2 counts in unsigned ints, so the input is fed in pieces of at most that.
bool RunStream(bz_stream& stream, bool compress, const CByteBuffer& source, CByteBuffer& target,
               size_t limit) {
    std::vector<uint8_t> out;
    size_t produced = 0;
    const uint8_t* in = source.GetData();
    size_t inLeft = source.GetSize();
    for (;;) {
        if (stream.avail_in == 0 && inLeft > 0) {
            const size_t piece = std::min<size_t>(inLeft, UINT_MAX);
            stream.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
            stream.avail_in = static_cast<unsigned int>(piece);
            in += piece;
            inLeft -= piece;
        }
        if (produced == out.size()) {
            // One byte past the limit lets a result of exactly `limit` bytes end cleanly while a
            // longer one is caught as soon as it passes the limit.
            const size_t cap = limit == SIZE_MAX ? limit : limit + 1;
            if (out.size() >= cap) return false;
            const size_t grow =
                std::min({std::max<size_t>(out.size() / 2, 4096), GROWTH_STEP, cap - out.size()});
            out.resize(out.size() + grow);
        }
        const size_t room = std::min<size_t>(out.size() - produced, UINT_MAX);
        stream.next_out = reinterpret_cast<char*>(out.data() + produced);
        stream.avail_out = static_cast<unsigned int>(room);
        int result;
        if (compress) {
            result = BZ2_bzCompress(&stream, inLeft == 0 ? BZ_FINISH : BZ_RUN);
        } else {
            result = BZ2_bzDecompress(&stream);
        }
        produced += room - stream.avail_out;
        if (result == BZ_STREAM_END) break;
        if (compress) {
            if (result != BZ_RUN_OK && result != BZ_FINISH_OK) return false;
        } else {
            if (result != BZ_OK) return false;
            // All input taken and room left over, yet no end: the stream was cut short.
            if (stream.avail_in == 0 && inLeft == 0 && stream.avail_out > 0) return false;
        }
    }
    if (produced > limit) return false;
    target.Append(out.data(), produced);
    return true;
}

}  // namespace

bool CompressBuffer(const CByteBuffer& source, CByteBuffer& target, size_t limit) {
    bz_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (BZ2_bzCompressInit(&stream, BLOCK_SIZE, VERBOSITY, WORK_FACTOR) != BZ_OK) return false;
    SStreamEnd end{&stream, true};
    return RunStream(stream, true, source, target, limit);
}

bool DecompressBuffer(const CByteBuffer& source, CByteBuffer& target, size_t limit) {
    bz_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (BZ2_bzDecompressInit(&stream, VERBOSITY, SMALL_MEMORY) != BZ_OK) return false;
    SStreamEnd end{&stream, false};
    return RunStream(stream, false, source, target, limit);
}
