// CGraphics: creation of the device, frames, loss and reset, and the memory report.
#include "brennagardlib/graphics/graphics.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/primitivemesh.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"

namespace {

// Creates the render device for a window, runs its frames and takes it down again. The constructor
// calls Create, which turns the settings into m_presentParameters, has CreateDevice try them, and
// then sets up surfaces, texture handler, states and shadows and shows a black frame. A frame is
// BeginScene, drawing, EndScene and Present; when Present meets a lost device it clears m_usable,
// and later calls only count frames while it stays false. The destructor undoes this in order:
// instances, types, caches, surfaces, device, render system.
const char* const SOURCE = "graphics";

// The object GetInstance returns, null while there is none. It is not owned here: the constructor
// sets it, and a destructor clears it only if it still points to that object.
CGraphics* g_graphics = nullptr;

// The line comes from the caller, because __LINE__ used in here would give the same number for
// each message.
CLogStream Info(int32_t line) { return Log(SOURCE, line, LOGCAT_KERNEL_RELEASE); }

void Pause(int32_t milliseconds) {
    if (milliseconds > 0) platform::Sleep(milliseconds);
}

// The channel layout of the display formats: red, green, blue, alpha bits and bytes per pixel.
struct SChannelLayout {
    platform::ERenderFormat format;
    int32_t red, green, blue, alpha, bytes;
};
// The byte count includes unused bits: X8R8G8B8 has 24 colour bits in 4 bytes. A format that is
// not listed ends up with zeros in SetChannelLayout.
const SChannelLayout CHANNEL_LAYOUTS[] = {
    {platform::FMT_A8R8G8B8, 8, 8, 8, 8, 4}, {platform::FMT_X8R8G8B8, 8, 8, 8, 0, 4},
    {platform::FMT_R5G6B5, 5, 6, 5, 0, 2},   {platform::FMT_X1R5G5B5, 5, 5, 5, 0, 2},
    {platform::FMT_A1R5G5B5, 5, 5, 5, 1, 2}, {platform::FMT_A2R10G10B10, 10, 10, 10, 2, 4},
};

// The highest usable multisampling level up to the configured one (none below 2), told in the log.
void ChooseMultisampling(const CGraphicsSettings& settings, platform::SPresentParameters& parameters) {
    const int32_t samples = settings.GetMultisampling();
    if (samples < 2) {
        Info(__LINE__) << "Not using multisampling." << std::endl;
        return;
    }
    for (int32_t level = samples; level >= 2; --level) {
        // The entries start at level 2, hence the offset. A setting of 4 tries entries 2, 1 and 0,
        // which are levels 4, 3 and 2.
        if (!settings.GetMultisampleEntry(level - 2).usable) continue;
        Info(__LINE__) << "Using multisampling: " << level << std::endl;
        parameters.multiSampleType = static_cast<uint32_t>(level);
        break;
    }
    // Still 0 means that no level was usable. This relies on the field being 0 on entry, which is
    // why Create resets the parameters before the call.
    if (parameters.multiSampleType == 0) {
        Info(__LINE__) << "Multisampling disabled because your graphics card doesn't have enough memory."
                       << std::endl;
    }
}

// The log's account of the device about to be made: vertex processing, full screen with its refresh rate,
// resolution.
void LogDeviceChoice(const CGraphicsSettings& settings, const platform::SPresentParameters& parameters,
                     int32_t width, int32_t height) {
    // Tells what is about to be asked for; CreateDevice may still fall back to another adapter or
    // size afterwards.
    std::ostringstream line;
    line << "Creating device with: "
         << (settings.GetVertexProcessing() == CGraphicsSettings::HARDWARE_VERTEX_PROCESSING
                 ? "D3DCREATE_HARDWARE_VERTEXPROCESSING\n"
                 : "D3DCREATE_SOFTWARE_VERTEXPROCESSING\n");
    if (!parameters.windowed) {
        line << "\tFullscreen=yes\n\tRefreshRate=" << parameters.fullScreenRefreshRate << "\n";
    } else {
        line << "\tFullscreen=no\n";
    }
    line << "\tResolution=" << width << "x" << height << "\n";
    Info(__LINE__) << line.str() << std::endl;
}

}  // namespace

