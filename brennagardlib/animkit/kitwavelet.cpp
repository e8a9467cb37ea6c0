// Wavelet motion decoding: Huffman blocks, inverse transforms, chunk decoding, cache and pose sampling.
#include "brennagardlib/animkit/kitwavelet.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmotion.h"

namespace {

// Decodes wavelet chunks into sampled tracks and blends between samples to pose a submotion. A
// block passes through CKitHuffmanCode::Decode to bytes, DecodeCoefficients to floats and
// KitInverseWavelet to samples; KitDecodeWaveletChunk does this for a chunk, and CKitWaveletCache
// keeps results for KitSampleWavelet. KitCheckWaveletInfo must accept the parameters first,
// because decoding and sampling index by them without testing again. The code tree is built from
// these weights and no code table comes with the data, so altering a weight can make existing data
// unreadable.
const uint32_t g_weights[CKitHuffmanCode::SYMBOLS] = {
    213661, 44123, 25311, 16472, 11848, 8993, 7390, 5852, 4685, 4240, 3596, 3221,  2984,  2938,  2504,  2468,
    2479,   2136,  1872,  1962,  1923,  1868, 1894, 1735, 1895, 1751, 1630, 1711,  1697,  1545,  1691,  1716,
    1570,   1591,  1849,  1975,  2219,  2329, 2229, 2458, 2339, 2291, 2245, 2340,  2473,  3483,  2506,  2478,
    2368,   2347,  2558,  2346,  2152,  2262, 2221, 2210, 2195, 2075, 2204, 2219,  2468,  2719,  3125,  5615,
    7796,   3211,  2751,  2562,  2202,  2258, 2306, 2400, 2318, 2272, 2255, 2467,  2143,  2262,  2462,  2172,
    2028,   2073,  2103,  2285,  2167,  2149, 2137, 2037, 2266, 1963, 3057, 2064,  1936,  2177,  1963,  1998,
    1931,   2061,  1773,  1940,  2093,  1951, 2022, 2017, 1914, 1959, 1854, 2057,  1975,  2080,  1976,  2024,
    2267,   2277,  1911,  1835,  2135,  2012, 1903, 1948, 2069, 1871, 2072, 1955,  2114,  2276,  2875,  4846,
    1979,   1936,  2081,  1957,  1969,  1994, 2050, 1889, 1960, 1831, 1923, 1779,  1942,  1868,  1953,  2187,
    2114,   1843,  1804,  1968,  1873,  1899, 2091, 1981, 1954, 2034, 1831, 1892,  2146,  1949,  1947,  1954,
    2067,   2031,  1898,  1998,  2023,  2637, 2214, 2026, 1967, 2182, 2092, 2059,  2004,  2071,  2218,  2249,
    2158,   2087,  1959,  1924,  2167,  2157, 2193, 2099, 2155, 2196, 2241, 2295,  1895,  2143,  2096,  2187,
    2162,   2172,  2090,  2121,  2101,  2007, 1990, 2026, 2207, 2086, 2157, 2002,  2038,  2112,  2474,  2328,
    2590,   2614,  3642,  2234,  2158,  2339, 2218, 2160, 2225, 2227, 2259, 2266,  2070,  2200,  1830,  1705,
    1576,   1672,  1675,  1574,  1635,  1763, 1824, 1942, 1911, 1798, 2039, 1906,  1895,  1971,  2123,  2474,
    2500,   2634,  3123,  3167,  3387,  4086, 4176, 5173, 5518, 7090, 8703, 12673, 16477, 25415, 43613, 99964,
    165407, 1};

// The most frequent byte value, which a run symbol repeats four times.
constexpr uint8_t RUN_BYTE = 0;

}  // namespace

// Built at the first call and shared, unchanged, from then on.
const CKitHuffmanCode& CKitHuffmanCode::Get() {
    static const CKitHuffmanCode code;
    return code;
}

