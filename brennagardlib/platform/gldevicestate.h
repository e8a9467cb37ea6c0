// The OpenGL render device's driver-side state: the context, the built-in program, the driver objects
// made for the device's textures, buffers and effects (for the OpenGL back end's own files only).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "brennagardlib/platform/glfunctions.h"
#include "brennagardlib/platform/glprogram.h"
#include "brennagardlib/platform/rendertypes.h"

namespace platform {

// The sampler parameters a texture object was last given, so that a draw with the same ones sends none.
struct SGlSampler {
    GLint wrapS = -1, wrapT = -1, wrapR = -1, magFilter = -1, minFilter = -1;
    float anisotropy = -1.0f;
};

// A driver object made for a device object, with the version of the contents it holds.
struct SGlObject {
    GLuint name = 0;
    uint64_t version = 0;
    SGlSampler sampler;
};

// A program with the locations of its uniforms, looked up once, and the values it holds.
struct SGlProgram {
    GLuint name = 0;
    std::unordered_map<std::string, GLint> locations;
    // Locations of an effect's parameters by index, and the bytes last sent to each (a program keeps its
    // uniforms, so a value sent once need not be sent again until it changes).
    std::vector<GLint> parameterLocations;
    std::vector<std::vector<uint8_t>> sent;
    GLint Location(const std::string& uniform) {
        auto found = locations.find(uniform);
        if (found != locations.end()) return found->second;
        const GLint location = gl::GetUniformLocation(name, uniform.c_str());
        locations.emplace(uniform, location);
        return location;
    }
    // True when slot's value differs from the one the program holds, which it then records as held.
    bool Differs(size_t slot, const void* bytes, size_t size) {
        if (slot >= sent.size()) sent.resize(slot + 1);
        std::vector<uint8_t>& held = sent[slot];
        const auto* data = static_cast<const uint8_t*>(bytes);
        if (held.size() == size && std::equal(held.begin(), held.end(), data)) return false;
        held.assign(data, data + size);
        return true;
    }
};

// How the driver takes the texels of a format: internal format, pixel format and type (0 for compressed
// formats), and the swizzle that gives the missing channels.
struct SGlFormat {
    ERenderFormat format;
    GLenum internal, pixelFormat, type;
    GLint swizzle[4];
};
// The driver form of a format; null for formats the device does not take.
const SGlFormat* FindGlFormat(ERenderFormat format);
// An ARGB colour as four floats r, g, b, a.
void ArgbToFloats(uint32_t argb, float* out);

// One vertex input of the current vertex format.
struct SGlAttribute {
    uint32_t stream;
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    uint32_t offset;
};

struct SGlDeviceState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string renderer;
    bool clipControl = false;
    bool s3tc = false;
    float maxAnisotropy = 1.0f;
    GLuint vertexArray = 0;
    GLuint streamVertices = 0, streamIndices = 0;
    SGlProgram builtin;
    std::unordered_map<const void*, SGlObject> textures;
    std::unordered_map<const void*, SGlObject> buffers;
    // Programs of each effect: technique by technique, pass by pass.
    std::unordered_map<const void*, std::vector<std::vector<SGlProgram>>> effects;
    std::vector<SGlAttribute> attributes;
    bool pretransformed = false;
    bool vertexHasColor0 = false, vertexHasColor1 = false;

    // What the context holds now, so that a draw sends only what changed since the last one.
    // Fixed render states: the device's states, viewport, scissor and back buffer height they were applied
    // with (a clear changes masks and the scissor, and forgets them).
    bool renderStatesApplied = false;
    uint32_t appliedStates[kRenderStateCount] = {};
    SRenderViewport appliedViewport;
    SRenderRect appliedScissor;
    uint32_t appliedHeight = 0;
    // Vertex inputs: the declaration or format, offset and stride, and the array buffer they point into.
    bool attributesApplied = false;
    const void* appliedDeclaration = nullptr;
    uint32_t appliedFvf = 0;
    uintptr_t appliedOffset = 0;
    uint32_t appliedStride = 0;
    GLuint attributesBuffer = 0;
    bool multiStream = false;  // the applied inputs read streams other than 0
    // Bindings: program in use, array and element buffers, active unit, texture of each unit and target
    // (2D, cube, 3D).
    GLuint currentProgram = 0;
    GLuint boundArrayBuffer = 0, boundElementBuffer = 0;
    GLuint activeUnit = 0;
    GLuint unitTextures[kTextureStageCount][3] = {};
    // Drawing into textures: the framebuffer object of the texture targets with what it has attached, the
    // two of StretchRect, the renderbuffers of the depth buffers made by CreateDepthStencilSurface, and the
    // one that stands for the device's own depth buffer under a texture target (grown to the largest).
    GLuint targetFramebuffer = 0, readFramebuffer = 0, drawFramebuffer = 0;
    GLuint boundFramebuffer = 0;  // kUnknownName after a copy rebinds them
    GLuint attachedColor = 0, attachedDepth = 0;
    GLint attachedLevel = 0;
    GLenum attachedTarget = 0;
    std::unordered_map<const void*, GLuint> depthBuffers;
    GLuint sharedDepth = 0;
    uint32_t sharedDepthWidth = 0, sharedDepthHeight = 0;
    static constexpr GLuint kUnknownName = 0xFFFFFFFFu;

    // The cached bindings and contents forget a deleted driver object (the driver unbinds it).
    void ForgetBuffer(GLuint name) {
        if (boundArrayBuffer == name) boundArrayBuffer = 0;
        if (boundElementBuffer == name) boundElementBuffer = 0;
        if (attributesBuffer == name) attributesApplied = false;
    }
    void ForgetTexture(GLuint name) {
        for (auto& unit : unitTextures)
            for (GLuint& bound : unit)
                if (bound == name) bound = 0;
        // A new texture may get the name: the framebuffer must attach it again.
        if (attachedColor == name) attachedColor = kUnknownName;
    }
    void ForgetProgram(GLuint name) {
        if (currentProgram == name) currentProgram = 0;
    }
    void BindArrayBuffer(GLuint name) {
        if (boundArrayBuffer == name) return;
        gl::BindBuffer(GL_ARRAY_BUFFER, name);
        boundArrayBuffer = name;
    }
    void BindElementBuffer(GLuint name) {
        if (boundElementBuffer == name) return;
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        boundElementBuffer = name;
    }
    void Use(GLuint program) {
        if (currentProgram == program) return;
        gl::UseProgram(program);
        currentProgram = program;
    }
};

}  // namespace platform