CGraphics* CGraphics::GetInstance() { return g_graphics; }

CGraphics::CGraphics(platform::SWindow* window, CGraphicsSettings& settings, platform::CRenderSystem* system)
    : m_window(window), m_settings(settings), m_system(system) {
    // Set before the calls below, so that GetInstance already returns this object while they run.
    g_graphics = this;
    CreateGfxTypes();
    Create();
    CreateObjectLists();
}

CGraphics::~CGraphics() {
    // The instances go before the types they were made from.
    DeleteObjectLists();
    ReleaseShadowMap();
    // The types release their textures and effects into the caches before those report and release.
    DestroyGfxTypes();
    // What is still loaded at the end shows which holders forgot to release their textures.
    Log(SOURCE, __LINE__, LOGCAT_APPLICATION_DEBUG) << "Textures still loaded when Graphics exists:\n";
    // Has to come before ReleaseAll, which would leave nothing to list.
    m_textureHandler.Report();
    m_textureHandler.ReleaseAll();
    // The effects go with the textures, before the device they were made on.
    m_effectHandler.ReleaseAll();
    // The device goes after everything made on it, and the system that created the device goes
    // last.
    ReleaseSurfaces();
    if (m_device) m_device->Release();
    m_device = nullptr;
    // Deletes a system handed to the constructor as well, so the caller gives up ownership of it.
    delete m_system;
    m_system = nullptr;
    if (g_graphics == this) g_graphics = nullptr;
}

