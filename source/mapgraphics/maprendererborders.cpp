// CMapRenderer's borders: the build at load, the per-frame sorting into kinds and the border pass.
#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/mapbuffers.h"
#include "source/mapgraphics/maprenderer.h"

using namespace platform;

namespace {

// Turns the province border lines into device buffers at load and draws the visible ones each
// frame. BuildBorders needs a stored source; it fills the vertex buffer, the shared line index
// lists and then one batch index list whose starts are kept per line. RenderBorders has
// ClassifyVisibleBorders sort the visible lines into one list per kind, then draws list after
// list. The first pass goes through DrawBorderRuns when the batch indices exist, and otherwise
// line by line with the shared lists, which the river pass uses too.
const char* const SOURCE = "mrdmap";
// Chunks whose centre lies farther than this (squared, horizontally) from the eye are not drawn.
constexpr float BORDER_DISTANCE_SQUARED = 1200.0f * 1200.0f;

}  // namespace

// The source is copied. The geometry changes only at the next BuildBorders, but
// ClassifyVisibleBorders reads noneId and isSea from the new copy at once.
void CMapRenderer::SetBorderSource(const SBorderSource& source) {
    m_borderSource = std::make_unique<SBorderSource>(source);
}

int32_t CMapRenderer::BuildBorders() {
    // Without a source nothing is released either: buffers of an earlier build stay as they are.
    if (!m_borderSource) return 0;
    if (!m_borders) m_borders = std::make_unique<CBorderGeometry>();
    const int32_t longest = m_borders->Build(*m_borderSource);
    const std::vector<CBorderLine>& lines = m_borders->GetLines();
    int32_t counts[BORDER_KINDS] = {};
    // This count gives each line to the classifier, also those with noneId on one side, which the
    // per-frame sorting puts into kind 2 without asking it. The logged numbers can therefore
    // differ from what is drawn.
    for (const CBorderLine& line : lines) ++counts[BorderKind(line.provinceA, line.provinceB)];
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Borders: " << lines.size() << " lines, " << m_borders->GetVertices().size()
        << " vertices, longest " << longest << " points; by kind " << counts[0] << " sea, " << counts[1]
        << " same clan, " << counts[2] << " other leaders, " << counts[3] << " other clans." << std::endl;
    // Released before the test for no lines, so that a rebuild without lines leaves a null vertex
    // buffer and RenderBorders returns early instead of drawing old geometry.
    ReleaseAndNull(m_borderVertices);
    ReleaseAndNull(m_borderBatchIndices);
    m_borderIndexStarts.clear();
    if (lines.empty()) return longest;
    CRenderDevice* device = m_graphics.GetDevice();
    const std::vector<SBorderVertex>& vertices = m_borders->GetVertices();
    m_borderVertices = MakeMapVertexBuffer(
        device, vertices.data(), static_cast<uint32_t>(vertices.size() * sizeof(SBorderVertex)),
        {"CreateVertexBuffer failed(BorderBuffer)", "Failed to lock border vertex buffer",
         "Failed to unlock border vertex buffer"});
    // The river pass draws with the same lists: they are built for the longer of both.
    BuildLineIndexBuffers(std::max(longest, m_longestRiver));
    // Must follow BuildLineIndexBuffers, which sets the m_lineCapacity that the batch list is cut
    // from.
    BuildBorderBatchIndices();
    return longest;
}

// Joins the tube indices of all lines into one list, in line order, with each line's startVertex
// already added. Lines of 24 and 12 tube primitives get the starts 0 and 72, and the list holds
// 108 indices. The sums can pass 65535, hence 32-bit indices.
void CMapRenderer::BuildBorderBatchIndices() {
    const std::vector<CBorderLine>& lines = m_borders->GetLines();
    const std::vector<uint16_t> ring = CBorderGeometry::BuildLineIndices(m_lineCapacity);
    std::vector<uint32_t> indices;
    size_t total = 0;
    for (const CBorderLine& line : lines) total += 3u * line.tubePrimitives;
    indices.reserve(total);
    m_borderIndexStarts.reserve(lines.size());
    for (const CBorderLine& line : lines) {
        m_borderIndexStarts.push_back(static_cast<uint32_t>(indices.size()));
        // A line uses only the front part of the list made for the longest line, so the list must
        // begin the same way for every length. The minimum keeps the loop inside it.
        const size_t count = std::min<size_t>(3u * line.tubePrimitives, ring.size());
        for (size_t i = 0; i < count; ++i)
            indices.push_back(static_cast<uint32_t>(line.startVertex) + ring[i]);
    }
    if (indices.empty()) return;
    CRenderDevice* device = m_graphics.GetDevice();
    m_borderBatchIndices = MakeMapIndexBuffer(
        device, indices.data(), static_cast<uint32_t>(indices.size() * sizeof(uint32_t)),
        {"CreateIndexBuffer failed(BorderBatchBuffer)", "Failed to lock border batch index buffer",
         "Failed to unlock border batch index buffer"},
        FMT_INDEX32);
    // Without the buffer the starts are useless. RenderBorders tests the pointer and falls back to
    // one call per line.
    if (!m_borderBatchIndices) m_borderIndexStarts.clear();
}

