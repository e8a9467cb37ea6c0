// The processors of the actor file's skeleton and actor-wide chunks: nodes, limits, file information,
// geometry LOD levels, node groups, material totals, motion sources and attachment nodes.
#include <algorithm>
#include <string>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/core/log.h"

namespace {

// Each function takes one chunk of an actor file: it reads the fields in their stored order,
// checks them and writes them into the actor that the import context carries. The node functions
// fill the node list; limits, node groups, motion sources and attachments then name nodes by index
// and are refused when an index passes that list, so their chunks must come after the nodes.
// Fields are read in a run and the stream is tested after them. A bad chunk returns false through
// the context's Fail, while a geometry LOD file that does not load is only logged.
const char* const SOURCE = "kitactorchunks";

// Node flag bit 0 from the stored flags, the oriented box from a stored matrix.
void SetBox(SKitNode& node, const SKitMatrix& box) {
    // One matrix carries three things: the extents sit in elements 3, 7 and 11, which a rotation
    // with its translation in 12 to 14 leaves free, and the centre is that translation.
    node.m_boxExtents = {box.m[3], box.m[7], box.m[11]};
    node.m_boxCentre = {box.m[12], box.m[13], box.m[14]};
    node.m_boxOrientation = box;
    // With extents and centre copied out, their elements are cleared and the corner is set to 1,
    // so only the 3x3 part remains. Left in, the centre would shift a point that is merely to be
    // turned.
    node.m_boxOrientation.m[3] = node.m_boxOrientation.m[7] = node.m_boxOrientation.m[11] = 0.0f;
    node.m_boxOrientation.m[12] = node.m_boxOrientation.m[13] = node.m_boxOrientation.m[14] = 0.0f;
    node.m_boxOrientation.m[15] = 1.0f;
}

// The bind pose at the start of both node records, and the three floats the reader does not use.
void ReadBindPose(CKitStream& stream, SKitNode& node) {
    // The order is that of the file: two quaternions, two vectors and 12 skipped bytes, 16 + 16 +
    // 12 + 12 + 12 = 68 bytes in all.
    node.m_rotation = stream.ReadQuat();
    node.m_scaleRotation = stream.ReadQuat();
    node.m_position = stream.ReadVec3();
    node.m_scale = stream.ReadVec3();
    stream.Skip(12);
}

// Both branches write the bit, so the stored flag overrides the node's default; the other flag
// bits stay as they are.
void SetIncludeInBounds(SKitNode& node, uint8_t flags) {
    if (flags & 1)
        node.m_flags |= SKitNode::FLAG_INCLUDE_IN_BOUNDS;
    else
        node.m_flags &= ~uint32_t(SKitNode::FLAG_INCLUDE_IN_BOUNDS);
}

// Links the node to its parent, or makes it a root. A parent must come before its child, so that the
// skeleton has no cycle.
bool LinkNode(CKitActor& actor, uint32_t index, int32_t parent, SKitImportContext& context) {
    SKitNode& node = actor.m_nodes[index];
    if (parent == -1) {
        node.m_parent = -1;
        actor.m_roots.push_back(index);
        return true;
    }
    // Node 3 may name parents 0 to 2; 3 itself, 4 or -2 fail. CKitActorInstance::ComputeGlobals
    // depends on this order, as it reads the parent's matrix in the same pass that computes the
    // child's.
    if (parent < 0 || static_cast<uint32_t>(parent) >= index) {
        return context.Fail("node '" + node.m_name + "' names the parent index " + std::to_string(parent) +
                            ", which is not a node before it");
    }
    node.m_parent = parent;
    // Children are kept as indexes, not pointers, so they stay valid when KitProcessNode appends
    // and the node list moves in memory.
    actor.m_nodes[parent].m_children.push_back(index);
    return true;
}

}  // namespace

