// Progressive morph targets and morph motions.
#include "brennagardlib/animkit/kitmorph.h"

#include <algorithm>

// Samples and closes the weight tracks of morph motions and turns phoneme set bits into text for
// the log. CloseTracks is run by the chunk processors once keys are read, and SampleWeight then
// relies on each track being sorted by time.
std::string KitPhonemeSetNames(uint32_t sets) {
    static const char* const names[] = {"NEUTRAL_POSE",
                                        "M_B_P_X",
                                        "AA_AO_OW",
                                        "IH_AE_AH_EY_AY_H",
                                        "AW",
                                        "N_NG_CH_J_DH_D_G_T_K_Z_ZH_TH_S_SH",
                                        "IY_EH_Y",
                                        "UW_UH_OY",
                                        "F_V",
                                        "L_EL",
                                        "W",
                                        "R_ER"};
    std::string text;
    for (int bit = 0; bit < 12; ++bit) {
        // Bit 0 is the first name, so 5 gives NEUTRAL_POSE,AA_AO_OW. Bits from 12 up are ignored.
        if ((sets >> bit & 1) == 0) continue;
        if (!text.empty()) text += ",";
        text += names[bit];
    }
    return text;
}

float CKitMorphMotion::SampleWeight(size_t subMotion, float time) const {
    const std::vector<SKitWeightKey>& keys = m_subMotions[subMotion].m_keys;
    if (keys.empty()) return m_subMotions[subMotion].m_poseWeight;
    const float scale = 1.0f / 65535.0f;
    // Times outside the track hold the end key. The negated test sends a NaN time here too.
    if (!(time > keys.front().m_time)) return keys.front().m_weight * scale;
    if (!(time < keys.back().m_time)) return keys.back().m_weight * scale;
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const SKitWeightKey& key) { return t < key.m_time; });
    const SKitWeightKey& b = *after;
    const SKitWeightKey& a = *(after - 1);
    const float span = b.m_time - a.m_time;
    // With keys of 0 at 0 s and 65535 at 2 s, time 0.5 gives f = 0.25 and a weight of 0.25.
    const float f = span > 0.0f ? (time - a.m_time) / span : 0.0f;
    return (a.m_weight * (1.0f - f) + b.m_weight * f) * scale;
}

void CKitMorphMotion::CloseTracks() {
    float last = 0.0f;
    for (const SKitMorphSubMotion& sub : m_subMotions) {
        if (!sub.m_keys.empty()) last = std::max(last, sub.m_keys.back().m_time);
    }
    for (SKitMorphSubMotion& sub : m_subMotions) {
        // The weight falls linearly to this key. Tracks without keys stay empty and keep their
        // pose weight.
        if (!sub.m_keys.empty() && sub.m_keys.back().m_time < last) sub.m_keys.push_back({last, 0});
    }
}
