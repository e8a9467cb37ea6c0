// CAnimationController: plays animation sets of a skinned mesh on tracks whose enable, speed and weight
// change at keyed times, and blends the tracks' poses per frame name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

class CAnimationSet;

// Room for a fixed number of animation sets and of tracks. Each track plays one set from its own
// position, advanced by the elapsed time times its speed; its enable, speed and weight can be keyed to
// change at a global time (a speed or weight ramp runs linearly from its value at the start to the new
// one over the duration). The pose of a frame is the weighted blend of the enabled tracks that animate it.
// Sets are shared between a controller and its clones; everything else is copied, so that each instance
// of a mesh plays on its own clone.
class CAnimationController {
public:
    CAnimationController(uint32_t maxSets, uint32_t tracks);
    ~CAnimationController();

    // False when the controller is full.
    bool RegisterAnimationSet(std::shared_ptr<const CAnimationSet> set);
    uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(m_sets.size()); }
    uint32_t GetMaxNumAnimationSets() const { return m_maxSets; }
    uint32_t GetNumTracks() const { return static_cast<uint32_t>(m_tracks.size()); }
    const CAnimationSet* GetAnimationSet(uint32_t index) const;
    // A copy with room for maxSets sets and `tracks` tracks (tracks past the old ones start empty);
    // null when the sets already registered do not fit.
    std::unique_ptr<CAnimationController> Clone(uint32_t maxSets, uint32_t tracks) const;

    // Track state; operations on a track or set index out of range do nothing (false).
    bool SetTrackAnimationSet(uint32_t track, uint32_t set);
    void SetTrackEnable(uint32_t track, bool enable);
    void SetTrackSpeed(uint32_t track, float speed);
    void SetTrackWeight(uint32_t track, float weight);
    void SetTrackPosition(uint32_t track, double position);
    void KeyTrackEnable(uint32_t track, bool enable, double start);
    void KeyTrackSpeed(uint32_t track, float speed, double start, double duration);
    void KeyTrackWeight(uint32_t track, float weight, double start, double duration);
    void UnkeyAllTrackEvents(uint32_t track);
    bool IsTrackEnabled(uint32_t track) const;
    float GetTrackSpeed(uint32_t track) const;
    float GetTrackWeight(uint32_t track) const;
    double GetTrackPosition(uint32_t track) const;
    // The set a track plays, -1 for none.
    int32_t GetTrackAnimationSet(uint32_t track) const;

    // Puts the set on the other track of the first two and cross-fades to it over one second: all events
    // of both tracks are removed, the old track's speed and weight fall to 0 and it switches off after the
    // second, the new one is enabled and its speed and weight rise to 1. Answers the new current track;
    // the current one, unchanged, when the set index is out of range.
    uint32_t CrossFade(uint32_t set, uint32_t currentTrack);
    // Plays the set once on the track from position 0 at speed and weight 1; over the set's period its
    // speed and weight fall to 0 and at its end the track switches off.
    void PlayOnce(uint32_t set, uint32_t track);

    // Moves the global time on, applies the events that are due and moves every enabled track.
    void AdvanceTime(double elapsed);
    double GetTime() const { return m_time; }
    // The frame's local matrix blended from the enabled tracks; false when no enabled track animates it.
    bool GetFrameMatrix(const std::string& frame, SKitMatrix& out) const;

private:
    enum EEventKind : uint8_t { EVENT_ENABLE, EVENT_SPEED, EVENT_WEIGHT };
    struct SEvent {
        EEventKind kind = EVENT_ENABLE;
        double start = 0.0;
        double duration = 0.0;
        float target = 0.0f;
        // The value when the ramp began (taken when the event first applies).
        float from = 0.0f;
        bool begun = false;
    };
    struct STrack {
        int32_t set = -1;
        bool enabled = false;
        float speed = 1.0f;
        float weight = 1.0f;
        double position = 0.0;
        std::vector<SEvent> events;
    };

    STrack* Track(uint32_t track);
    const STrack* Track(uint32_t track) const;
    void ApplyEvents(STrack& track);
    // Keys a speed or weight ramp (or an enable switch, duration 0) on the track.
    void KeyRamp(uint32_t track, EEventKind kind, float value, double start, double duration);

    uint32_t m_maxSets;
    std::vector<std::shared_ptr<const CAnimationSet>> m_sets;
    std::vector<STrack> m_tracks;
    double m_time = 0.0;
};