// Appends a single node, so a skeleton stored this way grows chunk by chunk and a node's index is
// its place in that sequence.
bool KitProcessNode(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    CKitActor& actor = *context.m_actor;
    SKitNode node;
    ReadBindPose(stream, node);
    const uint32_t lodMask = stream.ReadU32();
    const int32_t parent = stream.ReadI32();
    uint8_t flags = 1;
    SKitMatrix box;
    // Version 2 put a flag byte with padding before the name and version 3 a box matrix after
    // that; reading either from an older chunk would take bytes of the name.
    if (version >= 2) {
        flags = stream.ReadU8();
        stream.Skip(3);
    }
    if (version >= 3) box = stream.ReadMatrix();
    node.m_name = stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // The mask has been read whether or not the settings want it, because skipping the read would
    // shift the fields behind it.
    if (context.m_actorSettings->m_skeletalLodMasks) node.m_skeletalLodMask = lodMask;
    if (version >= 2) SetIncludeInBounds(node, flags);
    if (version >= 3) SetBox(node, box);
    // The index is the count before the append. LinkNode looks the node up in the actor's list, so
    // it can run only after push_back, and the log takes the name from the list because the local
    // node has been moved from.
    const uint32_t index = actor.GetNodeCount();
    node.m_index = index;
    actor.m_nodes.push_back(std::move(node));
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Node name = '" << actor.m_nodes.back().m_name << "'";
    }
    return LinkNode(actor, index, parent, context);
}

bool KitProcessNodes(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const uint32_t count = stream.ReadU32();
    const uint32_t roots = stream.ReadU32();
    // Each record takes 156 bytes and a name of at least 4.
    if (!stream.HasRoomFor(count, 160)) return context.Fail("its node count passes the end of the chunk");
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Nodes: " << count << " (" << roots << " root nodes)";
    }
    // The room test above comes first because resize allocates for the whole stored count at once.
    // Nodes and roots are cleared together: old roots would be indexes into a list that is gone.
    actor.m_nodes.clear();
    actor.m_nodes.resize(count);
    actor.m_roots.clear();
    // The stored root count serves only the log and this reservation; LinkNode finds the real
    // roots. Capping it at the node count keeps a wild number from reserving memory.
    actor.m_roots.reserve(std::min(roots, count));
    for (uint32_t i = 0; i < count; ++i) {
        // The reference stays valid through the loop, since the list already has its full size and
        // LinkNode does not grow it.
        SKitNode& node = actor.m_nodes[i];
        node.m_index = i;
        ReadBindPose(stream, node);
        const uint32_t secondMask = stream.ReadU32();
        const uint32_t skeletalMask = stream.ReadU32();
        const int32_t parent = stream.ReadI32();
        stream.ReadU32();  // the child count: the children are linked as they come
        const uint8_t flags = stream.ReadU8();
        stream.Skip(3);
        // With the bind pose's 68 bytes, four 4-byte fields, the flags with padding (4), this
        // matrix (64) and the importance (4), a record comes to 156 bytes before its name.
        const SKitMatrix box = stream.ReadMatrix();
        node.m_importance = stream.ReadF32();
        node.m_name = stream.ReadString();
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        if (context.m_actorSettings->m_secondLodMasks) node.m_secondLodMask = secondMask;
        if (context.m_actorSettings->m_skeletalLodMasks) node.m_skeletalLodMask = skeletalMask;
        SetIncludeInBounds(node, flags);
        SetBox(node, box);
        if (!LinkNode(actor, i, parent, context)) return false;
    }
    return true;
}

bool KitProcessLimit(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    SKitNodeLimit limit;
    limit.m_translationMin = stream.ReadVec3();
    limit.m_translationMax = stream.ReadVec3();
    limit.m_rotationMin = stream.ReadVec3();
    limit.m_rotationMax = stream.ReadVec3();
    limit.m_scaleMin = stream.ReadVec3();
    limit.m_scaleMax = stream.ReadVec3();
    // Nine bytes become nine bits, byte k setting bit k: 1, 0, 1 and then zeros give 5. Any
    // nonzero byte counts as set, and the ninth bit is why the flags need 16 bits.
    for (int k = 0; k < 9; ++k) {
        if (stream.ReadU8() != 0) limit.m_flags |= static_cast<uint16_t>(1u << k);
    }
    stream.Skip(3);
    const uint32_t node = stream.ReadU32();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (node >= actor.GetNodeCount()) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "ChunkProcessorXACLimit::Process: Could not get node by index.";
        return context.Fail("a node limit names the node index " + std::to_string(node) + " of " +
                            std::to_string(actor.GetNodeCount()));
    }
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "- Limits for node '" << actor.m_nodes[node].m_name << "'";
    }
    // Limits are appended, so a second limit chunk for the same node adds to the first instead of
    // replacing it.
    actor.m_nodes[node].m_limits.push_back(limit);
    return true;
}

