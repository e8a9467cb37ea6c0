// CMapRenderer's trees: the forest's instance buffers at load, the map-object types of the tree types,
// and the instanced tree pass.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/gfxtypes/meshtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/mapbuffers.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/treemesh.h"

using namespace platform;

namespace {

// Turns the forest into one instance buffer per batch, each with a tree type and a map cell, and
// draws every batch in view with a single instanced call. GenerateForest must fill m_treeBuffers
// before BindTreeTypes runs, since only types with a batch get their meshes loaded. Each frame
// RenderTrees takes a distance per cell from ComputeCellDistances, drops the cells out of view,
// sorts the rest by type and distance, and uses that distance to pick the near or far mesh.
const char* const SOURCE = "mrdmap";
// The largest finite float marks a cell out of view. It is only assigned and compared, never
// calculated with, so the exact comparison in RenderTrees holds.
constexpr float FAR_AWAY = 3.4028235e38f;
constexpr int32_t CELL_COUNT = CForestGeometry::CELLS * CForestGeometry::CELLS;
// The height of a cell's box: trees stand below it.
constexpr float CELL_BOX_HEIGHT = 51.0f;
// BindTreeTypes uses a batch's type directly as an index into lists of this size, so types run
// from 0 to 254.
constexpr int32_t TREE_TYPES = 255;

// One visible batch to draw. The distance is the squared one of its cell, and batch is an index
// into m_treeBuffers, so that sorting moves these small records and leaves the buffers in place.
struct STreeDraw {
    uint8_t type;
    float distance;
    int32_t batch;
};

// The type's first texture file, or its second, as the texture cache holds it (the type keeps a
// reference while loaded).
CRenderTexture* TypeTexture(CGraphics& graphics, const CMeshType& type, size_t index) {
    const std::vector<std::string>& files = type.GetTextureFiles();
    if (index >= files.size()) return nullptr;
    CTextureHandler& textures = graphics.GetTextureHandler();
    const int32_t slot = textures.GetSlot(files[index]);
    return slot >= 0 ? textures.GetTexture(slot) : nullptr;
}

}  // namespace

// Keeps a copy. Besides GenerateForest, ComputeCellDistances reads the forest's width and height
// from it.
void CMapRenderer::SetForestSource(const SForestSource& source) {
    m_forestSource = std::make_unique<SForestSource>(source);
}

// Null means either a type out of range or one whose mesh could not be bound; RenderTrees skips
// both alike.
const STreeObjectType* CMapRenderer::GetTreeType(int32_t type) const {
    if (type < 0 || static_cast<size_t>(type) >= m_treeTypes.size()) return nullptr;
    return m_treeTypes[static_cast<size_t>(type)].get();
}

// The buffers are released one by one before the list is cleared, as clearing alone would lose the
// pointers to them. The bound types stay.
void CMapRenderer::ReleaseTrees() {
    for (CTreeInstanceBuffer& buffer : m_treeBuffers) ReleaseAndNull(buffer.buffer);
    m_treeBuffers.clear();
}

// Releases what the given list holds and refills it with one entry per batch of the rebuilt
// forest. Without a source the list ends up empty, and RenderTrees then returns at once if it is
// the list drawn from.
void CMapRenderer::GenerateForest(CRenderDevice* device, std::vector<CTreeInstanceBuffer>& buffers) {
    for (CTreeInstanceBuffer& buffer : buffers) ReleaseAndNull(buffer.buffer);
    buffers.clear();
    if (!m_forestSource) return;
    if (!m_forest) m_forest = std::make_unique<CForestGeometry>();
    m_forest->Build(*m_forestSource);
    for (const CTreeBatch& batch : m_forest->GetBatches()) {
        CTreeInstanceBuffer buffer;
        buffer.buffer =
            MakeMapVertexBuffer(device, batch.instances.data(),
                                static_cast<uint32_t>(batch.instances.size() * sizeof(CTreeInstance)),
                                {"CreateVertexBuffer failed(InstanceBuffer)",
                                 "Failed to lock instance buffer", "Failed to unlock instance buffer"});
        // The count is 16-bit, so a batch may hold at most 65535 trees. RenderTrees combines it
        // with the stream flag as the number of instances.
        buffer.count = static_cast<uint16_t>(batch.instances.size());
        buffer.type = batch.type;
        buffer.cell = batch.cell;
        buffers.push_back(buffer);
    }
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Forest: " << m_forest->GetTreeCount() << " trees in "
                                           << buffers.size() << " batches." << std::endl;
}

