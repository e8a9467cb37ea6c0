// The null device's objects: textures, surfaces, buffers, declarations and effects kept in memory.
#include "brennagardlib/platform/nullrenderresources.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "brennagardlib/platform/nullrenderdevice.h"

namespace platform {

// Keeps render resources in plain memory and tells the device when they come and go. Each resource
// holds a link that takes a reference on the device and counts the resource's bytes there, and its
// destructor reports to the device before its members go. Textures and buffers are written between
// Lock and Unlock, and a version number that grows after a writing lock shows a reader that the
// contents changed. Effects store parameter values by index and follow the order Begin, BeginPass,
// EndPass, End, with BeginPass handing the pass's render states to the device.
CNullResourceLink::CNullResourceLink(CNullRenderDevice* device, EResourceType type, uint64_t bytes)
    : m_device(device), m_type(type), m_bytes(bytes) {
    m_device->AddRef();
    m_device->OnResourceCreated();
    m_device->AddResourceBytes(m_type, static_cast<int64_t>(m_bytes));
}

CNullResourceLink::~CNullResourceLink() {
    // The bytes go back before Release, since dropping this reference may destroy the device.
    m_device->AddResourceBytes(m_type, -static_cast<int64_t>(m_bytes));
    m_device->Release();
}

// The buffer template lives in the header, where the device is only forward declared, so its
// destructor reaches the device through this function.
void NotifyDestroyed(CNullRenderDevice* device, CRenderResource* resource) {
    device->OnResourceDestroyed(resource);
}

// ---- Textures

uint64_t CNullTexture::CountBytes(EResourceType type, uint32_t width, uint32_t height, uint32_t depth,
                                  uint32_t levels, ERenderFormat format) {
    uint64_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        // A side halves at each level but never falls below 1. A 4x4 texture of depth 1 with 3
        // levels counts 4x4, 2x2 and 1x1, 21 texels in all, and a cube texture counts that six
        // times.
        const uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level),
                       d = std::max(1u, depth >> level);
        bytes += static_cast<uint64_t>(GetImageBytes(format, w, h)) * d;
    }
    return type == RTYPE_CUBETEXTURE ? bytes * 6 : bytes;
}

CNullTexture::CNullTexture(CNullRenderDevice* device, EResourceType type, uint32_t width, uint32_t height,
                           uint32_t depth, uint32_t levels, uint32_t usage, ERenderFormat format,
                           ERenderPool pool)
    : m_link(device, type, CountBytes(type, width, height, depth, levels, format)),
      m_type(type),
      m_width(width),
      m_height(height),
      m_depth(depth),
      m_levels(levels),
      m_usage(usage),
      m_format(format),
      m_pool(pool) {
    const uint32_t faces = GetFaceCount();
    // One entry per face and level, all levels of a face together, found at face * m_levels +
    // level. In a cube texture with 4 levels, level 1 of face 2 is entry 9. A volume level keeps
    // all its slices in its one entry.
    m_data.resize(faces * m_levels);
    m_lockFlags.assign(faces * m_levels, 0);
    for (uint32_t face = 0; face < faces; ++face)
        for (uint32_t level = 0; level < m_levels; ++level)
            m_data[face * m_levels + level].assign(
                static_cast<size_t>(
                    GetImageBytes(m_format, LevelSize(m_width, level), LevelSize(m_height, level))) *
                    LevelSize(m_depth, level),
                0);
}

// This runs while m_link is still alive. As the first member it is destroyed last, so the device
// outlives the texel storage.
CNullTexture::~CNullTexture() { GetDevice()->OnResourceDestroyed(this); }

uint32_t CNullTexture::LevelSize(uint32_t size, uint32_t level) const { return std::max(1u, size >> level); }

RenderResult CNullTexture::GetLevelDesc(uint32_t level, SResourceDesc& desc) const {
    if (level >= m_levels) return RENDERERR_INVALIDCALL;
    desc = SResourceDesc();
    desc.format = m_format;
    desc.type = m_type == RTYPE_VOLUMETEXTURE ? RTYPE_VOLUME : RTYPE_SURFACE;
    desc.usage = m_usage;
    desc.pool = m_pool;
    desc.width = LevelSize(m_width, level);
    desc.height = LevelSize(m_height, level);
    desc.depth = LevelSize(m_depth, level);
    return RENDER_OK;
}