void CGraphics::Create() {
    // Read before a device exists; CreateDevice uses the desktop size only for its second
    // full-screen attempt.
    const int32_t desktopWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    const int32_t desktopHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    if (!m_system) {
        m_system = platform::CreateRenderSystem(platform::ChooseRenderBackend());
        // A back end that cannot run here leaves the drawing to the null system.
        if (!m_system) m_system = platform::CreateRenderSystem(platform::ERenderBackend::Null);
    }
    Info(__LINE__) << "Direct3D Created" << std::endl;

    m_settings.EnumerateDisplayModes(*m_system);
    int32_t configuredWidth = 0;
    int32_t configuredHeight = 0;
    m_settings.GetResolution(configuredWidth, configuredHeight);
    m_fullScreen = m_settings.IsFullScreen();
    // A window without a client area, such as 0x0, takes the display mode path below instead.
    const platform::SPoint client = platform::GetClientSize(m_window);
    if (!m_fullScreen && client.x > 0 && client.y > 0) {
        // A window's back buffer is its client area, whatever sizes the screen offers in full screen:
        // the window was made to fit the desktop, and the settings keep the size the player asked for.
        m_width = client.x;
        m_height = client.y;
    } else {
        m_settings.ChooseDisplayMode(configuredWidth, configuredHeight, false, m_width, m_height);
        // The chosen mode can differ from the configured one, and the settings then follow what is
        // really used.
        if (m_width != configuredWidth || m_height != configuredHeight)
            m_settings.SetResolution(m_width, m_height);
    }

    // A reference to the member, so CreateDevice works on the same values and its changes are seen
    // here afterwards. The reset keeps nothing from an earlier call.
    platform::SPresentParameters& parameters = m_presentParameters;
    parameters = platform::SPresentParameters();
    parameters.deviceWindow = m_window;
    if (m_fullScreen) {
        parameters.windowed = false;
        parameters.backBufferWidth = static_cast<uint32_t>(m_width);
        parameters.backBufferHeight = static_cast<uint32_t>(m_height);
        m_settings.ChooseRefreshRate();
        parameters.fullScreenRefreshRate = static_cast<uint32_t>(m_settings.GetRefreshRate());
    } else {
        parameters.windowed = true;
    }
    parameters.backBufferFormat = platform::FMT_A8R8G8B8;
    parameters.backBufferCount = 1;
    // Direct3D 9 allows multisampling with the discard swap effect only, so this value goes
    // together with ChooseMultisampling below.
    parameters.swapEffect = platform::SWAPEFFECT_DISCARD;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = platform::FMT_D24S8;
    // Depth and stencil need not survive Present, so a frame must not build on the depth of the
    // one before.
    parameters.flags = platform::PRESENTFLAG_DISCARDDEPTHSTENCIL;
    parameters.presentationInterval = GetPresentationInterval();

    ChooseMultisampling(m_settings, parameters);

    m_adapter = m_settings.GetAdapter();
    LogDeviceChoice(m_settings, parameters, m_width, m_height);

    CreateDevice(desktopWidth, desktopHeight);
    // Everything below needs the device. On failure the object still exists with m_device null,
    // and calls that use the device directly, such as BeginScene, must not follow.
    if (!m_device) return;
    Info(__LINE__) << "Done creating device.\n" << std::endl;
    // CreateDevice may have replaced the rate in its fallback, so the setting takes the final
    // value; a rate of 0 leaves it alone.
    if (parameters.fullScreenRefreshRate != 0)
        m_settings.SetRefreshRate(static_cast<int32_t>(parameters.fullScreenRefreshRate));

    AcquireSurfaces();
    m_textureHandler.SetDevice(m_device);
    SetDefaultRenderStates();
    platform::SDisplayMode mode;
    // The layout follows the display, not the back buffer: on an X8R8G8B8 display alpha is 0 bits
    // although the back buffer is A8R8G8B8.
    if (!platform::RenderFailed(m_device->GetDisplayMode(mode))) SetChannelLayout(mode.format);

    if (m_settings.GetShadows()) CreateShadowMap();
    if (m_settings.GetShadows() && m_shadowMapAvailable) {
        Info(__LINE__) << "Hardware supports \"shadowmapping\", shadows enabled." << std::endl;
    } else {
        // Switches the setting off when no shadow map could be had, so that code reading it later
        // does not count on one.
        m_settings.SetShadows(false);
    }
    // The setting is scaled around 50: 50 gives 1.0 and 75 gives 1.5.
    SetGamma(m_settings.GetGamma() / 50.0f);

    static const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_device->SetTransform(platform::TS_WORLD, IDENTITY);
    m_device->SetTransform(platform::TS_VIEW, IDENTITY);
    m_device->SetTransform(platform::TS_PROJECTION, IDENTITY);
    platform::SRenderViewport viewport;
    viewport.width = static_cast<uint32_t>(m_width);
    viewport.height = static_cast<uint32_t>(m_height);
    m_device->SetViewport(viewport);

    // A black frame at once, so that the window shows no garbage while the game loads.
    m_device->BeginScene();
    Clear();
    m_device->EndScene();
    // Calls the device directly instead of CGraphics::Present, so this frame is not added to
    // m_frameCount.
    m_device->Present();
    m_scissor = platform::SRenderRect();
}

