// CGraphicsSettings: the probe of the graphics adapter after the settings are read, and the display
// modes it offers.
#include <memory>
#include <ostream>
#include <sstream>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"

namespace {

// Checks what a graphics adapter can do and fits the settings to it. DetectAdapter drives the
// probe: it settles the adapter index, stores the video memory, has the multisample types tested,
// then tries to create a throwaway device in a hidden window. The capabilities are read only if
// that device could be created. The steps pass results on through the settings object's own
// members, lowering configured values the adapter cannot meet. EnumerateDisplayModes stands apart
// from this chain and rebuilds the list of resolutions with their refresh rates.
const char* const SOURCE = "graphicssettings";

// What is assumed when the driver does not tell the adapter's video memory: enough for every setting.
constexpr int32_t ASSUMED_VIDEO_MEMORY_MB = 1342;

// Display modes below these are no use to the game.
constexpr uint32_t MIN_MODE_REFRESH = 50;

// The line is a parameter because __LINE__ must expand at the call; written in here, it would give
// this line for every message.
CLogStream Info(int32_t line) { return Log(SOURCE, line, LOGCAT_KERNEL_RELEASE); }

// A shader version of the capabilities as major in the high byte and minor in the low byte.
int32_t ShaderVersion(uint32_t capability) { return static_cast<int32_t>(capability & 0xFFFFu); }

// Expects the masked form from ShaderVersion: 0x0201 prints as 2.1, and 0 counts as no shader
// support.
void LogShaderVersion(const char* name, int32_t version) {
    if (version == 0) {
        Info(__LINE__) << name << " not supported!" << std::endl;
        return;
    }
    Info(__LINE__) << name << " version: " << (version >> 8) << "." << (version & 0xFF) << std::endl;
}

// Releases a device at the end of the probe.
struct SDeviceRelease {
    // Runs when the unique_ptr in ProbeTestDevice leaves scope, so at the end of each attempt and
    // also on the successful return. The device is given back through Release, not delete.
    void operator()(platform::CRenderDevice* device) const {
        if (device) device->Release();
    }
};

}  // namespace

// Returns whether a test device could be created. A system passed in stays the caller's; for null,
// one is made here and destroyed on return. On false the adapter index, video memory and
// multisampling have already been updated, while the values set by ProbeCapabilities keep their
// earlier state.
bool CGraphicsSettings::DetectAdapter(platform::CRenderSystem* system) {
    std::unique_ptr<platform::CRenderSystem> own;
    if (!system) {
        own.reset(platform::CreateRenderSystem(platform::ChooseRenderBackend()));
        // A back end that cannot run here leaves the probe to the null system.
        if (!own) own.reset(platform::CreateRenderSystem(platform::ERenderBackend::Null));
        system = own.get();
    }

    // The device of the test lives in a small window of its own, hidden from the player.
    platform::WindowHandle window =
        platform::CreateWindow("Wyl3DetectWindow", "Wyl3DetectWindow", platform::WS_OVERLAPPEDWINDOW, 0, 0,
                               128, 128, &platform::DefWindowProc);
    platform::ShowCursor(false);

    Info(__LINE__) << "Graphic Adapters: " << std::endl;
    const uint32_t adapterCount = system->GetAdapterCount();
    for (uint32_t i = 0; i < adapterCount; ++i) {
        platform::SAdapterIdentifier identifier;
        system->GetAdapterIdentifier(i, identifier);
        Info(__LINE__) << "\t" << i << ": " << identifier.description << std::endl;
    }
    // This must come before the index is used below. With two adapters 0 and 1 pass, while 2 or -1
    // becomes 0.
    if (m_adapter < 0 || static_cast<uint32_t>(m_adapter) >= adapterCount) {
        Info(__LINE__) << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0."
                       << std::endl;
        m_adapter = 0;
    }
    // The debug monitor runs on the second adapter; with a single adapter the configured one is kept.
    const int32_t tested = m_debugMonitor && adapterCount > 1 ? 1 : m_adapter;

    // An answer of 0 is taken as unknown, not as an adapter without memory.
    const uint32_t videoMemory = system->GetAdapterVideoMemoryMb(static_cast<uint32_t>(tested));
    m_videoMemory = videoMemory > 0 ? static_cast<int32_t>(videoMemory) : ASSUMED_VIDEO_MEMORY_MB;

    ProbeMultisampling(*system, tested);
    const bool created = ProbeTestDevice(*system, tested, window);
    if (created) ProbeCapabilities(*system, tested);
    // The test device was created on this window and has been released inside ProbeTestDevice by
    // now, so the window goes last, on success and failure alike.
    if (window) platform::DestroyWindow(window);
    return created;
}

