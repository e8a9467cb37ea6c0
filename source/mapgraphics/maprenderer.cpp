// CMapRenderer: construction, load steps, the per-frame passes, the camera constants, loss and reset.
#include "source/mapgraphics/maprenderer.h"

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/mapbuffers.h"
#include "source/mapgraphics/mapfatal.h"
#include "source/mapgraphics/rivergeometry.h"
#include "source/mapgraphics/straits.h"
#include "source/mapgraphics/treemesh.h"

using namespace platform;

namespace {

const char* const SOURCE = "mrdmap";

struct SEffectName {
    const char* name;
    const char* path;
};
// The order is fixed: FindEffects takes entry 0 as the terrain effect, 1 as the tree effect and 2
// as the river effect, so a new effect goes at the end.
const SEffectName EFFECTS[3] = {{"TerrainShader", "gfx\\FX\\mrdmap.fx"},
                                {"TreeShader", "gfx\\FX\\tree.fx"},
                                {"RiverShader", "gfx\\FX\\river.fx"}};

// Fills the fourth member with 0, so the tables below name only the five values that vary.
constexpr SVertexElement E(uint16_t stream, uint16_t offset, uint8_t type, uint8_t usage, uint8_t index) {
    return {stream, offset, type, 0, usage, index};
}
const SVertexElement TERRAIN_TEST_DECL[] = {E(0, 0, DECLTYPE_SHORT4, DECLUSAGE_POSITION, 0),
                                            kVertexElementEnd};
// Stream 1 holds two shorts, 4 bytes per vertex, which is the stride RenderTerrain binds the
// height buffers with.
const SVertexElement BASE_NO_VERTEX_TEXTURE_DECL[] = {E(0, 0, DECLTYPE_SHORT4, DECLUSAGE_POSITION, 0),
                                                      E(1, 0, DECLTYPE_SHORT2, DECLUSAGE_TEXCOORD, 0),
                                                      kVertexElementEnd};
// One vertex is 20 bytes: four floats (16) followed by two shorts (4).
const SVertexElement BORDER_DECL[] = {E(0, 0, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0),
                                      E(0, 16, DECLTYPE_SHORT2, DECLUSAGE_TEXCOORD, 0), kVertexElementEnd};
const SVertexElement WATER_DECL[] = {E(0, 0, DECLTYPE_SHORT2, DECLUSAGE_POSITION, 0), kVertexElementEnd};
// Three streams feed one tree vertex: 48 bytes of mesh data in stream 0 (12 + 12 + 16 + 8), 8
// bytes in stream 1 and 24 bytes in stream 2. The offsets must match the buffers bound to each
// stream.
const SVertexElement TREE_DECL[] = {
    E(0, 0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),  E(0, 12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
    E(0, 24, DECLTYPE_FLOAT4, DECLUSAGE_TANGENT, 0),  E(0, 40, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
    E(1, 0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1),  E(2, 0, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 2),
    E(2, 16, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 3), kVertexElementEnd};
const SVertexElement RIVER_DECL[] = {E(0, 0, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0),
                                     E(0, 16, DECLTYPE_FLOAT4, DECLUSAGE_TEXCOORD, 0), kVertexElementEnd};

struct SDeclaration {
    const SVertexElement* elements;
    const char* name;
};
// Indexed by EDeclaration, so the rows must stay in the order of that enum. The two water entries
// and the sky share one layout of two shorts but still get a declaration object each. The name
// serves only the error message.
const SDeclaration DECLARATIONS[CMapRenderer::DECL_COUNT] = {
    {TERRAIN_TEST_DECL, "TerrainTestDecl"},
    {BASE_NO_VERTEX_TEXTURE_DECL, "BaseNoVertexTextureDecl"},
    {BORDER_DECL, "BorderDecl"},
    {WATER_DECL, "WaterDecl"},
    {WATER_DECL, "WaterDecl"},
    {TREE_DECL, "TreeDecl"},
    {RIVER_DECL, "RiverDecl"},
    {WATER_DECL, "SkyDecl"}};

const char* const TEXTURE_NAMES[CMapRenderer::TEXTURE_SLOTS] = {"tex0", "tex1", "tex2", "tex3", "tex4",
                                                                "tex5", "tex6", "tex7", "tex8", "tex9"};
// The height scale of the topology, and the colour the underwater image is cleared to.
constexpr float HEIGHT_SCALE = 0.2f;
const uint32_t UNDERWATER_CLEAR = MakeArgb(255, 5, 8, 22);

// Asks the settings on each call, so the passes that test an option here follow a change from the
// next frame on.
bool IsOn(int option) { return CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(option); }

}  // namespace

// A permutation of 0..9: each slot is set exactly once per terrain pass, with slots 0 and 1 last.
const int32_t CMapRenderer::TERRAIN_TEXTURE_ORDER[TEXTURE_SLOTS] = {2, 3, 4, 5, 6, 7, 8, 9, 0, 1};

// Only what needs no map data is made here. The terrain size, sources and builders come through
// the setters afterwards and must be in place before Load.
CMapRenderer::CMapRenderer(CGraphics& graphics) : m_graphics(graphics) {
    CRenderDevice* device = graphics.GetDevice();
    for (const SEffectName& effect : EFFECTS)
        graphics.GetEffectHandler().LoadEffect(effect.path, effect.name, device);
    // The graphics object now holds a pointer to this renderer and the renderer a reference to it,
    // so the graphics object must outlive the renderer.
    graphics.AddDeviceListener(this);
    for (int32_t i = 0; i < DECL_COUNT; ++i) {
        if (RenderFailed(device->CreateVertexDeclaration(DECLARATIONS[i].elements, &m_declarations[i])))
            MapFatalError(std::string("CreateVertexDeclaration failed(") + DECLARATIONS[i].name + ")");
    }
}

// Stops listening first, so no loss or reset callback arrives while the resources are going away.
// The effects stay in the effect handler's cache, and the textures in m_textures belong to their
// makers, so neither is released here.
CMapRenderer::~CMapRenderer() {
    m_graphics.RemoveDeviceListener(this);
    ReleaseUnderwaterTarget();
    for (CRenderVertexDeclaration*& declaration : m_declarations) ReleaseAndNull(declaration);
    for (CRenderVertexBuffer*& buffer : m_heightBuffers) ReleaseAndNull(buffer);
    ReleaseAndNull(m_baseVertices);
    ReleaseAndNull(m_baseIndices);
    ReleaseAndNull(m_borderVertices);
    ReleaseAndNull(m_lineIndices);
    ReleaseAndNull(m_flatLineIndices);
    ReleaseAndNull(m_borderBatchIndices);
    ReleaseAndNull(m_riverVertices);
    ReleaseTrees();
}

void CMapRenderer::SetTerrain(int32_t width, int32_t height, CTerrainLod::HeightSampler sampler) {
    m_width = width;
    m_height = height;
    m_sampler = std::move(sampler);
}

void CMapRenderer::SetShaderTexture(int32_t slot, CRenderTexture* texture) {
    // A slot outside 0..9 is ignored; a null texture is accepted and empties the slot.
    if (slot >= 0 && slot < TEXTURE_SLOTS) m_textures[slot] = texture;
}

// The effect pointers are only borrowed from the handler's cache, so they are looked up again
// after whatever may replace the effects: Reload and a device reset call this for that reason.
void CMapRenderer::FindEffects() {
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    m_terrainEffect = effects.FindEffect(EFFECTS[0].name);
    m_treeEffect = effects.FindEffect(EFFECTS[1].name);
    m_riverEffect = effects.FindEffect(EFFECTS[2].name);
    // Without a terrain effect this is false, which also keeps PrepareFrame from drawing an
    // underwater image.
    m_waterReadsUnderwater = m_terrainEffect && m_terrainEffect->TechniqueReads("Water", UNDERWATER_TEXTURE);
    // A missing effect is logged and not fatal: its pointer stays null, and RenderTerrain, for
    // one, returns at once on that.
    for (const SEffectName& effect : EFFECTS) {
        if (!effects.FindEffect(effect.name))
            Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                << "Map effect " << effect.path << " is missing; its passes are skipped." << std::endl;
    }
}

void CMapRenderer::ShowLoadStep(const std::string& key) {
    if (!m_loading) return;
    if (m_loadStep)
        m_loadStep(key);
    else
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Loading map graphics: " << key << std::endl;
}

// Needs SetTerrain first, because the terrain step checks the size. m_loading is true only between
// the first and last line, which is what lets ShowLoadStep speak.
void CMapRenderer::Load() {
    m_loading = true;
    ShowLoadStep("LOAD_GFX_MRDMAP_SHADERS");
    FindEffects();
    ShowLoadStep("LOAD_GFX_MRDMAP_TERRAIN");
    BuildTerrainPatches();
    ShowLoadStep("LOAD_GFX_MRDMAP_BORDERS");
    BuildBorders();
    ShowLoadStep("LOAD_GFX_MRDMAP_RIVERS");
    GenerateRivers();
    ShowLoadStep("LOAD_GFX_MRDMAP_TEXTURES");
    if (m_textureBuilder) m_textureBuilder();
    ShowLoadStep("LOAD_GFX_MRDMAP_TREES");
    GenerateForest(m_graphics.GetDevice(), m_treeBuffers);
    // Only tree types that have a batch are bound, so the forest must already be built.
    BindTreeTypes();
    // Vertex textures are always available on our back ends; the legacy mode runs the height buffers.
    m_vertexTextures = !IsOn(CMapRenderingOptions::LEGACY_MODE);
    // RenderTerrain follows m_vertexTextures rather than the option itself, so the technique it
    // picks agrees with the buffers made here, even if the player changes the option later.
    if (!m_vertexTextures) {
        ShowLoadStep("LOAD_GFX_MRDMAP_TERRAIN");
        BuildHeightBuffers();
    }
    ShowLoadStep("LOAD_GFX");
    m_loading = false;
}

// Besides the effects, the textures and rivers are made again; the terrain patch, height buffers,
// borders and forest are kept. The effects must be looked up again before anything draws, since
// the old pointers may no longer hold.
void CMapRenderer::Reload() {
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    for (const SEffectName& effect : EFFECTS) effects.ReloadEffect(effect.name, m_graphics.GetDevice());
    FindEffects();
    if (m_textureBuilder) m_textureBuilder();
    GenerateRivers();
}

void CMapRenderer::BuildTerrainPatches() {
    // The check comes before SetMapSize, so a bad size never reaches m_lod. A width of 100, for
    // example, is refused because it is no multiple of 64.
    if (!CTerrainLod::IsValidSize(m_width, m_height)) {
        MapFatalError("Topology texture width and height must both be factors of 64");
        return;
    }
    m_lod.SetMapSize(m_width, m_height);
    CRenderDevice* device = m_graphics.GetDevice();
    // One patch mesh serves the whole map: it does not depend on the map's size, and RenderTerrain
    // moves and scales it with a shader constant for each draw.
    const std::vector<CTerrainLod::SPatchVertex> vertices = CTerrainLod::BuildPatchVertices();
    const std::vector<uint16_t> indices = CTerrainLod::BuildPatchIndices();
    // Frees the buffers of an earlier load, whose pointers would otherwise be overwritten and
    // leak.
    ReleaseAndNull(m_baseVertices);
    ReleaseAndNull(m_baseIndices);
    m_baseVertices = MakeMapVertexBuffer(
        device, vertices.data(), static_cast<uint32_t>(vertices.size() * sizeof(vertices[0])),
        {"CreateVertexBuffer failed(BaseBuffer)", "Failed to lock base vertex buffer",
         "Failed to unlock base vertex buffer"});
    m_baseIndices =
        MakeMapIndexBuffer(device, indices.data(), static_cast<uint32_t>(indices.size() * sizeof(uint16_t)),
                           {"CreateIndexBuffer failed(BaseBuffer)", "Failed to lock base index buffer",
                            "Failed to unlock base index buffer"});
}

void CMapRenderer::BuildHeightBuffers() {
    if (!CTerrainLod::IsValidSize(m_width, m_height)) {
        MapFatalError("Topology texture width and height must both be factors of 64");
        return;
    }
    CRenderDevice* device = m_graphics.GetDevice();
    // Buffer k holds the heights for STEPS[k]. RenderTerrain finds its buffer by searching STEPS
    // for the patch level, so both sides must use the same index.
    for (int32_t k = 0; k < CTerrainLod::STEP_COUNT; ++k) {
        const std::vector<CTerrainLod::SHeightElement> elements =
            CTerrainLod::BuildHeightBlocks(m_width, m_height, CTerrainLod::STEPS[k], m_sampler);
        // Released before the test for an empty result, so a smaller map does not keep the buffer
        // of a larger one.
        ReleaseAndNull(m_heightBuffers[k]);
        if (elements.empty()) continue;  // a map smaller than one block of this step
        m_heightBuffers[k] = MakeMapVertexBuffer(
            device, elements.data(), static_cast<uint32_t>(elements.size() * sizeof(elements[0])),
            {"CreateVertexBuffer failed(VertexHeightBuffer)", "Failed to lock VertexHeightBuffer",
             "Failed to unlock VertexHeightBuffer"});
    }
}

void CMapRenderer::SetCameraShaderConstants(CRenderEffect* effect, const CCamera& camera) {
    const CVector3 eye = camera.GetEye();
    // Builds a right-angled camera basis: right is perpendicular to the view direction and the
    // camera's up vector, then up is recomputed from right and look, since the camera's own up may
    // be tilted against the view. The view direction must not be parallel to the camera's up, as
    // the cross product would then be zero.
    CVector3 look = camera.GetTarget() - eye;
    look.Normalize();
    CVector3 right = look.Cross(camera.GetUp());
    right.Normalize();
    CVector3 up = right.Cross(look);
    up.Normalize();
    // A fixed world direction that does not follow the camera. Its length is 1.5, so it becomes
    // about (-0.667, -0.667, 0.333).
    CVector3 light(-1.0f, -1.0f, 0.5f);
    light.Normalize();
    const auto set3 = [effect](const char* name, const CVector3& v) {
        const float values[3] = {v.x, v.y, v.z};
        effect->SetFloatArray(name, values, 3);
    };
    set3("vCamPos", eye);
    set3("vCamRightDir", right);
    set3("vCamLookAtDir", look);
    set3("vCamUpDir", up);
    effect->SetMatrix("ViewProjectionMatrix", camera.GetViewProjection().Data());
    set3("vLightDir", light);
    effect->SetMatrix("ViewMatrix", camera.GetView().Data());
    effect->SetMatrix("InvViewMatrix", camera.GetInverseView().Data());
    effect->SetMatrix("InvViewProjMatrix", camera.GetInverseViewProjection().Data());
}

void CMapRenderer::PrepareFrame(const CViewport& view) {
    // Without columns there is no terrain to choose levels for, and the underwater image would
    // have nothing to show.
    if (m_lod.GetColumns() == 0) return;
    // Must precede the underwater image, whose terrain draw uses the levels chosen here; Render
    // uses the same levels later in the frame.
    m_lod.Update(view.GetCamera(), m_vertexTextures);
    // The image is only ever read by the water pass, as its tex5.
    if (!IsOn(CMapRenderingOptions::LEGACY_MODE) && IsOn(CMapRenderingOptions::DRAW_WATER) &&
        m_waterReadsUnderwater)
        RenderUnderwaterTarget(view);
}

void CMapRenderer::Render(const CViewport& view) {
    // Read once, so the trees and the terrain variant agree within one frame. Any mode other than
    // 0 hides the trees and selects the province variant.
    const int32_t mode = GetMapMode();
    // Trees first (plain mode only), then the terrain, its borders, rivers and water.
    if (mode == 0 && IsOn(CMapRenderingOptions::DRAW_TREES)) RenderTrees(view);
    if (IsOn(CMapRenderingOptions::DRAW_TERRAIN))
        RenderTerrain(view, mode != 0 ? VARIANT_PROVINCES : VARIANT_PLAIN);
    if (IsOn(CMapRenderingOptions::DRAW_BORDERS)) RenderBorders(view);
    if (IsOn(CMapRenderingOptions::DRAW_RIVERS)) RenderRivers(view);
    if (IsOn(CMapRenderingOptions::DRAW_WATER)) RenderWater(view);
    // Straits whatever the options say.
    if (m_straits) m_straits->Render(m_graphics, &view.GetCamera());
}

// Draws every visible patch with the shared mesh, for the main view as well as for the underwater
// image. It sets its own technique, declaration, camera and streams, so it relies on no earlier
// pass, but the levels must come from PrepareFrame.
void CMapRenderer::RenderTerrain(const CViewport& view, int32_t variant) {
    CRenderEffect* effect = m_terrainEffect;
    if (!effect || !m_baseVertices || !m_baseIndices) return;
    CRenderDevice* device = m_graphics.GetDevice();
    effect->SetTechnique(m_vertexTextures ? "Terrain" : "TerrainNoVertexTexture");
    device->SetVertexDeclaration(
        m_declarations[m_vertexTextures ? DECL_TERRAIN_TEST : DECL_BASE_NO_VERTEX_TEXTURE]);
    SetCameraShaderConstants(effect, view.GetCamera());
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    // Pass 1 is the province-coloured one; the plain and the underwater variants both use pass 0.
    effect->BeginPass(variant == VARIANT_PROVINCES ? 1 : 0);
    effect->SetFloat("vHeightScale", HEIGHT_SCALE);
    effect->SetFloat("vUseMultisample", variant == VARIANT_UNDERWATER ? 0.0f : 1.0f);
    for (const int32_t slot : TERRAIN_TEXTURE_ORDER)
        effect->SetTexture(TEXTURE_NAMES[slot], m_textures[slot]);
    device->SetStreamSource(0, m_baseVertices, 0, sizeof(CTerrainLod::SPatchVertex));
    device->SetIndices(m_baseIndices);
    // Parameters changed inside an open pass reach the device only through CommitChanges; without
    // it a patch would be drawn with the constants of the one before.
    const auto draw = [effect, device]() {
        effect->CommitChanges();
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, CTerrainLod::GRID_VERTICES, 0,
                                     CTerrainLod::GRID_TRIANGLES);
    };
    const int32_t columns = m_lod.GetColumns();
    for (int32_t r = 0; r < m_lod.GetRows(); ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t level = m_lod.GetLevel(r, c);
            // A negative level marks a cell that gets no draw of its own.
            if (level < 0) continue;
            const uint8_t edges = m_lod.GetEdges(r, c);
            // The order is up, down, left, right: a patch flagged on its upper and left edges
            // gives (1, 0, 1, 0).
            const float snap[4] = {
                edges & CTerrainLod::EDGE_UP ? 1.0f : 0.0f, edges & CTerrainLod::EDGE_DOWN ? 1.0f : 0.0f,
                edges & CTerrainLod::EDGE_LEFT ? 1.0f : 0.0f, edges & CTerrainLod::EDGE_RIGHT ? 1.0f : 0.0f};
            effect->SetVector("vSnap", snap);
            // The per-pass switch doubles as the patch level for the effect.
            effect->SetFloat("vUseMultisample", static_cast<float>(level));
            // The finest level draws the cell as four quarters of 32 units at scale 0.5. For c = 3
            // and r = 2 the offsets are (192, 128), (192, 160), (224, 128) and (224, 160). The
            // fourth component marks these detailed quarters.
            if (level == CTerrainLod::LEVEL_FULL) {
                for (int32_t j = 0; j < 4; ++j) {
                    const float quad[4] = {static_cast<float>((2 * c + j / 2) * 32),
                                           static_cast<float>((2 * r + j % 2) * 32), 0.5f, 1.0f};
                    effect->SetVector("QuadOffset_Scale_IsDetail", quad);
                    draw();
                }
                continue;
            }
            // Coarser patches start at their cell's corner, 64 units per cell, and the level is
            // also the scale of the mesh.
            const float quad[4] = {static_cast<float>(64 * c), static_cast<float>(64 * r),
                                   static_cast<float>(level), 0.0f};
            effect->SetVector("QuadOffset_Scale_IsDetail", quad);
            if (!m_vertexTextures) {
                // The search ends only on a match, so every level that gets here must be one of
                // STEPS.
                int32_t k = 0;
                while (CTerrainLod::STEPS[k] != level) ++k;
                // Blocks are numbered row by row, counting only whole blocks across the map. With
                // 32 columns and level 4, the patch at r = 8, c = 12 is block 2 * 8 + 3 = 19. This
                // numbering must match the order BuildHeightBlocks writes.
                const uint32_t block = static_cast<uint32_t>((r / level) * (columns / level) + c / level);
                device->SetStreamSource(1, m_heightBuffers[k], block * CTerrainLod::GRID_VERTICES * 4u, 4);
            }
            draw();
        }
    }
    effect->EndPass();
    effect->End();
    // Comes after End because the surrounding tiles use another technique of the same effect.
    if (variant == VARIANT_UNDERWATER) RenderFakeUnderwater();
}