// Gives out a pointer straight into the stored level, so writes land at once and no copy is made
// at Unlock. A level takes one lock at a time, while other levels and faces can be locked
// meanwhile. On failure the box stays cleared.
RenderResult CNullTexture::Lock(uint32_t face, uint32_t level, SLockedBox& locked, uint32_t flags) {
    locked = SLockedBox();
    if (face >= GetFaceCount() || level >= m_levels) return RENDERERR_INVALIDCALL;
    const uint32_t index = face * m_levels + level;
    if (m_lockFlags[index] != 0) return RENDERERR_INVALIDCALL;
    const uint32_t width = LevelSize(m_width, level), height = LevelSize(m_height, level);
    const bool compressed = IsCompressedFormat(m_format);
    locked.bits = m_data[index].data();
    // Compressed formats store rows of 4x4 blocks, so the pitch covers a row of blocks rather than
    // of texels. A width of 10 gives (10 + 3) / 4 = 3 blocks, times the bytes of a block.
    locked.rowPitch = static_cast<int32_t>(compressed ? ((width + 3) / 4) * GetFormatUnitBytes(m_format)
                                                      : width * GetFormatUnitBytes(m_format));
    locked.slicePitch = static_cast<int32_t>(GetImageBytes(m_format, width, height));
    // The added 1 keeps a lock taken with flags 0 apart from the 0 that means unlocked. Unlock
    // subtracts it again.
    m_lockFlags[index] = flags + 1;
    return RENDER_OK;
}

RenderResult CNullTexture::Unlock(uint32_t face, uint32_t level) {
    if (face >= GetFaceCount() || level >= m_levels) return RENDERERR_INVALIDCALL;
    const uint32_t index = face * m_levels + level;
    if (m_lockFlags[index] == 0) return RENDERERR_INVALIDCALL;
    // The version moves here and not in Lock, because only now is the caller done writing. A
    // read-only lock leaves it alone, so readers need not take the contents again.
    if (((m_lockFlags[index] - 1) & LOCK_READONLY) == 0) ++m_version;
    m_lockFlags[index] = 0;
    return RENDER_OK;
}

RenderResult CNullTexture::GetSurfaceLevel(uint32_t face, uint32_t level, CRenderSurface** surface) {
    if (!surface) return RENDERERR_INVALIDCALL;
    *surface = nullptr;
    // Only textures made as a render target or depth-stencil give out surfaces, and volume
    // textures never do. The output pointer is already null when this fails.
    if ((m_usage & (USAGE_RENDERTARGET | USAGE_DEPTHSTENCIL)) == 0 || m_type == RTYPE_VOLUMETEXTURE ||
        face >= GetFaceCount() || level >= m_levels)
        return RENDERERR_INVALIDCALL;
    // The level was checked above, so the description is certain to be filled in. Each call builds
    // a new surface object for the level.
    SResourceDesc desc;
    GetLevelDesc(level, desc);
    *surface = new CNullSurface(GetDevice(), desc, this, face, level, CNullSurface::EKind::TextureLevel);
    return RENDER_OK;
}

// ---- Surfaces

CNullSurface::CNullSurface(CNullRenderDevice* device, const SResourceDesc& desc, CNullTexture* texture,
                           uint32_t face, uint32_t level, EKind kind)
    : m_link(device, RTYPE_SURFACE,
             texture ? 0 : static_cast<uint64_t>(GetImageBytes(desc.format, desc.width, desc.height))),
      m_desc(desc),
      m_texture(texture),
      m_face(face),
      m_level(level),
      m_kind(kind) {
    // The reference keeps the texels alive as long as the surface. They were counted by the
    // texture, which is why the link above is given 0 bytes when there is a texture.
    if (m_texture) m_texture->AddRef();
}

CNullSurface::~CNullSurface() {
    // The device hears of it while the surface can still name its texture. Releasing the texture
    // afterwards may destroy it, and m_link still holds the device at that point.
    m_link.GetDevice()->OnResourceDestroyed(this);
    if (m_texture) m_texture->Release();
}

// ---- Buffers

RenderResult CNullBufferData::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return RENDERERR_INVALIDCALL;
    *data = nullptr;
    // The size is compared with what is left after the offset, so a large offset plus size cannot
    // wrap around. With 100 bytes and offset 90, a size of 10 passes and 20 fails. One lock covers
    // the whole buffer, whatever range was asked for.
    if (m_locked || offset > m_bytes.size() || size > m_bytes.size() - offset) return RENDERERR_INVALIDCALL;
    m_locked = true;
    // Remembered for Unlock, which gets no flags and must decide whether the version grows.
    m_readOnly = (flags & LOCK_READONLY) != 0;
    *data = m_bytes.data() + offset;
    return RENDER_OK;
}

