// The null device's objects, which keep their contents in memory (for the render back ends' own files
// only). The OpenGL device uses the same objects and copies their contents to the driver when their
// version changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/platform/effectfile.h"
#include "brennagardlib/platform/renderresource.h"

namespace platform {

class CNullRenderDevice;

// Tells the device that one of its objects is going (it unbinds it and frees what it made for it).
void NotifyDestroyed(CNullRenderDevice* device, CRenderResource* resource);

// The part every null object shares: the device it holds and the bytes it counts.
class CNullResourceLink {
public:
    CNullResourceLink(CNullRenderDevice* device, EResourceType type, uint64_t bytes);
    ~CNullResourceLink();
    CNullRenderDevice* GetDevice() const { return m_device; }

private:
    CNullRenderDevice* m_device;
    EResourceType m_type;
    uint64_t m_bytes;
};

class CNullTexture : public CRenderTexture {
public:
    CNullTexture(CNullRenderDevice* device, EResourceType type, uint32_t width, uint32_t height,
                 uint32_t depth, uint32_t levels, uint32_t usage, ERenderFormat format, ERenderPool pool);
    static uint64_t CountBytes(EResourceType type, uint32_t width, uint32_t height, uint32_t depth,
                               uint32_t levels, ERenderFormat format);

    EResourceType GetType() const override { return m_type; }
    uint32_t GetLevelCount() const override { return m_levels; }
    RenderResult GetLevelDesc(uint32_t level, SResourceDesc& desc) const override;
    RenderResult Lock(uint32_t face, uint32_t level, SLockedBox& locked, uint32_t flags) override;
    RenderResult Unlock(uint32_t face, uint32_t level) override;
    RenderResult GetSurfaceLevel(uint32_t face, uint32_t level, CRenderSurface** surface) override;

    uint32_t GetFaceCount() const { return m_type == RTYPE_CUBETEXTURE ? 6 : 1; }
    // The texels of a level of a face, rows packed.
    const std::vector<uint8_t>& GetLevelData(uint32_t face, uint32_t level) const {
        return m_data[face * m_levels + level];
    }
    ERenderFormat GetFormat() const { return m_format; }
    uint32_t GetUsage() const { return m_usage; }
    // Grows with every write (an Unlock after a lock that was not read-only).
    uint64_t GetVersion() const { return m_version; }
    CNullRenderDevice* GetDevice() const { return m_link.GetDevice(); }

private:
    ~CNullTexture() override;
    uint32_t LevelSize(uint32_t size, uint32_t level) const;

    CNullResourceLink m_link;
    EResourceType m_type;
    uint32_t m_width, m_height, m_depth, m_levels, m_usage;
    ERenderFormat m_format;
    ERenderPool m_pool;
    std::vector<std::vector<uint8_t>> m_data;
    std::vector<uint32_t> m_lockFlags;  // per face and level: 0 unlocked, else the lock's flags + 1
    uint64_t m_version = 1;
};

class CNullSurface : public CRenderSurface {
public:
    // What a surface stands for: the back buffer, the device's own depth-stencil buffer, a depth buffer
    // made by CreateDepthStencilSurface, or a level of a texture.
    enum class EKind { BackBuffer, DeviceDepth, DepthBuffer, TextureLevel };
    // A surface of its own (back buffer, depth) or a level of a texture (held).
    CNullSurface(CNullRenderDevice* device, const SResourceDesc& desc, CNullTexture* texture, uint32_t face,
                 uint32_t level, EKind kind);
    SResourceDesc GetDesc() const override { return m_desc; }
    EKind GetKind() const { return m_kind; }
    CNullTexture* GetTexture() const { return m_texture; }
    uint32_t GetFace() const { return m_face; }
    uint32_t GetLevel() const { return m_level; }

private:
    ~CNullSurface() override;

