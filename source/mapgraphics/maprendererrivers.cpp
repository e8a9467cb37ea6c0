// CMapRenderer's rivers, water and sky: the river build at load, the river pass layer by layer, the water
// plane and the sky triangle.
#include <memory>
#include <ostream>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/mapbuffers.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/rivergeometry.h"

using namespace platform;

namespace {

// The river pass's textures "tex0".."tex5", by terrain texture slot.
const int32_t RIVER_TEXTURES[6] = {TERRAIN_TEX_RIVER_DIFFUSE, TERRAIN_TEX_RIVER_NORMAL,
                                   TERRAIN_TEX_RIVER_BOTTOM,  TERRAIN_TEX_RIVER_SURFACE_NORMAL,
                                   TERRAIN_TEX_COLORMAP,      TERRAIN_TEX_NORMAL_HEIGHT};
// The water pass's textures "tex0".."tex4"; UNDERWATER_TEXTURE is the underwater image.
const int32_t WATER_TEXTURES[5] = {TERRAIN_TEX_TOPOLOGY, TERRAIN_TEX_WATER_NORMAL, TERRAIN_TEX_REFLECTION,
                                   TERRAIN_TEX_WATER_COLORMAP, TERRAIN_TEX_FRACTAL_NOISE};
// The effect's parameter names by position in the two tables above; the river pass uses all six,
// the water pass the first five.
const char* const SLOT_NAMES[6] = {"tex0", "tex1", "tex2", "tex3", "tex4", "tex5"};

// Reads the settings anew at each call, so a changed option counts from the next pass that asks.
bool IsOn(int option) { return CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(option); }

// GetRiverSegments returns a reference, so the empty answer needs an object that outlives the
// call.
const std::vector<CRiverSegment> NO_SEGMENTS;

// One pass of the effect's technique drawing a few 4-byte vertices from memory.
void DrawPassFromMemory(CRenderEffect* effect, CRenderDevice* device, EPrimitiveType type,
                        uint32_t primitives, const int16_t* vertices) {
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    // Only the technique's first pass is run, whatever number Begin reports. The stride of 4 bytes
    // is one pair of 16-bit coordinates.
    effect->BeginPass(0);
    effect->CommitChanges();
    device->DrawPrimitiveUP(type, primitives, vertices, 4);
    effect->EndPass();
    effect->End();
}

}  // namespace

// Keeps a copy, which GenerateRivers reads; calling this alone changes no geometry.
void CMapRenderer::SetRiverSource(const SRiverSource& source) {
    m_riverSource = std::make_unique<SRiverSource>(source);
}

const std::vector<CRiverSegment>& CMapRenderer::GetRiverSegments() const {
    return m_rivers ? m_rivers->GetSegments() : NO_SEGMENTS;
}

// Rebuilds the river vertices and remembers the longest river's point count, which BuildBorders
// also takes into account. With a longest river of 400 points and a longest border of 250, the
// shared index lists end up serving 400, whichever of the two builds runs first.
int32_t CMapRenderer::GenerateRivers() {
    // Comes before the early returns, so without a source or without vertices the buffer is null
    // and RenderRivers draws nothing.
    ReleaseAndNull(m_riverVertices);
    if (!m_riverSource) return 0;
    if (!m_rivers) m_rivers = std::make_unique<CRiverGeometry>();
    m_longestRiver = m_rivers->Build(*m_riverSource);
    const std::vector<SRiverVertex>& vertices = m_rivers->GetVertices();
    if (vertices.empty()) return m_longestRiver;
    CRenderDevice* device = m_graphics.GetDevice();
    m_riverVertices = MakeMapVertexBuffer(
        device, vertices.data(), static_cast<uint32_t>(vertices.size() * sizeof(SRiverVertex)),
        {"CreateVertexBuffer failed(RiverBuffer)", "Failed to lock river vertex buffer",
         "Failed to unlock river vertex buffer"});
    // The lists may already exist from the border build; they are rebuilt only if this river is
    // longer than they allow or one of them is missing.
    BuildLineIndexBuffers(m_longestRiver);
    return m_longestRiver;
}

