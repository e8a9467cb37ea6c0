// The render device on OpenGL 3.3 core: the null device's state, drawn.
#include "brennagardlib/platform/glrenderdevice.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "brennagardlib/platform/gldevicestate.h"
#include "brennagardlib/platform/nullrenderresources.h"

namespace platform {

namespace {

// Each row ties a render format to OpenGL's stored format, the layout and type of the source
// pixels, and the channel that red, green, blue and alpha each take. The rows without alpha put
// GL_ONE in the last place, so they read as opaque whatever the spare bits hold. A8 is stored as
// red, and its row yields zero colour with red as alpha. The compressed rows have 0 for layout and
// type because their blocks have no per-pixel layout.
constexpr SGlFormat kFormats[] = {
    {FMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {FMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {FMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {FMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {FMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {FMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {FMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {FMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}},
    {FMT_DXT1, 0x83F1 /* COMPRESSED_RGBA_S3TC_DXT1 */, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_DXT3, 0x83F2 /* COMPRESSED_RGBA_S3TC_DXT3 */, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {FMT_DXT5, 0x83F3 /* COMPRESSED_RGBA_S3TC_DXT5 */, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

// A software renderer (Mesa's llvmpipe or softpipe) stores the state of every draw whose texture or
// constants differ from the last in memory it allocates in small blocks during the frame and frees after
// it: tens of megabytes a frame for a screen of sprites. The C library gives the freed top of the heap back
// to the system each time, so every frame faults the same pages in again, which cost more than the drawing.
// Keeping freed heap up to a bound the frame's memory fits in lets those blocks be reused.
void KeepFreedHeapForSoftwareRenderer(const std::string& renderer) {
#if defined(__GLIBC__)
    // The text searched is the renderer name joined with the version, so the names are looked for
    // anywhere in it. Hardware drivers return here and keep the C library's own heap settings.
    if (renderer.find("llvmpipe") == std::string::npos && renderer.find("softpipe") == std::string::npos)
        return;
    constexpr int kKeptBytes = 256 * 1024 * 1024;
    // This holds for the whole process, not just the driver. Setting the threshold by hand also
    // stops glibc from adjusting its trim and mmap thresholds by itself.
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#else
    (void)renderer;
#endif
}

}  // namespace

// A linear search of the table. The pointer leads into static data, so it stays valid and the
// caller does not free it. Null means the format has no row, which SupportsTextureFormat turns
// into its answer for uncompressed formats.
const SGlFormat* FindGlFormat(ERenderFormat format) {
    for (const SGlFormat& entry : kFormats)
        if (entry.format == format) return &entry;
    return nullptr;
}

// Writes four floats in the order red, green, blue, alpha, although alpha is the top byte of the
// value. For example 0x80FF0000 becomes 1, 0, 0 and about 0.502. The top byte needs no mask
// because shifting an unsigned value right by 24 leaves only 8 bits.
void ArgbToFloats(uint32_t argb, float* out) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// Makes no OpenGL calls. The state starts without the window, the context and the driver's names,
// which Create fills in before it hands the device out.
CGlRenderDevice::CGlRenderDevice(const SPresentParameters& parameters)
    : CNullRenderDevice(parameters), m_gl(new SGlDeviceState()) {
    // The draws go to OpenGL; a record of them would only grow.
    m_keepsRecord = false;
}

// The steps build on each other: the context, then the function pointers, then the built-in
// program, then the device. Until the device exists nothing else owns the context, so each failure
// after its creation deletes it before returning null. From then on the destructor releases it.
// The window stays the caller's, as the destructor does not destroy it.
CGlRenderDevice* CGlRenderDevice::Create(void* sdlWindow, const SPresentParameters& parameters,
                                         std::string& error) {
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        error = "no window";
        return nullptr;
    }
    // SDL reads these attributes when it creates a context, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    const char* missing = nullptr;
    // Loading needs a current context, which SDL_GL_CreateContext has just left behind. The calls
    // through gl:: further down depend on the pointers loaded here.
    if (!gl::LoadFunctions(&missing)) {
        error = std::string("the driver lacks ") + (missing ? missing : "a function");
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    std::string programError;
    const GLuint builtin = glprogram::Compile(glprogram::BuiltinVertexSource(),
                                              glprogram::BuiltinFragmentSource(), programError);
    if (!builtin) {
        error = "the built-in program does not compile: " + programError;
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    CGlRenderDevice* device = new CGlRenderDevice(parameters);
    SGlDeviceState& gl = *device->m_gl;
    gl.window = window;
    gl.context = context;
    gl.builtin.name = builtin;
    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    // GetString can return null, and building a string from null is undefined, so a question mark
    // takes its place.
    gl.renderer = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    KeepFreedHeapForSoftwareRenderer(gl.renderer);
    gl.s3tc = gl::HasExtension("GL_EXT_texture_compression_s3tc");
    // The pointer is null where the driver lacks the function. With GL_ZERO_TO_ONE, clip depth
    // 0..1 is used as it is, and CreateEffect reads the flag to leave the mapping out of the
    // shaders. GL_LOWER_LEFT keeps OpenGL's bottom-up rows, so SubmitClear and ReadPixels flip y
    // themselves.
    if (gl::ClipControl) {
        gl::ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        gl.clipControl = true;
    }
    if (gl::HasExtension("GL_EXT_texture_filter_anisotropic") ||
        gl::HasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLint maximum = 1;
        gl::GetIntegerv(0x84FF /* MAX_TEXTURE_MAX_ANISOTROPY */, &maximum);
        gl.maxAnisotropy = static_cast<float>(std::max(1, maximum));
    }
    // A core profile has no default vertex array, and attribute setup and draws fail without a
    // bound one. This one is bound here for the device to use.
    gl::GenVertexArrays(1, &gl.vertexArray);
    gl::BindVertexArray(gl.vertexArray);
    gl::GenBuffers(1, &gl.streamVertices);
    gl::GenBuffers(1, &gl.streamIndices);
    // Rows are taken as tightly packed. At OpenGL's default alignment of 4, a row of three 16-bit
    // pixels, 6 bytes long, would be read as 8 and the following rows would shift.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Comes before the size query because changing to full screen can change the drawable. It also
    // needs the context to be current, since the swap interval belongs to the current context.
    device->ApplyWindowMode();
    // The viewport covers the drawable now that the context knows its size.
    uint32_t width = 0, height = 0;
    device->GetBackBufferSize(width, height);
    device->m_viewport.width = width;
    device->m_viewport.height = height;
    return device;
}

// Deletions act on the current context, so this device's context is made current first and deleted
// last. The maps hold only resources that are still alive, as OnResourceDestroyed removes the
// entries of the others.
CGlRenderDevice::~CGlRenderDevice() {
    SGlDeviceState& gl = *m_gl;
    SDL_GL_MakeCurrent(gl.window, gl.context);
    for (auto& entry : gl.textures) gl::DeleteTextures(1, &entry.second.name);
    for (auto& entry : gl.buffers) gl::DeleteBuffers(1, &entry.second.name);
    for (auto& entry : gl.effects)
        for (auto& technique : entry.second)
            for (auto& pass : technique) gl::DeleteProgram(pass.name);
    gl::DeleteProgram(gl.builtin.name);
    for (auto& entry : gl.depthBuffers) gl::DeleteRenderbuffers(1, &entry.second);
    if (gl.sharedDepth) gl::DeleteRenderbuffers(1, &gl.sharedDepth);
    for (GLuint framebuffer : {gl.targetFramebuffer, gl.readFramebuffer, gl.drawFramebuffer})
        if (framebuffer) gl::DeleteFramebuffers(1, &framebuffer);
    gl::DeleteBuffers(1, &gl.streamVertices);
    gl::DeleteBuffers(1, &gl.streamIndices);
    gl::DeleteVertexArrays(1, &gl.vertexArray);
    SDL_GL_DeleteContext(gl.context);
}

const std::string& CGlRenderDevice::GetRendererName() const { return m_gl->renderer; }
bool CGlRenderDevice::HasClipControl() const { return m_gl->clipControl; }
bool CGlRenderDevice::HasCompressedTextures() const { return m_gl->s3tc; }

bool CGlRenderDevice::SupportsTextureFormat(ERenderFormat format) const {
    // The compressed formats have table rows whether or not the driver can use them, so the
    // extension decides here, not the table.
    if (IsCompressedFormat(format)) return m_gl->s3tc;
    return FindGlFormat(format) != nullptr;
}

// Falls back to the null device's size while there is no window. Otherwise the size is the
// drawable's in pixels, which on a high-density display can be larger than the window's size in
// screen coordinates.
void CGlRenderDevice::GetBackBufferSize(uint32_t& width, uint32_t& height) const {
    if (!m_gl || !m_gl->window) {
        CNullRenderDevice::GetBackBufferSize(width, height);
        return;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_gl->window, &w, &h);
    width = static_cast<uint32_t>(std::max(w, 0));
    height = static_cast<uint32_t>(std::max(h, 0));
}

// Full screen needs both a width and a height in the parameters; if either is 0 the window stays
// windowed. The display mode is set before entering full screen so that SDL uses it on the switch.
void CGlRenderDevice::ApplyWindowMode() {
    SDL_Window* window = m_gl->window;
    if (!m_parameters.windowed && m_parameters.backBufferWidth > 0 && m_parameters.backBufferHeight > 0) {
        SDL_DisplayMode mode = {};
        // Starting from the window's present mode keeps its pixel format, and its refresh rate too
        // when the parameters give a rate of 0.
        SDL_GetWindowDisplayMode(window, &mode);
        mode.w = static_cast<int>(m_parameters.backBufferWidth);
        mode.h = static_cast<int>(m_parameters.backBufferHeight);
        if (m_parameters.fullScreenRefreshRate)
            mode.refresh_rate = static_cast<int>(m_parameters.fullScreenRefreshRate);
        SDL_SetWindowDisplayMode(window, &mode);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    } else {
        SDL_SetWindowFullscreen(window, 0);
    }
    // Every interval other than the immediate one becomes a wait for one vertical retrace.
    SDL_GL_SetSwapInterval(m_parameters.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// The null device goes first, and if it refuses, the window, the viewport and the applied states
// stay as they were. On success the viewport takes the size of the new drawable, and clearing the
// flag has the render states, the viewport among them, sent to the driver again.
RenderResult CGlRenderDevice::Reset(const SPresentParameters& parameters) {
    const RenderResult result = CNullRenderDevice::Reset(parameters);
    if (RenderFailed(result)) return result;
    ApplyWindowMode();
    GetBackBufferSize(m_viewport.width, m_viewport.height);
    m_gl->renderStatesApplied = false;
    return result;
}

// The maps are keyed by the resource's address, and the pointer does not tell its kind, so each
// map is searched. A name is forgotten before it is deleted because the driver may hand the same
// number out again: if texture 7 were still noted as bound, a new texture 7 would look bound and
// its binding would be skipped.
void CGlRenderDevice::OnResourceDestroyed(CRenderResource* resource) {
    CNullRenderDevice::OnResourceDestroyed(resource);
    SGlDeviceState& gl = *m_gl;
    auto texture = gl.textures.find(resource);
    if (texture != gl.textures.end()) {
        gl.ForgetTexture(texture->second.name);
        gl::DeleteTextures(1, &texture->second.name);
        gl.textures.erase(texture);
    }
    auto buffer = gl.buffers.find(resource);
    if (buffer != gl.buffers.end()) {
        gl.ForgetBuffer(buffer->second.name);
        gl::DeleteBuffers(1, &buffer->second.name);
        gl.buffers.erase(buffer);
    }
    auto effect = gl.effects.find(resource);
    if (effect != gl.effects.end()) {
        for (auto& technique : effect->second)
            for (auto& pass : technique) {
                gl.ForgetProgram(pass.name);
                gl::DeleteProgram(pass.name);
            }
        gl.effects.erase(effect);
    }
    auto depth = gl.depthBuffers.find(resource);
    if (depth != gl.depthBuffers.end()) {
        // The same rule for the depth attachment: the unknown name makes the next comparison fail,
        // so a new renderbuffer with a reused number is still attached.
        if (gl.attachedDepth == depth->second) gl.attachedDepth = SGlDeviceState::kUnknownName;
        gl::DeleteRenderbuffers(1, &depth->second);
        gl.depthBuffers.erase(depth);
    }
    // A declaration's address may come back for another one.
    if (resource == gl.appliedDeclaration) gl.attributesApplied = false;
}

// Compiles every pass before the effect object is created, so a shader error leaves no effect
// behind. The result is indexed by technique and then by pass, in the file's order, and is stored
// under the new effect's address, where OnResourceDestroyed finds it.
RenderResult CGlRenderDevice::CreateEffect(const std::string& path, const CEffectFile& file,
                                           CRenderEffect** out, std::string* errors) {
    std::vector<std::vector<SGlProgram>> programs;
    std::string error;
    for (const CEffectFile::STechnique& technique : file.GetTechniques()) {
        programs.emplace_back();
        for (size_t pass = 0; pass < technique.passes.size(); ++pass) {
            // Without clip control the vertex shader itself has to map the depth.
            const bool fixDepth = !m_gl->clipControl;
            SGlProgram program;
            program.name = glprogram::Compile(
                glprogram::EffectStageSource(file, technique.passes[pass].vertexSource, true, fixDepth),
                glprogram::EffectStageSource(file, technique.passes[pass].fragmentSource, false, fixDepth),
                error);
            if (!program.name) {
                if (errors)
                    *errors = path + ": technique " + technique.name + " pass " + std::to_string(pass) +
                              ": " + error;
                // The list of the current technique is already in programs, so its earlier passes
                // are deleted along with those of finished techniques. The failed pass has no
                // program and was not added.
                for (auto& made : programs)
                    for (auto& done : made) gl::DeleteProgram(done.name);
                return RENDERERR_COMPILE;
            }
            programs.back().push_back(std::move(program));
        }
    }
    const RenderResult result = CNullRenderDevice::CreateEffect(path, file, out, errors);
    if (RenderFailed(result)) return result;
    m_gl->effects[*out] = std::move(programs);
    return result;
}

// ---- Frames

void CGlRenderDevice::SubmitClear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags,
                                  uint32_t color, float z, uint32_t stencil) {
    // A clear acts on the bound framebuffer, so the target is bound before anything else.
    ApplyRenderTarget();
    uint32_t width = 0, height = 0;
    GetRenderTargetSize(width, height);
    float rgba[4];
    ArgbToFloats(color, rgba);
    gl::ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl::ClearDepth(z);
    gl::ClearStencil(static_cast<GLint>(stencil));
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
    // A clear writes every channel and the depth whatever the masks of the draws say.
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthMask(GL_TRUE);
    gl::StencilMask(0xFF);
    // OpenGL's clear ignores the viewport but obeys the scissor, so the scissor is what confines
    // it to a rectangle.
    gl::Enable(GL_SCISSOR_TEST);
    // Cuts the rectangle to the viewport, then turns its top-left origin into OpenGL's bottom-left
    // one. With a target 600 high, top 100 and bottom 200 give a scissor at y 400 with height 100.
    auto clearRect = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        left = std::max(left, static_cast<int32_t>(m_viewport.x));
        top = std::max(top, static_cast<int32_t>(m_viewport.y));
        right = std::min(right, static_cast<int32_t>(m_viewport.x + m_viewport.width));
        bottom = std::min(bottom, static_cast<int32_t>(m_viewport.y + m_viewport.height));
        // A rectangle wholly outside the viewport ends up empty or inverted here, and a negative
        // scissor size would be an OpenGL error.
        if (right <= left || bottom <= top) return;
        gl::Scissor(left, static_cast<GLint>(height) - bottom, right - left, bottom - top);
        gl::Clear(mask);
    };
    // No rectangles means the whole viewport, not the whole target.
    if (rectCount == 0) {
        clearRect(static_cast<int32_t>(m_viewport.x), static_cast<int32_t>(m_viewport.y),
                  static_cast<int32_t>(m_viewport.x + m_viewport.width),
                  static_cast<int32_t>(m_viewport.y + m_viewport.height));
    } else {
        for (uint32_t i = 0; i < rectCount; ++i)
            clearRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    }
    gl::Disable(GL_SCISSOR_TEST);
    // The masks and the scissor differ now from what the draws applied.
    m_gl->renderStatesApplied = false;
}

// SDL's swap reports no result, so this returns success whatever happened.
RenderResult CGlRenderDevice::SubmitPresent() {
    SDL_GL_SwapWindow(m_gl->window);
    return RENDER_OK;
}

void CGlRenderDevice::SubmitGammaRamp(const SGammaRamp& ramp) {
    // Not every display takes a ramp (a virtual one often does not); the kept ramp stays either way.
    SDL_SetWindowGammaRamp(m_gl->window, ramp.red, ramp.green, ramp.blue);
}

// Fails for a null output or a rectangle beyond the back buffer. The output must hold width times
// height values, with no padding between rows. Read before presenting, since a swap leaves the
// back buffer's contents undefined.
RenderResult CGlRenderDevice::ReadPixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                         uint32_t* argb) {
    uint32_t backWidth = 0, backHeight = 0;
    GetBackBufferSize(backWidth, backHeight);
    if (!argb || x + width > backWidth || y + height > backHeight) return RENDERERR_INVALIDCALL;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    // The window's pixels, whatever target draws go to.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The binding was changed without ApplyRenderTarget, so the remembered framebuffer is marked
    // unknown and the next draw or clear binds its target again.
    m_gl->boundFramebuffer = SGlDeviceState::kUnknownName;
    // The lower edge counted from the bottom is the start row. With a back buffer 600 high, y 0
    // and height 100 start at row 500. BGRA bytes read as a little-endian 32-bit value are ARGB,
    // so whole rows can be copied without converting pixels.
    gl::ReadPixels(static_cast<GLint>(x), static_cast<GLint>(backHeight - y - height),
                   static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE,
                   rows.data());
    // The driver's rows run from the bottom up.
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(argb + static_cast<size_t>(row) * width,
                    rows.data() + static_cast<size_t>(height - 1 - row) * width * 4,
                    static_cast<size_t>(width) * 4);
    return RENDER_OK;
}

}  // namespace platform
