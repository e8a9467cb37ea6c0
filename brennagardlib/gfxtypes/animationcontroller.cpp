/*
 * Keeps a clock, a list of shared sets and a fixed row of tracks, and turns them into one local
 * matrix per frame name. Keyed changes wait as events on their track; AdvanceTime moves the clock,
 * applies the events that are due and then moves the positions, while GetFrameMatrix only reads
 * the result. A key therefore changes nothing until the next AdvanceTime, even when its start has
 * already passed. CrossFade and PlayOnce are built from the same setters and keys, so they need
 * the clock to be advanced too.
 */
#include "brennagardlib/gfxtypes/animationcontroller.h"

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/gfxtypes/animationset.h"

CAnimationController::CAnimationController(uint32_t maxSets, uint32_t tracks)
    : m_maxSets(maxSets), m_tracks(tracks) {}

CAnimationController::~CAnimationController() = default;

bool CAnimationController::RegisterAnimationSet(std::shared_ptr<const CAnimationSet> set) {
    if (!set || m_sets.size() >= m_maxSets) return false;
    m_sets.push_back(std::move(set));
    return true;
}

const CAnimationSet* CAnimationController::GetAnimationSet(uint32_t index) const {
    return index < m_sets.size() ? m_sets[index].get() : nullptr;
}

std::unique_ptr<CAnimationController> CAnimationController::Clone(uint32_t maxSets, uint32_t tracks) const {
    if (m_sets.size() > maxSets) return nullptr;
    std::unique_ptr<CAnimationController> clone(new CAnimationController(maxSets, tracks));
    clone->m_sets = m_sets;
    // Copied events carry absolute start times, which is why the clock is copied as well; the set
    // indices stay valid because the set list is copied in the same order.
    for (uint32_t i = 0; i < tracks && i < m_tracks.size(); ++i) clone->m_tracks[i] = m_tracks[i];
    clone->m_time = m_time;
    return clone;
}

// The one bounds check behind the setters, getters and KeyRamp: a null answer turns a bad index
// into no operation or a default value.
CAnimationController::STrack* CAnimationController::Track(uint32_t track) {
    return track < m_tracks.size() ? &m_tracks[track] : nullptr;
}

const CAnimationController::STrack* CAnimationController::Track(uint32_t track) const {
    return track < m_tracks.size() ? &m_tracks[track] : nullptr;
}

bool CAnimationController::SetTrackAnimationSet(uint32_t track, uint32_t set) {
    STrack* t = Track(track);
    // GetFrameMatrix indexes m_sets by this value without a check of its own, so no index past the
    // list may be stored; sets are never removed, so a stored index stays valid.
    if (t == nullptr || set >= m_sets.size()) return false;
    t->set = static_cast<int32_t>(set);
    return true;
}

void CAnimationController::SetTrackEnable(uint32_t track, bool enable) {
    if (STrack* t = Track(track)) t->enabled = enable;
}

void CAnimationController::SetTrackSpeed(uint32_t track, float speed) {
    if (STrack* t = Track(track)) t->speed = speed;
}

void CAnimationController::SetTrackWeight(uint32_t track, float weight) {
    if (STrack* t = Track(track)) t->weight = weight;
}

void CAnimationController::SetTrackPosition(uint32_t track, double position) {
    if (STrack* t = Track(track)) t->position = position;
}

void CAnimationController::KeyTrackEnable(uint32_t track, bool enable, double start) {
    // The switch travels as 1 or 0 in the float target, and ApplyEvents reads it back by comparing
    // with 0.
    KeyRamp(track, EVENT_ENABLE, enable ? 1.0f : 0.0f, start, 0.0);
}

void CAnimationController::KeyRamp(uint32_t track, EEventKind kind, float value, double start,
                                   double duration) {
    if (STrack* t = Track(track)) {
        SEvent event;
        event.kind = kind;
        event.start = start;
        event.duration = duration;
        event.target = value;
        t->events.push_back(event);
    }
}

void CAnimationController::KeyTrackSpeed(uint32_t track, float speed, double start, double duration) {
    KeyRamp(track, EVENT_SPEED, speed, start, duration);
}

void CAnimationController::KeyTrackWeight(uint32_t track, float weight, double start, double duration) {
    KeyRamp(track, EVENT_WEIGHT, weight, start, duration);
}

void CAnimationController::UnkeyAllTrackEvents(uint32_t track) {
    if (STrack* t = Track(track)) t->events.clear();
}

bool CAnimationController::IsTrackEnabled(uint32_t track) const {
    const STrack* t = Track(track);
    return t != nullptr && t->enabled;
}

float CAnimationController::GetTrackSpeed(uint32_t track) const {
    const STrack* t = Track(track);
    return t != nullptr ? t->speed : 0.0f;
}

float CAnimationController::GetTrackWeight(uint32_t track) const {
    const STrack* t = Track(track);
    return t != nullptr ? t->weight : 0.0f;
}

double CAnimationController::GetTrackPosition(uint32_t track) const {
    const STrack* t = Track(track);
    return t != nullptr ? t->position : 0.0;
}

