// CGfxType: the base of every named graphical type read from the ".gfx" files.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

class CGfx2DType;
class CGfxObjectType;
class CGraphics;
class CMatrix44;
class CSceneObject;
class CTextureHandler;

namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// The interface phase in which a type's device resources are loaded (key loadType).
enum EGfxLoadPhase : int32_t {
    // No phase: loaded at start-up and by every phase switch, never released by one.
    GFX_LOAD_ALWAYS = 0,
    GFX_LOAD_FRONTEND = 1,
    // Read and kept, but no phase switch loads it.
    GFX_LOAD_BACKEND = 2,
    GFX_LOAD_INGAME = 3,
};

// What an instance hands its type when the type draws it.
struct SGfxDrawArgs {
    SGfxDrawArgs() = default;
    // The arguments an instance hands its type when it draws itself.
    SGfxDrawArgs(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44* world, float time,
                 int32_t a, int32_t b, CSceneObject* instance)
        : m_graphics(graphics),
          m_device(device),
          m_world(world),
          m_time(time),
          m_a(a),
          m_b(b),
          m_instance(instance) {}

    CGraphics* m_graphics = nullptr;
    platform::CRenderDevice* m_device = nullptr;
    // The instance's world matrix, already updated.
    const CMatrix44* m_world = nullptr;
    float m_time = 0.0f;
    int32_t m_a = 0;
    int32_t m_b = 0;
    // The instance drawn (its colour, frame and state); null when a type draws without one.
    CSceneObject* m_instance = nullptr;
};

// A named type: its kind (the keyword id that made it, the persistent type token), its name, the phase
// of its resources, a reference count and the device resources its instances share. Types are made by
// the graphics object's factory while a ".gfx" file is read, are unloaded until a phase operation loads
// them, and live as long as the graphics object. The 2D types (CGfx2DType) make GUI instances, the 3D
// types (CGfxObjectType) make scene instances; Get2D and Get3D tell which interface a type has.
class CGfxType : public CDefinitionReader {
public:
    CGfxType();
    ~CGfxType() override;
    CGfxType(const CGfxType&) = delete;
    CGfxType& operator=(const CGfxType&) = delete;

    // Answers name, loadType and norefcount; other keys are "Unexpected" and skipped. Concrete types
    // answer their own keys first and pass the rest here.
    void ReadField(CParser& parser, int keyId) override;

    // Makes the device resources of the type (textures, effects, buffers).
    virtual void Load(CGraphics& graphics) = 0;
    // Releases them.
    virtual void Unload(CGraphics& graphics) = 0;
    // Draws an instance; the base draws nothing (3D types that draw themselves supply it).
    virtual void Draw(const SGfxDrawArgs& args);
    // Counts a reference of a shown instance.
    virtual void AddRef();
    // Drops one; never below 0.
    virtual void Release();
    // The device is about to be reset / has been reset; the base does nothing.
    virtual void OnLostDevice();
    virtual void OnResetDevice();
    // The 2D and 3D interfaces of the type, null where it has none.
    virtual CGfx2DType* Get2D();
    virtual CGfxObjectType* Get3D();

    // When the type is not loaded and its phase is 0 or `phase`: marks it loaded, then calls Load; true.
    // Otherwise false and nothing happens.
    bool LoadIfPhase(CGraphics& graphics, int32_t phase);
    // When the type is loaded and its phase is 0 or `phase`: marks it unloaded, then calls Unload; true.
    // Otherwise false.
    bool UnloadIfPhase(CGraphics& graphics, int32_t phase);

    // The keyword id that made the type (TOKEN_NONE until the factory sets it).
    int32_t GetKind() const { return m_typeToken; }
    void SetKind(int32_t kind) { m_typeToken = kind; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The effect the type keeps for its instances (sprite types), else null.
    platform::CRenderEffect* GetEffect() const { return m_effect; }
    // The technique used for an instance that names none.
    const std::string& GetStateName() const { return m_stateName; }
    CTextureHandler* GetTextureCache() const { return m_textureCache; }
    int32_t GetRefCount() const { return m_refCount; }
    bool IsNoRefCount() const { return m_noRefCount; }
    void SetNoRefCount(bool noRefCount) { m_noRefCount = noRefCount; }
    int32_t GetLoadType() const { return m_loadType; }
    void SetLoadType(int32_t loadType) { m_loadType = loadType; }
    bool IsLoaded() const { return m_loaded; }

    // The phase a loadType text names: FRONTEND 1, BACKEND 2, INGAME 3 (exact case), anything else 0.
    static int32_t ParseLoadType(const std::string& text);

protected:
    std::string m_name;
    platform::CRenderEffect* m_effect = nullptr;
    std::string m_stateName;
    CTextureHandler* m_textureCache = nullptr;
    int32_t m_refCount = 0;
    bool m_noRefCount = false;
    int32_t m_loadType = GFX_LOAD_ALWAYS;
    bool m_loaded = false;
};