// Tests each sample count from 2 to 16, rewriting its table entry, and then fits m_multiSampling
// to the outcome. If only 2 and 4 work, a setting of 8 is changed to 2 in the loop, while 20 is
// never met there and is cut to 4 at the end.
void CGraphicsSettings::ProbeMultisampling(platform::CRenderSystem& system, int32_t adapter) {
    Info(__LINE__) << "Checking for multi-sampling support:" << std::endl;
    int32_t highest = 0;
    for (int32_t samples = 2; samples <= 16; ++samples) {
        uint32_t qualityLevels = 0;
        const platform::RenderResult result = system.CheckDeviceMultiSampleType(
            static_cast<uint32_t>(adapter), platform::DEVTYPE_HAL, platform::FMT_X8R8G8B8, !m_fullScreen,
            static_cast<uint32_t>(samples), &qualityLevels);
        // The table starts at two samples, so counts 2..16 map to indices 0..14. The entry is
        // reset first so that a repeated probe leaves no result of an earlier one.
        SMultisampleEntry& entry = GetMultisampleEntry(samples - 2);
        entry.usable = false;
        entry.quality = 0;
        if (!platform::RenderFailed(result)) {
            entry.usable = true;
            // The driver reports how many quality levels exist and the highest valid one is one
            // less: 4 levels give quality 3. The test for 0 keeps the unsigned subtraction from
            // wrapping.
            entry.quality = qualityLevels > 0 ? qualityLevels - 1 : 0;
            Info(__LINE__) << "\t" << samples << " samples supported." << std::endl;
            // Counts are tried in ascending order, so the last success is the highest.
            highest = samples;
        } else if (samples == m_multiSampling) {
            Info(__LINE__) << "\t" << samples
                           << " samples NOT supported, yet set as option. Changing to 2 samples."
                           << std::endl;
            m_multiSampling = 2;
        }
    }
    // With no count supported, highest is still 0 and this turns multisampling off, even after the
    // loop has put the setting to 2.
    if (m_multiSampling > highest) m_multiSampling = highest;
}

