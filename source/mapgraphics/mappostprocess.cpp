// CMapPostProcess: the frame copy, the half-size bloom, the full-screen triangle, loss and reset.
#include "source/mapgraphics/mappostprocess.h"

#include <ostream>
#include <string>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/mapfatal.h"

using namespace platform;

namespace {

const char* const SOURCE = "mappostprocess";
// The handler stores and finds the effect under this name; the path is needed just for loading.
const char* const POST_EFFECT = "postfx";
const char* const POST_EFFECT_PATH = "gfx\\FX\\posteffect.fx";
const char* const MAP_NAME_EFFECT = "mapname";
const char* const MAP_NAME_EFFECT_PATH = "gfx\\FX\\mapname.fx";

// Two shorts make a vertex of 4 bytes, which must match both FULL_SCREEN_TRIANGLE and the stride
// passed in DrawTriangle.
const SVertexElement POST_EFFECT_DECL[] = {{0, 0, DECLTYPE_SHORT2, 0, DECLUSAGE_POSITION, 0},
                                           kVertexElementEnd};
// Three floats of position fill bytes 0 to 11 and the texture coordinates follow at 12, so a label
// vertex is five floats or 20 bytes.
const SVertexElement MAP_NAME_DECL[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                        {0, 12, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
                                        kVertexElementEnd};

// One triangle in clip space that covers the whole target: three 4-byte vertices from memory.
const int16_t FULL_SCREEN_TRIANGLE[6] = {-1, -1, 3, -1, -1, 3};

bool IsOn(int option) { return CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(option); }

// Taking the pointer by reference lets it be cleared, so a second release, or one of a resource
// that was not made, does nothing.
template <typename T>
void ReleaseAndNull(T*& resource) {
    if (resource) resource->Release();
    resource = nullptr;
}

}  // namespace

CMapPostProcess::CMapPostProcess(CGraphics& graphics) : m_graphics(graphics) {
    // Registering hands out this object's address, which the destructor must withdraw. The reset
    // handler is then called directly to do the first setup.
    graphics.AddDeviceListener(this);
    OnResetDevice();
}

CMapPostProcess::~CMapPostProcess() {
    // Unregistering comes first, so the device cannot call back while the resources are being
    // dropped.
    m_graphics.RemoveDeviceListener(this);
    OnLostDevice();
}

void CMapPostProcess::OnLostDevice() {
    // The effect holds the textures it was given: let go of them with the targets.
    if (m_postEffect) {
        m_postEffect->SetTexture("tex0", nullptr);
        m_postEffect->SetTexture("tex1", nullptr);
    }
    ReleaseTarget(m_bloom);
    ReleaseTarget(m_downsample);
    ReleaseTarget(m_sceneCopy);
    ReleaseAndNull(m_postDecl);
    ReleaseAndNull(m_mapNameDecl);
    // The back-buffer surface is a reference held between frames, so it has to go before a reset
    // along with the targets. The two effect pointers are left as they are, since the effect
    // handler supplies them.
    ReleaseAndNull(m_backBuffer);
}

void CMapPostProcess::OnResetDevice() {
    CRenderDevice* device = m_graphics.GetDevice();
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    effects.LoadEffect(POST_EFFECT_PATH, POST_EFFECT, device);
    effects.LoadEffect(MAP_NAME_EFFECT_PATH, MAP_NAME_EFFECT, device);
    // Loading and lookup are separate steps: the result of a load is judged by whether the name
    // can be found afterwards.
    m_postEffect = effects.FindEffect(POST_EFFECT);
    m_mapNameEffect = effects.FindEffect(MAP_NAME_EFFECT);
    if (!m_postEffect)
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Map effect " << POST_EFFECT_PATH
                                               << " is missing; the post-processing is skipped." << std::endl;
    // A reload after a reset makes them again: drop the old ones first.
    ReleaseAndNull(m_postDecl);
    ReleaseAndNull(m_mapNameDecl);
    // A missing post effect merely turns off Render, but a declaration that cannot be made is
    // passed to MapFatalError.
    if (RenderFailed(device->CreateVertexDeclaration(POST_EFFECT_DECL, &m_postDecl)))
        MapFatalError("CreateVertexDeclaration failed(PostEffectDecl)");
    if (RenderFailed(device->CreateVertexDeclaration(MAP_NAME_DECL, &m_mapNameDecl)))
        MapFatalError("CreateVertexDeclaration failed(MapNameDecl)");
}

bool CMapPostProcess::MakeTarget(STarget& target, uint32_t width, uint32_t height, bool withDepth) {
    CRenderDevice* device = m_graphics.GetDevice();
    // The chain stops at the first failure, so the surface is requested only from a texture that
    // exists, and the depth buffer only when withDepth is set.
    if (RenderFailed(device->CreateTexture(width, height, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT,
                                           &target.texture)) ||
        RenderFailed(target.texture->GetSurfaceLevel(0, 0, &target.surface)) ||
        (withDepth &&
         RenderFailed(device->CreateDepthStencilSurface(width, height, FMT_D24X8, &target.depth)))) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Cannot make a post-processing target of " << width << " x "
                                               << height << "; the post-processing is skipped." << std::endl;
        // Dropping the half-made parts leaves texture null, which is how Render sees that the
        // target must be tried again on a later frame.
        ReleaseTarget(target);
        return false;
    }
    return true;
}