// Takes one of three ways: an adapter named after PerfHUD, the second adapter for the debug
// monitor, or the configured adapter. Only the last has a second attempt. Nothing is returned;
// Create looks at m_device to learn the outcome.
void CGraphics::CreateDevice(int32_t desktopWidth, int32_t desktopHeight) {
    const uint32_t flags = static_cast<uint32_t>(m_settings.GetVertexProcessing());
    const uint32_t adapterCount = m_system->GetAdapterCount();
    platform::RenderResult result = platform::RENDERERR_NOTAVAILABLE;
    for (uint32_t i = 0; i < adapterCount; ++i) {
        platform::SAdapterIdentifier identifier;
        m_system->GetAdapterIdentifier(i, identifier);
        // The first adapter with this name is used, and the function returns after it whether or
        // not the device was made. NVPerfHUD expects to be asked for as the reference device type.
        if (!std::strstr(identifier.description, "PerfHUD")) continue;
        Info(__LINE__) << "NVIDIA NVPerfHUD found... Using D3DDEVTYPE_REF." << std::endl;
        m_adapter = static_cast<int32_t>(i);
        result = m_system->CreateDevice(i, platform::DEVTYPE_REF, m_window,
                                        platform::CREATE_HARDWARE_VERTEXPROCESSING, m_presentParameters,
                                        &m_device);
        Info(__LINE__) << "hr: " << result << std::endl;
        return;
    }
    // The debug monitor moves the game to the second adapter; with a single adapter it stays on the first.
    if (m_settings.GetDebugMonitor() && adapterCount > 1) {
        m_adapter = 1;
        // Asks for hardware vertex processing whatever the settings say, and has no fallback.
        m_system->CreateDevice(1, platform::DEVTYPE_HAL, m_window, platform::CREATE_HARDWARE_VERTEXPROCESSING,
                               m_presentParameters, &m_device);
        return;
    }
    const uint32_t adapter = static_cast<uint32_t>(m_adapter);
    result = m_system->CreateDevice(adapter, platform::DEVTYPE_HAL, m_window, flags, m_presentParameters,
                                    &m_device);
    // A failure in a window ends here, because its size does not come from a display mode that
    // could be exchanged for another.
    if (!platform::RenderFailed(result) || !m_fullScreen) return;
    Info(__LINE__) << "Failed!  Trying desktop resolution: " << desktopWidth << "x" << desktopHeight
                   << "  and default refresh." << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Failed!  Trying desktop resolution and default refresh!" << std::endl;
    Pause(100);
    m_settings.ChooseDisplayMode(desktopWidth, desktopHeight, true, m_width, m_height);
    m_settings.SetResolution(m_width, m_height);
    // m_presentParameters still holds the refused mode, so size and rate are copied again from the
    // new choice.
    m_presentParameters.backBufferWidth = static_cast<uint32_t>(m_width);
    m_presentParameters.backBufferHeight = static_cast<uint32_t>(m_height);
    m_presentParameters.fullScreenRefreshRate = static_cast<uint32_t>(m_settings.GetRefreshRate());
    // Whatever the failed call left here must not pass for a device if the second attempt fails
    // too.
    m_device = nullptr;
    m_system->CreateDevice(adapter, platform::DEVTYPE_HAL, m_window, flags, m_presentParameters, &m_device);
    m_settings.SetResolution(m_width, m_height);
}

void CGraphics::SetChannelLayout(platform::ERenderFormat format) {
    // Cleared first, so an unknown format reports zeros and not the layout of the format before
    // it.
    m_redBits = m_greenBits = m_blueBits = m_alphaBits = m_bytesPerPixel = 0;
    for (const SChannelLayout& layout : CHANNEL_LAYOUTS) {
        if (layout.format != format) continue;
        m_redBits = layout.red;
        m_greenBits = layout.green;
        m_blueBits = layout.blue;
        m_alphaBits = layout.alpha;
        m_bytesPerPixel = layout.bytes;
    }
}

void CGraphics::GetChannelLayout(int32_t& red, int32_t& green, int32_t& blue, int32_t& alpha,
                                 int32_t& bytes) const {
    red = m_redBits;
    green = m_greenBits;
    blue = m_blueBits;
    alpha = m_alphaBits;
    bytes = m_bytesPerPixel;
}

uint32_t CGraphics::GetPresentationInterval() const {
    return m_settings.GetVsync() ? platform::PRESENT_INTERVAL_ONE : platform::PRESENT_INTERVAL_IMMEDIATE;
}

void CGraphics::GetResolution(int32_t& width, int32_t& height) const {
    width = m_width;
    height = m_height;
}

void CGraphics::BeginScene(bool clear) {
    // The draw counts cover one frame and start again here, so they must be read before the next
    // BeginScene.
    m_drawCounts[0] = 0;
    m_drawCounts[1] = 0;
    m_device->BeginScene();
    if (clear) Clear();
}

