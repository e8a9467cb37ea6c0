// CGraphics: the 3D pass of one scene through one viewport, the camera constants, the frame rate and the
// shadow-map test.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/gfxtypes/billboardtype.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneconstants.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

using namespace platform;

// The milliseconds of a monotonic clock, as the frame rate counts them.
uint32_t TimeGetTime() {
    using namespace std::chrono;
    // Cut to 32 bits, the count wraps after about 49.7 days. CountFrame uses only the unsigned
    // difference of two readings, which stays right across one wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The stage setup that DrawScene3D starts from. It is written again before the material groups,
// because the objects drawn in between set states of their own. Unlike the device defaults it
// blends by source alpha.
void SetStageDefaults(CRenderDevice& device) {
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
}

CVector3 Normalized(const CVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is, to avoid dividing by zero; callers can therefore get a
    // vector that is not of length one.
    if (length <= 0.0f) return v;
    return CVector3(v.x / length, v.y / length, v.z / length);
}

// The order of the arguments matters, as swapping them turns the result round: (1,0,0) with
// (0,1,0) gives (0,0,1), the other way (0,0,-1).
CVector3 Cross(const CVector3& a, const CVector3& b) {
    return CVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void SetVector3(CRenderEffect* effect, const char* name, const CVector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    effect->SetFloatArray(name, values, 3);
}

// The shadow map's candidate formats, in the order they are tried.
const ERenderFormat SHADOW_FORMATS[] = {FMT_X1R5G5B5, static_cast<ERenderFormat>(30) /* X4R4G4B4 */,
                                        static_cast<ERenderFormat>(111) /* R16F */, FMT_R32F};
// Shader versions carry the major number in the second lowest byte and the minor in the lowest, so
// a plain comparison orders them: 3.0 is 0xFFFF0300 and passes, 1.4 is 0xFFFF0104 and does not.
const uint32_t PIXEL_SHADER_2_0 = 0xFFFF0200u;

// The camera's view and projection matrices for an effect that has the parameters.
void SetCameraMatrices(CRenderEffect* effect, const CCamera& camera) {
    if (!effect) return;
    if (effect->HasParameter("ViewMatrix")) effect->SetMatrix("ViewMatrix", &camera.GetView().m[0][0]);
    if (effect->HasParameter("ProjectionMatrix"))
        effect->SetMatrix("ProjectionMatrix", &camera.GetProjection().m[0][0]);
}

// The constants of the scene's materials: the camera's matrices and the first light's direction
// (normalised), diffuse and ambient colours; the fog is the caller's.
CSceneConstants MakeSceneConstants(const CCamera& camera, const CScene& scene) {
    CSceneConstants constants;
    constants.view = camera.GetView();
    constants.projection = camera.GetProjection();
    // Only the first light reaches the materials' constants. Without lights the light fields keep
    // the values that CSceneConstants starts with.
    if (!scene.GetLights().empty()) {
        platform::SRenderLight light;
        scene.GetLights().front()->GetLight(light);
        const CVector3 direction =
            Normalized(CVector3(light.direction.x, light.direction.y, light.direction.z));
        constants.lightDirection[0] = direction.x;
        constants.lightDirection[1] = direction.y;
        constants.lightDirection[2] = direction.z;
        constants.lightDiffuse[0] = light.diffuse.r;
        constants.lightDiffuse[1] = light.diffuse.g;
        constants.lightDiffuse[2] = light.diffuse.b;
        constants.lightAmbient[0] = light.ambient.r;
        constants.lightAmbient[1] = light.ambient.g;
        constants.lightAmbient[2] = light.ambient.b;
    }
    return constants;
}

}  // namespace

// The rate is renewed once more than 1000 ms have passed and keeps its old value until then. 61
// calls over 1010 ms give 61 * 1000 / 1010, about 60.4. The early return also keeps the divisor
// above 1000, so it is never zero.
void CGraphics::CountFrame(uint32_t milliseconds) {
    ++m_fpsFrames;
    if (milliseconds - m_fpsLastTime <= 1000) return;
    m_framesPerSecond =
        static_cast<float>(m_fpsFrames) * 1000.0f / static_cast<float>(milliseconds - m_fpsLastTime);
    m_fpsFrames = 0;
    m_fpsLastTime = milliseconds;
}

// ownScene is false when the caller has already opened the device's scene and will close it. Each
// call counts as a frame, even if DrawScene3D finds nothing to draw.
void CGraphics::RenderScene(CViewport* viewport, CScene* scene, bool ownScene) {
    if (ownScene) BeginScene(false);
    DrawScene3D(viewport, scene);
    if (ownScene) EndScene();
    CountFrame(TimeGetTime());
}

// Objects without a mesh list draw themselves during the walk over the queue, while those with one
// are only sorted. Then come the queued billboards and instances, the opaque sub-meshes grouped by
// texture, the translucent objects and last the ones without a depth test. The order matters:
// translucent surfaces have to blend over finished opaque ones, and the depth-less objects go over
// everything drawn before them.
void CGraphics::DrawScene3D(CViewport* viewport, CScene* scene) {
    // The pass also runs for a scene whose queue is empty while batched instances wait.
    if (!viewport || !scene || (scene->GetQueue().empty() && !HasQueuedInstances())) return;
    CRenderDevice& device = *m_device;
    m_currentViewport = viewport;
    const CCamera& camera = viewport->GetCamera();
    device.SetSamplerState(0, SAMP_MAGFILTER, TEXF_ANISOTROPIC);
    device.SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    device.SetViewport(viewport->GetRect());
    device.SetTransform(TS_VIEW, &camera.GetView().m[0][0]);
    device.SetTransform(TS_PROJECTION, &camera.GetProjection().m[0][0]);
    device.SetTexture(0, nullptr);
    SetStageDefaults(device);
    const CMatrix44 identity;
    device.SetTransform(TS_WORLD, &identity.m[0][0]);

    const int32_t lights = scene->ApplyLights(m_device);
    // With lighting on and no light the fixed pipeline would have little but ambient light to draw
    // with, so a scene without lights is drawn unlit.
    device.SetRenderState(RS_LIGHTING, lights > 0 ? 1 : 0);
    device.SetRenderState(RS_SPECULARENABLE, lights > 0 ? 1 : 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);

    // The camera does not change within the pass, so the matrices are given to the effects once,
    // before the first object draws.
    for (CRenderEffect* effect : m_effectHandler.GetEffects()) SetCameraMatrices(effect, camera);

    // Opaque sub-meshes by texture slot, so that each texture is set once; then the translucent and the
    // depth-less objects in the order they came.
    std::map<int32_t, std::vector<std::pair<CSceneObject*, int32_t>>> renderQueue;
    std::vector<CSceneObject*> translucent;
    std::vector<CSceneObject*> noDepth;
    bool depthOff = false;
    // Over a copy: an object may leave the scene while it draws (an animated model played once).
    const CScene::Queue queue = scene->GetQueue();
    for (CSceneObject* object : queue) {
        if (!object->IsDrawable()) continue;
        ++m_drawCounts[0];
        std::vector<CMeshMaterial*>* meshes = object->GetMeshList();
        if (meshes) {
            // Translucent is tested first, so an object that is also depth-less goes into the
            // translucent list and is drawn with the depth test on.
            if (object->IsTranslucent()) {
                translucent.push_back(object);
            } else if (object->HasNoDepthTest()) {
                noDepth.push_back(object);
            } else {
                // One object can land in several groups, one entry for each sub-mesh. The serial
                // id is stored instead of the material's pointer and is looked up again in
                // m_materials when the group is drawn.
                for (CMeshMaterial* material : *meshes)
                    renderQueue[material->GetTextureSlot(0)].emplace_back(object, material->GetSerialId());
            }
            continue;
        }
        device.SetTransform(TS_WORLD, &object->GetWorldMatrix().m[0][0]);
        // depthOff remembers what was last set, so the device is touched only where the need
        // changes from one object to the next; after the loop the depth test is switched on again
        // if the last object left it off.
        if (object->HasNoDepthTest() != depthOff) {
            depthOff = object->HasNoDepthTest();
            device.SetRenderState(RS_ZENABLE, depthOff ? 0 : 1);
        }
        // Read back from the device because an earlier object's Draw may have changed it. The
        // object gets blending on, and a state that was off is put back afterwards.
        const bool blendWasOff = device.GetRenderState(RS_ALPHABLENDENABLE) == 0;
        if (blendWasOff) device.SetRenderState(RS_ALPHABLENDENABLE, 1);
        object->BeforeDraw();
        object->Draw(this, m_device, object->GetWorldMatrix(), object->GetTime(), 0, 0);
        if (blendWasOff) device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    }
    if (depthOff) device.SetRenderState(RS_ZENABLE, 1);
    // The billboards the walk queued, drawn together at the end of the objects.
    CBillboardType::FlushBillboards(*this);
    DrawQueuedInstances(*viewport);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);

    // Camera, light and fog are the same for the rest of the pass and are filled in once; the
    // world matrix is written per object further down.
    CSceneConstants constants = MakeSceneConstants(camera, *scene);
    constants.fogStart = m_fogStart;
    constants.fogEnd = m_fogEnd;
    SetStageDefaults(device);

    for (auto& group : renderQueue) {
        // A negative slot stands for no texture. The map runs in ascending order, so such groups
        // are drawn before the textured ones.
        device.SetTexture(0, group.first >= 0 ? m_textureHandler.GetTexture(group.first) : nullptr);
        for (const auto& entry : group.second) {
            CSceneObject* object = entry.first;
            const int32_t serial = entry.second;
            // The drawing done since the sorting may have removed a material, so a serial out of
            // range or with an empty entry is skipped.
            if (serial < 0 || serial >= static_cast<int32_t>(m_materials.size()) || !m_materials[serial])
                continue;
            CMeshMaterial* material = m_materials[serial];
            device.SetTransform(TS_WORLD, &object->GetWorldMatrix().m[0][0]);
            // Without an effect, marked by the handle -1, the world transform set above is enough.
            // BeforeDraw runs for each sub-mesh that has an effect, so it can run several times
            // for one object in a pass.
            if (material->GetEffectHandle() != -1) {
                constants.world = object->GetWorldMatrix();
                object->BeforeDraw();
            }
            if (object->UsesNamedTechnique()) {
                material->SetTechniqueByName(object->GetLabel2());
            } else {
                material->SelectTechnique();
            }
            material->Apply(this, m_device, m_textureHandler, constants, object->GetColor(0),
                            object->GetColorMode());
        }
    }

    // The lit part ends here; translucent and depth-less objects are drawn without the device's
    // lighting.
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_SPECULARENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    DrawMaterialQueue(translucent, constants);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    DrawMaterialQueue(noDepth, constants);
    // The depth test goes back on, since the next pass expects it and sets it only when an object
    // asks for a change.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetTexture(0, nullptr);
}