// Builds a Huffman tree by joining the two lightest parentless nodes until one is left, then a
// table for decoding a byte at a time. Leaves take the indices below SYMBOLS, so a leaf's index is
// its symbol, and every later index is an internal node.
CKitHuffmanCode::CKitHuffmanCode() {
    m_nodes.reserve(2 * SYMBOLS - 1);
    for (int s = 0; s < SYMBOLS; ++s) m_nodes.push_back({g_weights[s], -1, -1, -1});
    for (;;) {
        // The parentless node of smallest weight, the lowest index among equals; then the next one.
        int32_t first = -1, second = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(m_nodes.size()); ++i) {
            if (m_nodes[i].m_parent >= 0) continue;
            // The strict comparison keeps the lowest index among equal weights. Settling ties
            // otherwise could give codes that differ from those in the data.
            if (first < 0 || m_nodes[i].m_weight < m_nodes[first].m_weight) first = i;
        }
        if (first < 0) break;
        for (int32_t i = 0; i < static_cast<int32_t>(m_nodes.size()); ++i) {
            if (m_nodes[i].m_parent >= 0 || i == first) continue;
            if (second < 0 || m_nodes[i].m_weight < m_nodes[second].m_weight) second = i;
        }
        // Only the root is left without a parent.
        if (second < 0) break;
        const int32_t index = static_cast<int32_t>(m_nodes.size());
        m_nodes.push_back({m_nodes[first].m_weight + m_nodes[second].m_weight, -1, first, second});
        m_nodes[first].m_parent = index;
        m_nodes[second].m_parent = index;
    }
    m_root = static_cast<int32_t>(m_nodes.size()) - 1;

    // The table that walks eight bits at once from every internal node.
    m_internalIndex.assign(m_nodes.size(), -1);
    int32_t internals = 0;
    for (size_t i = SYMBOLS; i < m_nodes.size(); ++i) m_internalIndex[i] = internals++;
    // A byte can begin in the middle of a code, so each internal node has its own row of 256
    // steps, telling which symbols the byte completes from there and where the walk then stands.
    m_steps.resize(static_cast<size_t>(internals) * 256);
    for (size_t i = SYMBOLS; i < m_nodes.size(); ++i) {
        for (int byte = 0; byte < 256; ++byte) {
            SStep& step = m_steps[static_cast<size_t>(m_internalIndex[i]) * 256 + byte];
            int32_t node = static_cast<int32_t>(i);
            step.m_count = 0;
            for (int bit = 0; bit < 8; ++bit) {
                // Bits are taken from the lowest up: the byte 6 gives 0, 1, 1 and then five zeros.
                node = (byte >> bit & 1) ? m_nodes[node].m_child1 : m_nodes[node].m_child0;
                if (node < SYMBOLS) {
                    step.m_symbols[step.m_count++] = static_cast<uint16_t>(node);
                    // After the end symbol the remaining bits do not count.
                    if (node == END) break;
                    node = m_root;
                }
            }
            // After the end symbol this is a leaf, which has no row; Decode returns at that symbol
            // and so does not look it up.
            step.m_node = node;
        }
    }
}

// Succeeds only when the end symbol is met within the data and the output fits in maxOut. On
// false, out holds what was decoded so far. The node carries an unfinished code over to the next
// byte.
bool CKitHuffmanCode::Decode(const uint8_t* data, size_t size, size_t maxOut,
                             std::vector<uint8_t>& out) const {
    out.clear();
    int32_t node = m_root;
    for (size_t i = 0; i < size; ++i) {
        const SStep& step = m_steps[static_cast<size_t>(m_internalIndex[node]) * 256 + data[i]];
        for (uint8_t s = 0; s < step.m_count; ++s) {
            const uint16_t symbol = step.m_symbols[s];
            if (symbol == END) return true;
            if (symbol == RUN) {
                // Tested before growing, so out never passes maxOut: with 6 of 8 bytes used, a run
                // of four is refused whole.
                if (out.size() + 4 > maxOut) return false;
                out.insert(out.end(), 4, RUN_BYTE);
            } else {
                if (out.size() + 1 > maxOut) return false;
                out.push_back(static_cast<uint8_t>(symbol));
            }
        }
        node = step.m_node;
    }
    // The bytes ended before the end symbol.
    return false;
}

// Climbs from the leaf to the root, putting each bit at the front, so the result reads from the
// root down as Decode consumes it.
std::vector<bool> CKitHuffmanCode::GetCode(int symbol) const {
    std::vector<bool> bits;
    for (int32_t node = symbol; m_nodes[node].m_parent >= 0; node = m_nodes[node].m_parent) {
        bits.insert(bits.begin(), m_nodes[m_nodes[node].m_parent].m_child1 == node);
    }
    return bits;
}

