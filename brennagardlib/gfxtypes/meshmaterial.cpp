// CMeshMaterial: making a material from a mesh file's material, binding its effect parameters, and the
// fixed-function and effect draws of its subset.
#include "brennagardlib/gfxtypes/meshmaterial.h"

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneconstants.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/graphics/xmesh.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Materials are made on the main thread only.
int32_t g_lastSerialId = -1;

// Indexed by EParameter, so the order must match the enum exactly. A parameter added to one must
// be added at the same place in the other, or the handle flags would answer for the wrong name.
const char* const PARAMETER_NAMES[CMeshMaterial::PARAM_COUNT] = {"CameraPosition",
                                                                 "LightDirection",
                                                                 "LightColor",
                                                                 "LightAmbient",
                                                                 "FogStart",
                                                                 "FogEnd",
                                                                 "HighAmbient",
                                                                 "Ambient",
                                                                 "Specular",
                                                                 "Diffuse",
                                                                 "Emissive",
                                                                 "Power",
                                                                 "WorldMatrix",
                                                                 "ViewMatrix",
                                                                 "ProjectionMatrix",
                                                                 "WorldViewProjectionMatrix",
                                                                 "WorldViewMatrix",
                                                                 "tex0",
                                                                 "tex1",
                                                                 "tex2",
                                                                 "tex3",
                                                                 "BlendColor"};

SColorValue ColorOf(const float (&rgba)[4]) {
    SColorValue value;
    value.r = rgba[0];
    value.g = rgba[1];
    value.b = rgba[2];
    value.a = rgba[3];
    return value;
}

void SetColor(CRenderEffect* effect, const char* name, const SColorValue& color) {
    const float vector[4] = {color.r, color.g, color.b, color.a};
    effect->SetVector(name, vector);
}

// The effect takes four-component vectors; the fourth is filled with 1.
void SetVector3(CRenderEffect* effect, const char* name, const float* xyz) {
    const float vector[4] = {xyz[0], xyz[1], xyz[2], 1.0f};
    effect->SetVector(name, vector);
}

}  // namespace

// The counter starts at -1 and is raised before use, so the first material gets 0.
CMeshMaterial::CMeshMaterial() : m_serialId(++g_lastSerialId) {}

// The members the later steps read, m_textures and m_effect, are set in the initialiser list
// before the body runs. The pointers are kept as given; the destructor frees neither the mesh nor
// the effect.
CMeshMaterial::CMeshMaterial(CRenderDevice*, CXMesh* mesh, int32_t subset, const SXMaterial& material,
                             CTextureHandler* textures, CRenderEffect* effect, int32_t effectHandle,
                             const std::string& folder)
    : m_effectHandle(effectHandle), m_mesh(mesh), m_subset(subset), m_textures(textures), m_effect(effect) {
    Init(material);
    if (!material.texture.empty()) LoadTexturesWithEffect(material.texture, folder);
    // One effect can serve several materials, so these values last only until another material
    // writes its own. Apply sets them again before each draw for that reason.
    if (m_effect) {
        if (m_effect->HasParameter("Ambient")) SetColor(m_effect, "Ambient", m_material.ambient);
        if (m_effect->HasParameter("Specular")) SetColor(m_effect, "Specular", m_material.specular);
        if (m_effect->HasParameter("Diffuse")) SetColor(m_effect, "Diffuse", m_material.diffuse);
        if (m_effect->HasParameter("Emissive")) SetColor(m_effect, "Emissive", m_material.emissive);
    }
    m_serialId = ++g_lastSerialId;
    BindHandles();
}

// Leaves m_effect null and the effect handle at -1, which is what sends Apply down its
// fixed-function branch.
CMeshMaterial::CMeshMaterial(CRenderDevice*, CXMesh* mesh, int32_t subset, const SXMaterial& material,
                             CTextureHandler* textures, const std::string& folder)
    : m_mesh(mesh), m_subset(subset), m_textures(textures) {
    Init(material);
    if (!material.texture.empty() && m_textures) {
        const std::string& path = material.texture;
        // The folder is joined without a separator, so it must end in one: "gfx/mesh/" and
        // "wall.tga" give "gfx/mesh/wall.tga".
        const bool here = CSystem::GetInstance()->FileExists(path);
        m_textureSlots[0] = m_textures->LoadTexture(here ? path : folder + path, true, false);
    }
    m_serialId = ++g_lastSerialId;
    BindHandles();
}

void CMeshMaterial::Init(const SXMaterial& material) {
    m_material.diffuse = ColorOf(material.diffuse);
    m_material.ambient = ColorOf(material.ambient);
    m_material.specular = ColorOf(material.specular);
    m_material.emissive = ColorOf(material.emissive);
    m_material.power = material.power;
}