// Tries hardware vertex processing first and software second, and keeps the flags of the first
// that works in m_vertexProcessing. If both fail, that member is unchanged and the player gets a
// message box.
bool CGraphicsSettings::ProbeTestDevice(platform::CRenderSystem& system, int32_t adapter,
                                        platform::WindowHandle window) {
    platform::SPresentParameters parameters;
    parameters.swapEffect = platform::SWAPEFFECT_DISCARD;
    // The test runs windowed whatever m_fullScreen says, so it does not switch the display mode.
    parameters.windowed = true;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = platform::FMT_D16;
    parameters.presentationInterval = platform::PRESENT_INTERVAL_IMMEDIATE;
    parameters.deviceWindow = window;

    Info(__LINE__) << "Using Adapter [" << adapter << "]:" << std::endl;
    const struct {
        int32_t flags;
        const char* name;
    } attempts[] = {{HARDWARE_VERTEX_PROCESSING, "D3DCREATE_HARDWARE_VERTEXPROCESSING"},
                    {SOFTWARE_VERTEX_PROCESSING, "D3DCREATE_SOFTWARE_VERTEXPROCESSING"}};
    for (const auto& attempt : attempts) {
        // Each attempt gets a fresh copy, so nothing the first call may write into its parameters
        // carries over to the second.
        platform::SPresentParameters tried = parameters;
        platform::CRenderDevice* made = nullptr;
        const platform::RenderResult result =
            system.CreateDevice(static_cast<uint32_t>(adapter), platform::DEVTYPE_HAL, window,
                                static_cast<uint32_t>(attempt.flags), tried, &made);
        // Ownership is taken before the result is looked at, so a device is released on every path
        // out of this pass.
        std::unique_ptr<platform::CRenderDevice, SDeviceRelease> device(made);
        if (!platform::RenderFailed(result) && device) {
            Info(__LINE__) << "Succeeded to create a device [" << attempt.name << "]." << std::endl;
            m_vertexProcessing = attempt.flags;
            return true;
        }
        if (attempt.flags == HARDWARE_VERTEX_PROCESSING) {
            Info(__LINE__) << "Failed to create a device [" << attempt.name << "]... trying software."
                           << std::endl;
        }
    }
    Info(__LINE__) << "Failed to create a device." << std::endl;
    // The hint about adapter=1 only makes sense when a second adapter, index 1, exists.
    if (system.GetAdapterCount() < 2) {
        platform::MessageBox(nullptr, "Failed to create a graphics device.\nExiting.", "Error",
                             platform::MB_OK);
    } else {
        Info(__LINE__)
            << "This might be because you have more than one screen/graphics card.\nYou could try to "
               "write adapter=1 in the settings.txt file."
            << std::endl;
        platform::MessageBox(
            nullptr,
            "Failed to create a graphics device.\nThis might be because you have more than one "
            "screen/graphics card.\nYou could try to write adapter=1 in the settings.txt file.",
            "Error", platform::MB_OK);
    }
    return false;
}

