// The processors of the motion files: file information, skeletal submotions with their keyframes, the
// wavelet motion and the motion event tables (also used by morph motion files).
#include <algorithm>
#include <cmath>
#include <string>

#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmorph.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/animkit/kitwavelet.h"
#include "brennagardlib/core/log.h"

namespace {

// Turns the chunks of a motion file into the motion held by the import context, and event tables
// into whichever motion, skeletal or morph, the context carries. Each processor leans on the
// stream's lasting failure to test once after a run of reads, and reports trouble through
// context.Fail. Counts taken from the file are checked with HasRoomFor before a container is sized
// from them. ReadSubMotion serves both keyframe layouts and ReadEventTrack serves the event tables
// of all versions, so a layout change in either reaches all its callers.
const char* const SOURCE = "kitmotionchunks";
// Marks a submotion without a stored error: it equals the default of SKitSubMotion::m_maxError,
// and KitProcessSubMotions leaves such values out when it looks for the largest.
constexpr float FLOAT_MAX = 3.4028235e38f;

// Rotations are held compressed whichever form the file uses: four int16 taking 8 bytes, or four
// floats taking 16. The room tests for keys and submotions rest on these two widths.
SKitCompressedQuat ReadRotation(CKitStream& stream, bool compressed) {
    return compressed ? stream.ReadCompressedQuat() : KitCompressQuat(stream.ReadQuat());
}

template <typename Key>
void StartAtZero(std::vector<Key>& keys) {
    if (keys.empty() || !(keys.front().m_time > 0.0f)) return;
    // Copied before the loop, which sets the front key to zero while the later keys still need the
    // old value.
    const float first = keys.front().m_time;
    for (Key& key : keys) key.m_time -= first;
}

bool ReadVecKeys(CKitStream& stream, uint32_t count, std::vector<SKitVecKey>& keys) {
    // A key is three floats and a time, 16 bytes. Testing first keeps a damaged count from sizing
    // the vector.
    if (!stream.HasRoomFor(count, 16)) return false;
    keys.resize(count);
    for (SKitVecKey& key : keys) {
        key.m_value = stream.ReadVec3();
        key.m_time = stream.ReadF32();
    }
    StartAtZero(keys);
    return stream.IsGood();
}

bool ReadQuatKeys(CKitStream& stream, uint32_t count, bool compressed, std::vector<SKitQuatKey>& keys) {
    // The rotation takes 8 or 16 bytes and the time 4.
    if (!stream.HasRoomFor(count, compressed ? 12 : 20)) return false;
    keys.resize(count);
    for (SKitQuatKey& key : keys) {
        key.m_value = ReadRotation(stream, compressed);
        key.m_time = stream.ReadF32();
    }
    StartAtZero(keys);
    return stream.IsGood();
}

// One submotion record with its name and keys; the maximum error is read when the record has one.
bool ReadSubMotion(CKitStream& stream, SKitImportContext& context, bool compressed, bool hasError,
                   SKitSubMotion& sub) {
    sub.m_poseRotation = ReadRotation(stream, compressed);
    sub.m_bindRotation = ReadRotation(stream, compressed);
    sub.m_poseScaleRotation = ReadRotation(stream, compressed);
    sub.m_bindScaleRotation = ReadRotation(stream, compressed);
    sub.m_posePosition = stream.ReadVec3();
    sub.m_poseScale = stream.ReadVec3();
    sub.m_bindPosition = stream.ReadVec3();
    sub.m_bindScale = stream.ReadVec3();
    // The four key counts stand ahead of the name and the keys follow it, so the counts are kept
    // until the name has been read.
    const uint32_t positions = stream.ReadU32();
    const uint32_t rotations = stream.ReadU32();
    const uint32_t scales = stream.ReadU32();
    const uint32_t scaleRotations = stream.ReadU32();
    const float error = hasError ? stream.ReadF32() : FLOAT_MAX;
    sub.m_name = stream.ReadString();
    // One test covers all the reads above. Making it before the keys lets the message tell a cut
    // record from key counts that are too large.
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // The error has been read in any case to keep the position right, but it is stored only when
    // the settings ask for it.
    if (hasError && context.m_motionSettings->m_maxErrors) sub.m_maxError = error;
    // The keys lie in the file in this order, and the chain stops at the first kind that does not
    // fit.
    if (!ReadVecKeys(stream, positions, sub.m_positions) ||
        !ReadQuatKeys(stream, rotations, compressed, sub.m_rotations) ||
        !ReadVecKeys(stream, scales, sub.m_scales) ||
        !ReadQuatKeys(stream, scaleRotations, compressed, sub.m_scaleRotations)) {
        return context.Fail("the keys of submotion '" + sub.m_name + "' pass the end of their chunk");
    }
    return true;
}

// Adds an event to the track by its type name and parameter; dropped with a warning when the type is not
// registered.
void AddEvent(SKitImportContext& context, bool autoRegister, SKitEventTrack& track, float start, float end,
              const std::string& type, const std::string& parameter) {
    CKitEventManager& events = context.m_importer->GetEventManager();
    int32_t id = events.Find(type);
    if (id < 0 && autoRegister) {
        id = events.Register(type);
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "     Event '" << type << "' has been automatically registered with ID " << id;
    }
    // Also reached when registration itself gives a negative ID. Returning before the parameter is
    // stored keeps a dropped event from leaving an unused text in the track.
    if (id < 0) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "MotionEventTrack::AddEvent - *** WARNING: Event type '" << type
            << "' has not yet been registered at the animation kit's event manager! "
               "Event will not be added! ***";
        return;
    }
    const auto found = std::find(track.m_parameters.begin(), track.m_parameters.end(), parameter);
    // Parameter texts are shared within a track: events with the parameters "a", "b", "a" leave
    // two texts and the indices 0, 1, 0. For a new text the index is the old size, which is the
    // place push_back fills; it is taken first because push_back may invalidate the iterator.
    const uint32_t index = static_cast<uint32_t>(found - track.m_parameters.begin());
    if (found == track.m_parameters.end()) track.m_parameters.push_back(parameter);
    track.m_events.push_back({start, end, static_cast<uint32_t>(id), index});
}