// One inverse step over the first l coefficients.
static void InverseStep(float* x, uint32_t l, uint8_t kind, std::vector<float>& scratch) {
    // The first half holds the coarse values and the second the details. They are copied to
    // scratch because the interleaved output overwrites inputs still to be read.
    const uint32_t half = l / 2;
    scratch.assign(x, x + l);
    const float* a = scratch.data();
    const float* d = scratch.data() + half;
    if (kind == 0) {
        for (uint32_t i = 0; i < half; ++i) {
            // A coarse value of 5 and a detail of 2 become the pair 6 and 4.
            x[2 * i] = a[i] + d[i] / 2;
            x[2 * i + 1] = a[i] - d[i] / 2;
        }
    } else if (kind == 1) {
        const double s3 = std::sqrt(3.0), n = 4.0 * std::sqrt(2.0);
        const float h0 = static_cast<float>((1 + s3) / n), h1 = static_cast<float>((3 + s3) / n);
        const float h2 = static_cast<float>((3 - s3) / n), h3 = static_cast<float>((1 - s3) / n);
        for (uint32_t i = 0; i < half; ++i) {
            // The index before i, wrapping at the start: with half = 4 it runs 3, 0, 1, 2. Adding
            // half first keeps the unsigned value from going below zero.
            const uint32_t p = (i + half - 1) % half;
            x[2 * i] = h2 * a[p] + h1 * d[p] + h0 * a[i] + h3 * d[i];
            x[2 * i + 1] = h3 * a[p] - h0 * d[p] + h1 * a[i] - h2 * d[i];
        }
    } else {
        // Interleaves and rescales the halves, then corrects even and odd positions in turn from
        // their neighbours. The passes must keep their order, because each reads what the one
        // before wrote.
        for (uint32_t i = 0; i < half; ++i) {
            x[2 * i] = a[i] * 0.869864452275695f;
            x[2 * i + 1] = d[i] * 1.149604398f;
        }
        for (uint32_t k = 2; k + 2 <= l; k += 2) x[k] -= 0.4435068522f * (x[k - 1] + x[k + 1]);
        // The first position has no left neighbour, so the right one counts twice: 0.8870137044 is
        // 2 * 0.4435068522. The other edge lines double their factors likewise.
        x[0] -= 0.8870137044f * x[1];
        for (uint32_t k = 1; k + 3 <= l; k += 2) x[k] -= 0.8829110762f * (x[k - 1] + x[k + 1]);
        x[l - 1] -= 1.7658221524f * x[l - 2];
        for (uint32_t k = 2; k + 2 <= l; k += 2) x[k] += 0.05298011854f * (x[k - 1] + x[k + 1]);
        x[0] += 0.10596023708f * x[1];
        for (uint32_t k = 1; k + 3 <= l; k += 2) x[k] += 1.586134342f * (x[k - 1] + x[k + 1]);
        x[l - 1] += 3.172268684f * x[l - 2];
    }
}

void KitInverseWavelet(float* channel, uint32_t n, uint8_t kind) {
    std::vector<float> scratch;
    // Each step takes the previous result as its coarse half: for n = 16 the steps cover 4, 8 and
    // 16 values. If n were not a power of two, the last values would stay untransformed.
    for (uint32_t l = 4; l <= n; l *= 2) InverseStep(channel, l, kind, scratch);
}

static bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Refuses parameters that would take the decoder or sampler outside its buffers. The track
// products are formed in 64 bits so that large counts cannot wrap.
bool KitCheckWaveletInfo(const SKitWaveletInfo& info, std::string* reason) {
    auto refuse = [&](const char* text) {
        if (reason != nullptr) *reason = text;
        return false;
    };
    const uint64_t n = info.m_samplesPerChunk;
    if (n < 4 || n > 65536 || !IsPowerOfTwo(info.m_samplesPerChunk)) {
        return refuse("its samples per chunk are not a power of two from 4 to 65536");
    }
    if (info.m_wavelet > 2) return refuse("its wavelet kind is unknown");
    // The negated comparisons also refuse values that are not numbers. KitSampleWavelet divides by
    // both.
    if (!(info.m_sampleSpacing > 0.0f) || !std::isfinite(info.m_sampleSpacing) ||
        !(info.m_secondsPerChunk > 0.0f) || !std::isfinite(info.m_secondsPerChunk)) {
        return refuse("its sample spacing or seconds per chunk are not positive");
    }
    // Each decompressed block may take at most 64 MB.
    const uint64_t limit = uint64_t(64) << 20;
    if (info.m_rotationSize > limit || info.m_positionSize > limit || info.m_scaleSize > limit) {
        return refuse("its decompressed blocks are too large");
    }
    // Sizes are in bytes and a coefficient takes two. With 16 samples per chunk, two rotation
    // tracks need 4 * 16 * 2 = 128 coefficients, or 256 bytes.
    const uint64_t rotations = uint64_t(info.m_rotationSize) / 2;
    if (info.m_rotationTracks > 0 && 4 * n * info.m_rotationTracks > rotations) {
        return refuse("its rotation tracks do not fit in the rotation block");
    }
    // Scale rotations share the rotation block, from an offset counted in coefficients and not in
    // bytes.
    if (info.m_scaleRotationTracks > 0 &&
        info.m_scaleRotationOffset + 4 * n * info.m_scaleRotationTracks > rotations) {
        return refuse("its scale rotation tracks do not fit in the rotation block");
    }
    if (info.m_positionTracks > 0 && 3 * n * info.m_positionTracks > info.m_positionSize / 2) {
        return refuse("its position tracks do not fit in the position block");
    }
    if (info.m_scaleTracks > 0 && 3 * n * info.m_scaleTracks > info.m_scaleSize / 2) {
        return refuse("its scale tracks do not fit in the scale block");
    }
    // A kind without tracks can only be mapped to KIT_NO_TRACK, which matters because
    // KitDecodeWaveletChunk produces no samples for it.
    for (const SKitWaveletMapEntry& entry : info.m_map) {
        if ((entry.m_position != KIT_NO_TRACK && entry.m_position >= info.m_positionTracks) ||
            (entry.m_rotation != KIT_NO_TRACK && entry.m_rotation >= info.m_rotationTracks) ||
            (entry.m_scaleRotation != KIT_NO_TRACK && entry.m_scaleRotation >= info.m_scaleRotationTracks) ||
            (entry.m_scale != KIT_NO_TRACK && entry.m_scale >= info.m_scaleTracks)) {
            return refuse("its submotion map names a track it does not have");
        }
    }
    return true;
}

// Decodes the blocks in use and discards the bytes. Blocks of kinds without tracks are not looked
// at, as in KitDecodeWaveletChunk. A block shorter than its stated size passes if it has its end
// code.
bool KitCheckWaveletChunk(const SKitWaveletInfo& info, const SKitWaveletChunk& chunk) {
    const CKitHuffmanCode& code = CKitHuffmanCode::Get();
    std::vector<uint8_t> out;
    if ((info.m_rotationTracks > 0 || info.m_scaleRotationTracks > 0) &&
        !code.Decode(chunk.m_rotationData.data(), chunk.m_rotationData.size(), info.m_rotationSize, out)) {
        return false;
    }
    if (info.m_positionTracks > 0 &&
        !code.Decode(chunk.m_positionData.data(), chunk.m_positionData.size(), info.m_positionSize, out)) {
        return false;
    }
    if (info.m_scaleTracks > 0 &&
        !code.Decode(chunk.m_scaleData.data(), chunk.m_scaleData.size(), info.m_scaleSize, out)) {
        return false;
    }
    return true;
}