// Runs only after a test device was created. It logs the adapter's data and stores shader
// versions, instancing, hardware transform and the anisotropy limit.
void CGraphicsSettings::ProbeCapabilities(platform::CRenderSystem& system, int32_t adapter) {
    platform::SDeviceCaps caps;
    system.GetDeviceCaps(static_cast<uint32_t>(adapter), platform::DEVTYPE_HAL, caps);
    platform::SAdapterIdentifier identifier;
    system.GetAdapterIdentifier(0, identifier);
    Info(__LINE__) << "Graphics device: " << identifier.description << std::endl;
    Info(__LINE__) << "Graphics driver: " << identifier.driver << std::endl;
    // Only the low 16 bits are printed here: 0x000E0B5C shows as 2908. The dump below has both
    // parts whole.
    Info(__LINE__) << " Driver version: " << (identifier.driverVersionLow & 0xFFFFu) << std::endl;
    Info(__LINE__) << "\n\n\nDumping all gfx info:\n"
                   << "DeviceIdentifier:\t" << identifier.identifierText << "\n"
                   << "VendorId:\t" << identifier.vendorId << "\n"
                   << "DeviceId:\t" << identifier.deviceId << "\n"
                   << "SubSysId:\t" << identifier.subSysId << "\n"
                   << "Revision:\t" << identifier.revision << "\n"
                   << "DriverVersion.HighPart:\t" << identifier.driverVersionHigh << "\n"
                   << "DriverVersion.LowPart:\t" << identifier.driverVersionLow << "\n\n\n";

    // Both versions are masked to 16 bits: 0xFFFE0300 becomes 0x300. Unmasked, it would be
    // negative as a signed number and fail the comparison with 0x300. The vertex version must be
    // stored before m_instancing is worked out from it.
    m_vertexShaderVersion = ShaderVersion(caps.vertexShaderVersion);
    m_pixelShaderVersion = ShaderVersion(caps.pixelShaderVersion);
    // Shader model 3 draws instances itself; older adapters may offer them as a format of their own.
    m_instancing = m_vertexShaderVersion >= 0x300 ||
                   !platform::RenderFailed(system.CheckDeviceFormat(
                       0, platform::DEVTYPE_HAL, platform::FMT_X8R8G8B8, 0, platform::RTYPE_SURFACE,
                       static_cast<platform::ERenderFormat>(platform::MakeFourCc('I', 'N', 'S', 'T'))));
    if (m_instancing) Info(__LINE__) << "Instancing supported.\n" << std::endl;

    m_hardwareTransform = (caps.devCaps & platform::DEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    m_maxAnisotropy = static_cast<int32_t>(caps.maxAnisotropy);
    // Clamps the setting to 0..m_maxAnisotropy: with a limit of 16, 32 becomes 16 and -1 becomes
    // 0. A limit of 0 turns the filtering off.
    if (m_anisotropicFiltering < 0) m_anisotropicFiltering = 0;
    if (m_anisotropicFiltering > m_maxAnisotropy) m_anisotropicFiltering = m_maxAnisotropy;

    Info(__LINE__) << "Video memory amount: " << m_videoMemory << "MB" << std::endl;
    if (m_hardwareTransform) {
        Info(__LINE__) << "Support for T&L found." << std::endl;
    } else {
        Info(__LINE__) << "No support for T&L!  This will have a huge impact on performance..." << std::endl;
    }
    Info(__LINE__) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << std::endl;
    Info(__LINE__) << "MaxVertexBlendMatrices: " << caps.maxVertexBlendMatrices << std::endl;
    Info(__LINE__) << "MaxVertexBlendMatrixIndex: " << caps.maxVertexBlendMatrixIndex << std::endl;
    Info(__LINE__) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << std::endl;
    Info(__LINE__) << "MaxTextureBlendStages: " << caps.maxTextureBlendStages << std::endl;
    Info(__LINE__) << "Support for Anisotropic filtering " << (m_maxAnisotropy == 0 ? " not " : "")
                   << "found." << std::endl;
    if (m_maxAnisotropy > 0) {
        Info(__LINE__) << "\tMax Anisotropic filtering: " << m_maxAnisotropy << std::endl;
        Info(__LINE__) << "\tAnisotropic filtering set to: " << m_anisotropicFiltering << std::endl;
    }
    LogShaderVersion("Vertex Shader", m_vertexShaderVersion);
    LogShaderVersion("Pixel Shader", m_pixelShaderVersion);
}

// Rebuilds the list from the first adapter's modes, with one entry per resolution. 1280x720 at 60
// and again at 75 gives a single entry with the rates 60 and 75.
void CGraphicsSettings::EnumerateDisplayModes(platform::CRenderSystem& system) {
    m_displayModes.clear();
    const uint32_t count = system.GetAdapterModeCount(0, platform::FMT_X8R8G8B8);
    for (uint32_t i = 0; i < count; ++i) {
        platform::SDisplayMode mode;
        // A mode that cannot be read is skipped without ending the enumeration.
        if (platform::RenderFailed(system.EnumAdapterModes(0, platform::FMT_X8R8G8B8, i, mode))) continue;
        // The limits themselves are allowed: a mode at exactly 50 Hz and the minimum size is kept.
        if (mode.refreshRate < MIN_MODE_REFRESH || mode.width < static_cast<uint32_t>(MIN_WIDTH) ||
            mode.height < static_cast<uint32_t>(MIN_HEIGHT))
            continue;
        Info(__LINE__) << "Usable res: " << mode.width << " " << mode.height << " " << mode.refreshRate
                       << std::endl;
        const int32_t width = static_cast<int32_t>(mode.width);
        const int32_t height = static_cast<int32_t>(mode.height);
        const int32_t rate = static_cast<int32_t>(mode.refreshRate);
        // Looked up anew for each mode, so the pointer is never used after a push_back that could
        // move the entries.
        SDisplayMode* entry = nullptr;
        for (SDisplayMode& known : m_displayModes) {
            if (known.width == width && known.height == height) entry = &known;
        }
        if (entry) {
            // Rates stay in the order the driver lists them, unsorted, and a repeated one is added
            // again.
            entry->refreshRates.push_back(rate);
        } else {
            m_displayModes.push_back(SDisplayMode{width, height, {rate}});
        }
    }
}
