// The processors of the mesh chunk (vertex layers, sub-meshes) and the skinning information chunk.
#include <algorithm>
#include <cstring>
#include <string>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/core/log.h"

namespace {

// Turns the mesh and skin chunks of an actor stream into a CKitMesh with layers, sub-meshes and
// influences. KitProcessMesh reads a fixed header, then the vertex layers, then the sub-meshes
// with their indices and bones, and hands the finished mesh to level 0 of its node. KitProcessSkin
// looks that mesh up again through the actor in the import context, so a node's mesh chunk has to
// come before its skin chunk. Bad data ends a chunk through context.Fail with a message, while a
// mesh kind that the settings leave out counts as success and stores nothing.
const char* const SOURCE = "kitmeshchunks";

// Sub-mesh vertex indices are drawn as 16-bit values.
constexpr uint32_t MAX_SUBMESH_VERTICES = 65536;

// Takes a type number straight from the file: one past the table gives the placeholder text
// instead of a read beyond the array.
const char* LayerName(uint32_t type) {
    static const char* const names[] = {"Positions",      "Normals",       "Tangents",
                                        "UV Coordinates", "32-bit Colors", "Original Vertex Numbers",
                                        "128-bit Colors"};
    return type < 7 ? names[type] : "<Unknown>";
}

// The bytes each vertex of a layer type needs, 0 for an unknown type.
uint32_t LayerNeeds(uint32_t type) {
    // The sizes are whole multiples of 4, which lets the byte order conversion treat a vertex as a
    // row of 32-bit words.
    static const uint32_t sizes[] = {12, 12, 16, 8, 4, 4, 16, 16};
    return type < 8 ? sizes[type] : 0;
}

// Reverses each 4-byte word in place, so the bytes 11 22 33 44 become 44 33 22 11. The data must
// hold at least words x 4 bytes.
void ReverseWords(uint8_t* data, size_t words) {
    for (size_t w = 0; w < words; ++w, data += 4) {
        std::swap(data[0], data[3]);
        std::swap(data[1], data[2]);
    }
}

}  // namespace

// Needs m_data to hold vertexCount x m_attributeSize bytes, with m_attributeSize no smaller than
// the type needs; KitProcessMesh checks both before calling. An unknown type returns false with
// the data untouched, even when no swap would be due.
bool KitStandardLayerEndianConvert(SKitVertexLayer& layer, uint32_t vertexCount, bool bigEndian) {
    const uint32_t needs = LayerNeeds(layer.m_type);
    if (needs == 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Importer::StandardLayerEndianConvert() - The layer type is unknown, so the data can't be "
               "converted!";
        return false;
    }
    // The coordinate conversion is the identity: only the byte order changes.
    if (!bigEndian) return true;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        // The stride is the stored attribute size, but the swap covers just the bytes the type
        // needs. Positions stored with 16 bytes a vertex have 3 words swapped, and the last 4
        // bytes stay as read.
        ReverseWords(layer.m_data.data() + static_cast<size_t>(v) * layer.m_attributeSize, needs / 4);
    }
    return true;
}