void CGraphics::Clear() {
    // A count of 0 with no rectangles clears the whole viewport: opaque black, the farthest depth
    // 1.0 and stencil 0.
    m_device->Clear(0, nullptr, platform::CLEAR_TARGET | platform::CLEAR_ZBUFFER | platform::CLEAR_STENCIL,
                    platform::MakeArgb(255, 0, 0, 0), 1.0f, 0);
}

void CGraphics::EndScene() { m_device->EndScene(); }

platform::RenderResult CGraphics::Present() {
    // Counted before the test, so the frame number goes on rising while the device is lost.
    ++m_frameCount;
    // Returns RENDER_OK without presenting, so the loss is reported once, by the call that met it;
    // later results do not show it.
    if (!m_usable) return platform::RENDER_OK;
    const platform::RenderResult result = m_device->Present();
    if (result == platform::RENDERERR_DEVICELOST) m_usable = false;
    return result;
}

CPrimitiveMesh CGraphics::CreatePrimitiveMesh(const SPrimitiveMeshRequest& request) const {
    return CPrimitiveMesh::Create(m_device, m_textureHandler, request);
}

SPrimitiveBuffer CGraphics::CreatePrimitiveBuffer(const SPrimitiveBufferRequest& request) const {
    return SPrimitiveBuffer::Create(m_device, request);
}

// Stores the bare pointer without owning it or looking for duplicates. A listener has to be
// removed before it is destroyed.
void CGraphics::AddDeviceListener(CDeviceListener* listener) { m_listeners.push_back(listener); }

void CGraphics::RemoveDeviceListener(CDeviceListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    // Takes out one entry, so a listener added twice must be removed twice; an unknown one is
    // ignored.
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void CGraphics::SetWireframe(bool wireframe) {
    // Remembers the choice apart from the device, whose render states return to their defaults on
    // a reset.
    m_wireframe = wireframe;
    m_device->SetRenderState(platform::RS_FILLMODE,
                             wireframe ? platform::FILL_WIREFRAME : platform::FILL_SOLID);
}

void CGraphics::ReleaseSurfaces() {
    if (m_backBuffer) m_backBuffer->Release();
    if (m_depthStencil) m_depthStencil->Release();
    // With the pointers null, a second call does nothing. Direct3D refuses a reset while
    // references to the back buffer are held, so this has to run before one.
    m_backBuffer = nullptr;
    m_depthStencil = nullptr;
}

void CGraphics::AcquireSurfaces() {
    // Each call hands out a new reference. ReleaseSurfaces must run before this is called again,
    // or the old references could no longer be released.
    m_device->GetBackBuffer(0, &m_backBuffer);
    m_device->GetDepthStencilSurface(&m_depthStencil);
}

std::string CGraphics::ReportVideoMemory() const {
    platform::SResourceStats stats;
    if (!m_device || !m_device->GetResourceStats(stats)) {
        return "\n\tNeed to select debug runtime to be able to see used memory.\n";
    }
    static const char* const LABELS[] = {"Surface        ", "Volume         ", "Texture        ",
                                         "VolumeTexture  ", "CubeTexture    ", "VertexBuffer   ",
                                         "IndexBuffer    "};
    std::ostringstream text;
    text << "\n\t[Video Memory usage]\n";
    uint64_t total = 0;
    // The resource types count from 1 and the labels from 0, hence type - 1; entry 0 of the
    // statistics is not reported.
    for (uint32_t type = 1; type <= 7; ++type) {
        const uint64_t kilobytes = stats.totalBytes[type] / 1024;
        // Adds the rounded figures, so the total matches the lines above it: two types of 1536
        // bytes show 1 KB each and a total of 2 KB, not 3.
        total += kilobytes;
        text << "\t" << LABELS[type - 1] << ": " << kilobytes << " KB\n";
    }
    text << "\t          Total: " << total << " KB\n";
    return text.str();
}
