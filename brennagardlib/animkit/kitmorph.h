// Progressive morph targets of an actor (per-vertex offsets and node transforms blended in by a weight)
// and the morph motions that animate their weights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/animkit/kitevents.h"

// The offsets of one node's mesh: per vertex a position, normal and tangent offset and the vertex number.
struct SKitDeformData {
    uint32_t m_node = 0;
    float m_minValue = 0.0f, m_maxValue = 0.0f;
    std::vector<SKitVec3> m_positionOffsets;
    std::vector<SKitVec3> m_normalOffsets;
    std::vector<SKitVec3> m_tangentOffsets;
    std::vector<uint32_t> m_vertexNumbers;
};

struct SKitMorphTransform {
    uint32_t m_node = 0;
    SKitQuat m_rotation, m_scaleRotation;
    SKitVec3 m_position, m_scale;
};

struct SKitMorphTarget {
    std::string m_name;
    float m_rangeMin = 0.0f, m_rangeMax = 1.0f;
    uint32_t m_lod = 0;
    uint32_t m_phonemeSets = 0;
    std::vector<SKitDeformData> m_deformDatas;
    std::vector<SKitMorphTransform> m_transforms;
};

// The names of the phoneme set bits joined by commas.
std::string KitPhonemeSetNames(uint32_t sets);

// A key of a morph weight track: the weight quantised as weight x 65535.
struct SKitWeightKey {
    float m_time = 0.0f;
    uint16_t m_weight = 0;
};

struct SKitMorphSubMotion {
    std::string m_name;
    float m_poseWeight = 0.0f;
    uint32_t m_phonemeSet = 0;
    std::vector<SKitWeightKey> m_keys;
};

// A progressive morph motion: one weight track per morph target, matched by name.
class CKitMorphMotion {
public:
    std::string m_name = "<Unknown>";
    std::string m_fileName;
    float m_fps = 0.0f;
    std::vector<SKitMorphSubMotion> m_subMotions;
    SKitEventTable m_events;

    // The weight of the submotion at the time in [0, 1], linear between keys.
    float SampleWeight(size_t subMotion, float time) const;
    // Gives every submotion with keys ending before the latest last key a closing key of weight 0 there.
    void CloseTracks();
};