void CMapPostProcess::ReleaseTarget(STarget& target) {
    ReleaseAndNull(target.surface);
    ReleaseAndNull(target.texture);
    ReleaseAndNull(target.depth);
}

void CMapPostProcess::DrawTriangle(const char* technique) {
    CRenderEffect* effect = m_postEffect;
    effect->SetTechnique(technique);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    // The corners (-1,-1), (3,-1) and (-1,3) put the long edge exactly through (1,1), so one
    // triangle covers the clip square without a diagonal seam. The last argument is the stride:
    // two 16-bit values.
    m_graphics.GetDevice()->DrawPrimitiveUP(PT_TRIANGLELIST, 1, FULL_SCREEN_TRIANGLE, 4);
    effect->EndPass();
    effect->End();
}

void CMapPostProcess::RenderIntoTarget(const char* technique, STarget& target, CRenderTexture* source) {
    CRenderDevice* device = m_graphics.GetDevice();
    // The device's target, depth and viewport come back afterwards.
    CRenderSurface *savedTarget = nullptr, *savedDepth = nullptr;
    SRenderViewport savedViewport;
    // Both getters hand over a counted reference, which is why the saved surfaces are released at
    // the end.
    device->GetRenderTarget(0, &savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    device->GetViewport(savedViewport);
    SRenderViewport viewport;
    viewport.width = m_half[0];
    viewport.height = m_half[1];
    device->BeginScene();
    device->SetRenderTarget(0, target.surface);
    device->SetDepthStencilSurface(target.depth);
    // The viewport follows the target because, under Direct3D 9 rules, setting a render target
    // resets the viewport to its full size. The restore below keeps the same order.
    device->SetViewport(viewport);
    device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0);
    m_postEffect->SetTexture("tex0", source);
    DrawTriangle(technique);
    device->EndScene();
    if (savedTarget) device->SetRenderTarget(0, savedTarget);
    // A null depth surface is put back as well, so a device that had none bound does not keep this
    // target's depth buffer.
    device->SetDepthStencilSurface(savedDepth);
    device->SetViewport(savedViewport);
    ReleaseAndNull(savedTarget);
    ReleaseAndNull(savedDepth);
}