RenderResult CNullBufferData::Unlock() {
    if (!m_locked) return RENDERERR_INVALIDCALL;
    m_locked = false;
    if (!m_readOnly) ++m_version;
    return RENDER_OK;
}

// ---- Vertex declarations

CNullVertexDeclaration::CNullVertexDeclaration(CNullRenderDevice* device,
                                               std::vector<SVertexElement> elements)
    : m_link(device, RTYPE_SURFACE, 0), m_elements(std::move(elements)) {}

CNullVertexDeclaration::~CNullVertexDeclaration() { m_link.GetDevice()->OnResourceDestroyed(this); }

// The pointer belongs to the declaration and is good only while that lives.
const SVertexElement* CNullVertexDeclaration::GetElements(uint32_t& count) const {
    count = static_cast<uint32_t>(m_elements.size());
    return m_elements.data();
}

uint32_t CNullVertexDeclaration::GetStride() const {
    uint32_t end = 0;
    // Taking the greatest end makes the order of the elements irrelevant. Fields of 12 bytes at 0,
    // 12 bytes at 12 and 8 bytes at 24 give 32. Padding after the last field is not counted, and
    // without a stream 0 element the result is 0.
    for (const SVertexElement& element : m_elements)
        if (element.stream == 0) end = std::max(end, element.offset + GetDeclTypeBytes(element.type));
    return end;
}

// ---- Effects

CNullEffect::CNullEffect(CNullRenderDevice* device, const std::string& path, CEffectFile file)
    : m_link(device, RTYPE_SURFACE, 0), m_path(path), m_file(std::move(file)) {
    // Read from m_file, since the file argument has been moved from. Values and textures run
    // parallel to this list, so one index from FindIndex serves all three.
    const auto& parameters = m_file.GetParameters();
    m_values.resize(parameters.size());
    m_textures.assign(parameters.size(), nullptr);
    // A parameter with a float count of 0 gets an empty vector. The setters rely on that:
    // SetFloats refuses an empty entry and SetTexture accepts nothing else.
    for (size_t i = 0; i < parameters.size(); ++i)
        m_values[i].assign(CEffectFile::GetFloatCount(parameters[i]), 0.0f);
}

CNullEffect::~CNullEffect() {
    m_link.GetDevice()->OnResourceDestroyed(this);
    for (CRenderTexture* texture : m_textures)
        if (texture) texture->Release();
}

