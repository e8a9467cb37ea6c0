// Skeletal motions: keyframe tracks and their sampling.
#include "brennagardlib/animkit/kitmotion.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitwavelet.h"

// Samples a skeletal motion at a time, giving position, rotation, scale and scale rotation for one
// submotion. Sample hands wavelet motions to KitSampleWavelet and otherwise runs each track
// through FindKeys and a blend, with the pose value standing in for an empty track. The key tracks
// must be sorted by time.
CKitMotion::CKitMotion() = default;
// Defined here because deleting the cache needs its complete type, which the wavelet header brings
// in.
CKitMotion::~CKitMotion() = default;

// Names are compared exactly, with case. The first of several equal names wins, and -1 means none.
int32_t CKitMotion::FindSubMotion(const std::string& name) const {
    for (size_t i = 0; i < m_subMotions.size(); ++i) {
        if (m_subMotions[i].m_name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

// The cache is created on first use, so this call can change the object even though it is const.
CKitWaveletCache& CKitMotion::GetWaveletCache() const {
    if (!m_cache) m_cache = std::make_unique<CKitWaveletCache>();
    return *m_cache;
}

namespace {

// The key pair around the time and the blend factor between them.
template <typename Key>
void FindKeys(const std::vector<Key>& keys, float time, size_t& first, size_t& second, float& f) {
    // The keys must not be empty. At or before the first key, and for a NaN time, both indices are
    // 0.
    if (!(time > keys.front().m_time)) {
        first = second = 0;
        f = 0.0f;
        return;
    }
    if (!(time < keys.back().m_time)) {
        first = second = keys.size() - 1;
        f = 0.0f;
        return;
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& key) { return t < key.m_time; });
    second = static_cast<size_t>(after - keys.begin());
    first = second - 1;
    const float span = keys[second].m_time - keys[first].m_time;
    // For keys at 1 and 3, time 1.5 gives a factor of 0.25.
    f = span > 0.0f ? (time - keys[first].m_time) / span : 0.0f;
}

}  // namespace

SKitVec3 KitSampleVecTrack(const std::vector<SKitVecKey>& keys, float time) {
    size_t a, b;
    float f;
    FindKeys(keys, time, a, b, f);
    return KitLerp(keys[a].m_value, keys[b].m_value, f);
}

SKitQuat KitSampleQuatTrack(const std::vector<SKitQuatKey>& keys, float time) {
    size_t a, b;
    float f;
    FindKeys(keys, time, a, b, f);
    const SKitQuat q0 = KitDecompressQuat(keys[a].m_value);
    // An end key goes through the same blend function as a pair, without being decompressed twice.
    if (a == b) return KitBlendQuats(q0, q0, 0.0f);
    return KitBlendQuats(q0, KitDecompressQuat(keys[b].m_value), f);
}

SKitTransform CKitMotion::Sample(size_t subMotion, float time) const {
    // The index is not checked in this function, so a -1 from FindSubMotion has to be sorted out
    // by the caller.
    if (IsWavelet()) return KitSampleWavelet(*this, subMotion, time);
    const SKitSubMotion& sub = m_subMotions[subMotion];
    SKitTransform result;
    result.m_position =
        sub.m_positions.empty() ? sub.m_posePosition : KitSampleVecTrack(sub.m_positions, time);
    result.m_rotation = sub.m_rotations.empty() ? KitDecompressQuat(sub.m_poseRotation)
                                                : KitSampleQuatTrack(sub.m_rotations, time);
    result.m_scale = sub.m_scales.empty() ? sub.m_poseScale : KitSampleVecTrack(sub.m_scales, time);
    result.m_scaleRotation = sub.m_scaleRotations.empty() ? KitDecompressQuat(sub.m_poseScaleRotation)
                                                          : KitSampleQuatTrack(sub.m_scaleRotations, time);
    return result;
}

// Has to be run again after keys change. Without any keys the result is 0.
void CKitMotion::UpdateMaxTime() {
    float last = 0.0f;
    for (const SKitSubMotion& sub : m_subMotions) {
        if (!sub.m_positions.empty()) last = std::max(last, sub.m_positions.back().m_time);
        if (!sub.m_rotations.empty()) last = std::max(last, sub.m_rotations.back().m_time);
        if (!sub.m_scales.empty()) last = std::max(last, sub.m_scales.back().m_time);
        if (!sub.m_scaleRotations.empty()) last = std::max(last, sub.m_scaleRotations.back().m_time);
    }
    m_maxTime = last;
}