int32_t CAnimationController::GetTrackAnimationSet(uint32_t track) const {
    const STrack* t = Track(track);
    return t != nullptr ? t->set : -1;
}

uint32_t CAnimationController::CrossFade(uint32_t set, uint32_t currentTrack) {
    if (set >= m_sets.size() || m_tracks.size() < 2 || currentTrack > 1) return currentTrack;
    // Swaps 0 and 1, which is why a current track above 1 is refused.
    const uint32_t next = 1 - currentTrack;
    SetTrackAnimationSet(next, set);
    // Leftover events would disturb the new fade: a fade away from track 0 at time 10 keys it off
    // at 11, and a fade back at 10.5 would lose the track at 11 if that event stayed.
    UnkeyAllTrackEvents(currentTrack);
    UnkeyAllTrackEvents(next);
    // The old track stays enabled during the fade so that it still takes part in the blend with
    // its falling weight.
    KeyTrackEnable(currentTrack, false, m_time + 1.0);
    KeyTrackSpeed(currentTrack, 0.0f, m_time, 1.0);
    KeyTrackWeight(currentTrack, 0.0f, m_time, 1.0);
    SetTrackEnable(next, true);
    KeyTrackSpeed(next, 1.0f, m_time, 1.0);
    KeyTrackWeight(next, 1.0f, m_time, 1.0);
    return next;
}

void CAnimationController::PlayOnce(uint32_t set, uint32_t track) {
    // A failure here also covers the m_sets[set] access below.
    if (!SetTrackAnimationSet(track, set)) return;
    SetTrackEnable(track, true);
    SetTrackWeight(track, 1.0f);
    SetTrackSpeed(track, 1.0f);
    UnkeyAllTrackEvents(track);
    SetTrackPosition(track, 0.0);
    const double period = m_sets[set]->GetPeriod();
    KeyTrackEnable(track, false, m_time + period);
    KeyTrackSpeed(track, 0.0f, m_time, period);
    KeyTrackWeight(track, 0.0f, m_time, period);
}

// Applies the events in the order they were keyed, not by start time, and rebuilds the queue from
// those that are still waiting or still ramping.
void CAnimationController::ApplyEvents(STrack& track) {
    std::vector<SEvent> pending;
    for (SEvent& event : track.events) {
        if (event.start > m_time) {
            pending.push_back(event);
            continue;
        }
        if (event.kind == EVENT_ENABLE) {
            track.enabled = event.target != 0.0f;
            continue;
        }
        float& value = event.kind == EVENT_SPEED ? track.speed : track.weight;
        // The start value is read only now, so a ramp continues from whatever earlier events left.
        // It is stored in the event before the copy into pending, so later calls keep the same
        // start value.
        if (!event.begun) {
            event.from = value;
            event.begun = true;
        }
        // A zero duration counts as finished, which avoids dividing by zero. For a ramp from 1 to
        // 0 with start 10 and duration 1, time 10.25 gives fraction 0.25 and value 0.75.
        const double fraction = event.duration > 0.0 ? (m_time - event.start) / event.duration : 1.0;
        if (fraction >= 1.0) {
            value = event.target;
            continue;
        }
        value = event.from + static_cast<float>(fraction) * (event.target - event.from);
        pending.push_back(event);
    }
    track.events.swap(pending);
}

void CAnimationController::AdvanceTime(double elapsed) {
    m_time += elapsed;
    for (STrack& track : m_tracks) {
        // Events come first, so the whole elapsed step uses the new speed, and a track switched
        // off in this step does not move.
        ApplyEvents(track);
        if (track.enabled) track.position += elapsed * track.speed;
    }
}

bool CAnimationController::GetFrameMatrix(const std::string& frame, SKitMatrix& out) const {
    float total = 0.0f;
    SKitVec3 scale{0.0f, 0.0f, 0.0f};
    SKitVec3 translation;
    SKitQuat rotation;
    for (const STrack& track : m_tracks) {
        // Skipping weights of 0 or less keeps the total above 0 wherever it divides.
        if (!track.enabled || track.weight <= 0.0f || track.set < 0) continue;
        const CAnimationSet& set = *m_sets[static_cast<size_t>(track.set)];
        const int output = set.FindOutput(frame);
        if (output < 0) continue;
        SKitVec3 s, t;
        SKitQuat r;
        set.Sample(output, track.position, s, r, t);
        const float previous = total;
        total += track.weight;
        // Running weighted means: each track pulls the blend by its share of the weight so far.
        const float share = track.weight / total;
        // The first contributing track is taken whole. Weights 1, 1 and 2 give shares 1, 1/2 and
        // 1/2, which leaves the tracks with 1/4, 1/4 and 1/2 of the result. Only the ratio counts:
        // a lone track of weight 0.2 still gives its full pose.
        scale = previous > 0.0f ? KitLerp(scale, s, share) : s;
        translation = previous > 0.0f ? KitLerp(translation, t, share) : t;
        rotation = previous > 0.0f ? KitBlendQuats(rotation, r, share) : r;
    }
    if (total <= 0.0f) return false;
    out = KitComposeMatrix(translation, rotation, scale);
    return true;
}