// A file found under the path as given fills both slots whatever the effect declares. A file taken
// from the mesh's folder fills just the slots whose parameter the effect declares, so without an
// effect that branch loads nothing.
void CMeshMaterial::LoadTexturesWithEffect(const std::string& path, const std::string& folder) {
    if (!m_textures) return;
    const bool tex0 = m_effect && m_effect->HasParameter("tex0");
    const bool tex1 = m_effect && m_effect->HasParameter("tex1");
    if (CSystem::GetInstance()->FileExists(path)) {
        // The slot index is stored so that Release can give the reference back later; the effect
        // receives the texture behind it.
        m_textureSlots[1] = m_textures->LoadTexture(NormalMapPath(path), true, false);
        if (tex1) m_effect->SetTexture("tex1", m_textures->GetTexture(m_textureSlots[1]));
        m_textureSlots[0] = m_textures->LoadTexture(path, true, false);
        if (tex0) m_effect->SetTexture("tex0", m_textures->GetTexture(m_textureSlots[0]));
        return;
    }
    const std::string full = folder + path;
    if (tex1) {
        m_textureSlots[1] = m_textures->LoadTexture(NormalMapPath(full), true, false);
        m_effect->SetTexture("tex1", m_textures->GetTexture(m_textureSlots[1]));
    }
    if (tex0) {
        m_textureSlots[0] = m_textures->LoadTexture(full, true, false);
        m_effect->SetTexture("tex0", m_textures->GetTexture(m_textureSlots[0]));
    }
}

// For "wall_diff.tga", 13 characters long, the stem is the first 4 and the result is
// "wallnormal.tga". A path under nine characters loses just its extension, so "a.tga" gives
// "anormal.tga". One under four characters counts wholly as extension, which keeps both
// subtractions from going below zero.
std::string CMeshMaterial::NormalMapPath(const std::string& path) {
    const size_t extension = path.size() >= 4 ? 4 : path.size();
    const size_t stem = path.size() >= 9 ? path.size() - 9 : path.size() - extension;
    return path.substr(0, stem) + "normal" + path.substr(path.size() - extension);
}

// An index outside the enum's range gives an empty string, so the result is never null.
const char* CMeshMaterial::GetParameterName(EParameter parameter) {
    return parameter >= 0 && parameter < PARAM_COUNT ? PARAMETER_NAMES[parameter] : "";
}

void CMeshMaterial::BindHandles() {
    m_technique.clear();
    // Flags are cleared before the effect is checked, so that a material without an effect reports
    // no parameter as declared.
    for (bool& handle : m_handles) handle = false;
    if (!m_effect) return;
    // The effect's current technique: a newly compiled effect stands on its file's first technique (every
    // technique of our effect files is valid on both back ends), and the mesh types bind their materials
    // right after loading the effect.
    m_technique = m_effect->GetTechnique();
    // The lookups by name are done once here; Apply then tests a flag per parameter instead of
    // asking the effect at each draw.
    for (int32_t i = 0; i < PARAM_COUNT; ++i) m_handles[i] = m_effect->HasParameter(PARAMETER_NAMES[i]);
}

// The destructor does not release textures, so the owner must call this before deleting the
// material. Setting each slot to -1 makes a second call harmless.
void CMeshMaterial::Release() {
    for (int32_t& slot : m_textureSlots) {
        if (slot >= 0 && m_textures) m_textures->ReleaseTexture(slot);
        slot = -1;
    }
}

void CMeshMaterial::DrawSubset() {
    if (m_mesh) m_mesh->DrawSubset(static_cast<uint32_t>(m_subset));
}

// Meant for drawing without the effect: neither the technique nor any effect parameter is touched.
void CMeshMaterial::DrawFixed(int32_t, CRenderDevice* device, CTextureHandler& textures) {
    for (uint32_t stage = 0; stage < 4; ++stage) {
        const int32_t slot = m_textureSlots[stage];
        // Empty slots bind null on purpose, since a texture left on the stage by the previous
        // material would otherwise show on this one.
        device->SetTexture(stage, slot >= 0 ? textures.GetTexture(slot) : nullptr);
    }
    device->SetMaterial(m_material);
    DrawSubset();
}

// Materials sharing an effect also share its current technique, so the bound one has to be put
// back after another was selected.
void CMeshMaterial::SelectTechnique() {
    if (m_effect && !m_technique.empty()) m_effect->SetTechnique(m_technique.c_str());
}

void CMeshMaterial::SetTechniqueByName(const std::string& name) {
    if (!m_effect) return;
    if (m_effect->HasTechnique(name.c_str())) {
        m_effect->SetTechnique(name.c_str());
    } else if (!m_technique.empty()) {
        // An unknown name falls back to the bound technique rather than leaving whichever one was
        // used last.
        m_effect->SetTechnique(m_technique.c_str());
    }
}

