// CGraphicsSettings: the "graphics" block of the settings file, the adapter probe and the mode choice.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/script/persistent.h"

struct SRecordTable;

namespace platform {
class CRenderSystem;
struct SWindow;
}  // namespace platform

// The graphics block of "settings.txt", held by value inside the system settings (which read and write
// the block through it). After the file is read, DetectAdapter probes the adapter once: multisampling
// levels, a test device, capabilities and shader versions. The device (CGraphics) asks it for the
// display modes, the resolution, the refresh rate and the multisampling level to use.
class CGraphicsSettings : public CPersistent {
public:
    // Vertex processing flags of device creation.
    static constexpr int32_t SOFTWARE_VERTEX_PROCESSING = 0x20;
    static constexpr int32_t HARDWARE_VERTEX_PROCESSING = 0x40;
    // Entries of the multisampling table: 2 to 16 samples.
    static constexpr int MULTISAMPLE_ENTRY_COUNT = 15;
    // The smallest resolution the game runs at. Heights under 768 are taken: the desktops of 1280 x 720
    // and 1366 x 768 (less the window's caption and the desktop's panels) are common, and a game that
    // raised them to 768 opened a window whose lower part was off the screen.
    static constexpr int32_t MIN_WIDTH = 1024;
    static constexpr int32_t MIN_HEIGHT = 600;
    // The size a full screen falls back to when the screen offers nothing like the one asked for.
    static constexpr int32_t FALLBACK_WIDTH = 1024;
    static constexpr int32_t FALLBACK_HEIGHT = 768;

    // A display size of the adapter with the refresh rates it offers, in enumeration order.
    struct SDisplayMode {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<int32_t> refreshRates;
    };
    // One multisampling level: its sample count, whether the adapter offers it and its best quality.
    struct SMultisampleEntry {
        int32_t samples = 0;
        bool usable = false;
        uint32_t quality = 0;
    };

    // The defaults: vsync on, full screen, refresh rate 60, gamma 50, shadow size 2048, the size of the
    // desktop raised to at least MIN_WIDTH x MIN_HEIGHT (logged when raised).
    CGraphicsSettings();
    ~CGraphicsSettings() override;
    CGraphicsSettings(const CGraphicsSettings&) = default;
    CGraphicsSettings& operator=(const CGraphicsSettings&) = default;

    // The fields of the block in their written order.
    static SRecordTable Table();
    // size, refreshRate, fullScreen, shadows, shadowSize, multi_sampling, anisotropic_filtering, gamma;
    // then adapter when not 0, "vsync=no" when off, "debugmonitor=yes" when on with adapter 0.
    void WriteFields(CWriter& writer) const override;
    // The keys of the block; keys of older versions are read and ignored; others are unexpected.
    void ReadField(CParser& parser, int keyId) override;
    // Probes the adapters of the render system once after the settings are read and logs what it finds
    // (category 3): the adapters, the multisampling levels (correcting multi_sampling), a test device
    // with hardware and then software vertex processing, the capabilities and shader versions. False
    // when no test device could be made: the caller must stop the program (the message is logged and
    // shown). A null render system makes the platform's default one.
    virtual bool DetectAdapter(platform::CRenderSystem* system = nullptr);

    // Fills the display modes from adapter 0's modes of at least MIN_WIDTH x MIN_HEIGHT at 50 Hz or more
    // (each logged "Usable res: "), one entry per size with its rates.
    void EnumerateDisplayModes(platform::CRenderSystem& system);
    // The display size to use for the requested one: the exact size, else the closest width at that
    // height, else the closest height at that width, else 1024 x 768 (logged). With a size from the
    // list the refresh rate is chosen among its rates: the one closest to refreshRate, or with
    // lowestRefresh the lowest below 1000 (60 when it has none).
    void ChooseDisplayMode(int32_t width, int32_t height, bool lowestRefresh, int32_t& outWidth,
                           int32_t& outHeight);
    // When refreshRate is 0: the lowest rate below 1000 of the first mode of the configured height
    // (60 when there is none).
    void ChooseRefreshRate();

