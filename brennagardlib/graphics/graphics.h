// CGraphics: the one render device of the program, its frames, its loss and reset, and its state.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/pickentry.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/rendertypes.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/persistent.h"

class CBitmap;
class CCamera;
class CDeviceListener;
class CFontTypeBase;
class CGfxType;
class CGfxTypeFactory;
class CGfxTypeTables;
class CGraphicsSettings;
class CInputHook;
class CLight;
class CMeshMaterial;
class CScene;
class CSceneObject;
class CLineObject;
class CSceneObject2D;
class CViewport;
struct CSceneConstants;
struct CVector3;
class CPrimitiveMesh;
struct SPrimitiveBuffer;
struct SPrimitiveBufferRequest;
struct SPrimitiveMeshRequest;

namespace platform {
class CRenderDevice;
class CRenderEffect;
class CRenderSurface;
class CRenderTexture;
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
class CGraphics : public CDefinitionReader, public CParseHandler {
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
    // The projection of the 2D layer: the back buffer centred on the origin, world y upwards, with the
    // device's pixel-centre convention folded in. The 2D pass and the sprite effects both use it.
    CMatrix44 Get2DProjection() const;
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
    // A window's new client size (the window was resized): the device is reset for a back buffer of that
    // size, the default viewport and every 2D node of the GUI take it as their reference area, and the
    // types and listeners are restored for it. Nothing in full screen, for a size of 0 or the same size.
    void ResizeBackBuffer(int32_t width, int32_t height);
    // Device listeners, told in registration order; no duplicate check.
    void AddDeviceListener(CDeviceListener* listener);
    // Erases the first occurrence, if any, keeping the order of the rest.
    void RemoveDeviceListener(CDeviceListener* listener);
    int32_t GetDeviceListenerCount() const { return static_cast<int32_t>(m_listeners.size()); }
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
    CDefinitionReader* CreateChild(CParser& parser, int keyId) override;
    // A new type (owned by the caller) for the keyword with its kind set to the keyword id. A keyword of
    // the format without a class yet is logged as skipped with file and line (Graphics); any other key is
    // "Unexpected". Both have their value skipped and give null.
    virtual CDefinitionReader* CreateGfxType(CParser& parser, int keyId);
    // Reads one ".gfx" file into the tables, its errors logged with file and line; false (logged) when
    // it cannot be opened.
    bool ReadGfxFile(const std::string& path);
    // Reads the top level of a ".gfx" file from the parser, logging its errors after each block.
    void ReadGfx(CParser& parser);
    CGfxTypeTables& GetGfxTypes() { return *m_gfxTypes; }
    // The font of the name: the fonts table first, then the bitmap fonts; null when neither has it.
    CFontTypeBase* GetFont(const std::string& name) const;
    const CGfxTypeTables& GetGfxTypes() const { return *m_gfxTypes; }
    // The keywords the factory makes; the game registers its own classes here.
    CGfxTypeFactory& GetGfxTypeFactory() { return *m_gfxTypeFactory; }
    // The phase operations over the sprite and object types (see CGfxTypeTables).
    void LoadAllTypes();
    void LoadTypesOfPhase(int32_t phase);
    void UnloadTypesOfPhase(int32_t phase);

    // ---- Object lists, viewports and picking (graphicsobjects.cpp, graphicspicking.cpp) ----
    using HitList = std::list<SPickEntry>;

    // A line strip node of the back buffer's size in the 2D list, under the parent node (null: the GUI
    // root); destroyed through DestroySpriteObject.
    CLineObject* CreateLineObject(CSceneObject* parent);

    // The root of the GUI's 2D tree and the root of the layer drawn over it.
    CSceneObject2D* GetGuiRoot() const { return m_guiRoot; }
    CSceneObject2D* GetTopRoot() const { return m_topRoot; }
    // The sprite and object types by exact name; null for a name not in its table.
    CGfxType* FindSpriteType(const std::string& name) const;
    CGfxType* FindObjectType(const std::string& name) const;
    // A 2D instance of the sprite type for the resolution, listed and attached to the top root (top set),
    // else to the parent, else to the GUI root; with a font name its text box is made in that font, the
    // size of the screen. Null (logged) for a name that names no 2D type.
    CSceneObject2D* CreateSpriteObject(const std::string& typeName, CSceneObject* parent, bool top,
                                       const std::string& fontName);
    // As CreateSpriteObject, but a name the sprite types lack first gets a text sprite type of its own
    // (made, listed and loaded), so that a text sprite can always be made.
    CSceneObject2D* CreateSpriteObjectByName(const std::string& typeName, CSceneObject* parent, bool top,
                                             const std::string& fontName);
    // A 3D instance of the object type added to the scene; null (logged) for a name that names no 3D type.
    CSceneObject* CreateObject(const std::string& typeName, CScene* scene);
    // A light made by the light type of that name, kept in the light list until the graphics object
    // ends; with a scene the scene also applies it. Null (logged) for a name that names no light type.
    CLight* CreateLight(const std::string& typeName, CScene* scene = nullptr);
    const std::vector<CLight*>& GetLights() const { return m_lights; }
    // Lists a 2D object made outside the type tables so that the graphics object deletes it at the end.
    void AddSpriteObject(CSceneObject2D* object);
    bool IsListed(const CSceneObject2D* object) const;
    int32_t GetSpriteObjectCount() const { return static_cast<int32_t>(m_spriteObjects.size()); }
    void AttachToGuiRoot(CSceneObject* object);
    // Unlinks the object and appends it under the top root.
    void AttachToTopRoot(CSceneObject* object);
    // Unlinks the object and appends it under the parent, or the GUI root when the parent is null.
    void AttachObject(CSceneObject* object, CSceneObject* parent);
    // Unlinks the object and links it as the reference's previous sibling under the reference's parent
    // (reference null: the GUI root's first child; the object then goes first under the GUI root). The
    // parent's first- and last-child links follow.
    void InsertBefore(CSceneObject* object, CSceneObject* reference);
    // Hides the object; a listed one is unlinked, taken out of the list and out of its first pick target,
    // then deleted now or, with later, at the start of the next BuildHitList (an object may destroy itself
    // while the GUI hands it an event).
    void DestroySpriteObject(CSceneObject2D* object, bool later);
    int32_t GetDeletionQueueSize() const { return static_cast<int32_t>(m_deletionQueue.size()); }
    // Hides the 3D object, removes it from its owner scene (else the given one) and from the pickable
    // list, and deletes it.
    void DestroyObject(CSceneObject* object, CScene* scene);