// The caller must have filled the constants for this object, since the world matrix among them is
// taken as it stands. Textures come from the cache passed in, not from m_textures.
void CMeshMaterial::Apply(CGraphics* graphics, CRenderDevice* device, CTextureHandler& textures,
                          const CSceneConstants& constants, const CColor& color, uint8_t colorMode) {
    // White means no tint: the packed colour stays 0 and the tint stages are neither set nor
    // reset.
    const bool tinted = !color.IsWhite();
    const uint32_t packed = tinted ? color.ToArgb() : 0;
    const bool textured = m_textureSlots[0] >= 0;
    if (!m_effect) {
        // Fixed-function lighting reads the device's material: the subset's own colours light it.
        device->SetMaterial(m_material);
        // The tint is device state that outlives the draw, so it is reset straight after;
        // otherwise the next subset would be tinted too. No texture is bound in this branch, so
        // the stages keep what they hold.
        if (tinted) graphics->SetTintStages(packed, colorMode != 0, textured, false);
        DrawSubset();
        if (tinted) graphics->ResetTintStages();
        return;
    }
    CRenderEffect* effect = m_effect;
    // Without a current viewport there is no eye position to give, and the effect keeps the value
    // it had.
    if (m_handles[PARAM_CAMERA_POSITION] && graphics->GetCurrentViewport()) {
        const CVector3& eye = graphics->GetCurrentViewport()->GetCamera().GetEye();
        const float position[4] = {eye.x, eye.y, eye.z, 1.0f};
        effect->SetVector("CameraPosition", position);
    }
    if (m_handles[PARAM_FOG_START]) effect->SetFloat("FogStart", constants.fogStart);
    if (m_handles[PARAM_FOG_END]) effect->SetFloat("FogEnd", constants.fogEnd);
    if (m_handles[PARAM_LIGHT_DIRECTION]) SetVector3(effect, "LightDirection", constants.lightDirection);
    if (m_handles[PARAM_LIGHT_COLOR]) SetVector3(effect, "LightColor", constants.lightDiffuse);
    if (m_handles[PARAM_LIGHT_AMBIENT]) SetVector3(effect, "LightAmbient", constants.lightAmbient);
    if (m_handles[PARAM_HIGH_AMBIENT]) {
        // Unpacks A8R8G8B8 into red, green, blue, alpha order: 0xFF804000 gives about 0.502,
        // 0.251, 0 and 1.
        const float high[4] = {static_cast<float>((m_highAmbient >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((m_highAmbient >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(m_highAmbient & 0xFF) / 255.0f,
                               static_cast<float>((m_highAmbient >> 24) & 0xFF) / 255.0f};
        effect->SetVector("HighAmbient", high);
    }
    if (m_handles[PARAM_AMBIENT]) SetColor(effect, "Ambient", m_material.ambient);
    if (m_handles[PARAM_SPECULAR]) SetColor(effect, "Specular", m_material.specular);
    if (m_handles[PARAM_DIFFUSE]) SetColor(effect, "Diffuse", m_material.diffuse);
    if (m_handles[PARAM_EMISSIVE]) SetColor(effect, "Emissive", m_material.emissive);
    if (m_handles[PARAM_POWER]) effect->SetFloat("Power", m_material.power);
    if (m_handles[PARAM_BLEND_COLOR]) {
        const float blend[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
        effect->SetVector("BlendColor", blend);
    }
    if (m_handles[PARAM_WORLD_MATRIX]) effect->SetMatrix("WorldMatrix", &constants.world.m[0][0]);
    if (m_handles[PARAM_VIEW_MATRIX]) effect->SetMatrix("ViewMatrix", &constants.view.m[0][0]);
    if (m_handles[PARAM_PROJECTION_MATRIX])
        effect->SetMatrix("ProjectionMatrix", &constants.projection.m[0][0]);
    if (m_handles[PARAM_WORLD_VIEW_PROJECTION_MATRIX]) {
        // Vectors are rows here, with the translation in the fourth row, so the matrices are
        // multiplied in the order they apply: world, then view, then projection.
        const CMatrix44 worldViewProjection = constants.world * constants.view * constants.projection;
        effect->SetMatrix("WorldViewProjectionMatrix", &worldViewProjection.m[0][0]);
    }
    if (m_handles[PARAM_WORLD_VIEW_MATRIX]) {
        const CMatrix44 worldView = constants.world * constants.view;
        effect->SetMatrix("WorldViewMatrix", &worldView.m[0][0]);
    }
    if (m_handles[PARAM_TEX0]) effect->SetTexture("tex0", textures.GetTexture(m_textureSlots[0]));
    if (m_handles[PARAM_TEX1]) effect->SetTexture("tex1", textures.GetTexture(m_textureSlots[1]));

    uint32_t passes = 0;
    // Nothing has been tinted yet at this point, so a failed Begin can return without a reset, and
    // the subset is not drawn.
    if (RenderFailed(effect->Begin(&passes, 0))) return;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        effect->CommitChanges();
        // Set after BeginPass, so that the tint comes on top of the stage states the pass applies,
        // and repeated for each pass because the next one may change them again.
        if (tinted) graphics->SetTintStages(packed, colorMode != 0, textured, false);
        DrawSubset();
        effect->EndPass();
    }
    effect->End();
    // One reset after the last pass is enough, as each pass sets the same tint.
    if (tinted) graphics->ResetTintStages();
}