// Makes one level of a type from a mesh file, or returns null if the file cannot be read or the
// mesh cannot be built. Scale and textures come from the type and not from the file, so the near
// and far levels share them.
std::unique_ptr<CTreeMesh> CMapRenderer::BuildTreeLevel(const CMeshType& type, const std::string& file,
                                                        const std::string& label) {
    SXMeshData data;
    if (!CXFileReader::ReadFile(file, data)) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << label << ": " << file << " cannot be read; its trees are not drawn." << std::endl;
        return nullptr;
    }
    auto level = std::make_unique<CTreeMesh>();
    // A mesh without the second coordinate set cannot feed stream 1: its trees are not drawn.
    if (!level->Build(m_graphics.GetDevice(), data, type.GetScale(), label + " (" + file + ")"))
        return nullptr;
    level->SetTextures(TypeTexture(m_graphics, type, 0), TypeTexture(m_graphics, type, 1));
    return level;
}

// Drops all earlier bindings, then looks up the object type once for each tree type found in the
// batches. A type that fails keeps a null entry and its batches are not drawn.
void CMapRenderer::BindTreeTypes() {
    m_treeTypes.clear();
    m_treeTypes.resize(TREE_TYPES);
    std::vector<char> bound(TREE_TYPES, 0);
    for (const CTreeInstanceBuffer& batch : m_treeBuffers) {
        const int32_t t = batch.type;
        // A later batch of the same type finds the same object type.
        if (bound[static_cast<size_t>(t)]) continue;
        // Set before the lookup, so a type that fails is logged once and not again for each of its
        // batches.
        bound[static_cast<size_t>(t)] = 1;
        // Object names count from 1 and types from 0: type 0 is mapobject_1.
        const std::string name = "mapobject_" + std::to_string(t + 1);
        CGfxType* found = m_graphics.FindObjectType(name);
        CGfxObjectType* object = found ? found->Get3D() : nullptr;
        // The cast of a null pointer gives null, so the one test below covers a name not found, a
        // type without a 3D object and an object that is no mesh type.
        auto* mesh = dynamic_cast<CMeshType*>(object);
        if (!mesh) {
            Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << name << " failed to load" << std::endl;
            continue;
        }
        // A plain mesh type has one level: its switch distance is the largest float. A far level is
        // drawn past the type's switch distance.
        auto type = std::make_unique<STreeObjectType>();
        type->name = name;
        std::unique_ptr<CTreeMesh> nearLevel = BuildTreeLevel(*mesh, mesh->GetXFile(), name + " submesh 0");
        if (!nearLevel) continue;
        type->meshes.push_back(std::move(nearLevel));
        if (!mesh->GetFarXFile().empty()) {
            // A far level that cannot be built leaves the type drawing its near level everywhere.
            if (std::unique_ptr<CTreeMesh> farLevel =
                    BuildTreeLevel(*mesh, mesh->GetFarXFile(), name + " submesh 1")) {
                type->meshes.push_back(std::move(farLevel));
                // Squared, like the cell distances it is compared with, so no root is needed.
                type->switchDistance = mesh->GetSwitchDistanceSquared();
            }
        }
        // Reached only with a near level, so each entry that is not null has at least one mesh.
        m_treeTypes[static_cast<size_t>(t)] = std::move(type);
    }
}

// Fills one value per cell, row by row: the marker for a cell out of view, 0 for the cell the eye
// is over, otherwise the squared horizontal distance to the cell's centre. The array must have
// room for CELLS times CELLS values.
void CMapRenderer::ComputeCellDistances(const CCamera& camera, float distances[64]) const {
    const int32_t width = m_forestSource ? m_forestSource->width : m_width;
    const int32_t height = m_forestSource ? m_forestSource->height : m_height;
    // The division is in whole numbers before the cast: a width of 2050 over 8 cells would give
    // 256 and not 256.25.
    const float cellWidth = static_cast<float>(width / CForestGeometry::CELLS);
    const float cellHeight = static_cast<float>(height / CForestGeometry::CELLS);
    const CVector3& eye = camera.GetEye();
    for (int32_t row = 0; row < CForestGeometry::CELLS; ++row) {
        for (int32_t column = 0; column < CForestGeometry::CELLS; ++column) {
            const float x0 = static_cast<float>(column) * cellWidth,
                        z0 = static_cast<float>(row) * cellHeight;
            const float x1 = x0 + cellWidth, z1 = z0 + cellHeight;
            const float box[6] = {x0, 0.0f, z0, x1, CELL_BOX_HEIGHT, z1};
            float& distance = distances[row * CForestGeometry::CELLS + column];
            if (camera.TestBox(box) == CCamera::BOX_OUTSIDE) {
                distance = FAR_AWAY;
            } else if (eye.x > x0 && eye.x < x1 && eye.z > z0 && eye.z < z1) {
                distance = 0.0f;
            } else {
                const float dx = (x0 + x1) * 0.5f - eye.x, dz = (z0 + z1) * 0.5f - eye.z;
                // For a centre at (128, 128) and an eye at (428, 528) this is 300 squared plus 400
                // squared, 250000. The eye's height plays no part.
                distance = dx * dx + dz * dz;
            }
        }
    }
}