// Reads the type names, parameters and events of one track.
bool ReadEventTrack(CKitStream& stream, SKitImportContext& context, uint32_t version, uint32_t events,
                    uint32_t types, uint32_t parameters, bool autoRegister, SKitEventTrack& track) {
    // A string takes at least its 4-byte length, and the sum is made in 64 bits so that two large
    // counts cannot wrap. An event takes 12 bytes in version 1, which has no end time, and 16 in
    // later versions.
    if (!stream.HasRoomFor(uint64_t(types) + parameters, 4) ||
        !stream.HasRoomFor(events, version == 1 ? 12 : 16)) {
        return context.Fail("the counts of an event table pass the end of its chunk");
    }
    std::vector<std::string> typeNames(types), parameterTexts(parameters);
    for (std::string& name : typeNames) name = stream.ReadString();
    for (std::string& text : parameterTexts) text = stream.ReadString();
    for (uint32_t i = 0; i < events; ++i) {
        float start = stream.ReadF32();
        float end = start;
        if (version >= 2) end = stream.ReadF32();
        const uint32_t type = stream.ReadU32();
        uint32_t parameter;
        // Version 3 keeps the index in 16 bits and passes over two more, so the record is still 16
        // bytes long.
        if (version == 3) {
            parameter = stream.ReadU16();
            stream.Skip(2);
        } else {
            parameter = stream.ReadU32();
        }
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        // Both indices are used on this track's own lists just below. When the track lists no
        // types or no parameters, any event is refused.
        if (type >= types || parameter >= parameters) {
            return context.Fail("an event names the type " + std::to_string(type) + " of " +
                                std::to_string(types) + " or the parameter " + std::to_string(parameter) +
                                " of " + std::to_string(parameters));
        }
        AddEvent(context, autoRegister, track, start, end, typeNames[type], parameterTexts[parameter]);
    }
    // Ordered by start time, events of equal times in file order.
    std::stable_sort(
        track.m_events.begin(), track.m_events.end(),
        [](const SKitMotionEvent& a, const SKitMotionEvent& b) { return a.m_start < b.m_start; });
    // With no events the loop never tests the stream, so a name or parameter cut short is caught
    // here.
    return stream.IsGood() || context.Fail(KIT_CUT_SHORT);
}

}  // namespace

// The motion is written only after the whole record has been read, so a cut record leaves it
// unchanged.
bool KitProcessMotionInfo(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    CKitMotion& motion = *context.m_motion;
    float error = 0.0f;
    if (version >= 2) {
        stream.ReadU32();
        error = stream.ReadF32();
    }
    const uint32_t fps = stream.ReadU32();
    stream.Skip(4);
    // The strings are not kept, but each has its own length, so they must be read to find where
    // the record ends.
    for (int i = 0; i < 4; ++i) stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    motion.m_fps = static_cast<float>(fps);
    if (version >= 2) motion.m_maxAcceptableError = error;
    return true;
}

// Adds one submotion to those already present, whereas KitProcessSubMotions replaces them. The
// record has float rotations and no error, so m_maxError keeps its default.
bool KitProcessSubMotion(CKitStream& stream, SKitImportContext& context, uint32_t) {
    SKitSubMotion sub;
    if (!ReadSubMotion(stream, context, false, false, sub)) return false;
    context.m_motion->m_subMotions.push_back(std::move(sub));
    return true;
}