    CNullResourceLink m_link;
    SResourceDesc m_desc;
    CNullTexture* m_texture;
    uint32_t m_face, m_level;
    EKind m_kind;
};

// Vertex and index buffers share their storage.
class CNullBufferData {
public:
    CNullBufferData(uint32_t length) : m_bytes(length) {}
    RenderResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    RenderResult Unlock();
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    uint64_t GetVersion() const { return m_version; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
    bool m_readOnly = false;
    uint64_t m_version = 1;
};

// A vertex or index buffer of the null device.
template <class TInterface, EResourceType kType>
class CNullBuffer : public TInterface {
public:
    CNullBuffer(CNullRenderDevice* device, const SResourceDesc& desc)
        : m_link(device, kType, desc.width), m_desc(desc), m_data(desc.width) {}
    SResourceDesc GetDesc() const override { return m_desc; }
    RenderResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return m_data.Lock(offset, size, data, flags);
    }
    RenderResult Unlock() override { return m_data.Unlock(); }
    const CNullBufferData& GetData() const { return m_data; }

private:
    ~CNullBuffer() override { NotifyDestroyed(m_link.GetDevice(), this); }

    CNullResourceLink m_link;
    SResourceDesc m_desc;
    CNullBufferData m_data;
};
using CNullVertexBuffer = CNullBuffer<CRenderVertexBuffer, RTYPE_VERTEXBUFFER>;
using CNullIndexBuffer = CNullBuffer<CRenderIndexBuffer, RTYPE_INDEXBUFFER>;

class CNullVertexDeclaration : public CRenderVertexDeclaration {
public:
    CNullVertexDeclaration(CNullRenderDevice* device, std::vector<SVertexElement> elements);
    const SVertexElement* GetElements(uint32_t& count) const override;
    // Bytes from the first field's start to the end of the last field of stream 0.
    uint32_t GetStride() const;

private:
    ~CNullVertexDeclaration() override;

    CNullResourceLink m_link;
    std::vector<SVertexElement> m_elements;
};

class CNullEffect : public CRenderEffect {
public:
    CNullEffect(CNullRenderDevice* device, const std::string& path, CEffectFile file);

    RenderResult SetMatrix(const char* name, const float* matrix) override;
    RenderResult SetMatrixArray(const char* name, const float* matrices, uint32_t count) override;
    RenderResult SetFloat(const char* name, float value) override;
    RenderResult SetFloatArray(const char* name, const float* values, uint32_t count) override;
    RenderResult SetVector(const char* name, const float* vector4) override;
    RenderResult SetInt(const char* name, int32_t value) override;
    RenderResult SetBool(const char* name, bool value) override;
    RenderResult SetTexture(const char* name, CRenderTexture* texture) override;
    RenderResult GetFloats(const char* name, float* values, uint32_t count) const override;
    CRenderTexture* GetTextureParameter(const char* name) const override;
    bool HasParameter(const char* name) const override;
    // A declared parameter that the technique's code (or the common part) names.
    bool TechniqueReads(const char* technique, const char* name) const override;
    const char* FindParameterBySemantic(const char* semantic) const override;
    bool HasTechnique(const char* name) const override;
    RenderResult SetTechnique(const char* name) override;
    const std::string& GetTechnique() const override;
    RenderResult Begin(uint32_t* passes, uint32_t flags) override;
    RenderResult BeginPass(uint32_t pass) override;
    RenderResult CommitChanges() override;
    RenderResult EndPass() override;
    RenderResult End() override;
    RenderResult OnLostDevice() override;
    RenderResult OnResetDevice() override;
    const std::string& GetPath() const override { return m_path; }

    const CEffectFile& GetFile() const { return m_file; }
    uint32_t GetTechniqueIndex() const { return m_technique; }
    // The values of parameter i (floats; ints and bools stored as floats), its texture.
    const std::vector<float>& GetValues(uint32_t index) const { return m_values[index]; }
    CRenderTexture* GetTextureAt(uint32_t index) const { return m_textures[index]; }
    bool IsLost() const { return m_lost; }

private:
    ~CNullEffect() override;
    RenderResult SetFloats(const char* name, const float* values, uint32_t count);
    int FindIndex(const char* name) const;

    CNullResourceLink m_link;
    std::string m_path;
    CEffectFile m_file;
    std::vector<std::vector<float>> m_values;
    std::vector<CRenderTexture*> m_textures;  // held
    uint32_t m_technique = 0;
    bool m_begun = false;
    bool m_inPass = false;
    bool m_lost = false;
};

}  // namespace platform