// A linear search by exact name that gives the first match, or -1 for a null or unknown name.
int CNullEffect::FindIndex(const char* name) const {
    if (!name) return -1;
    const auto& parameters = m_file.GetParameters();
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

RenderResult CNullEffect::SetFloats(const char* name, const float* values, uint32_t count) {
    const int index = FindIndex(name);
    if (index < 0 || !values || m_values[index].empty()) return RENDERERR_INVALIDCALL;
    std::vector<float>& target = m_values[index];
    // The shorter of the two lengths is copied. Four floats sent to a parameter of three write
    // three, and one float sent to a parameter of four leaves the other three as they were.
    std::copy(values, values + std::min<size_t>(count, target.size()), target.begin());
    return RENDER_OK;
}

RenderResult CNullEffect::SetMatrix(const char* name, const float* matrix) {
    return SetFloats(name, matrix, 16);
}
RenderResult CNullEffect::SetMatrixArray(const char* name, const float* matrices, uint32_t count) {
    return SetFloats(name, matrices, count * 16);
}
RenderResult CNullEffect::SetFloat(const char* name, float value) { return SetFloats(name, &value, 1); }
RenderResult CNullEffect::SetFloatArray(const char* name, const float* values, uint32_t count) {
    return SetFloats(name, values, count);
}
RenderResult CNullEffect::SetVector(const char* name, const float* vector4) {
    return SetFloats(name, vector4, 4);
}
RenderResult CNullEffect::SetInt(const char* name, int32_t value) {
    // Numbers of every kind are stored as floats, so an integer beyond 2^24 may lose its low
    // digits.
    const float asFloat = static_cast<float>(value);
    return SetFloats(name, &asFloat, 1);
}
RenderResult CNullEffect::SetBool(const char* name, bool value) {
    const float asFloat = value ? 1.0f : 0.0f;
    return SetFloats(name, &asFloat, 1);
}

RenderResult CNullEffect::SetTexture(const char* name, CRenderTexture* texture) {
    const int index = FindIndex(name);
    if (index < 0 || !m_values[index].empty()) return RENDERERR_INVALIDCALL;
    // The new texture is held before the old one is released, so setting the same texture again
    // cannot destroy it in between. Null clears the parameter.
    if (texture) texture->AddRef();
    if (m_textures[index]) m_textures[index]->Release();
    m_textures[index] = texture;
    return RENDER_OK;
}

RenderResult CNullEffect::GetFloats(const char* name, float* values, uint32_t count) const {
    const int index = FindIndex(name);
    if (index < 0 || !values) return RENDERERR_INVALIDCALL;
    const std::vector<float>& source = m_values[index];
    // Copies no more than the parameter holds and leaves the rest of the caller's array untouched.
    // A texture parameter succeeds and writes nothing.
    std::copy(source.begin(), source.begin() + std::min<size_t>(count, source.size()), values);
    return RENDER_OK;
}

// No reference is added for the caller. Null means either an unknown name or a parameter with no
// texture set.
CRenderTexture* CNullEffect::GetTextureParameter(const char* name) const {
    const int index = FindIndex(name);
    return index < 0 ? nullptr : m_textures[index];
}

bool CNullEffect::HasParameter(const char* name) const { return FindIndex(name) >= 0; }

bool CNullEffect::TechniqueReads(const char* technique, const char* name) const {
    return technique && HasParameter(name) && m_file.TechniqueNames(technique, name);
}

const char* CNullEffect::FindParameterBySemantic(const char* semantic) const {
    const CEffectFile::SParameter* parameter = m_file.FindParameterBySemantic(semantic ? semantic : "");
    return parameter != nullptr ? parameter->name.c_str() : nullptr;
}

bool CNullEffect::HasTechnique(const char* name) const {
    for (const auto& technique : m_file.GetTechniques())
        if (name && technique.name == name) return true;
    return false;
}

// Stores the position of the first technique with this name. An unknown or null name leaves the
// current choice in place.
RenderResult CNullEffect::SetTechnique(const char* name) {
    const auto& techniques = m_file.GetTechniques();
    for (size_t i = 0; i < techniques.size(); ++i)
        if (name && techniques[i].name == name) {
            m_technique = static_cast<uint32_t>(i);
            return RENDER_OK;
        }
    return RENDERERR_INVALIDCALL;
}

// The index starts at 0, so the effect file must hold at least one technique.
const std::string& CNullEffect::GetTechnique() const { return m_file.GetTechniques()[m_technique].name; }

RenderResult CNullEffect::Begin(uint32_t* passes, uint32_t /*flags*/) {
    if (m_begun) return RENDERERR_INVALIDCALL;
    m_begun = true;
    if (passes) *passes = static_cast<uint32_t>(m_file.GetTechniques()[m_technique].passes.size());
    return RENDER_OK;
}

// Needs Begin first and no other pass open. The pass's states are sent to the device before the
// pass is made active.
RenderResult CNullEffect::BeginPass(uint32_t pass) {
    const auto& passes = m_file.GetTechniques()[m_technique].passes;
    if (!m_begun || m_inPass || pass >= passes.size()) return RENDERERR_INVALIDCALL;
    m_inPass = true;
    CNullRenderDevice* device = m_link.GetDevice();
    for (const CEffectFile::SPassState& state : passes[pass].states)
        device->SetRenderState(static_cast<ERenderState>(state.state), state.value);
    device->SetActivePass(this, pass);
    return RENDER_OK;
}

// The setters write straight into the stored values, so nothing is waiting to be sent and only the
// call order is checked.
RenderResult CNullEffect::CommitChanges() { return m_inPass ? RENDER_OK : RENDERERR_INVALIDCALL; }

RenderResult CNullEffect::EndPass() {
    if (!m_inPass) return RENDERERR_INVALIDCALL;
    m_inPass = false;
    // Clears the active pass but does not put back the render states that BeginPass set.
    m_link.GetDevice()->SetActivePass(nullptr, 0);
    return RENDER_OK;
}

RenderResult CNullEffect::End() {
    if (!m_begun) return RENDERERR_INVALIDCALL;
    // A pass left open is closed here, so the device does not keep this effect as active after
    // End.
    if (m_inPass) EndPass();
    m_begun = false;
    return RENDER_OK;
}

RenderResult CNullEffect::OnLostDevice() {
    m_lost = true;
    return RENDER_OK;
}

RenderResult CNullEffect::OnResetDevice() {
    m_lost = false;
    return RENDER_OK;
}

}  // namespace platform
