/*
 * Stores key lists per frame name and evaluates them at a looped time. AddOutput sorts the keys,
 * which Bracket relies on when Sample asks it for the two neighbours of a time and the fraction to
 * blend them by.
 */
#include "brennagardlib/gfxtypes/animationset.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/animkit/kitmath.h"

namespace {

template <typename Key>
void SortKeys(std::vector<Key>& keys) {
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.first < b.first; });
}

// The keys either side of the time and the fraction between them; false without keys.
template <typename Key>
bool Bracket(const std::vector<Key>& keys, float time, size_t& before, size_t& after, float& fraction) {
    if (keys.empty()) return false;
    // Finds the first key later than the time. With keys at 0 and 2, time 0.5 gives keys 0 and 1
    // and fraction 0.25. Before the first key or after the last, both indices name that end key,
    // so its value is held and not blended across the loop.
    after = 0;
    while (after < keys.size() && keys[after].first <= time) ++after;
    if (after == 0) {
        before = 0;
        fraction = 0.0f;
        return true;
    }
    before = after - 1;
    if (after == keys.size()) {
        after = before;
        fraction = 0.0f;
        return true;
    }
    const float span = keys[after].first - keys[before].first;
    fraction = span > 0.0f ? (time - keys[before].first) / span : 0.0f;
    return true;
}

}  // namespace

CAnimationSet::CAnimationSet(const std::string& name, float period) : m_name(name), m_period(period) {}

void CAnimationSet::AddOutput(SAnimationOutput output) {
    SortKeys(output.scaleKeys);
    SortKeys(output.rotationKeys);
    SortKeys(output.translationKeys);
    m_outputs.push_back(std::move(output));
}

int CAnimationSet::FindOutput(const std::string& name) const {
    for (size_t i = 0; i < m_outputs.size(); ++i)
        if (m_outputs[i].name == name) return static_cast<int>(i);
    return -1;
}

void CAnimationSet::Sample(int output, double position, SKitVec3& scale, SKitQuat& rotation,
                           SKitVec3& translation) const {
    // Set first, so a bad index or a missing kind of key leaves the rest value.
    scale = SKitVec3{1.0f, 1.0f, 1.0f};
    rotation = SKitQuat();
    translation = SKitVec3();
    if (output < 0 || static_cast<size_t>(output) >= m_outputs.size()) return;
    double looped = m_period > 0.0f ? std::fmod(position, static_cast<double>(m_period)) : 0.0;
    // fmod keeps the sign of the position: with period 2, position -0.5 stays -0.5 and becomes 1.5
    // here.
    if (looped < 0.0) looped += m_period;
    const float time = static_cast<float>(looped);
    const SAnimationOutput& keys = m_outputs[static_cast<size_t>(output)];
    size_t a = 0, b = 0;
    float f = 0.0f;
    if (Bracket(keys.scaleKeys, time, a, b, f))
        scale = KitLerp(keys.scaleKeys[a].second, keys.scaleKeys[b].second, f);
    if (Bracket(keys.rotationKeys, time, a, b, f))
        rotation = KitBlendQuats(keys.rotationKeys[a].second, keys.rotationKeys[b].second, f);
    if (Bracket(keys.translationKeys, time, a, b, f))
        translation = KitLerp(keys.translationKeys[a].second, keys.translationKeys[b].second, f);
}
