// CNullRenderSystem: the render system without a display. It offers one adapter (or as many as a test
// sets up) with a fixed list of display modes and multisampling levels, and makes null devices; tests
// change the adapters, modes and levels and make device creation fail on cue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/platform/renderdevice.h"

namespace platform {

class CNullRenderDevice;

class CNullRenderSystem : public CRenderSystem {
public:
    // One adapter "Null render adapter" with 256 MB, the modes 1024x768, 1280x720, 1280x1024, 1920x1080
    // at 60 Hz (FMT_X8R8G8B8), samples 2, 4 and 8 usable.
    CNullRenderSystem();
    ~CNullRenderSystem() override;

    // Controls for tests.
    struct SAdapter {
        std::string description;
        uint32_t videoMemoryMb = 0;
        std::vector<SDisplayMode> modes;
        uint32_t sampleMask = 0;  // bit n: n samples usable
    };
    void SetAdapters(const std::vector<SAdapter>& adapters) { m_adapters = adapters; }
    std::vector<SAdapter>& GetAdapters() { return m_adapters; }
    // The next count CreateDevice calls fail (RENDERERR_NOTAVAILABLE); software vertex processing only
    // fails when softwareToo is set.
    void FailCreateDevice(uint32_t count, bool softwareToo = true) {
        m_failCreate = count;
        m_failSoftware = softwareToo;
    }
    // The device made last (not held), null before the first.
    CNullRenderDevice* GetLastDevice() const { return m_lastDevice; }
    // Arguments of the last CreateDevice call.
    uint32_t GetLastCreateAdapter() const { return m_lastAdapter; }
    EDeviceType GetLastCreateType() const { return m_lastType; }
    uint32_t GetLastCreateFlags() const { return m_lastFlags; }
    uint32_t GetCreateDeviceCalls() const { return m_createCalls; }

    ERenderBackend GetBackend() const override { return ERenderBackend::Null; }
    uint32_t GetAdapterCount() const override;
    RenderResult GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) const override;
    uint32_t GetAdapterVideoMemoryMb(uint32_t adapter) const override;
    uint32_t GetAdapterModeCount(uint32_t adapter, ERenderFormat format) const override;
    RenderResult EnumAdapterModes(uint32_t adapter, ERenderFormat format, uint32_t index,
                                  SDisplayMode& mode) const override;
    RenderResult GetAdapterDisplayMode(uint32_t adapter, SDisplayMode& mode) const override;
    RenderResult CheckDeviceMultiSampleType(uint32_t adapter, EDeviceType type, ERenderFormat format,
                                            bool windowed, uint32_t samples,
                                            uint32_t* qualityLevels) const override;
    RenderResult CheckDeviceFormat(uint32_t adapter, EDeviceType type, ERenderFormat adapterFormat,
                                   uint32_t usage, EResourceType resourceType,
                                   ERenderFormat checkFormat) const override;
    RenderResult GetDeviceCaps(uint32_t adapter, EDeviceType type, SDeviceCaps& caps) const override;
    RenderResult CreateDevice(uint32_t adapter, EDeviceType type, void* window, uint32_t flags,
                              SPresentParameters& parameters, CRenderDevice** out) override;

private:
    std::vector<SAdapter> m_adapters;
    uint32_t m_failCreate = 0;
    bool m_failSoftware = true;
    CNullRenderDevice* m_lastDevice = nullptr;
    uint32_t m_lastAdapter = 0;
    EDeviceType m_lastType = DEVTYPE_HAL;
    uint32_t m_lastFlags = 0;
    uint32_t m_createCalls = 0;
};

// The capabilities the null and OpenGL devices report (shader model 3, 16 anisotropy, 8 stages).
void FillStandardDeviceCaps(SDeviceCaps& caps);

}  // namespace platform
