// The processors of progressive morph targets (actor files), progressive morph motions and motion sets.
#include <algorithm>
#include <cctype>
#include <string>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmotionset.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/core/log.h"

namespace {

// Reads morph targets into an actor's morph setups, weight tracks into a morph motion, and motion
// sets into the importer. The single-item and the list form of a chunk share one record reader,
// ReadTarget for targets and ReadMorphSubMotion for tracks, and differ in where the level comes
// from and how weights are decoded. Morph targets look up nodes and meshes as they are read, so
// those must already be in the actor. Finished tracks pass through CloseTracks before the
// processor returns.
const char* const SOURCE = "kitmorphchunks";

// Morph setups above this level are outside any actor the kit draws.
constexpr uint32_t MAX_MORPH_LOD = 255;

// Maps three bytes to components from -1 to about 1: 0 gives -1 and 255 gives 1 within rounding.
// No byte gives exactly 0; 127 and 128 land about 0.004 to either side of it.
SKitVec3 DecodeUnitOffset(CKitStream& stream) {
    const float step = 0.007843138f;
    const float x = stream.ReadU8() * step - 1.0f;
    const float y = stream.ReadU8() * step - 1.0f;
    const float z = stream.ReadU8() * step - 1.0f;
    return {x, y, z};
}

// One target record with its deform datas and transformations, appended to the setup of level setupLod.
bool ReadTarget(CKitStream& stream, SKitImportContext& context, uint32_t setupLod) {
    CKitActor& actor = *context.m_actor;
    SKitMorphTarget target;
    // The level is the third field, 8 bytes into the record. The callers peek at it by that
    // offset, so a change to this order has to be made there as well.
    target.m_rangeMin = stream.ReadF32();
    target.m_rangeMax = stream.ReadF32();
    target.m_lod = stream.ReadU32();
    const uint32_t deformDatas = stream.ReadU32();
    const uint32_t transforms = stream.ReadU32();
    target.m_phonemeSets = stream.ReadU32();
    target.m_name = stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // A deform data has a 16-byte header (node, minimum, maximum, vertex count), and a
    // transformation takes 60 bytes: 4 for the node, 16 for each of two quaternions and 12 for
    // each of two vectors.
    if (!stream.HasRoomFor(deformDatas, 16) || !stream.HasRoomFor(transforms, 60)) {
        return context.Fail("the counts of morph target '" + target.m_name + "' pass the end of its chunk");
    }
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "  + Progressive Morph Target: '" << target.m_name << "' phonemes "
            << KitPhonemeSetNames(target.m_phonemeSets);
    }
    std::vector<SKitMorphTarget>& setup = actor.GetMorphSetup(setupLod);
    // The index this target will have once it is appended at the end. The deformer entries below
    // store it in advance, so nothing else may be added to the setup in between.
    const uint32_t targetIndex = static_cast<uint32_t>(setup.size());
    for (uint32_t d = 0; d < deformDatas; ++d) {
        SKitDeformData data;
        data.m_node = stream.ReadU32();
        data.m_minValue = stream.ReadF32();
        data.m_maxValue = stream.ReadF32();
        const uint32_t vertices = stream.ReadU32();
        // A vertex takes 16 bytes over the four arrays: 6 for the position, 3 for the normal, 3
        // for the tangent and 4 for its number.
        if (!stream.HasRoomFor(vertices, 16)) return context.Fail(KIT_CUT_SHORT);
        if (data.m_node >= actor.GetNodeCount()) {
            return context.Fail("a morph target names the node index " + std::to_string(data.m_node));
        }
        // The mesh comes from the target's own level, which can differ from the setup's level.
        const CKitMesh* mesh = actor.GetMesh(data.m_node, target.m_lod);
        if (mesh == nullptr) {
            // Offsets for a node without a mesh are passed over to reach the next record. They get
            // no slot in m_deformDatas, so the positions there can be lower than those in the
            // file.
            stream.Skip(uint64_t(vertices) * 16);
            continue;
        }
        // Brings a 16-bit value to the range 0 to 1, as 65535 x step is 1 within rounding.
        const float step = 1.5259022e-05f;
        const float range = data.m_maxValue - data.m_minValue;
        data.m_positionOffsets.resize(vertices);
        for (SKitVec3& offset : data.m_positionOffsets) {
            const float x = stream.ReadU16() * step;
            const float y = stream.ReadU16() * step;
            const float z = stream.ReadU16() * step;
            // All three axes share one range. With a minimum of -2 and a maximum of 2, a stored 0
            // gives -2 and 65535 gives 2.
            offset = {data.m_minValue + range * x, data.m_minValue + range * y, data.m_minValue + range * z};
        }
        data.m_normalOffsets.resize(vertices);
        for (SKitVec3& offset : data.m_normalOffsets) offset = DecodeUnitOffset(stream);
        data.m_tangentOffsets.resize(vertices);
        for (SKitVec3& offset : data.m_tangentOffsets) offset = DecodeUnitOffset(stream);
        data.m_vertexNumbers.resize(vertices);
        for (uint32_t& number : data.m_vertexNumbers) {
            number = stream.ReadU32();
            // The stream state is tested first so that a value from a failed read is reported as a
            // cut-short chunk below and not as a bad vertex.
            if (stream.IsGood() && number >= mesh->GetVertexCount()) {
                return context.Fail("a morph target moves the vertex " + std::to_string(number) + " of " +
                                    std::to_string(mesh->GetVertexCount()));
            }
        }
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        // The morph deformer of the node's level-0 mesh lists the pair.
        SKitNodeLod& lod = actor.GetLod(data.m_node, 0);
        // The skin chunk may have created this stack already, so it is extended and not replaced.
        if (!lod.m_stack) lod.m_stack = std::make_unique<SKitDeformerStack>();
        lod.m_stack->m_morph = true;
        // The third number is the slot the deform data is about to take, so the entry must be made
        // before the push below.
        lod.m_stack->m_morphEntries.push_back(
            {setupLod, targetIndex, static_cast<uint32_t>(target.m_deformDatas.size())});
        target.m_deformDatas.push_back(std::move(data));
    }
    target.m_transforms.resize(transforms);
    for (SKitMorphTransform& transform : target.m_transforms) {
        transform.m_node = stream.ReadU32();
        transform.m_rotation = stream.ReadQuat();
        transform.m_scaleRotation = stream.ReadQuat();
        transform.m_position = stream.ReadVec3();
        transform.m_scale = stream.ReadVec3();
        if (stream.IsGood() && transform.m_node >= actor.GetNodeCount()) {
            return context.Fail("a morph transformation names the node index " +
                                std::to_string(transform.m_node));
        }
    }
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // Targets join the setup in file order, which makes the index taken at the start come true.
    setup.push_back(std::move(target));
    return true;
}