// Relies on RenderTerrain having run just before: that method has checked the effect for null and
// left the camera constants on it.
void CMapRenderer::RenderFakeUnderwater() {
    CRenderEffect* effect = m_terrainEffect;
    CRenderDevice* device = m_graphics.GetDevice();
    if (RenderFailed(effect->SetTechnique("FakeUnderwater"))) return;
    device->SetVertexDeclaration(m_declarations[DECL_WATER_SURROUND]);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    effect->CommitChanges();
    // 24 map-sized tiles around the map; the centre one is the map itself.
    for (int32_t tx = 0; tx < 5; ++tx) {
        for (int32_t tz = 0; tz < 5; ++tz) {
            if (tx == 2 && tz == 2) continue;
            const int32_t x0 = (tx - 2) * m_width, z0 = (tz - 2) * m_height;
            // Coordinates run from -2 to 3 times the map size and must fit 16 bits. The largest
            // multiple of 64 that does is 10880, since 3 * 10880 = 32640 while 3 * 10944 = 32832
            // exceeds 32767.
            const int16_t tile[8] = {static_cast<int16_t>(x0),           static_cast<int16_t>(z0),
                                     static_cast<int16_t>(x0 + m_width), static_cast<int16_t>(z0),
                                     static_cast<int16_t>(x0 + m_width), static_cast<int16_t>(z0 + m_height),
                                     static_cast<int16_t>(x0),           static_cast<int16_t>(z0 + m_height)};
            // The corners go round the tile, so a fan of two triangles covers it; the stride is
            // two shorts, 4 bytes.
            device->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, tile, 4);
        }
    }
    effect->EndPass();
    effect->End();
}

