// CGraphics: the loss and reset of the device, the default state, gamma and the tint stages.
#include <ostream>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/inputhook.h"
#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

// Brings a lost, switched or resized render device back into use and sets the states that drawing
// starts from. CheckDevice, Reset and ResizeBackBuffer share one pattern: drop what depends on the
// device, call the device's Reset with m_presentParameters, then restore. m_dropped and m_usable
// carry the outcome between calls, so that a reset that failed in one place is tried again by
// CheckDevice with the same parameters. The tint functions work as a pair over the texture stages:
// SetTintStages bends them for a tinted draw and ResetTintStages puts them back.
const char* const SOURCE = "graphics";

using namespace platform;

}  // namespace

// True means that drawing may go ahead. A loss is worked off over several calls: one marks it and
// pauses, later ones wait until the device can be reset, and even the call that resets it returns
// false, so drawing resumes with the next call at the earliest.
bool CGraphics::CheckDevice() {
    const RenderResult result = m_device->TestCooperativeLevel();
    // After a failed explicit reset the resources stay dropped until a reset succeeds.
    if (result == RENDER_OK && !m_dropped) {
        m_usable = true;
        return true;
    }
    if (m_usable) {
        // The first frame of a loss: give the system time to settle before anything is reset.
        if (m_lossPause > 0) platform::Sleep(m_lossPause);
        m_usable = false;
        return false;
    }
    // A device that is still lost cannot be reset yet, so the call gives up until the next time.
    // RENDER_OK gets this far only with m_dropped set: the device answers, but the resources
    // dropped for a failed reset are still missing.
    if (result != RENDERERR_DEVICENOTRESET && result != RENDER_OK) return false;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Used video memory before alt tab: " << ReportVideoMemory() << std::endl;
    // Resources dropped by a reset that failed are not dropped twice.
    if (!m_dropped) DropDeviceResources(true);
    // On failure m_usable stays false and m_dropped stays set, so the next call comes back here
    // without dropping anything again.
    if (!RenderFailed(m_device->Reset(m_presentParameters))) {
        RestoreDeviceResources(true);
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
            << "Used video memory after alt tab: " << ReportVideoMemory() << std::endl;
    }
    return false;
}