// Keeps the order in which the objects were queued and does not group by texture, since blending
// depends on the order. It overwrites the world matrix in the caller's constants, so a caller must
// not rely on that field afterwards, and it leaves the queue empty.
void CGraphics::DrawMaterialQueue(std::vector<CSceneObject*>& queue, CSceneConstants& constants) {
    for (CSceneObject* object : queue) {
        std::vector<CMeshMaterial*>* meshes = object->GetMeshList();
        if (!meshes) continue;
        for (CMeshMaterial* material : *meshes) {
            m_device->SetTransform(platform::TS_WORLD, &object->GetWorldMatrix().m[0][0]);
            constants.world = object->GetWorldMatrix();
            material->SelectTechnique();
            material->Apply(this, m_device, m_textureHandler, constants, object->GetColor(0),
                            object->GetColorMode());
        }
    }
    queue.clear();
}

// Two cameras are at work: the position and direction vectors come from the camera passed in, the
// matrices from the viewport's own camera. They agree only if the caller passes that same camera.
// Parameters the effect does not declare are left out.
void CGraphics::SetCameraConstants(CRenderEffect* effect, const CCamera& camera, const CViewport& viewport) {
    if (!effect) return;
    const CVector3& eye = camera.GetEye();
    const CVector3 look = Normalized(
        CVector3(camera.GetTarget().x - eye.x, camera.GetTarget().y - eye.y, camera.GetTarget().z - eye.z));
    // With the up vector (0,1,0) and a look direction (0,0,1) this gives (1,0,0). If eye and
    // target coincide, look is zero and so is this vector.
    const CVector3 right = Normalized(Cross(camera.GetUp(), look));
    const CVector3 up = Normalized(Cross(right, look));
    if (effect->HasParameter("vCamPos")) SetVector3(effect, "vCamPos", eye);
    if (effect->HasParameter("CameraPosition")) SetVector3(effect, "CameraPosition", eye);
    if (effect->HasParameter("vCamLookAtDir")) SetVector3(effect, "vCamLookAtDir", look);
    if (effect->HasParameter("vCamRightDir")) SetVector3(effect, "vCamRightDir", right);
    if (effect->HasParameter("vCamUpDir")) SetVector3(effect, "vCamUpDir", up);
    // A fixed direction that does not depend on the scene's lights. The vector has length 1.5, so
    // the effect gets about (-0.67, -0.67, 0.33).
    if (effect->HasParameter("vLightDir"))
        SetVector3(effect, "vLightDir", Normalized(CVector3(-1.0f, -1.0f, 0.5f)));
    const CCamera& viewCamera = viewport.GetCamera();
    if (effect->HasParameter("ViewProjectionMatrix"))
        effect->SetMatrix("ViewProjectionMatrix", &viewCamera.GetViewProjection().m[0][0]);
    if (effect->HasParameter("ViewMatrix")) effect->SetMatrix("ViewMatrix", &viewCamera.GetView().m[0][0]);
    if (effect->HasParameter("InvViewMatrix"))
        effect->SetMatrix("InvViewMatrix", &viewCamera.GetInverseView().m[0][0]);
    if (effect->HasParameter("InvViewProjMatrix"))
        effect->SetMatrix("InvViewProjMatrix", &viewCamera.GetInverseViewProjection().m[0][0]);
}

