// The objects a render device makes: textures, surfaces, vertex and index buffers, vertex declarations
// and effects. Each is counted by reference (AddRef/Release) and keeps its device alive while it lives.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/platform/rendertypes.h"

namespace platform {

class CRenderDevice;

// The shared part of every device object: the reference count.
class CRenderResource {
public:
    CRenderResource() = default;
    CRenderResource(const CRenderResource&) = delete;
    CRenderResource& operator=(const CRenderResource&) = delete;

    // One more holder; answers the new count.
    uint32_t AddRef();
    // One holder less; the object deletes itself when the count reaches 0. Answers the new count.
    uint32_t Release();
    uint32_t GetRefCount() const { return m_refCount; }

protected:
    virtual ~CRenderResource();

private:
    uint32_t m_refCount = 1;
};

// A surface: the back buffer, the depth-stencil buffer or one level of a render-target texture.
class CRenderSurface : public CRenderResource {
public:
    virtual SResourceDesc GetDesc() const = 0;
};

// A 2D, cube or volume texture with its mip levels. Lock gives the texels of one level (of one face of a
// cube) to read or write; Unlock hands written texels to the device. Level 0 stays readable on the CPU
// (Lock with LOCK_READONLY) for as long as the texture lives.
class CRenderTexture : public CRenderResource {
public:
    // RTYPE_TEXTURE, RTYPE_CUBETEXTURE or RTYPE_VOLUMETEXTURE.
    virtual EResourceType GetType() const = 0;
    virtual uint32_t GetLevelCount() const = 0;
    // The level's format, size (depth for volumes) and usage; a level beyond the count answers
    // RENDERERR_INVALIDCALL.
    virtual RenderResult GetLevelDesc(uint32_t level, SResourceDesc& desc) const = 0;
    // Locks a whole level: face is 0 for 2D and volume textures. Rows of compressed formats are rows of
    // 4 x 4 blocks.
    virtual RenderResult Lock(uint32_t face, uint32_t level, SLockedBox& locked, uint32_t flags) = 0;
    virtual RenderResult Unlock(uint32_t face, uint32_t level) = 0;
    // The surface of a level of a render-target texture (face 0 but for cubes); RENDERERR_INVALIDCALL for
    // other textures. The caller releases it.
    virtual RenderResult GetSurfaceLevel(uint32_t face, uint32_t level, CRenderSurface** surface) = 0;
};

// A vertex buffer: bytes locked by range (offset 0 and size 0 lock the whole buffer).
class CRenderVertexBuffer : public CRenderResource {
public:
    virtual SResourceDesc GetDesc() const = 0;
    virtual RenderResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual RenderResult Unlock() = 0;
};

// An index buffer of 16- or 32-bit indices (format FMT_INDEX16 or FMT_INDEX32).
class CRenderIndexBuffer : public CRenderResource {
public:
    virtual SResourceDesc GetDesc() const = 0;
    virtual RenderResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual RenderResult Unlock() = 0;
};

// A vertex declaration: the fields of the vertices of stream 0.
class CRenderVertexDeclaration : public CRenderResource {
public:
    // The elements without the end marker, and their number.
    virtual const SVertexElement* GetElements(uint32_t& count) const = 0;
};

// An effect: techniques of passes, and named parameters shared by every technique. A parameter set that
// the effect does not declare answers RENDERERR_INVALIDCALL. Parameters hold their values across device
// loss and reset.
class CRenderEffect : public CRenderResource {
public:
    // Parameter setters (matrices are 16 floats for row vectors, as SetTransform takes them).
    virtual RenderResult SetMatrix(const char* name, const float* matrix) = 0;
    virtual RenderResult SetMatrixArray(const char* name, const float* matrices, uint32_t count) = 0;
    virtual RenderResult SetFloat(const char* name, float value) = 0;
    virtual RenderResult SetFloatArray(const char* name, const float* values, uint32_t count) = 0;
    virtual RenderResult SetVector(const char* name, const float* vector4) = 0;
    virtual RenderResult SetInt(const char* name, int32_t value) = 0;
    virtual RenderResult SetBool(const char* name, bool value) = 0;
    virtual RenderResult SetTexture(const char* name, CRenderTexture* texture) = 0;
    // Reads back up to count floats of a parameter (matrices, vectors, floats, ints and bools alike);
    // answers RENDERERR_INVALIDCALL for an unknown name.
    virtual RenderResult GetFloats(const char* name, float* values, uint32_t count) const = 0;
    virtual CRenderTexture* GetTextureParameter(const char* name) const = 0;
    virtual bool HasParameter(const char* name) const = 0;
    // Whether drawing with the technique can read the parameter, so that a caller may skip making a
    // value nobody reads. An effect that cannot tell answers whether it has the parameter at all.
    virtual bool TechniqueReads(const char* /*technique*/, const char* name) const {
        return HasParameter(name);
    }
    // The name of the first parameter that carries the semantic (letter case aside), null for none; the
    // name lives as long as the effect. Effects without semantics answer null.
    virtual const char* FindParameterBySemantic(const char* /*semantic*/) const { return nullptr; }

    // Techniques by name; SetTechnique of an unknown name answers RENDERERR_INVALIDCALL.
    virtual bool HasTechnique(const char* name) const = 0;
    virtual RenderResult SetTechnique(const char* name) = 0;
    virtual const std::string& GetTechnique() const = 0;
    // Begins the current technique; passes receives its number of passes.
    virtual RenderResult Begin(uint32_t* passes, uint32_t flags) = 0;
    virtual RenderResult BeginPass(uint32_t pass) = 0;
    // Hands parameters set inside a pass to the device.
    virtual RenderResult CommitChanges() = 0;
    virtual RenderResult EndPass() = 0;
    virtual RenderResult End() = 0;

    // Device loss and reset (the effect keeps its parameters).
    virtual RenderResult OnLostDevice() = 0;
    virtual RenderResult OnResetDevice() = 0;
    // The file it was made from.
    virtual const std::string& GetPath() const = 0;
};

}  // namespace platform