// Changes between window and full screen. The resolution is two values, width then height, read
// only for full screen; null keeps the back buffer size already in m_presentParameters. The
// parameters are changed before the device is asked, so after a failure CheckDevice tries again
// with the new mode and not the old one.
void CGraphics::Reset(const int32_t* resolution, int32_t refreshRate, bool fullScreen) {
    DropDeviceResources(false);
    m_fullScreen = fullScreen;
    if (fullScreen) {
        m_presentParameters.windowed = false;
        if (resolution) {
            m_presentParameters.backBufferWidth = static_cast<uint32_t>(resolution[0]);
            m_presentParameters.backBufferHeight = static_cast<uint32_t>(resolution[1]);
        }
        m_presentParameters.fullScreenRefreshRate = static_cast<uint32_t>(refreshRate);
    } else {
        m_presentParameters.windowed = true;
        m_presentParameters.fullScreenRefreshRate = 0;
    }
    m_presentParameters.presentationInterval = GetPresentationInterval();
    const RenderResult result = m_device->Reset(m_presentParameters);
    if (RenderFailed(result)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Reset failed.  HRESULT: " << result << "   " << GetRenderResultName(result) << std::endl;
        // Everything was dropped and nothing restored: drawing must wait until CheckDevice has reset the
        // device again.
        m_usable = false;
        return;
    }
    if (fullScreen && resolution) {
        m_width = resolution[0];
        m_height = resolution[1];
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Reset occurred." << std::endl;
    RestoreDeviceResources(false);
}

// Fits the back buffer to a new window size. Full screen has its size from Reset, a width or
// height of zero or less gives no usable back buffer, and an unchanged size is not worth a device
// reset; in these cases nothing is dropped.
void CGraphics::ResizeBackBuffer(int32_t width, int32_t height) {
    if (m_fullScreen || m_device == nullptr || width <= 0 || height <= 0) return;
    if (width == m_width && height == m_height) return;
    DropDeviceResources(false);
    m_width = width;
    m_height = height;
    m_presentParameters.backBufferWidth = static_cast<uint32_t>(width);
    m_presentParameters.backBufferHeight = static_cast<uint32_t>(height);
    const RenderResult result = m_device->Reset(m_presentParameters);
    if (RenderFailed(result)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Reset for the window's new size failed.  HRESULT: " << result << "   "
            << GetRenderResultName(result) << std::endl;
        m_usable = false;
        return;
    }
    SRenderViewport viewport;
    viewport.width = static_cast<uint32_t>(width);
    viewport.height = static_cast<uint32_t>(height);
    m_device->SetViewport(viewport);
    if (m_defaultViewport) m_defaultViewport->SetSize(viewport.width, viewport.height);
    // The 2D nodes centre themselves on their reference area when they draw.
    const auto size = [&](CSceneObject* node, auto& walk) -> void {
        // Siblings are taken by the loop and children by recursion, so the call depth follows the
        // depth of the tree. A lambda cannot name itself, hence the walk parameter through which
        // it gets itself. A node that is not 2D keeps its size, but its children are still
        // visited.
        for (; node; node = node->GetNext()) {
            if (auto* node2D = dynamic_cast<CSceneObject2D*>(node))
                node2D->SetReferenceSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
            walk(node->GetFirstChild(), walk);
        }
    };
    // A null root ends the loop at once, so the roots need no check of their own.
    size(m_guiRoot, size);
    size(m_topRoot, size);
    // Sprites made but not hung under a root now.
    for (CSceneObject2D* object : m_spriteObjects)
        if (object->GetReferenceWidth() != width || object->GetReferenceHeight() != height)
            object->SetReferenceSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "The back buffer is now " << width << "x" << height << "." << std::endl;
    RestoreDeviceResources(false);
}

// Must come before the device's Reset: in the Direct3D 9 model that these calls follow, a reset
// fails while resources of the default pool, such as the shadow texture, are still held.
void CGraphics::DropDeviceResources(bool withInputHook) {
    // Fonts come first; the shadow map follows the effects, and the sprite and object types follow it,
    // all of them before the listeners (the bitmap fonts and the text sprites are listeners).
    m_gfxTypes->OnLostFonts();
    m_effectHandler.OnLostDevice();
    // m_shadowMapAvailable stays true while the map is gone; that is how RestoreDeviceResources
    // knows that it has to make the map again.
    if (m_shadowMapAvailable) ReleaseShadowMap();
    m_gfxTypes->OnLostDevice();
    for (CDeviceListener* listener : m_listeners) listener->OnLostDevice();
    // The application's input hook (the per-frame reset only) follows the listeners.
    if (withInputHook && m_inputHook) m_inputHook->OnLostDevice();
    ReleaseSurfaces();
    m_dropped = true;
}

// The counterpart of DropDeviceResources, to be called only after a successful device reset. It
// clears m_dropped and sets m_usable, which together let CheckDevice return true again.
void CGraphics::RestoreDeviceResources(bool withInputHook) {
    AcquireSurfaces();
    // Fonts are made again before the effects, and the shadow map after them; the sprite and object
    // types are restored after the default states.
    m_gfxTypes->OnResetFonts();
    m_effectHandler.OnResetDevice();
    // CreateShadowMap clears m_shadowMapAvailable when it fails, so after one failure here later
    // resets no longer try to make the map.
    if (m_shadowMapAvailable) CreateShadowMap();
    SetDefaultRenderStates();
    m_gfxTypes->OnResetDevice();
    for (CDeviceListener* listener : m_listeners) listener->OnResetDevice();
    if (withInputHook && m_inputHook) m_inputHook->OnResetDevice();
    m_wasReset = true;
    m_usable = true;
    m_dropped = false;
    // Set a second time because the types and listeners restored in between may have left other
    // states on the device.
    SetDefaultRenderStates();
}

// A reset puts a device's states back to the device's own defaults, so these have to be written
// again after each one.
void CGraphics::SetDefaultRenderStates() {
    CRenderDevice& device = *m_device;
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_ALPHATESTENABLE, 1);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_DITHERENABLE, 0);
    // Together with the comparison below, a pixel with alpha 7 is thrown away and one with alpha 8
    // is drawn, which keeps nearly transparent texels from being written.
    device.SetRenderState(RS_ALPHAREF, 8);
    device.SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device.SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    // One times the source plus zero times the target: blending is enabled but changes nothing
    // until a draw sets other factors.
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    SRenderMaterial material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    material.power = 1.0f;
    device.SetMaterial(material);
    device.SetRenderState(RS_FILLMODE, m_wireframe ? FILL_WIREFRAME : FILL_SOLID);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    // All four stages get the same arguments, while only stage 0 keeps a working operation; the
    // loop below turns stages 1 to 3 off. In stage 0 TA_CURRENT means the vertex colour, so the
    // default result is texture times vertex colour.
    for (uint32_t stage = 0; stage <= 3; ++stage) {
        device.SetTextureStageState(stage, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(stage, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(stage, TSS_ALPHAARG2, TA_CURRENT);
        device.SetTextureStageState(stage, TSS_COLORARG2, TA_CURRENT);
    }
    for (uint32_t stage = 1; stage <= 3; ++stage) {
        device.SetTextureStageState(stage, TSS_COLOROP, TOP_DISABLE);
        device.SetTextureStageState(stage, TSS_ALPHAOP, TOP_DISABLE);
    }
}

// Fills a straight line through zero whose slope is the factor, the same for the three channels.
// With 1.0 the scale is 65535 and entry 128 becomes 128 * 65535 / 255 = 32896. With 0.5 the scale
// is 32767 and the last entry stops there. With 1.9 the scale is 124516, so the entries from 135
// up are cut to 65535.
void CGraphics::MakeGammaRamp(float factor, SGammaRamp& ramp) {
    if (factor < 0.1f) factor = 0.1f;
    if (factor > 1.9f) factor = 1.9f;
    const int64_t scale = static_cast<int64_t>(factor * 65535.0f);
    for (int64_t i = 0; i < 256; ++i) {
        int64_t value = i * scale / 255;
        if (value < 0) value = 0;
        if (value > 65535) value = 65535;
        const uint16_t entry = static_cast<uint16_t>(value);
        ramp.red[i] = entry;
        ramp.green[i] = entry;
        ramp.blue[i] = entry;
    }
}

void CGraphics::SetGamma(float factor) {
    SGammaRamp ramp;
    MakeGammaRamp(factor, ramp);
    m_device->SetGammaRamp(SGR_CALIBRATE, ramp);
}

// The tint travels in the texture factor. With textureColor the texture's colour passes unchanged
// and only the tint's alpha counts; otherwise the tint is multiplied or added to the colour, in
// stage 1 for a textured draw and in stage 0 for an untextured one. ResetTintStages has to follow
// before draws that expect the default stages.
void CGraphics::SetTintStages(uint32_t color, bool modulate, bool textured, bool textureColor) {
    CRenderDevice& device = *m_device;
    device.SetRenderState(RS_TEXTUREFACTOR, color);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device.SetTextureStageState(2, TSS_COLOROP, TOP_DISABLE);
    if (textureColor) {
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        // Texture alpha times tint alpha: an opaque texel under a tint alpha of 128 ends at 128,
        // about half faded.
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        return;
    }
    if (textured) {
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        device.SetTextureStageState(1, TSS_COLORARG1, TA_CURRENT);
        device.SetTextureStageState(1, TSS_COLORARG2, TA_TFACTOR);
        // The additive branches return before the stage 0 operations at the end are written, so
        // they rely on the MODULATE that the defaults and ResetTintStages leave there. Adding
        // saturates: a red of 200 with a tint of 128 gives 255, where multiplying gives about 100.
        if (!modulate) {
            device.SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
            return;
        }
    } else {
        device.SetTextureStageState(0, TSS_COLORARG1, TA_CURRENT);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        if (!modulate) {
            device.SetTextureStageState(0, TSS_COLOROP, TOP_ADD);
            return;
        }
    }
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}

// Writes back the defaults of the stages that SetTintStages changes. Alpha blending is left on and
// stage 2 off, since both are so in the default states too. The white factor is neutral for a
// stage that multiplies by it.
void CGraphics::ResetTintStages() {
    CRenderDevice& device = *m_device;
    device.SetRenderState(RS_TEXTUREFACTOR, MakeArgb(255, 255, 255, 255));
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
}
