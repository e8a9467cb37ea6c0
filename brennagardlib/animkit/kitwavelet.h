// Wavelet motion decoding: the fixed Huffman code of the compressed blocks, the inverse Haar, D4 and
// CDF 9/7 transforms, the decoding of a chunk into per-track samples, the cache of decoded chunks and the
// sampling of a pose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

class CKitMotion;
struct SKitTransform;
struct SKitWaveletChunk;
struct SKitWaveletInfo;

// The Huffman code over the byte values, a run of four zero bytes (256) and the end of a block (257),
// built once from its fixed table of weights.
class CKitHuffmanCode {
public:
    static constexpr int SYMBOLS = 258;
    static constexpr int RUN = 256;
    static constexpr int END = 257;
    static const CKitHuffmanCode& Get();

    // Decodes a block, replacing out. Fails when the output would pass maxOut bytes or when the block's
    // bytes end before its end symbol.
    bool Decode(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>& out) const;
    // The code of a symbol, bit by bit from the root (false the 0-child); used by writers and tests.
    std::vector<bool> GetCode(int symbol) const;
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }

private:
    CKitHuffmanCode();
    struct SNode {
        uint32_t m_weight;
        int32_t m_parent, m_child0, m_child1;
    };
    std::vector<SNode> m_nodes;
    int32_t m_root = 0;
    // Byte-at-a-time decoding: per internal node and input byte, where the eight bits lead.
    struct SStep {
        int32_t m_node;         // where the eight bits end
        uint8_t m_count;        // symbols completed on the way
        uint16_t m_symbols[8];  // in order
    };
    std::vector<SStep> m_steps;
    std::vector<int32_t> m_internalIndex;
};

// One inverse wavelet step sequence over a channel of n coefficients (n a power of two, at least 4).
void KitInverseWavelet(float* channel, uint32_t n, uint8_t kind);

// The samples of one decoded chunk, track after track, N samples a track.
struct SKitDecodedChunk {
    std::vector<SKitCompressedQuat> m_rotations;
    std::vector<SKitCompressedQuat> m_scaleRotations;
    std::vector<SKitVec3> m_positions;
    std::vector<SKitVec3> m_scales;
};

// Whether the motion's wavelet parameters describe tracks that its blocks can hold: samples per chunk a
// power of two from 4, decompressed sizes that cover every track, sane spacing. Explains a refusal.
bool KitCheckWaveletInfo(const SKitWaveletInfo& info, std::string* reason);
// Decodes every block of the chunk into its room; false when a block overruns it or is cut short.
bool KitCheckWaveletChunk(const SKitWaveletInfo& info, const SKitWaveletChunk& chunk);
// Decodes the chunk; false when a block is damaged (the samples are then zero).
bool KitDecodeWaveletChunk(const SKitWaveletInfo& info, const SKitWaveletChunk& chunk, SKitDecodedChunk& out);

// The decoded chunks of one motion, the most recently used kept, up to a fixed number.
class CKitWaveletCache {
public:
    static constexpr size_t CAPACITY = 4;
    // The decoded chunk, decoded now when it is not held.
    const SKitDecodedChunk& Get(const SKitWaveletInfo& info, uint32_t chunk);
    size_t GetDecodeCount() const { return m_decodes; }
    void Clear() { m_entries.clear(); }

private:
    struct SEntry {
        uint32_t m_chunk;
        SKitDecodedChunk m_decoded;
    };
    std::list<SEntry> m_entries;
    size_t m_decodes = 0;
};

// The local transform of the submotion of a wavelet motion at the time.
SKitTransform KitSampleWavelet(const CKitMotion& motion, size_t subMotion, float time);