// Called by both the border and the river build, in either order. Lists that exist and are long
// enough are kept: after a build for 300 points, a call with 200 returns at once and a call with
// 500 rebuilds both. The batch indices hold their own copies, so growing these lists later does
// not disturb them.
void CMapRenderer::BuildLineIndexBuffers(int32_t points) {
    if (points <= m_lineCapacity && m_lineIndices && m_flatLineIndices) return;
    ReleaseAndNull(m_lineIndices);
    ReleaseAndNull(m_flatLineIndices);
    m_lineCapacity = points;
    CRenderDevice* device = m_graphics.GetDevice();
    const std::vector<uint16_t> tube = CBorderGeometry::BuildLineIndices(points);
    const std::vector<uint16_t> flat = CBorderGeometry::BuildFlatIndices(points);
    m_lineIndices =
        MakeMapIndexBuffer(device, tube.data(), static_cast<uint32_t>(tube.size() * sizeof(uint16_t)),
                           {"CreateIndexBuffer failed(BorderBuffer)", "Failed to lock border index buffer",
                            "Failed to unlock border index buffer"});
    m_flatLineIndices = MakeMapIndexBuffer(
        device, flat.data(), static_cast<uint32_t>(flat.size() * sizeof(uint16_t)),
        {"CreateIndexBuffer failed(FlatBorderBuffer)", "Failed to lock flat border index buffer",
         "Failed to unlock flat border index buffer"});
}

// Accepts 0 to BORDER_KINDS - 2 from the classifier, because the last kind is reserved for the
// selected province. Any other answer, such as -1, becomes 1, as does a missing classifier.
int32_t CMapRenderer::BorderKind(int32_t a, int32_t b) const {
    if (!m_borderClassifier) return 1;
    const int32_t kind = m_borderClassifier(a, b);
    return kind >= 0 && kind < BORDER_KINDS - 1 ? kind : 1;
}

// Works in two steps: visible chunks mark their lines, then the lines are walked in order. The
// marks list a line once even if several chunks name it, and they keep each list in line order,
// which DrawBorderRuns needs to find its runs. The pointers refer into the geometry's own vector
// and last only until the next build.
void CMapRenderer::ClassifyVisibleBorders(const CCamera& camera,
                                          std::vector<const CBorderLine*> lists[BORDER_KINDS]) const {
    for (int32_t k = 0; k < BORDER_KINDS; ++k) lists[k].clear();
    if (!m_borders || !m_borderSource) return;
    const std::vector<CBorderLine>& lines = m_borders->GetLines();
    std::vector<char> marked(lines.size(), 0);
    const CVector3& eye = camera.GetEye();
    for (const CBorderChunk& chunk : m_borders->GetChunks()) {
        const float dx = (chunk.box[0] + chunk.box[3]) * 0.5f - eye.x;
        const float dz = (chunk.box[2] + chunk.box[5]) * 0.5f - eye.z;
        // A chunk exactly at the limit stays: box x from 100 to 200 and eye x at 1350 give dx =
        // -1200, and with dz = 0 the square equals the limit. The cheap distance test comes before
        // the camera test.
        if (dx * dx + dz * dz > BORDER_DISTANCE_SQUARED) continue;
        if (camera.TestBox(chunk.box) == CCamera::BOX_OUTSIDE) continue;
        for (const uint16_t index : chunk.lines) marked[index] = 1;
    }
    const int32_t none = m_borderSource->noneId;
    // With no selection source this is -1, and the test for selected >= 0 below keeps a negative
    // id from matching a province.
    const int32_t selected = m_selectedSource ? m_selectedSource() : -1;
    // Ids at or above noneId are not land. Without an isSea function every id below noneId is
    // land.
    const auto isLand = [this, none](int32_t id) {
        return id < none && !(m_borderSource->isSea && m_borderSource->isSea(id));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!marked[i]) continue;
        const CBorderLine& line = lines[i];
        const bool isSelected = selected >= 0 && (line.provinceA == selected || line.provinceB == selected);
        // Lines with noneId on either side keep this kind and skip both the land and sea test and
        // the classifier.
        int32_t kind = 2;
        if (line.provinceA != none && line.provinceB != none) {
            // A boundary between land and sea is drawn only for the selected province.
            if (isLand(line.provinceA) != isLand(line.provinceB) && !isSelected) continue;
            kind = BorderKind(line.provinceA, line.provinceB);
        }
        // Selection overrides the classifier, so a line of kind 0, which RenderBorders never
        // draws, still appears when it bounds the selected province.
        lists[isSelected ? BORDER_KINDS - 1 : kind].push_back(&line);
    }
}