    // The viewport of the whole back buffer, made with the device.
    CViewport* GetDefaultViewport() const { return m_defaultViewport; }
    // The viewport of the last 3D pass.
    CViewport* GetCurrentViewport() const { return m_currentViewport; }
    // Makes a viewport (the arguments of its second constructor) and appends it to the list.
    CViewport* CreateViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye,
                              const CVector3& target, const CVector3& up, int32_t orthographic, float p1,
                              float p2, float zNear, float zFar, bool pickable);
    // Takes the viewport out of the list, deletes it and clears the default and current references to it.
    void DestroyViewport(CViewport* viewport);
    const std::vector<CViewport*>& GetViewports() const { return m_viewports; }

    void AddPickableObject(CSceneObject* object, CPickReceiver* receiver);
    // Removes the first equal entry; a missing one changes nothing.
    void RemovePickableObject(CSceneObject* object, CPickReceiver* receiver);
    void ClearPickableObjects() { m_pickableObjects.clear(); }
    // Pickers are tested in the order they were added.
    void AddPicker(CPicker* picker) { m_pickers.push_back(picker); }
    void RemovePicker(CPicker* picker);
    void AddPickTarget(CSceneObject* object, CPickReceiver* receiver);
    // Inserts right after the entry {receiver, other}; appends when that entry is missing.
    void InsertPickTarget(CSceneObject* object, CPickReceiver* receiver, CSceneObject* other);
    // Erases the first equal entry, keeping the order of the rest.
    void RemovePickTarget(CSceneObject* object, CPickReceiver* receiver);
    void ClearPickTargets() { m_pickTargets.clear(); }
    const std::vector<SPickEntry>& GetPickTargets() const { return m_pickTargets; }
    // Appends, in pick-target order, the shown receivers whose 2D object the last GUI pass drew.
    void CollectVisibleReceivers(std::vector<CPickReceiver*>& out) const;
    // Deletes the queued 2D objects, then lists what lies under the point: per viewport that contains it
    // the nearest pickable 3D object hit beyond distance 1, the pickers that accept it, and the top-most
    // drawn 2D node with a shown pick target. Each receiver is told its position in the list.
    const HitList& BuildHitList(float x, float y);
    const HitList& GetHitList() const { return m_hitList; }

