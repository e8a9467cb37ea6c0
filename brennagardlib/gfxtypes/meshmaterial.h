// CMeshMaterial: one material of a loaded mesh, as the 3D pass sorts and applies it.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/platform/rendertypes.h"

class CColor;
class CGraphics;
class CTextureHandler;
class CXMesh;
struct CSceneConstants;
struct SXMaterial;
namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// One subset of a mesh with its colours, four texture slots (-1 empty), the effect it is drawn with (or
// none: fixed function) and which of the engine's parameters that effect declares, so that the scene
// pass sets only those. Every material has a serial id from a process-wide counter (the first gets 0),
// by which the graphics object finds it in its material list.
class CMeshMaterial {
public:
    // The effect parameters the engine feeds, in the order they are bound.
    enum EParameter {
        PARAM_CAMERA_POSITION,
        PARAM_LIGHT_DIRECTION,
        PARAM_LIGHT_COLOR,
        PARAM_LIGHT_AMBIENT,
        PARAM_FOG_START,
        PARAM_FOG_END,
        PARAM_HIGH_AMBIENT,
        PARAM_AMBIENT,
        PARAM_SPECULAR,
        PARAM_DIFFUSE,
        PARAM_EMISSIVE,
        PARAM_POWER,
        PARAM_WORLD_MATRIX,
        PARAM_VIEW_MATRIX,
        PARAM_PROJECTION_MATRIX,
        PARAM_WORLD_VIEW_PROJECTION_MATRIX,
        PARAM_WORLD_VIEW_MATRIX,
        PARAM_TEX0,
        PARAM_TEX1,
        PARAM_TEX2,
        PARAM_TEX3,
        PARAM_BLEND_COLOR,
        PARAM_COUNT
    };

    // A material of nothing (no mesh, no effect): the base of test doubles.
    CMeshMaterial();
    // The material of subset `subset` drawn through the effect (cached under effectHandle). The texture
    // the file material names is looked for as given, then in the mesh file's folder; its normal map
    // twin fills slot 1 and the effect's "tex1", the texture slot 0 and "tex0"; the effect's colour
    // parameters take the material's colours.
    CMeshMaterial(platform::CRenderDevice* device, CXMesh* mesh, int32_t subset, const SXMaterial& material,
                  CTextureHandler* textures, platform::CRenderEffect* effect, int32_t effectHandle,
                  const std::string& folder);
    // The material of subset `subset` drawn fixed-function: the named texture fills slot 0.
    CMeshMaterial(platform::CRenderDevice* device, CXMesh* mesh, int32_t subset, const SXMaterial& material,
                  CTextureHandler* textures, const std::string& folder);
    CMeshMaterial(const CMeshMaterial&) = delete;
    CMeshMaterial& operator=(const CMeshMaterial&) = delete;
    virtual ~CMeshMaterial() = default;

    // Looks the technique (the effect's first) and the parameters up again; clears them without effect.
    void BindHandles();
    // Gives every texture slot back to the texture cache (each once: the slots are emptied).
    void Release();
    // Binds the four texture slots to stages 0 to 3 (null for an empty slot) and draws the subset.
    void DrawFixed(int32_t value, platform::CRenderDevice* device, CTextureHandler& textures);
    // Sets the effect's technique to the bound one.
    virtual void SelectTechnique();
    // Sets the technique of that name, else the bound one; nothing without an effect.
    virtual void SetTechniqueByName(const std::string& name);
    // Sets the parameters the effect declares from the scene constants, the material and the colour and
    // draws the subset in every pass; without an effect draws fixed-function. A colour other than white
    // tints each draw through the graphics object's tint stages.
    virtual void Apply(CGraphics* graphics, platform::CRenderDevice* device, CTextureHandler& textures,
                       const CSceneConstants& constants, const CColor& color, uint8_t colorMode);

    // Stored for the "HighAmbient" parameter (A8R8G8B8).
    void SetHighAmbientColor(uint32_t color) { m_highAmbient = color; }
    uint32_t GetHighAmbientColor() const { return m_highAmbient; }

    int32_t GetSerialId() const { return m_serialId; }
    int32_t GetTextureSlot(int32_t index) const {
        return index >= 0 && index < 4 ? m_textureSlots[index] : -1;
    }
    // Slot k (0 to 3) = slot; other indices are ignored, so a fifth texture writes nothing.
    void SetTextureSlot(int32_t index, int32_t slot) {
        if (index >= 0 && index < 4) m_textureSlots[index] = slot;
    }
    int32_t GetEffectHandle() const { return m_effectHandle; }
    void SetEffectHandle(int32_t handle) { m_effectHandle = handle; }
    platform::CRenderEffect* GetEffect() const { return m_effect; }
    CXMesh* GetMesh() const { return m_mesh; }
    int32_t GetSubset() const { return m_subset; }
    const platform::SRenderMaterial& GetMaterial() const { return m_material; }
    const std::string& GetTechnique() const { return m_technique; }
    // Whether the effect declares the parameter (its handle was found).
    bool HasParameter(EParameter parameter) const { return m_handles[parameter]; }
    static const char* GetParameterName(EParameter parameter);

    // The normal map beside a texture: the last nine characters (five letters and a four-character
    // extension, "_diff.tga") become "normal" and the extension; a shorter path is the stem as a whole.
    static std::string NormalMapPath(const std::string& path);

protected:
    int32_t m_serialId = 0;
    int32_t m_effectHandle = -1;
    int32_t m_textureSlots[4] = {-1, -1, -1, -1};

private:
    void Init(const SXMaterial& material);
    void DrawSubset();
    void LoadTexturesWithEffect(const std::string& path, const std::string& folder);

    CXMesh* m_mesh = nullptr;
    int32_t m_subset = 0;
    platform::SRenderMaterial m_material;
    CTextureHandler* m_textures = nullptr;
    platform::CRenderEffect* m_effect = nullptr;
    uint32_t m_highAmbient = 0;
    std::string m_technique;
    bool m_handles[PARAM_COUNT] = {};
};