// Reads every submotion, then goes over the errors twice: once to find the largest, once to give
// it to the submotions whose own error is negative.
bool KitProcessSubMotions(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    CKitMotion& motion = *context.m_motion;
    const uint32_t count = stream.ReadU32();
    const bool compressed = version == 2;
    // The smallest record has an empty name and no keys: four rotations (32 or 64 bytes), four
    // vectors (48), four counts (16), the error (4) and the name's length (4), which makes 104 or
    // 136.
    if (!stream.HasRoomFor(count, compressed ? 104 : 136)) {
        return context.Fail("its submotion count passes the end of the chunk");
    }
    motion.m_subMotions.clear();
    motion.m_subMotions.resize(count);
    for (SKitSubMotion& sub : motion.m_subMotions) {
        if (!ReadSubMotion(stream, context, compressed, true, sub)) return false;
    }
    // The motion's maximum acceptable error: the largest set one, or 100000 when none is usable.
    float largest = 0.0f;
    bool negative = false, allNegative = !motion.m_subMotions.empty();
    for (const SKitSubMotion& sub : motion.m_subMotions) {
        if (sub.m_maxError < FLOAT_MAX) largest = std::max(largest, sub.m_maxError);
        if (sub.m_maxError < 0.0f)
            negative = true;
        else
            allNegative = false;
    }
    // Errors of -1 and 0.5 give 0.5. Errors of -1 and 0 give 100000, since nothing above 0.0001 is
    // there to replace the negative one, and so do -1 and -2.
    if (motion.m_subMotions.empty() || allNegative || (negative && largest <= 0.0001f)) largest = 100000.0f;
    motion.m_maxAcceptableError = largest;
    for (SKitSubMotion& sub : motion.m_subMotions) {
        // Has to wait until the largest is final, as it depends on all the submotions.
        if (sub.m_maxError < 0.0f) sub.m_maxError = largest;
    }
    return true;
}