bool KitProcessMesh(CKitStream& stream, SKitImportContext& context, uint32_t) {
    CKitActor& actor = *context.m_actor;
    const SKitActorSettings& settings = *context.m_actorSettings;
    const uint32_t nodeIndex = stream.ReadU32();
    const uint32_t originals = stream.ReadU32();
    const uint32_t vertices = stream.ReadU32();
    const uint32_t indices = stream.ReadU32();
    const uint32_t subMeshes = stream.ReadU32();
    const uint32_t layers = stream.ReadU32();
    const bool collision = stream.ReadU8() != 0;
    stream.Skip(3);
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    // A mesh of an excluded kind is skipped whole; the importer moves to the chunk's end.
    if ((collision && !settings.m_collisionMeshes) || (!collision && !settings.m_meshes)) return true;
    if (nodeIndex >= actor.GetNodeCount()) {
        return context.Fail("a mesh names the node index " + std::to_string(nodeIndex) + " of " +
                            std::to_string(actor.GetNodeCount()));
    }
    // These are the smallest sizes on disk: 4 bytes an index, 12 a layer header (4 + 4 + 1 + 1 +
    // 2) and 16 a sub-mesh header. Each count is tested on its own, so together they can still
    // pass the end; the checks further down catch that.
    if (!stream.HasRoomFor(indices, 4) || !stream.HasRoomFor(layers, 12) ||
        !stream.HasRoomFor(subMeshes, 16)) {
        return context.Fail("the counts of a mesh pass the end of its chunk");
    }
    auto mesh = std::make_unique<CKitMesh>(vertices, indices, originals);
    for (uint32_t l = 0; l < layers; ++l) {
        SKitVertexLayer layer;
        layer.m_type = stream.ReadU32();
        layer.m_attributeSize = stream.ReadU32();
        layer.m_keepOriginals = stream.ReadU8() != 0;
        layer.m_isScaleFactor = stream.ReadU8() != 0;
        stream.Skip(2);
        if (!stream.HasRoomFor(vertices, layer.m_attributeSize)) {
            return context.Fail(std::string("the ") + LayerName(layer.m_type) +
                                " layer passes the end of its chunk");
        }
        // The product is formed in size_t because two 32-bit factors can wrap in 32 bits.
        const size_t bytes = static_cast<size_t>(vertices) * layer.m_attributeSize;
        if (std::find(settings.m_layersToSkip.begin(), settings.m_layersToSkip.end(), layer.m_type) !=
            settings.m_layersToSkip.end()) {
            if (context.m_detailLog) {
                Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
                    << "     + Skipping layer data as this was specified in the actor import settings...";
            }
            // The layer's bytes must still be passed over, or the next layer header would be read
            // from the middle of this data.
            stream.Skip(bytes);
            continue;
        }
        // Tested after the skip list, so a layer that is left out can't fail the import for its
        // size. An unknown type needs 0 bytes and passes with whatever size it has.
        if (LayerNeeds(layer.m_type) > layer.m_attributeSize) {
            return context.Fail(std::string("its ") + LayerName(layer.m_type) + " layer holds " +
                                std::to_string(layer.m_attributeSize) + " bytes a vertex, fewer than " +
                                std::to_string(LayerNeeds(layer.m_type)));
        }
        layer.m_data.resize(bytes);
        stream.ReadBytes(layer.m_data.data(), bytes);
        // A failed conversion is logged but not fatal: the layer is kept with its bytes as they
        // were read.
        if (!KitStandardLayerEndianConvert(layer, vertices, context.m_bigEndian)) {
            Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                << "   + Don't know how to endian and/or coordinate system convert layer with type "
                << layer.m_type << " (" << LayerName(layer.m_type) << ")";
        }
        // Copied after the conversion, so the originals have the same byte order as the working
        // data, and before the move below empties the layer.
        if (layer.m_keepOriginals) layer.m_originals = layer.m_data;
        mesh->GetLayers().push_back(std::move(layer));
    }
    // Original vertex numbers name vertices of the original mesh.
    if (const SKitVertexLayer* numbers = mesh->FindLayer(KITLAYER_ORGVTXNUMBERS)) {
        for (uint32_t v = 0; v < vertices; ++v) {
            uint32_t number;
            // The number sits at the start of each vertex's attribute. Copying it out avoids
            // reading a uint32_t through a byte pointer that may not be aligned for it.
            std::memcpy(&number, numbers->m_data.data() + static_cast<size_t>(v) * numbers->m_attributeSize,
                        4);
            if (number >= originals) {
                return context.Fail("vertex " + std::to_string(v) + " names the original vertex " +
                                    std::to_string(number) + " of " + std::to_string(originals));
            }
        }
    }

    // Running totals of the sub-meshes read so far. Each sub-mesh starts where the previous one
    // ended, so the file stores no offsets.
    uint32_t firstVertex = 0, firstIndex = 0;
    std::vector<SKitSubMesh>& list = mesh->GetSubMeshes();
    list.resize(subMeshes);
    for (SKitSubMesh& sub : list) {
        sub.m_indexCount = stream.ReadU32();
        sub.m_vertexCount = stream.ReadU32();
        sub.m_material = stream.ReadU32();
        const uint32_t bones = stream.ReadU32();
        sub.m_firstVertex = firstVertex;
        sub.m_firstIndex = firstIndex;
        if (!stream.HasRoomFor(sub.m_indexCount, 4) || !stream.HasRoomFor(bones, 4)) {
            return context.Fail(KIT_CUT_SHORT);
        }
        // Added in 64 bits, as a 32-bit sum could wrap: 10 + 4294967290 would come out as 4 and
        // pass. This has to precede the index loop, which writes into the mesh's index array
        // without further bounds checks.
        if (uint64_t(firstVertex) + sub.m_vertexCount > vertices ||
            uint64_t(firstIndex) + sub.m_indexCount > indices) {
            return context.Fail("a sub-mesh runs past the vertices or indices of its mesh");
        }
        // Exactly 65536 vertices are allowed, since the highest index is then 65535.
        if (sub.m_vertexCount > MAX_SUBMESH_VERTICES) {
            return context.Fail("a sub-mesh has " + std::to_string(sub.m_vertexCount) +
                                " vertices, more than 16-bit indices reach");
        }
        uint32_t* target = mesh->GetIndices().data() + firstIndex;
        for (uint32_t i = 0; i < sub.m_indexCount; ++i) {
            const uint32_t index = stream.ReadU32();
            if (index >= sub.m_vertexCount) {
                return context.Fail("a sub-mesh index names the vertex " + std::to_string(index) + " of " +
                                    std::to_string(sub.m_vertexCount));
            }
            // The file counts indices from the sub-mesh's own first vertex, while the mesh stores
            // them counted from its first vertex. If the first sub-mesh has 100 vertices, index 7
            // of the second is stored as 107.
            target[i] = index + firstVertex;
        }
        sub.m_bones.resize(bones);
        for (uint32_t& bone : sub.m_bones) {
            bone = stream.ReadU32();
            if (bone >= actor.GetNodeCount()) {
                return context.Fail("a sub-mesh names the bone " + std::to_string(bone) + " of " +
                                    std::to_string(actor.GetNodeCount()) + " nodes");
            }
        }
        if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
        firstVertex += sub.m_vertexCount;
        firstIndex += sub.m_indexCount;
    }
    // A tangent layer dropped by the skip list counts as missing too, so it is generated anew when
    // the settings ask for tangents.
    if (mesh->FindLayer(KITLAYER_TANGENTS) == nullptr && settings.m_generateTangents) {
        if (context.m_detailLog) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "    + Generating tangents...";
        mesh->GenerateTangents();
    }
    // The actor receives the mesh at this point and not earlier, so a chunk that fails on the way
    // leaves the node's mesh as it was. A later chunk for the same node and kind replaces it.
    SKitNodeLod& lod = actor.GetLod(nodeIndex, 0);
    (collision ? lod.m_collisionMesh : lod.m_mesh) = std::move(mesh);
    return true;
}