// Draws the rivers layer by layer, with all passes of one layer finished before the next begins.
// The segments must be sorted by layer, because each layer takes one contiguous range and the scan
// never goes back.
void CMapRenderer::RenderRivers(const CViewport& view) {
    const std::vector<CRiverSegment>& segments = GetRiverSegments();
    CRenderEffect* effect = m_riverEffect;
    if (segments.empty() || !effect || !m_riverVertices || !m_lineIndices || !m_flatLineIndices) return;
    CRenderDevice* device = m_graphics.GetDevice();
    const CCamera& camera = view.GetCamera();
    if (RenderFailed(effect->SetTechnique("River"))) return;
    SetCameraShaderConstants(effect, camera);
    device->SetVertexDeclaration(m_declarations[DECL_RIVER]);
    device->SetStreamSource(0, m_riverVertices, 0, sizeof(SRiverVertex));
    for (int32_t slot = 0; slot < 6; ++slot)
        effect->SetTexture(SLOT_NAMES[slot],
                           m_mapTextures ? m_mapTextures->GetTerrainTexture(RIVER_TEXTURES[slot]) : nullptr);
    effect->SetFloat("vTime", GetTimeValue());
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    // The last segment's layer ends the loop, and that layer takes all segments left. Layers 0, 0,
    // 1, 3 give the ranges 0 to 1, then 2, then an empty one for layer 2, then 3.
    const int32_t lastLayer = segments.back().layer;
    size_t position = 0;
    for (int32_t layer = 0; layer <= lastLayer; ++layer) {
        // Odd layers get 1 and even ones -1, so the value changes sign from each layer to the
        // next.
        effect->SetFloat("vDirection", layer % 2 == 1 ? 1.0f : -1.0f);
        size_t end = position;
        while (end < segments.size() && (layer == lastLayer || segments[end].layer == layer)) ++end;
        for (uint32_t pass = 0; pass < passes; ++pass) {
            // The index list and the primitive count below must be chosen by the same test on the
            // pass, since the first pass and the later ones use different triangles over the same
            // vertices.
            device->SetIndices(pass == 0 ? m_lineIndices : m_flatLineIndices);
            effect->BeginPass(pass);
            effect->CommitChanges();
            for (size_t i = position; i < end; ++i) {
                const CRiverSegment& segment = segments[i];
                if (camera.TestBox(segment.box) == CCamera::BOX_OUTSIDE) continue;
                // Both index lists count from 0 and serve every segment; startVertex as the base
                // vertex moves them to this segment's vertices.
                device->DrawIndexedPrimitive(PT_TRIANGLELIST, segment.startVertex, 0,
                                             static_cast<uint32_t>(segment.vertexCount), 0,
                                             static_cast<uint32_t>(pass == 0 ? segment.firstPassPrimitives
                                                                             : segment.secondPassPrimitives));
            }
            effect->EndPass();
        }
        position = end;
        // The next layer starts from a zero stencil, so what this layer left there cannot mask it.
        // Colour and depth are untouched.
        device->Clear(0, nullptr, CLEAR_STENCIL, 0, 1.0f, 0);
    }
    effect->End();
    device->Clear(0, nullptr, CLEAR_STENCIL, 0, 1.0f, 0);
}

// Draws one large quad at map scale with the terrain effect. The technique is chosen first, so a
// failure returns before any device state changes.
void CMapRenderer::RenderWater(const CViewport& view) {
    CRenderEffect* effect = m_terrainEffect;
    if (!effect || RenderFailed(effect->SetTechnique("Water"))) return;
    CRenderDevice* device = m_graphics.GetDevice();
    SetCameraShaderConstants(effect, view.GetCamera());
    device->SetVertexDeclaration(m_declarations[DECL_WATER]);
    for (int32_t slot = 0; slot < 5; ++slot)
        effect->SetTexture(SLOT_NAMES[slot],
                           m_mapTextures ? m_mapTextures->GetTerrainTexture(WATER_TEXTURES[slot]) : nullptr);
    // Legacy mode leaves this texture parameter as it was.
    if (!IsOn(CMapRenderingOptions::LEGACY_MODE)) effect->SetTexture(UNDERWATER_TEXTURE, m_underwaterTexture);
    effect->SetFloat("vTime", GetTimeValue());
    // Half a pixel as a fraction of the view: a view 1600 wide and 800 high gives 0.0003125 and
    // 0.000625.
    const float halfPixel[2] = {0.5f / static_cast<float>(view.GetRect().width),
                                0.5f / static_cast<float>(view.GetRect().height)};
    effect->SetFloatArray("vHalfPixelOffset", halfPixel, 2);
    // Three map sizes beyond the near edges and four beyond the far ones: the map is always inside.
    const int16_t w = static_cast<int16_t>(m_width), h = static_cast<int16_t>(m_height);
    // The corners are 16-bit, so four map sizes must fit: a width of 4096 gives -12288 and 16384,
    // and 8191 is the largest side that fits. The corners run round the quad, as a triangle fan of
    // two triangles requires.
    const int16_t quad[8] = {static_cast<int16_t>(-3 * w), static_cast<int16_t>(-3 * h),
                             static_cast<int16_t>(4 * w),  static_cast<int16_t>(-3 * h),
                             static_cast<int16_t>(4 * w),  static_cast<int16_t>(4 * h),
                             static_cast<int16_t>(-3 * w), static_cast<int16_t>(4 * h)};
    DrawPassFromMemory(effect, device, PT_TRIANGLEFAN, 2, quad);
}

// Draws only with the sky option on. It shares the terrain effect with the water and border
// passes, so it has to choose its own technique and texture.
void CMapRenderer::RenderSky(const CViewport& view) {
    CRenderEffect* effect = m_terrainEffect;
    if (!IsOn(CMapRenderingOptions::DRAW_SKY) || !effect) return;
    CRenderDevice* device = m_graphics.GetDevice();
    m_graphics.SetCameraConstants(effect, view.GetCamera(), view);
    device->SetVertexDeclaration(m_declarations[DECL_SKY]);
    if (RenderFailed(effect->SetTechnique("Sky"))) return;
    effect->SetTexture("tex2",
                       m_mapTextures ? m_mapTextures->GetTerrainTexture(TERRAIN_TEX_REFLECTION) : nullptr);
    // One triangle covers the whole square from -1 to 1 on both axes: its long side runs from (3,
    // -1) to (-1, 3) and just passes through the corner (1, 1).
    const int16_t triangle[6] = {-1, -1, 3, -1, -1, 3};
    DrawPassFromMemory(effect, device, PT_TRIANGLELIST, 1, triangle);
}
