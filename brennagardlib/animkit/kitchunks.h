// The chunk processors of the importer, one function per chunk kind; the version comes as an argument.
// Internal to the kit's readers.
#pragma once

#include <cstdint>

class CKitStream;
struct SKitImportContext;
struct SKitVertexLayer;

// Puts the layer's per-vertex words of a big-endian file into the machine's order; false (and an error
// line) for a layer type it does not know.
bool KitStandardLayerEndianConvert(SKitVertexLayer& layer, uint32_t vertexCount, bool bigEndian);

// Actor file: skeleton and actor-wide chunks.
bool KitProcessNode(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessNodes(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessLimit(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessInfo(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessLodLevel(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessNodeGroups(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMaterialTotals(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMotionSources(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessAttachments(CKitStream& stream, SKitImportContext& context, uint32_t version);
// Actor file: meshes, skins and materials.
bool KitProcessMesh(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessSkin(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessStandardMaterial(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMaterialLayer(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessFxMaterial(CKitStream& stream, SKitImportContext& context, uint32_t version);
// Actor file: progressive morph targets.
bool KitProcessMorphTarget(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMorphTargets(CKitStream& stream, SKitImportContext& context, uint32_t version);
// Motion files.
bool KitProcessEventTable(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMotionInfo(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessSubMotion(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessSubMotions(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessWavelet(CKitStream& stream, SKitImportContext& context, uint32_t version);
// Morph motion and motion set files.
bool KitProcessMorphSubMotion(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMorphInfo(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMorphSubMotions(CKitStream& stream, SKitImportContext& context, uint32_t version);
bool KitProcessMotionSets(CKitStream& stream, SKitImportContext& context, uint32_t version);

// The refusal reason of a record cut short by the end of its chunk.
constexpr const char* KIT_CUT_SHORT = "a chunk ends before its data";