// Version 1 stores a count and the influences vertex by vertex. The other versions store one
// influence table first, then a first/count pair for each original vertex; version 3 also has a
// local bone count in its header.
bool KitProcessSkin(CKitStream& stream, SKitImportContext& context, uint32_t version) {
    CKitActor& actor = *context.m_actor;
    const uint32_t nodeIndex = stream.ReadU32();
    uint32_t localBones = 0, total = 0;
    if (version == 3) localBones = stream.ReadU32();
    if (version >= 2) total = stream.ReadU32();
    const bool collision = stream.ReadU8() != 0;
    stream.Skip(3);
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    if (nodeIndex >= actor.GetNodeCount()) {
        return context.Fail("a skin names the node index " + std::to_string(nodeIndex));
    }
    SKitNodeLod& lod = actor.GetLod(nodeIndex, 0);
    CKitMesh* mesh = collision ? lod.m_collisionMesh.get() : lod.m_mesh.get();
    if (mesh == nullptr) {
        // The skin of a mesh kind that the settings leave out goes with it.
        const SKitActorSettings& settings = *context.m_actorSettings;
        if ((collision && !settings.m_collisionMeshes) || (!collision && !settings.m_meshes)) return true;
        return context.Fail("a skin is given for node '" + actor.m_nodes[nodeIndex].m_name +
                            "', which has no mesh");
    }
    // Skinning is stored per original vertex, not per drawn vertex. The drawn ones lead here
    // through the original vertex number layer, whose values KitProcessMesh has held below this
    // count.
    const uint32_t originals = mesh->GetOriginalVertexCount();
    SKitSkinningInfo& skin = mesh->CreateSkin();
    const uint32_t nodes = actor.GetNodeCount();
    // Reads one 8-byte influence: a weight, a 16-bit node index and 2 bytes of padding. False
    // means that the node index is outside the actor.
    auto readInfluence = [&](SKitInfluence& influence) {
        influence.m_weight = stream.ReadF32();
        influence.m_node = stream.ReadU16();
        stream.Skip(2);
        return influence.m_node < nodes;
    };
    if (version == 1) {
        if (!stream.HasRoomFor(originals, 1)) return context.Fail("its skin passes the end of its chunk");
        skin.m_vertices.resize(originals);
        for (SKitSkinningInfo::SVertex& vertex : skin.m_vertices) {
            const uint8_t count = stream.ReadU8();
            // The start is the number of influences gathered so far: counts of 2, 0 and 3 give
            // starts of 0, 2 and 2.
            vertex.m_first = static_cast<uint32_t>(skin.m_influences.size());
            vertex.m_count = count;
            if (!stream.HasRoomFor(count, 8)) return context.Fail(KIT_CUT_SHORT);
            for (uint8_t i = 0; i < count; ++i) {
                SKitInfluence influence;
                if (!readInfluence(influence)) {
                    return context.Fail("an influence names the bone " + std::to_string(influence.m_node));
                }
                skin.m_influences.push_back(influence);
            }
        }
    } else {
        if (!stream.HasRoomFor(total, 8))
            return context.Fail("its influence count passes the end of its chunk");
        skin.m_influences.resize(total);
        for (SKitInfluence& influence : skin.m_influences) {
            if (!readInfluence(influence)) {
                return context.Fail("an influence names the bone " + std::to_string(influence.m_node));
            }
        }
        if (!stream.HasRoomFor(originals, 8)) return context.Fail("its skin passes the end of its chunk");
        skin.m_vertices.resize(originals);
        for (SKitSkinningInfo::SVertex& vertex : skin.m_vertices) {
            vertex.m_first = stream.ReadU32();
            vertex.m_count = stream.ReadU32();
            // Ranges may overlap or share entries; they just have to end inside the table. The
            // 64-bit sum keeps a huge start from wrapping back into range.
            if (uint64_t(vertex.m_first) + vertex.m_count > total) {
                return context.Fail("a skinned vertex names influences past the table's " +
                                    std::to_string(total));
            }
        }
    }
    if (!stream.IsGood()) return context.Fail(KIT_CUT_SHORT);
    std::unique_ptr<SKitDeformerStack>& stack = collision ? lod.m_collisionStack : lod.m_stack;
    // A morph target chunk may have made the node's stack already. Replacing it would lose its
    // morph entries.
    if (!stack) stack = std::make_unique<SKitDeformerStack>();
    stack->m_skinning = true;
    // Version 3 brings its own number; otherwise half the node count is used, rounded down, so 61
    // nodes give 30.
    stack->m_boneRoom = version == 3 ? localBones : nodes / 2;
    return true;
}
