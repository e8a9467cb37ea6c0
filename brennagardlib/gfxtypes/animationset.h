// CAnimationSet: one named animation of a skinned mesh: scale, rotation and translation keys per frame
// name, played in a loop of its period.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

// The keys of one animated frame (output). Keys are in ascending time (seconds); a missing kind keeps
// the rest value (no scale, no rotation, no move).
struct SAnimationOutput {
    std::string name;
    std::vector<std::pair<float, SKitVec3>> scaleKeys;
    std::vector<std::pair<float, SKitQuat>> rotationKeys;
    std::vector<std::pair<float, SKitVec3>> translationKeys;
};

// A set of outputs with a period: a track playing it at position p samples every output at p modulo
// the period, between the keys on either side (linear, rotations blended along the shorter way).
class CAnimationSet {
public:
    CAnimationSet(const std::string& name, float period);

    // Adds an output; its keys are sorted by time.
    void AddOutput(SAnimationOutput output);

    const std::string& GetName() const { return m_name; }
    float GetPeriod() const { return m_period; }
    // The index of the output of that frame name, or -1.
    int FindOutput(const std::string& name) const;
    // Scale, rotation and translation of the output at the position (looped over the period).
    void Sample(int output, double position, SKitVec3& scale, SKitQuat& rotation,
                SKitVec3& translation) const;

private:
    std::string m_name;
    float m_period;
    std::vector<SAnimationOutput> m_outputs;
};