bool KitProcessInfo(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    CKitActor& actor = *context.m_actor;
    const uint32_t mask = stream.ReadU32();
    const uint32_t node = stream.ReadU32();
    stream.Skip(4);  // exporter version and padding
    const float offset = version >= 2 ? stream.ReadF32() : 0.0f;
    // The three strings are dropped but must be read, as their lengths vary and the actor's name
    // comes after them.
    stream.ReadString();  // source application
    stream.ReadString();  // original file name
    stream.ReadString();  // compilation date
    const std::string name = stream.ReadString();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- File Information";
    // The actor is written only after the stream test, so a chunk cut short leaves its name and
    // repositioning values untouched.
    actor.m_name = name;
    actor.m_repositioningMask = mask;
    actor.m_repositioningNode = node;
    // A version 1 chunk has no offset, so the actor keeps the value it had instead of taking the
    // local 0.
    if (version >= 2) actor.m_retargetRootOffset = offset;
    return true;
}

bool KitProcessLodLevel(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const uint32_t level = stream.ReadU32();
    const uint32_t size = stream.ReadU32();
    if (!stream.HasRoomFor(size, 1)) return context.Fail("its geometry LOD file passes the end of the chunk");
    // The nested file is read in place from this stream's buffer, without a copy, so the buffer
    // must live until LoadActorFromMemory returns.
    const uint8_t* data = stream.GetData() + stream.GetPosition();
    stream.Skip(size);
    if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Mesh LOD Level " << level;

    std::unique_ptr<CKitActor> loaded;
    // A nested file may hold LOD chunks of its own; the depth grows by one with each load, and
    // this test ends the recursion.
    if (context.m_depth + 1 > CKitImporter::MAX_LOD_DEPTH) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Actor file " << context.m_fileName << ": geometry LOD files nested deeper than "
            << CKitImporter::MAX_LOD_DEPTH << " levels are not read";
    } else {
        SKitActorSettings* settings = context.m_actorSettings;
        // The settings object is shared with the outer load, so pre-pass 1 is added for the nested
        // load and taken out afterwards. One entry is erased, so a caller that had listed 1 itself
        // still has it listed.
        settings->m_prePassesToSkip.push_back(1);
        loaded = context.m_importer->LoadActorFromMemory(
            data, size, settings, context.m_fileName + " (LOD level)", context.m_depth + 1);
        const auto at = std::find(settings->m_prePassesToSkip.begin(), settings->m_prePassesToSkip.end(), 1u);
        if (at != settings->m_prePassesToSkip.end()) settings->m_prePassesToSkip.erase(at);
    }
    if (!loaded) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "LOD level loading failed!";
        // Returning true lets the import go on; the actor simply has one level fewer.
        return true;
    }
    // The level goes to the next free place, and the stored level number is only logged: an actor
    // with one level gets this one as level 1 and then counts two.
    const uint32_t lod = actor.GetLodCount();
    for (uint32_t i = 0; i < actor.GetNodeCount(); ++i) {
        SKitNodeLod& target = actor.GetLod(i, lod);
        // Nodes are matched by name because the nested file may number them differently. A node
        // without a match, or whose match has no level, keeps its target entry as it is.
        const int32_t source = loaded->FindNode(actor.m_nodes[i].m_name);
        if (source < 0 || loaded->m_nodes[source].m_lods.empty()) continue;
        target = std::move(loaded->m_nodes[source].m_lods[0]);
    }
    actor.GetMaterials(lod) = std::move(loaded->GetMaterials(0));
    actor.SetLodCount(lod + 1);
    return true;
}

