// The render system on OpenGL: one adapter (the driver behind SDL's windows), the display modes SDL
// lists, and devices in a context of the window layer's SDL window. What only a context can tell
// (renderer, video memory, compressed textures, samples) comes from a hidden probe window, once.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brennagardlib/platform/gldevicestate.h"
#include "brennagardlib/platform/glrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"

namespace platform {
namespace {

// Display modes added to the screen's own: a virtual screen (Xvfb) offers one size only, and the tests
// of the settings menu step through several. "BRENNAGARD_TEST_DISPLAY_MODES" holds sizes such as
// "1280x720,1600x900", each offered at 60 Hz; malformed entries are skipped.
const std::vector<SDisplayMode>& ExtraDisplayModes() {
    // The list is parsed on the first call and kept for the process, so a later change of the
    // variable is not seen. That also keeps the count from GetAdapterModeCount and the indices of
    // EnumAdapterModes in step.
    static const std::vector<SDisplayMode> modes = [] {
        std::vector<SDisplayMode> found;
        const char* text = std::getenv("BRENNAGARD_TEST_DISPLAY_MODES");
        if (!text) return found;
        std::string list(text);
        size_t start = 0;
        // "1280x720,1600x900" is 17 characters long: the first entry runs from 0 to 8, the second
        // from 9 to 17, then start becomes 18 and the loop ends. At most 16 modes are taken.
        while (start <= list.size() && found.size() < 16) {
            // Without a further comma find gives npos, which min turns into the end of the text,
            // so the last entry needs no comma after it.
            const size_t end = std::min(list.find(',', start), list.size());
            unsigned width = 0;
            unsigned height = 0;
            const std::string entry = list.substr(start, end - start);
            // Both numbers must be read and lie between 1 and 16384; "1280" or "0x720" adds
            // nothing and the loop goes on with the next entry.
            if (std::sscanf(entry.c_str(), "%ux%u", &width, &height) == 2 && width > 0 && width <= 16384 &&
                height > 0 && height <= 16384)
                found.push_back(SDisplayMode{width, height, 60, FMT_X8R8G8B8});
            start = end + 1;
        }
        return found;
    }();
    return modes;
}

// Answers questions about adapter 0 from two sources: display modes are asked of SDL at each call,
// while driver facts come from Probe, which the queries needing them call first and whose results
// stay in the mutable members. A query that needs no context opens no probe window. CreateDevice
// does not use the probe's results; it hands the native window and the completed parameters to
// CGlRenderDevice.
class CGlRenderSystem : public CRenderSystem {
public:
    ERenderBackend GetBackend() const override { return ERenderBackend::OpenGl; }
    uint32_t GetAdapterCount() const override { return 1; }

    RenderResult GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) const override {
        // Cleared before the adapter check, so a refused call leaves no old texts behind.
        identifier = SAdapterIdentifier();
        if (adapter != 0) return RENDERERR_INVALIDCALL;
        Probe();
        // The renderer name is empty when the probe got no context; "OpenGL" then stands in for
        // it. snprintf cuts a long name to the field and still ends it with a zero.
        std::snprintf(identifier.description, sizeof(identifier.description), "%s",
                      m_renderer.empty() ? "OpenGL" : m_renderer.c_str());
        std::snprintf(identifier.driver, sizeof(identifier.driver), "%s", m_vendor.c_str());
        const char* display = SDL_GetDisplayName(0);
        std::snprintf(identifier.deviceName, sizeof(identifier.deviceName), "%s",
                      display ? display : "display 0");
        std::snprintf(identifier.identifierText, sizeof(identifier.identifierText), "{%s}",
                      m_version.c_str());
        return RENDER_OK;
    }

    uint32_t GetAdapterVideoMemoryMb(uint32_t adapter) const override {
        if (adapter != 0) return 0;
        Probe();
        return m_videoMemoryMb;
    }

    // SDL's own modes come first and the extra ones after them; EnumAdapterModes numbers them in
    // the same order, so indices from 0 to this count less one are meant for it. An SDL error, a
    // negative count, adds nothing.
    uint32_t GetAdapterModeCount(uint32_t adapter, ERenderFormat format) const override {
        if (adapter != 0 || format != FMT_X8R8G8B8) return 0;
        const int count = SDL_GetNumDisplayModes(0);
        return (count > 0 ? static_cast<uint32_t>(count) : 0) +
               static_cast<uint32_t>(ExtraDisplayModes().size());
    }