namespace {

// Decodes and dequantises a block into coefficients (missing bytes at the end count as zero).
bool DecodeCoefficients(const std::vector<uint8_t>& data, uint32_t room, float scale, float factor,
                        std::vector<uint8_t>& bytes, std::vector<float>& coefficients) {
    const bool ok = CKitHuffmanCode::Get().Decode(data.data(), data.size(), room, bytes);
    // Dropping a partial result makes every coefficient zero after a failure.
    if (!ok) bytes.clear();
    bytes.resize(room, 0);
    // The constant is about 1 / 32767, so a stored 32767 comes out as scale * factor.
    const float multiplier = scale * 3.0518509e-05f;
    coefficients.resize(room / 2);
    for (size_t i = 0; i < coefficients.size(); ++i) {
        // Low byte first whatever the file's byte order: the bytes 0x34, 0x12 give 0x1234.
        const int16_t value = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        coefficients[i] = value * multiplier * factor;
    }
    return ok;
}

// A track is four runs of n coefficients, one each for x, y, z and w, transformed in place and
// then gathered into quaternions. With n = 16, track 1 begins at start + 64 and its y run at start
// + 80.
void DecodeQuatTracks(std::vector<float>& c, size_t start, uint32_t tracks, uint32_t n, uint8_t kind,
                      std::vector<SKitCompressedQuat>& out) {
    out.resize(static_cast<size_t>(tracks) * n);
    for (uint32_t t = 0; t < tracks; ++t) {
        float* base = c.data() + start + static_cast<size_t>(4) * n * t;
        for (int channel = 0; channel < 4; ++channel) KitInverseWavelet(base + channel * n, n, kind);
        for (uint32_t k = 0; k < n; ++k) {
            SKitQuat q{base[k], base[n + k], base[2 * n + k], base[3 * n + k]};
            // The channels are transformed separately, so their combination need not have unit
            // length. A zero length takes the default quaternion instead of dividing by zero.
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            if (length > 0.0f)
                q = {q.x / length, q.y / length, q.z / length, q.w / length};
            else
                q = SKitQuat{};
            out[static_cast<size_t>(t) * n + k] = KitCompressQuat(q);
        }
    }
}

// Laid out like the rotation tracks but with three runs, so with n = 16 track 1 begins at 48.
void DecodeVecTracks(std::vector<float>& c, uint32_t tracks, uint32_t n, uint8_t kind,
                     std::vector<SKitVec3>& out) {
    out.resize(static_cast<size_t>(tracks) * n);
    for (uint32_t t = 0; t < tracks; ++t) {
        float* base = c.data() + static_cast<size_t>(3) * n * t;
        for (int channel = 0; channel < 3; ++channel) KitInverseWavelet(base + channel * n, n, kind);
        for (uint32_t k = 0; k < n; ++k)
            out[static_cast<size_t>(t) * n + k] = {base[k], base[n + k], base[2 * n + k]};
    }
}

}  // namespace

// A failed block does not stop the others; it counts as zeros and makes the result false. Lists of
// kinds without tracks are not touched, so out should start empty.
bool KitDecodeWaveletChunk(const SKitWaveletInfo& info, const SKitWaveletChunk& chunk,
                           SKitDecodedChunk& out) {
    const uint32_t n = info.m_samplesPerChunk;
    std::vector<uint8_t> bytes;
    std::vector<float> c;
    bool ok = true;
    if (info.m_rotationTracks > 0 || info.m_scaleRotationTracks > 0) {
        ok &= DecodeCoefficients(chunk.m_rotationData, info.m_rotationSize, chunk.m_rotationScale,
                                 info.m_rotationFactor, bytes, c);
        // Both calls work on the one decoded block in c, so they must come before c is refilled
        // for the positions.
        DecodeQuatTracks(c, 0, info.m_rotationTracks, n, info.m_wavelet, out.m_rotations);
        DecodeQuatTracks(c, info.m_scaleRotationOffset, info.m_scaleRotationTracks, n, info.m_wavelet,
                         out.m_scaleRotations);
    }
    if (info.m_positionTracks > 0) {
        ok &= DecodeCoefficients(chunk.m_positionData, info.m_positionSize, chunk.m_positionScale,
                                 info.m_positionFactor, bytes, c);
        DecodeVecTracks(c, info.m_positionTracks, n, info.m_wavelet, out.m_positions);
    }
    if (info.m_scaleTracks > 0) {
        ok &= DecodeCoefficients(chunk.m_scaleData, info.m_scaleSize, chunk.m_scaleScale, info.m_scaleFactor,
                                 bytes, c);
        DecodeVecTracks(c, info.m_scaleTracks, n, info.m_wavelet, out.m_scales);
    }
    return ok;
}

// Keeps the most recently used chunks at the front of a list. The chunk must be a valid index of
// info.m_chunks, and entries are found by that index alone, so a cache can serve only one motion.
// The returned reference lasts until later calls push the entry out.
const SKitDecodedChunk& CKitWaveletCache::Get(const SKitWaveletInfo& info, uint32_t chunk) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->m_chunk == chunk) {
            // Relinks the entry without copying its samples.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().m_decoded;
        }
    }
    // The last entry is the one unused for longest.
    if (m_entries.size() >= CAPACITY) m_entries.pop_back();
    m_entries.push_front({chunk, SKitDecodedChunk{}});
    KitDecodeWaveletChunk(info, info.m_chunks[chunk], m_entries.front().m_decoded);
    ++m_decodes;
    return m_entries.front().m_decoded;
}

