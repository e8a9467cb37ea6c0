// CGraphics: the one render device of the program, its frames, its loss and reset, and its state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/rendertypes.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/persistent.h"

class CDeviceListener;
class CGfxTypeFactory;
class CGfxTypeTables;
class CGraphicsSettings;
class CPrimitiveMesh;
struct SPrimitiveBuffer;
struct SPrimitiveBufferRequest;
struct SPrimitiveMeshRequest;

namespace platform {
class CRenderDevice;
class CRenderSurface;
class CRenderSystem;
struct SWindow;
}  // namespace platform

// The device wrapper: made once by the application from the main window and the graphics settings, it
// creates the device (logging each step), runs the frames (begin, clear, end, present), notices the loss
// of the device, drops and restores every device resource around a reset, and reports video memory.
// It owns the texture cache and the effect cache: textures are managed and outlive a reset, effects are
// told of the loss and the reset. Its constructor stores the one global pointer (GetInstance); the
// destructor clears it. As the reader of the ".gfx" files it holds the tables of graphical types and is
// the factory that makes them by keyword.
class CGraphics : public CPersistent, public CParseHandler {
public:
    // Creates the device for the window from the settings (kept, not owned; the chosen resolution and
    // refresh rate are stored into them). The render system is owned; null makes the one that suits the
    // window layer. When no device could be made, HasDevice answers false and the caller must stop.
    CGraphics(platform::SWindow* window, CGraphicsSettings& settings,
              platform::CRenderSystem* system = nullptr);
    virtual ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // The one graphics object; null when none exists.
    static CGraphics* GetInstance();

    // True when creation made a device.
    bool HasDevice() const { return m_device != nullptr; }
    platform::CRenderDevice* GetDevice() const { return m_device; }
    platform::CRenderSystem* GetRenderSystem() const { return m_system; }
    CGraphicsSettings& GetSettings() const { return m_settings; }
    void GetResolution(int32_t& width, int32_t& height) const;
    // The number of Present calls so far.
    int32_t GetFrameCount() const { return m_frameCount; }
    // The adapter the device runs on.
    int32_t GetAdapter() const { return m_adapter; }
    // The channel layout of the display mode: bits of red, green, blue and alpha, bytes per pixel.
    void GetChannelLayout(int32_t& red, int32_t& green, int32_t& blue, int32_t& alpha, int32_t& bytes) const;
    float GetFramesPerSecond() const { return m_framesPerSecond; }

    // The texture cache, whose textures are made on this device.
    CTextureHandler& GetTextureHandler() { return m_textureHandler; }
    const CTextureHandler& GetTextureHandler() const { return m_textureHandler; }
    // The effect cache; effects are loaded with GetDevice.
    CEffectHandler& GetEffectHandler() { return m_effectHandler; }
    const CEffectHandler& GetEffectHandler() const { return m_effectHandler; }
    // A managed vertex buffer filled from the request; its texture slots are those of the names in the
    // texture cache (the caller has loaded them). A failed creation is logged and gives no buffer.
    CPrimitiveMesh CreatePrimitiveMesh(const SPrimitiveMeshRequest& request) const;
    // A managed vertex buffer filled from the request; no buffer (logged) when it cannot be made.
    SPrimitiveBuffer CreatePrimitiveBuffer(const SPrimitiveBufferRequest& request) const;

    // Zeroes the frame's draw counters and begins the scene; clears as Clear when asked.
    void BeginScene(bool clear);
    // Clears target, depth and stencil to opaque black, depth 1, stencil 0.
    void Clear();
    void EndScene();
    // Counts the frame; while the device is usable presents it (a lost device makes it unusable);
    // while unusable answers 0 without presenting.
    platform::RenderResult Present();
    bool IsDeviceUsable() const { return m_usable; }
    // The per-frame loss handling: true when the frame may draw. The first frame of a loss waits the
    // loss pause; a device that may be reset is reset with the drop and restore sequences.
    bool CheckDevice();
    // Resets the device with a new resolution (null keeps the back-buffer size), refresh rate and
    // full-screen flag. A failure is logged and leaves the device unusable so that CheckDevice retries.
    void Reset(const int32_t* resolution, int32_t refreshRate, bool fullScreen);
    // Device listeners, told in registration order; no duplicate check.
    void AddDeviceListener(CDeviceListener* listener);
    // Erases the first occurrence, if any, keeping the order of the rest.
    void RemoveDeviceListener(CDeviceListener* listener);
    bool WasReset() const { return m_wasReset; }
    void SetWasReset(bool wasReset) { m_wasReset = wasReset; }