    // ---- Rendering passes (graphicspasses.cpp, graphicspasses2d.cpp) ----
    // One scene through one viewport, optionally inside a scene of its own; counts the frame.
    void RenderScene(CViewport* viewport, CScene* scene, bool ownScene);
    void DrawScene3D(CViewport* viewport, CScene* scene);
    // Instances batched outside the scenes' queues (the game's static actors): whether any is queued, and
    // their drawing, called by the 3D pass after its own objects. The engine has none.
    virtual bool HasQueuedInstances() const { return false; }
    virtual void DrawQueuedInstances(CViewport& /*viewport*/) {}
    // The GUI tree: the 2D walk from the GUI root, then its draw list. Refills the hit and drawn vectors.
    void RenderGui(bool ownScene);
    // The top tree, drawn after the GUI; its nodes join the GUI pass's hit and drawn vectors.
    void RenderTopLayer(bool ownScene);
    // The 2D device state: default viewport, no blending, lighting or depth, point sampling and the
    // screen's orthographic projection (moved half a pixel on back ends that sample at pixel centres).
    void Begin2D();
    // The 2D walk from the node along its siblings, with the parent's world matrix.
    void CollectDraw2D(const CMatrix44& parent, CSceneObject* node);
    // The rectangle a drawn node of the last 2D walk is clipped to by the nodes above it that clip their
    // children (SetClipsChildren); false when none clips it.
    bool GetDrawClip(size_t index, platform::SRenderRect& rect) const;
    // Draws the draw list, switching effect and technique only where they change.
    void DrawDrawList();
    // Sets the camera's position, directions and matrices on the effect's parameters that it has.
    virtual void SetCameraConstants(platform::CRenderEffect* effect, const CCamera& camera,
                                    const CViewport& viewport);
    // Tests whether shadow maps can be made and makes their target and effect; false when not available.
    bool CreateShadowMap();
    void ReleaseShadowMap();
    bool IsShadowMapAvailable() const { return m_shadowMapAvailable; }
    // Counts a frame at the time in milliseconds and updates the frame rate once a second has passed.
    void CountFrame(uint32_t milliseconds);
    // The frame's count of 3D objects and of 2D nodes found drawable.
    int32_t GetDrawCount(int32_t index) const { return m_drawCounts[index]; }
    const std::vector<CSceneObject*>& GetDrawList() const { return m_drawList; }
    const std::vector<CSceneObject*>& GetHitVector() const { return m_hitVector; }
    const std::vector<CSceneObject*>& GetDrawnVector() const { return m_drawnVector; }
    // The materials of the loaded object types, indexed by their serial id.
    std::vector<CMeshMaterial*>& GetMaterialList() { return m_materials; }
    // The scissor rectangle of clipped 2D nodes; its users set it.
    void SetScissorRect(const platform::SRenderRect& rect) { m_scissor = rect; }
    // Fog distances handed to materials (0 unless set).
    void SetFog(float start, float end) {
        m_fogStart = start;
        m_fogEnd = end;
    }
    // The point of the last hit-list build, and whether the GUI's debug mode also hits caught nodes.
    void SetGuiDebug(bool debug) { m_guiDebug = debug; }

    // ---- Screenshots (graphicsscreenshot.cpp) ----
    // Reads the back buffer into a new 24-bit image (top row first); null when it cannot be read.
    CBitmap* CaptureBackBuffer() const;
    // Saves the back buffer as the first free "<prefix>N.bmp" of the directory (made when missing), N
    // counting from 1; answers the path written, empty on failure (logged).
    std::string SaveScreenshot(const std::string& directory, const std::string& prefix = "screenshot");

    // ---- The application's input hook, told of the device's loss and reset (not owned) ----
    void SetInputHook(CInputHook* hook) { m_inputHook = hook; }
    CInputHook* GetInputHook() const { return m_inputHook; }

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

    // Object lists, viewports and picking.
    void CreateObjectLists();
    void DeleteObjectLists();
    // The 3D part of the hit list.
    void PickObjects3D(float x, float y);
    // The effect and technique a 2D node draws with: its own, else its type's.
    static platform::CRenderEffect* GetDrawEffect(CSceneObject* node, std::string& technique);
    // Ends the draw list's active effect, if any.
    void EndActiveEffect();
    // Draws a queue of mesh-list objects material by material.
    void DrawMaterialQueue(std::vector<CSceneObject*>& queue, CSceneConstants& constants);

    CSceneObject2D* m_guiRoot = nullptr;
    CSceneObject2D* m_topRoot = nullptr;
    std::vector<CSceneObject2D*> m_spriteObjects;
    // The sprite type names already logged as unknown or as not loaded: screens ask for them again and
    // again, the log names each once.
    std::set<std::string> m_unknownLogged;
    std::set<std::string> m_notLoadedLogged;
    std::vector<CSceneObject2D*> m_deletionQueue;
    std::vector<CViewport*> m_viewports;
    CViewport* m_defaultViewport = nullptr;
    CViewport* m_currentViewport = nullptr;
    std::vector<SPickEntry> m_pickableObjects;
    std::vector<CPicker*> m_pickers;
    std::vector<SPickEntry> m_pickTargets;
    HitList m_hitList;
    float m_hitPoint[2] = {0.0f, 0.0f};
    bool m_guiDebug = false;
    std::vector<CSceneObject*> m_drawList;
    // The clip of each node of the draw list, by the same index.
    struct SDrawClip {
        bool on = false;
        platform::SRenderRect rect;
    };
    std::vector<SDrawClip> m_drawClips;
    // The walk with the clip of the node list and the clip of the nodes' parent itself.
    void CollectDraw2D(const CMatrix44& parent, CSceneObject* node, const SDrawClip& clip,
                       const SDrawClip& parentClip);
    std::vector<CSceneObject*> m_hitVector;
    std::vector<CSceneObject*> m_drawnVector;
    std::vector<CMeshMaterial*> m_materials;
    std::vector<CLight*> m_lights;
    platform::CRenderEffect* m_activeEffect = nullptr;
    std::string m_activeTechnique;
    float m_fogStart = 0.0f;
    float m_fogEnd = 0.0f;
    uint32_t m_fpsFrames = 0;
    uint32_t m_fpsLastTime = 0;
    platform::CRenderTexture* m_shadowTexture = nullptr;
    platform::CRenderEffect* m_shadowEffect = nullptr;
    CInputHook* m_inputHook = nullptr;
};
