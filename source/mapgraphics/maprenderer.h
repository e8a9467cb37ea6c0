// CMapRenderer: the 3D map's own drawing: its effects, vertex declarations and terrain buffers, the load
// steps, the per-frame pass order under the map rendering options, and device loss and reset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/graphics/devicelistener.h"
#include "source/mapgraphics/terrainlod.h"

class CBorderGeometry;
class CCamera;
class CForestGeometry;
class CGraphics;
class CMapTextures;
class CMeshType;
class CTreeMesh;
class CRiverGeometry;
struct CBorderLine;
struct CRiverSegment;
struct SBorderSource;
struct SRiverSource;
struct CTreeInstanceBuffer;
struct SForestSource;
struct STreeObjectType;
class CStraits;
class CViewport;
namespace platform {
class CRenderDevice;
class CRenderEffect;
class CRenderIndexBuffer;
class CRenderSurface;
class CRenderTexture;
class CRenderVertexBuffer;
class CRenderVertexDeclaration;
}  // namespace platform

// Made by the graphical map after the provinces exist, then loaded once. Per frame the map calls
// PrepareFrame before the scene begins (level of detail, underwater image), Render inside the scene and
// RenderSky after the scene's objects. Managed resources (terrain buffers) outlive a device reset; the
// province colour texture and the underwater image are dropped and made again.
class CMapRenderer : public CDeviceListener {
public:
    // The declarations, in the order they are made.
    enum EDeclaration {
        DECL_TERRAIN_TEST,
        DECL_BASE_NO_VERTEX_TEXTURE,
        DECL_BORDER,
        DECL_WATER,
        DECL_WATER_SURROUND,
        DECL_TREE,
        DECL_RIVER,
        DECL_SKY,
        DECL_COUNT
    };
    // The terrain variants: plain, province-coloured (map modes above 0), the underwater image.
    enum ETerrainVariant { VARIANT_PLAIN = 0, VARIANT_PROVINCES = 1, VARIANT_UNDERWATER = 2 };
    // Texture parameters "tex0".."tex9" of the terrain effect.
    static constexpr int32_t TEXTURE_SLOTS = 10;
    // The water pass's slot of the underwater image.
    static constexpr const char* UNDERWATER_TEXTURE = "tex5";
    // The terrain texture parameters in the order the terrain pass sets them.
    static const int32_t TERRAIN_TEXTURE_ORDER[TEXTURE_SLOTS];
    // The texture slot of the province colour texture.
    static constexpr int32_t PROVINCE_COLOR_SLOT = 8;

    // Loads the three effects into the graphics object's cache, listens to the device and makes the
    // declarations (a failed one is fatal).
    explicit CMapRenderer(CGraphics& graphics);
    ~CMapRenderer() override;
    CMapRenderer(const CMapRenderer&) = delete;
    CMapRenderer& operator=(const CMapRenderer&) = delete;

    // The topology's size and heights; a size not in multiples of 64 is fatal at Load.
    void SetTerrain(int32_t width, int32_t height, CTerrainLod::HeightSampler sampler);
    // The map mode of the current interface state (0 when not set: the plain terrain map).
    void SetMapModeSource(std::function<int32_t()> source) { m_mapModeSource = std::move(source); }
    // Shows a loading message for a localisation key while Load runs (default: logged).
    void SetLoadStepHandler(std::function<void(const std::string&)> handler) {
        m_loadStep = std::move(handler);
    }
    // Builds the terrain id and province colour textures and the terrain textures in the textures step.
    void SetTextureBuilder(std::function<void()> builder) { m_textureBuilder = std::move(builder); }
    // Rebuilds the province colour texture for a colouring mode (after a reset; RefreshProvinceColors).
    void SetProvinceColorBuilder(std::function<bool(int32_t)> builder) {
        m_colorBuilder = std::move(builder);
    }
    // Called on device loss, before the renderer drops its own default-pool resources: the owner of the
    // province colour texture releases it there.
    void SetDeviceLossHandler(std::function<void()> handler) { m_lossHandler = std::move(handler); }
    // What the border build reads of the map (none: no borders).
    void SetBorderSource(const SBorderSource& source);
    // The border kind 0..3 of two provinces (ClassifyBorder; none: every border is kind 1).
    void SetBorderClassifier(std::function<int32_t(int32_t, int32_t)> classifier) {
        m_borderClassifier = std::move(classifier);
    }
    // The selected province (none or -1: no selection).
    void SetSelectedProvinceSource(std::function<int32_t()> source) { m_selectedSource = std::move(source); }
    // The border texture "tex0" of the border technique (not owned).
    void SetBorderTexture(platform::CRenderTexture* texture) { m_borderTexture = texture; }
    // The straits drawn at the end of the map pass (not owned; null: none).
    void SetStraits(const CStraits* straits) { m_straits = straits; }
    // What the river build reads of the map (none: no rivers).
    void SetRiverSource(const SRiverSource& source);
    // The map's textures the water, river and sky passes bind (not owned; null: none).
    void SetMapTextures(const CMapTextures* textures) { m_mapTextures = textures; }
    // The seconds the water and rivers move by (none: 0, as before a game starts).
    void SetTimeSource(std::function<float()> source) { m_timeSource = std::move(source); }
    // A texture of slot "tex<slot>" of the terrain effect (not owned).
    void SetShaderTexture(int32_t slot, platform::CRenderTexture* texture);
    platform::CRenderTexture* GetShaderTexture(int32_t slot) const { return m_textures[slot]; }