void CMapRenderer::RenderBorders(const CViewport& view) {
    CRenderEffect* effect = m_terrainEffect;
    if (!effect || !m_borderVertices || !m_lineIndices || !m_flatLineIndices) return;
    std::vector<const CBorderLine*> lists[BORDER_KINDS];
    ClassifyVisibleBorders(view.GetCamera(), lists);
    CRenderDevice* device = m_graphics.GetDevice();
    // The camera constants are those the terrain pass set on the same effect.
    if (RenderFailed(effect->SetTechnique("Border"))) return;
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    device->SetVertexDeclaration(m_declarations[DECL_BORDER]);
    device->SetStreamSource(0, m_borderVertices, 0, sizeof(SBorderVertex));
    effect->SetTexture("tex0", m_borderTexture);
    // Starts at 1: list 0 is filled but not drawn. The kind's number reaches the shader as
    // vBorderLookup.
    for (int32_t k = 1; k < BORDER_KINDS; ++k) {
        effect->SetFloat("vBorderLookup", static_cast<float>(k));
        for (uint32_t pass = 0; pass < passes; ++pass) {
            device->SetIndices(pass == 0 ? (m_borderBatchIndices ? m_borderBatchIndices : m_lineIndices)
                                         : m_flatLineIndices);
            effect->BeginPass(pass);
            effect->CommitChanges();
            if (pass == 0 && m_borderBatchIndices) {
                DrawBorderRuns(lists[k]);
            } else {
                // The shared lists count from vertex 0, so each line passes its startVertex as the
                // base vertex.
                for (const CBorderLine* line : lists[k]) {
                    device->DrawIndexedPrimitive(PT_TRIANGLELIST, line->startVertex, 0, line->vertexCount, 0,
                                                 pass == 0 ? line->tubePrimitives : line->flatPrimitives);
                }
            }
            effect->EndPass();
        }
        // Each kind starts with a zero stencil, so marks of one kind cannot affect the next. An
        // empty list has drawn nothing and needs no clear.
        if (!lists[k].empty()) device->Clear(0, nullptr, CLEAR_STENCIL, 0, 1.0f, 0);
    }
    effect->End();
}

void CMapRenderer::DrawBorderRuns(const std::vector<const CBorderLine*>& list) {
    // A list holds its lines in line order: a run of neighbouring lines is one range of the batch
    // indices and of the vertices, drawn with one call in the same triangle order.
    CRenderDevice* device = m_graphics.GetDevice();
    const CBorderLine* lines = m_borders->GetLines().data();
    size_t i = 0;
    while (i < list.size()) {
        const CBorderLine* first = list[i];
        uint32_t primitives = first->tubePrimitives;
        uint32_t vertices = first->vertexCount;
        size_t j = i + 1;
        while (j < list.size() && list[j] == list[j - 1] + 1) {
            primitives += list[j]->tubePrimitives;
            vertices += list[j]->vertexCount;
            ++j;
        }
        // The base vertex is 0 because the batch indices already contain startVertex; passing it
        // here again would shift the line twice. The third value is only the lowest vertex the run
        // uses.
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, static_cast<uint32_t>(first->startVertex), vertices,
                                     m_borderIndexStarts[static_cast<size_t>(first - lines)], primitives);
        i = j;
    }
}
