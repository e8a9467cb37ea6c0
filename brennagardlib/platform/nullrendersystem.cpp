// The render system without a display: a configurable list of adapters and modes, null devices.
#include "brennagardlib/platform/nullrendersystem.h"

#include <cstdio>
#include <cstring>

#include "brennagardlib/platform/nullrenderdevice.h"

namespace platform {

// Describes made-up display adapters and creates null devices on them, with no graphics hardware
// asked. The constructor fills a list with one adapter, and the queries answer from that list
// after checking the adapter index, while the capabilities are the same for all adapters.
// CreateDevice records its arguments, can be made to fail a set number of times, and completes the
// caller's present parameters before it builds the device.
void FillStandardDeviceCaps(SDeviceCaps& caps) {
    // Starts from a fresh object, so fields not set below hold their defaults and nothing of the
    // caller's survives.
    caps = SDeviceCaps();
    caps.devCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
    caps.maxAnisotropy = 16;
    caps.maxTextureWidth = caps.maxTextureHeight = 16384;
    caps.maxVolumeExtent = 2048;
    caps.maxSimultaneousTextures = kTextureStageCount;
    caps.maxTextureBlendStages = kTextureStageCount;
    caps.maxVertexBlendMatrices = 4;
    caps.maxVertexBlendMatrixIndex = 0;
    caps.maxActiveLights = kMaxRenderLights;
    caps.vertexShaderVersion = 0xFFFE0300;
    caps.pixelShaderVersion = 0xFFFF0300;
}

CNullRenderSystem::CNullRenderSystem() {
    SAdapter adapter;
    adapter.description = "Null render adapter";
    adapter.videoMemoryMb = 256;
    const uint32_t sizes[4][2] = {{1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (const auto& size : sizes) adapter.modes.push_back(SDisplayMode{size[0], size[1], 60, FMT_X8R8G8B8});
    // Bit n stands for n samples, so this offers 2, 4 and 8. CheckDeviceMultiSampleType tests the
    // same bits.
    adapter.sampleMask = (1u << 2) | (1u << 4) | (1u << 8);
    m_adapters.push_back(adapter);
}

CNullRenderSystem::~CNullRenderSystem() = default;

uint32_t CNullRenderSystem::GetAdapterCount() const { return static_cast<uint32_t>(m_adapters.size()); }

RenderResult CNullRenderSystem::GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) const {
    // Cleared before the index is checked, so a failed call leaves an empty identifier rather than
    // the old one.
    identifier = SAdapterIdentifier();
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // The copy is cut to the size of the field and always ends in a zero.
    std::snprintf(identifier.description, sizeof(identifier.description), "%s",
                  m_adapters[adapter].description.c_str());
    std::snprintf(identifier.driver, sizeof(identifier.driver), "null");
    std::snprintf(identifier.deviceName, sizeof(identifier.deviceName), "null%u", adapter);
    // The adapter number is padded to twelve digits to fill the last group, so each adapter has
    // its own text. Adapter 3 ends in 000000000003.
    std::snprintf(identifier.identifierText, sizeof(identifier.identifierText),
                  "{00000000-0000-0000-0000-%012u}", adapter);
    identifier.driverVersionLow = 1;
    return RENDER_OK;
}

uint32_t CNullRenderSystem::GetAdapterVideoMemoryMb(uint32_t adapter) const {
    return adapter < m_adapters.size() ? m_adapters[adapter].videoMemoryMb : 0;
}

// The count is the range of indices that EnumAdapterModes accepts for the same format. An unknown
// adapter counts as having no modes.
uint32_t CNullRenderSystem::GetAdapterModeCount(uint32_t adapter, ERenderFormat format) const {
    if (adapter >= m_adapters.size()) return 0;
    uint32_t count = 0;
    for (const SDisplayMode& mode : m_adapters[adapter].modes)
        if (mode.format == format) ++count;
    return count;
}

RenderResult CNullRenderSystem::EnumAdapterModes(uint32_t adapter, ERenderFormat format, uint32_t index,
                                                 SDisplayMode& mode) const {
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // The index counts only modes of the asked format, because the test short-circuits and other
    // modes do not lower it. With the constructor's list, index 2 gives 1280x1024. An index past
    // the last match falls through to the error.
    for (const SDisplayMode& candidate : m_adapters[adapter].modes)
        if (candidate.format == format && index-- == 0) {
            mode = candidate;
            return RENDER_OK;
        }
    return RENDERERR_INVALIDCALL;
}

RenderResult CNullRenderSystem::GetAdapterDisplayMode(uint32_t adapter, SDisplayMode& mode) const {
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // The desktop is the largest mode.
    mode = SDisplayMode{1024, 768, 60, FMT_X8R8G8B8};
    // Size is judged by area, and a tie keeps the earlier mode. The constructor's list gives
    // 1920x1080. The starting 1024x768 stands when the list is empty or holds nothing larger.
    for (const SDisplayMode& candidate : m_adapters[adapter].modes)
        if (candidate.width * candidate.height > mode.width * mode.height) mode = candidate;
    return RENDER_OK;
}

RenderResult CNullRenderSystem::CheckDeviceMultiSampleType(uint32_t adapter, EDeviceType /*type*/,
                                                           ERenderFormat /*format*/, bool /*windowed*/,
                                                           uint32_t samples, uint32_t* qualityLevels) const {
    if (qualityLevels) *qualityLevels = 0;
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // The range test comes first and also keeps the shift within the width of the mask. Three
    // samples are in range but have no bit set, so they are not available.
    if (samples < 2 || samples > 16 || (m_adapters[adapter].sampleMask & (1u << samples)) == 0)
        return RENDERERR_NOTAVAILABLE;
    // One quality level is reported, and only on success. Every failure leaves 0.
    if (qualityLevels) *qualityLevels = 1;
    return RENDER_OK;
}

RenderResult CNullRenderSystem::CheckDeviceFormat(uint32_t adapter, EDeviceType /*type*/,
                                                  ERenderFormat /*adapterFormat*/, uint32_t /*usage*/,
                                                  EResourceType /*resourceType*/,
                                                  ERenderFormat checkFormat) const {
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // A format counts as supported when it has a known unit size. The device type, usage and
    // resource type make no difference.
    return GetFormatUnitBytes(checkFormat) != 0 ? RENDER_OK : RENDERERR_NOTAVAILABLE;
}

RenderResult CNullRenderSystem::GetDeviceCaps(uint32_t adapter, EDeviceType /*type*/,
                                              SDeviceCaps& caps) const {
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    FillStandardDeviceCaps(caps);
    return RENDER_OK;
}

RenderResult CNullRenderSystem::CreateDevice(uint32_t adapter, EDeviceType type, void* window, uint32_t flags,
                                             SPresentParameters& parameters, CRenderDevice** out) {
    // Recorded before any check, so refused calls are counted and remembered too.
    ++m_createCalls;
    m_lastAdapter = adapter;
    m_lastType = type;
    m_lastFlags = flags;
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (adapter >= m_adapters.size()) return RENDERERR_INVALIDCALL;
    // Each planned failure is used up by one refused call. Unless m_failSoftware is set, calls
    // asking for software vertex processing pass and use up none. With m_failCreate at 1, a
    // hardware attempt fails and a software retry succeeds.
    if (m_failCreate > 0 && (m_failSoftware || (flags & CREATE_SOFTWARE_VERTEXPROCESSING) == 0)) {
        --m_failCreate;
        return RENDERERR_NOTAVAILABLE;
    }
    // The parameters are the caller's own object, so the window, sizes and format filled in here
    // are visible after the call. A null window keeps the one already there.
    parameters.deviceWindow = window ? window : parameters.deviceWindow;
    // Only a windowed device has missing sizes filled in, each on its own. With the constructor's
    // list, 800x0 becomes 800x768.
    if (parameters.windowed && (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)) {
        // Without a window system the client area is the first mode's size.
        const SDisplayMode& first = m_adapters[adapter].modes.empty()
                                        ? SDisplayMode{1024, 768, 60, FMT_X8R8G8B8}
                                        : m_adapters[adapter].modes.front();
        if (parameters.backBufferWidth == 0) parameters.backBufferWidth = first.width;
        if (parameters.backBufferHeight == 0) parameters.backBufferHeight = first.height;
    }
    if (parameters.backBufferFormat == FMT_UNKNOWN) parameters.backBufferFormat = FMT_X8R8G8B8;
    m_lastDevice = new CNullRenderDevice(parameters);
    *out = m_lastDevice;
    return RENDER_OK;
}

}  // namespace platform