bool KitProcessNodeGroups(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const uint16_t count = stream.ReadU16();
    if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Node groups: " << count;
    for (uint16_t g = 0; g < count; ++g) {
        SKitNodeGroup group;
        const uint16_t nodes = stream.ReadU16();
        // The stored byte is inverted: 0 means the group is enabled by default.
        group.m_enabledOnDefault = stream.ReadU8() == 0;
        stream.Skip(1);
        group.m_name = stream.ReadString();
        if (!stream.HasRoomFor(nodes, 2)) return context.Fail(KIT_CUT_SHORT);
        group.m_nodes.resize(nodes);
        for (uint16_t& node : group.m_nodes) {
            node = stream.ReadU16();
            // The stream is tested before the range, so that a failed read is reported as a short
            // chunk and not as a bad node index.
            if (stream.IsGood() && node >= actor.GetNodeCount()) {
                return context.Fail("node group '" + group.m_name + "' names the node index " +
                                    std::to_string(node) + " of " + std::to_string(actor.GetNodeCount()));
            }
        }
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        // One chunk can hold at most 65535 groups by its 16-bit count, so this limit is met only
        // when the actor already has groups.
        if (actor.m_groups.size() >= 65535) return context.Fail("it holds more than 65535 node groups");
        actor.m_groups.push_back(std::move(group));
    }
    // With a count of 0 the loop tests nothing, so a failed read of the count itself is caught
    // here.
    return stream.IsGood() || context.Fail(KIT_CUT_SHORT);
}

bool KitProcessMaterialTotals(CKitStream& stream, SKitImportContext& context, uint32_t) {
    // The totals are not checked against the materials that arrive. They are logged, and the first
    // sets a reservation capped by the stream size: a stream of 5000 bytes reserves at most 50.
    const uint32_t total = stream.ReadU32();
    const uint32_t standard = stream.ReadU32();
    const uint32_t effects = stream.ReadU32();
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (context.m_detailLog) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Material Totals Information: " << total << " ("
                                                  << standard << " standard, " << effects << " FX)";
    }
    // Room only: a material chunk takes at least 100 bytes.
    context.m_actor->GetMaterials(0).reserve(std::min<size_t>(total, stream.GetSize() / 100));
    return true;
}

bool KitProcessMotionSources(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const uint32_t count = stream.ReadU32();
    if (!stream.HasRoomFor(count, 2)) return context.Fail(KIT_CUT_SHORT);
    if (count > actor.GetNodeCount()) {
        return context.Fail("it lists " + std::to_string(count) + " motion sources for " +
                            std::to_string(actor.GetNodeCount()) + " nodes");
    }
    // On first use each node becomes its own source, so a chunk that lists fewer entries than
    // there are nodes leaves the rest mapped to themselves.
    if (actor.m_motionSources.size() != actor.GetNodeCount()) {
        actor.m_motionSources.resize(actor.GetNodeCount());
        for (uint32_t i = 0; i < actor.GetNodeCount(); ++i)
            actor.m_motionSources[i] = static_cast<uint16_t>(i);
    }
    if (context.m_detailLog)
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Node Motion Sources (" << count << "):";
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t source = stream.ReadU16();
        // 65535 is let through and stored as it is; another value must be the index of an existing
        // node.
        if (source != 65535 && source >= actor.GetNodeCount()) {
            return context.Fail("a motion source names the node index " + std::to_string(source));
        }
        actor.m_motionSources[i] = source;
    }
    return true;
}

bool KitProcessAttachments(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const uint32_t count = stream.ReadU32();
    if (!stream.HasRoomFor(count, 2)) return context.Fail(KIT_CUT_SHORT);
    if (context.m_detailLog)
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Attachment Nodes (" << count << "):";
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t node = stream.ReadU16();
        if (node >= actor.GetNodeCount()) {
            return context.Fail("an attachment names the node index " + std::to_string(node));
        }
        // Setting the bit again changes nothing, so a node listed twice does no harm.
        actor.m_nodes[node].m_flags |= SKitNode::FLAG_ATTACHMENT;
    }
    return true;
}