// Makes the texture and the effect together or keeps neither. The flag is cleared first and set
// only at the end, so a return on the way leaves shadows off. Releasing first lets the function be
// called again while a map exists.
bool CGraphics::CreateShadowMap() {
    ReleaseShadowMap();
    m_shadowMapAvailable = false;
    if (!m_device) return false;
    // A setting of zero or less becomes 1; a negative value would otherwise turn into a huge
    // unsigned size.
    const uint32_t size = static_cast<uint32_t>(std::max(1, m_settings.GetShadowSize()));
    SDisplayMode mode;
    SDeviceCaps caps;
    if (RenderFailed(m_device->GetDisplayMode(mode)) || RenderFailed(m_device->GetDeviceCaps(caps)))
        return false;
    if (caps.pixelShaderVersion < PIXEL_SHADER_2_0) return false;
    ERenderFormat format = FMT_UNKNOWN;
    for (ERenderFormat candidate : SHADOW_FORMATS) {
        // Asks whether the format can be a render target texture beside the current display
        // format. The first one accepted wins, so the order of the table is the order of
        // preference.
        if (!RenderFailed(m_system->CheckDeviceFormat(static_cast<uint32_t>(m_adapter), DEVTYPE_HAL,
                                                      mode.format, USAGE_RENDERTARGET, RTYPE_TEXTURE,
                                                      candidate))) {
            format = candidate;
            break;
        }
    }
    if (format == FMT_UNKNOWN) return false;
    // Memory of the default pool does not survive a device reset, which is why DropDeviceResources
    // releases the map and RestoreDeviceResources makes it anew.
    if (RenderFailed(m_device->CreateTexture(size, size, 1, USAGE_RENDERTARGET, format, POOL_DEFAULT,
                                             &m_shadowTexture))) {
        m_shadowTexture = nullptr;
        return false;
    }
    std::string errors;
    // A file that loads but yields no effect or no technique counts as a failure too. The texture
    // is already there by now, so it has to be released again.
    if (RenderFailed(m_device->CreateEffectFromFile("gfx\\FX\\shadowmap.fx", &m_shadowEffect, &errors)) ||
        !m_shadowEffect || m_shadowEffect->GetTechnique().empty()) {
        ReleaseShadowMap();
        return false;
    }
    m_shadowMapAvailable = true;
    return true;
}

// Can be called at any time, also twice, since the pointers are cleared after the release. It
// leaves m_shadowMapAvailable alone: the restore after a device reset reads that flag to decide
// whether to make the map again.
void CGraphics::ReleaseShadowMap() {
    if (m_shadowTexture) m_shadowTexture->Release();
    if (m_shadowEffect) m_shadowEffect->Release();
    m_shadowTexture = nullptr;
    m_shadowEffect = nullptr;
}