void CMapRenderer::RenderTrees(const CViewport& view) {
    CRenderEffect* effect = m_treeEffect;
    if (!effect || m_treeBuffers.empty()) return;
    const CCamera& camera = view.GetCamera();
    float distances[CELL_COUNT];
    ComputeCellDistances(camera, distances);
    std::vector<STreeDraw> draws;
    draws.reserve(m_treeBuffers.size());
    for (size_t i = 0; i < m_treeBuffers.size(); ++i) {
        const CTreeInstanceBuffer& batch = m_treeBuffers[i];
        const float distance = distances[batch.cell % CELL_COUNT];
        if (distance != FAR_AWAY) draws.push_back({batch.type, distance, static_cast<int32_t>(i)});
    }
    if (draws.empty()) return;
    // By type, nearest first within a type (list order among equals).
    std::stable_sort(draws.begin(), draws.end(), [](const STreeDraw& a, const STreeDraw& b) {
        // Sorting by type keeps draws of the same mesh together. Since distances rise within a
        // type, its near level comes before its far one and the mesh changes at most once inside
        // the type.
        return a.type != b.type ? a.type < b.type : a.distance < b.distance;
    });
    CRenderDevice* device = m_graphics.GetDevice();
    // Fails before any stream frequency is set, so this return leaves no instancing state behind.
    if (RenderFailed(effect->SetTechnique("Tree"))) return;
    SetCameraShaderConstants(effect, camera);
    device->SetVertexDeclaration(m_declarations[DECL_TREE]);
    // Stream 2 holds the per-tree data and advances once per instance, while streams 0 and 1 hold
    // the mesh.
    device->SetStreamSourceFreq(2, STREAMSOURCE_INSTANCEDATA | 1u);
    // The trees are the frame's first map pass: they are depth-tested and write depth, opaque, whatever
    // the last pass of the previous frame (the post-processing, the interface) left set. The effect's own
    // pass states still come on top.
    device->SetRenderState(RS_ZENABLE, 1);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
    const auto texture = [this](int32_t slot) {
        return m_treeTextureSource ? m_treeTextureSource(slot) : nullptr;
    };
    effect->SetTexture("tex3", texture(TERRAIN_TEX_COLORMAP));
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    const CTreeMesh* previous = nullptr;
    for (const STreeDraw& draw : draws) {
        const STreeObjectType* type = GetTreeType(draw.type);
        if (!type || type->meshes.empty()) continue;
        // The far level starts strictly beyond the switch distance: at 250000, a cell at exactly
        // 250000 still draws the near mesh. The minimum in the next step keeps a type with one
        // mesh on level 0.
        size_t level = type->switchDistance < draw.distance ? 1 : 0;
        level = std::min(level, type->meshes.size() - 1);
        const CTreeMesh* mesh = type->meshes[level].get();
        if (mesh != previous) {
            mesh->Bind(device);
            effect->SetTexture("tex0", mesh->GetTexture(0));
            effect->SetTexture("tex1", mesh->GetTexture(1));
            effect->SetTexture("tex2", texture(TERRAIN_TEX_TREE_TINT));
            // The textures change while the pass is open, so they have to be committed before the
            // next draw call.
            effect->CommitChanges();
            previous = mesh;
        }
        const CTreeInstanceBuffer& batch = m_treeBuffers[static_cast<size_t>(draw.batch)];
        // The mesh streams carry the number of repeats, which differs from batch to batch and so
        // is set even when the mesh stays the same.
        device->SetStreamSourceFreq(0, STREAMSOURCE_INDEXEDDATA | batch.count);
        device->SetStreamSourceFreq(1, STREAMSOURCE_INDEXEDDATA | batch.count);
        device->SetStreamSource(2, batch.buffer, 0, sizeof(CTreeInstance));
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, mesh->GetVertexCount(), 0,
                                     mesh->GetTriangleCount());
    }
    effect->EndPass();
    effect->End();
    // Back to one vertex per step on all three streams; otherwise later passes that draw without
    // instancing would inherit these settings.
    for (uint32_t stream = 0; stream < 3; ++stream) device->SetStreamSourceFreq(stream, 1);
}