    // The load steps, each announced with its key.
    void Load();
    // Recompiles the three effects and looks them up again.
    void Reload();
    // The terrain's level of detail, then the underwater image when the water pass is drawn and its
    // technique reads the image (tex5); a water effect that never reads it spares the terrain's second draw.
    void PrepareFrame(const CViewport& view);
    void Render(const CViewport& view);
    // The sky pass (when the sky is drawn): one triangle over the whole screen.
    void RenderSky(const CViewport& view);
    bool RefreshProvinceColors(int32_t colouringType);
    // The map mode of the current interface state (0 without a source).
    int32_t GetMapMode() const { return m_mapModeSource ? m_mapModeSource() : 0; }
    // Builds the border lines, their vertex buffer and the two line index buffers; answers the largest
    // point count of a line.
    int32_t BuildBorders();
    // Traces the rivers into their vertex buffer and segments (layer order) and makes the line index
    // buffers long enough for them; answers the largest point count of a river.
    int32_t GenerateRivers();
    // The border kinds drawn: 1 same clan, 2 other clan leaders or no province, 3 same leader but other
    // clans, 4 the selected province's borders; 0 (two sea provinces) is never drawn.
    static constexpr int32_t BORDER_KINDS = 5;
    // Sorts the lines of near chunks in view into the kind lists (each line once).
    void ClassifyVisibleBorders(const CCamera& camera,
                                std::vector<const CBorderLine*> lists[BORDER_KINDS]) const;
    // Sets the camera constants of every map pass on the effect.
    static void SetCameraShaderConstants(platform::CRenderEffect* effect, const CCamera& camera);
    // --- Trees ---
    // What the forest build reads of the map (none: no trees).
    void SetForestSource(const SForestSource& source);
    // The terrain texture of a map texture slot (the tree pass reads the colour map and the tree tint).
    void SetTreeTextureSource(std::function<platform::CRenderTexture*(int32_t)> source) {
        m_treeTextureSource = std::move(source);
    }
    // Releases the old instance buffers and clears the list, builds the forest (painting it into the
    // terrain grid) and fills the list with one instance buffer per batch.
    void GenerateForest(platform::CRenderDevice* device, std::vector<CTreeInstanceBuffer>& buffers);
    // Looks up "mapobject_<type + 1>" for every tree type that has a batch and makes its meshes: the
    // near level from the type's ".x" file and, when it names one, the far level.
    void BindTreeTypes();
    // A tree mesh level from the ".x" file in the type's scale and textures; null (logged under the
    // label) when the file cannot be read or lacks the second coordinate set.
    std::unique_ptr<CTreeMesh> BuildTreeLevel(const CMeshType& type, const std::string& file,
                                              const std::string& label);
    // The cell's squared horizontal distance from the eye: 0 with the eye strictly inside, the largest
    // float when the cell's box is outside the view.
    void ComputeCellDistances(const CCamera& camera, float distances[64]) const;
    const std::vector<CTreeInstanceBuffer>& GetTreeBuffers() const { return m_treeBuffers; }
    const CForestGeometry* GetForest() const { return m_forest.get(); }
    // The map object of a tree type (null: none bound).
    const STreeObjectType* GetTreeType(int32_t type) const;

    // Shows one loading message; nothing outside Load.
    void ShowLoadStep(const std::string& key);

    void OnLostDevice() override;
    void OnResetDevice() override;

