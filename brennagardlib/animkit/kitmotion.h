// A skeletal motion: one submotion per animated node (matched by name) with keyframe tracks, or, for a
// wavelet motion, the compressed wavelet chunks that hold every track; and its event table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/animkit/kitevents.h"

class CKitWaveletCache;

struct SKitVecKey {
    SKitVec3 m_value;
    float m_time = 0.0f;
};

struct SKitQuatKey {
    SKitCompressedQuat m_value;
    float m_time = 0.0f;
};

// The local transform of a node.
struct SKitTransform {
    SKitVec3 m_position;
    SKitQuat m_rotation;
    SKitVec3 m_scale{1, 1, 1};
    SKitQuat m_scaleRotation;
};

struct SKitSubMotion {
    std::string m_name;
    SKitVec3 m_posePosition, m_poseScale{1, 1, 1}, m_bindPosition, m_bindScale{1, 1, 1};
    SKitCompressedQuat m_poseRotation, m_poseScaleRotation, m_bindRotation, m_bindScaleRotation;
    float m_maxError = 3.4028235e38f;
    // Keyframe tracks; empty when the kind has no keys.
    std::vector<SKitVecKey> m_positions;
    std::vector<SKitQuatKey> m_rotations;
    std::vector<SKitVecKey> m_scales;
    std::vector<SKitQuatKey> m_scaleRotations;
};

// One compressed wavelet chunk.
struct SKitWaveletChunk {
    float m_rotationScale = 0.0f, m_positionScale = 0.0f, m_scaleScale = 0.0f;
    float m_startTime = 0.0f;
    uint32_t m_rotationBits = 0, m_positionBits = 0, m_scaleBits = 0;
    std::vector<uint8_t> m_rotationData, m_positionData, m_scaleData;
};

struct SKitWaveletMapEntry {
    uint16_t m_position = KIT_NO_TRACK, m_rotation = KIT_NO_TRACK, m_scaleRotation = KIT_NO_TRACK,
             m_scale = KIT_NO_TRACK;
};

// The parameters of a wavelet motion.
struct SKitWaveletInfo {
    uint32_t m_samplesPerChunk = 0;
    uint32_t m_rotationSize = 0, m_positionSize = 0, m_scaleSize = 0;
    uint32_t m_rotationTracks = 0, m_scaleRotationTracks = 0, m_scaleTracks = 0, m_positionTracks = 0;
    uint32_t m_chunkOverhead = 0, m_compressedSize = 0, m_optimizedSize = 0, m_uncompressedSize = 0;
    uint32_t m_scaleRotationOffset = 0;
    float m_positionFactor = 0.0f, m_rotationFactor = 0.0f, m_scaleFactor = 0.0f;
    float m_sampleSpacing = 0.0f, m_secondsPerChunk = 0.0f;
    uint8_t m_wavelet = 0;
    uint8_t m_compressor = 0;
    std::vector<SKitWaveletMapEntry> m_map;
    std::vector<SKitWaveletChunk> m_chunks;
};

class CKitMotion {
public:
    CKitMotion();
    ~CKitMotion();

    std::string m_name = "<Unknown>";
    std::string m_fileName;
    float m_fps = 0.0f;
    float m_maxAcceptableError = 0.0f;
    float m_maxTime = 0.0f;
    std::vector<SKitSubMotion> m_subMotions;
    SKitEventTable m_events;
    // Present for a wavelet motion.
    std::unique_ptr<SKitWaveletInfo> m_wavelet;

    bool IsWavelet() const { return m_wavelet != nullptr; }
    // The submotion of the name, -1 when none.
    int32_t FindSubMotion(const std::string& name) const;
    // The local transform of the submotion at the time (clamped to the motion's span).
    SKitTransform Sample(size_t subMotion, float time) const;
    // Sets the maximum time from the last keys of the tracks (keyframe motions).
    void UpdateMaxTime();
    // The decoded wavelet chunks kept for playback.
    CKitWaveletCache& GetWaveletCache() const;

private:
    mutable std::unique_ptr<CKitWaveletCache> m_cache;
};

// The value of a track at the time: linear between keys, the first or last key outside them.
SKitVec3 KitSampleVecTrack(const std::vector<SKitVecKey>& keys, float time);
SKitQuat KitSampleQuatTrack(const std::vector<SKitQuatKey>& keys, float time);