    // The default device state: blending, alpha test, no culling or lighting, the white material and
    // the texture stages.
    void SetDefaultRenderStates();
    void SetWireframe(bool wireframe);
    bool IsWireframe() const { return m_wireframe; }
    // The gamma ramp for a factor (clamped to 0.1..1.9; 1 is linear).
    void SetGamma(float factor);
    // The ramp SetGamma makes for a factor.
    static void MakeGammaRamp(float factor, platform::SGammaRamp& ramp);
    // Tints what is drawn with the colour (ARGB) through the texture factor: added, or modulated with
    // the modulate flag; textured draws take the texture's colour and alpha into account; with the
    // texture-colour flag the texture's colour is kept and only its alpha is tinted.
    void SetTintStages(uint32_t color, bool modulate, bool textured, bool textureColor);
    // Undoes SetTintStages.
    void ResetTintStages();
    // The bytes in use per resource kind, in KB, as a text block.
    std::string ReportVideoMemory() const;
    // Release, or fetch again, the back-buffer and depth-stencil surfaces held between resets.
    void ReleaseSurfaces();
    void AcquireSurfaces();

    // The pause of the first frame of a loss, in milliseconds (1000; tests shorten it).
    void SetLossPause(int32_t milliseconds) { m_lossPause = milliseconds; }

    // ---- The graphical types of the ".gfx" files (graphicstypes.cpp) ----

    // The top level of a ".gfx" file: fonts, spriteTypes, objectTypes, lightTypes and bitmapfonts, each
    // a block read into its table; any other key is "Unexpected" and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // The block readers' factory: CreateGfxType.
    CPersistent* CreateChild(CParser& parser, int keyId) override;
    // A new type (owned by the caller) for the keyword with its kind set to the keyword id; for a keyword
    // without a registered class the key is reported as "Unexpected", its value skipped, and null returned.
    virtual CPersistent* CreateGfxType(CParser& parser, int keyId);
    // Reads one ".gfx" file into the tables, its errors logged with file and line; false when it cannot
    // be read.
    bool ReadGfxFile(const std::string& path);
    CGfxTypeTables& GetGfxTypes() { return *m_gfxTypes; }
    const CGfxTypeTables& GetGfxTypes() const { return *m_gfxTypes; }
    // The keywords the factory makes; the game registers its own classes here.
    CGfxTypeFactory& GetGfxTypeFactory() { return *m_gfxTypeFactory; }
    // The phase operations over the sprite and object types (see CGfxTypeTables).
    void LoadAllTypes();
    void LoadTypesOfPhase(int32_t phase);
    void UnloadTypesOfPhase(int32_t phase);

protected:
    // Drops every device resource before a reset; the input hook only for the per-frame reset.
    void DropDeviceResources(bool withInputHook);
    // Makes them again after a successful reset.
    void RestoreDeviceResources(bool withInputHook);
    // Makes the empty type tables and the factory with the engine's keywords; deletes them (before the
    // texture and effect caches release everything).
    void CreateGfxTypes();
    void DestroyGfxTypes();

private:
    // Creation, in its fixed order.
    void Create();
    // Makes the device by the first rule that applies; null when it cannot be made.
    void CreateDevice(int32_t desktopWidth, int32_t desktopHeight);
    // Sets the channel layout from a display format.
    void SetChannelLayout(platform::ERenderFormat format);
    // The presentation interval of the settings' vsync.
    uint32_t GetPresentationInterval() const;

    platform::SWindow* m_window = nullptr;
    CGraphicsSettings& m_settings;
    platform::CRenderSystem* m_system = nullptr;
    platform::CRenderDevice* m_device = nullptr;
    platform::CRenderSurface* m_backBuffer = nullptr;
    platform::CRenderSurface* m_depthStencil = nullptr;
    platform::SPresentParameters m_presentParameters;
    CTextureHandler m_textureHandler;
    CEffectHandler m_effectHandler;
    platform::SRenderRect m_scissor;
    std::vector<CDeviceListener*> m_listeners;
    int32_t m_adapter = 0;
    int32_t m_redBits = 0;
    int32_t m_greenBits = 0;
    int32_t m_blueBits = 0;
    int32_t m_alphaBits = 0;
    int32_t m_bytesPerPixel = 0;
    float m_framesPerSecond = 0.0f;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_fullScreen = false;
    bool m_wireframe = false;
    bool m_usable = true;
    bool m_wasReset = false;
    bool m_shadowMapAvailable = false;
    // True from a drop until the restore after a successful reset.
    bool m_dropped = false;
    int32_t m_frameCount = 0;
    // The draws of the frame's 3D and 2D passes.
    int32_t m_drawCounts[2] = {0, 0};
    int32_t m_lossPause = 1000;
    // Owned; made by the constructor, deleted first by the destructor.
    CGfxTypeTables* m_gfxTypes = nullptr;
    CGfxTypeFactory* m_gfxTypeFactory = nullptr;
};