// One morph submotion record with its keys; relative weights are decoded over [minimum, maximum].
bool ReadMorphSubMotion(CKitStream& stream, SKitImportContext& context, bool relative,
                        SKitMorphSubMotion& sub) {
    sub.m_poseWeight = stream.ReadF32();
    const float minWeight = stream.ReadF32();
    const float maxWeight = stream.ReadF32();
    sub.m_phonemeSet = stream.ReadU32();
    const uint32_t keys = stream.ReadU32();
    sub.m_name = stream.ReadString();
    // A key takes 8 bytes: a 4-byte time, a 2-byte weight and 2 bytes of padding.
    if (!stream.HasRoomFor(keys, 8))
        return context.Fail("the keys of a morph submotion pass the end of its chunk");
    sub.m_keys.resize(keys);
    for (SKitWeightKey& key : sub.m_keys) {
        key.m_time = stream.ReadF32();
        const uint16_t value = stream.ReadU16();
        stream.Skip(2);
        if (relative) {
            // The stored value is a fraction of the track's range. With a range of 0 to 0.5, a
            // stored 65535 gives 0.5, which is kept as 32767.
            const float weight = minWeight + (maxWeight - minWeight) * value * 1.5259022e-05f;
            // Weights lie in [0, 1]: a file whose range leaves it is held at the nearest end.
            const float scaled = weight * 65535.0f;
            // The limits are applied before the cast because converting a float outside the 16-bit
            // range is undefined. The negated test also turns NaN into 0.
            key.m_weight = !(scaled > 0.0f) ? 0 : scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
        } else {
            key.m_weight = value;
        }
    }
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (!sub.m_keys.empty() && sub.m_keys.front().m_time > 0.0f) {
        // Moves the track so that its first key lies at 0: times of 0.5 and 1.5 become 0 and 1.
        // The offset is copied first because the loop changes the front key itself.
        const float first = sub.m_keys.front().m_time;
        for (SKitWeightKey& key : sub.m_keys) key.m_time -= first;
    }
    return true;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for the negative values that a signed char can
        // hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool KitProcessMorphTarget(CKitStream& stream, SKitImportContext& context, uint32_t) {
    // The record's level names its setup: peek at it.
    const size_t start = stream.GetPosition();
    // Steps over the two range floats to the level. The seek then returns to the record's start,
    // since ReadTarget reads the whole record again.
    stream.Skip(8);
    const uint32_t lod = stream.ReadU32();
    if (!stream.IsGood() || !stream.Seek(start)) return context.Fail(KIT_CUT_SHORT);
    if (lod > MAX_MORPH_LOD) return context.Fail("a morph target names the LOD level " + std::to_string(lod));
    if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << " - Progressive Morph Target:";
    return ReadTarget(stream, context, lod);
}