    // multi_sampling when it is at least 2 and its level is usable; else 0.
    int32_t GetMultisampling() const;
    // The multisampling entry of an index (samples - 2), clamped to the table.
    const SMultisampleEntry& GetMultisampleEntry(int32_t index) const;
    SMultisampleEntry& GetMultisampleEntry(int32_t index);

    // The resolution.
    void GetResolution(int32_t& width, int32_t& height) const;
    void SetResolution(int32_t width, int32_t height);
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    int32_t GetRefreshRate() const { return m_refreshRate; }
    void SetRefreshRate(int32_t rate) { m_refreshRate = rate; }
    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma) { m_gamma = gamma; }
    bool GetVsync() const { return m_vsync; }
    bool GetDebugMonitor() const { return m_debugMonitor; }
    int32_t GetAdapter() const { return m_adapter; }
    bool GetShadows() const { return m_shadows; }
    void SetShadows(bool shadows) { m_shadows = shadows; }
    int32_t GetShadowSize() const { return m_shadowSize; }
    int32_t GetAnisotropicFiltering() const { return m_anisotropicFiltering; }
    int32_t GetMultiSamplingSetting() const { return m_multiSampling; }
    // The multisampling level of the next device (0 off); the settings menu's Apply sets it.
    void SetMultiSamplingSetting(int32_t level) { m_multiSampling = level; }
    const std::vector<SDisplayMode>& GetDisplayModes() const { return m_displayModes; }
    // Replaces the display modes (as EnumerateDisplayModes would find them).
    void SetDisplayModes(const std::vector<SDisplayMode>& modes) { m_displayModes = modes; }
    // SOFTWARE_ or HARDWARE_VERTEX_PROCESSING after the probe; 0 before.
    int32_t GetVertexProcessing() const { return m_vertexProcessing; }
    // The adapter's video memory in MB (0 before the probe).
    int32_t GetVideoMemory() const { return m_videoMemory; }
    int32_t GetMaxAnisotropy() const { return m_maxAnisotropy; }
    bool HasHardwareTransform() const { return m_hardwareTransform; }
    // Shader versions: major in the high byte, minor in the low byte (0x200 is 2.0; 0 before the probe).
    int32_t GetVertexShaderVersion() const { return m_vertexShaderVersion; }
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }
    bool IsInstancingSupported() const { return m_instancing; }

private:
    // Reads "size": each side raised to the minimum with its message, cut to a size screens have.
    void ReadSize(CParser& parser);
    // Raises the size to MIN_WIDTH x MIN_HEIGHT, logging each side that was too small.
    void RaiseToMinimum();
    // Step of the probe: the multisampling levels of the tested adapter.
    void ProbeMultisampling(platform::CRenderSystem& system, int32_t adapter);
    // Step of the probe: the test device; false when none could be made (logged and shown).
    bool ProbeTestDevice(platform::CRenderSystem& system, int32_t adapter, platform::SWindow* window);
    // Step of the probe: the capabilities and identity of the adapter, logged.
    void ProbeCapabilities(platform::CRenderSystem& system, int32_t adapter);

    int32_t m_videoMemory = 0;
    std::vector<SDisplayMode> m_displayModes;
    int32_t m_vertexProcessing = 0;
    bool m_hardwareTransform = false;
    int32_t m_maxAnisotropy = 0;
    int32_t m_vertexShaderVersion = 0;
    int32_t m_pixelShaderVersion = 0;
    bool m_instancing = false;
    bool m_vsync = true;
    bool m_debugMonitor = false;
    int32_t m_adapter = 0;
    int32_t m_width = MIN_WIDTH;
    int32_t m_height = MIN_HEIGHT;
    int32_t m_refreshRate = 60;
    bool m_fullScreen = true;
    int32_t m_anisotropicFiltering = 0;
    int32_t m_multiSampling = 0;
    bool m_shadows = false;
    float m_gamma = 50.0f;
    int32_t m_shadowSize = 2048;
    SMultisampleEntry m_multisampleTable[MULTISAMPLE_ENTRY_COUNT];
};