    RenderResult EnumAdapterModes(uint32_t adapter, ERenderFormat format, uint32_t index,
                                  SDisplayMode& mode) const override {
        SDL_DisplayMode sdlMode = {};
        if (adapter != 0 || format != FMT_X8R8G8B8) return RENDERERR_INVALIDCALL;
        // With 3 modes from SDL and 2 extra ones, indices 0 to 2 go to SDL, 3 and 4 become extra
        // entries 0 and 1, and 5 is refused.
        const int own = std::max(SDL_GetNumDisplayModes(0), 0);
        if (index >= static_cast<uint32_t>(own)) {
            const size_t extra = index - static_cast<uint32_t>(own);
            if (extra >= ExtraDisplayModes().size()) return RENDERERR_INVALIDCALL;
            mode = ExtraDisplayModes()[extra];
            return RENDER_OK;
        }
        if (SDL_GetDisplayMode(0, static_cast<int>(index), &sdlMode) != 0) return RENDERERR_INVALIDCALL;
        // SDL gives a refresh rate of 0 when it does not know it, and that 0 is passed on. The
        // format is reported as FMT_X8R8G8B8 whatever SDL's pixel format is, matching the one
        // format the mode queries accept.
        mode = SDisplayMode{static_cast<uint32_t>(sdlMode.w), static_cast<uint32_t>(sdlMode.h),
                            static_cast<uint32_t>(std::max(sdlMode.refresh_rate, 0)), FMT_X8R8G8B8};
        return RENDER_OK;
    }