// Starts from the pose and changes only the parts for which the map names a track.
SKitTransform KitSampleWavelet(const CKitMotion& motion, size_t subMotion, float time) {
    const SKitWaveletInfo& info = *motion.m_wavelet;
    const SKitSubMotion& sub = motion.m_subMotions[subMotion];
    SKitTransform result;
    result.m_position = sub.m_posePosition;
    result.m_rotation = KitDecompressQuat(sub.m_poseRotation);
    result.m_scale = sub.m_poseScale;
    result.m_scaleRotation = KitDecompressQuat(sub.m_poseScaleRotation);
    if (info.m_chunks.empty() || subMotion >= info.m_map.size()) return result;

    const uint32_t n = info.m_samplesPerChunk;
    float chunkPosition = std::isfinite(time) ? time / info.m_secondsPerChunk : 0.0f;
    // The cap keeps the cast within the range of uint32_t. With chunks of 0.5 seconds, the time
    // 1.2 gives 2.4 and so chunk 2.
    uint32_t c = chunkPosition <= 0.0f ? 0 : static_cast<uint32_t>(std::fmin(chunkPosition, 4e9f));
    // Times past the last chunk take the last chunk's samples.
    if (c >= info.m_chunks.size()) c = static_cast<uint32_t>(info.m_chunks.size() - 1);
    const float u = time - info.m_chunks[c].m_startTime;
    // If the chunk starts at 1.0 and samples lie 0.03125 apart, the time 1.2 gives u = 0.2 and the
    // position 6.4, so samples 6 and 7 are blended with f = 0.4.
    float position = std::isfinite(u) ? u / info.m_sampleSpacing : 0.0f;
    position = std::fmax(0.0f, std::fmin(position, static_cast<float>(n - 1)));
    const uint32_t k = static_cast<uint32_t>(position);
    // The last sample is not blended with the next chunk's first; it is held until that chunk
    // begins.
    const uint32_t k1 = k + 1 > n - 1 ? k : k + 1;
    float f = (u - info.m_sampleSpacing * k) / info.m_sampleSpacing;
    f = std::fmax(0.0f, std::fmin(f, 1.0f));
    if (k1 == k) f = 0.0f;

    // The reference belongs to the cache, so another Get before its last use below could remove
    // the samples.
    const SKitDecodedChunk& decoded = motion.GetWaveletCache().Get(info, c);
    const SKitWaveletMapEntry& entry = info.m_map[subMotion];
    if (entry.m_position != KIT_NO_TRACK) {
        const SKitVec3* p = &decoded.m_positions[static_cast<size_t>(entry.m_position) * n];
        const SKitVec3 v = KitLerp(p[k], p[k1], f);
        // Position samples are offsets from the pose, whereas the rotation samples below replace
        // the pose rotation.
        result.m_position = {v.x + sub.m_posePosition.x, v.y + sub.m_posePosition.y,
                             v.z + sub.m_posePosition.z};
    }
    if (entry.m_rotation != KIT_NO_TRACK) {
        const SKitCompressedQuat* r = &decoded.m_rotations[static_cast<size_t>(entry.m_rotation) * n];
        result.m_rotation = KitBlendQuats(KitDecompressQuat(r[k]), KitDecompressQuat(r[k1]), f);
    }
    if (entry.m_scaleRotation != KIT_NO_TRACK) {
        const SKitCompressedQuat* r =
            &decoded.m_scaleRotations[static_cast<size_t>(entry.m_scaleRotation) * n];
        result.m_scaleRotation = KitBlendQuats(KitDecompressQuat(r[k]), KitDecompressQuat(r[k1]), f);
    }
    if (entry.m_scale != KIT_NO_TRACK) {
        const SKitVec3* s = &decoded.m_scales[static_cast<size_t>(entry.m_scale) * n];
        const SKitVec3 v = KitLerp(s[k], s[k1], f);
        // An offset too: a sample of zero leaves the pose scale as it is.
        result.m_scale = {v.x + sub.m_poseScale.x, v.y + sub.m_poseScale.y, v.z + sub.m_poseScale.z};
    }
    return result;
}