    // State for the map's owner and tests.
    bool UsesVertexTextures() const { return m_vertexTextures; }
    const CTerrainLod& GetTerrainLod() const { return m_lod; }
    platform::CRenderEffect* GetTerrainEffect() const { return m_terrainEffect; }
    platform::CRenderVertexDeclaration* GetDeclaration(int32_t index) const { return m_declarations[index]; }
    platform::CRenderTexture* GetUnderwaterTexture() const { return m_underwaterTexture; }
    platform::CRenderSurface* GetUnderwaterDepth() const { return m_underwaterDepth; }
    // Whether the terrain effect's water technique reads the underwater image.
    bool WaterReadsUnderwaterImage() const { return m_waterReadsUnderwater; }
    platform::CRenderVertexBuffer* GetHeightBuffer(int32_t index) const { return m_heightBuffers[index]; }
    platform::CRenderVertexBuffer* GetBaseVertexBuffer() const { return m_baseVertices; }
    const CBorderGeometry* GetBorders() const { return m_borders.get(); }
    platform::CRenderVertexBuffer* GetBorderVertexBuffer() const { return m_borderVertices; }
    platform::CRenderIndexBuffer* GetLineIndexBuffer() const { return m_lineIndices; }
    platform::CRenderIndexBuffer* GetFlatLineIndexBuffer() const { return m_flatLineIndices; }
    // Every border line's tube indices, line after line, as 32-bit vertex numbers: neighbouring lines of
    // one list are drawn with one call.
    platform::CRenderIndexBuffer* GetBorderBatchIndexBuffer() const { return m_borderBatchIndices; }
    const std::vector<CRiverSegment>& GetRiverSegments() const;
    platform::CRenderVertexBuffer* GetRiverVertexBuffer() const { return m_riverVertices; }
    // The time value of the water and river passes.
    float GetTimeValue() const { return m_timeSource ? m_timeSource() : 0.0f; }

private:
    void FindEffects();
    void BuildTerrainPatches();
    void BuildHeightBuffers();
    void RenderTerrain(const CViewport& view, int32_t variant);
    // The classifier's kind, 1 without one or for a value out of range.
    int32_t BorderKind(int32_t a, int32_t b) const;
    void RenderBorders(const CViewport& view);
    // Makes the two line index buffers for lines of up to the given point count unless they hold as many.
    void BuildLineIndexBuffers(int32_t points);
    void BuildBorderBatchIndices();
    void DrawBorderRuns(const std::vector<const CBorderLine*>& list);
    void RenderRivers(const CViewport& view);
    void RenderWater(const CViewport& view);
    void RenderTrees(const CViewport& view);
    void ReleaseTrees();
    void RenderFakeUnderwater();
    void RenderUnderwaterTarget(const CViewport& view);
    void ReleaseUnderwaterTarget();

    CGraphics& m_graphics;
    bool m_loading = false;
    bool m_vertexTextures = true;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CTerrainLod::HeightSampler m_sampler;
    platform::CRenderTexture* m_textures[TEXTURE_SLOTS] = {};
    platform::CRenderTexture* m_underwaterTexture = nullptr;
    platform::CRenderSurface* m_underwaterSurface = nullptr;
    platform::CRenderSurface* m_underwaterDepth = nullptr;
    uint32_t m_underwaterSize[2] = {0, 0};
    bool m_waterReadsUnderwater = false;
    platform::CRenderEffect* m_terrainEffect = nullptr;
    platform::CRenderEffect* m_treeEffect = nullptr;
    platform::CRenderEffect* m_riverEffect = nullptr;
    platform::CRenderVertexDeclaration* m_declarations[DECL_COUNT] = {};
    platform::CRenderVertexBuffer* m_baseVertices = nullptr;
    platform::CRenderIndexBuffer* m_baseIndices = nullptr;
    platform::CRenderVertexBuffer* m_heightBuffers[CTerrainLod::STEP_COUNT] = {};
    CTerrainLod m_lod;
    const CStraits* m_straits = nullptr;
    std::unique_ptr<SBorderSource> m_borderSource;
    std::unique_ptr<CBorderGeometry> m_borders;
    std::function<int32_t(int32_t, int32_t)> m_borderClassifier;
    std::function<int32_t()> m_selectedSource;
    platform::CRenderTexture* m_borderTexture = nullptr;
    // The longest river's point count: the line index buffers serve both passes.
    int32_t m_longestRiver = 0;
    // The point count the line index buffers are built for.
    int32_t m_lineCapacity = 0;
    std::unique_ptr<SRiverSource> m_riverSource;
    std::unique_ptr<CRiverGeometry> m_rivers;
    platform::CRenderVertexBuffer* m_riverVertices = nullptr;
    const CMapTextures* m_mapTextures = nullptr;
    std::function<float()> m_timeSource;
    platform::CRenderVertexBuffer* m_borderVertices = nullptr;
    platform::CRenderIndexBuffer* m_lineIndices = nullptr;
    platform::CRenderIndexBuffer* m_flatLineIndices = nullptr;
    platform::CRenderIndexBuffer* m_borderBatchIndices = nullptr;
    // The first index of each line in m_borderBatchIndices.
    std::vector<uint32_t> m_borderIndexStarts;
    std::unique_ptr<SForestSource> m_forestSource;
    std::unique_ptr<CForestGeometry> m_forest;
    std::vector<CTreeInstanceBuffer> m_treeBuffers;
    std::vector<std::unique_ptr<STreeObjectType>> m_treeTypes;
    std::function<platform::CRenderTexture*(int32_t)> m_treeTextureSource;
    std::function<int32_t()> m_mapModeSource;
    std::function<void(const std::string&)> m_loadStep;
    std::function<void()> m_textureBuilder;
    std::function<bool(int32_t)> m_colorBuilder;
    std::function<void()> m_lossHandler;
};