// Fills the wavelet description, which must already exist on the motion: parameters, track map,
// submotions, then chunks. The parameters and map are checked before the chunks are decoded
// against them.
bool KitProcessWavelet(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitMotion& motion = *context.m_motion;
    if (!motion.IsWavelet())
        return context.Fail("a wavelet chunk stands in a motion file that is not a wavelet one");
    SKitWaveletInfo& info = *motion.m_wavelet;
    const uint32_t chunks = stream.ReadU32();
    info.m_samplesPerChunk = stream.ReadU32();
    info.m_rotationSize = stream.ReadU32();
    info.m_positionSize = stream.ReadU32();
    info.m_scaleSize = stream.ReadU32();
    info.m_rotationTracks = stream.ReadU32();
    info.m_scaleRotationTracks = stream.ReadU32();
    info.m_scaleTracks = stream.ReadU32();
    info.m_positionTracks = stream.ReadU32();
    info.m_chunkOverhead = stream.ReadU32();
    info.m_compressedSize = stream.ReadU32();
    info.m_optimizedSize = stream.ReadU32();
    info.m_uncompressedSize = stream.ReadU32();
    info.m_scaleRotationOffset = stream.ReadU32();
    const uint32_t subMotions = stream.ReadU32();
    info.m_positionFactor = stream.ReadF32();
    info.m_rotationFactor = stream.ReadF32();
    info.m_scaleFactor = stream.ReadF32();
    info.m_sampleSpacing = stream.ReadF32();
    info.m_secondsPerChunk = stream.ReadF32();
    const float maxTime = stream.ReadF32();
    info.m_wavelet = stream.ReadU8();
    info.m_compressor = stream.ReadU8();
    stream.Skip(2);
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // A submotion takes 8 bytes in the map and at least 88 in its record: 32 of rotations, 48 of
    // vectors, 4 of error and 4 of name length. A chunk starts with ten 4-byte values.
    if (!stream.HasRoomFor(subMotions, 8 + 88) || !stream.HasRoomFor(chunks, 40)) {
        return context.Fail("the counts of its wavelet motion pass the end of the chunk");
    }
    motion.m_maxTime = maxTime;
    // Samples per second: 16 samples in a chunk of 0.5 seconds give 32.
    motion.m_fps = info.m_samplesPerChunk / info.m_secondsPerChunk;
    info.m_map.resize(subMotions);
    for (SKitWaveletMapEntry& entry : info.m_map) {
        entry.m_position = stream.ReadU16();
        entry.m_rotation = stream.ReadU16();
        entry.m_scaleRotation = stream.ReadU16();
        entry.m_scale = stream.ReadU16();
    }
    std::string reason;
    // Stands after the map, whose entries it compares with the track counts, and before the
    // chunks, whose decoding relies on the sizes it limits.
    if (!KitCheckWaveletInfo(info, &reason)) return context.Fail("its wavelet motion is damaged: " + reason);
    motion.m_subMotions.clear();
    // Submotions and map entries share one index, which KitSampleWavelet uses for both.
    motion.m_subMotions.resize(subMotions);
    for (SKitSubMotion& sub : motion.m_subMotions) {
        sub.m_poseRotation = stream.ReadCompressedQuat();
        sub.m_bindRotation = stream.ReadCompressedQuat();
        sub.m_poseScaleRotation = stream.ReadCompressedQuat();
        sub.m_bindScaleRotation = stream.ReadCompressedQuat();
        sub.m_posePosition = stream.ReadVec3();
        sub.m_poseScale = stream.ReadVec3();
        sub.m_bindPosition = stream.ReadVec3();
        sub.m_bindScale = stream.ReadVec3();
        const float error = stream.ReadF32();
        sub.m_name = stream.ReadString();
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        if (context.m_motionSettings->m_maxErrors) sub.m_maxError = error;
    }
    info.m_chunks.resize(chunks);
    for (SKitWaveletChunk& chunk : info.m_chunks) {
        chunk.m_rotationScale = stream.ReadF32();
        chunk.m_positionScale = stream.ReadF32();
        chunk.m_scaleScale = stream.ReadF32();
        chunk.m_startTime = stream.ReadF32();
        const uint32_t rotationBytes = stream.ReadU32();
        const uint32_t positionBytes = stream.ReadU32();
        const uint32_t scaleBytes = stream.ReadU32();
        // The bit counts come position first, while the byte counts above come rotation first.
        chunk.m_positionBits = stream.ReadU32();
        chunk.m_rotationBits = stream.ReadU32();
        chunk.m_scaleBits = stream.ReadU32();
        // Summed in 64 bits so that three large sizes cannot wrap to a small total.
        if (!stream.HasRoomFor(uint64_t(rotationBytes) + positionBytes + scaleBytes, 1)) {
            return context.Fail("a wavelet chunk's blocks pass the end of the chunk");
        }
        chunk.m_rotationData.resize(rotationBytes);
        chunk.m_positionData.resize(positionBytes);
        chunk.m_scaleData.resize(scaleBytes);
        stream.ReadBytes(chunk.m_rotationData.data(), rotationBytes);
        stream.ReadBytes(chunk.m_positionData.data(), positionBytes);
        stream.ReadBytes(chunk.m_scaleData.data(), scaleBytes);
        // The blocks are tried once here because CKitWaveletCache::Get does not look at the result
        // of decoding during playback.
        if (!KitCheckWaveletChunk(info, chunk)) {
            return context.Fail("a wavelet block overruns its room or ends before its end code");
        }
    }
    return stream.IsGood() || context.Fail(KIT_CUT_SHORT);
}

// Tables before version 3 hold a single track without a name of its own; later ones hold several.
// Tracks are appended, and those read before a failure stay in the table.
bool KitProcessEventTable(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    SKitEventTable& table =
        context.m_motion != nullptr ? context.m_motion->m_events : context.m_morphMotion->m_events;
    // Chosen by the settings pointer, apart from the choice of the motion above, so the context
    // needs the motion and settings of the same kind.
    const bool autoRegister = context.m_motionSettings != nullptr
                                  ? context.m_motionSettings->m_autoRegisterEvents
                                  : context.m_morphSettings->m_autoRegisterEvents;
    if (version < 3) {
        const uint32_t events = stream.ReadU32();
        const uint32_t types = stream.ReadU32();
        const uint32_t parameters = stream.ReadU32();
        SKitEventTrack track;
        track.m_name = "Default";
        if (!ReadEventTrack(stream, context, version, events, types, parameters, autoRegister, track))
            return false;
        table.m_tracks.push_back(std::move(track));
        return true;
    }
    const uint32_t tracks = stream.ReadU32();
    // A track takes at least 20 bytes: three counts, the flag with three bytes passed over, and
    // the name's length.
    if (!stream.HasRoomFor(tracks, 20)) return context.Fail("its track count passes the end of the chunk");
    for (uint32_t t = 0; t < tracks; ++t) {
        const uint32_t events = stream.ReadU32();
        const uint32_t types = stream.ReadU32();
        const uint32_t parameters = stream.ReadU32();
        SKitEventTrack track;
        track.m_enabled = stream.ReadU8() != 0;
        stream.Skip(3);
        track.m_name = stream.ReadString();
        if (!ReadEventTrack(stream, context, version, events, types, parameters, autoRegister, track))
            return false;
        table.m_tracks.push_back(std::move(track));
    }
    return true;
}