    // Reports the desktop's mode, which SDL keeps apart from the mode a full-screen window may
    // have switched the display to.
    RenderResult GetAdapterDisplayMode(uint32_t adapter, SDisplayMode& mode) const override {
        SDL_DisplayMode sdlMode = {};
        if (adapter != 0 || SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return RENDERERR_INVALIDCALL;
        mode = SDisplayMode{static_cast<uint32_t>(sdlMode.w), static_cast<uint32_t>(sdlMode.h),
                            static_cast<uint32_t>(std::max(sdlMode.refresh_rate, 0)), FMT_X8R8G8B8};
        return RENDER_OK;
    }

    RenderResult CheckDeviceMultiSampleType(uint32_t adapter, EDeviceType /*type*/, ERenderFormat /*format*/,
                                            bool /*windowed*/, uint32_t samples,
                                            uint32_t* qualityLevels) const override {
        // Set to 0 before the checks, so a caller that looks only at the quality levels reads
        // "none" after a refusal.
        if (qualityLevels) *qualityLevels = 0;
        if (adapter != 0) return RENDERERR_INVALIDCALL;
        Probe();
        // Counts of 0 and 1 mean no multisampling and are refused here, as is everything when the
        // probe failed and m_maxSamples is still 0.
        if (samples < 2 || samples > m_maxSamples) return RENDERERR_NOTAVAILABLE;
        if (qualityLevels) *qualityLevels = 1;
        return RENDER_OK;
    }

    RenderResult CheckDeviceFormat(uint32_t adapter, EDeviceType /*type*/, ERenderFormat /*adapterFormat*/,
                                   uint32_t /*usage*/, EResourceType /*resourceType*/,
                                   ERenderFormat checkFormat) const override {
        if (adapter != 0) return RENDERERR_INVALIDCALL;
        // Only compressed formats depend on an extension and so on the probe; the other formats
        // are answered without opening a window.
        if (IsCompressedFormat(checkFormat)) {
            Probe();
            return m_s3tc ? RENDER_OK : RENDERERR_NOTAVAILABLE;
        }
        if (checkFormat == FMT_D24S8 || checkFormat == FMT_D16 || checkFormat == FMT_D24X8) return RENDER_OK;
        return FindGlFormat(checkFormat) ? RENDER_OK : RENDERERR_NOTAVAILABLE;
    }

    RenderResult GetDeviceCaps(uint32_t adapter, EDeviceType /*type*/, SDeviceCaps& caps) const override {
        if (adapter != 0) return RENDERERR_INVALIDCALL;
        Probe();
        // The standard values are filled in first; the probed anisotropy must come after them or
        // it would be overwritten.
        FillStandardDeviceCaps(caps);
        caps.maxAnisotropy = m_maxAnisotropy;
        return RENDER_OK;
    }

    RenderResult CreateDevice(uint32_t adapter, EDeviceType /*type*/, void* window, uint32_t /*flags*/,
                              SPresentParameters& parameters, CRenderDevice** out) override {
        if (!out) return RENDERERR_INVALIDCALL;
        *out = nullptr;
        if (adapter != 0) return RENDERERR_INVALIDCALL;
        // An explicit window wins over the one in the parameters. The choice is written back to
        // the parameters below, as is a concrete format in place of FMT_UNKNOWN, so the caller
        // sees what was used. Both changes stay even when the device then cannot be created.
        WindowHandle handle = static_cast<WindowHandle>(window ? window : parameters.deviceWindow);
        void* native = handle ? GetNativeWindow(handle) : nullptr;
        if (!native) return RENDERERR_NOTAVAILABLE;
        parameters.deviceWindow = handle;
        if (parameters.backBufferFormat == FMT_UNKNOWN) parameters.backBufferFormat = FMT_X8R8G8B8;
        std::string error;
        CGlRenderDevice* device = CGlRenderDevice::Create(native, parameters, error);
        if (!device) {
            std::fprintf(stderr, "OpenGL device: %s\n", error.c_str());
            return RENDERERR_NOTAVAILABLE;
        }
        *out = device;
        return RENDER_OK;
    }

private:
    // Reads what only a context tells, once, from a hidden window of its own.
    void Probe() const {
        if (m_probed) return;
        // Set before the attempt: a failed probe is not repeated, and the members keep their
        // defaults of empty names, no compression, 0 samples, anisotropy 1 and 0 MB.
        m_probed = true;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        // Creating a context makes it current, so the caller's window and context are noted first
        // and put back at the end.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_GLContext context = SDL_GL_CreateContext(window);
        // Function pointers are loaded only once a context is current, and the queries below go
        // through them.
        if (context && gl::LoadFunctions(nullptr)) {
            auto text = [](GLenum name) {
                const char* value = reinterpret_cast<const char*>(gl::GetString(name));
                return std::string(value ? value : "");
            };
            m_renderer = text(GL_RENDERER);
            m_vendor = text(GL_VENDOR);
            m_version = text(GL_VERSION);
            m_s3tc = gl::HasExtension("GL_EXT_texture_compression_s3tc");
            GLint samples = 0;
            gl::GetIntegerv(GL_MAX_SAMPLES, &samples);
            // The driver's limit is held between 0 and 16: a driver that reports 32 yields 16.
            m_maxSamples = static_cast<uint32_t>(std::min(std::max(samples, 0), 16));
            // The anisotropy query is valid only where one of these extensions exists; elsewhere
            // m_maxAnisotropy stays 1.
            if (gl::HasExtension("GL_EXT_texture_filter_anisotropic") ||
                gl::HasExtension("GL_ARB_texture_filter_anisotropic")) {
                GLint anisotropy = 1;
                gl::GetIntegerv(0x84FF /* MAX_TEXTURE_MAX_ANISOTROPY */, &anisotropy);
                m_maxAnisotropy = static_cast<uint32_t>(std::max(anisotropy, 1));
            }
            // Video memory where the driver tells it (kilobytes); 0 where it does not.
            GLint kilobytes[4] = {};
            // The ATI query writes four integers, which is why the array has four, while the NVX
            // one writes a single value. Both put the figure used here first.
            if (gl::HasExtension("GL_NVX_gpu_memory_info"))
                gl::GetIntegerv(0x9047 /* GPU_MEMORY_INFO_DEDICATED_VIDMEM */, kilobytes);
            else if (gl::HasExtension("GL_ATI_meminfo"))
                gl::GetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY */, kilobytes);
            // From kilobytes to megabytes, rounded down: 8388608 becomes 8192. A negative answer
            // counts as 0, the value for "unknown".
            m_videoMemoryMb = static_cast<uint32_t>(std::max(kilobytes[0], 0) / 1024);
        }
        // The context goes before the window it was made for. Deleting it leaves none current, so
        // a device that already existed needs its own made current again.
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        if (previous) SDL_GL_MakeCurrent(previousWindow, previous);
    }

    // Results of Probe, mutable because the const queries fill them on first use. There is no lock
    // around them.
    mutable bool m_probed = false;
    mutable std::string m_renderer, m_vendor, m_version;
    mutable bool m_s3tc = false;
    mutable uint32_t m_maxSamples = 0;
    mutable uint32_t m_maxAnisotropy = 1;
    mutable uint32_t m_videoMemoryMb = 0;
};

}  // namespace

CRenderSystem* CreateGlRenderSystem() {
    // The windows and display queries need SDL's video part running, so it must be initialised
    // before this call; otherwise the caller gets null. The object returned belongs to the caller.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    return new CGlRenderSystem();
}

}  // namespace platform