// Puts its targets into the setup of the chunk's level, whatever level each record names for
// itself. The single-target chunk uses the record's level for both.
bool KitProcessMorphTargets(CKitStream& stream, SKitImportContext& context, uint32_t) {
    const uint32_t count = stream.ReadU32();
    const uint32_t lod = stream.ReadU32();
    // 28 bytes is the least a record can take: six 4-byte fields and 4 more for the name.
    if (!stream.HasRoomFor(count, 28))
        return context.Fail("its morph target count passes the end of the chunk");
    if (lod > MAX_MORPH_LOD)
        return context.Fail("its morph targets name the LOD level " + std::to_string(lod));
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "- Progressive morph targets: " << count << " (LOD=" << lod << ")";
    }
    context.m_actor->GetMorphSetup(lod).reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The record's own level must name a level as well, for its meshes.
        const size_t start = stream.GetPosition();
        stream.Skip(8);
        const uint32_t own = stream.ReadU32();
        if (!stream.IsGood() || !stream.Seek(start)) return context.Fail(KIT_CUT_SHORT);
        if (own > MAX_MORPH_LOD)
            return context.Fail("a morph target names the LOD level " + std::to_string(own));
        if (!ReadTarget(stream, context, lod)) return false;
    }
    return true;
}

bool KitProcessMorphInfo(CKitStream& stream, SKitImportContext& context, uint32_t) {
    const uint32_t fps = stream.ReadU32();
    stream.Skip(4);
    // The strings are read just to move past them; their text is dropped.
    for (int i = 0; i < 4; ++i) stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    context.m_morphMotion->m_fps = static_cast<float>(fps);
    return true;
}

// Adds one track to those already in the motion. Its stored weights are fractions of the track's
// own minimum and maximum.
bool KitProcessMorphSubMotion(CKitStream& stream, SKitImportContext& context, uint32_t) {
    SKitMorphSubMotion sub;
    if (!ReadMorphSubMotion(stream, context, true, sub)) return false;
    context.m_morphMotion->m_subMotions.push_back(std::move(sub));
    // Another chunk may bring a longer track, so the tracks are closed again after each one. A
    // track that was closed before gets a further zero key and stays at 0 between the two.
    context.m_morphMotion->CloseTracks();
    return true;
}

bool KitProcessMorphSubMotions(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitMorphMotion& motion = *context.m_morphMotion;
    const uint32_t count = stream.ReadU32();
    if (!stream.HasRoomFor(count, 24)) return context.Fail("its submotion count passes the end of the chunk");
    // The list form replaces the motion's tracks, where the single form adds to them.
    motion.m_subMotions.clear();
    motion.m_subMotions.resize(count);
    for (SKitMorphSubMotion& sub : motion.m_subMotions) {
        // Weights are taken as stored here; the record's minimum and maximum are read but not
        // applied.
        if (!ReadMorphSubMotion(stream, context, false, sub)) return false;
    }
    motion.CloseTracks();
    return true;
}

bool KitProcessMotionSets(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitImporter& importer = *context.m_importer;
    const uint32_t count = stream.ReadU32();
    // The smallest set is 20 bytes: two 4-byte numbers and 4 bytes for each of three strings.
    if (!stream.HasRoomFor(count, 20))
        return context.Fail("its motion set count passes the end of the chunk");
    for (uint32_t s = 0; s < count; ++s) {
        stream.ReadU32();
        const uint32_t entries = stream.ReadU32();
        const std::string parentName = stream.ReadString();
        auto set = std::make_unique<CKitMotionSet>();
        set->m_name = stream.ReadString();
        std::string folder = stream.ReadString();
        if (!stream.HasRoomFor(entries, 8))
            return context.Fail("the entries of a motion set pass the end of its chunk");
        // Parents are looked up among the sets registered so far, so a parent must precede its
        // children. The new set is not registered yet and can't find itself. If several names
        // match, the first one wins.
        for (const std::unique_ptr<CKitMotionSet>& known : importer.GetMotionSets()) {
            if (EqualIgnoringCase(known->m_name, parentName)) {
                set->m_parent = known.get();
                break;
            }
        }
        const std::string& root = importer.GetMediaRoot();
        // An empty root would match at each position, and the loop below would then insert text
        // forever.
        if (!root.empty()) {
            // The search resumes 12 characters on, the length of the inserted text, so that text
            // is never searched for the root again. With the root D:/media, D:/media/walk becomes
            // $(MEDIAROOT)/walk.
            for (size_t at = folder.find(root); at != std::string::npos; at = folder.find(root, at + 12)) {
                folder.replace(at, root.size(), "$(MEDIAROOT)");
            }
        }
        set->m_folder = folder;
        set->m_entries.resize(entries);
        for (SKitMotionSetEntry& entry : set->m_entries) {
            entry.m_fileName = stream.ReadString();
            entry.m_id = stream.ReadString();
        }
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        // Ownership goes to the importer, so the returned pointer is used from here on; set is
        // empty after the move.
        CKitMotionSet* added = importer.RegisterMotionSet(std::move(set));
        // A set whose parent name matched nothing is treated as a root. With several such sets,
        // the last one read stays in m_rootSet.
        if (added->m_parent != nullptr)
            added->m_parent->m_children.push_back(added);
        else
            context.m_rootSet = added;
    }
    return true;
}