void CMapPostProcess::Render(const CViewport& view) {
    if (!IsOn(CMapRenderingOptions::DRAW_POSTFX) || !m_postEffect || !m_postDecl) return;
    CRenderDevice* device = m_graphics.GetDevice();
    const uint32_t w = view.GetRect().width, h = view.GetRect().height;
    if (w == 0 || h == 0) return;
    // The copy and the half size follow the view: a resized window gets targets of its new size.
    if (m_sceneCopy.texture && (m_copySize[0] != w || m_copySize[1] != h)) {
        ReleaseTarget(m_sceneCopy);
        ReleaseTarget(m_downsample);
        ReleaseTarget(m_bloom);
        ReleaseAndNull(m_backBuffer);
    }
    if (!m_sceneCopy.texture) {
        if (!MakeTarget(m_sceneCopy, w, h, false)) return;
        ReleaseAndNull(m_backBuffer);
        // The target bound at this moment is taken as the frame and kept for later frames, so
        // Render must first run with the frame's own target set.
        device->GetRenderTarget(0, &m_backBuffer);
        m_copySize[0] = w;
        m_copySize[1] = h;
    }
    // The off-screen passes open scenes of their own, so the running one must be closed first.
    // From here on each way out has to begin it again, as the early return below does.
    m_graphics.EndScene();
    device->StretchRect(m_backBuffer, nullptr, m_sceneCopy.surface, nullptr, TEXF_NONE);
    device->SetVertexDeclaration(m_postDecl);
    // The pointer is looked up again each frame, so an effect replaced in the handler is picked
    // up. If it is gone, the null also stops later frames at the first test until OnResetDevice
    // finds it again.
    m_postEffect = m_graphics.GetEffectHandler().FindEffect(POST_EFFECT);
    if (!m_postEffect) {
        m_graphics.BeginScene(false);
        return;
    }
    // The division drops a remainder: a width of 1025 gives 512, and a width of 1 gives 0, which
    // the bloom condition below rules out.
    m_half[0] = w / 2;
    m_half[1] = h / 2;
    // Half a texel in texture units, for example 0.0005 at a width of 1000. The third value is 1
    // for the bloom passes and is set to 0 before the final draw.
    const float axis[3] = {0.5f / w, 0.5f / h, 1.0f};
    const float bloomOffset[2] = {0.5f / m_half[0], 0.5f / m_half[1]};
    m_postEffect->SetFloatArray("vHalfPixelOffset_Axis", axis, 3);
    m_postEffect->SetFloatArray("vHalfPixelOffsetBloom", bloomOffset, 2);
    const bool bloom = IsOn(CMapRenderingOptions::DRAW_BLOOM) && m_half[0] > 0 && m_half[1] > 0;
    bool bloomReady = false;
    if (bloom) {
        // Existing targets are reused and missing ones made on demand. If either cannot be made,
        // bloomReady stays false and the frame is drawn back without bloom.
        bloomReady = (m_downsample.texture || MakeTarget(m_downsample, m_half[0], m_half[1], true)) &&
                     (m_bloom.texture || MakeTarget(m_bloom, m_half[0], m_half[1], true));
        if (bloomReady) {
            // The order matters: the second pass reads the texture that the first one has just
            // filled.
            RenderIntoTarget("Downsample", m_downsample, m_sceneCopy.texture);
            RenderIntoTarget("Bloom", m_bloom, m_downsample.texture);
        }
    }
    m_graphics.BeginScene(false);
    device->SetVertexDeclaration(m_postDecl);
    m_postEffect->SetTexture("tex0", m_sceneCopy.texture);
    // Without bloom the slot is cleared, so the effect does not keep a bloom texture from an
    // earlier frame.
    m_postEffect->SetTexture("tex1", bloomReady ? m_bloom.texture : nullptr);
    const float restoreAxis[3] = {0.5f / w, 0.5f / h, 0.0f};
    m_postEffect->SetFloatArray("vHalfPixelOffset_Axis", restoreAxis, 3);
    DrawTriangle(bloomReady ? "RestoreSceneBloom" : "RestoreScene");
}