void CMapRenderer::RenderUnderwaterTarget(const CViewport& view) {
    CRenderDevice* device = m_graphics.GetDevice();
    const uint32_t w = view.GetRect().width, h = view.GetRect().height;
    // The image follows the view's size: a resized window gets a new one.
    if (m_underwaterTexture && (m_underwaterSize[0] != w || m_underwaterSize[1] != h))
        ReleaseUnderwaterTarget();
    if (!m_underwaterTexture) {
        // The three objects are made together or not at all: the first failure drops what exists
        // and skips the image for this frame. With the texture null again, the next frame makes
        // another attempt.
        if (RenderFailed(device->CreateTexture(w, h, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT,
                                               &m_underwaterTexture)) ||
            RenderFailed(m_underwaterTexture->GetSurfaceLevel(0, 0, &m_underwaterSurface)) ||
            RenderFailed(device->CreateDepthStencilSurface(w, h, FMT_D24X8, &m_underwaterDepth))) {
            ReleaseUnderwaterTarget();
            return;
        }
        m_underwaterSize[0] = w;
        m_underwaterSize[1] = h;
    }
    // The image is drawn on its own depth buffer of its size; the device's target, depth and viewport
    // come back afterwards.
    CRenderSurface *back = nullptr, *depth = nullptr;
    // The target put back afterwards is back buffer 0, not whichever target was set before, so
    // this must run while the back buffer is the current target. Both getters hand out a
    // reference, which the two Release calls at the end give back.
    device->GetBackBuffer(0, &back);
    device->GetDepthStencilSurface(&depth);
    SRenderViewport saved;
    device->GetViewport(saved);
    device->SetRenderTarget(0, m_underwaterSurface);
    device->SetDepthStencilSurface(m_underwaterDepth);
    SRenderViewport rect;
    rect.width = w;
    rect.height = h;
    device->SetViewport(rect);
    device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, UNDERWATER_CLEAR, 1.0f, 0);
    RenderTerrain(view, VARIANT_UNDERWATER);
    device->SetRenderTarget(0, back);
    device->SetDepthStencilSurface(depth);
    // Goes last because, in Direct3D 9, whose interface this device follows, setting a render
    // target resets the viewport.
    device->SetViewport(saved);
    if (back) back->Release();
    if (depth) depth->Release();
}

// Nulling the texture is what makes the next RenderUnderwaterTarget create a new image, so this
// serves a resize, a failed creation and a device loss alike.
void CMapRenderer::ReleaseUnderwaterTarget() {
    ReleaseAndNull(m_underwaterSurface);
    ReleaseAndNull(m_underwaterTexture);
    ReleaseAndNull(m_underwaterDepth);
}

// Answers false when no builder is set; otherwise the builder's own answer is passed on.
bool CMapRenderer::RefreshProvinceColors(int32_t colouringType) {
    return m_colorBuilder ? m_colorBuilder(colouringType) : false;
}

void CMapRenderer::OnLostDevice() {
    // The province colour texture lives in the default pool: its builder drops it and makes it again.
    m_textures[PROVINCE_COLOR_SLOT] = nullptr;
    if (m_lossHandler) m_lossHandler();
    // Default-pool resources must be gone before the device can be reset.
    ReleaseUnderwaterTarget();
}

// The effects are looked up before the colours are rebuilt for the current map mode. The
// underwater image is not made here: the next PrepareFrame that needs it does so.
void CMapRenderer::OnResetDevice() {
    FindEffects();
    RefreshProvinceColors(GetMapMode());
}
